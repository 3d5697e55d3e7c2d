#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <random>
#include <string>
#include <system_error>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace eng {

namespace {

// Stored window sizes outside this range are not used.
constexpr int32_t WINDOW_SIZE_MIN = 120;
constexpr int32_t WINDOW_SIZE_MAX = 16384;
// Stored positions further out than this are not used (the backend brings the others onto a display).
constexpr int32_t WINDOW_POSITION_LIMIT = 1 << 20;

SdlBackendOptions BackendOptions(const SdlAppOptions& aOptions, bool aDesktop, bool aRemember,
                                 const PrefStore& aPrefs) {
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
    options.drawing = aOptions.drawing || !aOptions.headless;
    options.maxAspectW = aOptions.maxAspectW;
    options.maxAspectH = aOptions.maxAspectH;
    // A desktop window is kept on the display; without a size of its own it opens as large as the display
    // comfortably takes, in the options' shape. (A phone's window is the screen; a web page sizes its own.)
    options.placeOnDisplay = aDesktop && !aOptions.headless;
    options.fitDisplay = options.placeOnDisplay;
    if (aRemember) {
        const int32_t w = aPrefs.GetInt(SdlApp::PREF_WINDOW_WIDTH, 0);
        const int32_t h = aPrefs.GetInt(SdlApp::PREF_WINDOW_HEIGHT, 0);
        if (w >= WINDOW_SIZE_MIN && w <= WINDOW_SIZE_MAX && h >= WINDOW_SIZE_MIN && h <= WINDOW_SIZE_MAX) {
            options.width = w;
            options.height = h;
            options.fitDisplay = false;
        }
        if (aPrefs.HasKey(SdlApp::PREF_WINDOW_X) && aPrefs.HasKey(SdlApp::PREF_WINDOW_Y)) {
            const int32_t x = aPrefs.GetInt(SdlApp::PREF_WINDOW_X, 0);
            const int32_t y = aPrefs.GetInt(SdlApp::PREF_WINDOW_Y, 0);
            if (std::abs(x) <= WINDOW_POSITION_LIMIT && std::abs(y) <= WINDOW_POSITION_LIMIT) {
                options.x = x;
                options.y = y;
            }
        }
        options.fullscreen = aPrefs.GetInt(SdlApp::PREF_WINDOW_FULLSCREEN, 0) == 1;
    }
    return options;
}

volatile std::sig_atomic_t gQuitSignal = 0;
volatile std::sig_atomic_t gRaiseSignal = 0;
SdlApp* gWatchedApp = nullptr;

// A signal's handler writes a byte here; a thread of the app's turns it into an SDL event, which ends the
// frame loop's wait for input (a handler itself may not call SDL).
int gWakePipe[2] = {-1, -1};

void WakeTheLoop() {
    const int fd = gWakePipe[1];
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

void OnQuitSignal(int) {
    gQuitSignal = 1;
    WakeTheLoop();
}
void OnRaiseSignal(int) {
    gRaiseSignal = 1;
    WakeTheLoop();
}

void SetSignalHandler(int aSignal, void (*aHandler)(int)) {
    struct sigaction action {};
    action.sa_handler = aHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(aSignal, &action, nullptr);
}

// Xlib calls this when the connection to the display breaks, and ends the process when it returns.
int OnDisplayLost(void*) {
    if (gWatchedApp != nullptr) {
        gWatchedApp->EndWithoutDisplay();
    }
    std::_Exit(1);
}

double NowSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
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
    if (aOptions.randomSeed.has_value()) {
        mEngine->SeedRandom(*aOptions.randomSeed);
    } else if (!aOptions.headless) {
        mEngine->SeedRandom(EntropySeed());
    }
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
    // A window's game hears hang-ups, terminates and a second copy's call from the start.
    if (!aOptions.headless) {
        WatchSignalsAndDisplay();
    }
    // One copy writes the store at a time: a second one reads it and plays without saving.
    if (!mEngine->GetPrefs().GetFile().empty()) {
        PrefStore& prefs = mEngine->GetPrefs();
        if (mStoreLock.Acquire(prefs.ResolvedFile()) == StoreLock::Result::Held) {
            prefs.SetShared();
            mEngine->Log("another copy of the game writes " + prefs.GetFile().string() + ": this one does not save");
        }
        // What an earlier run stored (a missing or damaged file leaves the store empty).
        prefs.Load();
    }
    mRememberWindow = aOptions.rememberWindow && !aOptions.headless && !mEngine->GetPrefs().GetFile().empty();
    const bool desktop = CurrentPlatform() == PlatformKind::Desktop;
    mBackend = std::make_unique<SdlBackend>(*mEngine,
                                            BackendOptions(aOptions, desktop, mRememberWindow, mEngine->GetPrefs()));
    mEvents = std::make_unique<SdlEvents>(*mEngine, *mBackend);
    if (!aOptions.headless && mBackend->GetWindow() != nullptr) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::string(driver) == "x11") {
            // SDL loads Xlib itself; its handler for a broken connection is reached through the loaded library.
            if (void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {
                using Handler = int (*)(void*);
                using SetHandler = Handler (*)(Handler);
                if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) {
                    gWatchedApp = this;
                    set(&OnDisplayLost);
                }
            }
        }
        // A second copy started from now on brings this window forward instead of running beside it.
        mStoreLock.SetWindow();
    }
    if (aOptions.audio) {
        auto audio = std::make_unique<SdlAudio>(
            mEngine->GetMixer(), aOptions.headless ? SdlAudio::HEADLESS_BUFFER_FRAMES : SdlAudio::BUFFER_FRAMES);
        if (audio->IsOpen()) {
            mAudio = std::move(audio);
        } else {
            mEngine->Log("no audio device: the game runs silent");
        }
    }
}

SdlApp::~SdlApp() {
    if (gWatchedApp == this) {
        gWatchedApp = nullptr;
    }
    if (mSignalWaker.joinable()) {
        // The end of the pipe ends the thread.
        const int writeEnd = gWakePipe[1];
        gWakePipe[1] = -1;
        ::close(writeEnd);
        mSignalWaker.join();
        ::close(gWakePipe[0]);
        gWakePipe[0] = -1;
    }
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
    while (!mEngine->IsQuitRequested()) {
        RunFrame();
    }
    if (mRememberWindow) {
        StoreWindowState();
        mEngine->GetPrefs().Save();
    }
    return 0;
}

bool SdlApp::RunFor(double aSeconds) {
    const double end = NowSeconds() + aSeconds;
    while (!mEngine->IsQuitRequested() && NowSeconds() < end) {
        RunFrame(end);
    }
    return mEngine->IsQuitRequested();
}

void SdlApp::WatchSignalsAndDisplay() {
#ifndef __EMSCRIPTEN__
    if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        // The reading end blocks: the thread sleeps until a signal's byte or the end of the pipe.
        ::fcntl(gWakePipe[0], F_SETFL, ::fcntl(gWakePipe[0], F_GETFL) & ~O_NONBLOCK);
        mSignalWaker = std::thread([fd = gWakePipe[0]] {
            char byte = 0;
            for (;;) {
                const ssize_t n = ::read(fd, &byte, 1);
                if (n > 0) {
                    SDL_Event wake{};
                    wake.type = SDL_USEREVENT;
                    SDL_PushEvent(&wake);
                } else if (n == 0 || errno != EINTR) {
                    return;
                }
            }
        });
    }
#endif
    SetSignalHandler(SIGHUP, OnQuitSignal);
    SetSignalHandler(SIGTERM, OnQuitSignal);
    SetSignalHandler(SIGUSR1, OnRaiseSignal);
}

void SdlApp::HandleSignals() {
    if (gQuitSignal != 0) {
        gQuitSignal = 0;
        InputEvent quit;
        quit.type = InputEvent::Type::Quit;
        mEngine->PushEvent(quit);
    }
    if (gRaiseSignal != 0) {
        gRaiseSignal = 0;
        if (SDL_Window* window = mBackend->GetWindow()) {
            if ((SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) {
                SDL_RestoreWindow(window);
            }
            SDL_RaiseWindow(window);
        }
    }
}

void SdlApp::EndWithoutDisplay() {
    // Only what needs no word with the window system: the game stores its progress as on a quit, the
    // window's last known place goes with it, and the process ends without closing the window.
    mEngine->Log("the display is gone: the game ends");
    mEngine->Quit();
    if (mRememberWindow) {
        StoreWindowState();
    }
    mEngine->GetPrefs().Save();
    std::_Exit(0);
}

double SdlApp::DisplayRate() const {
    SDL_Window* window = mBackend->GetWindow();
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode{};
    double rate = 0.0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0) {
        rate = double(mode.refresh_rate);
    }
    // An unknown rate (0) or one below 60 is drawn at 60 frames a second.
    return std::clamp(rate, double(MIN_DRAW_RATE), double(MAX_DRAW_RATE));
}

void SdlApp::RunFrame(double aDeadline) {
    HandleSignals();
    const double period = 1.0 / double(std::max(1, mEngine->GetTargetFrameRate()));
    double now = NowSeconds();
    if (!mLoopStarted) {
        mLoopStarted = true;
        mLastStep = now - period;
        mNextDraw = now;
        mLastSound = now;
        mDrawPeriod = 1.0 / DisplayRate();
        // Frames between the game's steps only where the display is faster than the game.
        mEngine->SetInterpolating(mDrawPeriod < period * 0.9);
    }
    // Input already queued (pushed by the game's own code, a test or a tool) is due now.
    // After a wait that no input ended (a clock label's second, the timed store), one quiet step is enough
    // to wait again: the woken step changed what it had to, and nothing moves.
    const int quietNeeded = mWokeWithoutInput ? 1 : IDLE_AFTER_FRAMES;
    if (mEngine->GetQuietFrames() >= quietNeeded && !mEngine->HasPendingEvents()) {
        // Nothing moves: sleep until input arrives. While something in the game reads the clock (a timer, a
        // delayed action) it may be due without input: the loop then steps every IDLE_WAIT_MS with the real
        // time that went by. Otherwise only the time the last step asked to be woken at, the audio device's
        // rest (once nothing has played for a while) and the caller's deadline end the wait.
        // Waits are rounded up to whole milliseconds: rounded down, the last fraction of a millisecond would
        // pass in waits of 0, stepping as fast as the machine can.
        const bool clockRead = mEngine->DidLastStepReadClock();
        double wait = clockRead ? double(IDLE_WAIT_MS) : std::numeric_limits<double>::infinity();
        if (!clockRead && !mEngine->IsPaused() && std::isfinite(mEngine->GetWakeTime())) {
            // A step asked for at a time of the clock (a clock label's next second): the time waited goes
            // onto the clock, so the step after the wait reads that time.
            wait = std::min(wait, (mLastStep + (mEngine->GetWakeTime() - mEngine->PeekTime()) - now) * 1000.0);
        }
        if (mAudio != nullptr && !mAudioResting) {
            wait = std::min(wait, (mLastSound + AUDIO_REST_SECONDS - now) * 1000.0);
        }
        wait = std::min(wait, (aDeadline - now) * 1000.0);
        mEvents->WaitAndPump(std::isinf(wait) ? -1 : std::max(0, int(std::ceil(wait))));
        // A signal that arrived while waiting (its wake-up is an event) is heard in this very step.
        HandleSignals();
        mWokeWithoutInput = !mEngine->HasPendingEvents();
        now = NowSeconds();
        mNextDraw = now;
        if (!clockRead && now - mLastStep > period) {
            // Nothing counted the time of the wait: the clock takes it, and the step after it is a frame's.
            mEngine->PassTime(now - mLastStep - period);
            mLastStep = now - period;
        }
        if (mEngine->IsQuitRequested()) {
            return;
        }
        mEngine->Step(static_cast<float>(now - mLastStep));
        mLastStep = now;
    } else {
        // The game steps every period of its frame rate with exactly that frame time. While something
        // moves, the frames in between are drawn at the display's rate, blended between the last two steps.
        const bool between = mEngine->IsInterpolating() && mEngine->IsMoving();
        const double due = mLastStep + period;
        const double wake = std::min(between ? std::min(mNextDraw, due) : due, aDeadline);
        if (wake > now) {
            // Whole milliseconds, rounded up: never a busy loop of waits of 0.
            SDL_Delay(static_cast<Uint32>(std::ceil((wake - now) * 1000.0)));
            now = NowSeconds();
        }
        mEvents->Pump();
        if (mEngine->HasPendingEvents()) {
            mWokeWithoutInput = false;
        }
        if (mEngine->IsQuitRequested()) {
            return;
        }
        // A late wake-up catches up with a few steps; a longer stall moves the schedule instead of making
        // the next frames hurry.
        if (now - mLastStep > period * double(MAX_CATCH_UP_STEPS + 1)) {
            mLastStep = now - period;
        }
        bool stepped = false;
        while (now + STEP_EARLY_SECONDS >= mLastStep + period && !mEngine->IsQuitRequested()) {
            mLastStep += period;
            const float blend = static_cast<float>(std::clamp((now - mLastStep) / period, 0.0, 1.0));
            mEngine->Step(static_cast<float>(period), blend);
            stepped = true;
        }
        if (!stepped && between) {
            mEngine->DrawBetween(static_cast<float>(std::clamp((now - mLastStep) / period, 0.0, 1.0)));
        }
        mNextDraw = std::max(mNextDraw + mDrawPeriod, now + 0.5 * mDrawPeriod);
    }

    // An open audio device wakes the machine every few milliseconds even when paused: after a few seconds
    // of silence it is closed, and opened again as soon as a sound or the music plays (a sound is mixed
    // from its start once the device asks for it, so the first one after a rest plays whole).
    if (mAudio != nullptr) {
        if (mEngine->GetMixer().IsAnyPlaying()) {
            mLastSound = now;
            if (mAudioResting) {
                mAudio->SetResting(false);
                mAudioResting = false;
            }
        } else if (!mAudioResting && now - mLastSound > AUDIO_REST_SECONDS) {
            mAudio->SetResting(true);
            mAudioResting = true;
        }
    }
}

void SdlApp::StoreWindowState() {
    const std::optional<WindowState> state = mBackend->GetWindowState();
    if (!state.has_value() || state->width <= 0 || state->height <= 0) {
        return;
    }
    PrefStore& prefs = mEngine->GetPrefs();
    prefs.SetInt(PREF_WINDOW_X, state->x);
    prefs.SetInt(PREF_WINDOW_Y, state->y);
    prefs.SetInt(PREF_WINDOW_WIDTH, state->width);
    prefs.SetInt(PREF_WINDOW_HEIGHT, state->height);
    prefs.SetInt(PREF_WINDOW_FULLSCREEN, state->fullscreen ? 1 : 0);
}

void SdlApp::StepFrames(int aFrames, float aDt) {
    for (int i = 0; i < aFrames; ++i) {
        mEvents->Pump();
        mEngine->Step(aDt);
    }
}

std::filesystem::path SdlApp::DefaultAssetRoot() {
    std::filesystem::path exeDir;
    if (char* base = SDL_GetBasePath()) {
        exeDir = base;
        SDL_free(base);
    }
    // An installed game uses its prefix's assets, even while the build tree it came from still exists.
    const auto installed = exeDir / ".." / "share" / "zelkor-jigsaw" / "assets";
    if (!exeDir.empty() && IsDirectory(installed)) {
        return installed.lexically_normal();
    }
#ifdef ZK_DEFAULT_ASSET_DIR
    if (IsDirectory(ZK_DEFAULT_ASSET_DIR)) {
        return ZK_DEFAULT_ASSET_DIR;
    }
#endif
    return exeDir / "assets";
}

uint32_t SdlApp::EntropySeed() {
    // Either source alone would do on most systems; together a start differs from the last one even where
    // the entropy device is a fixed sequence or the clock is coarse.
    std::random_device device;
    const auto ticks = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seq{device(), device(), static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
    uint32_t seed = 0;
    seq.generate(&seed, &seed + 1);
    return seed;
}

bool SdlApp::BringRunningCopyForward(const std::filesystem::path& aPrefsFile) {
    if (aPrefsFile.empty()) {
        return false;
    }
    PrefStore store;
    store.SetFile(aPrefsFile);
    pid_t pid = 0;
    bool window = false;
    if (!StoreLock::ReadHolder(store.ResolvedFile(), pid, window) || !window || pid == ::getpid()) {
        return false;
    }
    return ::kill(pid, SIGUSR1) == 0;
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
