#include "RasterTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

namespace {

void Line(MemSprite& aSprite, std::initializer_list<int> aPoints) {
    const std::vector<int> points(aPoints);
    aSprite.DrawLine(static_cast<int>(points.size() / 2), points.data(), 1);
}

// The pixels of value 0 reachable 4-connected from (aX, aY): what a fill stopped by lines must cover.
std::set<Pt> Reachable(const MemSprite& aSprite, int aX, int aY) {
    std::set<Pt> seen;
    std::deque<Pt> todo{{aX, aY}};
    while (!todo.empty()) {
        const Pt p = todo.front();
        todo.pop_front();
        if (p.first < 0 || p.second < 0 || p.first >= aSprite.GetSizeX() || p.second >= aSprite.GetSizeY() ||
            seen.count(p) != 0 || aSprite.mBuffer[static_cast<size_t>(p.first + p.second * aSprite.GetSizeX())].a != 0) {
            continue;
        }
        seen.insert(p);
        todo.push_back({p.first + 1, p.second});
        todo.push_back({p.first - 1, p.second});
        todo.push_back({p.first, p.second + 1});
        todo.push_back({p.first, p.second - 1});
    }
    return seen;
}

} // namespace

// A diamond of diagonal (8-connected) lines holds a 4-connected fill: the inside is filled, the ring pixels
// that share an edge with it are claimed, nothing outside changes.
TEST(FillTest, ClosedRingHoldsTheFill) {
    MemSprite sprite(21, 21);
    Line(sprite, {10, 2, 18, 10, 10, 18, 2, 10, 10, 2});
    const std::set<Pt> ring = PixelsWithAlpha(sprite, 1);
    const std::set<Pt> inside = Reachable(sprite, 10, 10);
    ASSERT_GT(inside.size(), 50u);
    ASSERT_EQ(inside.count({0, 0}), 0u);

    sprite.Fill(10, 10, 16 + 1, 16);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            const uint8_t a = At(sprite, x, y).a;
            if (inside.count({x, y}) != 0) {
                EXPECT_EQ(a, 16) << x << "," << y;
            } else if (ring.count({x, y}) != 0) {
                const bool touches = inside.count({x + 1, y}) || inside.count({x - 1, y}) ||
                                     inside.count({x, y + 1}) || inside.count({x, y - 1});
                EXPECT_EQ(a, touches ? 17 : 1) << x << "," << y;
            } else {
                EXPECT_EQ(a, 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(sprite.mMin_X, 3);
    EXPECT_EQ(sprite.mMax_X, 17);
    EXPECT_EQ(sprite.mMin_Y, 3);
    EXPECT_EQ(sprite.mMax_Y, 17);
    EXPECT_EQ(MemSprite::mFillDataPtr, -1);
}

// The board of the game in small: four straight cuts, nine cells filled from their centres in board order
// with their piece bits. Every pixel ends up in a piece; line pixels go to the first fill that touches them
// and crossings to the cell on their lower-left side.
TEST(FillTest, FourLineBoardFilledCellByCell) {
    MemSprite sprite(60, 80);
    Line(sprite, {20, 0, 20, 79});
    Line(sprite, {40, 0, 40, 79});
    Line(sprite, {0, 26, 59, 26});
    Line(sprite, {0, 53, 59, 53});
    const int xs[] = {0, 20, 40, 60};
    const int ys[] = {0, 26, 53, 80};
    auto bitOf = [](int aRow, int aCol) {
        if (aRow % 2 == 1) {
            return aCol % 2 == 0 ? 2 : 4;
        }
        return aCol % 2 == 1 ? 8 : 16;
    };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const int bit = bitOf(j, i);
            sprite.Fill((xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2, static_cast<uint8_t>(bit + 1),
                        static_cast<uint8_t>(bit));
            // The box covers the cell's own pixels between the lines.
            EXPECT_EQ(sprite.mMin_X, i == 0 ? 0 : xs[i] + 1) << i << "," << j;
            EXPECT_EQ(sprite.mMax_X, i == 2 ? 59 : xs[i + 1] - 1) << i << "," << j;
            EXPECT_EQ(sprite.mMin_Y, j == 0 ? 0 : ys[j] + 1) << i << "," << j;
            EXPECT_EQ(sprite.mMax_Y, j == 2 ? 79 : ys[j + 1] - 1) << i << "," << j;
        }
    }
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 60; ++x) {
            EXPECT_NE(At(sprite, x, y).a & 30, 0) << x << "," << y;
        }
    }
    struct Spot {
        int x, y, alpha;
    } spots[] = {
        {20, 26, 17},  // crossing: the lower-left cell (row 0, column 0) takes it
        {40, 26, 9},   // crossing below row 1 between columns 1 and 2: cell (0, 1)
        {20, 53, 3},   // cell (1, 0)
        {40, 53, 5},   // cell (1, 1)
        {20, 10, 17},  // vertical line pixel: the left cell fills first
        {10, 26, 17},  // horizontal line pixel: the cell below fills first
        {50, 53, 3},   // row 1, column 2 has bit 2
        {30, 40, 4},   // inside the middle cell
        {59, 79, 16},  // the top-right corner
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(At(sprite, s.x, s.y).a, s.alpha) << s.x << "," << s.y;
    }
}

TEST(FillTest, EarlierClaimsAreWalls) {
    // A column of line pixels, one of them already claimed by piece 8.
    MemSprite sprite(5, 3);
    Line(sprite, {2, 0, 2, 2});
    At(sprite, 2, 1).a = 8 + 1;
    sprite.Fill(0, 1, 16 + 1, 16);
    EXPECT_EQ(At(sprite, 2, 1).a, 9);
    EXPECT_EQ(At(sprite, 2, 0).a, 17);
    EXPECT_EQ(At(sprite, 2, 2).a, 17);
    EXPECT_EQ(At(sprite, 3, 1).a, 0);
    // Pixels of another piece without the line bit are free.
    MemSprite other(3, 1);
    At(other, 1, 0).a = 4;
    other.Fill(0, 0, 2 + 1, 2);
    EXPECT_EQ(At(other, 1, 0).a, 6);
    EXPECT_EQ(At(other, 2, 0).a, 2);
}

TEST(FillTest, StartOnALineSpreadsToBothSides) {
    MemSprite sprite(9, 5);
    Line(sprite, {4, 0, 4, 4});
    sprite.Fill(4, 2, 2 + 1, 2);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(At(sprite, x, y).a, x == 4 ? 3 : 2) << x << "," << y;
        }
    }
    EXPECT_EQ(sprite.mMin_X, 0);
    EXPECT_EQ(sprite.mMax_X, 8);
}

TEST(FillTest, BoundingBoxes) {
    // Bounded only by the edges: the whole buffer.
    MemSprite whole(7, 4);
    whole.Fill(3, 2, 17, 16);
    EXPECT_EQ(PixelsWithAlpha(whole, 16).size(), 28u);
    EXPECT_EQ((std::array<int, 4>{whole.mMin_X, whole.mMin_Y, whole.mMax_X, whole.mMax_Y}),
              (std::array<int, 4>{0, 0, 6, 3}));
    // A single pixel walled in by line pixels: its claimed walls lie outside the box.
    MemSprite single(5, 5);
    for (Pt p : {Pt{2, 1}, Pt{1, 2}, Pt{3, 2}, Pt{2, 3}}) {
        At(single, p.first, p.second).a = 1;
    }
    single.Fill(2, 2, 5, 4);
    EXPECT_EQ((std::array<int, 4>{single.mMin_X, single.mMin_Y, single.mMax_X, single.mMax_Y}),
              (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(PixelsWithAlpha(single, 4), (std::set<Pt>{{2, 2}, {2, 1}, {1, 2}, {3, 2}, {2, 3}}));
    EXPECT_EQ(At(single, 2, 2).a, 4);
    EXPECT_EQ(At(single, 2, 1).a, 5);
}

// Started in a corner, a depth-first fill holds every pixel on its stack: far more than the initial
// capacity. The stack grows and the fill stays exact.
TEST(FillTest, StackGrowsPastItsInitialSize) {
    MemSprite sprite(400, 300);
    sprite.Fill(0, 0, 3, 2);
    EXPECT_EQ(PixelsWithAlpha(sprite, 2).size(), 400u * 300u);
    EXPECT_GT(MemSprite::mFillDataBuffer.size(), static_cast<size_t>(MemSprite::FILLERSIZE));
    EXPECT_EQ(MemSprite::mFillDataPtr, -1);
    // Later fills reuse the grown stack.
    MemSprite small(3, 3);
    small.Fill(1, 1, 5, 4);
    EXPECT_EQ(PixelsWithAlpha(small, 4).size(), 9u);
}

TEST(FillTest, StartOutsideTheBufferDoesNothing) {
    for (Pt start : {Pt{-1, 0}, Pt{0, -1}, Pt{6, 0}, Pt{0, 4}, Pt{100000, 2}}) {
        MemSprite sprite(6, 4);
        sprite.Fill(start.first, start.second, 3, 2);
        EXPECT_TRUE(PixelsWithAlpha(sprite, 0xFF).empty()) << start.first << "," << start.second;
        EXPECT_GT(sprite.mMin_X, sprite.mMax_X);  // an empty box
    }
}

// A fill mask outside the wall mask still treats filled pixels as done, so the fill ends.
TEST(FillTest, FillBitIsAlwaysAWall) {
    MemSprite sprite(5, 5);
    sprite.Fill(2, 2, 1, 2);
    EXPECT_EQ(PixelsWithAlpha(sprite, 2).size(), 25u);
    EXPECT_EQ(MemSprite::mFillDataPtr, -1);
}
