// One drawn frame of the game page with a scattered 13 x 13 board (169 pieces with their shadows, hint
// hidden): the real scene, pages and board, drawn by SDL's software renderer headless at 540 x 960 and at
// 1080 x 1920. Each iteration asks for a redraw and drops the kept bottom of the last frame, so every frame
// is drawn in full although the scene stands still. The accelerated renderer is measured by
// bench_game_window_bench, in its own process.

#include "BoardBench.h"
#include "autoplay/HeadlessRun.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GameFrameSoftware(benchmark::State& aState) {
    RegisterGameComponents();
    eng::HeadlessRun run(int(aState.range(0)), int(aState.range(1)), ZK_ASSET_DIR);
    run.GetEngine().SetLogToStderr(false);
    if (!boardbench::StartBoard(run.GetApp())) {
        aState.SkipWithError("the 13 x 13 board did not start");
        return;
    }
    for (auto _ : aState) {
        run.GetEngine().RequestRedraw();
        run.GetApp().GetBackend().DropKeptFrame();
        run.GetApp().StepFrames(1);
    }
    if (!run.GetEngine().WasFramePresented()) {
        aState.SkipWithError("the frame was not drawn");
    }
    aState.SetLabel(run.GetApp().GetBackend().GetRendererName());
}
BENCHMARK(BM_GameFrameSoftware)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
