/*
 * Checks the save state through its whole cycle: defaults, changes by the game, Save into a
 * preference store as numbers and comma-separated text, and Load back, including damaged text. The
 * state is static, so SetUp resets it before each test. The walks over puzzles and packs combine
 * the unlock flags held here with the pack contents held by PuzzleLoader, so a catalogue has to be
 * parsed before they are called. Stored values that cannot be used are expected to fall back one
 * by one without spoiling their neighbours.
 */
#include "TestDir.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "platform/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A catalogue of twelve full packs: pack k holds the ids 10k+1 .. 10k+4.
std::string TwelvePacks() {
    std::string text;
    for (int pack = 0; pack < 12; ++pack) {
        text += "[Pack]\nid " + std::to_string(pack) + "\n";
        for (int i = 1; i <= 4; ++i) {
            // The id names its origin, which makes a wrong walk easy to read: 103 is the third
            // puzzle of pack 10.
            text += "puzzle " + std::to_string(pack * 10 + i) + "\n";
        }
    }
    return text;
}

// Array text of aCount zeros.
std::string Zeros(int aCount) {
    // Starting with one zero and adding ",0" leaves no trailing comma, as in the text Save writes:
    // 3 gives "0,0,0".
    std::string text = "0";
    for (int i = 1; i < aCount; ++i) {
        text += ",0";
    }
    return text;
}

class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        PuzzleLoader::Clear();
        // The walks and counts take the number of packs and their puzzle ids from this catalogue;
        // with an empty one they would have nothing to visit.
        PuzzleLoader::ParseShop(TwelvePacks());
        SaveData::Init();
        // The score and the stored game are reset here by hand, so the tests do not depend on Init
        // covering them.
        SaveData::mScore = 0;
        SaveData::mSavedGameBuffer.reset();
    }
    void TearDown() override { PuzzleLoader::Clear(); }

    // Calls GetNextPuzzleId with handles 0, 1, 2, ... until -1; returns the ids.
    static std::vector<int> WalkPuzzles() {
        std::vector<int> ids;
        int handle = 0;
        // The handle is passed by reference and moved on by the call itself, so the loop has no
        // step of its own. At the end it stays put and -1 comes back.
        for (int id = SaveData::GetNextPuzzleId(handle); id != -1; id = SaveData::GetNextPuzzleId(handle)) {
            ids.push_back(id);
        }
        return ids;
    }
    static void UnlockOnly(std::initializer_list<int> aPacks) {
        // Init leaves pack 0 unlocked, so the flags are wiped first; a test that wants pack 0 must
        // list it.
        SaveData::mShopFlag.fill(0);
        for (int pack : aPacks) {
            SaveData::SetPackUnlocked(pack);
        }
    }

    // A new store for each test, so Load finds only the keys that the test has put there.
    eng::PrefStore mStore;
};

TEST_F(SaveDataTest, FirstStartDefaultsAndTheirStoredText) {
    // Each of these settings starts at something other than its default, so the checks below fail
    // if Load merely leaves a field alone when its key is missing.
    SaveData::mLanguage = 3;
    SaveData::mSfx = 0;
    SaveData::mRotation = 1;
    SaveData::mTable = 3;
    SaveData::mPreview = 1;
    SaveData::mMusic = 1;
    SaveData::Load(mStore);
    EXPECT_EQ(SaveData::mLanguage, 0);
    EXPECT_EQ(SaveData::mSfx, 1);
    EXPECT_EQ(SaveData::mShowTimes, 0);
    EXPECT_EQ(SaveData::mRotation, 0);  // also for a store of an earlier version, which has no such key
    // Likewise the table, the preview and the music: such a store plays as it did.
    EXPECT_EQ(SaveData::mTable, 0);
    EXPECT_EQ(SaveData::mPreview, 0);
    EXPECT_EQ(SaveData::mMusic, 0);
    EXPECT_EQ(SaveData::mPlayTime, 0);
    EXPECT_EQ(SaveData::mScore, 0);
    EXPECT_FALSE(SaveData::mSavedGameBuffer.has_value());
    EXPECT_TRUE(SaveData::IsPackUnlocked(0));
    for (int pack = 1; pack < SaveData::MAX_PACKCOUNT; ++pack) {
        EXPECT_FALSE(SaveData::IsPackUnlocked(pack)) << pack;
    }
    SaveData::Save(mStore);
    // Twelve flags, with 2 for an unlocked pack: pack 0 is open from the start.
    EXPECT_EQ(mStore.GetString("mShopFlag"), "2,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(mStore.GetString("mPuzzleFlag"), Zeros(50));
    EXPECT_EQ(mStore.GetString("mPuzzleId").substr(0, 6), "-1,-1,");
    // The key is written even when there is no stored game, so the "absent" fallback must not come
    // back.
    EXPECT_TRUE(mStore.HasKey("mSavedGameBuffer"));
    EXPECT_EQ(mStore.GetString("mSavedGameBuffer", "absent"), "");
    EXPECT_EQ(mStore.GetInt("mSfx", -7), 1);
}

TEST_F(SaveDataTest, SaveThenLoadGivesBackEveryValueThroughTheFile) {
    SaveData::mLanguage = 2;
    SaveData::mSfx = 0;
    SaveData::mShowTimes = 1;
    SaveData::mRotation = 1;
    SaveData::mTable = 4;
    SaveData::mPreview = 1;
    SaveData::mMusic = 1;
    SaveData::mPlayTime = 4711;
    SaveData::mScore = 123456;
    for (int i = 0; i < SaveData::MAX_PUZZLES; ++i) {
        // Each table gets its own pattern, so swapped tables or shifted entries would show: slot 3
        // holds id 103, flag 1 and time 111.
        SaveData::SetPuzzleId(i, 100 + i);
        SaveData::mPuzzleFlag[static_cast<size_t>(i)] = i % 2;
        SaveData::mPuzzleTime[static_cast<size_t>(i)] = i * 37;
    }
    SaveData::SetPackUnlocked(5);
    SaveData::SetPackUnlocked(11);
    SaveData::mSavedGameBuffer = std::vector<int>{84018694, 7, -123456789, 0, 123456, -76543, 3, 16777215};
    // The tuple holds copies, so it still has the old values after Init has overwritten the static
    // tables.
    const auto expected = std::tuple(SaveData::mPuzzleId, SaveData::mPuzzleFlag, SaveData::mPuzzleTime,
                                     SaveData::mShopFlag, *SaveData::mSavedGameBuffer);

    const std::filesystem::path dir = TestScratchDir("savedata");
    std::filesystem::create_directories(dir);
    // A file left by an earlier run could otherwise supply the values this test expects.
    std::filesystem::remove(dir / "prefs");
    mStore.SetFile(dir / "prefs");
    SaveData::Save(mStore);

    // Wipes the values in memory, so whatever is found after Load must have come from the file.
    SaveData::Init();
    SaveData::mScore = 0;
    SaveData::mSavedGameBuffer.reset();
    // A second store object is needed because mStore still has the values in memory and would hide
    // a failed write.
    eng::PrefStore reread;
    reread.SetFile(dir / "prefs");
    ASSERT_TRUE(reread.Load());
    SaveData::Load(reread);
    EXPECT_EQ(SaveData::mLanguage, 2);
    EXPECT_EQ(SaveData::mSfx, 0);
    EXPECT_EQ(SaveData::mShowTimes, 1);
    EXPECT_EQ(SaveData::mRotation, 1);
    EXPECT_EQ(SaveData::mTable, 4);
    EXPECT_EQ(SaveData::mPreview, 1);
    EXPECT_EQ(SaveData::mMusic, 1);
    EXPECT_EQ(SaveData::mPlayTime, 4711);
    EXPECT_EQ(SaveData::mScore, 123456);
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    EXPECT_EQ(std::tuple(SaveData::mPuzzleId, SaveData::mPuzzleFlag, SaveData::mPuzzleTime, SaveData::mShopFlag,
                         *SaveData::mSavedGameBuffer),
              expected);
}

TEST_F(SaveDataTest, ArrayText) {
    EXPECT_EQ(SaveData::IntArray2String(std::vector<int>{}), "");
    EXPECT_EQ(SaveData::IntArray2String(std::vector<int>{5}), "5");
    EXPECT_EQ(SaveData::IntArray2String(std::vector<int>{-1, 0, 2147483647, INT32_MIN}),
              "-1,0,2147483647,-2147483648");

    using Table = std::array<int, 3>;
    // Values that none of the texts contain, so a table that was partly written is told apart from
    // one left alone.
    const Table untouched{7, 8, 9};
    struct Case {
        const char* text;
        Table result;
    };
    // Empty pieces are skipped, so ",1,,2,3," still counts as three numbers. The count must equal
    // the table size, and each piece must be a whole int with at most one sign and no blanks. One
    // bad piece rejects the whole text: "1,x,3" does not even store the 1.
    for (const Case& c : {Case{"1,2,3", {1, 2, 3}}, Case{",1,,2,3,", {1, 2, 3}}, Case{"-1,+2,3", {-1, 2, 3}},
                          Case{"1,2", untouched}, Case{"1,2,3,4", untouched}, Case{"", untouched},
                          Case{",,,", untouched}, Case{"1,x,3", untouched}, Case{"1, 2,3", untouched},
                          Case{"1,2.5,3", untouched}, Case{"1,2147483648,3", untouched},
                          Case{"1,99999999999,3", untouched}, Case{"1,-,3", untouched}}) {
        Table table = untouched;
        SaveData::String2IntArray(c.text, std::span<int>(table));
        EXPECT_EQ(table, c.result) << '"' << c.text << '"';
    }
}

TEST_F(SaveDataTest, DamagedStoredTablesKeepTheirInitValues) {
    std::string flags49 = "1";
    for (int i = 1; i < 49; ++i) {
        flags49 += ",1";
    }
    // 50 entries, one of them 2^32 + 5: it must not wrap to 5.
    std::string times50 = "5";
    // Entry 20 alone is out of range, yet the other 49 good entries must be dropped with it.
    for (int i = 1; i < 50; ++i) {
        times50 += i == 20 ? ",4294967301" : ",5";
    }
    mStore.SetString("mPuzzleFlag", flags49);
    mStore.SetString("mPuzzleTime", times50);
    // The right number of entries, but the last is a word. Taking over the entries before it would
    // unlock packs 1 to 10.
    mStore.SetString("mShopFlag", "2,2,2,2,2,2,2,2,2,2,2,two");
    mStore.SetString("mPuzzleId", "garbage");
    SaveData::Load(mStore);
    for (int i = 0; i < SaveData::MAX_PUZZLES; ++i) {
        EXPECT_EQ(SaveData::mPuzzleFlag[static_cast<size_t>(i)], 0);
        EXPECT_EQ(SaveData::mPuzzleTime[static_cast<size_t>(i)], 0);
        EXPECT_EQ(SaveData::mPuzzleId[static_cast<size_t>(i)], -1);
    }
    // The rejected text leaves the state Init sets up, with pack 0 still open, so a damaged store
    // cannot lock the player out of every pack.
    EXPECT_EQ(SaveData::IntArray2String(SaveData::mShopFlag), "2,0,0,0,0,0,0,0,0,0,0,0");
}

// A stored game is kept when the text Save writes for it is longer than ten characters, so whatever one
// load keeps is written back and kept by the next: texts long only by leading zeros, plus signs or empty
// pieces are no stored game.
TEST_F(SaveDataTest, StoredGameText) {
    struct Case {
        const char* text;
        size_t words;  // 0: no stored game
    };
    // The length that counts is that of the rewritten text. "1,2,3,4,56" has ten characters and is
    // dropped, "1,2,3,4,567" has eleven and stays. "1,,2,,3,,4,,5," shrinks to the nine of
    // "1,2,3,4,5", while the signed zeros become "0,0,0,0,0,0" with eleven. "-00001234567890"
    // becomes "-1234567890", also eleven, so a single word can be enough.
    for (const Case& c : {Case{"", 0}, Case{"1,2,3,4,56", 0}, Case{"1,2,3,4,567", 5}, Case{"1,,2,,3,,4,,5,", 0},
                          Case{"1,,2,,3,,4,,567,", 5}, Case{"0000000000001", 0}, Case{"+1,+2,+3,+4,+5", 0},
                          Case{"-0,-0,-0,-0,-0,0", 6}, Case{"0000000000000001234", 0},
                          Case{"-00001234567890", 1}, Case{",,,,,,,,,,,,", 0}, Case{"1,2,3,4,5,x,7", 0},
                          Case{"1,2,3,4,5,6,77777777777", 0}}) {
        SCOPED_TRACE(c.text);
        // A game is already in memory, so a rejected text must actively remove it and not just
        // leave the field alone.
        SaveData::mSavedGameBuffer = std::vector<int>{1};
        mStore.SetString("mSavedGameBuffer", c.text);
        SaveData::Load(mStore);
        if (c.words == 0) {
            EXPECT_FALSE(SaveData::mSavedGameBuffer.has_value());
        } else {
            ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
            EXPECT_EQ(SaveData::mSavedGameBuffer->size(), c.words);
        }
        const auto first = SaveData::mSavedGameBuffer;
        SaveData::Save(mStore);
        // Without this the second Load could pass by leaving the first result in place.
        SaveData::mSavedGameBuffer.reset();
        SaveData::Load(mStore);
        EXPECT_EQ(SaveData::mSavedGameBuffer, first);
    }
    SaveData::ClearSave();
    EXPECT_FALSE(SaveData::mSavedGameBuffer.has_value());
}

TEST_F(SaveDataTest, LanguageOutsideTheFourLoadsEnglish) {
    // 3 is the highest language kept as stored; 4 and -1 are the nearest values that are replaced
    // by 0.
    for (const auto& [stored, loaded] : {std::pair{3, 3}, std::pair{1, 1}, std::pair{4, 0}, std::pair{-1, 0},
                                         std::pair{INT32_MAX, 0}}) {
        mStore.SetInt("mLanguage", stored);
        SaveData::Load(mStore);
        EXPECT_EQ(SaveData::mLanguage, loaded) << stored;
    }
}

TEST_F(SaveDataTest, BestTimes) {
    // Slot 1 is empty and id 3 stands in slots 2 and 3, which sets up the search past a gap and
    // the choice between duplicates.
    SaveData::SetPuzzleId(0, 1);
    SaveData::SetPuzzleId(1, -1);
    SaveData::SetPuzzleId(2, 3);
    SaveData::SetPuzzleId(3, 3);
    // SetPuzzleTime takes only the id; the time it records is this running play time.
    SaveData::mPlayTime = 95;
    struct Case {
        int before;
        int after;
    };
    // The smaller time wins, so 95 replaces 120 but not 80. A stored 0 means no time yet and is
    // replaced, although it is the smaller number.
    for (const Case& c : {Case{120, 95}, Case{80, 80}, Case{0, 95}, Case{95, 95}}) {
        SaveData::mPuzzleTime[0] = c.before;
        SaveData::SetPuzzleTime(1);
        EXPECT_EQ(SaveData::mPuzzleTime[0], c.after) << c.before;
        EXPECT_EQ(SaveData::GetPuzzleTime(1), c.after);
    }
    // The time look-ups search every slot, also behind an empty one, and take the first match.
    SaveData::SetPuzzleTime(3);
    EXPECT_EQ(SaveData::mPuzzleTime[2], 95);
    EXPECT_EQ(SaveData::mPuzzleTime[3], 0);
    EXPECT_EQ(SaveData::GetPuzzleTime(3), 95);
    EXPECT_EQ(SaveData::GetPuzzleTime(42), 0);
    // An id that is in no slot is ignored: slots 4 to 49, 46 in number, must still be zero.
    SaveData::SetPuzzleTime(42);
    EXPECT_EQ(SaveData::IntArray2String(std::span<const int>(SaveData::mPuzzleTime).subspan(4)), Zeros(46));
}

TEST_F(SaveDataTest, PlayedScanStopsAtTheFirstEmptySlot) {
    SaveData::SetPuzzleId(0, 1);
    SaveData::SetPuzzleId(1, 2);
    SaveData::SetPuzzleId(3, 4);  // slot 2 stays -1
    // Id 4 sits in slot 3, behind the empty slot 2, so the scan never reaches it and the call
    // changes nothing. The time look-ups, in contrast, search past such gaps.
    SaveData::SetPuzzlePlayed(4);
    EXPECT_EQ(SaveData::mPuzzleFlag[3], 0);
    EXPECT_FALSE(SaveData::IsPuzzlePlayed(4));
    EXPECT_FALSE(SaveData::IsPuzzlePlayed(2));
    SaveData::SetPuzzlePlayed(2);
    EXPECT_TRUE(SaveData::IsPuzzlePlayed(2));
    EXPECT_EQ(SaveData::mPuzzleFlag[1], SaveData::Played);
    EXPECT_FALSE(SaveData::IsPuzzlePlayed(1));
    EXPECT_FALSE(SaveData::IsPuzzlePlayed(99));
    // 53 modulo 50 is 3, so this overwrites the id 4 placed there above.
    SaveData::SetPuzzleId(53, 9);
    EXPECT_EQ(SaveData::mPuzzleId[3], 9) << "slot numbers wrap modulo 50";
}

TEST_F(SaveDataTest, PuzzleWalkOverPacksZeroAndTwo) {
    UnlockOnly({0, 2});
    int handle = 0;
    std::vector<int> ids;
    for (int call = 0; call < 8; ++call) {
        ids.push_back(SaveData::GetNextPuzzleId(handle));
        // The handle counts puzzles found, not ids or packs: handle 4 leads to 21 because locked
        // pack 1 is skipped without using up a number.
        EXPECT_EQ(handle, call + 1);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 21, 22, 23, 24}));
    EXPECT_EQ(SaveData::GetNextPuzzleId(handle), -1);
    EXPECT_EQ(handle, 8) << "the handle stays where it was";
    // The count must agree with the length of the walk, since a caller can use it to know how many
    // handles give an id.
    EXPECT_EQ(SaveData::GetActivePuzzleCount(), 8);
}

TEST_F(SaveDataTest, PackTenIsListedAndCounted) {
    // The count decides how much of the walk the selection page shows; it must cover pack 10 too, or the
    // last unlocked pack could never be played.
    UnlockOnly({0, 10});
    EXPECT_EQ(SaveData::GetActivePuzzleCount(), 8);
    // Pack 10 holds the ids 101 to 104, and its four puzzles follow directly on those of pack 0.
    EXPECT_EQ(WalkPuzzles(), (std::vector<int>{1, 2, 3, 4, 101, 102, 103, 104}));
}

TEST_F(SaveDataTest, PacksForSale) {
    UnlockOnly({0, 1, 3});
    // Twelve packs less the three unlocked ones leave nine for sale, and the pack offered next is
    // the lowest locked index, here 2.
    EXPECT_EQ(SaveData::GetPacksForSaleCount(), 9);
    EXPECT_EQ(SaveData::GetPackToBuy(), 2);
    EXPECT_EQ(SaveData::GetUnlockedCount(), 3);
    int handle = 0;
    std::vector<int> packs;
    // As in the puzzle walk, the handle numbers the hits: 0 gives pack 2, and 1 gives pack 4
    // because pack 3 is already unlocked.
    for (int pack = SaveData::GetNextPackNdx(handle); pack != -1; pack = SaveData::GetNextPackNdx(handle)) {
        packs.push_back(pack);
    }
    EXPECT_EQ(packs, (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(handle, 9);
}

TEST_F(SaveDataTest, EveryPackUnlocked) {
    for (int pack = 0; pack < SaveData::MAX_PACKCOUNT; ++pack) {
        SaveData::SetPackUnlocked(pack);
    }
    EXPECT_EQ(SaveData::GetPacksForSaleCount(), 0);
    int handle = 0;
    EXPECT_EQ(SaveData::GetNextPackNdx(handle), -1);
    EXPECT_EQ(handle, 0);
    // With nothing left to buy the answer is 0, which is also the index of the first pack, so a
    // caller has to look at GetPacksForSaleCount first.
    EXPECT_EQ(SaveData::GetPackToBuy(), 0);
    EXPECT_EQ(SaveData::GetUnlockedCount(), 12);
    // Twelve packs of four puzzles each.
    EXPECT_EQ(SaveData::GetActivePuzzleCount(), 48);
    EXPECT_EQ(WalkPuzzles().size(), 48u);
}

TEST_F(SaveDataTest, PackIndicesOutsideTheTable) {
    // Packs run from 0 to 11. An index just outside either end must leave the flags unchanged when
    // written and read as locked.
    const auto before = SaveData::mShopFlag;
    SaveData::SetPackUnlocked(-1);
    SaveData::SetPackUnlocked(12);
    EXPECT_EQ(SaveData::mShopFlag, before);
    EXPECT_FALSE(SaveData::IsPackUnlocked(-1));
    EXPECT_FALSE(SaveData::IsPackUnlocked(12));
    // The pack walks only cover the packs the catalogue has.
    PuzzleLoader::Clear();
    // The flag table still has twelve entries, eleven of them locked, but with two packs in the
    // catalogue only pack 1 may be offered.
    PuzzleLoader::ParseShop("[Pack]\npuzzle 1\n[Pack]\npuzzle 2\n");
    EXPECT_EQ(SaveData::GetPacksForSaleCount(), 1);
    EXPECT_EQ(SaveData::GetPackToBuy(), 1);
    EXPECT_EQ(SaveData::GetUnlockedCount(), 1);
}

} // namespace

namespace {

// Adds nothing to the base fixture; it gives the tests on kept games a suite name of their own
// with the same setup.
class KeptGamesStore : public SaveDataTest {};

TEST_F(KeptGamesStore, EachKeptGameLoadsOnItsOwnAndAStoreWithoutThemHasNone) {
    // A store of an earlier version: no kept games.
    SaveData::mKeptGames = {SaveData::KeptGame{{1, 2, 3}, 4}};
    SaveData::Load(mStore);
    EXPECT_TRUE(SaveData::mKeptGames.empty());

    SaveData::mKeptGames = {SaveData::KeptGame{{84018694, 7, -123456789, 0, 1}, 95},
                            SaveData::KeptGame{{84018694, 9, 5, 0, 2}, 359999}};
    SaveData::Save(mStore);
    // Keys are numbered from 1 while the vector starts at 0, so game 0 goes to mKeptGame1 and the
    // time of game 1 to mKeptTime2.
    EXPECT_EQ(mStore.GetString("mKeptGame1", "?"), "84018694,7,-123456789,0,1");
    EXPECT_EQ(mStore.GetInt("mKeptTime2", -1), 359999);
    // Numbers without a game are written as well, so the fallback "?" is not returned.
    EXPECT_EQ(mStore.GetString("mKeptGame3", "?"), "");
    // One damaged text, a clock out of range and a game after a gap: the damaged one alone is left out.
    mStore.SetString("mKeptGame1", "84018694,7,x,0,1");
    mStore.SetInt("mKeptTime2", 999999999);
    mStore.SetString("mKeptGame5", "84018694,11,5,0,3");
    mStore.SetInt("mKeptTime5", -4);
    SaveData::mKeptGames.clear();
    SaveData::Load(mStore);
    // Of numbers 1 to 5, the first is damaged and 3 and 4 hold no game, so 2 and 5 load and move
    // up to indices 0 and 1.
    ASSERT_EQ(SaveData::mKeptGames.size(), 2u);
    EXPECT_EQ(SaveData::mKeptGames[0].mBuffer, (std::vector<int>{84018694, 9, 5, 0, 2}));
    // A clock outside the range is clamped and does not cost the game: 999999999 becomes the
    // maximum, and -4 below becomes 0.
    EXPECT_EQ(SaveData::mKeptGames[0].mPlayTime, SaveData::MAX_PLAY_TIME);
    EXPECT_EQ(SaveData::mKeptGames[1].mBuffer, (std::vector<int>{84018694, 11, 5, 0, 3}));
    EXPECT_EQ(SaveData::mKeptGames[1].mPlayTime, 0);
    // The look-up compares the second word of the buffer. 11 is found at index 1; 7 belonged to
    // the damaged game and is gone.
    EXPECT_EQ(SaveData::FindKeptGame(11), 1);
    EXPECT_EQ(SaveData::FindKeptGame(7), -1);
    // The stored game is not touched by any of it.
    EXPECT_FALSE(SaveData::mSavedGameBuffer.has_value());
    // Saved again, the keys are packed from the first.
    SaveData::Save(mStore);
    EXPECT_EQ(mStore.GetString("mKeptGame2", "?"), "84018694,11,5,0,3");
    // The old fifth key has to be cleared when the game moves to the second, or the next Load
    // would bring it back twice.
    EXPECT_EQ(mStore.GetString("mKeptGame5", "?"), "");
}

} // namespace

TEST_F(SaveDataTest, ATableTheGameDoesNotHaveReadsAsTheDarkOneAndTouchesNothingElse) {
    // Valid tables run from 0 to TABLE_COUNT - 1, so the first two values lie just outside each
    // end and the third far beyond.
    for (const int stored : {-1, SaveData::TABLE_COUNT, 1 << 30}) {
        eng::PrefStore store;
        store.SetInt("mTable", stored);
        // Score and music are stored next to the bad table to show that only the table falls back
        // and the rest is still loaded.
        store.SetInt("mScore", 77);
        store.SetInt("mMusic", 1);
        SaveData::Load(store);
        EXPECT_EQ(SaveData::mTable, 0) << stored;
        EXPECT_EQ(SaveData::mScore, 77) << stored;
        EXPECT_EQ(SaveData::mMusic, 1) << stored;
    }
}
