#pragma once
// Building blocks of the landscape-like pictures: per-pixel shading passes, skies with sun and clouds,
// star fields, antialiased silhouette layers and water reflections.

#include "Image.h"
#include "Noise.h"

#include <algorithm>
#include <vector>

namespace art {

constexpr int PIC_W = 600;
constexpr int PIC_H = 800;

Rgb Gradient(const std::vector<Stop>& aStops, float aT);

// Runs aF(x, y) -> Rgb at every pixel centre and stores the result (opaque).
template <class F> void Shade(Image& aImg, F aF)
{
    for (int y = 0; y < aImg.Height(); ++y) {
        for (int x = 0; x < aImg.Width(); ++x) {
            aImg.Set(x, y, aF(float(x) + 0.5f, float(y) + 0.5f));
        }
    }
}

// Runs aF(x, y, colour) -> Rgb at every pixel centre, replacing the colour.
template <class F> void Filter(Image& aImg, F aF)
{
    for (int y = 0; y < aImg.Height(); ++y) {
        for (int x = 0; x < aImg.Width(); ++x) {
            Rgba& p = aImg.At(x, y);
            Rgb c = aF(float(x) + 0.5f, float(y) + 0.5f, Rgb{p.r, p.g, p.b});
            p.r = c.r;
            p.g = c.g;
            p.b = c.b;
        }
    }
}

// Fills everything below a skyline aTop(x) (y of the edge, downward) with aColour(x, y, depth below the
// edge). The edge is antialiased with its slope taken into account. Rows from aYLimit on are left alone.
template <class T, class C> void FillBelow(Image& aImg, T aTop, C aColour, int aYLimit = 1 << 30)
{
    int w = aImg.Width();
    std::vector<float> top(size_t(w) + 2);
    for (int x = -1; x <= w; ++x) {
        top[size_t(x + 1)] = aTop(float(x) + 0.5f);
    }
    int yEnd = std::min(aImg.Height(), aYLimit);
    for (int x = 0; x < w; ++x) {
        float t = top[size_t(x + 1)];
        // Cliffs (sudden jumps of the edge) get a vertical edge, not a smear over the whole jump.
        float slope = Clamp(0.5f * (top[size_t(x + 2)] - top[size_t(x)]), -4.0f, 4.0f);
        float k = 1.0f / Sqrt(1.0f + slope * slope);
        int y0 = std::max(0, int(t - 2.0f - std::fabs(slope)));
        for (int y = y0; y < yEnd; ++y) {
            float d = float(y) + 0.5f - t;
            float cov = Clamp01(d * k + 0.5f);
            if (cov > 0.0f) {
                aImg.Blend(x, y, aColour(float(x) + 0.5f, float(y) + 0.5f, d), cov);
            }
        }
    }
}

// A ridge line: base y minus aAmp times ridged noise along x (aFreq cycles per pixel).
inline float RidgeLine(float aX, float aBase, float aAmp, float aFreq, uint32_t aSeed, int aOct = 7)
{
    return aBase - aAmp * Ridged(aX * aFreq, 0.37f * float(aSeed % 97U), aOct, aSeed);
}
// A rolling hill line from fBm.
inline float HillLine(float aX, float aBase, float aAmp, float aFreq, uint32_t aSeed, int aOct = 5)
{
    return aBase - aAmp * (0.5f + 0.5f * Fbm(aX * aFreq, 0.71f * float(aSeed % 89U), aOct, aSeed));
}

struct Sky {
    std::vector<Stop> mStops;       // colour by y / height
    float mSunX = 300.0f, mSunY = 400.0f, mSunR = 0.0f;
    Rgb mSunCol{1.0f, 0.9f, 0.7f};
    float mGlow = 0.0f;             // strength of the sun's halo
    float mGlowSize = 120.0f;
    float mCloud = 0.0f;            // cloud cover 0..1
    float mCloudScale = 220.0f;
    float mCloudTop = 0.0f, mCloudBottom = 500.0f; // band of clouds in y
    Rgb mCloudLit{1.0f, 0.9f, 0.85f}, mCloudDark{0.4f, 0.4f, 0.5f};
    float mStretch = 2.6f;          // horizontal stretch of the clouds
    uint32_t mSeed = 1;

    Rgb At(float aX, float aY) const;
};

void PaintSky(Image& aImg, const Sky& aSky, int aYEnd = PIC_H);

// Scattered stars: aCount points with a power-law brightness, only where aY < aYMax; aFade(x, y) scales.
void Stars(Image& aImg, uint32_t aSeed, int aCount, float aYMax, float aBright);

// Fills the rows from aHorizon down with the mirror image of the rows above it, rippled by noise, darkened
// and tinted towards aWater by aTint (more towards the bottom), with glints.
void Reflect(Image& aImg, int aHorizon, float aRipple, Rgb aWater, float aTint, uint32_t aSeed, float aWaveScale = 1.0f);

} // namespace art

namespace art {

struct SeaDesc {
    int mHorizon = 420;
    Rgb mDeep{0.05f, 0.15f, 0.25f};
    Rgb mShallow{0.1f, 0.3f, 0.4f};
    float mChop = 1.0f;        // wave slope strength
    float mFoam = 0.0f;        // foam on crests 0..1
    float mGlitterX = 300.0f;  // column of the sun's or moon's path
    float mGlitterW = 40.0f;   // width of the path at the horizon
    Rgb mGlitter{1.0f, 0.9f, 0.7f};
    float mReflect = 0.6f;     // how much of the sky the water mirrors
    uint32_t mSeed = 3;
};
// Paints perspective waves below the horizon, mirroring the rows above it.
void PaintSea(Image& aImg, const SeaDesc& aSea);

// Foliage seen from afar: Voronoi crowns coloured from a palette, lit from the upper left.
Rgb CrownColour(float aX, float aY, float aScale, const Rgb* aPal, int aPalCount, uint32_t aSeed);

// A disc with a cratered surface and soft glow, for moons.
void Moon(Image& aImg, float aX, float aY, float aR, Rgb aCol, float aGlow, uint32_t aSeed);

} // namespace art
