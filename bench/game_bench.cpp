// One frame of the game page with a scattered 13 x 13 board (169 pieces with their shadows, hint hidden):
// the real scene, pages and board, drawn by SDL's software renderer headless, and by an accelerated
// renderer (OpenGL where the display offers one, e.g. Mesa under Xvfb) when a display is present.

#include "cutting/Picture.h"
#include "pages/PageGame.h"
#include "autoplay/HeadlessRun.h"
#include "platform/sdl/SdlApp.h"
#include "GameComponents.h"
#include "shell/Page.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int PUZZLE_13X13 = 50;  // a 13 x 13 puzzle of the last pack

// Shows the game page with the puzzle and runs frames until the pieces have landed.
bool StartBoard(eng::SdlApp& aApp) {
    if (!aApp.IsOk() || !aApp.LoadScene("scene")) {
        return false;
    }
    aApp.StepFrames(2);
    PageGame::mPuzzleId = PUZZLE_13X13;
    PageGame::mContinue = false;
    Page::SetPage("Page_Game");
    for (int i = 0; i < 200; ++i) {
        aApp.StepFrames(1);
        const PageGame* page = PageGame::mPageGame;
        if (page != nullptr && page->GetPicture() != nullptr &&
            page->GetPicture()->GetGamePhase() == GamePhase::Playing) {
            return page->GetPicture()->mResX * page->GetPicture()->mResY == 169;
        }
    }
    return false;
}

void RunFrames(benchmark::State& aState, eng::SdlApp& aApp) {
    for (auto _ : aState) {
        aApp.StepFrames(1);
    }
    aState.SetLabel(aApp.GetBackend().GetRendererName());
}

void BM_GameFrameSoftware(benchmark::State& aState) {
    RegisterGameComponents();
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    if (!StartBoard(run.GetApp())) {
        aState.SkipWithError("the 13 x 13 board did not start");
        return;
    }
    RunFrames(aState, run.GetApp());
}
BENCHMARK(BM_GameFrameSoftware)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_GameFrameAccelerated(benchmark::State& aState) {
    if (std::getenv("DISPLAY") == nullptr) {
        aState.SkipWithError("no display (run under Xvfb for the accelerated renderer)");
        return;
    }
    RegisterGameComponents();
    eng::SdlAppOptions options;
    options.assetRoot = ZK_ASSET_DIR;
    options.audio = false;
    // A real window on the display, with the accelerated renderer; preferences of its own, never the
    // player's store.
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "zelkor-game-bench-prefs";
    std::filesystem::remove(prefs);
    options.prefsFile = prefs;
    options.headless = false;
    eng::SdlApp app(options);
    if (!StartBoard(app) || app.GetBackend().IsSoftware()) {
        aState.SkipWithError("no accelerated renderer on this display");
        return;
    }
    RunFrames(aState, app);
}
BENCHMARK(BM_GameFrameAccelerated)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
