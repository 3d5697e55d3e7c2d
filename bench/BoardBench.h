#pragma once
// What the board benches share: a game page showing a scattered 13 x 13 board whose pieces have landed,
// in a headless run or in a real window on a display (Xvfb), with the software or an accelerated renderer.

#include "GameComponents.h"
#include "cutting/Picture.h"
#include "pages/PageGame.h"
#include "platform/sdl/SdlApp.h"
#include "shell/Page.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace boardbench {

constexpr int PUZZLE_13X13 = 50;  // a 13 x 13 puzzle of the last pack

// Shows the game page with the puzzle and steps frames until the pieces have landed.
inline bool StartBoard(eng::SdlApp& aApp) {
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

// A real window of aWidth x aHeight pixels on the display ($DISPLAY), with preferences of its own (never
// the player's store) and without sound. Null without a display.
inline std::unique_ptr<eng::SdlApp> OpenWindow(bool aSoftware, int aWidth, int aHeight) {
    if (std::getenv("DISPLAY") == nullptr) {
        return nullptr;
    }
    static const bool registered = (RegisterGameComponents(), true);
    (void)registered;
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "zelkor-board-bench-prefs";
    std::filesystem::remove(prefs);
    eng::SdlAppOptions options;
    options.assetRoot = ZK_ASSET_DIR;
    options.audio = false;
    options.prefsFile = prefs;
    options.rememberWindow = false;
    options.software = aSoftware;
    auto app = std::make_unique<eng::SdlApp>(options);
    if (!app->IsOk()) {
        return nullptr;
    }
    app->GetEngine().SetLogToStderr(false);
    // The window opens fitted to the display; the bench wants its own size.
    SDL_SetWindowSize(app->GetBackend().GetWindow(), aWidth, aHeight);
    SDL_PumpEvents();
    app->GetBackend().SyncScreenSize();
    return app;
}

// The process's CPU time so far (every thread), in seconds.
// A real window of the asked renderer with a scattered 13 x 13 board open, or null with aState skipped and
// told why (no display, no accelerated renderer, no board).
inline std::unique_ptr<eng::SdlApp> OpenBoardWindow(benchmark::State& aState, bool aSoftware, int aWidth,
                                                    int aHeight) {
    std::unique_ptr<eng::SdlApp> app = OpenWindow(aSoftware, aWidth, aHeight);
    if (app == nullptr) {
        aState.SkipWithError("no display (run under bench/on_display.sh)");
        return nullptr;
    }
    if (!aSoftware && app->GetBackend().IsSoftware()) {
        aState.SkipWithError("no accelerated renderer on this display");
        return nullptr;
    }
    if (!StartBoard(*app)) {
        aState.SkipWithError("the 13 x 13 board did not start");
        return nullptr;
    }
    return app;
}

inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& aTime) { return double(aTime.tv_sec) + double(aTime.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace boardbench
