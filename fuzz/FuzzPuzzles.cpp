// The catalogue's "puzzles" text: any text gives records that every look-up of the game can use.
#include "FuzzCheck.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"

// Parses the input into the loader's static records, then takes each through the look-up, the star
// count and the save data; that state outlives a call, so it is reset first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    QuietEngine engine;
    PuzzleLoader::Clear();
    SaveData::Init();
    PuzzleLoader::ParsePuzzles(FuzzText(aData, aSize));
    ZK_FUZZ_CHECK(PuzzleLoader::mPuzzleDesc.size() <= aSize / 8 + 1, "no more records than header lines");
    for (size_t i = 0; i < PuzzleLoader::mPuzzleDesc.size(); ++i) {
        const PuzzleDesc& desc = PuzzleLoader::mPuzzleDesc[i];
        // Compares ids, not addresses, so of two records with the same id either may be returned.
        const PuzzleDesc* found = PuzzleLoader::GetPuzzleDesc(desc.mId);
        ZK_FUZZ_CHECK(found != nullptr && found->mId == desc.mId, "every record is found by its id");
        for (int actual : {0, 1, desc.mBaseTime, desc.mBaseTime / 2, INT32_MAX}) {
            const int stars = PuzzleLoader::GetStarCount(desc.mBaseTime, actual);
            ZK_FUZZ_CHECK(stars >= 0 && stars <= 3, "0 to 3 stars");
        }
        // SetPuzzleTime is given only the id, so the play time is set before it.
        SaveData::mPlayTime = desc.mBaseTime;
        SaveData::SetPuzzlePlayed(desc.mId);
        SaveData::SetPuzzleTime(desc.mId);
        (void)SaveData::IsPuzzlePlayed(desc.mId);
        (void)SaveData::GetPuzzleTime(desc.mId);
    }
    // The text may itself hold the lowest int as an id, so null and an exact match both pass.
    const PuzzleDesc* lowest = PuzzleLoader::GetPuzzleDesc(INT32_MIN);
    ZK_FUZZ_CHECK(lowest == nullptr || lowest->mId == INT32_MIN, "a look-up finds its own id or nothing");
    PuzzleLoader::Clear();
    return 0;
}
