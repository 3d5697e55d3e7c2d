// The crystal divider: every grid cell gets a smaller inner quadrilateral around its centre, and every
// boundary between two cells is given to one of them, which draws its inner edge on that side and the two
// spokes from the edge's ends to the grid corners. Geometry is kept in quarter pixels.

#include "cutting/D2Data.h"
#include "cutting/Picture.h"
#include "raster/MemSprite.h"

#include <vector>

void Picture::GetIntersection(I2Vect& ip, I2Vect l10, I2Vect l11, I2Vect l20, I2Vect l21) {
    const float dx1 = static_cast<float>(l11.x - l10.x);
    const float dy1 = static_cast<float>(l11.y - l10.y);
    const float dx2 = static_cast<float>(l21.x - l20.x);
    const float dy2 = static_cast<float>(l21.y - l20.y);
    const float det = dy1 * dx2 - dx1 * dy2;
    if (det == 0.0f) {
        return;  // parallel lines: ip keeps its value
    }
    const float t =
        (dx1 * static_cast<float>(l20.y - l10.y) - static_cast<float>(l20.x - l10.x) * dy1) / det;
    ip.x = static_cast<int>(t * dx2 + static_cast<float>(l20.x) + 0.5f);
    ip.y = static_cast<int>(t * dy2 + static_cast<float>(l20.y) + 0.5f);
}

void Picture::Divide2(MemSprite& bmp, int mode) {
    const int R = mResY;
    const int K = mResX;
    const int lastX = bmp.GetSizeXL();
    const int lastY = bmp.GetSizeYL();
    std::vector<I2Vect> vertex(static_cast<size_t>((K + 1) * (R + 1)));
    std::vector<I2Vect> centre(static_cast<size_t>(K * R));
    std::vector<I2Vect> inner(static_cast<size_t>(4 * K * R));
    std::vector<D2Data> side(static_cast<size_t>(K * R));

    // Grid corners: each is the crossing of its column's and its row's (possibly slanted) boundary.
    int ya = 0;
    for (int r = 0; r <= R; ++r) {
        I2Vect h0;
        I2Vect h1;
        if (r == 0 || r == R) {
            const int y = (ya >> 8) > lastY ? lastY * 4 : ya >> 6;
            h0 = {0, y};
            h1 = {lastX * 4, y};
        } else {
            h0 = {0, (ya >> 6) + 4 * SLines[2 * (K + r)]};
            h1 = {lastX * 4, (ya >> 6) + 4 * SLines[2 * (K + r) + 1]};
        }
        int xa = 0;
        for (int c = 0; c <= K; ++c) {
            I2Vect v0;
            I2Vect v1;
            if (c == 0 || c == K) {
                const int x = (xa >> 8) > lastX ? lastX * 4 : xa >> 6;
                v0 = {x, 0};
                v1 = {x, lastY * 4};
            } else {
                v0 = {(xa >> 6) + 4 * SLines[2 * c], 0};
                v1 = {(xa >> 6) + 4 * SLines[2 * c + 1], lastY * 4};
            }
            GetIntersection(vertex[c + r * (K + 1)], v0, v1, h0, h1);
            xa += mSX;
        }
        ya += mSY;
    }

    // Centres (the diagonals' crossing) and inner corners, between 0.279 and 0.721 of the way out.
    for (int r = 0; r < R; ++r) {
        for (int c = 0; c < K; ++c) {
            const int k = c + r * K;
            const I2Vect corners[4] = {vertex[c + r * (K + 1)], vertex[c + 1 + r * (K + 1)],
                                       vertex[c + 1 + (r + 1) * (K + 1)], vertex[c + (r + 1) * (K + 1)]};
            I2Vect& m = centre[k];
            GetIntersection(m, corners[0], corners[2], corners[1], corners[3]);
            const float u = mRnd.FSRnd(RECT_RND);
            for (int q = 0; q < 4; ++q) {
                const float v = mRnd.FSRnd(RECT_RND * 0.3f);
                const float t = (RECT_MIN + u) + v;
                const I2Vect& p = corners[q];
                inner[4 * k + q] = {static_cast<int>(t * static_cast<float>(p.x - m.x) + static_cast<float>(m.x) + 0.5f),
                                    static_cast<int>(t * static_cast<float>(p.y - m.y) + static_cast<float>(m.y) + 0.5f)};
            }
        }
    }

    // Owners of the inner boundaries: a draw of 0 or more gives the side to the neighbour.
    for (int r = 0; r < R; ++r) {
        for (int c = 0; c < K; ++c) {
            D2Data& sd = side[c + r * K];
            if (c == 0) {
                sd.mSLe = D2Data::SIDE_EDGE;
            } else if (sd.mSLe == D2Data::SIDE_OPEN) {
                sd.mSLe = D2Data::SIDE_THEIRS;
            }
            if (c == K - 1) {
                sd.mSRi = D2Data::SIDE_EDGE;
            } else if (mRnd.FSRnd(100.0f) >= 0.0f) {
                sd.mSRi = D2Data::SIDE_THEIRS;
                side[c + 1 + r * K].mSLe = D2Data::SIDE_MINE;
            } else {
                sd.mSRi = D2Data::SIDE_MINE;
                side[c + 1 + r * K].mSLe = D2Data::SIDE_THEIRS;
            }
            if (r == 0) {
                sd.mSUp = D2Data::SIDE_EDGE;
            } else if (sd.mSUp == D2Data::SIDE_OPEN) {
                sd.mSUp = D2Data::SIDE_THEIRS;
            }
            if (r == R - 1) {
                sd.mSDn = D2Data::SIDE_EDGE;
            } else if (mRnd.FSRnd(100.0f) >= 0.0f) {
                sd.mSDn = D2Data::SIDE_THEIRS;
                side[c + (r + 1) * K].mSUp = D2Data::SIDE_MINE;
            } else {
                sd.mSDn = D2Data::SIDE_MINE;
                side[c + (r + 1) * K].mSUp = D2Data::SIDE_THEIRS;
            }
        }
    }

    // Each owned side: its inner edge, then the spokes to the grid corners.
    const bool secondPass = mode != 0;
    auto segment = [&](const I2Vect& aFrom, const I2Vect& aTo) {
        const int pts[4] = {aFrom.x >> 2, aFrom.y >> 2, aTo.x >> 2, aTo.y >> 2};
        DrawCut(bmp, secondPass, 2, pts);
    };
    for (int r = 0; r < R; ++r) {
        for (int c = 0; c < K; ++c) {
            const int k = c + r * K;
            const D2Data& sd = side[k];
            const I2Vect* q = &inner[4 * k];
            const I2Vect a = vertex[c + r * (K + 1)];
            const I2Vect b = vertex[c + 1 + r * (K + 1)];
            const I2Vect cc = vertex[c + 1 + (r + 1) * (K + 1)];
            const I2Vect d = vertex[c + (r + 1) * (K + 1)];
            const bool up = sd.mSUp == D2Data::SIDE_MINE;
            const bool right = sd.mSRi == D2Data::SIDE_MINE;
            const bool down = sd.mSDn == D2Data::SIDE_MINE;
            const bool left = sd.mSLe == D2Data::SIDE_MINE;
            if (up) segment(q[0], q[1]);
            if (right) segment(q[1], q[2]);
            if (down) segment(q[2], q[3]);
            if (left) segment(q[3], q[0]);
            if (left || up) segment(q[0], a);
            if (up || right) segment(q[1], b);
            if (right || down) segment(q[2], cc);
            if (down || left) segment(q[3], d);
        }
    }
}
