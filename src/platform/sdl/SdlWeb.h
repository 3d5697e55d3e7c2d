#pragma once
// The game in a web page (Emscripten builds only). The browser's animation frames drive the frame loop
// (the page must not block), the preference store is copied to the browser's IndexedDB after every save,
// a hidden page sends the game to the background as a minimised window does, and the page gets its hooks:
// window.zkReady once the first frame is drawn, window.zkDump() for the state dump of jigsaw-autoplay.
// web/pre.js, the page's side, mounts the store before the game starts and calls the exported functions.

#ifdef __EMSCRIPTEN__

#include "platform/sdl/SdlApp.h"

#include <functional>
#include <string>

namespace eng {

class SdlWeb {
public:
    // Where the page mounts the browser's store; the preference file and the player's own pictures live in
    // this folder.
    static constexpr const char* STORE_FOLDER = "/store";

    // Hands aApp's frames to the browser and returns at once; aApp stays alive as long as the page.
    // aDump makes the text of window.zkDump() (jigsaw-autoplay's state dump, made by the start-up).
    static void Start(SdlApp& aApp, std::function<std::string()> aDump);
    // The preference store's after-write step: starts copying the store folder to IndexedDB. False when
    // the browser's store cannot be written (it failed to open, or an earlier copy failed), so the save
    // reads as a failed one.
    static bool SyncStore();
};

} // namespace eng

#endif
