// The whole-buffer operations that build pieces: shading on buffers wider than one 64-pixel word, the
// masked copy into a new buffer, and setting every alpha byte.

#include "RasterTestUtil.h"

#include "catalogue/Rnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The bevel table written out pixel by pixel, in visiting order.
void LiteralShade(std::vector<Pixel>& aPx, int aW, int aH) {
    auto opaque = [&](int aX, int aY) { return aPx[static_cast<size_t>(aX + aY * aW)].a == 255; };
    auto step = [&](int aX, int aY, int aRot, bool aPlus) {
        Pixel& p = aPx[static_cast<size_t>(aX + aY * aW)];
        if (p.a != 255) {
            return;
        }
        for (uint8_t* c : {&p.r, &p.g, &p.b}) {
            const int v = *c;
            *c = static_cast<uint8_t>(aPlus ? std::min(v + (aRot << 3) + (v >> aRot), 255)
                                            : std::max(v - (aRot << 3) - (v >> aRot), 8));
        }
    };
    for (int y = 0; y < aH; ++y) {
        for (int x = 0; x < aW; ++x) {
            if (aPx[static_cast<size_t>(x + y * aW)].a == 0) {
                continue;
            }
            const bool l = x > 0 && opaque(x - 1, y);
            const bool r = x < aW - 1 && opaque(x + 1, y);
            const bool p = y > 0 && opaque(x, y - 1);
            const bool n = y < aH - 1 && opaque(x, y + 1);
            const bool nr = x < aW - 1 && y < aH - 1 && opaque(x + 1, y + 1);
            if (!l && r && !n && y < aH - 1 && !nr) {
                step(x, y, 2, false);
                if (y > 0) {
                    step(x, y - 1, 3, false);
                }
            } else if (!l) {
                step(x, y, 2, true);
                if (x < aW - 1) {
                    step(x + 1, y, 3, true);
                }
            } else if (!p && !r && n && x < aW - 1 && !nr) {
                step(x, y, 2, false);
                step(x - 1, y, 3, false);
            } else if (!p) {
                step(x, y, 2, true);
                if (y < aH - 1) {
                    step(x, y + 1, 3, true);
                }
            } else if (!r) {
                step(x, y, 2, false);
                step(x - 1, y, 3, false);
            } else if (!n) {
                step(x, y, 2, false);
                step(x, y - 1, 3, false);
            }
        }
    }
}

} // namespace

// Shapes spanning several 64-pixel words: wholly opaque and wholly empty words, shapes crossing word
// boundaries and the last column, specks of any alpha.
TEST(BufferBuildTest, ShadeMatchesTheLiteralTableAcrossWords) {
    Rnd rnd(4242);
    const int sizes[][2] = {{64, 64}, {128, 128}, {200, 90}, {129, 7}, {65, 140}, {256, 40}};
    for (const auto& size : sizes) {
        const int w = size[0];
        const int h = size[1];
        for (int variant = 0; variant < 3; ++variant) {
            MemSprite sprite(w, h);
            const int x0 = variant == 0 ? 0 : static_cast<int>(rnd.URnd() % static_cast<unsigned>(w / 2));
            const int x1 = variant == 2 ? w : x0 + 1 + static_cast<int>(rnd.URnd() % static_cast<unsigned>(w - x0));
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const bool body = x >= x0 && x < x1 && y >= h / 8 && y < h - h / 8;
                    const bool knob = (x - x1) * (x - x1) + (y - h / 2) * (y - h / 2) < 100;
                    uint8_t a = body || knob ? 255 : 0;
                    if (rnd.URnd() % 53 == 0) {
                        a = static_cast<uint8_t>(rnd.URnd() % 256);
                    }
                    At(sprite, x, y) = {static_cast<uint8_t>(rnd.URnd() % 256), static_cast<uint8_t>(rnd.URnd() % 256),
                                        static_cast<uint8_t>(rnd.URnd() % 256), a};
                }
            }
            std::vector<Pixel> expected = sprite.mBuffer;
            LiteralShade(expected, w, h);
            sprite.Shade(0);
            ASSERT_EQ(sprite.mBuffer, expected) << w << " x " << h << " variant " << variant;
        }
    }
}

// CreateMasked gives what the size constructor and the six-argument masked copy give, for boxes inside
// the source, reaching past any of its edges, and boxes larger or smaller than the buffer.
TEST(BufferBuildTest, CreateMaskedEqualsSizeConstructorAndCopy) {
    MemSprite source(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            At(source, x, y) = {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 7), 99,
                                static_cast<uint8_t>((x + 2 * y) % 5 == 0 ? 1 + 8 : ((x * y) % 3 == 0 ? 16 : 8))};
        }
    }
    struct Case {
        int posX, posY, mask, sizeX, sizeY, tX, tY;
    };
    const Case cases[] = {
        {3, 4, 8, 16, 16, 13, 11},   {0, 0, 16, 64, 32, 40, 30}, {-5, -3, 8, 16, 8, 16, 8},
        {30, 25, 8, 16, 8, 16, 8},   {10, 10, 8, 8, 8, 20, 20},  {2, 2, 8, 4, 4, 0, 0},
        {2, 2, 0x108, 8, 4, 6, 3},   {2, 2, 32, 8, 4, 6, 3},
    };
    for (const Case& c : cases) {
        MemSprite expected(c.sizeX, c.sizeY);
        expected.Fill(source, c.posX, c.posY, c.mask, c.tX, c.tY);
        const auto made = MemSprite::CreateMasked(source, c.posX, c.posY, c.mask, c.sizeX, c.sizeY, c.tX, c.tY);
        EXPECT_EQ(made->GetSizeX(), c.sizeX);
        EXPECT_EQ(made->GetSizeY(), c.sizeY);
        EXPECT_EQ(made->mBuffer, expected.mBuffer) << c.posX << ", " << c.posY << " box " << c.tX << " x " << c.tY;
    }
}

TEST(BufferBuildTest, SetAllAlphaReachesEveryPixelOfOddCounts) {
    for (int count : {1, 2, 7, 15}) {
        MemSprite sprite(count, 1);
        for (int x = 0; x < count; ++x) {
            At(sprite, x, 0) = {static_cast<uint8_t>(x), 2, 3, static_cast<uint8_t>(1 + 16)};
        }
        sprite.SetAllAlpha(200);
        for (int x = 0; x < count; ++x) {
            EXPECT_EQ(At(sprite, x, 0), (Pixel{static_cast<uint8_t>(x), 2, 3, 200})) << count;
        }
    }
}

// Dropped buffers hand their storage on to new ones of the same size: whatever was left in it never shows
// in a new buffer, or in a masked copy or turned frame made in it.
TEST(BufferBuildTest, ReusedStorageLeavesNoTrace) {
    auto dirty = [](int aW, int aH) {
        for (int k = 0; k < 3; ++k) {
            MemSprite junk(aW, aH);
            std::fill(junk.mBuffer.begin(), junk.mBuffer.end(), Pixel{0xAB, 0xCD, 0xEF, 0xFF});
        }
    };
    dirty(16, 8);
    MemSprite blank(16, 8);
    EXPECT_TRUE(std::all_of(blank.mBuffer.begin(), blank.mBuffer.end(),
                            [](Pixel p) { return p == MemSprite::mZeroColor; }));

    MemSprite source(20, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            At(source, x, y) = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7,
                                static_cast<uint8_t>((x + y) % 3 == 0 ? 16 : 8)};
        }
    }
    MemSprite expected(16, 16);
    expected.Fill(source, -2, 3, 8, 13, 11);
    dirty(16, 16);
    EXPECT_EQ(MemSprite::CreateMasked(source, -2, 3, 8, 16, 16, 13, 11)->mBuffer, expected.mBuffer);

    // Quarter turns of a 5 x 3 buffer against the mapping written out; 4 is no quarter turn.
    MemSprite small(5, 3);
    for (int i = 0; i < 15; ++i) {
        small.mBuffer[static_cast<size_t>(i)] = {static_cast<uint8_t>(i + 1), 0, 0, 255};
    }
    for (int rot = 0; rot <= 4; ++rot) {
        dirty(5, 3);
        const auto turned = MemSprite::CreateFrom(small, rot, false);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const Pixel src = At(small, x, y);
                switch (rot) {
                case 0: EXPECT_EQ(At(*turned, x, y), src); break;
                case 1: EXPECT_EQ(At(*turned, 2 - y, x), src); break;
                case 2: EXPECT_EQ(At(*turned, 4 - x, 2 - y), src); break;
                case 3: EXPECT_EQ(At(*turned, y, 4 - x), src); break;
                default: EXPECT_EQ(At(*turned, x, y), MemSprite::mZeroColor); break;
                }
            }
        }
    }
}

// Turns of buffers made of whole 16 x 16 tiles (turned in 4 x 4 blocks), of partial tiles and of both, every
// pixel against the mapping written out. Every byte of every pixel differs, so a swapped lane shows.
TEST(BufferBuildTest, TurnsOfWholeAndPartialTilesMapEveryPixel) {
    const std::pair<int, int> sizes[] = {{16, 16}, {32, 16}, {16, 48}, {40, 24}, {64, 128}, {17, 33}, {4, 20}};
    for (const auto& [w, h] : sizes) {
        MemSprite sou(w, h);
        for (int i = 0; i < w * h; ++i) {
            sou.mBuffer[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                                   static_cast<uint8_t>(i * 7 + 3), static_cast<uint8_t>(i * 13 + 1)};
        }
        for (int rot = 1; rot <= 3; ++rot) {
            const auto out = MemSprite::CreateFrom(sou, rot, false);
            const int outW = rot == 2 ? w : h;
            ASSERT_EQ(out->GetSizeX(), outW);
            int wrong = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int tx = rot == 1 ? h - 1 - y : (rot == 2 ? w - 1 - x : y);
                    const int ty = rot == 1 ? x : (rot == 2 ? h - 1 - y : w - 1 - x);
                    wrong += out->mBuffer[static_cast<size_t>(tx + ty * outW)] != At(sou, x, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0) << w << " x " << h << " turned " << rot;
        }
    }
}

// The alpha plane as bits, against the pixel-by-pixel definition: widths around the 16-pixel blocks and the
// 64-pixel words, alpha bytes of any value, masks of one bit and of several; bits past the last column are 0.
TEST(BufferBuildTest, AlphaBitsMatchEveryPixel) {
    Rnd rnd(99);
    const int widths[] = {1, 15, 16, 17, 63, 64, 65, 100, 130};
    const uint8_t masks[] = {1, 16, 0x1E, 0xFF};
    for (const int w : widths) {
        const int h = 3 + w % 5;
        MemSprite sprite(w, h);
        for (Pixel& p : sprite.mBuffer) {
            p = {static_cast<uint8_t>(rnd.URnd() % 256), 0, 0, static_cast<uint8_t>(rnd.URnd() % 256)};
        }
        const size_t words = (static_cast<size_t>(w) + 63) / 64;
        for (const uint8_t mask : masks) {
            std::vector<uint64_t> bits{~uint64_t{0}};  // whatever it held before is replaced
            sprite.AlphaBits(mask, bits);
            ASSERT_EQ(bits.size(), words * static_cast<size_t>(h)) << w;
            for (int y = 0; y < h; ++y) {
                for (size_t x = 0; x < words * 64; ++x) {
                    const bool expected = x < static_cast<size_t>(w) && (At(sprite, static_cast<int>(x), y).a & mask) != 0;
                    const bool got = ((bits[static_cast<size_t>(y) * words + x / 64] >> (x % 64)) & 1) != 0;
                    ASSERT_EQ(got, expected) << w << " x " << h << " mask " << int(mask) << " at " << x << "," << y;
                }
            }
        }
    }
}
