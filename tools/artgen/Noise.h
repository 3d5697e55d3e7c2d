#pragma once
// Integer hashing, a small PRNG and 2D noise functions (value, gradient, fBm, ridged, Voronoi). Everything
// here is pure integer or plain float arithmetic, so the generated content is the same on every machine.

#include <cmath>
#include <cstdint>

namespace art {

inline uint32_t Hash32(uint32_t aX)
{
    aX ^= aX >> 16;
    aX *= 0x7feb352dU;
    aX ^= aX >> 15;
    aX *= 0x846ca68bU;
    aX ^= aX >> 16;
    return aX;
}

inline uint32_t Hash2(int32_t aX, int32_t aY, uint32_t aSeed)
{
    return Hash32(uint32_t(aX) * 0x8da6b343U ^ Hash32(uint32_t(aY) * 0xd8163841U ^ aSeed * 0xcb1ab31fU));
}

// Uniform float in [0, 1) from a hash.
inline float HashF(uint32_t aH) { return float(aH >> 8) * (1.0f / 16777216.0f); }
inline float Hash2F(int32_t aX, int32_t aY, uint32_t aSeed) { return HashF(Hash2(aX, aY, aSeed)); }

// A small deterministic generator (PCG-style output over a 64-bit LCG).
class Rng {
public:
    explicit Rng(uint64_t aSeed) : mState(aSeed * 6364136223846793005ULL + 1442695040888963407ULL) { Next(); }
    uint32_t Next()
    {
        uint64_t old = mState;
        mState = old * 6364136223846793005ULL + 1442695040888963407ULL;
        uint32_t xorshifted = uint32_t(((old >> 18U) ^ old) >> 27U);
        uint32_t rot = uint32_t(old >> 59U);
        return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
    }
    float F() { return HashF(Next()); }                                  // [0, 1)
    float F(float aLo, float aHi) { return aLo + (aHi - aLo) * F(); }    // [lo, hi)
    int I(int aLo, int aHi) { return aLo + int(Next() % uint32_t(aHi - aLo + 1)); } // [lo, hi]
    bool Chance(float aP) { return F() < aP; }

private:
    uint64_t mState;
};

inline float Fade(float aT) { return aT * aT * aT * (aT * (aT * 6.0f - 15.0f) + 10.0f); }

inline float FloorF(float aX) { return float(std::floor(double(aX))); }

// Value noise in [0, 1].
inline float ValueNoise(float aX, float aY, uint32_t aSeed)
{
    float fx = FloorF(aX), fy = FloorF(aY);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    float tx = Fade(aX - fx), ty = Fade(aY - fy);
    float a = Hash2F(ix, iy, aSeed), b = Hash2F(ix + 1, iy, aSeed);
    float c = Hash2F(ix, iy + 1, aSeed), d = Hash2F(ix + 1, iy + 1, aSeed);
    float ab = a + (b - a) * tx, cd = c + (d - c) * tx;
    return ab + (cd - ab) * ty;
}

// Gradient noise in about [-1, 1], sixteen gradient directions.
inline float GradNoise(float aX, float aY, uint32_t aSeed)
{
    static constexpr float GX[16] = {1.0f, 0.9239f, 0.7071f, 0.3827f, 0.0f, -0.3827f, -0.7071f, -0.9239f,
                                     -1.0f, -0.9239f, -0.7071f, -0.3827f, 0.0f, 0.3827f, 0.7071f, 0.9239f};
    static constexpr float GY[16] = {0.0f, 0.3827f, 0.7071f, 0.9239f, 1.0f, 0.9239f, 0.7071f, 0.3827f,
                                     0.0f, -0.3827f, -0.7071f, -0.9239f, -1.0f, -0.9239f, -0.7071f, -0.3827f};
    float fx = FloorF(aX), fy = FloorF(aY);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    float rx = aX - fx, ry = aY - fy;
    auto g = [&](int32_t aI, int32_t aJ, float aDx, float aDy) {
        uint32_t h = Hash2(ix + aI, iy + aJ, aSeed) & 15U;
        return GX[h] * aDx + GY[h] * aDy;
    };
    float a = g(0, 0, rx, ry), b = g(1, 0, rx - 1.0f, ry);
    float c = g(0, 1, rx, ry - 1.0f), d = g(1, 1, rx - 1.0f, ry - 1.0f);
    float tx = Fade(rx), ty = Fade(ry);
    float ab = a + (b - a) * tx, cd = c + (d - c) * tx;
    return (ab + (cd - ab) * ty) * 1.4f;
}

// Fractal Brownian motion of gradient noise, about [-1, 1]. Each octave is rotated to hide the lattice.
inline float Fbm(float aX, float aY, int aOctaves, uint32_t aSeed, float aGain = 0.5f, float aLacunarity = 2.0f)
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int i = 0; i < aOctaves; ++i) {
        sum += amp * GradNoise(aX, aY, aSeed + uint32_t(i) * 101U);
        norm += amp;
        amp *= aGain;
        float nx = 0.8f * aX - 0.6f * aY, ny = 0.6f * aX + 0.8f * aY;
        aX = nx * aLacunarity + 17.3f;
        aY = ny * aLacunarity - 9.1f;
    }
    return sum / norm;
}

// Ridged multifractal, [0, 1]: sharp crests where the noise crosses zero, as mountain ridges.
inline float Ridged(float aX, float aY, int aOctaves, uint32_t aSeed, float aGain = 0.5f)
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f, prev = 1.0f;
    for (int i = 0; i < aOctaves; ++i) {
        float n = 1.0f - std::fabs(GradNoise(aX, aY, aSeed + uint32_t(i) * 131U));
        n = n * n;
        sum += amp * n * prev;
        norm += amp;
        prev = n;
        amp *= aGain;
        float nx = 0.8f * aX - 0.6f * aY, ny = 0.6f * aX + 0.8f * aY;
        aX = nx * 2.0f + 5.7f;
        aY = ny * 2.0f + 3.3f;
    }
    return sum / norm;
}

// Turbulence: fBm of the absolute noise, [0, 1].
inline float Turbulence(float aX, float aY, int aOctaves, uint32_t aSeed)
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int i = 0; i < aOctaves; ++i) {
        sum += amp * std::fabs(GradNoise(aX, aY, aSeed + uint32_t(i) * 71U));
        norm += amp;
        amp *= 0.5f;
        float nx = 0.8f * aX - 0.6f * aY, ny = 0.6f * aX + 0.8f * aY;
        aX = nx * 2.0f + 1.9f;
        aY = ny * 2.0f + 7.7f;
    }
    return sum / norm;
}

struct VoronoiResult {
    float mF1 = 0.0f;    // distance to the nearest feature point
    float mEdge = 0.0f;  // distance to the nearest cell border
    float mCx = 0.0f;    // nearest feature point
    float mCy = 0.0f;
    uint32_t mId = 0;    // hash of the nearest cell
};

// Voronoi cells of jittered lattice points (one per unit cell, jitter 0..1), with the exact distance to the
// cell border (two passes: nearest point, then the bisectors of its neighbours).
inline VoronoiResult Voronoi(float aX, float aY, uint32_t aSeed, float aJitter = 0.9f)
{
    float fx = FloorF(aX), fy = FloorF(aY);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    auto point = [&](int32_t aI, int32_t aJ, float& aPx, float& aPy) {
        uint32_t h = Hash2(aI, aJ, aSeed);
        aPx = float(aI) + 0.5f + aJitter * (HashF(h) - 0.5f);
        aPy = float(aJ) + 0.5f + aJitter * (HashF(Hash32(h)) - 0.5f);
        return h;
    };
    VoronoiResult r;
    float best = 1e9f;
    int32_t bi = 0, bj = 0;
    for (int32_t j = -1; j <= 1; ++j) {
        for (int32_t i = -1; i <= 1; ++i) {
            float px, py;
            uint32_t h = point(ix + i, iy + j, px, py);
            float d = (px - aX) * (px - aX) + (py - aY) * (py - aY);
            if (d < best) {
                best = d;
                r.mCx = px;
                r.mCy = py;
                r.mId = h;
                bi = ix + i;
                bj = iy + j;
            }
        }
    }
    r.mF1 = float(std::sqrt(double(best)));
    float edge = 1e9f;
    for (int32_t j = -2; j <= 2; ++j) {
        for (int32_t i = -2; i <= 2; ++i) {
            if (bi + i - ix > 2 || bi + i - ix < -2 || bj + j - iy > 2 || bj + j - iy < -2 || (i == 0 && j == 0)) {
                continue;
            }
            float px, py;
            point(bi + i, bj + j, px, py);
            float dx = px - r.mCx, dy = py - r.mCy;
            float len = float(std::sqrt(double(dx * dx + dy * dy)));
            if (len < 1e-6f) {
                continue;
            }
            float mx = 0.5f * (px + r.mCx) - aX, my = 0.5f * (py + r.mCy) - aY;
            float d = (mx * dx + my * dy) / len;
            if (d < edge) {
                edge = d;
            }
        }
    }
    r.mEdge = edge;
    return r;
}

} // namespace art
