// The start of a game and the memory of an open one, in the real game (scene, pages, a 13 x 13 board drawn
// by SDL's software renderer headless at 540 x 960):
// - BM_GameStart13x13: a game started after other games, as a player starts the next one: the board build
//   (the game page's start, PageStart) and the first drawn frame after it, each in ms (counters build_ms
//   and first_frame_ms; the iteration time is both together).
// - BM_StartUpToFirstFrame: from nothing (no picture decoded in the process) to the first main page drawn:
//   the window and renderer, the scene with all four pages, and the first frame.
// - BM_OpenBoardMemory: the anonymous memory (RssAnon) of the process with a 13 x 13 board open after the
//   first game (anon_MB_1) and the 20th (anon_MB_20) of a LINE puzzle, with the 3rd and 19th games (an
//   S-swirl puzzle) between, and the pixels kept for reuse at the end. Run it alone
//   (--benchmark_filter=Memory): what other benches left behind counts too.

#include "cutting/Picture.h"
#include "pages/PageGame.h"
#include "autoplay/HeadlessRun.h"
#include "platform/ResourcesCache.h"
#include "platform/Texture.h"
#include "platform/sdl/SdlApp.h"
#include "raster/PixelStore.h"
#include "GameComponents.h"
#include "shell/Page.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr int PUZZLE_13X13 = 50;  // a 13 x 13 puzzle of the last pack
constexpr int SECOND_13X13 = 49;  // another puzzle of that pack, with another picture

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration aSpan) { return std::chrono::duration<double, std::milli>(aSpan).count(); }

// The process's anonymous resident memory in MB, from /proc/self/status.
double AnonymousMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("RssAnon:", 0) == 0) {
            return std::stod(line.substr(8)) / 1024.0;
        }
    }
    return 0.0;
}

bool Playing() {
    const PageGame* page = PageGame::mPageGame;
    return page != nullptr && page->GetPicture() != nullptr &&
           page->GetPicture()->GetGamePhase() == GamePhase::Playing;
}

// Starts puzzle aPuzzle and runs frames until its pieces have landed; the time of the page's start and of
// the first frame after it go to aBuild and aFirst.
bool PlayGame(eng::HeadlessRun& aRun, int aPuzzle, double* aBuild = nullptr, double* aFirst = nullptr) {
    PageGame::mPuzzleId = aPuzzle;
    PageGame::mContinue = false;
    PageGame::mFresh = true;  // a new game, not the one kept of this puzzle
    const Clock::time_point start = Clock::now();
    Page::SetPage("Page_Game");
    const Clock::time_point built = Clock::now();
    aRun.Step(1);
    const Clock::time_point drawn = Clock::now();
    if (aBuild != nullptr) {
        *aBuild = Ms(built - start);
    }
    if (aFirst != nullptr) {
        *aFirst = Ms(drawn - built);
    }
    for (int i = 0; i < 200 && !Playing(); ++i) {
        aRun.Step(1);
    }
    return Playing() && PageGame::mPageGame->GetPicture()->mResX * PageGame::mPageGame->GetPicture()->mResY == 169;
}

void LeaveGame(eng::HeadlessRun& aRun) {
    Page::SetPage("Page_Main");
    aRun.Step(2);
}

void BM_GameStart13x13(benchmark::State& aState) {
    RegisterGameComponents();
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    if (!run.IsOk() || !run.LoadScene("scene")) {
        aState.SkipWithError("no scene");
        return;
    }
    run.Step(2);
    // Both pictures played once before, as in a session of several games.
    if (!PlayGame(run, SECOND_13X13) || (LeaveGame(run), !PlayGame(run, PUZZLE_13X13))) {
        aState.SkipWithError("the 13 x 13 board did not start");
        return;
    }
    LeaveGame(run);
    double build = 0.0;
    double first = 0.0;
    int n = 0;
    for (auto _ : aState) {
        double b = 0.0;
        double f = 0.0;
        const bool ok = PlayGame(run, n % 2 == 0 ? PUZZLE_13X13 : SECOND_13X13, &b, &f);
        aState.SetIterationTime((b + f) / 1000.0);
        aState.PauseTiming();
        if (!ok) {
            aState.SkipWithError("the 13 x 13 board did not start");
            return;
        }
        build += b;
        first += f;
        ++n;
        LeaveGame(run);
        aState.ResumeTiming();
    }
    aState.counters["build_ms"] = build / n;
    aState.counters["first_frame_ms"] = first / n;
}
BENCHMARK(BM_GameStart13x13)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartUpToFirstFrame(benchmark::State& aState) {
    RegisterGameComponents();
    for (auto _ : aState) {
        eng::DecodedImages::Clear();
        const Clock::time_point start = Clock::now();
        eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
        if (!run.IsOk() || !run.LoadScene("scene")) {
            aState.SkipWithError("no scene");
            return;
        }
        run.Step(1);
        aState.SetIterationTime(Ms(Clock::now() - start) / 1000.0);
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenBoardMemory(benchmark::State& aState) {
    RegisterGameComponents();
    for (auto _ : aState) {
        eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
        if (!run.IsOk() || !run.LoadScene("scene")) {
            aState.SkipWithError("no scene");
            return;
        }
        run.Step(2);
        if (!PlayGame(run, PUZZLE_13X13)) {
            aState.SkipWithError("the 13 x 13 board did not start");
            return;
        }
        run.Step(10);
        aState.counters["anon_MB_1"] = AnonymousMb();
        // Games 2 to 20 alternate with the other picture and its style (S swirls, larger pieces); the 20th
        // is the first one's puzzle again.
        for (int game = 2; game <= 20; ++game) {
            LeaveGame(run);
            if (!PlayGame(run, game % 2 == 0 ? PUZZLE_13X13 : SECOND_13X13)) {
                aState.SkipWithError("the 13 x 13 board did not start");
                return;
            }
            run.Step(10);
            if (game == 3) {
                aState.counters["anon_MB_S_3"] = AnonymousMb();
            } else if (game == 19) {
                aState.counters["anon_MB_S_19"] = AnonymousMb();
            }
        }
        aState.counters["anon_MB_20"] = AnonymousMb();
        aState.counters["kept_pixels_MB"] =
            double(eng::PixelPool::KeptBytes() + PixelStore::KeptBytes() + eng::DecodedImages::UnusedBytes()) /
            (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_OpenBoardMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
