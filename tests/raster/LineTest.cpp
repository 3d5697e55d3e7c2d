/*
 * Checks which pixels MemSprite's line drawing touches and how it changes them. Points go in as
 * flat x, y arrays with a point count, and results are read back from the buffer of a small
 * sprite. DrawLine must only OR a mask into the alpha, while DrawLineXor inverts the three
 * colours, so a second identical call undoes the first.
 */
#include "RasterTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct LineCase {
    const char* name;
    std::vector<int> points;
    std::set<Pt> pixels;
};

} // namespace

TEST(LineTest, SegmentsVisitTheNearestPixels) {
    // The first segment is at y = 0.5 for x = 1 and expects pixel 0; at x = 3 it is at 1.5 and
    // expects 1. Ties go to the smaller coordinate whichever end comes first, so reversed cases
    // list the same set. The "far outside" segment has an x difference of exactly INT_MAX.
    const LineCase cases[] = {
        {"x-major", {0, 0, 4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"x-major reversed", {4, 2, 0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"x-major falling", {0, 2, 4, 0}, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
        {"x-major falling reversed", {4, 0, 0, 2}, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
        {"y-major", {0, 0, 2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {"y-major reversed", {2, 4, 0, 0}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {"45 degrees", {0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"vertical", {5, 1, 5, 4}, {{5, 1}, {5, 2}, {5, 3}, {5, 4}}},
        {"single point", {2, 3, 2, 3}, {{2, 3}}},
        {"polyline", {0, 0, 3, 0, 3, 2}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}},
        // Points outside the buffer: only the pixels inside are drawn.
        {"clipped diagonal", {-5, -5, 10, 10}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
        {"clipped y-major", {1, -20, 1, 2}, {{1, 0}, {1, 1}, {1, 2}}},
        {"outside point", {-1, 3, -1, 3}, {}},
        {"far outside", {INT_MIN / 2, 0, INT_MAX / 2, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
    };
    for (const LineCase& c : cases) {
        MemSprite sprite(8, 8);
        sprite.DrawLine(static_cast<int>(c.points.size() / 2), c.points.data(), 1);
        EXPECT_EQ(PixelsWithAlpha(sprite, 0xFF), c.pixels) << c.name;
        // The polyline visits (3, 0) twice: 1 | 1 stays 1, where adding the mask would leave 2.
        for (const Pixel& p : sprite.mBuffer) {
            EXPECT_TRUE(p.a == 0 || p.a == 1) << c.name;
        }
    }
}

TEST(LineTest, FewerThanTwoPointsDrawNothing) {
    const int points[] = {1, 1, 2, 2};
    // The length counts points, not ints. One point draws nothing, unlike two equal points, which
    // draw their pixel.
    for (int len : {0, 1}) {
        MemSprite sprite(4, 4);
        sprite.DrawLine(len, points, 1);
        sprite.DrawLineXor(len, points);
        for (const Pixel& p : sprite.mBuffer) {
            EXPECT_EQ(p, MemSprite::mZeroColor) << len;
        }
    }
}

TEST(LineTest, DrawLineOrsTheMaskAndKeepsColours) {
    MemSprite sprite(6, 6);
    for (Pixel& p : sprite.mBuffer) {
        p = {10, 20, 30, 4};
    }
    const int points[] = {0, 0, 5, 3};
    sprite.DrawLine(2, points, 1);
    sprite.DrawLine(2, points, 1);  // twice is the same as once
    EXPECT_EQ(At(sprite, 0, 0), (Pixel{10, 20, 30, 5}));
    EXPECT_EQ(At(sprite, 5, 3), (Pixel{10, 20, 30, 5}));
    EXPECT_EQ(At(sprite, 0, 5), (Pixel{10, 20, 30, 4}));
    // The segment is x-major from column 0 to 5, so it marks one pixel per column.
    EXPECT_EQ(PixelsWithAlpha(sprite, 1).size(), 6u);
}

TEST(LineTest, XorInvertsColoursAndTwiceRestores) {
    MemSprite sprite(8, 8);
    for (size_t i = 0; i < sprite.mBuffer.size(); ++i) {
        sprite.mBuffer[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(3 * i), static_cast<uint8_t>(7 * i), 1};
    }
    const std::vector<Pixel> original = sprite.mBuffer;
    const int segment[] = {1, 1, 6, 3};
    sprite.DrawLineXor(2, segment);
    // Index 9 holds the colours 9, 27 and 63, so the inverted pixel must be 246, 228 and 192 with
    // its alpha still 1.
    const Pixel before = original[1 + 8];
    EXPECT_EQ(At(sprite, 1, 1), (Pixel{static_cast<uint8_t>(255 - before.r), static_cast<uint8_t>(255 - before.g),
                                              static_cast<uint8_t>(255 - before.b), 1}));
    sprite.DrawLineXor(2, segment);
    EXPECT_EQ(sprite.mBuffer, original);

    // An inner vertex of a polyline is visited twice and keeps its colour; so does a pixel on two lines.
    const int polyline[] = {0, 4, 4, 4, 4, 0};
    sprite.DrawLineXor(3, polyline);
    EXPECT_EQ(At(sprite, 4, 4), original[4 + 4 * 8]);
    EXPECT_NE(At(sprite, 3, 4), original[3 + 4 * 8]);
    EXPECT_NE(At(sprite, 4, 3), original[4 + 3 * 8]);
    // Column 2 meets the polyline's row at (2, 4), which is already inverted once.
    const int crossing[] = {2, 0, 2, 7};
    sprite.DrawLineXor(2, crossing);
    EXPECT_EQ(At(sprite, 2, 4), original[2 + 4 * 8]);
}
