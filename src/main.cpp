// Zelkor Jigsaw: opens the window, loads the scene and runs the game until the window is closed.

#include "platform/sdl/SdlApp.h"
#include "shell/GameComponents.h"

#include <cstdio>

int main(int, char**) {
    RegisterGameComponents();

    eng::SdlApp app;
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
