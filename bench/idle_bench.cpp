// The CPU share of an idle game: the real frame loop (SdlApp::RunFor) on the main page, and on the game
// page with a board whose pieces have landed, while no input arrives. The share is the whole process's
// CPU time (every thread: the loop, the audio device's thread) over the wall time, in percent of one core;
// the wake-ups are the times any of its threads was put on a core (its context switches) a second.
// Run it with bench/idle_cpu.sh, which gives it a real (virtual) X display: with SDL's dummy video driver
// waiting for events is a polling loop, and the figures say little.
//
// ZK_IDLE_SECONDS sets the measured time (default 10 s); ZK_IDLE_THREADS=1 lists each thread's wake-ups.

#include "autoplay/AutoplayDump.h"
#include "catalogue/SaveData.h"
#include "platform/sdl/SdlApp.h"
#include "GameComponents.h"
#include "shell/Page.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& aTime) { return double(aTime.tv_sec) + double(aTime.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Context switches of each thread of the process so far, by thread id.
std::map<std::string, long> ContextSwitches() {
    std::map<std::string, long> switches;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        long sum = 0;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                sum += std::atol(line.c_str() + line.find(':') + 1);
            }
        }
        switches[task.path().filename().string()] = sum;
    }
    return switches;
}

// The wake-ups between two counts: a thread that started since counts whole, one that ended is lost.
long WakeUps(const std::map<std::string, long>& aBefore, const std::map<std::string, long>& aAfter) {
    long sum = 0;
    for (const auto& [thread, count] : aAfter) {
        const auto it = aBefore.find(thread);
        sum += count - (it != aBefore.end() ? it->second : 0);
        if (std::getenv("ZK_IDLE_THREADS") != nullptr) {
            std::ifstream comm("/proc/self/task/" + thread + "/comm");
            std::string name;
            std::getline(comm, name);
            std::fprintf(stderr, "thread %s (%s): %ld wake-ups\n", thread.c_str(), name.c_str(),
                         count - (it != aBefore.end() ? it->second : 0));
        }
    }
    return sum;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double MeasuredSeconds() {
    const char* text = std::getenv("ZK_IDLE_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 10.0;
    return seconds > 0.0 ? seconds : 10.0;
}

// A click at a window pixel (top-left origin) through the engine's input queue, in the real loop.
void Click(eng::SdlApp& aApp, float aX, float aY) {
    eng::Engine& engine = aApp.GetEngine();
    eng::InputEvent e;
    e.position = {aX + 0.5f, float(engine.GetScreenHeight()) - (aY + 0.5f)};
    e.type = eng::InputEvent::Type::MouseMove;
    engine.PushEvent(e);
    e.type = eng::InputEvent::Type::MouseDown;
    engine.PushEvent(e);
    aApp.RunFor(0.05);
    e.type = eng::InputEvent::Type::MouseUp;
    engine.PushEvent(e);
    aApp.RunFor(0.05);
}

bool ClickNode(eng::SdlApp& aApp, const char* aPath) {
    const eng::Node* node = eng::FindActiveNode(aApp.GetEngine().GetScene(), aPath);
    if (node == nullptr) {
        return false;
    }
    const eng::WindowRect r = eng::GetWindowRect(aApp.GetEngine(), *node);
    Click(aApp, std::floor(0.5f * (r.x0 + r.x1)), std::floor(0.5f * (r.y0 + r.y1)));
    return true;
}

void IdleGame(benchmark::State& aState, bool aOnBoard, bool aClockShown = false) {
    static const bool registered = (RegisterGameComponents(), true);
    (void)registered;
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "zk-idle-bench-prefs";
    for (auto _ : aState) {
        std::filesystem::remove(prefs);
        eng::SdlAppOptions options;
        options.prefsFile = prefs;  // never the player's own store
        options.rememberWindow = false;
        options.maxAspectW = 9;
        options.maxAspectH = 16;
        eng::SdlApp app(options);
        app.GetEngine().SetLogToStderr(false);
        if (!app.IsOk() || !app.LoadScene("scene")) {
            aState.SkipWithError("the game did not start");
            return;
        }
        app.RunFor(1.0);
        SaveData::mShowTimes = aClockShown ? 1 : 0;
        if (aOnBoard) {
            // The first puzzle: Play, then the first cell in the middle of the selection row.
            if (!ClickNode(app, "Canvas/Page_Main/Buttons/ButtonPlay")) {
                aState.SkipWithError("no Play button");
                return;
            }
            app.RunFor(1.0);
            Click(app, float(app.GetEngine().GetScreenWidth()) * 0.5f, float(app.GetEngine().GetScreenHeight()) * 0.52f);
            app.RunFor(5.0);  // cut, scattered, landed
        }
        // Past the audio device's rest after the last sound: what stays is the idle game itself.
        app.RunFor(eng::SdlApp::AUDIO_REST_SECONDS + 0.5);
        if (Page::GetShownName() != (aOnBoard ? "Page_Game" : "Page_Main")) {
            aState.SkipWithError("the page to measure is not shown");
            return;
        }
        const int frames = app.GetEngine().GetFrameCount();
        const double wall = WallSeconds();
        const double cpu = ProcessCpuSeconds();
        const std::map<std::string, long> switches = ContextSwitches();
        app.RunFor(MeasuredSeconds());
        const long wakeUps = WakeUps(switches, ContextSwitches());
        const double wallUsed = WallSeconds() - wall;
        aState.SetIterationTime(wallUsed);
        aState.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu) / wallUsed;
        aState.counters["frames_per_s"] = double(app.GetEngine().GetFrameCount() - frames) / wallUsed;
        aState.counters["wakeups_per_s"] = double(wakeUps) / wallUsed;
    }
    std::filesystem::remove(prefs);
}

} // namespace

BENCHMARK_CAPTURE(IdleGame, MainPage, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(IdleGame, GamePage, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
// The play clock shown: the page wakes once a second, as the label turns.
BENCHMARK_CAPTURE(IdleGame, GamePageClockShown, true, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
