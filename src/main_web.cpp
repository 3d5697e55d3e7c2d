// Zelkor Jigsaw in a web page: the same game as src/main.cpp, with the browser's frame loop and storage
// (platform/sdl/SdlWeb.h). The page (web/shell.html, web/pre.js) has mounted the player's store and
// unpacked the assets before main runs; main starts the game and returns, the browser runs the frames.

#include "GameSections.h"
#include "autoplay/AutoplayDump.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlWeb.h"
#include "GameComponents.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Opaque pictures are packed as JPEG (a fraction of the PNG's bytes): each Pic/x.jpg or Ui/x.jpg of the
// packed tree answers for the resource path of its PNG.
void AddJpegPictures(eng::Resources& aResources) {
    const std::filesystem::path root = aResources.GetRoot();
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() == ".jpg") {
            std::filesystem::path resource = file.lexically_relative(root);
            resource.replace_extension();
            aResources.AddFile(resource.generic_string(), file);
        }
    }
}

} // namespace

int main() {
    RegisterGameComponents();
    eng::SdlAppOptions options;
    options.assetRoot = "/assets";
    options.prefsFile = std::filesystem::path(eng::SdlWeb::STORE_FOLDER) / "prefs";
    // The page sizes the canvas (the phone's screen, or a portrait box in a desktop browser's window).
    options.rememberWindow = false;
    // Lives as long as the page: the browser calls its frames after main has returned.
    auto* app = new eng::SdlApp(options);
    if (!app->IsOk()) {
        std::fprintf(stderr, "zelkor-jigsaw: %s\n", app->GetError().c_str());
        return 1;
    }
    AddJpegPictures(app->GetEngine().GetResources());
    if (!app->LoadScene("scene")) {
        std::fprintf(stderr, "zelkor-jigsaw: cannot load the scene\n");
        return 1;
    }
    // window.zkDump(): the state dump of jigsaw-autoplay, with the game's own sections.
    eng::SdlWeb::Start(*app, [app, sections = GameSections()] {
        return eng::FormatDump(eng::DumpState(app->GetEngine(), sections));
    });
    return 0;
}
