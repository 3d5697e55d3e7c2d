#include "GameSections.h"

#include "catalogue/SaveData.h"
#include "shell/Fader.h"
#include "shell/Page.h"

namespace {

// The save data as the game holds it now, by the names of its fields (the store's keys).
nlohmann::ordered_json SaveSection() {
    nlohmann::ordered_json save;
    save["mLanguage"] = SaveData::mLanguage;
    save["mSfx"] = SaveData::mSfx;
    save["mShowTimes"] = SaveData::mShowTimes;
    // Seconds, written as a number with a fraction so readers need not care that the game counts whole ones.
    save["mPlayTime"] = static_cast<double>(SaveData::mPlayTime);
    save["mScore"] = SaveData::mScore;
    save["mPuzzleId"] = SaveData::mPuzzleId;
    save["mPuzzleFlag"] = SaveData::mPuzzleFlag;
    save["mPuzzleTime"] = SaveData::mPuzzleTime;
    save["mShopFlag"] = SaveData::mShopFlag;
    save["mSavedGameBuffer"] =
        SaveData::mSavedGameBuffer ? SaveData::IntArray2String(*SaveData::mSavedGameBuffer) : std::string();
    return save;
}

} // namespace

eng::AutoplayGame GameSections() {
    eng::AutoplayGame game;
    game.page = [] { return Page::GetShownName(); };
    game.fading = [] { return Fader::mIsWorking; };
    game.save = SaveSection;
    // game.board stays empty (the dump writes null) until the game page holds a board.
    return game;
}
