/*
 * Reads the text resources "puzzles" and "shop" into two lists and answers lookups from them. Both
 * texts pass through the same line splitter: a bracketed header opens a record, and the "key
 * value" lines after it fill the newest record. A value that does not parse is logged and costs
 * only its own line. Init empties and refills both lists, so lookups find nothing before it has
 * run. Packs are looked up by position and hold puzzle ids, which GetPuzzleDesc turns into
 * descriptions.
 */
#include "catalogue/PuzzleLoader.h"

#include "catalogue/SaveData.h"
#include "catalogue/TextTools.h"
#include "platform/Engine.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Appending to a deque leaves its existing elements where they are, so pointers from the lookups
// survive further parsing; they end with Clear, and so with another Init.
std::deque<PuzzleDesc> PuzzleLoader::mPuzzleDesc;
std::deque<ShopDesc> PuzzleLoader::mShopDesc;

namespace {

constexpr size_t MIN_LINE_LENGTH = 3;

void Log(const std::string& aLine) {
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->Log(aLine);
    }
}

using text::Trim;

// Splits at every aSeparator, keeping empty parts.
std::vector<std::string_view> Split(std::string_view aText, char aSeparator) {
    // The parts are views into aText, which must outlive them. There is always at least one part,
    // even for empty text, so callers may read the first without a check.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = aText.find(aSeparator, start);
        if (end == std::string_view::npos) {
            parts.push_back(aText.substr(start));
            return parts;
        }
        parts.push_back(aText.substr(start, end - start));
        start = end + 1;
    }
}

// Calls aHandle(line, parts) for every line that survives the common line rules: split at line feeds,
// trimmed, at least three characters long, then split at every single space.
template <class F>
void ForEachLine(std::string_view aText, F aHandle) {
    for (std::string_view piece : Split(aText, '\n')) {
        const std::string_view line = Trim(piece);
        if (line.size() < MIN_LINE_LENGTH) {
            continue;
        }
        // Two spaces between key and value give an empty middle part, so "id  7" has three parts
        // and is not taken as a key line.
        aHandle(line, Split(line, ' '));
    }
}

// A "time" value: one delimiter character on each side of h:m:s. Three parts give the seconds; any other
// number of parts gives 60 s. False when the value is malformed.
bool ParseTime(std::string_view aValue, int& aSeconds) {
    if (aValue.size() < 2) {
        return false;
    }
    // Cuts off the first and last character, whatever they are. With quotes around it, 0:05:30
    // gives 0 * 3600 + 5 * 60 + 30 = 330 seconds, while 5:30 has only two parts and gives 60.
    const std::vector<std::string_view> parts = Split(aValue.substr(1, aValue.size() - 2), ':');
    if (parts.size() != 3) {
        aSeconds = 60;
        return true;
    }
    int h = 0;
    int m = 0;
    int s = 0;
    if (!SaveData::ParseInt(parts[0], h) || !SaveData::ParseInt(parts[1], m) || !SaveData::ParseInt(parts[2], s)) {
        return false;
    }
    // Summed in 64 bits because the hours alone can pass the int range: 600,000 hours are
    // 2,160,000,000 seconds. A total out of range is refused and aSeconds stays as it was.
    const int64_t total = int64_t{h} * 3600 + int64_t{m} * 60 + int64_t{s};
    if (total < std::numeric_limits<int32_t>::min() || total > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    aSeconds = static_cast<int>(total);
    return true;
}

void LogBadValue(std::string_view aResource, std::string_view aLine) {
    Log(std::string(aResource) + ": value is not a number, line skipped: " + std::string(aLine));
}

} // namespace

void PuzzleLoader::Init() {
    // A fresh catalogue: a second start in one process must not list every puzzle and pack twice.
    Clear();
    // With no engine there is nothing to load from, and the catalogue stays empty.
    eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    const std::optional<std::string> puzzles = engine->GetResources().LoadText("puzzles");
    if (puzzles && !puzzles->empty()) {
        ParsePuzzles(*puzzles);
    }
    const std::optional<std::string> shop = engine->GetResources().LoadText("shop");
    if (shop && !shop->empty()) {
        ParseShop(*shop);
    }
}

// Appends to the list without clearing it; Init does the clearing. Keys may come in any order
// within a record, and a repeated key overwrites the earlier value.
void PuzzleLoader::ParsePuzzles(std::string_view aText) {
    // Only records started by this text take its key lines.
    bool inRecord = false;
    ForEachLine(aText, [&](std::string_view aLine, const std::vector<std::string_view>& aParts) {
        // A header is a single word, so it lands here. Other lines without exactly two parts are
        // ignored and leave the current record open.
        if (aParts.size() != 2) {
            if (aParts[0] == "[Puzzle]") {
                mPuzzleDesc.emplace_back();
                inRecord = true;
            }
            return;
        }
        if (!inRecord) {
            return;
        }
        PuzzleDesc& desc = mPuzzleDesc.back();
        const std::string_view key = aParts[0];
        const std::string_view text = aParts[1];
        int value = 0;
        // Handled apart from the other keys, because its value is h:m:s and would fail as a plain
        // number.
        if (key == "time") {
            if (!ParseTime(text, value)) {
                LogBadValue("puzzles", aLine);
                return;
            }
            desc.mBaseTime = value;
            return;
        }
        // A known key sets exactly one of these pointers. An unknown key returns before its value
        // is parsed, so it is skipped without a log line.
        int* intField = nullptr;
        bool* boolField = nullptr;
        if (key == "id") {
            intField = &desc.mId;
        } else if (key == "star") {
            intField = &desc.mDifficulty;
        } else if (key == "picture") {
            intField = &desc.mPictureNdx;
        } else if (key == "shape") {
            intField = &desc.mShape;
        } else if (key == "level") {
            intField = &desc.mLevel;
        } else if (key == "quadratic") {
            boolField = &desc.mIsQuadratic;
        } else if (key == "slanting") {
            boolField = &desc.mIsSlanting;
        } else if (key == "rotate") {
            boolField = &desc.mIsRotating;
        } else {
            return;
        }
        // Parsed into a local first, so a bad value leaves the field as it was.
        if (!SaveData::ParseInt(text, value)) {
            LogBadValue("puzzles", aLine);
            return;
        }
        if (intField != nullptr) {
            *intField = value;
        } else {
            *boolField = value != 0;
        }
        // Tells the save data which id sits at which position, counted from 0 in the order of the
        // text. A record without an id line is never reported.
        if (key == "id") {
            SaveData::SetPuzzleId(static_cast<int>(mPuzzleDesc.size()) - 1, value);
        }
    });
}

void PuzzleLoader::ParseShop(std::string_view aText) {
    bool inRecord = false;
    int slot = 0;
    ForEachLine(aText, [&](std::string_view aLine, const std::vector<std::string_view>& aParts) {
        if (aParts.size() != 2) {
            if (aParts[0] == "[Pack]") {
                // The save data keeps flags for MAX_PACKCOUNT packs; a pack past them could never open.
                inRecord = mShopDesc.size() < size_t(SaveData::MAX_PACKCOUNT);
                // For a pack over the limit inRecord is now false, so its key lines are dropped
                // instead of landing in the last accepted pack.
                if (inRecord) {
                    mShopDesc.emplace_back();
                } else {
                    Log("shop: more than " + std::to_string(SaveData::MAX_PACKCOUNT) + " packs, pack ignored");
                }
                slot = 0;
            } else {
                Log("2::" + std::string(aLine));
            }
            return;
        }
        if (!inRecord) {
            return;
        }
        ShopDesc& desc = mShopDesc.back();
        const std::string_view key = aParts[0];
        // Stays null only for "puzzle", whose values go into the next free slot instead of a fixed
        // field.
        int* field = nullptr;
        if (key == "id") {
            field = &desc.mId;
        } else if (key == "nameId") {
            field = &desc.mNameId;
        } else if (key == "unlock") {
            field = &desc.mUnlock;
        } else if (key != "puzzle") {
            return;
        }
        int value = 0;
        if (!SaveData::ParseInt(aParts[1], value)) {
            LogBadValue("shop", aLine);
            return;
        }
        if (field != nullptr) {
            *field = value;
            return;
        }
        // Keeps the index inside the pack. A value that failed to parse returned earlier, so it
        // uses up no slot and the next good one takes its place.
        if (slot >= SaveData::PUZZLEINPACK) {
            Log("shop: a pack holds at most four puzzles, line ignored: " + std::string(aLine));
            return;
        }
        desc.mPuzzle[static_cast<size_t>(slot)] = value;
        ++slot;
    });
}

void PuzzleLoader::Clear() {
    mPuzzleDesc.clear();
    mShopDesc.clear();
}

// Searches from the front, so the first of two puzzles with the same id wins. Null when there is
// none.
const PuzzleDesc* PuzzleLoader::GetPuzzleDesc(int aPuzzleId) {
    for (const PuzzleDesc& desc : mPuzzleDesc) {
        if (desc.mId == aPuzzleId) {
            return &desc;
        }
    }
    return nullptr;
}

// aId is the pack's position from 0, not the mId read from the text.
const ShopDesc* PuzzleLoader::GetShopDesc(int aId) {
    if (aId < 0 || aId >= GetPackCount()) {
        return nullptr;
    }
    return &mShopDesc[static_cast<size_t>(aId)];
}

// Gives -1 for a pack or slot out of range, so callers must check before using the id.
int PuzzleLoader::GetPuzzleId(int aPack, int aNdx) {
    const ShopDesc* shop = GetShopDesc(aPack);
    if (shop == nullptr || aNdx < 0 || aNdx >= SaveData::PUZZLEINPACK) {
        return -1;
    }
    return shop->mPuzzle[static_cast<size_t>(aNdx)];
}

int PuzzleLoader::GetPackCount() {
    return static_cast<int>(mShopDesc.size());
}

// A time below 1 means no time and earns nothing. With a par of 100 seconds, 1 to 100 gives three
// stars, 101 to 125 two (100 * 1.25 = 125), and 126 or more one.
int PuzzleLoader::GetStarCount(int aBaseTime, int aActualTime) {
    if (aActualTime < 1) {
        return 0;
    }
    if (aActualTime <= aBaseTime) {
        return 3;
    }
    if (static_cast<float>(aBaseTime) * 1.25f >= static_cast<float>(aActualTime)) {
        return 2;
    }
    return 1;
}
