// Zelkor Jigsaw: opens the window, loads the scene and runs the game until the window is closed.

#include "platform/sdl/SdlApp.h"
#include "shell/GameComponents.h"

#include <cstdio>

int main(int, char**) {
    RegisterGameComponents();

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
