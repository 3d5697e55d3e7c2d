#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

namespace eng {

namespace {

SdlBackendOptions BackendOptions(const SdlAppOptions& aOptions) {
    if (aOptions.headless) {
        // Overrides whatever the environment asks for: a headless run never opens a real window or device.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    SdlBackendOptions options;
    options.width = aOptions.width;
    options.height = aOptions.height;
    options.software = aOptions.software || aOptions.headless;
    options.hidden = aOptions.headless;
    return options;
}

bool IsDirectory(const std::filesystem::path& aPath) {
    std::error_code ec;
    return !aPath.empty() && std::filesystem::is_directory(aPath, ec);
}

PlatformKind CurrentPlatform() {
    const std::string name = SDL_GetPlatform();
    if (name == "Android") {
        return PlatformKind::Android;
    }
    if (name == "Emscripten") {
        return PlatformKind::Web;
    }
    return PlatformKind::Desktop;
}

} // namespace

SdlApp::SdlApp(const SdlAppOptions& aOptions) : mEngine(std::make_unique<Engine>()) {
    mEngine->SetPlatformKind(CurrentPlatform());
    // The game is laid out for portrait screens; phones keep it upright.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    mEngine->GetResources().SetRoot(aOptions.assetRoot.empty() ? DefaultAssetRoot() : aOptions.assetRoot);
    // The preference file is known before the scene loads, so the game's start-up reads the right store.
    // A headless run without a file of its own keeps its preferences in memory, never in the player's store.
    if (!aOptions.prefsFile.empty()) {
        mEngine->GetPrefs().SetFile(aOptions.prefsFile);
    } else if (!aOptions.headless) {
        mEngine->GetPrefs().SetFile(PlayerPrefsFile());
    }
    // What an earlier run stored (a missing or damaged file leaves the store empty).
    if (!mEngine->GetPrefs().GetFile().empty()) {
        mEngine->GetPrefs().Load();
    }
    mBackend = std::make_unique<SdlBackend>(*mEngine, BackendOptions(aOptions));
    mEvents = std::make_unique<SdlEvents>(*mEngine, *mBackend);
    if (aOptions.audio) {
        auto audio = std::make_unique<SdlAudio>(mEngine->GetMixer());
        if (audio->IsOpen()) {
            mAudio = std::move(audio);
        } else {
            mEngine->Log("no audio device: the game runs silent");
        }
    }
}

SdlApp::~SdlApp() {
    // The audio thread stops first (it reads the mixer); the scene goes while nothing draws any more.
    mAudio.reset();
    mEvents.reset();
    mBackend.reset();
    mEngine.reset();
}

bool SdlApp::LoadScene(const std::string& aResource) {
    auto scene = mEngine->GetResources().LoadTemplate(aResource);
    if (scene == nullptr) {
        mEngine->Log("scene not found: " + aResource);
        return false;
    }
    return mEngine->GetScene().Load(*scene);
}

int SdlApp::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto due = last;
    bool first = true;
    while (!mEngine->IsQuitRequested()) {
        mEvents->Pump();
        if (mEngine->IsQuitRequested()) {
            break;
        }
        const int fps = std::max(1, mEngine->GetTargetFrameRate());
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto now = Clock::now();
        float dt = first ? 1.0f / static_cast<float>(fps) : std::chrono::duration<float>(now - last).count();
        first = false;
        last = now;
        mEngine->Step(dt);

        // Sleep until the next frame is due. A frame that ran late moves the schedule instead of making
        // the next frames hurry to catch up.
        due += period;
        const auto after = Clock::now();
        if (due < after - period) {
            due = after;
        }
        if (due > after) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - after).count();
            if (wait > 0) {
                SDL_Delay(static_cast<Uint32>(wait));
            }
        }
    }
    return 0;
}

void SdlApp::StepFrames(int aFrames, float aDt) {
    for (int i = 0; i < aFrames; ++i) {
        mEvents->Pump();
        mEngine->Step(aDt);
    }
}

std::filesystem::path SdlApp::DefaultAssetRoot() {
#ifdef ZK_DEFAULT_ASSET_DIR
    if (IsDirectory(ZK_DEFAULT_ASSET_DIR)) {
        return ZK_DEFAULT_ASSET_DIR;
    }
#endif
    std::filesystem::path exeDir;
    if (char* base = SDL_GetBasePath()) {
        exeDir = base;
        SDL_free(base);
    }
    const auto installed = exeDir / ".." / "share" / "zelkor-jigsaw" / "assets";
    if (IsDirectory(installed)) {
        return installed.lexically_normal();
    }
    return exeDir / "assets";
}

std::filesystem::path SdlApp::PlayerPrefsFile() {
    char* folder = SDL_GetPrefPath("Zelkor", "Jigsaw");
    if (folder == nullptr) {
        return {};
    }
    std::filesystem::path file = std::filesystem::path(folder) / "prefs";
    SDL_free(folder);
    return file;
}

} // namespace eng
