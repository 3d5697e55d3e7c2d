// The fill is written for speed; this test holds it against a literal transcription of the phase-by-phase
// stack machine on boards of random cut lines, fill after fill, so that every claimed line pixel and every
// crossing pixel lands exactly where the straightforward algorithm puts it.

#include "RasterTestUtil.h"

#include "catalogue/Rnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The box is inclusive and covers only pixels the fill stepped on; line pixels it merely claims
// don't widen it.
struct RefResult {
    int minX, minY, maxX, maxY;
};

// One entry per stacked pixel, phases 0 (right) .. 3 (previous row), the entry re-examining the neighbour it
// pushed once that neighbour returns.
RefResult ReferenceFill(std::vector<Pixel>& aPix, int aW, int aH, int aX, int aY, uint8_t aMaskB,
                        uint8_t aMaskF) {
    // The phase is the neighbour to look at next, so an entry resumes where it left off when it is
    // back on top of the stack.
    struct E {
        int x, y, phase;
    };
    std::vector<E> stack{{aX, aY, 0}};
    // Minimums start huge and maximums hugely negative, so the first pixel visited sets all four.
    RefResult r{134217712, 134217712, -134217712, -134217712};
    auto alpha = [&](int x, int y) -> uint8_t& { return aPix[static_cast<size_t>(x + y * aW)].a; };
    // With aMaskB 3, alpha 4 is free, while 1, 2 and 3 are walls.
    auto isFree = [&](int x, int y) { return (alpha(x, y) & aMaskB) == 0; };
    // A claimed line pixel keeps its line bit, 16 giving 17, and so still stops later fills whose
    // wall mask includes 1.
    const uint8_t claim = static_cast<uint8_t>(aMaskF | 1);
    while (!stack.empty()) {
        // A push may move the vector's storage and leave e dangling, so the phase is written
        // before each push and the loop restarts right after it.
        E& e = stack.back();
        const int x = e.x;
        const int y = e.y;
        // The start pixel is marked without a wall test, so a fill may begin on a line. This step
        // repeats after the right neighbour returns, with no further effect.
        if (e.phase == 0) {
            e.phase = 1;
            alpha(x, y) = static_cast<uint8_t>(alpha(x, y) | aMaskF);
            r.minX = std::min(r.minX, x);
            r.maxX = std::max(r.maxX, x);
            r.minY = std::min(r.minY, y);
            r.maxY = std::max(r.maxY, y);
            if (x < aW - 1) {
                if (isFree(x + 1, y)) {
                    // The phase steps back so the same neighbour is tested again; by then it
                    // carries aMaskF and is passed over.
                    e.phase = 0;
                    stack.push_back({x + 1, y, 0});
                    continue;
                }
                if (alpha(x + 1, y) == 1) {
                    alpha(x + 1, y) = claim;
                    // The centre of a crossing touches no cell pixel by an edge, so the cell
                    // diagonal to it takes it here. With lines x = 20 and y = 26, pixel (19, 25)
                    // claims (20, 25), then (20, 26). The other three arms must still be exactly
                    // 1, hence the test runs before phase 2 claims (x, y + 1).
                    if (y + 2 <= aH - 1 && x + 2 <= aW - 1 && alpha(x, y + 1) == 1 && alpha(x + 1, y + 2) == 1 &&
                        alpha(x + 2, y + 1) == 1 && alpha(x + 1, y + 1) == 1) {
                        alpha(x + 1, y + 1) = claim;
                    }
                }
            }
        }
        if (e.phase == 1) {
            e.phase = 2;
            if (x > 0) {
                if (isFree(x - 1, y)) {
                    e.phase = 1;
                    stack.push_back({x - 1, y, 0});
                    continue;
                }
                if (alpha(x - 1, y) == 1) {
                    alpha(x - 1, y) = claim;
                }
            }
        }
        if (e.phase == 2) {
            e.phase = 3;
            if (y < aH - 1) {
                if (isFree(x, y + 1)) {
                    e.phase = 2;
                    stack.push_back({x, y + 1, 0});
                    continue;
                }
                if (alpha(x, y + 1) == 1) {
                    alpha(x, y + 1) = claim;
                }
            }
        }
        // Needs no phase test, since every entry getting this far is in phase 3.
        if (y > 0) {
            if (isFree(x, y - 1)) {
                stack.push_back({x, y - 1, 0});
                continue;
            }
            if (alpha(x, y - 1) == 1) {
                alpha(x, y - 1) = claim;
            }
        }
        stack.pop_back();
    }
    return r;
}

} // namespace

TEST(FillReferenceTest, MatchesTheStackMachineOnRandomBoards) {
    Rnd rnd(12345);
    const uint8_t bits[] = {2, 4, 8, 16};
    for (int board = 0; board < 40; ++board) {
        const int w = 20 + static_cast<int>(rnd.FRnd(60.0f));
        const int h = 20 + static_cast<int>(rnd.FRnd(60.0f));
        MemSprite sprite(w, h);
        // Wandering polylines across the board, some of them crossing and touching.
        const int lines = 2 + static_cast<int>(rnd.FRnd(6.0f));
        for (int l = 0; l < lines; ++l) {
            std::vector<int> pts;
            const int n = 2 + static_cast<int>(rnd.FRnd(6.0f));
            for (int k = 0; k < n; ++k) {
                pts.push_back(static_cast<int>(rnd.FRnd(static_cast<float>(w - 1))));
                pts.push_back(static_cast<int>(rnd.FRnd(static_cast<float>(h - 1))));
            }
            sprite.DrawLine(n, pts.data(), 1);
        }
        // Straight full cuts make proper crossings too.
        const int cx = 1 + static_cast<int>(rnd.FRnd(static_cast<float>(w - 3)));
        const int cy = 1 + static_cast<int>(rnd.FRnd(static_cast<float>(h - 3)));
        const int vertical[] = {cx, 0, cx, h - 1};
        const int horizontal[] = {0, cy, w - 1, cy};
        sprite.DrawLine(2, vertical, 1);
        sprite.DrawLine(2, horizontal, 1);

        // Copied once, so both buffers carry their claims from fill to fill.
        std::vector<Pixel> expected = sprite.mBuffer;
        for (int f = 0; f < 12; ++f) {
            const int x = static_cast<int>(rnd.FRnd(static_cast<float>(w - 1)));
            const int y = static_cast<int>(rnd.FRnd(static_cast<float>(h - 1)));
            // From the fifth fill on the bits repeat, so a fill can start on or run into pixels
            // already holding its own bit.
            const uint8_t bit = bits[f % 4];
            // The bits are even, so adding 1 sets the line bit: 8 gives 9. Including the fill bit
            // is what makes the reference end.
            const RefResult r = ReferenceFill(expected, w, h, x, y, static_cast<uint8_t>(bit + 1), bit);
            sprite.Fill(x, y, static_cast<uint8_t>(bit + 1), bit);
            ASSERT_EQ(sprite.mBuffer, expected) << "board " << board << " fill " << f;
            EXPECT_EQ(sprite.mMin_X, r.minX);
            EXPECT_EQ(sprite.mMin_Y, r.minY);
            EXPECT_EQ(sprite.mMax_X, r.maxX);
            EXPECT_EQ(sprite.mMax_Y, r.maxY);
        }
    }
}
