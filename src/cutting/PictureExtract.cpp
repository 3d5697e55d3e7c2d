// Piece extraction: each grid cell is flood-filled from its centre with the cell's piece bit, copied out
// into a power-of-two buffer of its own with its frames and shadow, and handed over as a CutPiece; after
// the last cell the cut lines are drawn once more, inverted into the picture's colours, which becomes the
// hint picture.

#include "cutting/Picture.h"
#include "platform/Texture.h"
#include "raster/PixelStore.h"
#include "shell/TexturedSprite.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace {

// Piece bits of the mask plane: two cells that touch by an edge or a corner never share one.
int PieceBit(int aColumn, int aRow) {
    if ((aRow & 1) == 0) {
        return (aColumn & 1) == 0 ? 16 : 8;
    }
    return (aColumn & 1) == 0 ? 2 : 4;
}

} // namespace

CutPiece Picture::ExtractPiece() {
    const int bit = PieceBit(mI, mJ);
    MemSprite& bmp = *mBMP;
    bmp.Fill(mAX >> 8, mAY >> 8, static_cast<uint8_t>(bit + 1), static_cast<uint8_t>(bit));

    // Widen the box by the line pixels the fill claimed, but not past the picture's edges.
    if (bmp.mMax_X < bmp.GetSizeXL()) {
        bmp.mMax_X += 1;
    }
    if (bmp.mMin_X > 0) {
        bmp.mMin_X -= 1;
    }
    if (bmp.mMax_Y < bmp.GetSizeYL()) {
        bmp.mMax_Y += 1;
    }
    if (bmp.mMin_Y > 0) {
        bmp.mMin_Y -= 1;
    }
    ClaimOrphans(bit);
    const int w = bmp.mMax_X - bmp.mMin_X + 1;
    const int h = bmp.mMax_Y - bmp.mMin_Y + 1;

    // A power-of-two buffer with the masked copy of the box (MemSprite(W, H) and Fill in one pass).
    auto buffer = TexturedSprite::CreateMasked(bmp, bmp.mMin_X, bmp.mMin_Y, bit, Get2Pow(w), Get2Pow(h), w, h);
    CutPiece cut = CutPiece::Make(mI | (mJ << 16),
                                  eng::Vec2{static_cast<float>(mPos.x + bmp.mMin_X),
                                            static_cast<float>(mPos.y + bmp.mMin_Y)},
                                  std::move(buffer), w, h,
                                  eng::Vec2{float((mAX >> 8) - bmp.mMin_X), float((mAY >> 8) - bmp.mMin_Y)},
                                  mSettings.mIsRotating, mSettings.mIsShading);

    if (mI < mResX - 1) {
        mI += 1;
        mAX += mSX;
        return cut;
    }
    mI = 0;
    mAX = mSX >> 1;
    if (mJ < mResY - 1) {
        mJ += 1;
        mAY += mSY;
    }
    return cut;
}

void Picture::FindOrphans() {
    mOrphans.clear();
    const MemSprite& bmp = *mBMP;
    const int w = bmp.GetSizeX();
    const int lastX = bmp.GetSizeXL();
    const int lastY = bmp.GetSizeYL();
    const Pixel* px = bmp.mBuffer.data();
    // A side is closed when it is a line pixel or lies outside the picture.
    auto closed = [&](int aX, int aY) {
        return aX < 0 || aY < 0 || aX > lastX || aY > lastY || (px[aX + aY * w].a & 1) != 0;
    };
    std::vector<int> centres;
    for (int r = 0; r < mResY; ++r) {
        for (int c = 0; c < mResX; ++c) {
            centres.push_back(((c * mSX + (mSX >> 1)) >> 8) + ((r * mSY + (mSY >> 1)) >> 8) * w);
        }
    }

    // One scan finds the line pixels shut in by lines, and the pockets: small regions of free pixels
    // shut in by lines (where two lines touch or cross at a shallow angle). A pocket is searched from its
    // first pixel in row order, whose left and lower sides are therefore closed; the search gives up on
    // meeting an earlier pixel or on growing past POCKET_MAX.
    constexpr int POCKET_MAX = 32;
    std::array<int, POCKET_MAX> pocket{};
    std::array<int, POCKET_MAX> pocketX{};
    std::array<int, POCKET_MAX> pocketY{};
    std::vector<int> pockets;
    // Only a pixel whose left and lower sides are line pixels (or the picture's edge) can qualify, and few
    // do: the line bits of the mask plane, 64 pixels a word, find them.
    std::vector<uint64_t> lineBits;
    bmp.AlphaBits(1, lineBits);
    const size_t words = (static_cast<size_t>(w) + 63) / 64;
    for (int y = 0; y <= lastY; ++y) {
        const Pixel* row = px + y * w;
        const uint64_t* const lineRow = lineBits.data() + static_cast<size_t>(y) * words;
        const uint64_t* const lineBelow = y > 0 ? lineRow - words : nullptr;
        for (size_t word = 0; word < words; ++word) {
            // Column 0 has no left side to be closed by a line.
            const uint64_t leftClosed = (lineRow[word] << 1) | (word > 0 ? lineRow[word - 1] >> 63 : 1);
            const uint64_t belowClosed = lineBelow != nullptr ? lineBelow[word] : ~uint64_t{0};
            const int columns = std::min(64, w - static_cast<int>(word * 64));
            uint64_t candidates = leftClosed & belowClosed & (columns == 64 ? ~uint64_t{0} : (uint64_t{1} << columns) - 1);
            while (candidates != 0) {
                const int x = static_cast<int>(word * 64) + std::countr_zero(candidates);
                candidates &= candidates - 1;
                const uint8_t a = row[x].a;
                if (a > 1) {
                    continue;
                }
                const int i = x + y * w;
                if (a == 1) {
                    if (closed(x + 1, y) && closed(x, y + 1)) {
                        mOrphans.push_back(i);
                    }
                    continue;
                }
                // Breadth-first over the free pixels from i, kept in a small fixed list.
                int count = 1;
                pocketX[0] = x;
                pocketY[0] = y;
                pocket[0] = i;
                bool enclosed = true;
                for (int n = 0; n < count && enclosed; ++n) {
                    const int qx = pocketX[n];
                    const int qy = pocketY[n];
                    const int next[4][2] = {{qx - 1, qy}, {qx, qy - 1}, {qx + 1, qy}, {qx, qy + 1}};
                    for (const auto& q : next) {
                        if (closed(q[0], q[1])) {
                            continue;
                        }
                        const int j = q[0] + q[1] * w;
                        if (j < i) {
                            enclosed = false;
                            break;
                        }
                        if (std::find(pocket.begin(), pocket.begin() + count, j) == pocket.begin() + count) {
                            if (count == POCKET_MAX) {
                                enclosed = false;
                                break;
                            }
                            pocket[static_cast<size_t>(count)] = j;
                            pocketX[static_cast<size_t>(count)] = q[0];
                            pocketY[static_cast<size_t>(count)] = q[1];
                            ++count;
                        }
                    }
                }
                if (!enclosed) {
                    continue;
                }
                const auto found = pocket.begin() + count;
                const bool holdsCentre = std::any_of(pocket.begin(), found, [&](int aPixel) {
                    return std::find(centres.begin(), centres.end(), aPixel) != centres.end();
                });
                if (!holdsCentre) {
                    pockets.insert(pockets.end(), pocket.begin(), found);
                }
            }
        }
    }
    if (pockets.empty()) {
        return;
    }
    // Line pixels next to a pocket that no fill touches either: every side is closed or a pocket.
    std::sort(pockets.begin(), pockets.end());
    auto shut = [&](int aX, int aY) {
        return closed(aX, aY) || std::binary_search(pockets.begin(), pockets.end(), aX + aY * w);
    };
    std::vector<int> lines;
    for (int i : pockets) {
        const int qx = i % w;
        const int qy = i / w;
        const int next[4][2] = {{qx - 1, qy}, {qx, qy - 1}, {qx + 1, qy}, {qx, qy + 1}};
        for (const auto& q : next) {
            const int x = q[0];
            const int y = q[1];
            if (x < 0 || y < 0 || x > lastX || y > lastY || px[x + y * w].a != 1) {
                continue;
            }
            if (shut(x - 1, y) && shut(x + 1, y) && shut(x, y - 1) && shut(x, y + 1)) {
                lines.push_back(x + y * w);
            }
        }
    }
    mOrphans.insert(mOrphans.end(), pockets.begin(), pockets.end());
    for (int i : lines) {
        if (std::find(mOrphans.begin(), mOrphans.end(), i) == mOrphans.end()) {
            mOrphans.push_back(i);
        }
    }
}

void Picture::ClaimOrphans(int aBit) {
    MemSprite& bmp = *mBMP;
    const int w = bmp.GetSizeX();
    const int lastX = bmp.GetSizeXL();
    const int lastY = bmp.GetSizeYL();
    Pixel* px = bmp.mBuffer.data();
    auto mine = [&](int aIndex) { return (px[aIndex].a & 0x1E) == aBit; };
    // Repeated while it finds any, so that orphans side by side all go to the piece.
    for (bool found = true; found;) {
        found = false;
        for (int i : mOrphans) {
            if ((px[i].a & 0x1E) != 0) {
                continue;  // already given to a piece
            }
            const int x = i % w;
            const int y = i / w;
            if ((x > 0 && mine(i - 1)) || (x < lastX && mine(i + 1)) || (y > 0 && mine(i - w)) ||
                (y < lastY && mine(i + w))) {
                px[i].a = static_cast<uint8_t>(px[i].a | aBit);
                bmp.mMin_X = std::min(bmp.mMin_X, x);
                bmp.mMax_X = std::max(bmp.mMax_X, x);
                bmp.mMin_Y = std::min(bmp.mMin_Y, y);
                bmp.mMax_Y = std::max(bmp.mMax_Y, y);
                found = true;
            }
        }
    }
}

void Picture::CutSecondPass() {
    // The generator restarts from the first pass's seed, so the same lines come out again.
    mRnd.mRndSeed = mPuzzleRndSeed;
    CutAllLines(1);
    // Every piece has its storage now: pixel storage still kept from earlier boards is of sizes this board
    // does not use, and would only sit in memory while it is played.
    PixelStore::Release();
    eng::PixelPool::Release();
}

void Picture::CreateMemSprite(eng::Node* aRoot) {
    mBMP->SetAllAlpha(255);
    mBMP->CreateSprite(aRoot, nullptr);
    mBMP->SetPos(-300.0f, -389.0f);
}
