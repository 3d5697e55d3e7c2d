#pragma once
// Everything the game remembers between runs: options, total score, per-puzzle progress, unlocked packs and
// one game in progress. Values live in memory while the game runs; Load reads them from the preference
// store and Save writes them all back, ints as ints and tables as comma-separated text.

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class PrefStore;
}

class SaveData {
public:
    static constexpr int PUZZLEINPACK = 4;
    static constexpr int MAX_PACKCOUNT = 12;
    static constexpr int MAX_PUZZLES = 50;
    static constexpr int MAX_PLAY_TIME = 359999;  // seconds: 99:59:59, as the clock shows
    static constexpr int TABLE_COUNT = 5;         // the board's tables the options page offers

    enum PuzzleFlag : int { Played = 1 };
    enum ShopFlag : int { Unlocked = 2 };

    static int mLanguage;   // a Localizer::Languages value
    static int mSfx;        // sound effects on (non-zero) or off (0)
    static int mShowTimes;  // play and best times shown (non-zero) or hidden (0)
    static int mRotation;   // new games have pieces to turn (non-zero) or not (0)
    static int mTable;      // the table behind the pieces, 0 (dark) to TABLE_COUNT - 1
    static int mPreview;    // the small preview of the picture is shown while playing (non-zero) or not (0)
    static int mMusic;      // background music on (non-zero) or off (0)
    static int mPlayTime;   // seconds played in the current game
    static int mScore;      // the player's total points
    static std::array<int, MAX_PUZZLES> mPuzzleId;    // puzzle id of each catalogue slot; -1 = empty slot
    static std::array<int, MAX_PUZZLES> mPuzzleFlag;  // PuzzleFlag bits of the puzzle in the same slot
    static std::array<int, MAX_PUZZLES> mPuzzleTime;  // best time in seconds of that puzzle; 0 = none yet
    static std::array<int, MAX_PACKCOUNT> mShopFlag;  // ShopFlag bits of each pack, by pack index
    static std::optional<std::vector<int>> mSavedGameBuffer;  // the stored game in progress; empty = none

    // Games of other started puzzles, besides the stored game (the most recent one): each holds a stored
    // game's words and its clock. Oldest first; at most MAX_KEPT_GAMES. Kept under the keys "mKeptGame1"
    // (text as the stored game's) and "mKeptTime1" (seconds) to "mKeptGame12" and "mKeptTime12".
    static constexpr int MAX_KEPT_GAMES = 12;
    struct KeptGame {
        std::vector<int> mBuffer;
        int mPlayTime = 0;
        bool mChecked = false;  // passed the stored game's checks in this run (not stored)
    };
    static std::vector<KeptGame> mKeptGames;

    // What the player is to be told about the store itself, once, on the main page.
    enum class StoreNotice {
        Recovered,     // damaged: moved aside, the last good generation loaded (detail: the damaged copy)
        Damaged,       // damaged, no good generation: a new player (detail: the damaged copy)
        NotAFile,      // the path is no plain file: not read, nothing saved (detail: the path)
        TooLarge,      // larger than any store: not read, nothing saved (detail: the path)
        Unreadable,    // cannot be read: left alone, nothing saved (detail: the path)
        Shared,        // another copy of the game writes the store: this one saves nothing
        ReadOnly,      // a save failed: the folder or file is read-only (detail: the folder)
        Full,          // a save failed: no space left (detail: the folder)
        NotAFolder,    // a save failed: the folder's path holds a file (detail: the folder)
        SaveFailed,    // a save failed otherwise (detail: the folder)
    };
    struct Notice {
        StoreNotice kind = StoreNotice::SaveFailed;
        std::string detail;
    };
    // Waiting to be shown, oldest first; the main page takes them out as it shows them.
    static std::deque<Notice> mNotices;

    static void Init();
    // Read from / write to the running engine's preference store (nothing happens without an engine).
    static void Load();
    static void Save();
    // The same with an explicit store. Load queues what reading the store's file found (a damaged, refused
    // or shared store); Save queues the first failed save of the run (later saves try again).
    static void Load(const eng::PrefStore& aStore);
    static void Save(eng::PrefStore& aStore);

    static std::string IntArray2String(std::span<const int> aArray);
    // Parses array text into aArray; aArray keeps its content unless the text holds exactly
    // aArray.size() entries, every one a decimal 32-bit integer.
    static void String2IntArray(std::string_view aString, std::span<int> aArray);
    // Parses array text into a new mSavedGameBuffer; there is no stored game afterwards unless the text
    // holds at least one entry and every entry is a decimal 32-bit integer.
    static void String2IntArray(std::string_view aString, std::nullptr_t);

    static void SetPuzzleId(int aNdx, int aId);
    static void SetPuzzlePlayed(int aId);
    static bool IsPuzzlePlayed(int aId);
    static void SetPuzzleTime(int aPuzzleId);
    static int GetPuzzleTime(int aPuzzleId);

    static int GetActivePuzzleCount();
    static int GetNextPuzzleId(int& aHandle);
    static int GetPacksForSaleCount();
    static int GetNextPackNdx(int& aHandle);
    static int GetPackToBuy();
    static void SetPackUnlocked(int aPack);
    static bool IsPackUnlocked(int aPack);
    static int GetUnlockedCount();
    static void ClearSave();
    // The kept game of puzzle aPuzzleId (word 1 of its buffer), or -1.
    static int FindKeptGame(int aPuzzleId);

    // A decimal 32-bit integer with an optional sign and nothing else: no blanks, no overflow.
    static bool ParseInt(std::string_view aText, int& aValue);
    // The entries of array text (empty entries skipped); false when any entry is no ParseInt integer.
    static bool ParseArray(std::string_view aString, std::vector<int>& aValues);

private:
    static inline bool mSaveProblemTold = false;  // a failed save has been queued this run

    // Index of the first slot (of all MAX_PUZZLES) holding aPuzzleId, or -1.
    static int FindSlot(int aPuzzleId);
    // Index of the first slot holding aId in the scan that stops at an empty slot, or -1.
    static int ScanSlot(int aId);
    static void LoadKeptGames(const eng::PrefStore& aStore);
    static void SaveKeptGames(eng::PrefStore& aStore);
};
