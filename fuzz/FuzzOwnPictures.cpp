// The stored list of the player's own pictures: line 1 of the input is the stored "mOwnPictures" text, line 2
// "mOwnSeen". A data folder holds files for every picture number, so records are kept or left out by what
// they say alone. Load, save, load again must keep what the first load took, and saving again must write the
// same texts.
#include "FuzzCheck.h"
#include "catalogue/OwnPictures.h"
#include "platform/Prefs.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of this process's own with an (empty) picture and thumbnail file for every own picture number.
const fs::path& DataFolder() {
    static const fs::path folder = [] {
        const fs::path dir = fs::temp_directory_path() / ("zk-fuzz-own-pictures-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        OwnPictures::SetDataFolder(dir);
        fs::create_directories(OwnPictures::StoreFolder());
        for (int n = OwnPictures::FIRST_NUMBER; n <= OwnPictures::LAST_NUMBER; ++n) {
            std::ofstream(OwnPictures::PictureFile(n));
            std::ofstream(OwnPictures::ThumbnailFile(n));
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(DataFolder(), ec);
        });
        return dir;
    }();
    return folder;
}

struct OwnState {
    std::vector<OwnPicture> pictures;
    std::vector<uint64_t> seen;
    bool operator==(const OwnState& aOther) const {
        if (pictures.size() != aOther.pictures.size() || seen != aOther.seen) {
            return false;
        }
        for (size_t i = 0; i < pictures.size(); ++i) {
            const OwnPicture& a = pictures[i];
            const OwnPicture& b = aOther.pictures[i];
            if (a.mNumber != b.mNumber || a.mLevel != b.mLevel || a.mShape != b.mShape || a.mPlayed != b.mPlayed ||
                a.mBestTime != b.mBestTime || a.mSource != b.mSource) {
                return false;
            }
        }
        return true;
    }
};

OwnState LoadFrom(const eng::PrefStore& aStore) {
    OwnPictures::Load(aStore);
    return {OwnPictures::mPictures, OwnPictures::mSeen};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    QuietEngine engine;
    const fs::path store = DataFolder() / "prefs";  // never written: the stores live in memory
    const std::string_view text = FuzzText(aData, aSize);
    const size_t cut = text.find('\n');
    eng::PrefStore stored;
    stored.SetFile(store);
    stored.SetString(OwnPictures::KEY_PICTURES, std::string(text.substr(0, cut)));
    if (cut != std::string_view::npos) {
        stored.SetString(OwnPictures::KEY_SEEN, std::string(text.substr(cut + 1)));
    }

    const OwnState first = LoadFrom(stored);
    ZK_FUZZ_CHECK(first.pictures.size() <= static_cast<size_t>(OwnPictures::MAX_PICTURES), "at most one per number");
    ZK_FUZZ_CHECK(first.seen.size() <= OwnPictures::MAX_SEEN, "a bounded list of handled files");
    eng::PrefStore saved;
    saved.SetFile(store);
    OwnPictures::Save(saved);
    ZK_FUZZ_CHECK(LoadFrom(saved) == first, "load, save, load again keeps what the first load took");
    eng::PrefStore savedAgain;
    savedAgain.SetFile(store);
    OwnPictures::Save(savedAgain);
    ZK_FUZZ_CHECK(savedAgain.Serialize() == saved.Serialize(), "saving what was loaded writes the same texts");
    OwnPictures::Init();
    return 0;
}
