/*
 * Keeps the player's own pictures: a list of records in the preference store, with a picture and a
 * thumbnail file for each in a folder beside that store. Load fills the shared static lists,
 * checks records against the files, takes back files without a record and registers the result
 * with the running engine. Add, Remove, the setters and RecordFinish change only the lists in
 * memory and, for Remove, the files and stored games; Save has to follow for the records to last.
 * Puzzle ids are picture numbers shifted by a fixed base.
 */
#include "catalogue/OwnPictures.h"

#include "catalogue/PictureImport.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "platform/Engine.h"
#include "platform/ImageImport.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

std::vector<OwnPicture> OwnPictures::mPictures;
std::vector<uint64_t> OwnPictures::mSeen;

namespace {

// One record in the stored text: number, level, style, played bits, source (low and high word), and the
// best time of every level.
constexpr size_t RECORD_WORDS = 6 + OwnPicture::LEVELS;

// The casts through uint32_t stop a negative low word from filling the high half with ones: low -1
// and high 1 give 0x1FFFFFFFF. Stored words are plain ints, so either half may be negative.
uint64_t JoinWords(int aLow, int aHigh) { return uint64_t(uint32_t(aLow)) | uint64_t(uint32_t(aHigh)) << 32; }
int LowWord(uint64_t aValue) { return int(uint32_t(aValue)); }
int HighWord(uint64_t aValue) { return int(uint32_t(aValue >> 32)); }

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool FileExists(const std::filesystem::path& aFile) {
    std::error_code ec;
    return std::filesystem::is_regular_file(aFile, ec);
}

void Log(const std::string& aLine) {
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->Log(aLine);
    }
}

// Whether aFile is a whole PNG of aWidth x aHeight, as the game writes its pictures.
bool IsWholePng(const std::filesystem::path& aFile, int aWidth, int aHeight) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(aFile, ec);
    // The size is checked before the file is read into memory, so anything above 64 MiB is turned
    // down without loading it. A missing file fails here too, through ec.
    if (ec || size > (uintmax_t(64) << 20)) {
        return false;
    }
    std::ifstream in(aFile, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<eng::ImageInfo> info = eng::ProbeImage(bytes);
    return info && info->kind == eng::ImageKind::Png && info->complete && info->width == aWidth &&
           info->height == aHeight;
}

// The number of a picture file name the game writes ("pic<N>.png", or "pic<N>_b.png" with aThumbnail), or -1.
int NumberOfFile(const std::string& aName, bool& aThumbnail) {
    constexpr std::string_view PREFIX = "pic";
    // The shortest name that fits has one digit: "pic7.png" is the prefix plus five characters.
    if (aName.size() < PREFIX.size() + 5 || aName.compare(0, PREFIX.size(), PREFIX) != 0 ||
        aName.compare(aName.size() - 4, 4, ".png") != 0) {
        return -1;
    }
    std::string digits = aName.substr(PREFIX.size(), aName.size() - PREFIX.size() - 4);
    // "pic12_b.png" leaves "12_b" here, which marks a thumbnail and is cut to "12". "pic_b.png"
    // leaves only "_b", is not taken as a thumbnail and fails as a number below.
    aThumbnail = digits.size() > 2 && digits.compare(digits.size() - 2, 2, "_b") == 0;
    if (aThumbnail) {
        digits.resize(digits.size() - 2);
    }
    int number = 0;
    // A leading zero is refused because "pic07.png" would give 7, whose file is "pic7.png"; the
    // number must lead back to the same name.
    if (digits.empty() || digits.size() > 3 || digits[0] == '0' || !SaveData::ParseInt(digits, number) ||
        number < OwnPictures::FIRST_NUMBER || number > OwnPictures::LAST_NUMBER) {
        return -1;
    }
    return number;
}

} // namespace

// Clears the two lists only; the data folder stays as the last Load set it.
void OwnPictures::Init() {
    mPictures.clear();
    mSeen.clear();
}

std::filesystem::path OwnPictures::InboxFolder() {
    return mDataFolder.empty() ? std::filesystem::path() : mDataFolder / "pictures";
}

std::filesystem::path OwnPictures::StoreFolder() {
    return mDataFolder.empty() ? std::filesystem::path() : mDataFolder / "own-pictures";
}

// NumberOfFile reads these names back, so a change to the pattern here or in ThumbnailFile has to
// be made there as well.
std::filesystem::path OwnPictures::PictureFile(int aNumber) {
    return StoreFolder() / ("pic" + std::to_string(aNumber) + ".png");
}

std::filesystem::path OwnPictures::ThumbnailFile(int aNumber) {
    return StoreFolder() / ("pic" + std::to_string(aNumber) + "_b.png");
}

// Replaces everything held in memory with what the store and its folder contain. The data folder
// must be set before any record is checked, since the file paths are built from it.
void OwnPictures::Load(const eng::PrefStore& aStore) {
    Init();
    PictureImport::ForgetInbox();
    PictureImport::LoadRefused(aStore);
    // A store without a file has no folder beside it; the seen sources are still read then, but no
    // pictures.
    mDataFolder = aStore.GetFile().empty() ? std::filesystem::path() : aStore.GetFile().parent_path();
    std::vector<int> words;
    // Each source takes two words, low then high, so a list of odd length is ignored as a whole.
    if (SaveData::ParseArray(aStore.GetString(KEY_SEEN, ""), words) && words.size() % 2 == 0) {
        for (size_t i = 0; i + 1 < words.size() && mSeen.size() < MAX_SEEN; i += 2) {
            mSeen.push_back(JoinWords(words[i], words[i + 1]));
        }
    }
    if (mDataFolder.empty()) {
        return;
    }
    const std::string text = aStore.GetString(KEY_PICTURES, "");
    if (!SaveData::ParseArray(text, words) || words.size() % RECORD_WORDS != 0) {
        if (!text.empty()) {
            Log("own pictures: the stored list is damaged; it is not read");
        }
        // The vector also served the seen list above; emptied, it makes the loop below read no
        // records.
        words.clear();
    }
    // The offsets must match the order in which Save writes the words: six fixed ones, then the
    // times from offset 6. A different LEVELS changes the length of a record and so the reading of
    // lists already stored.
    for (size_t r = 0; r < words.size(); r += RECORD_WORDS) {
        OwnPicture p;
        p.mNumber = words[r];
        p.mLevel = words[r + 1];
        p.mShape = words[r + 2];
        p.mPlayed = words[r + 3];
        p.mSource = JoinWords(words[r + 4], words[r + 5]);
        bool timesOk = true;
        for (int l = 0; l < OwnPicture::LEVELS; ++l) {
            p.mBestTime[size_t(l)] = words[r + 6 + size_t(l)];
            timesOk = timesOk && p.mBestTime[size_t(l)] >= 0 && p.mBestTime[size_t(l)] <= SaveData::MAX_PLAY_TIME;
        }
        // Find makes the first of two records with the same number win. mPlayed holds one bit per
        // level, so its highest valid value is (1 << LEVELS) - 1.
        const bool sound = p.mNumber >= FIRST_NUMBER && p.mNumber <= LAST_NUMBER && Find(p.mNumber) == nullptr &&
                           p.mLevel >= 0 && p.mLevel < OwnPicture::LEVELS && p.mShape >= 0 && p.mShape < STYLE_COUNT &&
                           p.mPlayed >= 0 && p.mPlayed < (1 << OwnPicture::LEVELS) && timesOk;
        if (!sound) {
            Log("own pictures: a damaged record is left out");
            continue;
        }
        // Only the presence of both files is tested. If one is missing the record is dropped, and
        // the other file then counts as an orphan below.
        if (!FileExists(PictureFile(p.mNumber)) || !FileExists(ThumbnailFile(p.mNumber))) {
            Log("own pictures: the files of picture " + std::to_string(p.mNumber) + " are gone");
            continue;
        }
        mPictures.push_back(p);
    }
    // Has to come after the records, because a file is an orphan when Find does not know its
    // number, and before the registration, so that pictures taken back are registered too. With a
    // shared store nothing is deleted.
    TakeBackOrphans(!aStore.IsShared());
    if (eng::Engine* engine = eng::Engine::Current()) {
        for (const OwnPicture& p : mPictures) {
            Register(engine->GetResources(), p.mNumber);
        }
    }
}

// Works in two passes, first collecting the numbers and then judging the files, so the folder is
// not changed while it is being iterated.
void OwnPictures::TakeBackOrphans(bool aMayRemove) {
    // Picture files without a record: what a store recovered from an older generation, or a store lost
    // altogether, no longer lists. Whole pairs come back as pictures (with the default pieces and style);
    // what cannot be a picture any more (half a pair, a damaged file) is removed.
    std::error_code ec;
    std::vector<int> numbers;
    // A folder that does not exist sets ec, and the loop ends before its first round.
    for (std::filesystem::directory_iterator it(StoreFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        bool thumbnail = false;
        const int number = NumberOfFile(it->path().filename().string(), thumbnail);
        // Both files of a pair give the same number, so it is added once.
        if (number >= 0 && Find(number) == nullptr && std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
            numbers.push_back(number);
        }
    }
    // Directory order is unspecified; sorting gives the pictures taken back a stable order.
    std::sort(numbers.begin(), numbers.end());
    for (int number : numbers) {
        if (IsWholePng(PictureFile(number), PictureImport::PICTURE_WIDTH, PictureImport::PICTURE_HEIGHT) &&
            IsWholePng(ThumbnailFile(number), PictureImport::THUMB_WIDTH, PictureImport::THUMB_HEIGHT)) {
            // The record's other details are lost with it: source, played levels and best times
            // keep the defaults of a new OwnPicture.
            OwnPicture p;
            p.mNumber = number;
            p.mLevel = DEFAULT_LEVEL;
            p.mShape = DEFAULT_SHAPE;
            mPictures.push_back(p);
            Log("own pictures: picture " + std::to_string(number) + " had no record; it is taken back");
        } else if (aMayRemove) {
            // For half a pair one of these files does not exist; remove then simply returns false.
            std::filesystem::remove(PictureFile(number), ec);
            std::filesystem::remove(ThumbnailFile(number), ec);
            Log("own pictures: the files of picture " + std::to_string(number) + " had no record; removed");
        }
    }
}

void OwnPictures::Save(eng::PrefStore& aStore) {
    std::vector<int> words;
    words.reserve(mPictures.size() * RECORD_WORDS);
    for (const OwnPicture& p : mPictures) {
        // Load reads these words by position, so their order and number are the stored format.
        words.insert(words.end(), {p.mNumber, p.mLevel, p.mShape, p.mPlayed, LowWord(p.mSource), HighWord(p.mSource)});
        words.insert(words.end(), p.mBestTime.begin(), p.mBestTime.end());
    }
    std::vector<int> seen;
    for (uint64_t s : mSeen) {
        seen.push_back(LowWord(s));
        seen.push_back(HighWord(s));
    }
    // A store that never had own pictures keeps without the keys, as an earlier version wrote it.
    if (!words.empty() || aStore.HasKey(KEY_PICTURES)) {
        // An existing key is overwritten even with an empty list; otherwise the record of the last
        // picture removed would stay in the store.
        aStore.SetString(KEY_PICTURES, SaveData::IntArray2String(words));
    }
    if (!seen.empty() || aStore.HasKey(KEY_SEEN)) {
        aStore.SetString(KEY_SEEN, SaveData::IntArray2String(seen));
    }
    PictureImport::SaveRefused(aStore);
}

// Makes the two files on disk available under the resource paths of the picture.
void OwnPictures::Register(eng::Resources& aResources, int aNumber) {
    aResources.AddFile(PicturePath(aNumber), PictureFile(aNumber));
    aResources.AddFile(ThumbnailPath(aNumber), ThumbnailFile(aNumber));
}

bool OwnPictures::IsOwnPuzzle(int aPuzzleId) { return FindByPuzzle(aPuzzleId) != nullptr; }

// The pointer leads into mPictures, so adding or removing a picture may invalidate it; do not keep
// it across such a call.
OwnPicture* OwnPictures::Find(int aNumber) {
    auto it = std::find_if(mPictures.begin(), mPictures.end(), [&](const OwnPicture& p) { return p.mNumber == aNumber; });
    return it != mPictures.end() ? &*it : nullptr;
}

OwnPicture* OwnPictures::FindByPuzzle(int aPuzzleId) {
    // Checked before the subtraction, so ids outside the range of own pictures never reach Find.
    if (aPuzzleId < PUZZLE_ID_BASE + FIRST_NUMBER || aPuzzleId > PUZZLE_ID_BASE + LAST_NUMBER) {
        return nullptr;
    }
    return Find(aPuzzleId - PUZZLE_ID_BASE);
}

// Shipped puzzles come first. For an own picture the description is built anew on each call, so it
// carries the level and style set last.
std::optional<PuzzleDesc> OwnPictures::FindPuzzleDesc(int aPuzzleId) {
    if (const PuzzleDesc* shipped = PuzzleLoader::GetPuzzleDesc(aPuzzleId)) {
        return *shipped;
    }
    const OwnPicture* own = FindByPuzzle(aPuzzleId);
    if (own == nullptr) {
        return std::nullopt;
    }
    PuzzleDesc desc;
    desc.mId = aPuzzleId;
    desc.mDifficulty = 1;
    desc.mPictureNdx = own->mNumber;
    desc.mShape = own->mShape;
    desc.mLevel = own->mLevel;
    desc.mIsQuadratic = true;
    return desc;
}

// Returns the lowest unused number, so that of a removed picture is given out again; -1 means all
// are taken.
int OwnPictures::FreeNumber() {
    for (int n = FIRST_NUMBER; n <= LAST_NUMBER; ++n) {
        if (Find(n) == nullptr) {
            return n;
        }
    }
    return -1;
}

// Looks only at pictures still in the list, while IsSeen also knows sources whose picture has
// since been removed.
bool OwnPictures::IsKnownSource(uint64_t aSource) {
    return std::any_of(mPictures.begin(), mPictures.end(), [&](const OwnPicture& p) { return p.mSource == aSource; });
}

bool OwnPictures::IsSeen(uint64_t aSource) { return std::find(mSeen.begin(), mSeen.end(), aSource) != mSeen.end(); }

void OwnPictures::RememberSource(uint64_t aSource) {
    if (IsSeen(aSource)) {
        return;
    }
    mSeen.push_back(aSource);
    // The oldest entries sit at the front and go first. A source seen again is not moved to the
    // back.
    if (mSeen.size() > MAX_SEEN) {
        mSeen.erase(mSeen.begin(), mSeen.begin() + std::ptrdiff_t(mSeen.size() - MAX_SEEN));
    }
}

void OwnPictures::Add(const OwnPicture& aPicture) {
    // A number already in use leaves everything as it was, and the source is not remembered
    // either.
    if (Find(aPicture.mNumber) != nullptr) {
        return;
    }
    mPictures.push_back(aPicture);
    RememberSource(aPicture.mSource);
    if (eng::Engine* engine = eng::Engine::Current()) {
        Register(engine->GetResources(), aPicture.mNumber);
    }
}

bool OwnPictures::Remove(int aNumber) {
    const OwnPicture* picture = Find(aNumber);
    if (picture == nullptr) {
        return false;
    }
    // The vector is contiguous, so the pointer difference is the index. After the erase picture
    // must not be used; the rest works from aNumber.
    mPictures.erase(mPictures.begin() + (picture - mPictures.data()));
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->GetResources().RemoveFile(PicturePath(aNumber));
        engine->GetResources().RemoveFile(ThumbnailPath(aNumber));
    }
    std::error_code ec;
    std::filesystem::remove(PictureFile(aNumber), ec);
    std::filesystem::remove(ThumbnailFile(aNumber), ec);
    // A stored game of this picture could no longer be continued.
    if (SaveData::mSavedGameBuffer && SaveData::mSavedGameBuffer->size() >= 2 &&
        (*SaveData::mSavedGameBuffer)[1] == PuzzleIdOf(aNumber)) {
        SaveData::ClearSave();
    }
    // Kept games are a separate list; the entry for this puzzle goes too, if there is one.
    if (const int kept = SaveData::FindKeptGame(PuzzleIdOf(aNumber)); kept >= 0) {
        SaveData::mKeptGames.erase(SaveData::mKeptGames.begin() + kept);
    }
    return true;
}

void OwnPictures::SetLevel(int aNumber, int aLevel) {
    // The same limits as in Load: a level outside them would make the whole record count as
    // damaged the next time it is read. SetShape keeps to this for the style.
    if (OwnPicture* p = Find(aNumber); p != nullptr && aLevel >= 0 && aLevel < OwnPicture::LEVELS) {
        p->mLevel = aLevel;
    }
}

void OwnPictures::SetShape(int aNumber, int aShape) {
    if (OwnPicture* p = Find(aNumber); p != nullptr && aShape >= 0 && aShape < STYLE_COUNT) {
        p->mShape = aShape;
    }
}

void OwnPictures::RecordFinish(int aPuzzleId, int aLevel, int aSeconds) {
    OwnPicture* p = FindByPuzzle(aPuzzleId);
    if (p == nullptr || aLevel < 0 || aLevel >= OwnPicture::LEVELS) {
        return;
    }
    // One bit per level: finishing level 2 after level 0 turns 1 into 5. The bit is set even when
    // the time below does not count.
    p->mPlayed |= 1 << aLevel;
    int& best = p->mBestTime[size_t(aLevel)];
    // A best time of 0 means none yet. With 120 stored, 95 replaces it and 130 does not; a time of
    // 0 or less is ignored. The cap keeps the value within what Load accepts.
    if (aSeconds > 0 && (best == 0 || aSeconds < best)) {
        best = std::min(aSeconds, SaveData::MAX_PLAY_TIME);
    }
}
