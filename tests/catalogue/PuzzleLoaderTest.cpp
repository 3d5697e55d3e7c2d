/*
 * Feeds short hand-written puzzle and shop texts to the parser and checks the records it builds,
 * the ids it puts into the save slots and the lines it logs. The parsed lists and the save slots
 * are static state, so the fixture resets them before each test, and loops that parse repeatedly
 * clear the lists in between. The log is read from the fixture's engine and keeps growing through
 * a test. A malformed value is expected to leave its field at the default while the rest of the
 * text is still read.
 */
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class PuzzleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Many cases provoke error reports on purpose; this keeps them off the console while
        // GetLog still records them.
        mEngine.SetLogToStderr(false);
        PuzzleLoader::Clear();
        // Sets the slot ids back to -1, which the slot checks below use as the mark of an
        // unwritten slot.
        SaveData::Init();
    }
    void TearDown() override { PuzzleLoader::Clear(); }

    // Log lines written since the test began that start with aPrefix.
    int CountLog(const std::string& aPrefix) const {
        // rfind with start position 0 can match only at the very beginning, so a prefix that
        // occurs later in a line is not counted.
        const auto& log = mEngine.GetLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& aLine) {
            return aLine.rfind(aPrefix, 0) == 0;
        }));
    }
    bool Logged(const std::string& aLine) const {
        const auto& log = mEngine.GetLog();
        return std::find(log.begin(), log.end(), aLine) != log.end();
    }

    // One puzzle record with the given extra key line.
    static const PuzzleDesc* ParseOne(const std::string& aKeyLine) {
        // The id comes before the line under test, so the record can be found by 7 even when that
        // line is rejected.
        PuzzleLoader::ParsePuzzles("[Puzzle]\nid 7\n" + aKeyLine + "\n");
        return PuzzleLoader::GetPuzzleDesc(7);
    }

    eng::Engine mEngine;
};

TEST(PuzzleLoaderStars, RatingAroundABaseTimeOf120Seconds) {
    struct Case {
        int actual;
        int stars;
    };
    // Zero and negative times earn nothing. With a base of 120, 1 to 120 gives three stars, 121 to
    // 150 two and anything slower one; the neighbours 120/121 and 150/151 pin both limits as
    // inclusive.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{1, 3}, Case{90, 3}, Case{120, 3}, Case{121, 2},
                          Case{150, 2}, Case{151, 1}, Case{100000, 1}}) {
        EXPECT_EQ(PuzzleLoader::GetStarCount(120, c.actual), c.stars) << "actual " << c.actual;
    }
}

TEST_F(PuzzleLoaderTest, ReadsEveryFieldOfARecordInAnyKeyOrder) {
    // Mixes CRLF and LF endings, blanks around a key line and an id that comes last: the header
    // opens the record, so keys read before the id must already have a place to go.
    PuzzleLoader::ParsePuzzles("[Puzzle]\r\n"
                               "time \"01:02:03\"\r\n"
                               "rotate 1\r\n"
                               "  slanting 1  \r\n"
                               "quadratic 1\r\n"
                               "level 10\r\n"
                               "shape 8\r\n"
                               "picture 12\r\n"
                               "star 3\r\n"
                               "id 21\r\n"
                               "\r\n"
                               "[Puzzle]\n"
                               "id 22\n"
                               "star 1\n"
                               "star 2\n");
    ASSERT_EQ(PuzzleLoader::mPuzzleDesc.size(), 2u);
    const PuzzleDesc* a = PuzzleLoader::GetPuzzleDesc(21);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mDifficulty, 3);
    EXPECT_EQ(a->mPictureNdx, 12);
    EXPECT_EQ(a->mShape, 8);
    EXPECT_EQ(a->mLevel, 10);
    EXPECT_TRUE(a->mIsQuadratic);
    EXPECT_TRUE(a->mIsSlanting);
    EXPECT_TRUE(a->mIsRotating);
    // 1 * 3600 + 2 * 60 + 3 = 3723 seconds.
    EXPECT_EQ(a->mBaseTime, 3723);
    const PuzzleDesc* b = PuzzleLoader::GetPuzzleDesc(22);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mDifficulty, 2) << "a repeated key overwrites";
    // The second record has no time and no quadratic line; it must show the defaults and not
    // inherit 3723 and true from the record before it.
    EXPECT_EQ(b->mBaseTime, 0);
    EXPECT_FALSE(b->mIsQuadratic);
    EXPECT_EQ(PuzzleLoader::GetPuzzleDesc(23), nullptr);
}

TEST_F(PuzzleLoaderTest, TimeValues) {
    struct Case {
        const char* value;
        int seconds;  // -1: the line is skipped, the field keeps 0
    };
    // The first and last characters are dropped whatever they are, so quotes, brackets and x...y
    // work alike. Text without exactly three parts gives 60 seconds, while three parts that are
    // not numbers are rejected. The last two cases sit on either side of the int limit 2147483647:
    // 596523 * 3600 = 2147482800 fits, 596524 * 3600 = 2147486400 does not.
    for (const Case& c : {Case{"\"0:02:30\"", 150}, Case{"[0:02:30]", 150}, Case{"x00:00:07y", 7},
                          Case{"\"2:30\"", 60}, Case{"\"1:2:3:4\"", 60}, Case{"\"\"", 60}, Case{"\"::\"", -1},
                          Case{"\"a:b:c\"", -1}, Case{"\"1:\t2:3\"", -1}, Case{"x", -1},
                          Case{"\"596524:0:0\"", -1}, Case{"\"596523:0:0\"", 596523 * 3600}}) {
        // Each round reuses id 7 and a lookup returns the earliest match, so without clearing,
        // later rounds would read the first round's record.
        PuzzleLoader::Clear();
        const PuzzleDesc* desc = ParseOne(std::string("time ") + c.value);
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->mBaseTime, c.seconds < 0 ? 0 : c.seconds) << c.value;
    }
    // Clear does not empty the log, so this is the total over the loop: the five cases marked -1.
    // The fallback to 60 seconds is not reported.
    EXPECT_EQ(CountLog("puzzles: "), 5) << "each malformed time is reported";
}

TEST_F(PuzzleLoaderTest, SwitchesAndMalformedNumbers) {
    struct Case {
        const char* line;
        bool quadratic;
        int level;
        bool logged;
    };
    // A switch is on for any non-zero number, negative ones included. Numbers may carry one sign
    // and must fill the whole value and fit in an int; otherwise the field keeps its default and a
    // line is logged.
    for (const Case& c : {Case{"quadratic 2", true, 0, false}, Case{"quadratic -1", true, 0, false},
                          Case{"quadratic 0", false, 0, false}, Case{"quadratic yes", false, 0, true},
                          Case{"level +4", false, 4, false}, Case{"level 4x", false, 0, true},
                          Case{"level 2147483648", false, 0, true}, Case{"level -2147483648", false, INT32_MIN, false},
                          Case{"level 1.5", false, 0, true}, Case{"level --1", false, 0, true}}) {
        PuzzleLoader::Clear();
        // The log carries over from case to case, so only growth during this parse tells whether
        // the case was reported.
        const size_t logBefore = mEngine.GetLog().size();
        const PuzzleDesc* desc = ParseOne(c.line);
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->mIsQuadratic, c.quadratic) << c.line;
        EXPECT_EQ(desc->mLevel, c.level) << c.line;
        EXPECT_EQ(mEngine.GetLog().size() > logBefore, c.logged) << c.line;
    }
}

TEST_F(PuzzleLoaderTest, IgnoredLinesInPuzzles) {
    PuzzleLoader::ParsePuzzles("id 99\n"             // before the first header
                               "[Other]\n"           // unknown header: ignored silently
                               "[Puzzle] extra\n"    // two parts: a key line with an unknown key
                               "[Puzzle] a b\n"      // a header candidate whose first part counts
                               "id  5\n"             // two spaces: three parts, not a key line
                               "ID 6\n"              // keys are case sensitive
                               "xy\n"                // too short
                               "colour 3\n"          // unknown key
                               "picture 4\n");
    // Only the header candidate with three parts opened a record. The ignored lines after it do
    // not close it, so the picture line still lands there.
    ASSERT_EQ(PuzzleLoader::mPuzzleDesc.size(), 1u);
    EXPECT_EQ(PuzzleLoader::mPuzzleDesc[0].mId, 0);
    EXPECT_EQ(PuzzleLoader::mPuzzleDesc[0].mPictureNdx, 4);
    EXPECT_EQ(SaveData::mPuzzleId[0], -1) << "no id line was read";
    EXPECT_TRUE(mEngine.GetLog().empty()) << "the puzzle list logs none of these";
}

TEST_F(PuzzleLoaderTest, DuplicateIdsAndSaveSlots) {
    // Slots are filled in order of the id lines without a check for duplicates: 3, 3 and 8 take
    // slots 0 to 2, and slot 3 stays unwritten.
    PuzzleLoader::ParsePuzzles("[Puzzle]\nid 3\npicture 1\n[Puzzle]\nid 3\npicture 2\n[Puzzle]\nid 8\n");
    ASSERT_NE(PuzzleLoader::GetPuzzleDesc(3), nullptr);
    EXPECT_EQ(PuzzleLoader::GetPuzzleDesc(3)->mPictureNdx, 1) << "the earlier record wins";
    EXPECT_EQ(SaveData::mPuzzleId[0], 3);
    EXPECT_EQ(SaveData::mPuzzleId[1], 3);
    EXPECT_EQ(SaveData::mPuzzleId[2], 8);
    EXPECT_EQ(SaveData::mPuzzleId[3], -1);
}

TEST_F(PuzzleLoaderTest, MorePuzzlesThanSlotsWrap) {
    std::string text;
    for (int id = 1; id <= 51; ++id) {
        text += "[Puzzle]\nid " + std::to_string(id) + "\n";
    }
    PuzzleLoader::ParsePuzzles(text);
    EXPECT_EQ(PuzzleLoader::mPuzzleDesc.size(), 51u);
    // Puzzle 51 has index 50, and 50 modulo 50 slots is 0, so it replaces id 1 there. The puzzle
    // list itself has no such limit and keeps all 51.
    EXPECT_EQ(SaveData::mPuzzleId[0], 51);
    EXPECT_EQ(SaveData::mPuzzleId[49], 50);
}

TEST_F(PuzzleLoaderTest, PacksShortFullAndOverfull) {
    PuzzleLoader::ParseShop("nameId 5\n"  // before the first header: ignored, not logged
                            "[Pack]\nid 0\nnameId 100\nunlock 0\npuzzle 1\npuzzle 2\n"
                            "[Pack]\nid 1\nnameId 101\nunlock 250\n"
                            "puzzle 5\npuzzle 6\npuzzle 7\npuzzle 8\npuzzle 9\npuzzle x\n");
    ASSERT_EQ(PuzzleLoader::GetPackCount(), 2);
    const ShopDesc* first = PuzzleLoader::GetShopDesc(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mNameId, 100);
    EXPECT_EQ(PuzzleLoader::GetPuzzleId(0, 0), 1);
    EXPECT_EQ(PuzzleLoader::GetPuzzleId(0, 1), 2);
    // Places a short pack does not fill read as -1, the same answer as for an index out of range.
    EXPECT_EQ(PuzzleLoader::GetPuzzleId(0, 2), -1);
    EXPECT_EQ(PuzzleLoader::GetPuzzleId(0, 3), -1);
    const ShopDesc* second = PuzzleLoader::GetShopDesc(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mId, 1);
    EXPECT_EQ(second->mUnlock, 250);
    EXPECT_EQ(second->mPuzzle, (std::array<int, 4>{5, 6, 7, 8})) << "a fifth puzzle line is dropped";
    EXPECT_EQ(CountLog("shop: "), 2) << "the fifth puzzle line and the bad value are reported";
    // Rejected puzzle values are reported under "shop: "; the "2::" prefix is kept for lines whose
    // form is not recognised.
    EXPECT_EQ(CountLog("2::"), 0);
}

TEST_F(PuzzleLoaderTest, UnrecognisedShopLinesAreLoggedWithPrefix) {
    PuzzleLoader::ParseShop("[Pack]\n  puzzle  4  \n[Packs]\nunknownKey 3\n[Pack] 1 2\npuzzle 9\n");
    // The double blank splits the line into three parts, so it is no key line. It is logged with
    // the outer blanks trimmed and the inner ones kept.
    EXPECT_TRUE(Logged("2::puzzle  4"));
    EXPECT_TRUE(Logged("2::[Packs]"));
    EXPECT_EQ(CountLog("2::"), 2) << "unknown keys are silent";
    // "[Packs]" opens nothing, while "[Pack] 1 2" counts as a header, so the 9 belongs to the
    // second pack.
    ASSERT_EQ(PuzzleLoader::GetPackCount(), 2);
    EXPECT_EQ(PuzzleLoader::GetPuzzleId(0, 0), -1);
    EXPECT_EQ(PuzzleLoader::GetPuzzleId(1, 0), 9);
}

TEST_F(PuzzleLoaderTest, LookupsOutsideTheListAnswerNothing) {
    PuzzleLoader::ParseShop("[Pack]\npuzzle 1\npuzzle 2\npuzzle 3\npuzzle 4\n");
    EXPECT_EQ(PuzzleLoader::GetShopDesc(-1), nullptr);
    EXPECT_EQ(PuzzleLoader::GetShopDesc(1), nullptr);
    // The only pack is 0 and its places are 0 to 3, so these pairs step just outside each end of
    // both ranges.
    for (const auto& [pack, ndx] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 4}}) {
        EXPECT_EQ(PuzzleLoader::GetPuzzleId(pack, ndx), -1) << pack << "/" << ndx;
    }
    EXPECT_EQ(PuzzleLoader::GetPuzzleId(0, 3), 4);
}

} // namespace
