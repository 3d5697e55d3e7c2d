// Flowers: a poppy meadow, sunflowers, lavender rows at sunset, water lilies on a pond.

#include "Pictures.h"
#include "Scenery.h"
#include "Shapes.h"

#include <algorithm>

namespace art {
namespace {

// Scatters blades between two rows, nearer ones longer, thicker and closer to aNear. The rows must
// differ, since their distance is a divisor; aYBottom may lie under the picture so that blades
// rooted outside still reach in.
void Grass(Image& aImg, float aYTop, float aYBottom, int aCount, Rgb aFar, Rgb aNear, uint32_t aSeed)
{
    Rng rng(aSeed);
    std::vector<float> ys(static_cast<size_t>(aCount));
    for (float& y : ys) {
        float t = rng.F();
        // The root moves blades towards the bottom, where they are seen from close by: a draw of
        // 0.25 already lands half way down.
        y = aYTop + (aYBottom - aYTop) * Sqrt(t);
    }
    // Sorted from far to near, so that front blades cover those behind.
    std::sort(ys.begin(), ys.end());
    for (float y : ys) {
        float p = (y - aYTop) / (aYBottom - aYTop);
        float x = rng.F(-10.0f, 610.0f);
        // Length grows with the square of nearness, from 3 pixels at the top to between about 26
        // and 52 at the bottom.
        float len = 3.0f + 38.0f * p * p * rng.F(0.6f, 1.3f);
        float lean = rng.F(-0.5f, 0.5f);
        Rgb c = Mix(aFar, aNear, p) * rng.F(0.75f, 1.25f);
        aImg.Line(x, y, x + lean * len, y - len, 0.6f + 1.6f * p, c, 0.9f);
    }
}

} // namespace

// Each case paints a complete picture from back to front and shares just the seed, the generator
// and the final vignette. The lily pond takes any variant outside 0 to 2 and doesn't use the sky
// set up here.
void PaintFlowers(Image& aImg, int aVariant)
{
    uint32_t seed = 4000U + uint32_t(aVariant) * 97U;
    Sky sky;
    sky.mSeed = seed;
    Rng rng(seed + 1U);
    switch (aVariant) {
    case 0: { // poppy meadow in evening light
        sky.mStops = {{0.0f, Hex(0x5a8cc8)}, {0.25f, Hex(0x9cc0e0)}, {0.4f, Hex(0xf8d8b0)}, {0.45f, Hex(0xffe8c0)}};
        sky.mSunX = 120.0f; sky.mSunY = 330.0f; sky.mSunCol = Hex(0xffe0a0); sky.mGlow = 0.5f; sky.mGlowSize = 140.0f;
        sky.mCloud = 0.35f; sky.mCloudTop = 40.0f; sky.mCloudBottom = 280.0f; sky.mCloudLit = Hex(0xfff0e0); sky.mCloudDark = Hex(0xa0a8c0);
        PaintSky(aImg, sky);
        FillBelow(aImg, [&](float aX) { return HillLine(aX, 345.0f, 50.0f, 1.0f / 200.0f, seed + 2U); },
                  [&](float aX, float aY, float) { return Mix(Hex(0x8aa0a0), Hex(0x9aa890), 0.5f + 0.5f * Fbm(aX / 30.0f, aY / 30.0f, 3, seed)); });
        // Bushes follow the same wave as the field edge painted next, with the same seed and
        // frequency, so they stay close to it. The field then covers their lower parts.
        for (float x = -10.0f; x < 610.0f; x += rng.F(5.0f, 14.0f)) {
            float top = HillLine(x, 372.0f, 20.0f, 1.0f / 150.0f, seed + 3U);
            aImg.Disc(x, top, rng.F(5.0f, 12.0f), Mix(Hex(0x5a7050), Hex(0x70805a), rng.F()));
        }
        FillBelow(aImg, [&](float aX) { return HillLine(aX, 380.0f, 12.0f, 1.0f / 150.0f, seed + 3U); },
                  [&](float aX, float aY, float aD) {
                      float n = 0.5f + 0.5f * Fbm(aX / 25.0f, aY / 12.0f, 5, seed + 4U);
                      return Mix(Mix(Hex(0xa8b060), Hex(0x3a6a2a), SmoothStep(0.0f, 300.0f, aD)), Hex(0x2a4a1a), n * 0.4f);
                  });
        Grass(aImg, 380.0f, 820.0f, 14000, Hex(0x90a050), Hex(0x3a7a2a), seed + 5U);
        struct P { float x, y; };
        std::vector<P> ps;
        for (int i = 0; i < 1400; ++i) {
            float t = rng.F();
            // Squaring crowds the poppies towards the far edge, as perspective would: a draw of
            // 0.5 gives y = 495, a quarter of the way down.
            float y = 385.0f + 440.0f * t * t;
            // Poppies gather in drifts.
            float x = rng.F(-20.0f, 620.0f);
            // Where the noise is low, four in five poppies are dropped, so the gaps are thin but
            // not empty and fewer than 1400 may remain. The second draw happens just in those
            // places, so changing the threshold shifts all later random values.
            if (Fbm(x / 120.0f, y / 60.0f, 3, seed + 6U) < -0.15f && rng.Chance(0.8f)) {
                continue;
            }
            ps.push_back({x, y});
        }
        // Far flowers first, so that near ones overlap them.
        std::sort(ps.begin(), ps.end(), [](const P& a, const P& b) { return a.y < b.y; });
        for (const P& p : ps) {
            // Size follows the square of nearness: y = 600 gives k = 0.5 and a radius of 10.
            float k = (p.y - 380.0f) / 440.0f;
            float r = 1.5f + 34.0f * k * k;
            // Down to about y = 499 a poppy is too small for petals to show, so a plain red dot is
            // enough.
            if (r < 4.0f) {
                aImg.Disc(p.x, p.y, r * 0.8f, Mix(Hex(0xd02010), Hex(0xf04020), rng.F()));
                continue;
            }
            // The stem starts at the flower's centre and is painted first, so the petals hide its
            // upper end.
            aImg.Line(p.x, p.y, p.x + rng.F(-6.0f, 6.0f) * k, p.y + r * 3.0f, 0.8f + 1.5f * k, Hex(0x3a6a28));
            FlowerDesc f;
            f.mX = p.x; f.mY = p.y; f.mR = r; f.mPetals = 4; f.mRot = rng.F(0.0f, TAU); f.mSquash = rng.F(0.55f, 0.9f);
            f.mCentre = 0.22f; f.mInner = Hex(0x9a0a0a); f.mOuter = Mix(Hex(0xf03a1a), Hex(0xff6a30), rng.F());
            f.mDisc = Hex(0x101008); f.mDiscRim = Hex(0x3a3a18);
            Flower(aImg, f);
        }
        break;
    }
    case 1: { // sunflowers under a summer sky
        sky.mStops = {{0.0f, Hex(0x1a5ab0)}, {0.3f, Hex(0x4a8ad0)}, {0.42f, Hex(0x9ac8ec)}};
        sky.mSunX = 480.0f; sky.mSunY = 80.0f; sky.mSunCol = Hex(0xffffff); sky.mGlow = 0.35f;
        sky.mCloud = 0.45f; sky.mCloudTop = 60.0f; sky.mCloudBottom = 300.0f; sky.mStretch = 1.5f; sky.mCloudScale = 150.0f;
        sky.mCloudLit = Hex(0xffffff); sky.mCloudDark = Hex(0x8aa0c0);
        PaintSky(aImg, sky);
        FillBelow(aImg, [&](float aX) { return HillLine(aX, 345.0f, 30.0f, 1.0f / 160.0f, seed + 2U); },
                  [&](float aX, float aY, float) { return Mix(Hex(0x5a8a50), Hex(0x6a9a5a), 0.5f + 0.5f * Fbm(aX / 20.0f, aY / 20.0f, 3, seed)); });
        // The field: rows of flower heads shrinking into the distance.
        struct S { float x, y, r; };
        std::vector<S> heads;
        for (int i = 0; i < 1100; ++i) {
            float t = rng.F();
            float y = 350.0f + 330.0f * t * t;
            // Position and size come from the same t, so they agree on the distance: t = 0.5 gives
            // y = 432.5 and a radius of 8.
            heads.push_back({rng.F(-20.0f, 620.0f), y, 1.5f + 26.0f * t * t});
        }
        std::sort(heads.begin(), heads.end(), [](const S& a, const S& b) { return a.y < b.y; });
        // The green ground has to be painted before the heads, and it also covers the foot of the
        // hills.
        FillBelow(aImg, [&](float) { return 352.0f; }, [&](float aX, float aY, float) {
            return Mix(Hex(0x4a7a2a), Hex(0x1a3a12), SmoothStep(350.0f, 700.0f, aY)) * (0.8f + 0.3f * (0.5f + 0.5f * Fbm(aX / 12.0f, aY / 8.0f, 4, seed + 3U)));
        });
        for (const S& h : heads) {
            // Leaves are added from about y = 407 downwards; further away they would be specks.
            if (h.r > 6.0f) {
                Leaf(aImg, h.x - h.r, h.y + h.r * 1.6f, h.r * 1.6f, 2.6f + rng.F(-0.3f, 0.3f), 0, Hex(0x3a7a2a), Hex(0x6a9a4a));
                Leaf(aImg, h.x + h.r, h.y + h.r * 1.8f, h.r * 1.6f, 0.5f + rng.F(-0.3f, 0.3f), 0, Hex(0x2f6a24), Hex(0x6a9a4a));
            }
            FlowerDesc f;
            f.mX = h.x; f.mY = h.y; f.mR = h.r; f.mPetals = 21; f.mRot = rng.F(0.0f, TAU); f.mSquash = 0.8f;
            f.mPointed = 0.8f; f.mCentre = 0.42f; f.mInner = Hex(0xe89a10); f.mOuter = Hex(0xffd020);
            f.mDisc = Hex(0x2a1a08); f.mDiscRim = Hex(0x6a4010);
            Flower(aImg, f);
        }
        // Three big flowers in front, with seed spirals.
        const float big[3][3] = {{170.0f, 560.0f, 150.0f}, {470.0f, 470.0f, 110.0f}, {420.0f, 760.0f, 120.0f}};
        for (const auto& b : big) {
            aImg.Line(b[0], b[1], b[0] + 10.0f, 820.0f, b[2] * 0.12f, Hex(0x3a6a22));
            Leaf(aImg, b[0] - b[2] * 0.9f, b[1] + b[2] * 1.3f, b[2] * 1.3f, 2.8f, 0, Hex(0x3a7a2a), Hex(0x7aaa5a));
            Leaf(aImg, b[0] + b[2] * 0.9f, b[1] + b[2] * 1.5f, b[2] * 1.2f, 0.4f, 0, Hex(0x2f6a24), Hex(0x7aaa5a));
            FlowerDesc f;
            f.mX = b[0]; f.mY = b[1]; f.mR = b[2]; f.mPetals = 34; f.mSquash = 0.92f; f.mPointed = 0.85f; f.mCentre = 0.45f;
            f.mRot = 0.1f; f.mInner = Hex(0xd88a08); f.mOuter = Hex(0xffc818); f.mDisc = Hex(0x3a2208); f.mDiscRim = Hex(0x7a5010);
            f.mSeeds = true;
            // A second ring of petals from a copy, 6% larger, darker and turned by PI / 34, which
            // is half the gap between 34 petals. Painted first, it shows between the tips of the
            // front ring.
            FlowerDesc back = f;
            back.mR = f.mR * 1.06f; back.mRot = f.mRot + PI / 34.0f; back.mInner = Hex(0xb86a08); back.mOuter = Hex(0xe8a010);
            Flower(aImg, back);
            Flower(aImg, f);
        }
        break;
    }
    case 2: { // lavender rows running to the sunset, a lone tree
        float hz = 430.0f;
        sky.mStops = {{0.0f, Hex(0x3a3a7a)}, {0.25f, Hex(0x8a5a9a)}, {0.45f, Hex(0xf09a80)}, {0.54f, Hex(0xffd0a0)}};
        sky.mSunX = 330.0f; sky.mSunY = 415.0f; sky.mSunR = 28.0f; sky.mSunCol = Hex(0xfff0c0); sky.mGlow = 0.75f; sky.mGlowSize = 130.0f;
        sky.mCloud = 0.4f; sky.mCloudTop = 60.0f; sky.mCloudBottom = 340.0f; sky.mCloudLit = Hex(0xffb090); sky.mCloudDark = Hex(0x6a4a7a);
        PaintSky(aImg, sky);
        FillBelow(aImg, [&](float aX) { return HillLine(aX, hz + 2.0f, 14.0f, 1.0f / 120.0f, seed + 2U); },
                  [&](float, float, float) { return Hex(0x5a4a70); });
        // Lone tree on the horizon.
        for (int i = 0; i < 60; ++i) {
            float a = rng.F(0.0f, TAU), r = rng.F(0.0f, 30.0f);
            aImg.Disc(470.0f + Cos(a) * r * 1.3f, 385.0f + Sin(a) * r * 0.8f, rng.F(6.0f, 12.0f), Hex(0x2a2038));
        }
        aImg.Line(470.0f, 390.0f, 472.0f, 432.0f, 5.0f, Hex(0x2a2038));
        float vx = 330.0f;
        // Repaints the ground in perspective, working out for each pixel which row of plants it
        // belongs to. It must come before the near spikes, which it would otherwise paint over.
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            // Keeps sky, hills and tree, and also keeps dy at 8 or more, so the divisions below
            // are safe from zero.
            if (aY < hz + 8.0f) {
                return aC;
            }
            float dy = aY - hz;
            // Lines of constant u meet at the vanishing point (330, 430). With 7 rows per unit,
            // rows are about 14 pixels apart at dy = 100 and 53 at the bottom.
            float u = (aX - vx) / dy; // constant along a row
            float rows = u * 7.0f;
            // Distance from the middle of the row, from -0.5 to 0.5. Plants fill up to 0.22 on
            // both sides and give way to bare soil by 0.36.
            float f = Fract(rows) - 0.5f;
            float p = Clamp01(dy / (800.0f - hz));
            float bush = 1.0f - SmoothStep(0.22f, 0.36f, std::fabs(f));
            // Depth falls as 1 / dy, so the noise packs closer towards the horizon, as real plants
            // would.
            float z = 400.0f / dy;
            float spikes = 0.5f + 0.5f * Fbm(aX / (1.5f + 4.0f * p), z * 30.0f, 4, seed + 3U);
            Rgb lav = Mix(Hex(0x4a2a7a), Hex(0x9a70d0), spikes) * (0.7f + 0.5f * (1.0f - std::fabs(f) * 2.0f));
            lav = lav + Hex(0xff9060) * (0.25f * (1.0f - p) * spikes);
            Rgb soil = Mix(Hex(0x5a4a30), Hex(0x7a6a3a), 0.5f + 0.5f * Fbm(aX / 6.0f, aY / 6.0f, 3, seed + 4U));
            Rgb c = Mix(soil, lav, bush);
            // Pink haze hides the finest rows near the horizon and reaches zero at the bottom of
            // the picture.
            return Mix(c, Hex(0xd890a0), (1.0f - p) * (1.0f - p) * 0.55f);
        });
        // Near spikes in front of the rows.
        for (int i = 0; i < 2600; ++i) {
            float y = rng.F(600.0f, 830.0f);
            float dy = y - hz;
            // Picks a row and a small offset of up to 0.06 to either side. The half row added in
            // the next line puts the spike on the row's middle: index 0 gives u = 0.071, and 7
            // times that is 0.5, where the filter above has its plants.
            float u = (Fract(rng.F() * 3.0f) - 0.5f) * 0.12f + float(rng.I(-6, 6)) / 7.0f;
            float x = vx + (u + 0.5f / 7.0f) * dy;
            float p = dy / (800.0f - hz);
            float len = 18.0f + 40.0f * p;
            float lean = rng.F(-0.15f, 0.15f);
            aImg.Line(x, y, x + lean * len, y - len, 1.0f + p, Hex(0x5a7a4a));
            for (int k = 0; k < 7; ++k) {
                // Blossoms sit on the upper 45% of the stem, from 0.55 to the very tip.
                float t = 0.55f + 0.45f * float(k) / 6.0f;
                aImg.Disc(x + lean * len * t, y - len * t, 1.2f + 1.6f * p, Mix(Hex(0x6a3aa0), Hex(0xb090e0), rng.F()), 0.9f);
            }
        }
        break;
    }
    default: { // water lilies on a dark pond
        Shade(aImg, [&](float aX, float aY) {
            // The noise is five times wider than high, which draws the reflected sky as flat
            // streaks on still water.
            float n = Fbm(aX / 300.0f, aY / 60.0f, 5, seed + 2U);
            float sky2 = SmoothStep(0.1f, 0.6f, n);
            Rgb water = Mix(Hex(0x0a2028), Hex(0x1a4048), SmoothStep(0.0f, 800.0f, aY));
            return Mix(water, Hex(0x6a9aa8), sky2 * 0.35f) * (0.92f + 0.1f * Fbm(aX / 15.0f, aY / 4.0f, 3, seed + 3U));
        });
        struct L { float x, y, r; bool flower; };
        std::vector<L> pads;
        for (int i = 0; i < 110; ++i) {
            float y = rng.F(-20.0f, 820.0f);
            // Pads grow down the picture, from a radius of about 21 at the top to between 51 and
            // 79 at the bottom. Centres may lie outside, so that cut-off pads fill the edges.
            pads.push_back({rng.F(-30.0f, 630.0f), y, 20.0f + 45.0f * (y + 40.0f) / 860.0f * rng.F(0.7f, 1.3f), rng.Chance(0.22f)});
        }
        std::sort(pads.begin(), pads.end(), [](const L& a, const L& b) { return a.y < b.y; });
        for (const L& p : pads) {
            float notch = rng.F(0.0f, TAU);
            Rgb col = Mix(Hex(0x2a6a2a), Hex(0x6a9a3a), rng.F());
            float squash = 0.55f;
            int x0 = int(p.x - p.r - 3.0f), x1 = int(p.x + p.r + 3.0f);
            int y0 = int(p.y - p.r * squash - 3.0f), y1 = int(p.y + p.r * squash + 3.0f);
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    // The box isn't cut to the picture, so pixels outside must be skipped here.
                    if (!aImg.Inside(x, y)) {
                        continue;
                    }
                    // Dividing by the squash undoes the slanted view, so the pad can be measured
                    // as a true circle.
                    float dx = float(x) + 0.5f - p.x, dy = (float(y) + 0.5f - p.y) / squash;
                    float r = Sqrt(dx * dx + dy * dy);
                    float a = Atan2(dy, dx);
                    // Angle to the notch, the short way round: angles of -3 and 3.1 are 0.18 apart
                    // and not 6.1.
                    float da = std::fabs(Fract((a - notch) / TAU + 0.5f) - 0.5f) * TAU;
                    // The first factor softens the rim, the second cuts a wedge of 0.18 radians on
                    // both sides of the notch. Scaling by r turns the angle into a width in
                    // pixels, so the cut has a similar soft edge along its length.
                    float cov = Clamp01((p.r - r) * squash + 0.5f) * Clamp01((da - 0.18f) * r * 0.7f);
                    if (cov <= 0.0f) {
                        continue;
                    }
                    float veins = 0.9f + 0.1f * Cos(a * 22.0f);
                    float rim = SmoothStep(p.r - 4.0f, p.r, r);
                    Rgb c = col * (veins * (0.8f + 0.3f * ValueNoise(float(x) * 0.2f, float(y) * 0.3f, seed)));
                    c = Mix(c, c * Rgb{1.2f, 0.8f, 0.6f}, rim * 0.5f);
                    // Shadow on the water just below the pad.
                    aImg.Blend(x, std::min(aImg.Height() - 1, y + 2), Rgb{0.0f, 0.02f, 0.03f}, cov * 0.4f);
                    // Rows run downwards, so the pad's own colour later covers the shadow laid two
                    // rows ahead. It stays visible just past the lower edges.
                    aImg.Blend(x, y, c, cov);
                }
            }
            // The flower is painted with its own pad, so pads further down the picture can still
            // cover it.
            if (p.flower) {
                FlowerDesc f;
                f.mX = p.x + p.r * 0.1f; f.mY = p.y - p.r * 0.25f; f.mR = p.r * 0.62f; f.mPetals = 12; f.mSquash = 0.7f;
                f.mPointed = 1.0f; f.mCentre = 0.28f; f.mRot = rng.F(0.0f, TAU);
                f.mInner = Hex(0xffe8f0); f.mOuter = Mix(Hex(0xf06aa0), Hex(0xe0408a), rng.F());
                f.mDisc = Hex(0xffd040); f.mDiscRim = Hex(0xf0a020);
                // The back petals are a copy turned by half the gap between 12 petals, larger and
                // darker, and painted first.
                FlowerDesc back = f;
                back.mR *= 1.15f; back.mRot += PI / 12.0f; back.mInner = Hex(0xf0b0c8); back.mOuter = Hex(0xc03070);
                Flower(aImg, back);
                Flower(aImg, f);
            }
        }
        break;
    }
    }
    aImg.Vignette(0.3f);
}

} // namespace art
