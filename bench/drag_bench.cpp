// The CPU share of dragging one piece over a scattered 13 x 13 board: the game's real frame loop
// (SdlApp::RunFor) in a real 540 x 960 window, with the software renderer and with an accelerated one,
// while a second thread moves the mouse in circles as a player's hand would (120 motion events a second,
// through SDL's own event queue). The share is the whole process's CPU time (every thread, the renderer's
// included) over the wall time, in percent of one core. Run it with bench/on_display.sh (Xvfb).
//
// ZK_DRAG_SECONDS sets the measured time (default 5 s).

#include "DragHand.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace boardbench;

void BM_DragPiece(benchmark::State& aState) {
    const bool software = aState.range(0) != 0;
    std::unique_ptr<eng::SdlApp> app = OpenBoardWindow(aState, software, 540, 960);
    if (app == nullptr) {
        return;
    }
    app->RunFor(1.0);  // the landing's last frames, then the loop's own pace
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
        const int frames = app->GetEngine().GetFrameCount();
        CirclingHand hand(window, x, y);
        bool moved = false;
        for (double left = seconds; left > 0.0; left -= 1.0) {
            app->RunFor(std::min(1.0, left));
            moved = moved || piece->mPos.x != before.x || piece->mPos.y != before.y;
        }
        hand.Stop();
        const double wallUsed = WallSeconds() - wall;
        const double cpuUsed = ProcessCpuSeconds() - cpu;
        const int framesUsed = app->GetEngine().GetFrameCount() - frames;
        hand.Release();
        app->RunFor(0.2);
        if (!moved) {
            aState.SkipWithError("the piece did not follow the mouse");
            return;
        }
        aState.SetIterationTime(wallUsed);
        aState.counters["cpu_percent"] = 100.0 * cpuUsed / wallUsed;
        aState.counters["frames_per_s"] = double(framesUsed) / wallUsed;
    }
    aState.SetLabel(app->GetBackend().GetRendererName());
}
BENCHMARK(BM_DragPiece)->ArgName("software")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
