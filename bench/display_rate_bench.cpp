// Frames at the display's rate: a drag of one piece over a scattered 13 x 13 board in the game's real
// frame loop (SdlApp::RunFor) in a real 540 x 960 window, the mouse moving in circles at 120 events a
// second from a second thread, as in drag_bench. Reported: the frames drawn (presented) a second, the
// game's steps a second (they stay at 30) and the process's CPU share in percent of one core. "between"
// 1 draws the frames between the steps (the loop's own choice on a display of 60 Hz or more), 0 only the
// steps' frames, for comparison in the same run. Run it with bench/on_display.sh (Xvfb).
//
// ZK_DRAG_SECONDS sets the measured time (default 5 s).

#include "DragHand.h"

#include <benchmark/benchmark.h>

namespace {

using namespace boardbench;

void BM_DragAtDisplayRate(benchmark::State& aState) {
    const bool software = aState.range(0) != 0;
    const bool between = aState.range(1) != 0;
    std::unique_ptr<eng::SdlApp> app = OpenBoardWindow(aState, software, 540, 960);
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
        const double wall = WallSeconds();
        const double cpu = ProcessCpuSeconds();
        const int steps = engine.GetFrameCount();
        const int64_t drawn = engine.GetPresentedFrames();
        CirclingHand hand(window, x, y);
        app->RunFor(seconds);
        hand.Stop();
        const double wallUsed = WallSeconds() - wall;
        const double cpuUsed = ProcessCpuSeconds() - cpu;
        const bool moved = piece->mPos.x != before.x || piece->mPos.y != before.y;
        aState.SetIterationTime(wallUsed);
        aState.counters["cpu_percent"] = 100.0 * cpuUsed / wallUsed;
        aState.counters["drawn_per_s"] = double(engine.GetPresentedFrames() - drawn) / wallUsed;
        aState.counters["steps_per_s"] = double(engine.GetFrameCount() - steps) / wallUsed;
        hand.Release();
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
