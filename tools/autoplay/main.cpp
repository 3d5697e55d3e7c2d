// jigsaw-autoplay: runs the game headless (frames of 1/30 s) from a script of taps, drags, touches, keys,
// waits, screenshots, state dumps and expectations; docs/autoplay.md describes it. The preferences live in
// DIR/prefs, or in a fresh temporary folder, never in the player's own store. With SCRIPT "-" the lines come
// from standard input and each is answered on standard output ("ok", or the error before exiting).
//
// Exit status: 0 after the last line, 2 for a malformed line or command line, 1 when a line fails.

#include "GameSections.h"

#include "platform/Prefs.h"
#include "autoplay/AutoplayScript.h"
#include "autoplay/HeadlessRun.h"
#include "GameComponents.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int MAX_WINDOW_SIDE = 8192;

struct Options {
    fs::path prefsDir;
    fs::path scriptFile;
    int width = 540;
    int height = 960;
    eng::PlatformKind platform = eng::PlatformKind::Desktop;
    // The start state of the game's uniform random source; without it the engine's fixed one.
    std::optional<uint32_t> randomSeed;
    std::vector<std::pair<std::string, int32_t>> prefInts;
    std::vector<std::pair<std::string, std::string>> prefStrings;
};

int Usage(const std::string& aReason) {
    std::fprintf(stderr, "jigsaw-autoplay: %s\n", aReason.c_str());
    std::fprintf(stderr,
                 "usage: jigsaw-autoplay [--prefs DIR] [--size WxH] [--platform desktop|android] [--random-seed N]\n"
                 "                       [--pref-int KEY=N]... [--pref-str KEY=TEXT]... SCRIPT|-\n");
    return eng::AutoplayResult::MALFORMED;
}

template <class T>
bool ParseWhole(std::string_view aText, T& aValue) {
    const auto [end, ec] = std::from_chars(aText.data(), aText.data() + aText.size(), aValue);
    return !aText.empty() && ec == std::errc() && end == aText.data() + aText.size();
}

// "WxH" with both sides from 1 to MAX_WINDOW_SIDE.
bool ParseSize(std::string_view aText, int& aWidth, int& aHeight) {
    const size_t x = aText.find('x');
    if (x == std::string_view::npos || !ParseWhole(aText.substr(0, x), aWidth) ||
        !ParseWhole(aText.substr(x + 1), aHeight)) {
        return false;
    }
    return aWidth >= 1 && aHeight >= 1 && aWidth <= MAX_WINDOW_SIDE && aHeight <= MAX_WINDOW_SIDE;
}

// "KEY=VALUE" with a non-empty key; the value is everything after the first '='.
bool SplitPref(std::string_view aText, std::string& aKey, std::string& aValue) {
    const size_t eq = aText.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        return false;
    }
    aKey = std::string(aText.substr(0, eq));
    aValue = std::string(aText.substr(eq + 1));
    return true;
}

// Returns 0, or the exit status after a usage message.
int ParseOptions(int argc, char** argv, Options& aOptions) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--prefs" || arg == "--size" || arg == "--platform" || arg == "--pref-int" ||
                                arg == "--pref-str" || arg == "--random-seed";
        if (takesValue && i + 1 >= argc) {
            return Usage(arg + " needs a value");
        }
        if (arg == "--prefs") {
            aOptions.prefsDir = argv[++i];
        } else if (arg == "--size") {
            const std::string value = argv[++i];
            if (!ParseSize(value, aOptions.width, aOptions.height)) {
                return Usage("--size takes WxH, each side 1 to " + std::to_string(MAX_WINDOW_SIDE) + ": " + value);
            }
        } else if (arg == "--platform") {
            const std::string value = argv[++i];
            if (value == "desktop") {
                aOptions.platform = eng::PlatformKind::Desktop;
            } else if (value == "android") {
                aOptions.platform = eng::PlatformKind::Android;
            } else {
                return Usage("--platform takes desktop or android: " + value);
            }
        } else if (arg == "--random-seed") {
            const std::string value = argv[++i];
            uint32_t seed = 0;
            if (!ParseWhole(std::string_view(value), seed)) {
                return Usage("--random-seed takes a whole number from 0 to 4294967295: " + value);
            }
            aOptions.randomSeed = seed;
        } else if (arg == "--pref-int") {
            std::string key;
            std::string value;
            int32_t number = 0;
            if (!SplitPref(argv[++i], key, value) || !ParseWhole(std::string_view(value), number)) {
                return Usage("--pref-int takes KEY=N with N a 32-bit whole number: " + std::string(argv[i]));
            }
            aOptions.prefInts.emplace_back(std::move(key), number);
        } else if (arg == "--pref-str") {
            std::string key;
            std::string value;
            if (!SplitPref(argv[++i], key, value)) {
                return Usage("--pref-str takes KEY=TEXT: " + std::string(argv[i]));
            }
            aOptions.prefStrings.emplace_back(std::move(key), std::move(value));
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return Usage("unknown option " + arg);
        } else if (aOptions.scriptFile.empty()) {
            aOptions.scriptFile = arg;
        } else {
            return Usage("only one SCRIPT");
        }
    }
    if (aOptions.scriptFile.empty()) {
        return Usage("no SCRIPT");
    }
    return 0;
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

// Writes the --pref-int and --pref-str values into the store file as an earlier run would have: the entries
// already there stay, these replace theirs.
bool WritePrefs(const Options& aOptions, const fs::path& aFile) {
    if (aOptions.prefInts.empty() && aOptions.prefStrings.empty()) {
        return true;
    }
    eng::PrefStore store;
    store.SetFile(aFile);
    store.Load();
    for (const auto& [key, value] : aOptions.prefInts) {
        store.SetInt(key, value);
    }
    for (const auto& [key, value] : aOptions.prefStrings) {
        store.SetString(key, value);
    }
    return store.Save();
}

// Every line of standard input run as it arrives and answered on standard output.
int RunInteractive(eng::AutoplayRunner& aRunner) {
    std::string line;
    for (int lineNumber = 1; std::getline(std::cin, line); ++lineNumber) {
        const eng::AutoplayScript parsed = eng::AutoplayScript::ParseLine(line, lineNumber);
        eng::AutoplayResult result;
        if (!parsed.error.empty()) {
            result = {eng::AutoplayResult::MALFORMED, parsed.error};
        }
        for (const eng::AutoplayCommand& command : parsed.commands) {
            if (result.IsOk()) {
                result = aRunner.Run(command);
            }
        }
        if (!result.IsOk()) {
            std::cout << result.message << std::endl;
            std::fprintf(stderr, "%s\n", result.message.c_str());
            return result.status;
        }
        std::cout << "ok" << std::endl;
    }
    return eng::AutoplayResult::OK;
}

int Play(const Options& aOptions, const eng::AutoplayScript* aScript, const fs::path& aPrefsFile) {
    if (!WritePrefs(aOptions, aPrefsFile)) {
        std::fprintf(stderr, "jigsaw-autoplay: cannot write %s\n", aPrefsFile.string().c_str());
        return eng::AutoplayResult::FAILED;
    }
    RegisterGameComponents();
    // ZK_AUTOPLAY_DRAWING=off: the game steps and lays out as always but draws nothing, for the test suite's
    // sessions that read only dumps (a shot then fails: there is no frame to write).
    const char* drawingEnv = std::getenv("ZK_AUTOPLAY_DRAWING");
    const bool drawing = drawingEnv == nullptr || std::string_view(drawingEnv) != "off";
    eng::HeadlessRun run(aOptions.width, aOptions.height, {}, aPrefsFile,
                         drawing ? eng::HeadlessRun::Drawing::On : eng::HeadlessRun::Drawing::Off);
    if (!run.IsOk()) {
        std::fprintf(stderr, "jigsaw-autoplay: %s\n", run.GetApp().GetError().c_str());
        return eng::AutoplayResult::FAILED;
    }
    // Before the scene loads: the game reads the platform while it starts.
    run.GetEngine().SetPlatformKind(aOptions.platform);
    if (aOptions.randomSeed.has_value()) {
        run.GetEngine().SeedRandom(*aOptions.randomSeed);
    }
    if (!run.LoadScene("scene")) {
        std::fprintf(stderr, "jigsaw-autoplay: cannot load the scene\n");
        return eng::AutoplayResult::FAILED;
    }
    if (aScript == nullptr) {
        eng::AutoplayRunner runner(run, GameSections());
        return RunInteractive(runner);
    }
    const eng::AutoplayResult result = eng::RunAutoplay(run, aScript->commands, GameSections());
    if (!result.IsOk()) {
        std::fprintf(stderr, "%s\n", result.message.c_str());
    }
    return result.status;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (int status = ParseOptions(argc, argv, options); status != 0) {
        return status;
    }

    // A script file is read and checked whole before the game starts.
    const bool interactive = options.scriptFile == "-";
    eng::AutoplayScript script;
    if (!interactive) {
        std::ifstream in(options.scriptFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "jigsaw-autoplay: cannot read %s\n", options.scriptFile.string().c_str());
            return eng::AutoplayResult::MALFORMED;
        }
        std::stringstream text;
        text << in.rdbuf();
        script = eng::AutoplayScript::Parse(text.str());
        if (!script.error.empty()) {
            std::fprintf(stderr, "%s\n", script.error.c_str());
            return eng::AutoplayResult::MALFORMED;
        }
    }

    fs::path prefsDir = options.prefsDir;
    const bool temporary = prefsDir.empty();
    if (temporary) {
        prefsDir = MakeTempDir();
        if (prefsDir.empty()) {
            std::fprintf(stderr, "jigsaw-autoplay: cannot make a temporary folder\n");
            return eng::AutoplayResult::FAILED;
        }
    } else {
        std::error_code ec;
        fs::create_directories(prefsDir, ec);
    }

    const int status = Play(options, interactive ? nullptr : &script, prefsDir / "prefs");
    if (temporary) {
        std::error_code ec;
        fs::remove_all(prefsDir, ec);
    }
    return status;
}
