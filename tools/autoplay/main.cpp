// jigsaw-autoplay [--prefs DIR] SCRIPT: runs the game headless (540 x 960, frames of 1/30 s) from a
// script of taps, drags, touches, keys, waits and screenshots. The preferences live in DIR, or in a fresh
// temporary folder, never in the player's own store.

#include "platform/sdl/AutoplayScript.h"
#include "platform/sdl/HeadlessRun.h"
#include "shell/GameComponents.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: jigsaw-autoplay [--prefs DIR] SCRIPT\n");
    return 2;
}

// A new empty folder below the system's temporary folder.
fs::path MakeTempDir() {
    std::error_code ec;
    fs::path pattern = fs::temp_directory_path(ec) / "jigsaw-autoplay-XXXXXX";
    std::string buffer = pattern.string();
    if (mkdtemp(buffer.data()) == nullptr) {
        return {};
    }
    return buffer;
}

} // namespace

int main(int argc, char** argv) {
    fs::path prefsDir;
    fs::path scriptFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--prefs") {
            if (i + 1 >= argc) {
                return Usage();
            }
            prefsDir = argv[++i];
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return Usage();
        } else if (scriptFile.empty()) {
            scriptFile = arg;
        } else {
            return Usage();
        }
    }
    if (scriptFile.empty()) {
        return Usage();
    }

    std::stringstream text;
    if (scriptFile == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(scriptFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "jigsaw-autoplay: cannot read %s\n", scriptFile.string().c_str());
            return 2;
        }
        text << in.rdbuf();
    }
    const eng::AutoplayScript script = eng::AutoplayScript::Parse(text.str());
    if (!script.error.empty()) {
        std::fprintf(stderr, "%s\n", script.error.c_str());
        return 2;
    }

    bool removeTemp = false;
    if (prefsDir.empty()) {
        prefsDir = MakeTempDir();
        removeTemp = !prefsDir.empty();
        if (prefsDir.empty()) {
            std::fprintf(stderr, "jigsaw-autoplay: cannot make a temporary folder\n");
            return 1;
        }
    } else {
        std::error_code ec;
        fs::create_directories(prefsDir, ec);
    }

    int status = 0;
    {
        RegisterGameComponents();
        eng::HeadlessRun run(540, 960, {}, prefsDir / "prefs");
        if (!run.IsOk()) {
            std::fprintf(stderr, "jigsaw-autoplay: %s\n", run.GetApp().GetError().c_str());
            status = 1;
        } else if (!run.LoadScene("scene")) {
            std::fprintf(stderr, "jigsaw-autoplay: cannot load the scene\n");
            status = 1;
        } else if (std::string failure = eng::RunAutoplay(run, script.commands); !failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            status = 1;
        }
    }
    if (removeTemp) {
        std::error_code ec;
        fs::remove_all(prefsDir, ec);
    }
    return status;
}
