// One drawn frame of the game page with a scattered 13 x 13 board, as bench_game_bench measures it, in a
// real window at 540 x 960 and 1080 x 1920: with an accelerated renderer (OpenGL where the display offers
// one, e.g. Mesa under Xvfb), then with the software renderer, which hands its frames to the window. Its own
// program, the accelerated case first: an accelerated renderer made after the software one in the same
// process does not start cleanly. Run it with bench/on_display.sh, which gives it a display. The CPU time
// is the process's (an accelerated renderer in software draws on threads of its own).

#include "BoardBench.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GameFrameWindow(benchmark::State& aState) {
    const bool software = aState.range(0) != 0;
    std::unique_ptr<eng::SdlApp> app =
        boardbench::OpenBoardWindow(aState, software, int(aState.range(1)), int(aState.range(2)));
    if (app == nullptr) {
        return;
    }
    for (auto _ : aState) {
        app->GetEngine().RequestRedraw();
        app->GetBackend().DropKeptFrame();
        app->StepFrames(1);
    }
    aState.SetLabel(app->GetBackend().GetRendererName() + " " + std::to_string(app->GetEngine().GetScreenWidth()) +
                    "x" + std::to_string(app->GetEngine().GetScreenHeight()));
}
BENCHMARK(BM_GameFrameWindow)
    ->ArgNames({"software", "w", "h"})
    ->Args({0, 540, 960})
    ->Args({0, 1080, 1920})
    ->Args({1, 540, 960})
    ->Args({1, 1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
