/*
 * Turns a picture file into a stored own picture in two halves. The preparing half works only from
 * its arguments and a snapshot made by Known; the storing half checks again against the live
 * OwnPictures data, picks a number, writes both PNG files and adds the record. ImportFile and
 * ImportBytes run the steps back to back, while a caller with a worker thread takes the snapshot
 * first and passes the result to Store afterwards. Apart from that, the inbox part picks the files
 * worth trying, from a set of files looked at in this run and a list of refusals kept in the
 * preference store.
 */
#include "catalogue/PictureImport.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/SaveData.h"
#include "platform/Engine.h"
#include "platform/ImageImport.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Texture.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void Log(const std::string& aLine) {
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->Log(aLine);
    }
}

std::string NameOf(const fs::path& aFile) { return aFile.filename().string(); }

bool Contains(const std::vector<uint64_t>& aList, uint64_t aValue) {
    return std::find(aList.begin(), aList.end(), aValue) != aList.end();
}

// Writes aBytes at aFile through a temporary file, so no half-written picture is ever under its name; on
// any failure nothing of it is left.
bool WriteWhole(const fs::path& aFile, const std::vector<unsigned char>& aBytes) {
    // The suffix goes after the whole name, so the temporary file lies in the same folder and the
    // rename stays within one file system.
    fs::path part = aFile;
    part += ".part";
    std::error_code ec;
    // Empty bytes count as a failure here, so an encoding that produced nothing cannot become an
    // empty picture file.
    if (aBytes.empty() || !eng::WriteFileBytes(part, aBytes)) {
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, aFile, ec);
    if (ec) {
        fs::remove(part, ec);
        return false;
    }
    return true;
}

} // namespace

// The xor comes before the multiplication, and the product wraps modulo 2^64 by design. Empty
// input gives the start value. Refusals in the store hold these hashes, so another start value or
// factor would make remembered files look new.
uint64_t PictureImport::Fingerprint(std::span<const unsigned char> aBytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : aBytes) {
        hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

// Copies both lists, so a worker thread never reads the live vectors while the game's thread
// changes them. The snapshot can go stale, which is why Store asks again.
KnownPictures PictureImport::Known() {
    KnownPictures known;
    for (const OwnPicture& p : OwnPictures::mPictures) {
        known.sources.push_back(p.mSource);
    }
    known.seen = OwnPictures::mSeen;
    known.full = OwnPictures::FreeNumber() < 0;
    known.hasDataFolder = !OwnPictures::GetDataFolder().empty();
    return known;
}

ImportOutcome PictureImport::ImportFile(const fs::path& aFile, bool aFromInbox) {
    return Store(PrepareFile(aFile, aFromInbox, Known()));
}

ImportOutcome PictureImport::ImportBytes(std::span<const unsigned char> aBytes, const std::string& aName,
                                         bool aFromInbox) {
    return Store(PrepareBytes(aBytes, aName, aFromInbox, Known()));
}

PreparedPicture PictureImport::PrepareFile(const fs::path& aFile, bool aFromInbox, const KnownPictures& aKnown,
                                           eng::DecodeProgress* aProgress) {
    // The result starts as NotAPicture, so the bare returns below report a missing, unreadable or
    // special file as that.
    PreparedPicture prepared;
    prepared.name = NameOf(aFile);
    std::error_code ec;
    // Only plain files are read: a folder, a device or a pipe is no picture (and a pipe would never end).
    if (!fs::is_regular_file(aFile, ec)) {
        return prepared;
    }
    const uintmax_t size = fs::file_size(aFile, ec);
    if (ec) {
        return prepared;
    }
    // Checked before the buffer is allocated, since the buffer takes the file's full size. A file
    // of exactly 268,435,456 bytes still passes.
    if (size > MAX_FILE_BYTES) {
        prepared.result = ImportResult::TooLarge;
        return prepared;
    }
    std::ifstream in(aFile, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    // The read must deliver every byte counted above; a file that shrank in between fails here.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        return prepared;
    }
    return PrepareBytes(bytes, prepared.name, aFromInbox, aKnown, aProgress);
}

PreparedPicture PictureImport::PrepareBytes(std::span<const unsigned char> aBytes, const std::string& aName,
                                            bool aFromInbox, const KnownPictures& aKnown,
                                            eng::DecodeProgress* aProgress) {
    PreparedPicture prepared;
    prepared.name = aName;
    if (!aKnown.hasDataFolder) {
        prepared.result = ImportResult::NoDataFolder;
        return prepared;
    }
    prepared.source = Fingerprint(aBytes);
    const bool known = Contains(aKnown.sources, prepared.source);
    // Inbox files are found again on later scans, so both lists silence them. A dropped file is
    // held only against the present pictures: one that was removed earlier can be made again by
    // dropping it.
    if (aFromInbox && (known || Contains(aKnown.seen, prepared.source))) {
        prepared.result = ImportResult::Skipped;
        return prepared;
    }
    if (known) {
        prepared.result = ImportResult::Duplicate;
        return prepared;
    }
    // The header first: nothing is decoded from a file that is cut short, too small or too large.
    const std::optional<eng::ImageInfo> info = eng::ProbeImage(aBytes);
    if (!info || !info->complete) {
        prepared.result = ImportResult::NotAPicture;
        return prepared;
    }
    // Each side has its own limit because a long, narrow picture can have few pixels: 20000 x 1000
    // is only 20 million, yet it is refused here.
    if (info->width > MAX_SIDE || info->height > MAX_SIDE) {
        prepared.result = ImportResult::TooLong;
        return prepared;
    }
    // The limit itself passes: 8000 x 5000 is exactly 40,000,000, while 8000 x 5001 gives
    // 40,008,000 and is refused.
    if (int64_t(info->width) * int64_t(info->height) > MAX_PIXELS) {
        prepared.result = ImportResult::TooLarge;
        return prepared;
    }
    if (info->width < MIN_WIDTH || info->height < MIN_HEIGHT) {
        prepared.result = ImportResult::TooSmall;
        return prepared;
    }
    // Asked after the checks of the picture itself, so Full is reported only for a file that
    // passed them; NewInboxFiles relies on this when it offers such files again. It still comes
    // before the costly decoding.
    if (aKnown.full) {
        prepared.result = ImportResult::Full;
        return prepared;
    }
    std::optional<eng::PixelImage> picture = eng::FitPicture(aBytes, *info, PICTURE_WIDTH, PICTURE_HEIGHT, aProgress);
    if (!picture) {
        prepared.result = ImportResult::NotAPicture;
        return prepared;
    }
    prepared.picture = std::move(*picture);
    // Made from the fitted picture, not from the source, so both show the same crop; each side
    // shrinks by four.
    prepared.thumbnail = eng::Resample(prepared.picture, THUMB_WIDTH, THUMB_HEIGHT);
    if (aProgress != nullptr) {
        aProgress->done.store(0.95f);  // what is left is encoding the two files
    }
    prepared.picturePng = eng::EncodePng(prepared.picture.width, prepared.picture.height, prepared.picture.pixels.data());
    prepared.thumbnailPng =
        eng::EncodePng(prepared.thumbnail.width, prepared.thumbnail.height, prepared.thumbnail.pixels.data());
    if (prepared.picturePng.empty() || prepared.thumbnailPng.empty()) {
        prepared.result = ImportResult::NotAPicture;
        return prepared;
    }
    prepared.result = ImportResult::Added;
    return prepared;
}

// Has to run on the thread that owns OwnPictures: the number found below is not reserved until
// Add, so two calls at once could take the same one.
ImportOutcome PictureImport::Store(PreparedPicture aPrepared) {
    ImportOutcome outcome;
    outcome.name = aPrepared.name;
    outcome.result = aPrepared.result;
    if (aPrepared.result != ImportResult::Added) {
        return outcome;
    }
    // What may have changed while the picture was made: the same file added meanwhile, the last number taken,
    // the store gone.
    if (OwnPictures::GetDataFolder().empty()) {
        outcome.result = ImportResult::NoDataFolder;
        return outcome;
    }
    if (OwnPictures::IsKnownSource(aPrepared.source)) {
        outcome.result = ImportResult::Duplicate;
        return outcome;
    }
    const int number = OwnPictures::FreeNumber();
    if (number < 0) {
        outcome.result = ImportResult::Full;
        return outcome;
    }
    std::error_code ec;
    // An error is not looked at here, because a folder that could not be made shows up as a failed
    // write just below.
    fs::create_directories(OwnPictures::StoreFolder(), ec);
    const fs::path pictureFile = OwnPictures::PictureFile(number);
    const fs::path thumbnailFile = OwnPictures::ThumbnailFile(number);
    // The thumbnail is tried only after the picture was written. If it fails, the picture is
    // already under its final name and must be removed too, or a later load would find it without
    // a record.
    if (!WriteWhole(pictureFile, aPrepared.picturePng) || !WriteWhole(thumbnailFile, aPrepared.thumbnailPng)) {
        // A full disk, a folder that cannot be written: nothing of the picture stays, and no record.
        fs::remove(pictureFile, ec);
        fs::remove(thumbnailFile, ec);
        Log("own pictures: cannot write into " + OwnPictures::StoreFolder().string());
        outcome.result = ImportResult::CannotSave;
        return outcome;
    }
    OwnPicture record;
    record.mNumber = number;
    record.mLevel = OwnPictures::DEFAULT_LEVEL;
    record.mShape = OwnPictures::DEFAULT_SHAPE;
    record.mSource = aPrepared.source;
    // Added only after both files are in place, so a record never points at files still to be
    // written. The played marks and best times keep their zero defaults.
    OwnPictures::Add(record);
    // The pages show the new picture at once: from the pixels at hand, not read back from its files.
    if (eng::Engine* engine = eng::Engine::Current()) {
        for (auto [path, image] : {std::pair{OwnPictures::PicturePath(number), &aPrepared.picture},
                                   std::pair{OwnPictures::ThumbnailPath(number), &aPrepared.thumbnail}}) {
            auto texture = std::make_shared<eng::Texture>(image->width, image->height);
            std::copy(image->pixels.begin(), image->pixels.end(), texture->Data());
            texture->Apply();
            engine->GetResources().PutTexture(path, std::move(texture));
        }
    }
    SaveData::Save();
    outcome.number = number;
    return outcome;
}

// Identifies a file without reading its contents. Changing its size or time, or renaming it, gives
// a new key, so the file counts as new. The line feeds keep the parts apart: without them, name
// "a1" with size 2 and name "a" with size 12 would run together.
std::string PictureImport::InboxKey(const fs::path& aFile) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(aFile, ec);
    if (ec) {
        return std::string();
    }
    const auto time = fs::last_write_time(aFile, ec).time_since_epoch().count();
    if (ec) {
        return std::string();
    }
    return NameOf(aFile) + "\n" + std::to_string(size) + "\n" + std::to_string(static_cast<long long>(time));
}

namespace {

// Hashes the key text, not the picture, so these values must not be compared with picture sources
// or the seen list.
uint64_t KeyHash(const std::string& aKey) {
    return PictureImport::Fingerprint(
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(aKey.data()), aKey.size()));
}

} // namespace

void PictureImport::RememberRefused(const fs::path& aFile, ImportResult aResult) {
    if (aResult == ImportResult::Added || aResult == ImportResult::Skipped || aResult == ImportResult::CannotSave ||
        aResult == ImportResult::NoDataFolder) {
        return;  // nothing to remember, or a fault of the game's folder that may pass
    }
    const std::string key = InboxKey(aFile);
    if (key.empty()) {
        return;
    }
    const uint64_t hash = KeyHash(key);
    // An older entry for the same key goes first, so each key has one entry with its latest
    // result, and it moves to the newest end.
    std::erase_if(mRefused, [&](const auto& aEntry) { return aEntry.first == hash; });
    mRefused.emplace_back(hash, int(aResult));
    // Drops from the front, where the oldest are: with 2049 entries, one goes.
    if (mRefused.size() > MAX_REFUSED) {
        mRefused.erase(mRefused.begin(), mRefused.begin() + std::ptrdiff_t(mRefused.size() - MAX_REFUSED));
    }
}

// The stored list is groups of three ints: low half of the hash, high half, result. The list is
// cleared first, so text that does not parse or has an incomplete group leaves no refusals.
void PictureImport::LoadRefused(const eng::PrefStore& aStore) {
    mRefused.clear();
    std::vector<int> words;
    if (!SaveData::ParseArray(aStore.GetString(KEY_REFUSED, ""), words) || words.size() % 3 != 0) {
        return;
    }
    for (size_t i = 0; i + 2 < words.size() && mRefused.size() < MAX_REFUSED; i += 3) {
        const int result = words[i + 2];
        // These are the first and last values of ImportResult. The numbers are stored, so
        // reordering the enum would change what old entries mean, and a value added at the end
        // needs this bound moved.
        if (result < int(ImportResult::Added) || result > int(ImportResult::NoDataFolder)) {
            continue;
        }
        // Going through uint32_t stops sign extension: a stored low word of -1 must become
        // 0xFFFFFFFF, not 64 set bits that would swamp the high half.
        mRefused.emplace_back(uint64_t(uint32_t(words[i])) | uint64_t(uint32_t(words[i + 1])) << 32, result);
    }
}

void PictureImport::SaveRefused(eng::PrefStore& aStore) {
    if (mRefused.empty() && !aStore.HasKey(KEY_REFUSED)) {
        return;  // a store that never had refusals keeps without the key
    }
    std::vector<int> words;
    for (const auto& [hash, result] : mRefused) {
        // Hash 0x00000001FFFFFFFF refused as TooSmall is written as -1, 1, 3; LoadRefused joins
        // the halves again.
        words.insert(words.end(), {int(uint32_t(hash)), int(uint32_t(hash >> 32)), result});
    }
    aStore.SetString(KEY_REFUSED, SaveData::IntArray2String(words));
}

std::vector<fs::path> PictureImport::NewInboxFiles() {
    std::vector<fs::path> files;
    const fs::path inbox = OwnPictures::InboxFolder();
    if (inbox.empty()) {
        return files;
    }
    std::error_code ec;
    fs::create_directories(inbox, ec);
    const bool full = OwnPictures::FreeNumber() < 0;
    // A folder error ends the scan quietly, and the files found so far are still returned. Single
    // files use their own error code below, so one bad file does not stop the loop.
    for (fs::directory_iterator it(inbox, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        const std::string name = NameOf(file);
        std::error_code fileEc;
        if (name.empty() || name[0] == '.' || !fs::is_regular_file(file, fileEc)) {
            continue;  // hidden files (a file manager's notes) and folders are not the player's pictures
        }
        const std::string key = InboxKey(file);
        // The insert both tests and marks, so an unchanged file is returned at most once until
        // ForgetInbox. A file whose key cannot be read is not marked and gets another chance at
        // the next scan.
        if (key.empty() || !mLookedAt.insert(key).second) {
            continue;
        }
        // Refused in an earlier run, unchanged since: not read again (nor told again). A file refused only
        // because every number was taken is tried again once one is free.
        const uint64_t hash = KeyHash(key);
        const auto refused = std::find_if(mRefused.begin(), mRefused.end(),
                                          [&](const auto& aEntry) { return aEntry.first == hash; });
        // A Full refusal holds a file back only while no number is free; any other refusal holds
        // for as long as the key is the same.
        if (refused != mRefused.end() && (refused->second != int(ImportResult::Full) || full)) {
            continue;
        }
        files.push_back(file);
    }
    // Directory order is unspecified; sorting makes the order of import repeatable.
    std::sort(files.begin(), files.end());
    return files;
}
