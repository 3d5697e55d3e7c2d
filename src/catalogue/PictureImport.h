#pragma once
// Making a player's PNG or JPEG into an own picture: the file is checked before anything is decoded (kind,
// completeness, size), turned upright, cropped to the middle at 3:4 portrait, resampled to 600 x 800 with
// its 150 x 200 thumbnail, and written into the data folder under names the game makes itself. A file that
// is refused changes nothing. Files come dropped on the window or placed in the data folder's inbox.

#include "platform/ImageImport.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

enum class ImportResult {
    Added,
    Skipped,      // an inbox file made into a puzzle (or removed) before: nothing to say
    NotAPicture,  // not a PNG or JPEG, damaged, or cut short
    TooSmall,     // under 300 x 400
    TooLarge,     // over 40 megapixels, or a file over MAX_FILE_BYTES
    TooLong,      // a side over 16384 pixels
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

namespace eng {
class PrefStore;
}

// What the game knows of its own pictures when a file's work begins, so that the work can run on another
// thread: the sources of the pictures it has and of the inbox files handled before, and whether every picture
// number is taken.
struct KnownPictures {
    std::vector<uint64_t> sources;
    std::vector<uint64_t> seen;
    bool full = false;
    bool hasDataFolder = false;
};

// A file's work up to what is stored: its refusal, or the picture and thumbnail, as pixels (row 0 at the
// bottom) and as PNG files' bytes.
struct PreparedPicture {
    ImportResult result = ImportResult::NotAPicture;  // Added: ready to be stored
    std::string name;
    uint64_t source = 0;
    eng::PixelImage picture;
    eng::PixelImage thumbnail;
    std::vector<unsigned char> picturePng;
    std::vector<unsigned char> thumbnailPng;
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
    // a puzzle before (and maybe removed since) is skipped without a word. Prepare and Store in one.
    static ImportOutcome ImportFile(const std::filesystem::path& aFile, bool aFromInbox = false);
    // The same for a file's contents.
    static ImportOutcome ImportBytes(std::span<const unsigned char> aBytes, const std::string& aName,
                                     bool aFromInbox = false);

    // The parts of an import. Known (on the game's thread) takes what Prepare needs to know; Prepare reads,
    // checks, decodes, scales and encodes, touching nothing shared (any thread; aProgress may be null); Store
    // (on the game's thread) checks again what may have changed meanwhile, writes the files, every write
    // checked (what was written is removed when one fails), and records the picture.
    static KnownPictures Known();
    static PreparedPicture PrepareFile(const std::filesystem::path& aFile, bool aFromInbox, const KnownPictures& aKnown,
                                       eng::DecodeProgress* aProgress = nullptr);
    static PreparedPicture PrepareBytes(std::span<const unsigned char> aBytes, const std::string& aName,
                                        bool aFromInbox, const KnownPictures& aKnown,
                                        eng::DecodeProgress* aProgress = nullptr);
    static ImportOutcome Store(PreparedPicture aPrepared);

    // Inbox files refused before, by name, size and time: they are not looked at again (a file refused
    // because every number was taken is, once a number is free). Kept in the store under KEY_REFUSED.
    static constexpr const char* KEY_REFUSED = "mOwnRefused";
    static constexpr size_t MAX_REFUSED = 2048;
    static void RememberRefused(const std::filesystem::path& aFile, ImportResult aResult);
    static void LoadRefused(const eng::PrefStore& aStore);
    static void SaveRefused(eng::PrefStore& aStore);
    // Files of the inbox not looked at yet in this run (a file changed since counts as new), oldest name
    // first; makes the inbox folder when it is missing, so the player finds it.
    static std::vector<std::filesystem::path> NewInboxFiles();
    // Forgets which inbox files were looked at (a new run starts afresh).
    static void ForgetInbox() { mLookedAt.clear(); }

    // 64-bit FNV-1a of the contents: the same file found twice is the same picture.
    static uint64_t Fingerprint(std::span<const unsigned char> aBytes);

private:
    // Name, size and time of an inbox file; empty when it cannot be read.
    static std::string InboxKey(const std::filesystem::path& aFile);

    static inline std::set<std::string> mLookedAt;  // name, size and time of inbox files looked at
    // Fingerprints of the keys of refused inbox files, oldest first, with the result each was refused for.
    static inline std::vector<std::pair<uint64_t, int>> mRefused;
};
