#include "raster/MemSprite.h"

#include "raster/PixelStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int MemSprite::mFillDataPtr = 0;
std::vector<FillData> MemSprite::mFillDataBuffer;
const Pixel MemSprite::mZeroColor{0, 0, 0, 0};

namespace {

inline uint64_t Load64(const Pixel* aPixels) {
    uint64_t word;
    std::memcpy(&word, aPixels, sizeof(word));
    return word;
}

// The alpha bytes of two pixels in one 64-bit word (pixels are r, g, b, a in memory).
constexpr uint64_t ALPHA2 = std::endian::native == std::endian::little ? 0xFF000000FF000000ull : 0x000000FF000000FFull;

// The bits of aFrom as a To (std::bit_cast, which not every standard library the game is built with has).
template <typename To, typename From>
inline To BitCast(const From& aFrom) {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(static_cast<void*>(&to), &aFrom, sizeof(To));
    return to;
}

// The masked copy of aCount pixels: a pixel whose alpha shares a bit with aMask arrives with alpha 255,
// every other one as transparent black. Written without branches on 32-bit words so that it vectorises.
void CopyMaskedRow(const Pixel* aSrc, Pixel* aDst, int aCount, uint8_t aMask) {
    const uint32_t alphaBits = BitCast<uint32_t>(Pixel{0, 0, 0, 0xFF});
    const uint32_t maskBits = BitCast<uint32_t>(Pixel{0, 0, 0, aMask});
    for (int x = 0; x < aCount; ++x) {
        const uint32_t v = BitCast<uint32_t>(aSrc[x]);
        const uint32_t keep = (v & maskBits) != 0 ? ~uint32_t{0} : 0;
        aDst[x] = BitCast<Pixel>((v | alphaBits) & keep);
    }
}

// aPixels[0 .. aCount - 1] made transparent black, as one bulk clear (pixels are four plain bytes).
void ClearPixels(Pixel* aPixels, size_t aCount) {
    static_assert(std::is_trivially_copyable_v<Pixel> && sizeof(Pixel) == 4);
    if (aCount != 0) {
        std::memset(static_cast<void*>(aPixels), 0, aCount * sizeof(Pixel));
    }
}

// aCount transparent black pixels, in storage from the pool.
std::vector<Pixel> ZeroPixels(size_t aCount) {
    std::vector<Pixel> pixels = PixelStore::Take(aCount);
    ClearPixels(pixels.data(), aCount);
    return pixels;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction and whole-buffer operations

MemSprite::MemSprite(int aSizeX, int aSizeY) {
    SetSize(aSizeX, aSizeY);
    mBuffer = ZeroPixels(static_cast<size_t>(mSizeX) * static_cast<size_t>(mSizeY));
}

MemSprite::MemSprite(int aSizeX, int aSizeY, std::vector<Pixel> aPixels) : mBuffer(std::move(aPixels)) {
    SetSize(aSizeX, aSizeY);
    // The array must hold the whole buffer; a short one is padded so no operation reads past its end.
    mBuffer.resize(static_cast<size_t>(mSizeX) * static_cast<size_t>(mSizeY), mZeroColor);
}

MemSprite::MemSprite(MemSprite&& aOther) noexcept
    : mMin_X(aOther.mMin_X), mMin_Y(aOther.mMin_Y), mMax_X(aOther.mMax_X), mMax_Y(aOther.mMax_Y),
      mSizeX(aOther.mSizeX), mSizeY(aOther.mSizeY), mSizeXL(aOther.mSizeXL), mSizeYL(aOther.mSizeYL),
      mBuffer(std::move(aOther.mBuffer)), mMaskB(aOther.mMaskB), mMaskF(aOther.mMaskF) {
    aOther.mBuffer.clear();
    aOther.SetSize(0, 0);
}

// The pixel storage is kept for the next buffer of the same size.
MemSprite::~MemSprite() { PixelStore::Give(std::move(mBuffer)); }

void MemSprite::SetSize(int aSizeX, int aSizeY) {
    mSizeX = std::max(0, aSizeX);
    mSizeY = std::max(0, aSizeY);
    mSizeXL = mSizeX - 1;
    mSizeYL = mSizeY - 1;
}

void MemSprite::SetAllAlpha(uint8_t aAlpha) {
    // Two pixels at a time as one 64-bit word: their alpha bytes are masked out and replaced.
    const uint64_t alpha = ALPHA2 & (uint64_t{aAlpha} * 0x0101010101010101ull);
    Pixel* const px = mBuffer.data();
    const size_t count = mBuffer.size();
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        uint64_t pair;
        std::memcpy(&pair, static_cast<const void*>(px + i), sizeof(pair));
        pair = (pair & ~ALPHA2) | alpha;
        std::memcpy(static_cast<void*>(px + i), &pair, sizeof(pair));
    }
    for (; i < count; ++i) {
        px[i].a = aAlpha;
    }
}

void MemSprite::AlphaBits(uint8_t aMask, std::vector<uint64_t>& aBits) const {
    const size_t words = (static_cast<size_t>(mSizeX) + 63) / 64;
    aBits.assign(words * static_cast<size_t>(mSizeY), 0);
    for (int y = 0; y < mSizeY; ++y) {
        const Pixel* const row = mBuffer.data() + static_cast<ptrdiff_t>(y) * mSizeX;
        uint64_t* const out = aBits.data() + static_cast<size_t>(y) * words;
        int x = 0;
#if defined(__SSE2__)
        // Four pixels a register: the lanes whose alpha has none of the bits, as a 4-bit mask.
        const __m128i bits = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(aMask) << 24));
        const __m128i zero = _mm_setzero_si128();
        for (; x + 16 <= mSizeX; x += 16) {
            const __m128i* const q = reinterpret_cast<const __m128i*>(row + x);
            auto none = [&](int aI) {
                const __m128i hit = _mm_and_si128(_mm_loadu_si128(q + aI), bits);
                return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(hit, zero))));
            };
            const uint32_t clear = none(0) | none(1) << 4 | none(2) << 8 | none(3) << 12;
            out[x / 64] |= static_cast<uint64_t>(~clear & 0xFFFFu) << (x % 64);
        }
#endif
        for (; x < mSizeX; ++x) {
            out[x / 64] |= static_cast<uint64_t>((row[x].a & aMask) != 0) << (x % 64);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Polylines

template <class Visit>
void MemSprite::RasterPolyline(int aLen, const int* aPoints, Visit&& aVisit) {
    if (aLen < 2 || aPoints == nullptr || mSizeX <= 0 || mSizeY <= 0) {
        return;
    }
    // 16.16 steps, computed in 64 bits: identical to 32-bit arithmetic for the coordinates the game uses,
    // and free of overflow for any others. Pixels outside the buffer are skipped.
    for (int i = 0; i + 1 < aLen; ++i) {
        const int64_t x0 = aPoints[2 * i];
        const int64_t y0 = aPoints[2 * i + 1];
        const int64_t x1 = aPoints[2 * i + 2];
        const int64_t y1 = aPoints[2 * i + 3];
        const int64_t dx = x1 - x0;
        const int64_t dy = y1 - y0;
        const int64_t adx = dx < 0 ? -dx : dx;
        const int64_t ady = dy < 0 ? -dy : dy;
        if (adx < ady) {
            // y-major: one pixel per row, from the lower end.
            const int64_t n = ady;
            const int64_t sx = dy >= 0 ? x0 : x1;
            const int64_t sy = dy >= 0 ? y0 : y1;
            const int64_t step = ((dy >= 0 ? dx : -dx) * 65536) / n;
            const int64_t kLo = std::max<int64_t>(0, -sy);
            const int64_t kHi = std::min<int64_t>(n, mSizeYL - sy);
            int64_t acc = sx * 65536 + 32767 + kLo * step;
            for (int64_t k = kLo; k <= kHi; ++k, acc += step) {
                const int64_t x = acc >> 16;
                if (x >= 0 && x <= mSizeXL) {
                    aVisit(mBuffer[static_cast<size_t>(x + (sy + k) * mSizeX)]);
                }
            }
        } else if (dx != 0) {
            // x-major (45 degrees included): one pixel per column, from the left end.
            const int64_t n = adx;
            const int64_t sx = dx >= 0 ? x0 : x1;
            const int64_t sy = dx >= 0 ? y0 : y1;
            const int64_t step = ((dx >= 0 ? dy : -dy) * 65536) / n;
            const int64_t kLo = std::max<int64_t>(0, -sx);
            const int64_t kHi = std::min<int64_t>(n, mSizeXL - sx);
            int64_t acc = sy * 65536 + 32767 + kLo * step;
            for (int64_t k = kLo; k <= kHi; ++k, acc += step) {
                const int64_t y = acc >> 16;
                if (y >= 0 && y <= mSizeYL) {
                    aVisit(mBuffer[static_cast<size_t>(sx + k + y * mSizeX)]);
                }
            }
        } else if (x0 >= 0 && x0 <= mSizeXL && y0 >= 0 && y0 <= mSizeYL) {
            aVisit(mBuffer[static_cast<size_t>(x0 + y0 * mSizeX)]);
        }
    }
}

void MemSprite::DrawLine(int aLen, const int* aPoints, uint8_t aMask) {
    RasterPolyline(aLen, aPoints, [aMask](Pixel& aPixel) { aPixel.a = static_cast<uint8_t>(aPixel.a | aMask); });
}

void MemSprite::DrawLineXor(int aLen, const int* aPoints) {
    RasterPolyline(aLen, aPoints, [](Pixel& aPixel) {
        aPixel.r = static_cast<uint8_t>(255 - aPixel.r);
        aPixel.g = static_cast<uint8_t>(255 - aPixel.g);
        aPixel.b = static_cast<uint8_t>(255 - aPixel.b);
    });
}

// ---------------------------------------------------------------------------------------------------------
// Flood fill

void MemSprite::Fill(int aX, int aY, uint8_t aMask_b, uint8_t aMask_f) {
    mMaskB = aMask_b;
    mMaskF = aMask_f;
    mMin_X = mMin_Y = 134217712;
    mMax_X = mMax_Y = -134217712;
    if (mFillDataBuffer.empty()) {
        mFillDataBuffer.resize(FILLERSIZE);
    }
    mFillDataPtr = -1;
    // The stack keeps 16-bit coordinates, so larger buffers cannot be filled. A start outside the buffer
    // fills nothing. A fill mask of 0 would never mark a pixel as done and so never end.
    if (aX < 0 || aX > mSizeXL || aY < 0 || aY > mSizeYL || mSizeX > 32768 || mSizeY > 32768 || aMask_f == 0) {
        return;
    }
    mFillDataPtr = 0;
    mFillDataBuffer[0].set(aX, aY, 0);
    Filler();
}

FillData* MemSprite::GrowFillStack() {
    mFillDataBuffer.resize(mFillDataBuffer.size() * 2);
    return mFillDataBuffer.data();
}

void MemSprite::Filler() {
    // Depth-first, 4-connected: each pixel tries right, left, next row, previous row in that order. The pixel
    // being worked on is kept in registers; the stack holds its ancestors with the neighbour each resumes at.
    // When a child returns, its parent's look at that neighbour would find it filled (a wall other than a
    // bare line pixel) and change nothing, so the parent resumes directly at its next neighbour; after the
    // last neighbour nothing is left to do, so that child simply takes the parent's place. For the same
    // reason a pixel entered from its right neighbour skips its look to the right. Runs along a row are
    // followed in tight loops.
    //
    // A pixel already carrying the fill bit is a wall even when the wall mask lacks that bit: otherwise
    // the fill would revisit its own pixels forever.
    const uint8_t wall = static_cast<uint8_t>(mMaskB | mMaskF);
    const uint8_t fill = mMaskF;
    const uint8_t claim = static_cast<uint8_t>(mMaskF | 1);
    const int sizeX = mSizeX;
    const int lastX = mSizeXL;
    const int lastY = mSizeYL;
    Pixel* const buf = mBuffer.data();

    FillData* data = mFillDataBuffer.data();
    int top = -1;
    int capacity = static_cast<int>(mFillDataBuffer.size());

    int x = data[0].mX;
    int y = data[0].mY;
    int phase = data[0].mPhase;
    Pixel* p = buf + x + y * sizeX;
    // The box grows only along the axis a step moves on, so each step updates one bound.
    int minX = x, maxX = x, minY = y, maxY = y;

    for (;;) {
        switch (phase) {
        case 0: {
            // Fill, then follow the free pixels to the right: each is filled and looks right in turn. A pixel
            // the run entered from its left neighbour would find that neighbour filled, so it resumes directly
            // at the next row; only the run's first pixel, and its last when it has no other, look left.
            p->a = static_cast<uint8_t>(p->a | fill);
            int resume = 1;
            while (x < lastX) {
                const uint8_t a = p[1].a;
                if ((a & wall) != 0) {
                    if (a == 1) {
                        p[1].a = claim;
                        // Where lines cross, the pixel diagonally up-right touches only line pixels; no
                        // fill reaches it, so the piece that claims its lower neighbour takes it too.
                        if (y + 2 <= lastY && x + 2 <= lastX && p[sizeX].a == 1 && p[2 * sizeX + 1].a == 1 &&
                            p[sizeX + 2].a == 1 && p[sizeX + 1].a == 1) {
                            p[sizeX + 1].a = claim;
                        }
                    }
                    break;
                }
                if (++top == capacity) [[unlikely]] {
                    data = GrowFillStack();
                    capacity = static_cast<int>(mFillDataBuffer.size());
                }
                data[top].set(x, y, resume);  // resumes at its left neighbour, or past it
                resume = 2;
                ++x;
                ++p;
                p->a = static_cast<uint8_t>(p->a | fill);
            }
            maxX = std::max(maxX, x);
            if (resume == 2) {
                phase = 2;
                continue;
            }
        }
            [[fallthrough]];
        case 1: {
            // Follow the free pixels to the left. Each is entered from its right neighbour, already filled.
            while (x > 0) {
                const uint8_t a = p[-1].a;
                if ((a & wall) != 0) {
                    if (a == 1) {
                        p[-1].a = claim;
                    }
                    break;
                }
                if (++top == capacity) [[unlikely]] {
                    data = GrowFillStack();
                    capacity = static_cast<int>(mFillDataBuffer.size());
                }
                data[top].set(x, y, 2);  // resumes at the next row
                --x;
                --p;
                p->a = static_cast<uint8_t>(p->a | fill);
            }
            minX = std::min(minX, x);
        }
            [[fallthrough]];
        case 2: {
            if (y < lastY) {
                const uint8_t a = p[sizeX].a;
                if ((a & wall) == 0) {
                    if (++top == capacity) [[unlikely]] {
                        data = GrowFillStack();
                        capacity = static_cast<int>(mFillDataBuffer.size());
                    }
                    data[top].set(x, y, 3);  // resumes at the previous row
                    ++y;
                    p += sizeX;
                    maxY = std::max(maxY, y);
                    phase = 0;
                    continue;
                }
                if (a == 1) {
                    p[sizeX].a = claim;
                }
            }
        }
            [[fallthrough]];
        default: {
            if (y > 0) {
                const uint8_t a = p[-sizeX].a;
                if ((a & wall) == 0) {
                    --y;
                    p -= sizeX;
                    minY = std::min(minY, y);
                    phase = 0;
                    continue;
                }
                if (a == 1) {
                    p[-sizeX].a = claim;
                }
            }
        }
        }
        if (top < 0) {
            break;
        }
        const FillData& e = data[top--];
        x = e.mX;
        y = e.mY;
        phase = e.mPhase;
        p = buf + x + y * sizeX;
    }
    mFillDataPtr = -1;
    mMin_X = minX;
    mMin_Y = minY;
    mMax_X = maxX;
    mMax_Y = maxY;
}

// ---------------------------------------------------------------------------------------------------------
// Masked copies

void MemSprite::Fill(const MemSprite& aSou, int aPosx, int aPosy, int aMask) {
    Fill(aSou, aPosx, aPosy, aMask, mSizeX, mSizeY);
}

void MemSprite::Fill(const MemSprite& aSou, int aPosx, int aPosy, int aMask, int aTSizeX, int aTSizeY) {
    const uint8_t mask = static_cast<uint8_t>(aMask & 0xFF);
    const int tx = std::clamp(aTSizeX, 0, mSizeX);
    // Source pixels outside aSou count as unmatched, so a box reaching past the source reads nothing
    // out of bounds. xLo .. xHi is the part of the row that lies inside the source.
    const int xLo = std::clamp(-aPosx, 0, tx);
    const int xHi = std::clamp(aSou.mSizeX - aPosx, xLo, tx);
    const Pixel* const sou = aSou.mBuffer.data();
    for (int y = 0; y < mSizeY; ++y) {
        Pixel* const dst = mBuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(mSizeX);
        const int sy = aPosy + y;
        if (y >= aTSizeY || sy < 0 || sy >= aSou.mSizeY) {
            std::fill(dst, dst + mSizeX, mZeroColor);
            continue;
        }
        std::fill(dst, dst + xLo, mZeroColor);
        const Pixel* const src = sou + static_cast<ptrdiff_t>(sy) * aSou.mSizeX + aPosx;
        CopyMaskedRow(src + xLo, dst + xLo, xHi - xLo, mask);
        std::fill(dst + xHi, dst + mSizeX, mZeroColor);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Bevel shading

namespace {

struct ShadeTables {
    uint8_t plus[4][256];   // indexed by strength 2 or 3
    uint8_t minus[4][256];
};

constexpr ShadeTables MakeShadeTables() {
    ShadeTables t{};
    for (int rot = 0; rot < 4; ++rot) {
        for (int c = 0; c < 256; ++c) {
            t.plus[rot][c] = static_cast<uint8_t>(std::min(c + (rot << MemSprite::FIX_PLUS) + (c >> rot), 255));
            t.minus[rot][c] = static_cast<uint8_t>(std::max(c - (rot << MemSprite::FIX_MINUS) - (c >> rot), 8));
        }
    }
    return t;
}

constexpr ShadeTables SHADE_TABLES = MakeShadeTables();

// Bit j of ALPHA_ORDER[v] is bit PERMUTED(j) of v: undoes the order in which AlphaPlanes packs eight alpha
// bytes (pixels 0, 2, 4, 6, 1, 3, 5, 7).
struct AlphaOrder {
    uint8_t bits[256];
};

constexpr AlphaOrder MakeAlphaOrder() {
    AlphaOrder t{};
    for (int v = 0; v < 256; ++v) {
        int out = 0;
        for (int j = 0; j < 8; ++j) {
            const int from = (j & 1) == 0 ? j / 2 : 4 + j / 2;
            out |= ((v >> from) & 1) << j;
        }
        t.bits[v] = static_cast<uint8_t>(out);
    }
    return t;
}

constexpr AlphaOrder ALPHA_ORDER = MakeAlphaOrder();

// The shading steps a pixel can receive, in the order the row-by-row scan applies them: the darkening or
// lightening of a neighbour lands on a pixel before or after its own step depending on where that neighbour
// lies in the scan. Bit 0: lightened (second strength) by the pixel of the previous row; bit 1: lightened by
// its left neighbour; bit 2: lightened itself; bit 3: darkened itself; bit 4: darkened (second strength) by its
// right neighbour; bit 5: darkened by the pixel of the next row.
enum ShadeStep : unsigned {
    FROM_PREV_ROW = 1,
    FROM_LEFT = 2,
    SELF_PLUS = 4,
    SELF_MINUS = 8,
    FROM_RIGHT = 16,
    FROM_NEXT_ROW = 32,
    STEP_COMBINATIONS = 64,
};

// For every combination of steps, the colour byte that results from applying them in order: one look-up
// per byte however many steps meet on a pixel.
struct ShadeSteps {
    uint8_t table[STEP_COMBINATIONS][256];
};

constexpr ShadeSteps MakeShadeSteps() {
    ShadeSteps t{};
    const uint8_t* const order[6] = {SHADE_TABLES.plus[MemSprite::ROT_PLUS2], SHADE_TABLES.plus[MemSprite::ROT_PLUS2],
                                     SHADE_TABLES.plus[MemSprite::ROT_PLUS],  SHADE_TABLES.minus[MemSprite::ROT_MINUS],
                                     SHADE_TABLES.minus[MemSprite::ROT_MINUS2], SHADE_TABLES.minus[MemSprite::ROT_MINUS2]};
    for (unsigned steps = 0; steps < STEP_COMBINATIONS; ++steps) {
        for (int c = 0; c < 256; ++c) {
            uint8_t v = static_cast<uint8_t>(c);
            for (unsigned k = 0; k < 6; ++k) {
                if ((steps >> k) & 1) {
                    v = order[k][v];
                }
            }
            t.table[steps][c] = v;
        }
    }
    return t;
}

constexpr ShadeSteps SHADE_STEPS = MakeShadeSteps();

// Bit i of aOpaque / aShaped tells whether pixel i of aPixels[0 .. aCount - 1] (aCount <= 64) has alpha 255 /
// alpha not 0. Whole blocks of 64 are read sixteen pixels at a time where SSE2 is there, else eight at a
// time with the alpha bytes tested side by side in one word; wholly transparent and wholly opaque blocks are
// recognised first. Both ways give the same bits.
inline void AlphaPlanes(const Pixel* aPixels, int aCount, uint64_t& aOpaque, uint64_t& aShaped) {
#if defined(__SSE2__)
    if (aCount == 64) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi8(-1);
        uint64_t opaque = 0;
        uint64_t shaped = 0;
        for (int i = 0; i < 64; i += 16) {
            const __m128i* const q = reinterpret_cast<const __m128i*>(aPixels + i);
            // The alpha bytes of sixteen pixels, in pixel order, packed into one register.
            const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(q), 24);
            const __m128i a1 = _mm_srli_epi32(_mm_loadu_si128(q + 1), 24);
            const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(q + 2), 24);
            const __m128i a3 = _mm_srli_epi32(_mm_loadu_si128(q + 3), 24);
            const __m128i alpha = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
            const auto empty = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(alpha, zero)));
            const auto solid = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(alpha, full)));
            shaped |= static_cast<uint64_t>(~empty & 0xFFFFu) << i;
            opaque |= static_cast<uint64_t>(solid) << i;
        }
        aOpaque = opaque;
        aShaped = shaped;
        return;
    }
#endif
    if (aCount == 64 && std::endian::native == std::endian::little) {
        uint64_t any = 0;
        uint64_t all = ALPHA2;
        for (int i = 0; i < 64; i += 2) {
            const uint64_t pair = Load64(aPixels + i);
            any |= pair;
            all &= pair;
        }
        if ((any & ALPHA2) == 0) {
            aOpaque = aShaped = 0;
            return;
        }
        if ((all & ALPHA2) == ALPHA2) {
            aOpaque = aShaped = ~uint64_t{0};
            return;
        }
        constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;
        constexpr uint64_t HIGH = 0x8080808080808080ull;
        constexpr uint64_t GATHER = 0x0102040810204080ull;  // the top bits of the eight bytes into one byte
        uint64_t opaque = 0;
        uint64_t shaped = 0;
        for (int i = 0; i < 64; i += 8) {
            const Pixel* const q = aPixels + i;
            // Alpha bytes of pixels 0, 2, 4, 6 in bytes 0 to 3 and of 1, 3, 5, 7 in bytes 4 to 7.
            const uint64_t alpha = ((Load64(q) >> 24) & 0x000000FF000000FFull) |
                                   ((Load64(q + 2) >> 16) & 0x0000FF000000FF00ull) |
                                   ((Load64(q + 4) >> 8) & 0x00FF000000FF0000ull) |
                                   (Load64(q + 6) & 0xFF000000FF000000ull);
            // Top bit of each byte: set when the byte is not 0 (for the inverted bytes: when it is not 255).
            const uint64_t nonZero = (((alpha & LOW7) + LOW7) | alpha) & HIGH;
            const uint64_t inverted = ~alpha;
            const uint64_t notFull = (((inverted & LOW7) + LOW7) | inverted) & HIGH;
            const uint64_t full = ~notFull & HIGH;
            shaped |= static_cast<uint64_t>(ALPHA_ORDER.bits[((nonZero >> 7) * GATHER) >> 56]) << i;
            opaque |= static_cast<uint64_t>(ALPHA_ORDER.bits[((full >> 7) * GATHER) >> 56]) << i;
        }
        aOpaque = opaque;
        aShaped = shaped;
        return;
    }
    uint64_t opaque = 0;
    uint64_t shaped = 0;
    for (int i = 0; i < aCount; ++i) {
        const uint8_t a = aPixels[i].a;
        opaque |= static_cast<uint64_t>(a == 255) << i;
        shaped |= static_cast<uint64_t>(a != 0) << i;
    }
    aOpaque = opaque;
    aShaped = shaped;
}

} // namespace

void MemSprite::shadePlus(int aNdx, int aRot) {
    if (aNdx < 0 || static_cast<size_t>(aNdx) >= mBuffer.size() || aRot < 0 || aRot > 31) {
        return;  // outside the buffer, or a strength the shifts cannot take
    }
    Pixel& p = mBuffer[static_cast<size_t>(aNdx)];
    if (p.a != 255) {
        return;
    }
    const int d = aRot << FIX_PLUS;
    p.r = static_cast<uint8_t>(std::min(p.r + d + (p.r >> aRot), 255));
    p.g = static_cast<uint8_t>(std::min(p.g + d + (p.g >> aRot), 255));
    p.b = static_cast<uint8_t>(std::min(p.b + d + (p.b >> aRot), 255));
}

void MemSprite::shadeMinus(int aNdx, int aRot) {
    if (aNdx < 0 || static_cast<size_t>(aNdx) >= mBuffer.size() || aRot < 0 || aRot > 31) {
        return;  // outside the buffer, or a strength the shifts cannot take
    }
    Pixel& p = mBuffer[static_cast<size_t>(aNdx)];
    if (p.a != 255) {
        return;
    }
    const int d = aRot << FIX_MINUS;
    p.r = static_cast<uint8_t>(std::max(p.r - d - (p.r >> aRot), 8));
    p.g = static_cast<uint8_t>(std::max(p.g - d - (p.g >> aRot), 8));
    p.b = static_cast<uint8_t>(std::max(p.b - d - (p.b >> aRot), 8));
}

void MemSprite::Shade(int aType) {
    (void)aType;
    ShadeRows(0, mSizeY);
}

void MemSprite::ShadeRows(int aRowLo, int aRowHi) {
    const int sizeX = mSizeX;
    const int sizeY = mSizeY;
    const int lastX = mSizeXL;
    const int rowLo = std::max(0, aRowLo);
    const int rowHi = std::min(sizeY, aRowHi);
    if (sizeX <= 0 || sizeY <= 0 || rowLo >= rowHi) {
        return;
    }
    Pixel* const buf = mBuffer.data();

    // Shading changes only r, g, b, and every test reads alpha alone, so every decision can be made up front
    // from the alpha plane, read once into bit planes of 64 pixels a word: the shape pixels (alpha not 0) and
    // the opaque ones (alpha 255). A shape pixel that has a neighbour that is not opaque is an edge pixel; it
    // steps itself (lighter or darker) and one neighbour (second strength), by the bevel rule:
    //   no opaque left:  darker, and the previous row darker, where right is opaque and next row, its right
    //                    neighbour and the next row's presence say it is a lower corner; else lighter, and
    //                    the right neighbour lighter;
    //   no opaque previous row: darker, and left darker, at the mirrored corner; else lighter, and the next
    //                    row lighter;
    //   no opaque right: darker, and left darker;  otherwise darker, and the previous row darker.
    // A step lands only on an opaque pixel. Where several steps meet on one pixel, they apply in the order a
    // pixel-by-pixel scan of the rows gives them, so each pixel's steps become one table look-up.
    const size_t words = (static_cast<size_t>(sizeX) + 63) / 64;
    const size_t plane = words * static_cast<size_t>(sizeY);
    enum Plane { OPAQUE, SHAPED, TO_RIGHT, TO_NEXT_ROW, TO_LEFT, TO_PREV_ROW, PLUS, MINUS, PLANES };
    thread_local std::vector<uint64_t> scratch;
    if (scratch.size() < PLANES * plane) {
        scratch.resize(PLANES * plane);
    }
    auto at = [&](Plane aPlane, int aY) { return scratch.data() + aPlane * plane + static_cast<size_t>(aY) * words; };
    // The rows shaded and the one on each side of them (read as neighbours, and stepped by them); the planes
    // of other rows are never read.
    const int rowFirst = std::max(0, rowLo - 1);
    const int rowEnd = std::min(sizeY, rowHi + 1);
    for (int y = rowFirst; y < rowEnd; ++y) {
        const Pixel* const row = buf + static_cast<ptrdiff_t>(y) * sizeX;
        uint64_t* const opaque = at(OPAQUE, y);
        uint64_t* const shaped = at(SHAPED, y);
        for (size_t w = 0; w < words; ++w) {
            const int base = static_cast<int>(w * 64);
            AlphaPlanes(row + base, std::min(64, sizeX - base), opaque[w], shaped[w]);
        }
    }

    // What each edge pixel does, by the rule above.
    for (int y = rowLo; y < rowHi; ++y) {
        const bool hasN = y + 1 < sizeY;
        const uint64_t* const cur = at(OPAQUE, y);
        const uint64_t* const shaped = at(SHAPED, y);
        const uint64_t* const prevRow = y > 0 ? at(OPAQUE, y - 1) : nullptr;
        const uint64_t* const nextRow = hasN ? at(OPAQUE, y + 1) : nullptr;
        for (size_t w = 0; w < words; ++w) {
            // Opaque neighbours of each pixel of the word; bits past the last column are 0, so the last
            // column has no right neighbour.
            const uint64_t l = (cur[w] << 1) | (w > 0 ? cur[w - 1] >> 63 : 0);
            const uint64_t r = (cur[w] >> 1) | (w + 1 < words ? cur[w + 1] << 63 : 0);
            const uint64_t p = prevRow != nullptr ? prevRow[w] : 0;
            const uint64_t n = hasN ? nextRow[w] : 0;
            const uint64_t nr = hasN ? (nextRow[w] >> 1) | (w + 1 < words ? nextRow[w + 1] << 63 : 0) : 0;
            // The columns that have a right neighbour.
            const int rightCols = lastX - static_cast<int>(w * 64);
            const uint64_t hasR = rightCols >= 64 ? ~uint64_t{0} : rightCols <= 0 ? 0 : (uint64_t{1} << rightCols) - 1;
            const uint64_t edge = shaped[w] & ~(l & r & p & n);
            const uint64_t noLeft = edge & ~l;
            const uint64_t lowCorner = hasN ? noLeft & r & ~n & ~nr : 0;
            const uint64_t noPrev = edge & l & ~p;
            const uint64_t sideCorner = noPrev & ~r & n & hasR & ~nr;
            const uint64_t inside = edge & l & p;
            const uint64_t plus = (noLeft & ~lowCorner) | (noPrev & ~sideCorner);
            at(PLUS, y)[w] = plus;
            at(MINUS, y)[w] = edge & ~plus;
            at(TO_RIGHT, y)[w] = noLeft & ~lowCorner;
            at(TO_NEXT_ROW, y)[w] = noPrev & ~sideCorner;
            at(TO_LEFT, y)[w] = sideCorner | (inside & ~r);
            at(TO_PREV_ROW, y)[w] = lowCorner | (inside & r);
        }
    }

    // Every opaque pixel some step lands on, its steps gathered.
    for (int y = rowFirst; y < rowEnd; ++y) {
        Pixel* const row = buf + static_cast<ptrdiff_t>(y) * sizeX;
        const bool self = y >= rowLo && y < rowHi;
        const bool below = y - 1 >= rowLo && y - 1 < rowHi;
        const bool above = y + 1 >= rowLo && y + 1 < rowHi;
        const uint64_t* const opaque = at(OPAQUE, y);
        for (size_t w = 0; w < words; ++w) {
            const uint64_t fromPrev = below ? at(TO_NEXT_ROW, y - 1)[w] : 0;
            const uint64_t fromNext = above ? at(TO_PREV_ROW, y + 1)[w] : 0;
            uint64_t fromLeft = 0;
            uint64_t fromRight = 0;
            uint64_t plus = 0;
            uint64_t minus = 0;
            if (self) {
                const uint64_t* const toRight = at(TO_RIGHT, y);
                const uint64_t* const toLeft = at(TO_LEFT, y);
                fromLeft = (toRight[w] << 1) | (w > 0 ? toRight[w - 1] >> 63 : 0);
                fromRight = (toLeft[w] >> 1) | (w + 1 < words ? toLeft[w + 1] << 63 : 0);
                plus = at(PLUS, y)[w];
                minus = at(MINUS, y)[w];
            }
            uint64_t hit = (fromPrev | fromNext | fromLeft | fromRight | plus | minus) & opaque[w];
            while (hit != 0) {
                const int i = std::countr_zero(hit);
                hit &= hit - 1;
                const unsigned steps = static_cast<unsigned>((fromPrev >> i) & 1) * FROM_PREV_ROW |
                                       static_cast<unsigned>((fromLeft >> i) & 1) * FROM_LEFT |
                                       static_cast<unsigned>((plus >> i) & 1) * SELF_PLUS |
                                       static_cast<unsigned>((minus >> i) & 1) * SELF_MINUS |
                                       static_cast<unsigned>((fromRight >> i) & 1) * FROM_RIGHT |
                                       static_cast<unsigned>((fromNext >> i) & 1) * FROM_NEXT_ROW;
                const uint8_t* const table = SHADE_STEPS.table[steps];
                // Read and written whole, so the three bytes make one store.
                Pixel& px = row[static_cast<int>(w * 64) + i];
                Pixel c = px;
                c.r = table[c.r];
                c.g = table[c.g];
                c.b = table[c.b];
                px = c;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Quarter turns

namespace {

// aDst[i] = aSrc[aCount - 1 - i] for the aCount pixels: a row turned end for end, four pixels a register
// where SSE2 is there.
void ReversePixels(const Pixel* aSrc, Pixel* aDst, size_t aCount) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= aCount; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aSrc + aCount - 4 - i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aDst + i), _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 1, 2, 3)));
    }
#endif
    for (; i < aCount; ++i) {
        aDst[i] = aSrc[aCount - 1 - i];
    }
}

// A quarter turn (aRot90 1 or 3) of the 4 x 4 pixels at (aX, aY) of aSrc (aW wide) into aDst (aH wide):
// 1: (x, y) -> (h - 1 - y, x); 3: (x, y) -> (y, w - 1 - x). Transposed in SSE2 registers (pure data moves, so
// the pixels arrive unchanged); false, writing nothing, where SSE2 is not there.
inline bool TurnBlock(const Pixel* aSrc, Pixel* aDst, int aW, int aH, int aX, int aY, int aRot90) {
#if defined(__SSE2__)
    const Pixel* const q = aSrc + static_cast<ptrdiff_t>(aY) * aW + aX;
    const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + aW));
    const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2 * aW));
    const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 3 * aW));
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1);
    const __m128i t1 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t2 = _mm_unpackhi_epi32(r0, r1);
    const __m128i t3 = _mm_unpackhi_epi32(r2, r3);
    // Column j of the block: the pixels (aX + j, aY) to (aX + j, aY + 3).
    const __m128i cols[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1), _mm_unpacklo_epi64(t2, t3),
                             _mm_unpackhi_epi64(t2, t3)};
    for (int j = 0; j < 4; ++j) {
        if (aRot90 == 1) {
            // The column lands reversed in row x.
            Pixel* const d = aDst + static_cast<ptrdiff_t>(aX + j) * aH + (aH - 4 - aY);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi32(cols[j], _MM_SHUFFLE(0, 1, 2, 3)));
        } else {
            // The column lands in order in row w - 1 - x.
            Pixel* const d = aDst + static_cast<ptrdiff_t>(aW - 1 - aX - j) * aH + aY;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), cols[j]);
        }
    }
    return true;
#else
    (void)aSrc, (void)aDst, (void)aW, (void)aH, (void)aX, (void)aY, (void)aRot90;
    return false;
#endif
}

// A quarter turn (aRot90 1 or 3) of the box of aSrc's lower-left aBoxW x aBoxH pixels into aDst, for a source
// aW wide and aH high: 1: (x, y) -> (h - 1 - y, x); 3: (x, y) -> (y, w - 1 - x); the result is h wide. Done
// in strips of four source columns, which are four rows of the result: the result, the side not in the cache,
// is written in a few sequential runs, while the strided reads come from the source just made.
void TurnQuarter(const Pixel* aSrc, Pixel* aDst, int aW, int aH, int aBoxW, int aBoxH, int aRot90) {
    auto turnOne = [&](int aX, int aY) {
        const Pixel p = aSrc[static_cast<ptrdiff_t>(aY) * aW + aX];
        if (aRot90 == 1) {
            aDst[static_cast<ptrdiff_t>(aX) * aH + (aH - 1 - aY)] = p;
        } else {
            aDst[static_cast<ptrdiff_t>(aW - 1 - aX) * aH + aY] = p;
        }
    };
    for (int x0 = 0; x0 < aBoxW; x0 += 4) {
        const int x1 = std::min(x0 + 4, aBoxW);
        int y = 0;
        if (x1 - x0 == 4) {
            for (; y + 4 <= aBoxH && TurnBlock(aSrc, aDst, aW, aH, x0, y, aRot90); y += 4) {
            }
        }
        for (; y < aBoxH; ++y) {
            for (int x = x0; x < x1; ++x) {
                turnOne(x, y);
            }
        }
    }
}

} // namespace

std::unique_ptr<MemSprite> MemSprite::CreateFrom(const MemSprite& aSou, int aRot90, bool aShade) {
    return CreateFrom(aSou, aRot90, aShade, aSou.mSizeX, aSou.mSizeY);
}

std::unique_ptr<MemSprite> MemSprite::CreateFrom(const MemSprite& aSou, int aRot90, bool aShade, int aUsedX,
                                                 int aUsedY) {
    const int w = aSou.mSizeX;
    const int h = aSou.mSizeY;
    // The box turned: the source pixels outside it are transparent black, and so are their places.
    const int bw = std::clamp(aUsedX, 0, w);
    const int bh = std::clamp(aUsedY, 0, h);
    if ((bw < w || bh < h) && aRot90 >= 0 && aRot90 <= 3) {
        return CreateFromBox(aSou, aRot90, aShade, bw, bh);
    }
    const bool odd = (aRot90 & 1) != 0;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    const std::vector<Pixel>& src = aSou.mBuffer;
    std::vector<Pixel> pixels = PixelStore::Take(count);
    switch (aRot90) {
    case 0:
        std::copy(src.begin(), src.end(), pixels.begin());
        break;
    case 1:
    case 3: {
        // Every pixel of the storage is written.
        TurnQuarter(src.data(), pixels.data(), w, h, w, h, aRot90);
        break;
    }
    case 2:
        // (x, y) -> (w - 1 - x, h - 1 - y): the whole array reversed.
        ReversePixels(src.data(), pixels.data(), count);
        break;
    default:
        ClearPixels(pixels.data(), count);  // not a quarter turn: the result stays transparent
        break;
    }
    std::unique_ptr<MemSprite> out(new MemSprite(odd ? h : w, odd ? w : h, std::move(pixels)));
    if (aShade) {
        out->Shade(0);
    }
    return out;
}

std::unique_ptr<MemSprite> MemSprite::CreateFromBox(const MemSprite& aSou, int aRot90, bool aShade, int aUsedX,
                                                    int aUsedY) {
    const int w = aSou.mSizeX;
    const int h = aSou.mSizeY;
    const bool odd = (aRot90 & 1) != 0;
    // A quarter turn goes fastest in whole 4 x 4 blocks: the box is widened to them where the buffer has room.
    // The source pixels so added are transparent black like the rest outside the box, and so are their places.
    constexpr int TILE = 4;
    const int bw = odd ? std::min(w, (aUsedX + TILE - 1) / TILE * TILE) : aUsedX;
    const int bh = odd ? std::min(h, (aUsedY + TILE - 1) / TILE * TILE) : aUsedY;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    const Pixel* const s = aSou.mBuffer.data();
    std::vector<Pixel> pixels = PixelStore::Take(count);
    Pixel* const dst = pixels.data();
    // The shadow's plain copy takes the whole buffer as it is: outside the box it is transparent black.
    // Otherwise the buffer is cleared in one run, which costs less than clearing around the box row by
    // row, and the box written over it.
    if (aRot90 != 0) {
        ClearPixels(dst, count);
    }
    // The rows of the result that hold the turned box (the only ones shading can find edges in).
    int rowLo = 0;
    int rowHi = 0;
    switch (aRot90) {
    case 0:
        std::copy(s, s + count, dst);
        rowHi = bh;
        break;
    case 2:
        // (x, y) -> (w - 1 - x, h - 1 - y): each row of the box reversed into the upper right.
        for (int y = 0; y < bh; ++y) {
            const Pixel* const row = s + static_cast<ptrdiff_t>(y) * w;
            ReversePixels(row, dst + static_cast<ptrdiff_t>(h - 1 - y) * w + (w - bw), static_cast<size_t>(bw));
        }
        rowLo = h - bh;
        rowHi = h;
        break;
    default: {
        TurnQuarter(s, dst, w, h, bw, bh, aRot90);
        rowLo = aRot90 == 1 ? 0 : w - bw;
        rowHi = aRot90 == 1 ? bw : w;
        break;
    }
    }
    std::unique_ptr<MemSprite> out(new MemSprite(odd ? h : w, odd ? w : h, std::move(pixels)));
    if (aShade) {
        out->ShadeRows(rowLo, rowHi);
    }
    return out;
}

std::unique_ptr<MemSprite> MemSprite::CreateMasked(const MemSprite& aSou, int aPosx, int aPosy, int aMask,
                                                   int aSizeX, int aSizeY, int aTSizeX, int aTSizeY) {
    const int sizeX = std::max(0, aSizeX);
    const int sizeY = std::max(0, aSizeY);
    const uint8_t mask = static_cast<uint8_t>(aMask & 0xFF);
    const int tx = std::clamp(aTSizeX, 0, sizeX);
    // The same rules as the masked copy Fill: source pixels outside aSou count as unmatched.
    const int xLo = std::clamp(-aPosx, 0, tx);
    const int xHi = std::clamp(aSou.mSizeX - aPosx, xLo, tx);
    const Pixel* const sou = aSou.mBuffer.data();
    // Everything outside the copied box is transparent black. The buffer is cleared in one run (cheaper than clearing around the box row by row), then the box copied.
    const size_t count = static_cast<size_t>(sizeX) * static_cast<size_t>(sizeY);
    std::vector<Pixel> pixels = PixelStore::Take(count);
    ClearPixels(pixels.data(), count);
    const int rows = std::min(std::max(0, aTSizeY), sizeY);
    for (int y = 0; y < rows; ++y) {
        const int sy = aPosy + y;
        if (sy < 0 || sy >= aSou.mSizeY) {
            continue;
        }
        Pixel* const dst = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(sizeX);
        const Pixel* const src = sou + static_cast<ptrdiff_t>(sy) * aSou.mSizeX + aPosx;
        CopyMaskedRow(src + xLo, dst + xLo, xHi - xLo, mask);
    }
    return std::unique_ptr<MemSprite>(new MemSprite(sizeX, sizeY, std::move(pixels)));
}
