// Hostile stored values for the save data. Line k of the input is the stored value of the k-th key
// (mLanguage, mSfx, mShowTimes, mPlayTime, mScore, mPuzzleId, mPuzzleFlag, mPuzzleTime, mShopFlag,
// mSavedGameBuffer, mRotation): empty for an absent key, "i" and a number for an int, anything else a
// string (a leading "s" is dropped), so an int key may hold a string and the other way round. Load, save and
// load again must keep what the first load took, and saving that again must write the same store.
#include "FuzzCheck.h"
#include "SaveState.h"
#include "platform/Prefs.h"

#include <charconv>

namespace {

void StoreLine(eng::PrefStore& aStore, const char* aKey, std::string_view aLine) {
    if (aLine.empty()) {
        return;
    }
    if (aLine[0] == 'i') {
        int32_t value = 0;
        const auto [end, ec] = std::from_chars(aLine.data() + 1, aLine.data() + aLine.size(), value);
        (void)end;
        if (ec == std::errc()) {
            aStore.SetInt(aKey, value);
            return;
        }
    }
    if (aLine[0] == 's') {
        aLine.remove_prefix(1);
    }
    aStore.SetString(aKey, std::string(aLine));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    QuietEngine engine;
    std::string_view text = FuzzText(aData, aSize);
    eng::PrefStore stored;
    for (const char* key : SAVE_DATA_KEYS) {
        const size_t end = text.find('\n');
        StoreLine(stored, key, text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }

    const SaveState first = LoadFresh(stored);
    eng::PrefStore saved;  // no file: Save only fills the store
    SaveData::Save(saved);
    const SaveState second = LoadFresh(saved);
    ZK_FUZZ_CHECK(second == first, "load, save, load again keeps what the first load took");

    eng::PrefStore savedAgain;
    SaveData::Save(savedAgain);
    ZK_FUZZ_CHECK(savedAgain.Serialize() == saved.Serialize(), "saving what was loaded writes the same store");

    // The same through the bytes of the preference file.
    eng::PrefStore reread;
    ZK_FUZZ_CHECK(reread.Parse(saved.Serialize()), "a written store reads back");
    ZK_FUZZ_CHECK(LoadFresh(reread) == first, "the file keeps what the first load took");
    SaveData::mSavedGameBuffer.reset();
    return 0;
}
