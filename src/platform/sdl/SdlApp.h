#pragma once
// The application around the engine: window, renderer, audio and event pump, the asset root, the player's
// preference file, and the frame loop. The real game runs Run(); headless runs (tests, the autoplay tool)
// step frames with a fixed frame time and no pacing.

#include "platform/Engine.h"
#include "platform/StoreLock.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlEvents.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace eng {

struct SdlAppOptions {
    // Dummy video and audio drivers, the software renderer and a hidden window.
    bool headless = false;
    bool software = false;
    // A headless run that only steps and lays out the game: nothing is drawn or presented (SdlBackend).
    bool drawing = true;
    // The window's size in a headless run. A real window without a remembered size opens at the largest
    // size of this shape within about 90 % of the display's usable area, centred on it.
    int width = 540;
    int height = 960;
    // Empty: the asset tree found by DefaultAssetRoot().
    std::filesystem::path assetRoot;
    // Empty: the player's own store (PlayerPrefsFile()), or none at all for a headless run.
    std::filesystem::path prefsFile;
    bool audio = true;
    // A real window (not headless) with a preference file opens where the last run left it, as large as it
    // was and fullscreen if it was, and Run() stores that again when the game ends. A remembered place
    // whose title bar would lie off every display, or a size larger than the display, is brought back
    // inside it.
    bool rememberWindow = true;
    // The widest game screen (width : height); a wider window shows it with bars at the sides. 0 : 0 is
    // no limit.
    int maxAspectW = 0;
    int maxAspectH = 0;
    // The start state of the engine's uniform random source, which seeds every new board. Without it the
    // real game starts from the clock and the system's entropy (each start cuts other boards), and a
    // headless run from the engine's fixed state (so it repeats exactly).
    std::optional<uint32_t> randomSeed;
};

class SdlApp {
public:
    explicit SdlApp(const SdlAppOptions& aOptions = {});
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Whether the window and renderer exist; GetError() says why not.
    bool IsOk() const { return mBackend->IsOk(); }
    const std::string& GetError() const { return mBackend->GetError(); }

    Engine& GetEngine() { return *mEngine; }
    SdlBackend& GetBackend() { return *mBackend; }
    SdlEvents& GetEvents() { return *mEvents; }
    // Null when no audio device could be opened (the game is then silent).
    SdlAudio* GetAudio() { return mAudio.get(); }

    // Loads the scene file at resource path aResource ("scene" is scene.json). False when it is missing or
    // malformed.
    bool LoadScene(const std::string& aResource = "scene");

    // The real game: steps every period of the engine's target frame rate with that fixed frame time, and
    // while anything moves draws the frames in between at the display's rate (Engine::DrawBetween), until
    // the engine is asked to quit. While nothing happens (the engine's
    // quiet frames) it sleeps until input or a signal arrives instead; while the game reads the clock it
    // steps at least every IDLE_WAIT_MS with the time that really went by, or when the clock reaches the
    // time a step asked to be woken at (Engine::WakeAt). It closes the audio device while nothing plays. Returns the exit status.
    int Run();
    // Run() for at most aSeconds of real time (benchmarks measure an idle game with it); returns whether
    // the engine was asked to quit.
    bool RunFor(double aSeconds);
    // Headless: pumps events and steps aFrames frames of aDt seconds each, without waiting.
    void StepFrames(int aFrames, float aDt = 1.0f / 30.0f);

    // The asset tree: the build's, then the installed one (<exe>/../share/zelkor-jigsaw/assets), then
    // <exe>/assets.
    static std::filesystem::path DefaultAssetRoot();
    // <SDL pref path for Zelkor/Jigsaw>/prefs; empty when the platform has no such folder.
    static std::filesystem::path PlayerPrefsFile();
    // A seed that differs from start to start: the system's entropy mixed with the clock.
    static uint32_t EntropySeed();
    // A copy of the game with a window already writes the store aPrefsFile: asks it to bring its window
    // forward and returns true (this copy then ends). False when no copy holds the store, or the one that
    // does cannot be asked (this copy then runs without saving).
    static bool BringRunningCopyForward(const std::filesystem::path& aPrefsFile);

    // Preference keys of the remembered window.
    static constexpr const char* PREF_WINDOW_X = "WindowX";
    static constexpr const char* PREF_WINDOW_Y = "WindowY";
    static constexpr const char* PREF_WINDOW_WIDTH = "WindowWidth";
    static constexpr const char* PREF_WINDOW_HEIGHT = "WindowHeight";
    static constexpr const char* PREF_WINDOW_FULLSCREEN = "WindowFullscreen";
    // Frames of nothing happening before the loop waits for input, and the longest wait while the game reads
    // the clock.
    static constexpr int IDLE_AFTER_FRAMES = 10;
    static constexpr int IDLE_WAIT_MS = 100;
    // The web page's audio stream pauses once nothing has played for this long; the desktop's audio device
    // is closed after AUDIO_REST_SECONDS.
    static constexpr double AUDIO_IDLE_SECONDS = 1.0;
    static constexpr double AUDIO_REST_SECONDS = 3.0;
    // Frames are drawn at the display's refresh rate within these limits while anything moves.
    static constexpr int MIN_DRAW_RATE = 60;
    static constexpr int MAX_DRAW_RATE = 240;
    // Steps the loop makes at most in one pass to catch up with the game's clock, and how early a step due
    // within a sleep's rounding may come.
    static constexpr int MAX_CATCH_UP_STEPS = 4;
    static constexpr double STEP_EARLY_SECONDS = 0.001;

    // Writes the window's state into the preference store (not to its file).
    void StoreWindowState();

    // The display server went away: the game ends as on a quit (its progress stored), now, for the window
    // system cannot be talked to any more.
    [[noreturn]] void EndWithoutDisplay();

private:
    // One pass of the real loop: waits (for the next frame, or for input while idle, but not past
    // aDeadline, in seconds of the loop's steady clock), then steps.
    void RunFrame(double aDeadline = std::numeric_limits<double>::infinity());
    // The window's display's refresh rate, within MIN_DRAW_RATE and MAX_DRAW_RATE.
    double DisplayRate() const;
    // Signals that arrived since the last frame: SIGHUP and SIGTERM quit as the window's close button does,
    // SIGUSR1 (a second copy of the game) brings the window forward.
    void HandleSignals();
    // The game's own window: SIGHUP, SIGTERM and SIGUSR1, and the X display's loss, are handled.
    void WatchSignalsAndDisplay();

    std::unique_ptr<Engine> mEngine;
    std::unique_ptr<SdlBackend> mBackend;
    std::unique_ptr<SdlAudio> mAudio;
    std::unique_ptr<SdlEvents> mEvents;
    StoreLock mStoreLock;
    bool mRememberWindow = false;
    // The real loop's clock.
    bool mLoopStarted = false;
    double mLastStep = 0.0;    // seconds on SDL's performance counter
    double mNextDraw = 0.0;   // when the next frame between steps is due
    double mDrawPeriod = 1.0 / 60.0;
    double mLastSound = 0.0;
    bool mAudioResting = false;
    bool mWokeWithoutInput = false;  // the last wait ended with no input, and none came since
    // Turns signals into SDL events, so that they end a wait for input (a window's game only).
    std::thread mSignalWaker;
};

} // namespace eng
