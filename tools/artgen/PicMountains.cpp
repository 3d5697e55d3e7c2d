// Mountains at dawn: ridged-noise ridges in layers with atmospheric perspective, snow, mist and light.

#include "Pictures.h"
#include "Scenery.h"
#include "Shapes.h"

namespace art {
namespace {

// Paints one of four mountain views by stacking ridge silhouettes over a sky. The variant first
// only fills in data: the sky settings, the haze and snow colours and a list of these layers
// ordered from far to near. The sky is then painted, stars or rays go on top of it, and PaintRidge
// lays each layer over the last, so nearer ground hides whatever is behind it. Foreground trees,
// the lake's reflection and birds follow, and a vignette ends the picture. The sun position in the
// sky settings also decides which side of each slope is lit.
struct RidgeLayer {
    // Pixels for the first two, with y growing downwards, and cycles per pixel for the third. They
    // go unchanged to RidgeLine or HillLine.
    float mBase, mAmp, mFreq;
    // The shaded and the lit colour. On wooded hills mLit only feeds the glow along the crest.
    Rgb mCol, mLit;
    float mFog;      // blend towards the haze colour
    float mSnow;     // snow cover 0..1
    float mMist;     // mist rising from the foot of the layer
};

void PaintRidge(Image& aImg, const RidgeLayer& aL, uint32_t aSeed, float aSunX, Rgb aHaze, Rgb aSnowLit, Rgb aSnowShade, bool aHills)
{
    int w = aImg.Width();
    // Two spare columns on each side let the slope below be measured at the picture's edges
    // without reading outside the array.
    std::vector<float> top(size_t(w) + 4);
    for (int i = 0; i < w + 4; ++i) {
        float x = float(i - 2) + 0.5f;
        top[size_t(i)] = aHills ? HillLine(x, aL.mBase, aL.mAmp, aL.mFreq, aSeed, 6) : RidgeLine(x, aL.mBase, aL.mAmp, aL.mFreq, aSeed);
    }
    auto topAt = [&](float aX) {
        // Column 0 sits at index 2, so a pixel centre at 0.5 finds the height computed for exactly
        // 0.5.
        int i = std::clamp(int(aX) + 2, 0, w + 3);
        return top[size_t(i)];
    };
    float minTop = *std::min_element(top.begin(), top.end());
    FillBelow(aImg, topAt, [&](float aX, float aY, float aD) {
        // A tighter clamp than in topAt, since the next line reads two entries either way.
        int i = std::clamp(int(aX) + 2, 2, w + 1);
        // Height difference over four pixels. It is positive where the crest falls to the right,
        // because y grows downwards.
        float s = (top[size_t(i + 2)] - top[size_t(i - 2)]) * 0.25f;
        float dir = aSunX < aX ? -1.0f : 1.0f;
        // Slopes facing the sun brighten. With s = 0.25 the result is 0.8 if the sun is to the
        // right and 0.2 if it is to the left.
        float crest = Clamp01(0.5f + 1.2f * s * dir);
        // Rocky facets: light the ridged terrain by its gradient towards the sun.
        float fx = aX / 70.0f, fy = aY / 48.0f;
        float t0 = Ridged(fx, fy, 5, aSeed + 5U);
        float tx = Ridged(fx + 0.03f, fy, 5, aSeed + 5U);
        float ty = Ridged(fx, fy + 0.03f, 5, aSeed + 5U);
        // Treats the ridged noise as a height and takes its slope by finite differences. The
        // divisor must equal the 0.03 offset used in the two samples above, or the contrast
        // changes.
        float g = ((tx - t0) * (-dir) - (ty - t0) * 0.6f) / 0.03f;
        float gully = t0;
        float n = Fbm(aX / 45.0f, aY / 45.0f, 5, aSeed + 9U);
        float face = Clamp01(0.45f + 0.18f * g + 0.15f * n);
        // The silhouette's own slope lights the top edge, and the rock facets take over within 28
        // pixels below it.
        float lit = Lerp(crest, face, SmoothStep(0.0f, 28.0f, aD));
        Rgb c = Mix(aL.mCol, aL.mLit, lit);
        c = c * (0.9f + 0.15f * Fbm(aX / 8.0f, aY / 8.0f, 3, aSeed + 3U));
        if (aHills) {
            // Wooded hills against the low sun: canopy texture, and crests glowing where the light
            // shines through the trees.
            static const Rgb greys[3] = {Rgb{0.8f, 0.8f, 0.8f}, Rgb{1.0f, 1.0f, 1.0f}, Rgb{1.15f, 1.15f, 1.15f}};
            // Grey crowns borrow only the light and dark pattern of CrownColour, leaving the hue
            // to the layer.
            float canopy = Luma(CrownColour(aX, aY, 5.0f + 4.0f * (1.0f - aL.mFog), greys, 3, aSeed + 11U));
            // Scaled to the largest fog the hill layers use, 0.75, so it runs from 0 at the
            // farthest hill to 1 at the nearest.
            float near = 1.0f - aL.mFog / 0.75f;
            // This replaces c outright, so the rock shading above does not reach the hills.
            c = aL.mCol * ((1.0f + (canopy - 0.95f) * (0.3f + 0.9f * near)) * (0.9f + 0.2f * n));
            c += aL.mLit * (0.55f * Exp(-aD / 7.0f));
        }
        if (aL.mSnow > 0.0f) {
            // 1 at the layer's highest point, falling to 0 below it. The added 1.0 keeps the
            // divisor above zero for a flat layer.
            float height = 1.0f - Clamp01((aY - minTop) / (aL.mAmp * 1.3f + 1.0f));
            // Noise and gullies make the snow edge ragged. With mSnow 0.9, n 0 and gully 0.5 this
            // is about 0.47, so snow fades in between heights 0.48 and 0.58.
            float snowLine = aL.mSnow * (0.55f + 0.45f * n) * (0.6f + 0.7f * gully);
            float snow = SmoothStep(1.0f - snowLine - 0.05f, 1.0f - snowLine + 0.05f, height);
            c = Mix(c, Mix(aSnowShade, aSnowLit, lit), snow);
        }
        // Mist fills only what the fog leaves free. Fog 0.3 and mist 0.6 give 0.3 + 0.7 * 0.6 *
        // 0.7, about 0.59, far below the crest when the noise is 0.
        float mist = aL.mFog + (1.0f - aL.mFog) * aL.mMist * SmoothStep(10.0f, 220.0f, aD) *
                                   (0.7f + 0.3f * Fbm(aX / 120.0f, aY / 40.0f, 3, aSeed + 1U));
        return Mix(c, aHaze, Clamp01(mist));
    });
}

} // namespace

void PaintMountains(Image& aImg, int aVariant)
{
    uint32_t seed = 1000U + uint32_t(aVariant) * 37U;
    Sky sky;
    sky.mSeed = seed;
    Rgb haze, snowLit, snowShade;
    std::vector<RidgeLayer> layers;
    bool hills = false;
    int lake = 0;
    // The cases draw nothing; they only set values that the shared code after the switch uses.
    switch (aVariant) {
    case 0: // rose dawn behind five ridges
        sky.mStops = {{0.0f, Hex(0x1b2350)}, {0.22f, Hex(0x4b3f7d)}, {0.42f, Hex(0xc46f98)}, {0.55f, Hex(0xf6a27a)}, {0.63f, Hex(0xffd9a0)}};
        sky.mSunX = 410.0f; sky.mSunY = 470.0f; sky.mSunR = 26.0f; sky.mSunCol = Hex(0xfff0c8);
        sky.mGlow = 0.55f; sky.mGlowSize = 140.0f;
        sky.mCloud = 0.42f; sky.mCloudTop = 60.0f; sky.mCloudBottom = 380.0f;
        sky.mCloudLit = Hex(0xffc0a0); sky.mCloudDark = Hex(0x6a4a7a);
        haze = Hex(0xe9a6a0); snowLit = Hex(0xffe4dc); snowShade = Hex(0x8c7fb4);
        // The values follow the field order of RidgeLayer, so reordering its fields would silently
        // change these tables.
        layers = {{470, 120, 1.0f / 260, Hex(0xb487a8), Hex(0xe6b0b4), 0.62f, 0.5f, 0.5f},
                  {520, 150, 1.0f / 220, Hex(0x8a6a9a), Hex(0xd79aa6), 0.45f, 0.3f, 0.6f},
                  {590, 150, 1.0f / 190, Hex(0x5f4c80), Hex(0xb07a98), 0.3f, 0.0f, 0.6f},
                  {660, 140, 1.0f / 170, Hex(0x3c3462), Hex(0x87607e), 0.16f, 0.0f, 0.55f},
                  {740, 110, 1.0f / 150, Hex(0x221c3c), Hex(0x5c3e5a), 0.04f, 0.0f, 0.4f}};
        break;
    case 1: // golden morning over a lake
        sky.mStops = {{0.0f, Hex(0x2f6fb0)}, {0.3f, Hex(0x79aedb)}, {0.55f, Hex(0xf2d7a0)}, {0.66f, Hex(0xffe7b8)}};
        sky.mSunX = 150.0f; sky.mSunY = 300.0f; sky.mSunR = 20.0f; sky.mSunCol = Hex(0xfff4d0);
        sky.mGlow = 0.5f; sky.mGlowSize = 150.0f;
        sky.mCloud = 0.38f; sky.mCloudTop = 40.0f; sky.mCloudBottom = 300.0f;
        sky.mCloudLit = Hex(0xfff3e0); sky.mCloudDark = Hex(0x8a9ab8);
        haze = Hex(0xd8d8c8); snowLit = Hex(0xfffaf0); snowShade = Hex(0x98acd0);
        layers = {{430, 210, 1.0f / 300, Hex(0x7d8fb0), Hex(0xc4cde0), 0.45f, 0.75f, 0.3f},
                  {480, 160, 1.0f / 230, Hex(0x55698e), Hex(0xa8b4c8), 0.3f, 0.5f, 0.4f},
                  {535, 90, 1.0f / 160, Hex(0x3d5a4a), Hex(0x8c9a60), 0.15f, 0.0f, 0.5f}};
        lake = 560;
        break;
    case 2: // blue hour, alpenglow on a great peak
        sky.mStops = {{0.0f, Hex(0x0b1433)}, {0.25f, Hex(0x1f3566)}, {0.45f, Hex(0x5d6fa6)}, {0.56f, Hex(0xd99fb0)}, {0.62f, Hex(0xf2c2b0)}};
        sky.mSunX = 560.0f; sky.mSunY = 560.0f; sky.mSunR = 0.0f; sky.mSunCol = Hex(0xffb0a0);
        sky.mGlow = 0.25f; sky.mGlowSize = 200.0f;
        sky.mCloud = 0.25f; sky.mCloudTop = 300.0f; sky.mCloudBottom = 430.0f;
        sky.mCloudLit = Hex(0xf0a0b0); sky.mCloudDark = Hex(0x3a3f70);
        haze = Hex(0x7a7fb0); snowLit = Hex(0xffc4c4); snowShade = Hex(0x6a78b8);
        layers = {{430, 300, 1.0f / 420, Hex(0x56608e), Hex(0xd890a0), 0.15f, 0.9f, 0.3f},
                  {560, 150, 1.0f / 200, Hex(0x2f3a66), Hex(0x6a6e9a), 0.2f, 0.35f, 0.5f},
                  {650, 100, 1.0f / 160, Hex(0x1a2244), Hex(0x3a4068), 0.1f, 0.0f, 0.5f}};
        break;
    default: // misty valley at sunrise, rolling ridges
        sky.mStops = {{0.0f, Hex(0x6b7fa8)}, {0.25f, Hex(0xd6a8a0)}, {0.42f, Hex(0xffc890)}, {0.5f, Hex(0xffe2b0)}};
        sky.mSunX = 300.0f; sky.mSunY = 330.0f; sky.mSunR = 34.0f; sky.mSunCol = Hex(0xfff6d8);
        sky.mGlow = 0.7f; sky.mGlowSize = 170.0f;
        sky.mCloud = 0.3f; sky.mCloudTop = 30.0f; sky.mCloudBottom = 250.0f;
        sky.mCloudLit = Hex(0xffe0c0); sky.mCloudDark = Hex(0xa08090);
        // No layer in this scene carries snow, so the snow colours do not show.
        haze = Hex(0xffd4a8); snowLit = haze; snowShade = haze;
        hills = true;
        for (int i = 0; i < 7; ++i) {
            // From far to near, the base drops from 380 to 752, the height range doubles from 70
            // to 140 and the fog falls from 0.75 to 0.
            float f = float(i) / 6.0f;
            layers.push_back({380.0f + 62.0f * float(i), 70.0f + 70.0f * f, 1.0f / (260.0f - 110.0f * f),
                              Mix(Hex(0xc98a90), Hex(0x0f2624), Pow(f, 0.7f)), Mix(Hex(0xf0b8a0), Hex(0x3a5a3a), f),
                              0.75f * (1.0f - f), 0.0f, 0.85f - 0.5f * f});
        }
        break;
    }
    PaintSky(aImg, sky);
    if (aVariant == 2) {
        // Drawn before the ridges, which then cover the stars that fall behind them.
        Stars(aImg, seed + 11U, 260, 330.0f, 0.9f);
    }
    // Sun rays over the sky in the sunrise pictures.
    if (aVariant == 0 || aVariant == 3) {
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            // Noise over the angle around the sun gives streaks pointing away from it, and the
            // exponential fades them with distance.
            float a = Atan2(aY - sky.mSunY, aX - sky.mSunX);
            float ray = Pow(0.5f + 0.5f * Fbm(a * 9.0f, 0.0f, 3, seed + 21U), 3.0f);
            float d = Sqrt((aX - sky.mSunX) * (aX - sky.mSunX) + (aY - sky.mSunY) * (aY - sky.mSunY));
            return aC + sky.mSunCol * (ray * 0.22f * Exp(-d / 320.0f));
        });
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        // Each layer gets its own outline seed. The crest trees below reuse it to find the same
        // line.
        uint32_t ls = seed + 100U * uint32_t(i + 1);
        PaintRidge(aImg, layers[i], ls, sky.mSunX, haze, snowLit, snowShade, hills);
        if (hills && i >= 2) {
            // Trees along the crest of the nearer hills, fading with distance like the hills.
            const RidgeLayer& l = layers[i];
            Rgb col = Mix(l.mCol, haze, l.mFog * 0.9f);
            float scale = 0.5f + 0.5f * float(i);
            Rng rng(ls + 3U);
            for (float x = -10.0f; x < 610.0f; x += rng.F(3.0f, 9.0f) * scale * 0.6f) {
                if (Fbm(x / 90.0f, 0.0f, 2, ls + 8U) < -0.1f) {
                    continue;
                }
                // Must use the same arguments as the hill branch in PaintRidge, or the trees leave
                // the crest. The extra offset sinks their feet into the hill. As this runs inside
                // the layer loop, the next hill covers them in turn.
                float base = HillLine(x, l.mBase, l.mAmp, l.mFreq, ls, 6) + 4.0f * scale;
                float h = rng.F(8.0f, 16.0f) * scale;
                Conifer(aImg, x, base, h, h * 0.3f, col, rng.Next());
            }
        }
    }
    if (aVariant == 1) {
        // Shore of dark conifers, then the lake mirrors everything.
        Rng rng(seed + 5U);
        for (int i = 0; i < 90; ++i) {
            float x = rng.F(-10.0f, 610.0f);
            float h = rng.F(18.0f, 46.0f);
            Conifer(aImg, x, float(lake) + 1.0f, h, h * 0.28f, Mix(Hex(0x1d3328), Hex(0x2f4a30), rng.F()), rng.Next());
        }
        // Last of the lake steps, so the conifers just planted on the shore are mirrored too.
        Reflect(aImg, lake, 2.0f, Hex(0x3a5a70), 0.3f, seed + 7U);
    }
    if (aVariant == 2) {
        Rng rng(seed + 5U);
        for (int i = 0; i < 34; ++i) {
            float x = rng.F(-20.0f, 620.0f);
            float base = 800.0f + rng.F(0.0f, 20.0f);
            // Trees are shortest in the middle and tallest at the sides: a draw of 200 gives 100
            // at x = 300 and 240 at x = 0, which keeps the view of the peak open.
            float h = rng.F(90.0f, 260.0f) * (std::fabs(x - 300.0f) / 300.0f * 0.7f + 0.5f);
            Conifer(aImg, x, base, h, h * 0.24f, Mix(Hex(0x070b18), Hex(0x111a30), rng.F()), rng.Next());
        }
    }
    // Tests for exactly 3, as the rays do, so another number that falls into the default case gets
    // the hills without birds or rays.
    if (aVariant == 3) {
        // A few birds in the morning light.
        Rng rng(seed + 9U);
        for (int i = 0; i < 9; ++i) {
            float x = rng.F(330.0f, 520.0f), y = rng.F(150.0f, 260.0f), s = rng.F(4.0f, 8.0f);
            aImg.Line(x - s, y - s * 0.4f, x, y, 1.3f, Hex(0x3a2a30));
            aImg.Line(x, y, x + s, y - s * 0.5f, 1.3f, Hex(0x3a2a30));
        }
    }
    aImg.Vignette(0.35f);
}

} // namespace art
