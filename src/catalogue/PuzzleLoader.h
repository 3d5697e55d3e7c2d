#pragma once
// The puzzle catalogue: which puzzles exist, how each is cut and timed, and how they are grouped into
// packs. Read once at start-up from the text resources "puzzles" and "shop" and kept for the whole run.

#include "catalogue/PuzzleDesc.h"
#include "catalogue/ShopDesc.h"

#include <deque>
#include <string_view>

class PuzzleLoader {
public:
    // Reads "puzzles", then "shop", from the running engine's resources.
    static void Init();
    // Parse one catalogue text and append its records (Init feeds the resources through these).
    static void ParsePuzzles(std::string_view aText);
    static void ParseShop(std::string_view aText);
    // Empties both lists, for a fresh catalogue.
    static void Clear();

    // The first puzzle in file order with that identifier, or null.
    static const PuzzleDesc* GetPuzzleDesc(int aPuzzleId);
    // The pack at position aId, or null outside the list.
    static const ShopDesc* GetShopDesc(int aId);
    // Slot aNdx of pack aPack: a puzzle id, or -1 for an empty slot or a position outside the catalogue.
    static int GetPuzzleId(int aPack, int aNdx);
    static int GetPackCount();
    // Star rating 0 to 3 of a completion time against the par time.
    static int GetStarCount(int aBaseTime, int aActualTime);

    // The lists in file order. Deques keep the records in place as the lists grow.
    static std::deque<PuzzleDesc> mPuzzleDesc;
    static std::deque<ShopDesc> mShopDesc;
};
