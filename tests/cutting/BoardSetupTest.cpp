// Board set-up: the grid, the slanting offsets, the cell sizes and the reproduction of a stored cut.

#include "BoardFixture.h"

#include "catalogue/Rnd.h"

#include <cstdlib>

namespace {

// One level with the grids expected for it. The level is not the cell count: the test adds
// Picture::RES_MIN to it, so level 0 asks for 3 x 3.
struct GridCase {
    int level;
    int plainCols, plainRows;    // 600 x 800 without square cells
    int squareCols, squareRows;  // 600 x 800 with square cells
    int wideCols, wideRows;      // 800 x 600 with square cells
};

// With square cells the longer side gains cells while they stay at least as long as those on the
// shorter side. Level 6 asks for 9: 600 / 9 = 66, and 800 / 12 = 66 still fits but 800 / 13 = 61
// does not, giving 9 x 12. Level 8 would reach 14 rows (800 / 14 = 57 against 54) but stops at 13.
// The landscape columns are the portrait ones swapped.
const GridCase GRID_CASES[] = {
    {0, 3, 3, 3, 4, 4, 3},      {1, 4, 4, 4, 5, 5, 4},      {2, 5, 5, 5, 6, 6, 5},
    {3, 6, 6, 6, 8, 8, 6},      {4, 7, 7, 7, 9, 9, 7},      {5, 8, 8, 8, 10, 10, 8},
    {6, 9, 9, 9, 12, 12, 9},    {7, 10, 10, 10, 13, 13, 10}, {8, 11, 11, 11, 13, 13, 11},
    {9, 12, 12, 12, 13, 13, 12}, {10, 13, 13, 13, 13, 13, 13},
};

} // namespace

TEST(PictureGrid, LevelsOnPortraitAndLandscapePictures) {
    for (const GridCase& c : GRID_CASES) {
        SCOPED_TRACE(c.level);
        const int asked = c.level + Picture::RES_MIN;
        int cols = 0;
        int rows = 0;
        ASSERT_TRUE(Picture::GetGrid(600, 800, asked, asked, false, cols, rows));
        EXPECT_EQ(cols, c.plainCols);
        EXPECT_EQ(rows, c.plainRows);
        ASSERT_TRUE(Picture::GetGrid(600, 800, asked, asked, true, cols, rows));
        EXPECT_EQ(cols, c.squareCols);
        EXPECT_EQ(rows, c.squareRows);
        ASSERT_TRUE(Picture::GetGrid(800, 600, asked, asked, true, cols, rows));
        EXPECT_EQ(cols, c.wideCols);
        EXPECT_EQ(rows, c.wideRows);
    }
}

TEST(PictureGrid, SquarePictureKeepsGridAndTooFineGridsAreRefused) {
    int cols = 0;
    int rows = 0;
    // Cells are 100 pixels each way, and a sixth row would leave 500 / 6 = 83, so nothing is
    // added.
    ASSERT_TRUE(Picture::GetGrid(500, 500, 5, 5, true, cols, rows));
    EXPECT_EQ(cols, 5);
    EXPECT_EQ(rows, 5);
    // Cells of 8 pixels are the smallest that are cut; a grid beyond RES_MAX is never cut.
    EXPECT_TRUE(Picture::GetGrid(24, 24, 3, 3, false, cols, rows));
    // 23 / 3 rounds down to 7 pixels, one below the limit; the next check does the same for the
    // height.
    EXPECT_FALSE(Picture::GetGrid(23, 24, 3, 3, false, cols, rows));
    EXPECT_FALSE(Picture::GetGrid(24, 23, 3, 3, true, cols, rows));
    EXPECT_FALSE(Picture::GetGrid(600, 800, 14, 3, false, cols, rows));
    EXPECT_FALSE(Picture::GetGrid(600, 800, 0, 3, false, cols, rows));
    // A column narrower than 8 pixels would also make the square-cell search run forever.
    EXPECT_FALSE(Picture::GetGrid(20, 5000, 3, 3, true, cols, rows));
}

TEST_F(BoardFixture, TooSmallOrMissingPictureBuildsNoBoard) {
    // 20 / 3 gives cells of 6 pixels, so the grid itself is refused.
    EXPECT_EQ(Picture::Create(MakePicture(20, 20), -300, -400, CutSettings(3, 3, LINE, false)), nullptr);
    // Beyond the largest side the flood fill works on, every piece would be empty.
    EXPECT_EQ(Picture::Create(MakePicture(32769, 24), -300, -400, CutSettings(3, 3, LINE, false)), nullptr);
    EXPECT_EQ(Picture::Create(MakePicture(24, 32769), -300, -400, CutSettings(3, 3, LINE, false)), nullptr);
    EXPECT_EQ(Picture::Create(std::shared_ptr<eng::Texture>(), -300, -400, CutSettings(3, 3, LINE, false)), nullptr);
    EXPECT_EQ(Picture::Create("Pic/no_such_picture", -300, -400, CutSettings(3, 3, LINE, false)), nullptr);
    // A refused board must not leave itself behind as the current one.
    EXPECT_EQ(Picture::mPicture, nullptr);
}

TEST_F(BoardFixture, CellSizesAndCursorOf3x3) {
    auto board = MakeBoard(600, 800, 3, 3, LINE, 1);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Picture::mPicture, board.get());
    // Cell sizes carry 8 fractional bits: 600 * 256 / 3 = 51200, and 800 * 256 / 3 is cut down to
    // 68266. GetAX and GetAY are half of these.
    EXPECT_EQ(board->GetSX(), 51200);
    EXPECT_EQ(board->GetSY(), 68266);
    EXPECT_EQ(board->GetAX(), 25600);
    EXPECT_EQ(board->GetAY(), 34133);
    // No piece has been cut yet, so the cursor is still on the first cell.
    EXPECT_EQ(board->GetI(), 0);
    EXPECT_EQ(board->GetJ(), 0);
    EXPECT_EQ(board->GetPos(), (I2Vect{-300, -400}));
    board.reset();
    EXPECT_EQ(Picture::mPicture, nullptr);
}

TEST_F(BoardFixture, SlantingRangesPerStyle) {
    // 600 pixels in 6 columns: w = 100.
    const struct {
        STYLE style;
        int limit;
    } cases[] = {{LINE, 36}, {ZIGZAG, 15}, {JIGSAW, 8}, {WAVE, 13}, {BABY, 11},
                 {CLASSIC, 11}, {S, 11}, {HOOK, 11}, {CRYSTAL, 11}, {CURVE, 11}};
    mSettings.mIsSlanting = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        int reached = 0;
        // The largest offset is gathered over all four seeds, since a single seed may not come
        // near the limit.
        for (int seed : {4661540, 4662000, 4665635, 123}) {
            auto board = MakeBoard(600, 800, 6, 6, c.style, seed);
            ASSERT_NE(board, nullptr);
            for (int v : board->GetSLines()) {
                EXPECT_LE(std::abs(v), c.limit);
                reached = std::max(reached, std::abs(v));
            }
        }
        EXPECT_GE(reached, c.limit - 2);  // the range is used, not just bounded
    }
}

TEST_F(BoardFixture, ZigzagSlantingOffsetsFromKnownSeed) {
    mSettings.mIsSlanting = true;
    auto board = MakeBoard(600, 800, 6, 6, ZIGZAG, 4661540);
    ASSERT_NE(board, nullptr);
    // These values pin the order of the draws and their scaling. A board is rebuilt from its seed,
    // so a change to either would alter the cut a stored seed gives.
    const int expected[8] = {1, 9, -1, -10, 0, 3, 8, 3};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(board->GetSLines()[static_cast<size_t>(i)], expected[i]) << i;
    }
    // All 52 offsets are drawn whatever the grid: the first pass starts 52 steps later.
    Rnd rnd;
    rnd.mRndSeed = 4661540;
    for (int i = 0; i < Picture::SL_LEN; ++i) {
        rnd.URnd();
    }
    EXPECT_EQ(board->GetPuzzleRndSeed(), rnd.mRndSeed);
}

TEST_F(BoardFixture, WithoutSlantingNoOffsetIsDrawn) {
    auto board = MakeBoard(600, 800, 4, 4, LINE, 777);
    ASSERT_NE(board, nullptr);
    for (int v : board->GetSLines()) {
        EXPECT_EQ(v, 0);
    }
    // With the switch off the generator state passes through set-up untouched, unlike the 52 steps
    // taken when slanting.
    EXPECT_EQ(board->GetPuzzleRndSeed(), 777);
    EXPECT_EQ(board->GetRnd().mRndSeed, 777);  // LINE takes no draw
}

TEST_F(BoardFixture, NewBoardRecordsItsSeedAndStoredBoardReproducesIt) {
    mSettings.mIsSlanting = true;
    mSettings.mIsQuadratic = true;
    LineLog first;
    auto made = Picture::Create(MakePicture(600, 800), -300, -400, CutSettings(5, 5, CLASSIC, false, 0, mSettings),
                                nullptr, &first);
    ASSERT_NE(made, nullptr);
    // The board was not loaded, so the seed it was cut from has to be asked of it; the 0 passed in
    // is not what the second board gets.
    const int seed = made->GetDivRndSeed();
    // A copy, because the board is destroyed before the comparison.
    const auto slines = made->GetSLines();
    const int puzzleSeed = made->GetPuzzleRndSeed();
    made.reset();

    LineLog again;
    auto loaded = Picture::Create(MakePicture(600, 800), -300, -400, CutSettings(5, 5, CLASSIC, true, seed, mSettings),
                                  nullptr, &again);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetSLines(), slines);
    EXPECT_EQ(loaded->GetPuzzleRndSeed(), puzzleSeed);
    // No CreatePieces call is made on either board, so this compares the lines logged while Create
    // runs.
    EXPECT_EQ(again.mFirst, first.mFirst);
    // Square cells turn the 5 rows asked for into 6: the width gives 120, 800 / 6 = 133 fits and
    // 800 / 7 = 114 does not.
    EXPECT_EQ(loaded->mResY, 6);
}
