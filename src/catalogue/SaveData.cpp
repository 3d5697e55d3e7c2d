#include "catalogue/SaveData.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/PuzzleLoader.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

int SaveData::mLanguage = 0;
int SaveData::mSfx = 1;
int SaveData::mShowTimes = 0;
int SaveData::mRotation = 0;
int SaveData::mTable = 0;
int SaveData::mPreview = 0;
int SaveData::mMusic = 0;
int SaveData::mPlayTime = 0;
int SaveData::mScore = 0;
std::array<int, SaveData::MAX_PUZZLES> SaveData::mPuzzleId = [] {
    std::array<int, MAX_PUZZLES> ids{};
    ids.fill(-1);
    return ids;
}();
std::array<int, SaveData::MAX_PUZZLES> SaveData::mPuzzleFlag{};
std::array<int, SaveData::MAX_PUZZLES> SaveData::mPuzzleTime{};
std::array<int, SaveData::MAX_PACKCOUNT> SaveData::mShopFlag{SaveData::Unlocked};
std::optional<std::vector<int>> SaveData::mSavedGameBuffer;
std::vector<SaveData::KeptGame> SaveData::mKeptGames;
std::deque<SaveData::Notice> SaveData::mNotices;

namespace {

// A stored game text this short cannot hold a game; it is read as none.
constexpr size_t MIN_SAVED_GAME_TEXT = 10;
// Number of languages (Localizer::Languages); a stored value outside them falls back to English.
constexpr int LANGUAGE_COUNT = 4;

std::optional<SaveData::StoreNotice> LoadNotice(eng::PrefLoadOutcome aOutcome) {
    switch (aOutcome) {
    case eng::PrefLoadOutcome::Recovered:
        return SaveData::StoreNotice::Recovered;
    case eng::PrefLoadOutcome::Damaged:
        return SaveData::StoreNotice::Damaged;
    case eng::PrefLoadOutcome::NotAFile:
        return SaveData::StoreNotice::NotAFile;
    case eng::PrefLoadOutcome::TooLarge:
        return SaveData::StoreNotice::TooLarge;
    case eng::PrefLoadOutcome::Unreadable:
        return SaveData::StoreNotice::Unreadable;
    case eng::PrefLoadOutcome::NoFile:
    case eng::PrefLoadOutcome::Loaded:
        break;
    }
    return std::nullopt;
}

std::optional<SaveData::StoreNotice> SaveNotice(eng::PrefSaveProblem aProblem) {
    switch (aProblem) {
    case eng::PrefSaveProblem::ReadOnly:
        return SaveData::StoreNotice::ReadOnly;
    case eng::PrefSaveProblem::Full:
        return SaveData::StoreNotice::Full;
    case eng::PrefSaveProblem::NotAFolder:
        return SaveData::StoreNotice::NotAFolder;
    case eng::PrefSaveProblem::Failed:
        return SaveData::StoreNotice::SaveFailed;
    case eng::PrefSaveProblem::None:
    case eng::PrefSaveProblem::Refused:  // told when the store was read
    case eng::PrefSaveProblem::Shared:
        break;
    }
    return std::nullopt;
}

void Log(const std::string& aLine) {
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->Log(aLine);
    }
}

} // namespace

void SaveData::Init() {
    mLanguage = 0;
    mSfx = 1;
    mShowTimes = 0;
    mRotation = 0;
    mTable = 0;
    mPreview = 0;
    mMusic = 0;
    mPlayTime = 0;
    mPuzzleId.fill(-1);
    mPuzzleFlag.fill(0);
    mPuzzleTime.fill(0);
    mShopFlag.fill(0);
    mShopFlag[0] = Unlocked;
    mKeptGames.clear();
    mNotices.clear();
    mSaveProblemTold = false;
    OwnPictures::Init();
}

void SaveData::Load() {
    if (eng::Engine* engine = eng::Engine::Current()) {
        Load(engine->GetPrefs());
    }
}

void SaveData::Save() {
    if (eng::Engine* engine = eng::Engine::Current()) {
        Save(engine->GetPrefs());
    }
}

void SaveData::Load(const eng::PrefStore& aStore) {
    if (const std::optional<StoreNotice> notice = LoadNotice(aStore.GetLoadOutcome())) {
        const bool moved = *notice == StoreNotice::Recovered || *notice == StoreNotice::Damaged;
        const std::filesystem::path& shown = moved ? aStore.GetDamagedCopy() : aStore.GetFile();
        mNotices.push_back(Notice{*notice, shown.string()});
        Log("preferences: " + aStore.GetFile().string() +
            (moved ? " was damaged; it is kept as " + aStore.GetDamagedCopy().string()
                   : std::string(" is no plain file, too large or unreadable; it is not read, and nothing is saved")));
    }
    if (aStore.IsShared()) {
        mNotices.push_back(Notice{StoreNotice::Shared, ""});
    }
    mLanguage = aStore.GetInt("mLanguage", 0);
    mSfx = aStore.GetInt("mSfx", 1);
    mShowTimes = aStore.GetInt("mShowTimes", 0);
    mRotation = aStore.GetInt("mRotation", 0);  // absent in stores of earlier versions: off
    // Absent in stores of earlier versions: the dark table, no preview and no music, as those versions had.
    mTable = aStore.GetInt("mTable", 0);
    mPreview = aStore.GetInt("mPreview", 0);
    mMusic = aStore.GetInt("mMusic", 0);
    mPlayTime = aStore.GetInt("mPlayTime", 0);
    mScore = aStore.GetInt("mScore", 0);
    // A damaged store may hold a language the game does not have; English is always there.
    if (mLanguage < 0 || mLanguage >= LANGUAGE_COUNT) {
        mLanguage = 0;
    }
    // Out-of-range values from a damaged store: the clock shows at most 99:59:59, a total is never negative.
    mPlayTime = std::clamp(mPlayTime, 0, MAX_PLAY_TIME);
    mScore = std::max(mScore, 0);
    if (mTable < 0 || mTable >= TABLE_COUNT) {
        mTable = 0;
    }

    String2IntArray(aStore.GetString("mPuzzleId", ""), std::span<int>(mPuzzleId));
    String2IntArray(aStore.GetString("mPuzzleFlag", ""), std::span<int>(mPuzzleFlag));
    String2IntArray(aStore.GetString("mPuzzleTime", ""), std::span<int>(mPuzzleTime));
    String2IntArray(aStore.GetString("mShopFlag", ""), std::span<int>(mShopFlag));
    // The first pack is always open: with it locked, no game could ever be played to unlock anything.
    mShopFlag[0] |= Unlocked;

    // The length rule judges the text Save writes back for what was read, not the stored text itself: a
    // text long only by leading zeros or empty pieces ("0000000000001") would load, be saved back shorter
    // ("1") and be dropped at the next start. Judged on the written form, every load keeps what the next
    // one will keep.
    const std::string game = aStore.GetString("mSavedGameBuffer", "");
    mSavedGameBuffer.reset();
    if (game.size() > MIN_SAVED_GAME_TEXT) {
        String2IntArray(game, nullptr);
        if (mSavedGameBuffer && IntArray2String(*mSavedGameBuffer).size() <= MIN_SAVED_GAME_TEXT) {
            mSavedGameBuffer.reset();
        }
    }
    LoadKeptGames(aStore);
    OwnPictures::Load(aStore);
}

void SaveData::LoadKeptGames(const eng::PrefStore& aStore) {
    // Each kept game stands alone: one that does not parse is left out, and the others load as they are.
    mKeptGames.clear();
    for (int i = 1; i <= MAX_KEPT_GAMES; ++i) {
        const std::string text = aStore.GetString("mKeptGame" + std::to_string(i), "");
        if (text.empty()) {
            continue;
        }
        std::vector<int> values;
        if (!ParseArray(text, values) || IntArray2String(values).size() <= MIN_SAVED_GAME_TEXT) {
            Log("kept game " + std::to_string(i) + " refused: it is no stored game's text");
            continue;
        }
        const int time = std::clamp(aStore.GetInt("mKeptTime" + std::to_string(i), 0), 0, MAX_PLAY_TIME);
        mKeptGames.push_back(KeptGame{std::move(values), time, false});
    }
}

void SaveData::SaveKeptGames(eng::PrefStore& aStore) {
    // Every key is written, so a key of a game that went holds nothing afterwards.
    for (int i = 1; i <= MAX_KEPT_GAMES; ++i) {
        const KeptGame* game = size_t(i) <= mKeptGames.size() ? &mKeptGames[size_t(i - 1)] : nullptr;
        aStore.SetString("mKeptGame" + std::to_string(i), game != nullptr ? IntArray2String(game->mBuffer) : "");
        aStore.SetInt("mKeptTime" + std::to_string(i), game != nullptr ? game->mPlayTime : 0);
    }
}

int SaveData::FindKeptGame(int aPuzzleId) {
    for (size_t i = 0; i < mKeptGames.size(); ++i) {
        if (mKeptGames[i].mBuffer.size() > 1 && mKeptGames[i].mBuffer[1] == aPuzzleId) {
            return int(i);
        }
    }
    return -1;
}

void SaveData::Save(eng::PrefStore& aStore) {
    aStore.SetInt("mLanguage", mLanguage);
    aStore.SetInt("mSfx", mSfx);
    aStore.SetInt("mShowTimes", mShowTimes);
    aStore.SetInt("mRotation", mRotation);
    aStore.SetInt("mTable", mTable);
    aStore.SetInt("mPreview", mPreview);
    aStore.SetInt("mMusic", mMusic);
    aStore.SetInt("mPlayTime", mPlayTime);
    aStore.SetInt("mScore", mScore);
    aStore.SetString("mPuzzleId", IntArray2String(mPuzzleId));
    aStore.SetString("mPuzzleFlag", IntArray2String(mPuzzleFlag));
    aStore.SetString("mPuzzleTime", IntArray2String(mPuzzleTime));
    aStore.SetString("mShopFlag", IntArray2String(mShopFlag));
    aStore.SetString("mSavedGameBuffer",
                     mSavedGameBuffer ? IntArray2String(*mSavedGameBuffer) : std::string());
    SaveKeptGames(aStore);
    OwnPictures::Save(aStore);
    if (aStore.Save()) {
        return;
    }
    // The player hears of it once a run; every later save tries again.
    const std::optional<StoreNotice> notice = SaveNotice(aStore.GetSaveProblem());
    if (notice && !mSaveProblemTold) {
        mSaveProblemTold = true;
        mNotices.push_back(Notice{*notice, aStore.GetFile().parent_path().string()});
        Log("preferences: " + aStore.GetFile().string() + " cannot be saved");
    }
}

std::string SaveData::IntArray2String(std::span<const int> aArray) {
    std::string text;
    text.reserve(aArray.size() * 4);
    for (size_t i = 0; i < aArray.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(aArray[i]);
    }
    return text;
}

bool SaveData::ParseInt(std::string_view aText, int& aValue) {
    const char* first = aText.data();
    const char* last = aText.data() + aText.size();
    // from_chars takes a minus sign but no plus sign.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') {
            return false;
        }
    }
    if (first == last) {
        return false;
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, 10);
    if (error != std::errc() || end != last) {
        return false;
    }
    aValue = value;
    return true;
}

bool SaveData::ParseArray(std::string_view aString, std::vector<int>& aValues) {
    aValues.clear();
    size_t start = 0;
    while (start <= aString.size()) {
        size_t comma = aString.find(',', start);
        if (comma == std::string_view::npos) {
            comma = aString.size();
        }
        const std::string_view piece = aString.substr(start, comma - start);
        if (!piece.empty()) {
            int value = 0;
            if (!ParseInt(piece, value)) {
                return false;
            }
            aValues.push_back(value);
        }
        start = comma + 1;
    }
    return true;
}

void SaveData::String2IntArray(std::string_view aString, std::span<int> aArray) {
    // Parse everything before touching the table, so damaged text leaves it exactly as it was.
    std::vector<int> values;
    if (!ParseArray(aString, values) || values.empty() || values.size() != aArray.size()) {
        return;
    }
    std::copy(values.begin(), values.end(), aArray.begin());
}

void SaveData::String2IntArray(std::string_view aString, std::nullptr_t) {
    std::vector<int> values;
    if (!ParseArray(aString, values) || values.empty()) {
        // No usable entries: no stored game rather than an empty or half-read one.
        mSavedGameBuffer.reset();
        return;
    }
    mSavedGameBuffer = std::move(values);
}

void SaveData::SetPuzzleId(int aNdx, int aId) {
    const int slot = ((aNdx % MAX_PUZZLES) + MAX_PUZZLES) % MAX_PUZZLES;
    mPuzzleId[static_cast<size_t>(slot)] = aId;
}

int SaveData::ScanSlot(int aId) {
    for (int i = 0; i < MAX_PUZZLES; ++i) {
        const int id = mPuzzleId[static_cast<size_t>(i)];
        if (id < 0) {
            return -1;
        }
        if (id == aId) {
            return i;
        }
    }
    return -1;
}

int SaveData::FindSlot(int aPuzzleId) {
    for (int i = 0; i < MAX_PUZZLES; ++i) {
        if (mPuzzleId[static_cast<size_t>(i)] == aPuzzleId) {
            return i;
        }
    }
    return -1;
}

void SaveData::SetPuzzlePlayed(int aId) {
    const int slot = ScanSlot(aId);
    if (slot >= 0) {
        mPuzzleFlag[static_cast<size_t>(slot)] |= Played;
    }
}

bool SaveData::IsPuzzlePlayed(int aId) {
    const int slot = ScanSlot(aId);
    return slot >= 0 && (mPuzzleFlag[static_cast<size_t>(slot)] & Played) != 0;
}

void SaveData::SetPuzzleTime(int aPuzzleId) {
    const int slot = FindSlot(aPuzzleId);
    if (slot < 0) {
        return;
    }
    int& best = mPuzzleTime[static_cast<size_t>(slot)];
    if (best == 0 || mPlayTime < best) {
        best = mPlayTime;
    }
}

int SaveData::GetPuzzleTime(int aPuzzleId) {
    const int slot = FindSlot(aPuzzleId);
    return slot < 0 ? 0 : mPuzzleTime[static_cast<size_t>(slot)];
}

int SaveData::GetActivePuzzleCount() {
    // Every unlocked pack counts, pack index 10 included: the selection page lists this many puzzles of the
    // walk below, and leaving one pack out would hide the last unlocked pack from the player.
    int packs = 0;
    for (int pack = 0; pack < MAX_PACKCOUNT; ++pack) {
        if (IsPackUnlocked(pack)) {
            ++packs;
        }
    }
    return PUZZLEINPACK * packs;
}

int SaveData::GetNextPuzzleId(int& aHandle) {
    int number = 0;
    for (int pack = 0; pack < MAX_PACKCOUNT; ++pack) {
        if (!IsPackUnlocked(pack)) {
            continue;
        }
        for (int ndx = 0; ndx < PUZZLEINPACK; ++ndx) {
            ++number;
            if (number == aHandle + 1) {
                aHandle = number;
                return PuzzleLoader::GetPuzzleId(pack, ndx);
            }
        }
    }
    return -1;
}

int SaveData::GetPacksForSaleCount() {
    int count = 0;
    for (int pack = 0; pack < PuzzleLoader::GetPackCount(); ++pack) {
        if (!IsPackUnlocked(pack)) {
            ++count;
        }
    }
    return count;
}

int SaveData::GetNextPackNdx(int& aHandle) {
    int place = 0;
    for (int pack = 0; pack < PuzzleLoader::GetPackCount(); ++pack) {
        if (IsPackUnlocked(pack)) {
            continue;
        }
        if (place == aHandle) {
            ++aHandle;
            return pack;
        }
        ++place;
    }
    return -1;
}

int SaveData::GetPackToBuy() {
    for (int pack = 0; pack < PuzzleLoader::GetPackCount(); ++pack) {
        if (!IsPackUnlocked(pack)) {
            return pack;
        }
    }
    return 0;
}

void SaveData::SetPackUnlocked(int aPack) {
    if (aPack >= 0 && aPack < MAX_PACKCOUNT) {
        mShopFlag[static_cast<size_t>(aPack)] |= Unlocked;
    }
}

bool SaveData::IsPackUnlocked(int aPack) {
    return aPack >= 0 && aPack < MAX_PACKCOUNT && (mShopFlag[static_cast<size_t>(aPack)] & Unlocked) != 0;
}

int SaveData::GetUnlockedCount() {
    int count = 0;
    for (int pack = 0; pack < PuzzleLoader::GetPackCount(); ++pack) {
        if (IsPackUnlocked(pack)) {
            ++count;
        }
    }
    return count;
}

void SaveData::ClearSave() {
    mSavedGameBuffer.reset();
}
