#pragma once
// Making a player's PNG or JPEG into an own picture: the file is checked before anything is decoded (kind,
// completeness, size), turned upright, cropped to the middle at 3:4 portrait, resampled to 600 x 800 with
// its 150 x 200 thumbnail, and written into the data folder under names the game makes itself. A file that
// is refused changes nothing. Files come dropped on the window or placed in the data folder's inbox.

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

enum class ImportResult {
    Added,
    Skipped,      // an inbox file made into a puzzle (or removed) before: nothing to say
    NotAPicture,  // not a PNG or JPEG, damaged, or cut short
    TooSmall,     // under 300 x 400
    TooLarge,     // over 40 megapixels (or a side over 16384)
    Full,         // every picture number is taken
    Duplicate,    // the same file is an own picture already
    CannotSave,   // the data folder cannot be written
    NoDataFolder  // this run keeps no data folder
};

struct ImportOutcome {
    ImportResult result = ImportResult::NotAPicture;
    int number = -1;   // the new picture's number when added
    std::string name;  // the file's name, for the message
};

class PictureImport {
public:
    static constexpr int PICTURE_WIDTH = 600;
    static constexpr int PICTURE_HEIGHT = 800;
    static constexpr int THUMB_WIDTH = 150;
    static constexpr int THUMB_HEIGHT = 200;
    static constexpr int MIN_WIDTH = 300;
    static constexpr int MIN_HEIGHT = 400;
    static constexpr int64_t MAX_PIXELS = 40'000'000;
    static constexpr int MAX_SIDE = 16384;
    // A file larger than this is not read at all (a 40-megapixel PNG stays below it).
    static constexpr uintmax_t MAX_FILE_BYTES = uintmax_t(256) << 20;

    // A file dropped on the window or found in the inbox. aFromInbox: a file whose contents were made into
    // a puzzle before (and maybe removed since) is skipped without a word.
    static ImportOutcome ImportFile(const std::filesystem::path& aFile, bool aFromInbox = false);
    // The same for a file's contents.
    static ImportOutcome ImportBytes(std::span<const unsigned char> aBytes, const std::string& aName,
                                     bool aFromInbox = false);
    // Files of the inbox not looked at yet in this run (a file changed since counts as new), oldest name
    // first; makes the inbox folder when it is missing, so the player finds it.
    static std::vector<std::filesystem::path> NewInboxFiles();
    // Forgets which inbox files were looked at (a new run starts afresh).
    static void ForgetInbox() { mLookedAt.clear(); }

    // 64-bit FNV-1a of the contents: the same file found twice is the same picture.
    static uint64_t Fingerprint(std::span<const unsigned char> aBytes);

private:
    static inline std::set<std::string> mLookedAt;  // name, size and time of inbox files looked at
};
