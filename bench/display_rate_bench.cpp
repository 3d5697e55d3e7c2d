// Frames at the display's rate: a drag of one piece over a scattered 13 x 13 board in the game's real
// frame loop (SdlApp::RunFor) in a real 540 x 960 window, the mouse moving in circles at 120 events a
// second from a second thread, as in drag_bench. Reported: the frames drawn (presented) a second, the
// game's steps a second (they stay at 30) and the process's CPU share in percent of one core. "between"
// 1 draws the frames between the steps (the loop's own choice on a display of 60 Hz or more), 0 only the
// steps' frames, for comparison in the same run. Run it with bench/on_display.sh (Xvfb).
//
// ZK_DRAG_SECONDS sets the measured time (default 5 s).

#include "BoardBench.h"

#include "play/Piece.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double DragSeconds() {
    const char* text = std::getenv("ZK_DRAG_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 5.0;
    return seconds > 0.0 ? seconds : 5.0;
}

void PushMouse(Uint32 aWindow, Uint32 aType, int aX, int aY) {
    SDL_Event e{};
    e.type = aType;
    if (aType == SDL_MOUSEMOTION) {
        e.motion.windowID = aWindow;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = aX;
        e.motion.y = aY;
    } else {
        e.button.windowID = aWindow;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = aType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = aX;
        e.button.y = aY;
    }
    SDL_PushEvent(&e);
}

// A piece a press at its grab point takes, away from the window's edges, and that point in window pixels.
const Piece* GrabbablePiece(eng::SdlApp& aApp, int& aX, int& aY) {
    const Picture* board = PageGame::mPageGame != nullptr ? PageGame::mPageGame->GetPicture() : nullptr;
    eng::Node* root = PageGame::mRoot.Get();
    if (board == nullptr || root == nullptr) {
        return nullptr;
    }
    eng::Engine& engine = aApp.GetEngine();
    const float height = float(engine.GetScreenHeight());
    for (const Piece* p = board->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        const eng::Vec2 s = engine.WorldToScreen(root->LocalToWorld(p->GetGrabPoint()));
        const float x = std::floor(s.x);
        const float y = std::floor(height - s.y);
        if (x < 150.0f || y < 250.0f || x > float(engine.GetScreenWidth()) - 150.0f || y > height - 250.0f) {
            continue;
        }
        const eng::Graphic* hit = engine.HitTest({x + 0.5f, height - (y + 0.5f)});
        if (hit != nullptr && hit->GetNode()->GetParent() == p->mRoot.Get()) {
            aX = int(x);
            aY = int(y);
            return p;
        }
    }
    return nullptr;
}

void BM_DragAtDisplayRate(benchmark::State& aState) {
    const bool software = aState.range(0) != 0;
    const bool between = aState.range(1) != 0;
    std::unique_ptr<eng::SdlApp> app = boardbench::OpenBoardWindow(aState, software, 540, 960);
    if (app == nullptr) {
        return;
    }
    app->RunFor(1.0);  // the landing's last frames; the loop has chosen its rate
    eng::Engine& engine = app->GetEngine();
    if (between && !engine.IsInterpolating()) {
        aState.SkipWithError("the loop draws no frames between steps on this display");
        return;
    }
    engine.SetInterpolating(between);
    const Uint32 window = SDL_GetWindowID(app->GetBackend().GetWindow());
    const double seconds = DragSeconds();
    for (auto _ : aState) {
        int x = 0;
        int y = 0;
        const Piece* piece = GrabbablePiece(*app, x, y);
        if (piece == nullptr) {
            aState.SkipWithError("no piece to grab");
            return;
        }
        const eng::Vec2 before = piece->mPos;
        std::atomic<bool> stop{false};
        const double wall = WallSeconds();
        const double cpu = boardbench::ProcessCpuSeconds();
        const int steps = engine.GetFrameCount();
        const int64_t drawn = engine.GetPresentedFrames();
        std::thread hand([&] {
            PushMouse(window, SDL_MOUSEBUTTONDOWN, x, y);
            const double start = WallSeconds();
            while (!stop.load()) {
                const double a = (WallSeconds() - start) * 2.0 * 3.14159265358979 / 1.5;  // a circle in 1.5 s
                PushMouse(window, SDL_MOUSEMOTION, x + int(std::lround(90.0 * (1.0 - std::cos(a)))),
                          y + int(std::lround(90.0 * std::sin(a))));
                std::this_thread::sleep_for(std::chrono::microseconds(8333));
            }
        });
        app->RunFor(seconds);
        stop.store(true);
        hand.join();
        const double wallUsed = WallSeconds() - wall;
        const double cpuUsed = boardbench::ProcessCpuSeconds() - cpu;
        const bool moved = piece->mPos.x != before.x || piece->mPos.y != before.y;
        aState.SetIterationTime(wallUsed);
        aState.counters["cpu_percent"] = 100.0 * cpuUsed / wallUsed;
        aState.counters["drawn_per_s"] = double(engine.GetPresentedFrames() - drawn) / wallUsed;
        aState.counters["steps_per_s"] = double(engine.GetFrameCount() - steps) / wallUsed;
        PushMouse(window, SDL_MOUSEBUTTONUP, x, y);
        app->RunFor(0.2);
        if (!moved) {
            aState.SkipWithError("the piece did not follow the mouse");
            return;
        }
    }
    aState.SetLabel(app->GetBackend().GetRendererName());
}
BENCHMARK(BM_DragAtDisplayRate)
    ->ArgNames({"software", "between"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
