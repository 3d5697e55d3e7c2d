// The crystal divider: line intersections, where the spokes meet, and which sides are drawn.

#include "BoardFixture.h"

#include <set>
#include <utility>

TEST(PictureIntersection, CrossingParallelAndRounding) {
    I2Vect ip{0, 0};
    Picture::GetIntersection(ip, {0, 0}, {0, 10}, {-5, 5}, {5, 5});
    EXPECT_EQ(ip, (I2Vect{0, 5}));
    ip = {77, 88};
    Picture::GetIntersection(ip, {0, 0}, {10, 0}, {0, 5}, {10, 5});  // parallel: left as it was
    EXPECT_EQ(ip, (I2Vect{77, 88}));
    // x = -2.3 rounds as trunc(-2.3 + 0.5) = -1 (toward zero).
    Picture::GetIntersection(ip, {-3, 0}, {-2, 10}, {-10, 7}, {10, 7});
    EXPECT_EQ(ip, (I2Vect{-1, 7}));
}

TEST_F(BoardFixture, CrystalSpokesMeetAtTheGridCorners) {
    LineLog log;
    auto board = MakeBoard(600, 800, 3, 3, CRYSTAL, 4661540, &log);
    ASSERT_NE(board, nullptr);
    std::set<std::pair<int, int>> ends;
    for (const std::vector<int>& segment : log.mFirst) {
        ASSERT_EQ(segment.size(), 4u);  // every segment is drawn on its own
        for (size_t k = 0; k < 4; k += 2) {
            EXPECT_GE(segment[k], 0);
            EXPECT_LE(segment[k], 599);
            EXPECT_GE(segment[k + 1], 0);
            EXPECT_LE(segment[k + 1], 799);
            ends.insert({segment[k], segment[k + 1]});
        }
        // The picture's edges are never drawn.
        EXPECT_FALSE(segment[0] == 0 && segment[2] == 0);
        EXPECT_FALSE(segment[1] == 0 && segment[3] == 0);
    }
    // Without slanting the inner grid corners lie at (c * mSX, r * mSY), and four sides meet at each, so
    // some owner always draws a spoke to it.
    for (int r = 1; r < 3; ++r) {
        for (int c = 1; c < 3; ++c) {
            EXPECT_TRUE(ends.count({(c * board->GetSX()) >> 8, (r * board->GetSY()) >> 8}))
                << c << "," << r;
        }
    }
    CutAll(*board, mRoot);
    EXPECT_EQ(log.mSecond, log.mFirst);
}
