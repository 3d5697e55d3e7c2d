// The catalogue's "shop" text: any text gives packs that the pack walks of the save data can use.
#include "FuzzCheck.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"

// Parses the input into packs, probes positions and slots up to one outside each end, and unlocks
// some packs on the way, so that the walks and totals afterwards can meet both unlocked packs and
// packs for sale. The loader and the save data are static and are reset first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    QuietEngine engine;
    PuzzleLoader::Clear();
    SaveData::Init();
    PuzzleLoader::ParseShop(FuzzText(aData, aSize));
    const int packs = PuzzleLoader::GetPackCount();
    ZK_FUZZ_CHECK(packs >= 0 && static_cast<size_t>(packs) <= aSize / 6 + 1, "no more packs than header lines");
    for (int pack = -1; pack <= packs; ++pack) {
        const ShopDesc* desc = PuzzleLoader::GetShopDesc(pack);
        ZK_FUZZ_CHECK((desc != nullptr) == (pack >= 0 && pack < packs), "packs by position");
        for (int ndx = -1; ndx <= SaveData::PUZZLEINPACK; ++ndx) {
            const int id = PuzzleLoader::GetPuzzleId(pack, ndx);
            if (desc == nullptr || ndx < 0 || ndx >= SaveData::PUZZLEINPACK) {
                ZK_FUZZ_CHECK(id == -1, "a slot outside the catalogue is empty");
            }
        }
        // With six packs this passes 0, 3 and 6, the last being one past the end, and -1
        // otherwise.
        SaveData::SetPackUnlocked(pack % 3 == 0 ? pack : -1);
    }
    // The walks end within their bounds.
    int handle = 0;
    int steps = 0;
    while (SaveData::GetNextPuzzleId(handle) != -1) {
        ZK_FUZZ_CHECK(++steps <= SaveData::MAX_PACKCOUNT * SaveData::PUZZLEINPACK, "the puzzle walk ends");
    }
    // Both walks keep their place in handle, so the second has to start from 0 again.
    handle = 0;
    steps = 0;
    while (SaveData::GetNextPackNdx(handle) != -1) {
        ZK_FUZZ_CHECK(++steps <= packs, "the pack walk ends");
    }
    ZK_FUZZ_CHECK(steps == SaveData::GetPacksForSaleCount(), "the pack walk lists the packs for sale");
    const int toBuy = SaveData::GetPackToBuy();
    // 0 is accepted even when the catalogue has no packs.
    ZK_FUZZ_CHECK(toBuy >= 0 && (toBuy == 0 || toBuy < packs), "the pack to buy is a catalogue pack");
    ZK_FUZZ_CHECK(SaveData::GetUnlockedCount() + SaveData::GetPacksForSaleCount() == packs,
                  "every pack is unlocked or for sale");
    (void)SaveData::GetActivePuzzleCount();
    PuzzleLoader::Clear();
    return 0;
}
