// Zelkor Jigsaw: opens the window, loads the scene and runs the game until the window is closed.
//
//   zelkor-jigsaw           the game
//   zelkor-jigsaw --check   starts the game without a window or sound and with preferences in memory only,
//                           runs one second of frames and prints where it found its assets and which page
//                           it shows; exits with 0 when the main page is up (installers and tests use it)

#include "platform/sdl/SdlApp.h"
#include "GameComponents.h"
#include "shell/Page.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Check() {
    eng::SdlAppOptions options;
    options.headless = true;
    options.audio = false;
    eng::SdlApp app(options);
    const std::string assets = app.GetEngine().GetResources().GetRoot().string();
    std::printf("assets: %s\n", assets.c_str());
    if (!app.IsOk() || !app.LoadScene("scene")) {
        std::printf("page: none\n");
        return 1;
    }
    app.StepFrames(30);
    const std::string page = Page::GetShownName();
    std::printf("page: %s\n", page.empty() ? "none" : page.c_str());
    return page == "Page_Main" ? 0 : 1;
}

} // namespace

int main(int aArgc, char** aArgv) {
    RegisterGameComponents();
    for (int i = 1; i < aArgc; ++i) {
        if (std::strcmp(aArgv[i], "--check") == 0) {
            return Check();
        }
    }

    // One copy of the game at a time writes the player's progress: a second start brings the first one's
    // window forward instead.
    if (eng::SdlApp::BringRunningCopyForward(eng::SdlApp::PlayerPrefsFile())) {
        std::printf("zelkor-jigsaw: the game is running already; its window was brought forward\n");
        return 0;
    }

    eng::SdlAppOptions options;
    // The game is laid out for portrait screens: a wider window (or a landscape monitor in fullscreen)
    // shows it at the shape of a phone, with bars at the sides.
    options.maxAspectW = 9;
    options.maxAspectH = 16;
    eng::SdlApp app(options);
    if (!app.IsOk()) {
        std::fprintf(stderr, "zelkor-jigsaw: %s\n", app.GetError().c_str());
        return 1;
    }
    if (!app.LoadScene("scene")) {
        std::fprintf(stderr, "zelkor-jigsaw: cannot load the scene from %s\n",
                     app.GetEngine().GetResources().GetRoot().string().c_str());
        return 1;
    }
    return app.Run();
}
