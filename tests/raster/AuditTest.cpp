// Independent checks of the generator and the raster operations on the cases where a fast path or a
// loose reading would go wrong: negative steps of the line rasteriser, the order in which the fill claims
// line pixels, the crossing rule at the buffer's edges, shading across 64-pixel words and on one-pixel
// buffers, and quarter turns of thin and odd-sized buffers. The expected values are worked out by hand
// from the rules, not taken from the code.

#include "RasterTestUtil.h"

#include "catalogue/Rnd.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace {

void Paint(MemSprite& aSprite, uint8_t aAlpha) {
    for (Pixel& p : aSprite.mBuffer) {
        p.a = aAlpha;
    }
}

Pixel Grey(int aValue) {
    const auto v = static_cast<uint8_t>(aValue);
    return {v, v, v, 255};
}

} // namespace

// From every start state of the constructor the sequence runs into a cycle of 196, 282 or 24 states; this
// holds only if every step of URnd, the shifted 16-bit state included, is exact.
TEST(AuditRndTest, StartStatesRunIntoTheKnownCycles) {
    std::map<int, int> cycles;
    std::vector<int> seenAt(65536);
    for (int32_t start = 4661540; start <= 4665635; ++start) {
        std::fill(seenAt.begin(), seenAt.end(), -1);
        Rnd rnd(start);
        int draws = 0;
        int state = 0;
        for (;;) {
            rnd.URnd();
            ++draws;
            state = rnd.GetRndSeed();
            ASSERT_GE(state, -32768);
            ASSERT_LE(state, 32767);
            int& seen = seenAt[static_cast<size_t>(state + 32768)];
            if (seen >= 0) {
                break;
            }
            seen = draws;
        }
        ++cycles[draws - seenAt[static_cast<size_t>(state + 32768)]];
    }
    EXPECT_EQ(cycles, (std::map<int, int>{{24, 8}, {196, 2430}, {282, 1658}}));
}

// Falling segments have a negative step, which the division truncates toward zero (not down), so the
// minor coordinate changes one pixel later than an exact half would suggest. The start is the lower end
// (y-major) or the left end (x-major) whichever way the points are given.
TEST(AuditLineTest, NegativeStepsTruncateTowardZero) {
    struct Case {
        const char* name;
        std::vector<int> points;
        std::set<Pt> pixels;
    } cases[] = {
        // x-major from (0, 1): step = -65536 / 6 = -10922, acc = 98303 - 10922 k; k = 3 gives 65537 -> 1.
        {"x-major falling", {0, 1, 6, 0}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}}},
        {"x-major falling reversed", {6, 0, 0, 1}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}}},
        // y-major from (1, 0), the lower end: s = -dx = -1, the same step on the other axis.
        {"y-major leaning left", {0, 6, 1, 0}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}, {0, 6}}},
        {"y-major leaning left reversed", {1, 0, 0, 6}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}, {0, 6}}},
        // |dx| = |dy| falling is x-major from the left end: (0, 3), step -65536.
        {"45 degrees falling", {3, 0, 0, 3}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
    };
    for (const Case& c : cases) {
        MemSprite sprite(7, 7);
        sprite.DrawLine(2, c.points.data(), 1);
        EXPECT_EQ(PixelsWithAlpha(sprite, 1), c.pixels) << c.name;
    }
}

// One-pixel-wide and one-pixel-high buffers: the fill never looks past the single column or row, a line
// pixel between two fills goes to the first, and the box covers the filled pixels only.
TEST(AuditFillTest, OnePixelBuffers) {
    struct Case {
        int w, h;
        Pt line, first, second;
        std::array<int, 4> firstBox, secondBox;  // min x, min y, max x, max y
    } cases[] = {
        {1, 5, {0, 2}, {0, 0}, {0, 4}, {0, 0, 0, 1}, {0, 3, 0, 4}},
        {5, 1, {2, 0}, {0, 0}, {4, 0}, {0, 0, 1, 0}, {3, 0, 4, 0}},
    };
    for (const Case& c : cases) {
        MemSprite sprite(c.w, c.h);
        At(sprite, c.line.first, c.line.second).a = 1;
        sprite.Fill(c.first.first, c.first.second, 17, 16);
        EXPECT_EQ((std::array<int, 4>{sprite.mMin_X, sprite.mMin_Y, sprite.mMax_X, sprite.mMax_Y}), c.firstBox);
        sprite.Fill(c.second.first, c.second.second, 3, 2);
        EXPECT_EQ((std::array<int, 4>{sprite.mMin_X, sprite.mMin_Y, sprite.mMax_X, sprite.mMax_Y}), c.secondBox);
        std::vector<int> alphas;
        for (const Pixel& p : sprite.mBuffer) {
            alphas.push_back(p.a);
        }
        EXPECT_EQ(alphas, (std::vector<int>{16, 16, 17, 2, 2})) << c.w << " x " << c.h;
    }
    MemSprite single(1, 1);
    single.Fill(0, 0, 9, 8);
    EXPECT_EQ(single.mBuffer[0].a, 8);
    EXPECT_EQ((std::array<int, 4>{single.mMin_X, single.mMin_Y, single.mMax_X, single.mMax_Y}),
              (std::array<int, 4>{0, 0, 0, 0}));
}

// Full lines at x = 2 and y = 2, filled from the lower-left cell: the crossing pixel is claimed only when
// the two pixels beyond it exist and all four pixels around the claim are untaken line pixels.
TEST(AuditFillTest, CrossingRuleConditions) {
    struct Case {
        const char* name;
        int w, h;
        Pt preset;      // a pixel given to another piece (alpha 1 + 8) before the fill; (-1, -1) for none
        int crossing;  // alpha of (2, 2) afterwards
    } cases[] = {
        {"inside", 5, 5, {-1, -1}, 17},
        {"top row", 5, 3, {-1, -1}, 1},       // y + 2 > last row
        {"last column", 3, 5, {-1, -1}, 1},   // x + 2 > last column
        {"right arm taken", 5, 5, {3, 2}, 1},
        {"upper arm taken", 5, 5, {2, 3}, 1},
        {"crossing taken", 5, 5, {2, 2}, 9},
    };
    for (const Case& c : cases) {
        MemSprite sprite(c.w, c.h);
        const int vertical[] = {2, 0, 2, c.h - 1};
        const int horizontal[] = {0, 2, c.w - 1, 2};
        sprite.DrawLine(2, vertical, 1);
        sprite.DrawLine(2, horizontal, 1);
        if (c.preset.first >= 0) {
            At(sprite, c.preset.first, c.preset.second).a = 9;
        }
        sprite.Fill(0, 0, 17, 16);
        EXPECT_EQ(At(sprite, 2, 2).a, c.crossing) << c.name;
        // The line pixels around the cell are claimed in every case.
        for (Pt p : {Pt{2, 0}, Pt{2, 1}, Pt{0, 2}, Pt{1, 2}}) {
            EXPECT_EQ(At(sprite, p.first, p.second).a, 17) << c.name << " " << p.first << "," << p.second;
        }
    }
}

// The crossing rule reads the four pixels as they are at the moment of the claim, so the order of the
// depth-first walk decides it. The region is the three free pixels (1, 1), (0, 1), (0, 2); the crossing
// pixel (2, 2) with its arms (1, 2), (2, 1), (3, 2), (2, 3) are line pixels; all else belongs to another
// piece. Started at (1, 1), the right look claims (2, 1) while (1, 2) is still untaken, so (2, 2) goes
// with it. Started at (0, 2), the right look claims (1, 2) first, and the later claim of (2, 1) from
// (1, 1) finds (1, 2) taken.
TEST(AuditFillTest, WalkOrderDecidesTheCrossing) {
    struct Case {
        Pt start;
        int crossing;
    } cases[] = {{{1, 1}, 17}, {{0, 2}, 1}};
    for (const Case& c : cases) {
        MemSprite sprite(5, 5);
        Paint(sprite, 9);
        for (Pt p : {Pt{1, 1}, Pt{0, 1}, Pt{0, 2}}) {
            At(sprite, p.first, p.second).a = 0;
        }
        for (Pt p : {Pt{2, 2}, Pt{1, 2}, Pt{2, 1}, Pt{3, 2}, Pt{2, 3}}) {
            At(sprite, p.first, p.second).a = 1;
        }
        sprite.Fill(c.start.first, c.start.second, 17, 16);
        EXPECT_EQ(At(sprite, 2, 2).a, c.crossing) << c.start.first << "," << c.start.second;
        EXPECT_EQ(At(sprite, 1, 2).a, 17);
        EXPECT_EQ(At(sprite, 2, 1).a, 17);
        EXPECT_EQ(At(sprite, 3, 2).a, 1);
        EXPECT_EQ(At(sprite, 2, 3).a, 1);
        std::set<Pt> piece{{1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 1}};
        if (c.crossing == 17) {
            piece.insert({2, 2});
        }
        EXPECT_EQ(PixelsWithAlpha(sprite, 16), piece);
        EXPECT_EQ((std::array<int, 4>{sprite.mMin_X, sprite.mMin_Y, sprite.mMax_X, sprite.mMax_Y}),
                  (std::array<int, 4>{0, 1, 1, 2}));
    }
}

// An opaque W x 5 grey-100 rectangle with a transparent border comes out, top row first, as the worked
// 6 x 5 example: its first two columns, then the middle column repeated, then its last two columns (each
// pixel is only changed by its own visit and by its four neighbours' visits). Placed across the 64-pixel
// and 8-pixel boundaries a word-wise or span-wise shader works on, and with the buffer's last column right
// after the rectangle.
TEST(AuditShadeTest, RectanglesAcrossWordBoundaries) {
    const std::array<int, 5> first{59, 100, 141, 141, 141};
    const std::array<int, 5> second{59, 95, 136, 177, 186};
    const std::array<int, 5> middle{59, 64, 100, 136, 141};
    const std::array<int, 5> beforeLast{28, 32, 64, 95, 100};
    const std::array<int, 5> last{59, 59, 59, 59, 59};
    struct Case {
        int w, x0;
    } cases[] = {{6, 1}, {6, 60}, {6, 62}, {9, 57}, {62, 1}, {63, 1}, {64, 1}, {70, 58}, {129, 1}};
    for (const Case& c : cases) {
        const int sizeX = c.x0 + c.w + 1;
        MemSprite sprite(sizeX, 7);
        for (int y = 1; y <= 5; ++y) {
            for (int x = c.x0; x < c.x0 + c.w; ++x) {
                At(sprite, x, y) = Grey(100);
            }
        }
        sprite.Shade(0);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < sizeX; ++x) {
                const int col = x - c.x0;
                if (y < 1 || y > 5 || col < 0 || col >= c.w) {
                    EXPECT_EQ(At(sprite, x, y), MemSprite::mZeroColor) << c.w << "@" << c.x0 << " " << x << "," << y;
                    continue;
                }
                const std::array<int, 5>& column = col == 0 ? first
                                                   : col == 1 ? second
                                                   : col == c.w - 2 ? beforeLast
                                                   : col == c.w - 1 ? last
                                                                    : middle;
                EXPECT_EQ(At(sprite, x, y), Grey(column[static_cast<size_t>(5 - y)]))
                    << c.w << "@" << c.x0 << " " << x << "," << y;
            }
        }
    }
}

// A fully opaque W x 5 buffer: at the buffer's edges the two dark-corner cases need a row above or a column
// to the right, so the corners differ from the bordered rectangle. Top-left (0, 4) is lightened and
// lightens (1, 4), which as a pixel without N is then darkened (100 -> 136 -> 86); bottom-right (W-1, 0)
// is lightened and lightens (W-1, 1), which as a pixel without R is then darkened (86) and darkens its left
// neighbour. Columns listed top row first.
TEST(AuditShadeTest, OpaqueBuffersFlushWithTheEdges) {
    const std::array<int, 5> first{141, 141, 141, 141, 141};
    const std::array<int, 5> second{86, 95, 136, 177, 186};
    const std::array<int, 5> middle{59, 64, 100, 136, 141};
    const std::array<int, 5> beforeLast{28, 32, 64, 95, 141};
    const std::array<int, 5> last{59, 59, 59, 86, 141};
    for (int w : {6, 9, 17, 63, 64, 65, 66, 130}) {
        MemSprite sprite(w, 5);
        for (Pixel& p : sprite.mBuffer) {
            p = Grey(100);
        }
        sprite.Shade(0);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::array<int, 5>& column = x == 0 ? first
                                                   : x == 1 ? second
                                                   : x == w - 2 ? beforeLast
                                                   : x == w - 1 ? last
                                                                : middle;
                EXPECT_EQ(At(sprite, x, y), Grey(column[static_cast<size_t>(4 - y)])) << w << " " << x << "," << y;
            }
        }
    }
}

// Buffers of one column or one row, fully opaque grey 100. A column: every pixel lacks L and R, so each is
// lightened once (141). A row of three: (0, 0) is lightened (141) and lightens (1, 0) with ROT_PLUS2
// (136); (1, 0) has L and no P and is lightened again (186); (2, 0) has no N, so the dark corner case does
// not apply and it is lightened (141).
TEST(AuditShadeTest, OneColumnAndOneRow) {
    struct Case {
        int w, h;
        std::vector<int> values;
    } cases[] = {
        {1, 1, {141}},
        {1, 4, {141, 141, 141, 141}},
        {3, 1, {141, 186, 141}},
        {2, 1, {141, 186}},
    };
    for (const Case& c : cases) {
        MemSprite sprite(c.w, c.h);
        for (Pixel& p : sprite.mBuffer) {
            p = Grey(100);
        }
        sprite.Shade(0);
        std::vector<int> values;
        for (const Pixel& p : sprite.mBuffer) {
            EXPECT_EQ(p.a, 255);
            values.push_back(p.r);
        }
        EXPECT_EQ(values, c.values) << c.w << " x " << c.h;
    }
}

// Quarter turns of thin and odd-sized buffers (one pixel, one column, one row, sizes crossing a 16-pixel
// tile) follow the destination table; values other than 0 to 3 give a transparent buffer whose size
// depends on whether the value is odd, negative values included.
TEST(AuditCreateFromTest, ThinAndOddSizes) {
    const Pt sizes[] = {{1, 1}, {1, 5}, {5, 1}, {17, 33}, {33, 17}};
    for (const Pt& size : sizes) {
        const int w = size.first;
        const int h = size.second;
        MemSprite sou(w, h);
        for (size_t i = 0; i < sou.mBuffer.size(); ++i) {
            sou.mBuffer[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7, static_cast<uint8_t>(1 + i % 200)};
        }
        for (int rot = -3; rot <= 5; ++rot) {
            auto out = MemSprite::CreateFrom(sou, rot, false);
            const bool odd = rot % 2 != 0;
            ASSERT_EQ(out->GetSizeX(), odd ? h : w) << w << "x" << h << " rot " << rot;
            ASSERT_EQ(out->GetSizeY(), odd ? w : h) << w << "x" << h << " rot " << rot;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    Pt d{-1, -1};
                    if (rot == 0) d = {x, y};
                    if (rot == 1) d = {h - 1 - y, x};
                    if (rot == 2) d = {w - 1 - x, h - 1 - y};
                    if (rot == 3) d = {y, w - 1 - x};
                    if (d.first >= 0) {
                        EXPECT_EQ(At(*out, d.first, d.second), At(sou, x, y)) << w << "x" << h << " rot " << rot;
                    }
                }
            }
            if (rot < 0 || rot > 3) {
                for (const Pixel& p : out->mBuffer) {
                    EXPECT_EQ(p, MemSprite::mZeroColor) << w << "x" << h << " rot " << rot;
                }
            }
        }
    }
}

// A turned frame is shaded after turning: a 2 x 1 grey-100 row turned a quarter is a column (141, 141),
// whereas shading first would give the row's (141, 186) turned.
TEST(AuditCreateFromTest, ShadingFollowsTheTurn) {
    MemSprite sou(2, 1);
    sou.mBuffer = {Grey(100), Grey(100)};
    for (int rot : {1, 3}) {
        auto out = MemSprite::CreateFrom(sou, rot, true);
        ASSERT_EQ(out->GetSizeX(), 1);
        EXPECT_EQ(out->mBuffer, (std::vector<Pixel>{Grey(141), Grey(141)})) << rot;
    }
    auto half = MemSprite::CreateFrom(sou, 2, true);
    EXPECT_EQ(half->mBuffer, (std::vector<Pixel>{Grey(141), Grey(186)}));
    EXPECT_EQ(sou.mBuffer, (std::vector<Pixel>{Grey(100), Grey(100)}));  // the source is untouched
}

// The piece buffer is made in one step by CreateMasked, which must give what the size constructor followed
// by the six-argument masked copy gives: inside the 3 x 2 box a pixel arrives opaque with its colour when
// its alpha has the mask bit (only the mask's low 8 bits count), everything else of the 4 x 4 buffer is
// transparent black, even where the source beyond the box matches.
TEST(AuditMaskedCopyTest, CreateMaskedEqualsSizeConstructorAndCopy) {
    MemSprite sou(6, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            At(sou, x, y) = {static_cast<uint8_t>(10 * x + y), 1, 2, 8};
        }
    }
    At(sou, 2, 1).a = 1 + 8;
    At(sou, 3, 1).a = 16;
    At(sou, 4, 1).a = 8;
    At(sou, 2, 2).a = 1;
    At(sou, 3, 2).a = 8 + 16;
    At(sou, 4, 2).a = 0;
    const Pixel z = MemSprite::mZeroColor;
    const std::vector<Pixel> expected{
        {21, 1, 2, 255}, z, {41, 1, 2, 255}, z,  // row 0: source row 1
        z, {32, 1, 2, 255}, z, z,                // row 1: source row 2
        z, z, z, z,
        z, z, z, z,
    };
    for (int mask : {8, 0x100 | 8}) {
        auto made = MemSprite::CreateMasked(sou, 2, 1, mask, 4, 4, 3, 2);
        ASSERT_EQ(made->GetSizeX(), 4);
        ASSERT_EQ(made->GetSizeY(), 4);
        EXPECT_EQ(made->mBuffer, expected) << mask;
        MemSprite copied(4, 4);
        copied.Fill(sou, 2, 1, mask, 3, 2);
        EXPECT_EQ(copied.mBuffer, expected) << mask;
    }
    // A box as large as the buffer leaves nothing to clear; a box of no rows copies nothing.
    auto whole = MemSprite::CreateMasked(sou, 0, 0, 16, 2, 2, 2, 2);
    EXPECT_EQ(whole->mBuffer, (std::vector<Pixel>(4, z)));
    auto none = MemSprite::CreateMasked(sou, 0, 0, 8, 2, 2, 2, 0);
    EXPECT_EQ(none->mBuffer, (std::vector<Pixel>(4, z)));
    auto all = MemSprite::CreateMasked(sou, 0, 0, 8, 2, 2, 2, 2);
    EXPECT_EQ(all->mBuffer, (std::vector<Pixel>{{0, 1, 2, 255}, {10, 1, 2, 255}, {1, 1, 2, 255}, {11, 1, 2, 255}}));
}
