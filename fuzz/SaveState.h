#pragma once
// Everything SaveData holds, to compare what two loads took.

#include "catalogue/SaveData.h"

#include <array>
#include <optional>
#include <tuple>
#include <vector>

// The keys of the save data in the order of the save_data harness's input lines.
inline constexpr const char* SAVE_DATA_KEYS[] = {"mLanguage",   "mSfx",        "mShowTimes", "mPlayTime",
                                                 "mScore",      "mPuzzleId",   "mPuzzleFlag", "mPuzzleTime",
                                                 "mShopFlag",   "mSavedGameBuffer", "mRotation"};

struct SaveState {
    int language, sfx, showTimes, rotation, playTime, score;
    std::array<int, SaveData::MAX_PUZZLES> puzzleId, puzzleFlag, puzzleTime;
    std::array<int, SaveData::MAX_PACKCOUNT> shopFlag;
    std::optional<std::vector<int>> savedGame;

    static SaveState Take() {
        return {SaveData::mLanguage, SaveData::mSfx,        SaveData::mShowTimes,  SaveData::mRotation,
                SaveData::mPlayTime, SaveData::mScore,      SaveData::mPuzzleId,   SaveData::mPuzzleFlag,
                SaveData::mPuzzleTime, SaveData::mShopFlag, SaveData::mSavedGameBuffer};
    }
    bool operator==(const SaveState&) const = default;
};

// Start-up's order: the defaults, then the store. mScore is not reset by Init (it is 0 at start-up).
inline SaveState LoadFresh(const eng::PrefStore& aStore) {
    SaveData::Init();
    SaveData::mScore = 0;
    SaveData::mSavedGameBuffer.reset();
    SaveData::Load(aStore);
    return SaveState::Take();
}
