// One save of a player's store as the game makes it during play (after a join, every 30 s): a 13 x 13 game
// in progress and the other progress, written durably with its second generation kept.

#include "platform/Prefs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

void BM_SaveDuringPlay(benchmark::State& aState) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zk_store_bench";
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    eng::PrefStore store;
    store.SetFile(dir / "prefs");
    std::string game = "84018694,17,4661540,0";
    for (int i = 0; i < 169; ++i) {
        game += "," + std::to_string(1234567 + i * 9731) + "," + std::to_string(-765432 - i * 4127) + ",0,16777215," +
                std::to_string(i);
    }
    std::string table = "-1";
    for (int i = 1; i < 50; ++i) {
        table += "," + std::to_string(i);
    }
    store.SetString("mPuzzleId", table);
    store.SetString("mPuzzleFlag", table);
    store.SetString("mPuzzleTime", table);
    store.SetString("mShopFlag", "2,2,2,0,0,0,0,0,0,0,0,0");
    int playTime = 0;
    for (auto _ : aState) {
        // Each save holds a new play time, as the game's do: a real write every time.
        store.SetInt("mPlayTime", ++playTime);
        store.SetString("mSavedGameBuffer", game);
        if (!store.Save()) {
            aState.SkipWithError("the store cannot be saved");
            break;
        }
    }
    aState.SetBytesProcessed(int64_t(aState.iterations()) * int64_t(store.Serialize().size()));
    std::filesystem::remove_all(dir, ec);
}

} // namespace

BENCHMARK(BM_SaveDuringPlay)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
