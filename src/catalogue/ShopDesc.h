#pragma once
// One pack of the catalogue: its puzzles, the text id of its name and its unlock threshold.

#include "catalogue/SaveData.h"

#include <array>

struct ShopDesc {
    int mId = 0;  // the pack's number as written in the catalogue; packs are addressed by position
    std::array<int, SaveData::PUZZLEINPACK> mPuzzle{-1, -1, -1, -1};  // puzzle ids; -1 is an empty slot
    int mNameId = 0;  // text id of the pack's name
    int mUnlock = 0;  // total score at which the pack unlocks
};
