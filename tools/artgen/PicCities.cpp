// Cities: a night skyline over a river, towers against the sunset, glass towers by day, a bridge at blue hour.

#include "Pictures.h"
#include "Scenery.h"
#include "Shapes.h"

#include <algorithm>

namespace art {
namespace {

// One tower in pixel coordinates with y growing downwards, so a smaller mTop means a taller
// building; it covers [mX0, mX1). mTop is the level the outline is shaped from: a spire rises
// above it, setbacks cut in below it. mCellW and mCellH divide pixel offsets, so both must stay
// above zero.
struct Building {
    float mX0, mX1, mTop;
    int mKind;       // 0 flat, 1 setbacks, 2 spire, 3 dome
    float mCellW, mCellH;
    uint32_t mSeed;
};

// Which fields count depends on two switches: the window colours and mLitProb are read when mGlass
// is false, the two sky colours when it is true, and mRimCol when mRim is above zero.
struct SkylineLook {
    Rgb mWall, mWall2;     // wall colours (shadow side, lit side)
    Rgb mWinLit, mWinDark; // window colours
    float mLitProb = 0.3f;
    Rgb mHaze;
    float mFog = 0.0f;
    bool mGlass = false;   // day-time glass reflecting the sky
    Rgb mSkyTop, mSkyLow;  // for glass reflections
    float mRim = 0.0f;     // light on the right-hand edges
    Rgb mRimCol;
};

// Fills in what the night and sunset skylines share; the glass and rim fields keep their defaults,
// so callers that want them set them on the result.
SkylineLook Look(Rgb aWall, Rgb aWall2, Rgb aWinLit, Rgb aWinDark, float aLitProb, Rgb aHaze, float aFog)
{
    SkylineLook l;
    l.mWall = aWall;
    l.mWall2 = aWall2;
    l.mWinLit = aWinLit;
    l.mWinDark = aWinDark;
    l.mLitProb = aLitProb;
    l.mHaze = aHaze;
    l.mFog = aFog;
    return l;
}

// Walks from left of the picture to past x = 620, placing buildings on aBase. aMinW must be
// positive or x would stop advancing. Each draw moves aRng on, so an added or reordered draw
// changes this skyline and whatever is drawn from the same generator afterwards.
std::vector<Building> MakeSkyline(float aBase, float aMinH, float aMaxH, float aMinW, float aMaxW, float aScale, Rng& aRng)
{
    std::vector<Building> out;
    float x = -aRng.F(0.0f, aMaxW);
    while (x < 620.0f) {
        float w = aRng.F(aMinW, aMaxW);
        float h = aRng.F(aMinH, aMaxH);
        if (aRng.Chance(0.1f)) {
            h *= 1.3f;
        }
        // Braces evaluate their parts from left to right, which fixes the order of the draws; a
        // call in parentheses would not. Half the buildings are flat and the other kinds get a
        // sixth each.
        Building b{x, x + w, aBase - h, aRng.I(0, 9) < 5 ? 0 : aRng.I(1, 3), aRng.F(5.0f, 8.0f) * aScale, aRng.F(7.0f, 10.0f) * aScale, aRng.Next()};
        out.push_back(b);
        // A step of 0.7 to 1.05 widths lets neighbours overlap by up to 30% or leaves a gap of up
        // to 5%.
        x += w * aRng.F(0.7f, 1.05f);
    }
    return out;
}

// Top of a building at x, or a large value outside it.
float BuildingTop(const Building& aB, float aX)
{
    if (aX < aB.mX0 || aX >= aB.mX1) {
        return 1e9f;
    }
    // t runs 0 to 1 across the building; c is 0 at its centre and 1 at either edge, so the
    // outlines are symmetrical.
    float w = aB.mX1 - aB.mX0, t = (aX - aB.mX0) / w, c = std::fabs(t - 0.5f) * 2.0f;
    float h = aB.mTop;
    switch (aB.mKind) {
    case 1: return h + (c > 0.6f ? w * 0.35f : (c > 0.3f ? w * 0.15f : 0.0f));
    // With w = 100 the needle stands 120 above mTop, the roof beside it peaks about 28 above, and
    // the shoulders beyond c = 0.4 lie 20 below.
    case 2: return c < 0.05f ? h - w * 1.2f : h + (c > 0.4f ? w * 0.2f : 0.0f) - Clamp01(0.4f - c) * w * 0.8f;
    // The dome touches mTop at the centre and is down to its flat rim, 0.35 w lower, at c of about
    // 0.79; the clamp keeps the root's argument from going negative beyond that.
    case 3: return h + w * 0.35f - Sqrt(Clamp01(1.0f - c * c * 1.6f)) * w * 0.35f;
    default: return h;
    }
}

// Paints the buildings in list order, so where two overlap the later one covers the earlier. Each
// pixel is coloured as wall, then window, then rim light, then haze.
void PaintSkyline(Image& aImg, const std::vector<Building>& aBs, float aBase, const SkylineLook& aL)
{
    for (const Building& b : aBs) {
        float w = b.mX1 - b.mX0;
        int x0 = std::max(0, int(b.mX0)), x1 = std::min(aImg.Width() - 1, int(b.mX1));
        // Room for the tallest outline, the spire at 1.2 w above mTop; with less, its needle would
        // be cut off.
        float minTop = b.mTop - w * 1.3f;
        for (int x = x0; x <= x1; ++x) {
            float fx = float(x) + 0.5f;
            float top = BuildingTop(b, fx);
            if (top > 1e8f) {
                continue;
            }
            for (int y = std::max(0, int(minTop)); y < std::min(aImg.Height(), int(aBase) + 1); ++y) {
                float fy = float(y) + 0.5f;
                // Coverage softens the roof and the foot by a pixel's fraction: with top = 100.3,
                // row 100 has its centre at 100.5 and gets 0.7. The vertical sides stay hard.
                float cov = Clamp01(fy - top + 0.5f) * Clamp01(aBase - fy + 0.5f);
                if (cov <= 0.0f) {
                    continue;
                }
                float t = (fx - b.mX0) / w;
                Rgb c = Mix(aL.mWall, aL.mWall2, SmoothStep(0.55f, 0.75f, t) * 0.6f);
                c = c * (0.85f + 0.15f * ValueNoise(fx * 0.3f, fy * 0.05f, b.mSeed));
                // Window grid.
                float lx = Fract((fx - b.mX0) / b.mCellW), ly = Fract((fy - b.mTop) / b.mCellH);
                // All pixels of a cell share cx and cy, hence one hash, so a window is lit or dark
                // as a whole.
                int cx = int((fx - b.mX0) / b.mCellW), cy = int((fy - b.mTop) / b.mCellH);
                // The grid hangs from mTop but the top margin follows the outline, so rows stay
                // level across setbacks while no window touches the roofline.
                bool margin = fx - b.mX0 < b.mCellW * 0.6f || b.mX1 - fx < b.mCellW * 0.6f || fy - top < b.mCellH * 0.8f;
                float win = (1.0f - SmoothStep(0.62f, 0.72f, std::fabs(lx - 0.5f) * 2.0f)) * (1.0f - SmoothStep(0.5f, 0.62f, std::fabs(ly - 0.5f) * 2.0f));
                if (!margin && win > 0.0f) {
                    uint32_t h = Hash2(cx, cy, b.mSeed);
                    if (aL.mGlass) {
                        // Lower panes lean towards the horizon colour: fy = 400 gives 0.5 before
                        // the noise. The hash shifts each pane by up to 0.125, so neighbours
                        // differ slightly.
                        float refl = Clamp01((fy - 0.0f) / 800.0f + 0.25f * (HashF(h) - 0.5f) + 0.3f * Fbm(fx / 60.0f, fy / 120.0f, 3, b.mSeed));
                        c = Mix(c, Mix(aL.mSkyTop, aL.mSkyLow, refl), win * 0.85f);
                    } else {
                        bool lit = HashF(h) < aL.mLitProb;
                        // Hashed again for the brightness because h is already known to be below
                        // mLitProb here; reusing it at 0.3 would keep the factor under 0.85
                        // instead of spreading it from 0.7 to 1.2.
                        Rgb wc = lit ? aL.mWinLit * (0.7f + 0.5f * HashF(Hash32(h))) : aL.mWinDark;
                        c = Mix(c, wc, win);
                    }
                }
                if (aL.mRim > 0.0f) {
                    c += aL.mRimCol * (aL.mRim * Exp(-(b.mX1 - fx) / 2.0f));
                }
                // Haze goes on last, so it dims windows and rim light along with the wall.
                aImg.Blend(x, y, Mix(c, aL.mHaze, aL.mFog), cov);
            }
        }
    }
}

} // namespace

// Variants 0 to 2 have their own scenes and any other value gives the bridge. Scenes are painted
// back to front, and their skylines share one rng, so the order of the MakeSkyline calls is part
// of the picture.
void PaintCities(Image& aImg, int aVariant)
{
    uint32_t seed = 5000U + uint32_t(aVariant) * 61U;
    Rng rng(seed + 1U);
    Sky sky;
    sky.mSeed = seed;
    switch (aVariant) {
    case 0: { // night skyline with a river
        sky.mStops = {{0.0f, Hex(0x050818)}, {0.4f, Hex(0x101a40)}, {0.62f, Hex(0x3a2a5a)}, {0.72f, Hex(0x6a3a5a)}};
        sky.mCloud = 0.3f; sky.mCloudTop = 80.0f; sky.mCloudBottom = 420.0f; sky.mCloudLit = Hex(0x4a3a6a); sky.mCloudDark = Hex(0x101430);
        PaintSky(aImg, sky, 580);
        Stars(aImg, seed + 2U, 160, 380.0f, 0.6f);
        Moon(aImg, 470.0f, 120.0f, 26.0f, Hex(0xfff4e0), 0.4f, seed + 3U);
        float base = 580.0f;
        SkylineLook far = Look(Hex(0x1a1a38), Hex(0x24244a), Hex(0xffd890), Hex(0x1a1a34), 0.25f, Hex(0x3a2a5a), 0.45f);
        SkylineLook mid = Look(Hex(0x0e1026), Hex(0x181a38), Hex(0xffc870), Hex(0x101428), 0.35f, Hex(0x3a2a5a), 0.15f);
        SkylineLook near = Look(Hex(0x06070f), Hex(0x0e1020), Hex(0xffe0a0), Hex(0x0a0c18), 0.45f, Hex(0x3a2a5a), 0.0f);
        // Towards the viewer the rows get lower and wider and lose their fog, so the far towers
        // still show above the near ones.
        PaintSkyline(aImg, MakeSkyline(base, 120.0f, 260.0f, 25.0f, 50.0f, 0.5f, rng), base, far);
        PaintSkyline(aImg, MakeSkyline(base, 60.0f, 200.0f, 40.0f, 80.0f, 0.7f, rng), base, mid);
        PaintSkyline(aImg, MakeSkyline(base, 20.0f, 110.0f, 60.0f, 110.0f, 1.0f, rng), base, near);
        // Street lights along the embankment.
        for (float x = 8.0f; x < 600.0f; x += 24.0f) {
            aImg.Glow(x, base - 4.0f, 8.0f, Hex(0xffd080) * 0.8f);
        }
        // Comes after the towers and lamps, since an earlier call could not take them in.
        Reflect(aImg, int(base) + 1, 3.0f, Hex(0x080c20), 0.3f, seed + 4U, 0.7f);
        break;
    }
    case 1: { // towers against the setting sun, layers of haze
        sky.mStops = {{0.0f, Hex(0x3a4a8a)}, {0.25f, Hex(0xb06a7a)}, {0.45f, Hex(0xf8a060)}, {0.6f, Hex(0xffd890)}};
        sky.mSunX = 250.0f; sky.mSunY = 440.0f; sky.mSunR = 40.0f; sky.mSunCol = Hex(0xfff0c0); sky.mGlow = 0.8f; sky.mGlowSize = 150.0f;
        sky.mCloud = 0.35f; sky.mCloudTop = 40.0f; sky.mCloudBottom = 300.0f; sky.mCloudLit = Hex(0xffb080); sky.mCloudDark = Hex(0x7a4a6a);
        PaintSky(aImg, sky);
        for (int layer = 0; layer < 4; ++layer) {
            float f = float(layer) / 3.0f;
            float base = 560.0f + 90.0f * float(layer);
            // Fog is 0 here, so depth comes from the wall colours: the power darkens them quickly
            // at first, with mixes of 0, 0.46, 0.75 and 1 over the four layers.
            SkylineLook l = Look(Mix(Hex(0xd08a70), Hex(0x1a1020), Pow(f, 0.7f)), Mix(Hex(0xe0a080), Hex(0x2a1a28), Pow(f, 0.7f)),
                          Hex(0xffd080), Mix(Hex(0xc08070), Hex(0x20141e), f), 0.08f + 0.15f * f, Hex(0xf0a080), 0.0f);
            l.mRim = 0.25f * f; l.mRimCol = Hex(0xff9050);
            auto bs = MakeSkyline(base, 80.0f + 40.0f * f, 260.0f + 60.0f * f, 20.0f + 30.0f * f, 45.0f + 60.0f * f, 0.5f + 0.6f * f, rng);
            // The walls run 200 below the line the heights were measured from, so a layer's feet
            // end behind the next layer, whose own line is only 90 lower.
            PaintSkyline(aImg, bs, base + 200.0f, l);
        }
        // Birds: two short strokes meeting at (x, y), with the outer ends higher.
        for (int i = 0; i < 14; ++i) {
            float x = rng.F(300.0f, 560.0f), y = rng.F(140.0f, 300.0f), s = rng.F(4.0f, 9.0f);
            aImg.Line(x - s, y - s * 0.4f, x, y, 1.4f, Hex(0x2a1a28));
            aImg.Line(x, y, x + s, y - s * 0.5f, 1.4f, Hex(0x2a1a28));
        }
        break;
    }
    case 2: { // glass towers on a clear day, a park below
        sky.mStops = {{0.0f, Hex(0x1a5ab8)}, {0.5f, Hex(0x7ab4e8)}, {0.8f, Hex(0xc0dcf0)}};
        sky.mSunX = 520.0f; sky.mSunY = 60.0f; sky.mGlow = 0.4f; sky.mSunCol = Hex(0xffffff);
        sky.mCloud = 0.42f; sky.mCloudTop = 30.0f; sky.mCloudBottom = 380.0f; sky.mStretch = 1.5f; sky.mCloudScale = 170.0f;
        sky.mCloudLit = Hex(0xffffff); sky.mCloudDark = Hex(0x9ab0c8);
        PaintSky(aImg, sky);
        // Glass never reads the window colours or the lit share, so they are left empty.
        SkylineLook far = Look(Hex(0x8aa0b8), Hex(0xa8bcd0), Rgb{}, Rgb{}, 0.0f, Hex(0xb8d0e8), 0.4f);
        far.mGlass = true; far.mSkyTop = Hex(0x9ab8d8); far.mSkyLow = Hex(0xd0e0f0);
        SkylineLook near = Look(Hex(0x4a5a70), Hex(0x8a9ab0), Rgb{}, Rgb{}, 0.0f, Hex(0xb8d0e8), 0.0f);
        near.mGlass = true; near.mSkyTop = Hex(0x2a6ab0); near.mSkyLow = Hex(0xc8e0f8); near.mRim = 0.3f; near.mRimCol = Hex(0xffffff);
        PaintSkyline(aImg, MakeSkyline(640.0f, 200.0f, 380.0f, 40.0f, 70.0f, 0.7f, rng), 640.0f, far);
        PaintSkyline(aImg, MakeSkyline(700.0f, 220.0f, 520.0f, 70.0f, 130.0f, 1.1f, rng), 700.0f, near);
        const Rgb greens[] = {Hex(0x2a6a2a), Hex(0x4a8a3a), Hex(0x3a7a30), Hex(0x6a9a40), Hex(0x5a7a2a)};
        // The 5 is the length of greens and has to change with it.
        FillBelow(aImg, [&](float aX) { return HillLine(aX, 690.0f, 40.0f, 1.0f / 60.0f, seed + 5U); },
                  [&](float aX, float aY, float) { return CrownColour(aX, aY, 14.0f, greens, 5, seed + 6U); });
        break;
    }
    default: { // a suspension bridge at blue hour
        sky.mStops = {{0.0f, Hex(0x0a1640)}, {0.35f, Hex(0x1e3a7a)}, {0.55f, Hex(0x5a6aa8)}, {0.66f, Hex(0xe09a80)}};
        sky.mCloud = 0.35f; sky.mCloudTop = 60.0f; sky.mCloudBottom = 380.0f; sky.mCloudLit = Hex(0xc08aa0); sky.mCloudDark = Hex(0x2a3a70);
        sky.mSunX = 500.0f; sky.mSunY = 540.0f; sky.mGlow = 0.3f; sky.mSunCol = Hex(0xffa080); sky.mGlowSize = 200.0f;
        PaintSky(aImg, sky, 540);
        float base = 540.0f;
        SkylineLook far = Look(Hex(0x2a3460), Hex(0x3a4470), Hex(0xffe0a0), Hex(0x243058), 0.35f, Hex(0x6a6aa0), 0.35f);
        SkylineLook mid = Look(Hex(0x141a38), Hex(0x20284a), Hex(0xffd080), Hex(0x141a34), 0.45f, Hex(0x6a6aa0), 0.0f);
        PaintSkyline(aImg, MakeSkyline(base, 90.0f, 230.0f, 25.0f, 50.0f, 0.5f, rng), base, far);
        PaintSkyline(aImg, MakeSkyline(base, 30.0f, 120.0f, 40.0f, 70.0f, 0.6f, rng), base, mid);
        // The bridge: two towers, main cables, hangers and a lit deck.
        float t0 = 120.0f, t1 = 470.0f, tTop = 300.0f, deck = 505.0f;
        Rgb steel = Hex(0x0a0c1a);
        // Each tower is two legs 18 apart, running 20 past the waterline, with cross-beams at 320,
        // 380, 440 and 500.
        for (float tx : {t0, t1}) {
            aImg.Line(tx - 9.0f, tTop, tx - 9.0f, base + 20.0f, 6.0f, steel);
            aImg.Line(tx + 9.0f, tTop, tx + 9.0f, base + 20.0f, 6.0f, steel);
            for (float y = tTop + 20.0f; y < deck; y += 60.0f) {
                aImg.Line(tx - 9.0f, y, tx + 9.0f, y, 4.0f, steel);
            }
            aImg.Glow(tx, tTop - 2.0f, 6.0f, Hex(0xff4030));
        }
        // Height of the main cable at any x: straight runs outside the towers and a parabola
        // between them. All three returns must have the same type, as the lambda's is deduced.
        auto cable = [&](float aX) {
            if (aX < t0) {
                return Lerp(deck - 10.0f, tTop, Clamp01((aX + 60.0f) / (t0 + 60.0f)));
            }
            if (aX > t1) {
                return Lerp(tTop, deck - 10.0f, Clamp01((aX - t1) / (660.0f - t1)));
            }
            // u is -1 and 1 at the towers, where the cable sits at tTop = 300, and 0 midway at x =
            // 295, where it sags to 490, 15 above the deck.
            float u = (aX - t0) / (t1 - t0) * 2.0f - 1.0f;
            return tTop + (deck - 15.0f - tTop) * (1.0f - u * u);
        };
        for (float x = -60.0f; x < 660.0f; x += 1.0f) {
            aImg.Line(x, cable(x), x + 1.0f, cable(x + 1.0f), 2.2f, steel);
        }
        for (float x = t0 + 12.0f; x < t1 - 8.0f; x += 11.0f) {
            aImg.Line(x, cable(x), x, deck, 0.8f, steel);
        }
        // Drawn after the hangers to cover their lower ends.
        aImg.Line(-10.0f, deck, 610.0f, deck, 7.0f, steel);
        for (float x = 4.0f; x < 600.0f; x += 14.0f) {
            aImg.Glow(x, deck - 4.0f, 5.0f, Hex(0xffd080) * 0.9f);
        }
        Reflect(aImg, int(base) + 1, 2.5f, Hex(0x101a40), 0.3f, seed + 4U, 0.7f);
        break;
    }
    }
    aImg.Vignette(0.35f);
}

} // namespace art
