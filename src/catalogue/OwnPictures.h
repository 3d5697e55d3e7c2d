#pragma once
// The player's own pictures: the pack "My pictures" after the shipped packs, always open. Each own picture
// is a 600 x 800 picture with its thumbnail in the data folder (where the preferences live), numbered after
// the shipped pictures up to what a stored game's 8-bit picture field holds. The player chooses its number of
// pieces (one of the eleven levels) and its cut style; its "played" marks and best times are kept per level.
// Everything is stored under keys of its own, so a store without them loads as before.

#include "catalogue/PuzzleDesc.h"
#include "catalogue/Style.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class PrefStore;
class Resources;
}

struct OwnPicture {
    static constexpr int LEVELS = 11;  // the catalogue's levels 0 to 10: 3 to 13 columns

    int mNumber = 0;          // the picture is "Pic/pic" + number
    int mLevel = 2;           // level 0 to 10
    int mShape = CLASSIC;     // cut style, a STYLE value
    int mPlayed = 0;          // bit per level: finished at least once at that level
    std::array<int, LEVELS> mBestTime{};  // seconds per level; 0 = no time yet
    uint64_t mSource = 0;     // fingerprint of the file the picture was made from

    bool IsPlayed() const { return mPlayed != 0; }
};

class OwnPictures {
public:
    // Shipped pictures are 1 to 50. The stored game keeps the picture number in 8 bits read back with its
    // sign, so 127 is the last number it holds.
    static constexpr int FIRST_NUMBER = 51;
    static constexpr int LAST_NUMBER = 127;
    static constexpr int MAX_PICTURES = LAST_NUMBER - FIRST_NUMBER + 1;
    // An own picture's puzzle id is this plus its number: far from the catalogue's ids.
    static constexpr int PUZZLE_ID_BASE = 1000;
    static constexpr int DEFAULT_LEVEL = 2;
    static constexpr int DEFAULT_SHAPE = CLASSIC;
    // Inbox files remembered as made into puzzles (or removed): the oldest go beyond this many.
    static constexpr size_t MAX_SEEN = 512;

    static constexpr const char* KEY_PICTURES = "mOwnPictures";
    static constexpr const char* KEY_SEEN = "mOwnSeen";

    // In the order they were added.
    static std::vector<OwnPicture> mPictures;
    // Fingerprints of inbox files already handled, oldest first.
    static std::vector<uint64_t> mSeen;

    static void Init();
    // Reads the two keys; the data folder is the store file's folder. Records that are damaged, repeat a
    // number, or whose picture files are gone are left out; picture files without a record are taken back
    // in (or removed when they are no whole picture). With an engine running, every picture is made
    // loadable by its resource path.
    static void Load(const eng::PrefStore& aStore);
    static void Save(eng::PrefStore& aStore);

    // Empty when the store has no file (a run that keeps its preferences in memory): no own pictures then.
    static const std::filesystem::path& GetDataFolder() { return mDataFolder; }
    static void SetDataFolder(std::filesystem::path aFolder) { mDataFolder = std::move(aFolder); }
    // Where the player puts pictures to be made into puzzles, and where the game keeps the puzzles' files.
    static std::filesystem::path InboxFolder();
    static std::filesystem::path StoreFolder();
    static std::filesystem::path PictureFile(int aNumber);
    static std::filesystem::path ThumbnailFile(int aNumber);

    static int PuzzleIdOf(int aNumber) { return PUZZLE_ID_BASE + aNumber; }
    static bool IsOwnPuzzle(int aPuzzleId);
    static OwnPicture* Find(int aNumber);
    static OwnPicture* FindByPuzzle(int aPuzzleId);
    // The description of puzzle aPuzzleId: the catalogue's, else an own picture's (square pieces, no
    // slanting, the lowest difficulty, no par time of its own: the score and the stars take that of the
    // catalogue's puzzles with as many pieces); none when neither has it.
    static std::optional<PuzzleDesc> FindPuzzleDesc(int aPuzzleId);

    // The lowest free number, or -1 when every number is taken.
    static int FreeNumber();
    static bool IsKnownSource(uint64_t aSource);
    // Takes a picture whose files are written; makes it loadable and remembers its source.
    static void Add(const OwnPicture& aPicture);
    // Deletes the picture's files and record (and a stored game of it); its source stays remembered, so
    // the inbox file it came from does not come back. False when there is no such picture.
    static bool Remove(int aNumber);
    static void SetLevel(int aNumber, int aLevel);
    static void SetShape(int aNumber, int aShape);
    // A finished game of puzzle aPuzzleId at aLevel, with its time in seconds (0 = times not kept).
    static void RecordFinish(int aPuzzleId, int aLevel, int aSeconds);
    static void RememberSource(uint64_t aSource);
    // Whether aSource is among the remembered ones.
    static bool IsSeen(uint64_t aSource);

    // Resource paths of an own picture and its thumbnail.
    static std::string PicturePath(int aNumber) { return "Pic/pic" + std::to_string(aNumber); }
    static std::string ThumbnailPath(int aNumber) { return PicturePath(aNumber) + "_b"; }

private:
    static void Register(eng::Resources& aResources, int aNumber);
    // Picture files in the store folder that no record lists: whole ones are taken back in, the rest
    // removed (unless aMayRemove is false: another copy of the game owns the folder).
    static void TakeBackOrphans(bool aMayRemove);

    static inline std::filesystem::path mDataFolder;
};
