#include "RasterTestUtil.h"

#include "catalogue/Rnd.h"

#include <gtest/gtest.h>

#include <array>

namespace {

void FillAll(MemSprite& aSprite, Pixel aColor) {
    for (Pixel& p : aSprite.mBuffer) {
        p = aColor;
    }
}

} // namespace

TEST(MaskedCopyTest, MaskDecidesOpacity) {
    MemSprite sou(6, 6);
    FillAll(sou, {40, 50, 60, 0});
    At(sou, 2, 3) = {11, 22, 33, 1 + 8};
    At(sou, 3, 3) = {44, 55, 66, 16};
    struct Case {
        int mask;
        Pixel at23, at33;
    } cases[] = {
        {8, {11, 22, 33, 255}, {0, 0, 0, 0}},
        {16, {0, 0, 0, 0}, {44, 55, 66, 255}},
        {0x100 | 8, {11, 22, 33, 255}, {0, 0, 0, 0}},  // only the low 8 bits of the mask count
        {2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MemSprite dst(4, 4);
        FillAll(dst, {9, 9, 9, 9});
        dst.Fill(sou, 1, 2, c.mask);
        EXPECT_EQ(At(dst, 1, 1), c.at23) << c.mask;
        EXPECT_EQ(At(dst, 2, 1), c.at33) << c.mask;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                if (!((x == 1 || x == 2) && y == 1)) {
                    EXPECT_EQ(At(dst, x, y), MemSprite::mZeroColor) << c.mask << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(MaskedCopyTest, BoxCopyClearsTheRest) {
    MemSprite sou(5, 5);
    FillAll(sou, {70, 80, 90, 4});
    MemSprite dst(4, 4);
    FillAll(dst, {1, 2, 3, 4});
    dst.Fill(sou, 1, 1, 4, 3, 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inBox = x < 3 && y < 2;
            EXPECT_EQ(At(dst, x, y), (inBox ? Pixel{70, 80, 90, 255} : MemSprite::mZeroColor)) << x << "," << y;
        }
    }
}

// A box reaching past the source, or wider than the destination, reads and writes only inside the buffers;
// the source pixels beyond its edge count as unmatched.
TEST(MaskedCopyTest, OutOfRangeBoxesStayInside) {
    MemSprite sou(3, 3);
    FillAll(sou, {5, 6, 7, 2});
    MemSprite dst(4, 4);
    dst.Fill(sou, 1, -1, 2, 9, 9);
    EXPECT_EQ(PixelsWithAlpha(dst, 0xFF), (std::set<Pt>{{0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}}));
    dst.Fill(sou, -2, 0, 2);
    EXPECT_EQ(PixelsWithAlpha(dst, 0xFF),
              (std::set<Pt>{{2, 0}, {3, 0}, {2, 1}, {3, 1}, {2, 2}, {3, 2}}));
}

// The bevel of an opaque 6 x 5 grey rectangle, every value of it.
TEST(ShadeTest, RectangleBevelTable) {
    MemSprite sprite(8, 7);
    for (int y = 1; y <= 5; ++y) {
        for (int x = 1; x <= 6; ++x) {
            At(sprite, x, y) = {100, 100, 100, 255};
        }
    }
    sprite.Shade(0);
    const std::array<std::array<int, 6>, 5> expected{{
        {141, 186, 141, 141, 100, 59},  // y = 1
        {141, 177, 136, 136, 95, 59},   // y = 2
        {141, 136, 100, 100, 64, 59},   // y = 3
        {100, 95, 64, 64, 32, 59},      // y = 4
        {59, 59, 59, 59, 28, 59},       // y = 5
    }};
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Pixel p = At(sprite, x, y);
            if (x >= 1 && x <= 6 && y >= 1 && y <= 5) {
                const int v = expected[static_cast<size_t>(y - 1)][static_cast<size_t>(x - 1)];
                EXPECT_EQ(p, (Pixel{static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255}))
                    << x << "," << y;
            } else {
                EXPECT_EQ(p, MemSprite::mZeroColor) << x << "," << y;
            }
        }
    }
}

TEST(ShadeTest, LightenAndDarkenSteps) {
    struct Case {
        bool plus;
        int rot;
        uint8_t in, out;
    } cases[] = {
        {true, 2, 100, 141}, {true, 3, 100, 136}, {true, 2, 255, 255}, {true, 3, 240, 255},
        {false, 2, 100, 59}, {false, 3, 100, 64}, {false, 2, 10, 8},   {false, 3, 0, 8},
    };
    for (const Case& c : cases) {
        MemSprite sprite(2, 1);
        At(sprite, 0, 0) = {c.in, c.in, c.in, 255};
        At(sprite, 1, 0) = {c.in, c.in, c.in, 254};  // not opaque: never changed
        if (c.plus) {
            sprite.shadePlus(0, c.rot);
            sprite.shadePlus(1, c.rot);
        } else {
            sprite.shadeMinus(0, c.rot);
            sprite.shadeMinus(1, c.rot);
        }
        EXPECT_EQ(At(sprite, 0, 0), (Pixel{c.out, c.out, c.out, 255})) << c.plus << c.rot << int(c.in);
        EXPECT_EQ(At(sprite, 1, 0), (Pixel{c.in, c.in, c.in, 254}));
    }
}

TEST(ShadeTest, OnlyOpaquePixelsChangeAndCount) {
    // A lone opaque pixel is lightened once; its transparent neighbours stay untouched.
    MemSprite lone(3, 3);
    At(lone, 1, 1) = {100, 50, 200, 255};
    lone.Shade(0);
    EXPECT_EQ(At(lone, 1, 1), (Pixel{141, 78, 255, 255}));
    for (Pt p : {Pt{0, 1}, Pt{2, 1}, Pt{1, 0}, Pt{1, 2}}) {
        EXPECT_EQ(At(lone, p.first, p.second), MemSprite::mZeroColor);
    }
    // A half-transparent pixel is shaped (it lightens its opaque right neighbour) but not changed itself,
    // and it does not count as an opaque neighbour.
    MemSprite row(3, 1);
    At(row, 0, 0) = {100, 100, 100, 128};
    At(row, 1, 0) = {100, 100, 100, 255};
    row.Shade(0);
    EXPECT_EQ(At(row, 0, 0), (Pixel{100, 100, 100, 128}));
    // (1, 0): lightened by ROT_PLUS2 from its left neighbour, then by ROT_PLUS as a pixel without L.
    const int once = std::min(100 + 24 + 100 / 8, 255);
    const int twice = std::min(once + 16 + once / 4, 255);
    EXPECT_EQ(At(row, 1, 0).r, twice);
}

TEST(CreateFromTest, QuarterTurns) {
    const Pixel A{1, 2, 3, 255};
    const Pixel B{4, 5, 6, 255};
    MemSprite sou(2, 1);
    At(sou, 0, 0) = A;
    At(sou, 1, 0) = B;
    struct Case {
        int rot;
        int w, h;
        std::vector<Pixel> pixels;
    } cases[] = {
        {0, 2, 1, {A, B}},
        {1, 1, 2, {A, B}},
        {2, 2, 1, {B, A}},
        {3, 1, 2, {B, A}},
        {4, 2, 1, {MemSprite::mZeroColor, MemSprite::mZeroColor}},
        {-1, 1, 2, {MemSprite::mZeroColor, MemSprite::mZeroColor}},
    };
    for (const Case& c : cases) {
        auto out = MemSprite::CreateFrom(sou, c.rot, false);
        EXPECT_EQ(out->GetSizeX(), c.w) << c.rot;
        EXPECT_EQ(out->GetSizeY(), c.h) << c.rot;
        EXPECT_EQ(out->mBuffer, c.pixels) << c.rot;
    }
}

// On a non-square buffer every turn maps (x, y) to its place; four quarter turns give the original back.
TEST(CreateFromTest, TurnsMapEveryPixel) {
    MemSprite sou(5, 3);
    for (size_t i = 0; i < sou.mBuffer.size(); ++i) {
        sou.mBuffer[i] = {static_cast<uint8_t>(i), 0, 0, static_cast<uint8_t>(i + 1)};
    }
    auto r1 = MemSprite::CreateFrom(sou, 1, false);
    auto r3 = MemSprite::CreateFrom(sou, 3, false);
    auto r2 = MemSprite::CreateFrom(sou, 2, false);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const Pixel s = At(sou, x, y);
            EXPECT_EQ(At(*r1, 3 - 1 - y, x), s);
            EXPECT_EQ(At(*r2, 5 - 1 - x, 3 - 1 - y), s);
            EXPECT_EQ(At(*r3, y, 5 - 1 - x), s);
        }
    }
    auto back = MemSprite::CreateFrom(*MemSprite::CreateFrom(*r1, 1, false), 2, false);
    EXPECT_EQ(back->mBuffer, sou.mBuffer);
}

// A turned frame is shaded after turning: the result equals turning first and shading the copy.
TEST(CreateFromTest, ShadesAfterTurning) {
    MemSprite sou(6, 4);
    for (int y = 0; y < 3; ++y) {
        for (int x = 1; x < 6; ++x) {
            At(sou, x, y) = {120, 90, 60, 255};
        }
    }
    for (int rot = 0; rot < 4; ++rot) {
        auto shaded = MemSprite::CreateFrom(sou, rot, true);
        auto plain = MemSprite::CreateFrom(sou, rot, false);
        plain->Shade(0);
        EXPECT_EQ(shaded->mBuffer, plain->mBuffer) << rot;
        EXPECT_NE(shaded->mBuffer, MemSprite::CreateFrom(sou, rot, false)->mBuffer) << rot;
    }
}

namespace {

// The bevel table applied literally, one pixel at a time, with the lighten and darken formulas.
void ReferenceShade(std::vector<Pixel>& aPix, int aW, int aH) {
    auto at = [&](int x, int y) -> Pixel& { return aPix[static_cast<size_t>(x + y * aW)]; };
    auto opaque = [&](int x, int y) { return at(x, y).a == 255; };
    auto step = [&](int x, int y, int aRot, bool aPlus) {
        Pixel& c = at(x, y);
        if (c.a != 255) {
            return;
        }
        for (uint8_t* v : {&c.r, &c.g, &c.b}) {
            const int d = aRot << 3;
            *v = static_cast<uint8_t>(aPlus ? std::min(*v + d + (*v >> aRot), 255) : std::max(*v - d - (*v >> aRot), 8));
        }
    };
    const int xl = aW - 1;
    const int yl = aH - 1;
    for (int y = 0; y <= yl; ++y) {
        for (int x = 0; x <= xl; ++x) {
            if (at(x, y).a == 0) {
                continue;
            }
            const bool L = x > 0 && opaque(x - 1, y);
            const bool R = x < xl && opaque(x + 1, y);
            const bool P = y > 0 && opaque(x, y - 1);
            const bool N = y < yl && opaque(x, y + 1);
            const bool NR = x < xl && y < yl && opaque(x + 1, y + 1);
            if (!L && R && !N && y < yl && !NR) {
                step(x, y, 2, false);
                if (y > 0) {
                    step(x, y - 1, 3, false);
                }
            } else if (!L) {
                step(x, y, 2, true);
                if (x < xl) {
                    step(x + 1, y, 3, true);
                }
            } else if (!P && !R && N && x < xl && !NR) {
                step(x, y, 2, false);
                step(x - 1, y, 3, false);
            } else if (!P) {
                step(x, y, 2, true);
                if (y < yl) {
                    step(x, y + 1, 3, true);
                }
            } else if (!R) {
                step(x, y, 2, false);
                step(x - 1, y, 3, false);
            } else if (!N) {
                step(x, y, 2, false);
                step(x, y - 1, 3, false);
            }
        }
    }
}

} // namespace

// Shading skips whole spans of inner and empty pixels; on random blobs with holes, half-transparent pixels
// and shapes touching the buffer's edges it must still equal the literal table.
TEST(ShadeTest, MatchesTheLiteralTableOnRandomShapes) {
    Rnd rnd(777);
    for (int shape = 0; shape < 30; ++shape) {
        const int w = 1 + static_cast<int>(rnd.FRnd(70.0f));
        const int h = 1 + static_cast<int>(rnd.FRnd(70.0f));
        MemSprite sprite(w, h);
        const float cx = rnd.FRnd(static_cast<float>(w));
        const float cy = rnd.FRnd(static_cast<float>(h));
        const float r2 = rnd.FRnd(static_cast<float>(w * w + h * h) * 0.3f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float dx = static_cast<float>(x) - cx;
                const float dy = static_cast<float>(y) - cy;
                uint8_t a = dx * dx + dy * dy < r2 || (x % 11 > 6 && y % 13 > 3) ? 255 : 0;
                if (rnd.URnd() % 97 == 0) {
                    a = static_cast<uint8_t>(rnd.URnd() % 256);  // specks of any alpha
                }
                At(sprite, x, y) = {static_cast<uint8_t>(rnd.URnd() % 256), static_cast<uint8_t>(rnd.URnd() % 256),
                                    static_cast<uint8_t>(rnd.URnd() % 256), a};
            }
        }
        std::vector<Pixel> expected = sprite.mBuffer;
        ReferenceShade(expected, w, h);
        sprite.Shade(0);
        ASSERT_EQ(sprite.mBuffer, expected) << "shape " << shape << " (" << w << " x " << h << ")";
    }
}

// A masked copy in a larger buffer (transparent black outside its box) is turned and shaded over the box
// alone: every turn, shaded or not, equals the turn of the whole buffer, on random shapes whose box touches
// the buffer's edges or not, with boxes of every size including empty and full.
TEST(CreateFromTest, TurningTheUsedBoxEqualsTurningTheWholeBuffer) {
    Rnd rnd(4242);
    for (int shape = 0; shape < 40; ++shape) {
        const int w = 1 + static_cast<int>(rnd.FRnd(90.0f));
        const int h = 1 + static_cast<int>(rnd.FRnd(90.0f));
        const int bw = shape == 0 ? 0 : shape == 1 ? w : static_cast<int>(rnd.FRnd(static_cast<float>(w + 1)));
        const int bh = shape == 0 ? 0 : shape == 1 ? h : static_cast<int>(rnd.FRnd(static_cast<float>(h + 1)));
        MemSprite sprite(w, h);
        for (int y = 0; y < bh; ++y) {
            for (int x = 0; x < bw; ++x) {
                const bool in = (x * 7 + y * 3) % 17 > 2 || rnd.URnd() % 5 != 0;
                At(sprite, x, y) = {static_cast<uint8_t>(rnd.URnd() % 256), static_cast<uint8_t>(rnd.URnd() % 256),
                                    static_cast<uint8_t>(rnd.URnd() % 256), static_cast<uint8_t>(in ? 255 : 0)};
            }
        }
        for (int rot = 0; rot < 4; ++rot) {
            for (const bool shade : {false, true}) {
                const auto whole = MemSprite::CreateFrom(sprite, rot, shade);
                const auto box = MemSprite::CreateFrom(sprite, rot, shade, bw, bh);
                ASSERT_EQ(box->GetSizeX(), whole->GetSizeX());
                ASSERT_EQ(box->mBuffer, whole->mBuffer)
                    << "shape " << shape << " (" << w << " x " << h << ", box " << bw << " x " << bh << ") turn "
                    << rot << " shaded " << shade;
            }
        }
        MemSprite rows(w, h, std::vector<Pixel>(sprite.mBuffer));
        rows.ShadeRows(0, bh);
        sprite.Shade(0);
        ASSERT_EQ(rows.mBuffer, sprite.mBuffer) << "shape " << shape;
    }
}
