// Autumn forests: a sunlit path with light shafts, a lake under a coloured hillside, birches in fog, and a
// carpet of fallen leaves.

#include "Pictures.h"
#include "Scenery.h"
#include "Shapes.h"

#include <algorithm>

namespace art {
namespace {

// Paints one of four autumn pictures into the image it is given, with coordinates fixed for a
// frame about 600 wide and 800 high. Each scene is built back to front: a backdrop, then the
// ground, then trunks, conifers or leaves, with whole-image filters placed between or after them
// where light or fog belongs. Later strokes cover earlier ones, so the order of calls is part of
// the picture. Random placement and noise use seeds derived from the variant number, and this
// palette is shared by the leaves and the crown textures.
const Rgb AUTUMN[] = {Hex(0xc0401a), Hex(0xe07a1a), Hex(0xf0b030), Hex(0xa02a18), Hex(0xd89a2a), Hex(0x8a6a20), Hex(0xe8c050), Hex(0x6a7a2a)};
// Must equal the number of entries in AUTUMN, because LeafLitter draws an index up to this value
// minus one.
constexpr int AUTUMN_COUNT = 8;

// A trunk with bark streaks, tapering upwards from aBaseY to the top of the picture.
void Trunk(Image& aImg, float aX, float aBaseY, float aW, Rgb aCol, Rgb aHaze, float aFog, bool aBirch, uint32_t aSeed)
{
    // Rows run one aW past aBaseY, so the root flare reaches below the nominal foot, and stop at
    // the image's lower edge.
    for (int y = 0; y < std::min(aImg.Height(), int(aBaseY + aW)); ++y) {
        float fy = float(y) + 0.5f;
        // The sway grows with the width, so a thin distant trunk bends by fewer pixels than a
        // thick near one.
        float bend = 6.0f * Fbm(fy / 200.0f, 0.0f, 2, aSeed) * aW / 20.0f;
        // aW is a half width, not a full one. It tapers to 0.75 of itself at the top, and the
        // flare starts one aW above the foot at factor 1.0, which avoids a step, then reaches 1.6
        // at aBaseY.
        float hw = aW * (0.75f + 0.25f * fy / aBaseY) * (fy > aBaseY - aW ? 1.0f + (fy - aBaseY + aW) / aW * 0.6f : 1.0f);
        float cx = aX + bend;
        for (int x = int(cx - hw - 2.0f); x <= int(cx + hw + 2.0f); ++x) {
            if (!aImg.Inside(x, y)) {
                continue;
            }
            float dx = (float(x) + 0.5f - cx) / hw;
            // Distance to the edge in pixels plus a half gives soft edges: a pixel centred exactly
            // on the edge is half covered.
            float cov = Clamp01((1.0f - std::fabs(dx)) * hw + 0.5f);
            if (cov <= 0.0f) {
                continue;
            }
            // Treats the trunk as a cylinder, 1 on the axis and 0 at the sides. The inner clamp is
            // needed because the softened edge pixels can have dx beyond 1, which would put a
            // negative number under the root.
            float round = Sqrt(1.0f - Clamp01(dx * dx));
            Rgb c;
            if (aBirch) {
                // Noise stretched sideways makes marks that lie across the trunk, and the second
                // noise, which varies only with height, gathers them into groups.
                float marks = Fbm(float(x) / 8.0f, fy / 3.0f, 4, aSeed + 1U);
                float band = SmoothStep(0.25f, 0.45f, marks) * SmoothStep(0.2f, 0.5f, ValueNoise(0.0f, fy / 14.0f, aSeed + 2U));
                c = Mix(Hex(0xe8e4d8), Hex(0x1a1814), band) * (0.5f + 0.55f * Clamp01(round * (1.0f - dx * 0.5f)));
            } else {
                // Here the noise is stretched along the height instead, 25 against 2.5, which
                // gives upright streaks.
                float bark = 0.75f + 0.35f * Fbm(float(x) / 2.5f, fy / 25.0f, 4, aSeed + 1U);
                c = aCol * (bark * (0.45f + 0.6f * Clamp01(round * (1.0f - dx * 0.6f))));
            }
            aImg.Blend(x, y, Mix(c, aHaze, aFog), cov);
        }
    }
}

void LeafLitter(Image& aImg, float aYTop, int aCount, float aMinLen, float aMaxLen, uint32_t aSeed, float aFog, Rgb aHaze)
{
    Rng rng(aSeed);
    std::vector<std::pair<float, float>> pos;
    for (int i = 0; i < aCount; ++i) {
        float t = rng.F();
        // The square root packs leaves towards the bottom: t = 0.25 already lands halfway down, so
        // only a quarter of them fall in the upper half. The ranges overshoot the frame so that
        // leaves are cut by its edges.
        pos.push_back({rng.F(-30.0f, 630.0f), aYTop + (830.0f - aYTop) * Sqrt(t)});
    }
    // Drawing from top to bottom lets nearer leaves overlap farther ones.
    std::sort(pos.begin(), pos.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& p : pos) {
        // Depth from 0 at aYTop to 1 at 830. It enlarges the leaves and thins the haze towards the
        // viewer, and aYTop must stay above 830 on screen or the division fails.
        float k = (p.second - aYTop) / (830.0f - aYTop);
        Rgb c = Mix(AUTUMN[rng.I(0, AUTUMN_COUNT - 1)], aHaze, aFog * (1.0f - k));
        Leaf(aImg, p.first, p.second, Lerp(aMinLen, aMaxLen, k) * rng.F(0.7f, 1.3f), rng.F(0.0f, TAU), rng.Chance(0.5f) ? 5 : 0,
             c, c * 0.7f);
    }
}

} // namespace

void PaintForests(Image& aImg, int aVariant)
{
    // The offsets added to this seed below are smaller than the step of 89, so the base seeds of
    // different variants do not collide.
    uint32_t seed = 6000U + uint32_t(aVariant) * 89U;
    Rng rng(seed + 1U);
    switch (aVariant) {
    case 0: { // a path through a sunlit beech wood, light shafts
        // The light's position, shared by the backdrop glow and the shafts so that both radiate
        // from the same point.
        float lx = 390.0f, ly = 120.0f;
        Shade(aImg, [&](float aX, float aY) {
            float d = Sqrt((aX - lx) * (aX - lx) + (aY - ly) * (aY - ly));
            Rgb c = Mix(Hex(0xfff0c0), Hex(0xc08a40), SmoothStep(0.0f, 500.0f, d));
            return Mix(c, Hex(0x8a6a3a), SmoothStep(300.0f, 600.0f, aY) * 0.5f);
        });
        // Canopy glow: distant foliage as soft crowns.
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            float m = 1.0f - SmoothStep(150.0f, 460.0f, aY);
            Rgb crown = CrownColour(aX, aY, 16.0f, AUTUMN, AUTUMN_COUNT, seed + 2U);
            float gap = SmoothStep(0.1f, 0.4f, 0.5f + 0.5f * Fbm(aX / 90.0f, aY / 70.0f, 4, seed + 3U));
            return Mix(aC, Mix(crown, Hex(0xffe8b0), 0.45f), m * gap * 0.85f);
        });
        // Ground with the path.
        FillBelow(aImg, [&](float) { return 470.0f; }, [&](float aX, float aY, float) {
            // Distance below the horizon stands in for nearness. At the bottom, dy = 330, the path
            // is 187.5 to each side and its centre has moved from 370 to about 206.
            float dy = aY - 470.0f;
            float pathHalf = 6.0f + dy * 0.55f;
            float pathX = 370.0f - dy * 0.45f + 30.0f * Sin(dy / 90.0f);
            float path = 1.0f - SmoothStep(pathHalf * 0.7f, pathHalf, std::fabs(aX - pathX));
            // Doubling aY flattens the crowns to half height, and the growing cell size enlarges
            // them towards the viewer, so the litter reads as lying on the ground.
            Rgb litter = CrownColour(aX, aY * 2.0f, 3.0f + dy * 0.04f, AUTUMN, AUTUMN_COUNT, seed + 4U);
            Rgb dirt = Mix(Hex(0xa08050), Hex(0xd0b080), 0.5f + 0.5f * Fbm(aX / 8.0f, aY / 4.0f, 4, seed + 5U));
            Rgb c = Mix(litter, dirt, path);
            return Mix(c, Hex(0xf0d8a0), (1.0f - SmoothStep(0.0f, 150.0f, dy)) * 0.5f);
        });
        // Trunks in depth, far to near.
        for (int layer = 0; layer < 4; ++layer) {
            float f = float(layer) / 3.0f;
            int n = 9 - layer * 2;
            for (int i = 0; i < n; ++i) {
                float x = rng.F(-20.0f, 620.0f);
                float base = 470.0f + 15.0f + f * f * 300.0f + rng.F(0.0f, 20.0f);
                // Repeats the path formula from the ground fill; change both together or trunks
                // will stand on the path.
                float pathX = 370.0f - (base - 470.0f) * 0.45f + 30.0f * Sin((base - 470.0f) / 90.0f);
                if (std::fabs(x - pathX) < 12.0f + (base - 470.0f) * 0.6f) {
                    // The push is 28 wider than the clearance tested above, so a moved trunk ends
                    // up clear of it. With base 570 the path is near 352 and the clearance 72, so
                    // a trunk at 340 goes to 240.
                    x += (x < pathX ? -1.0f : 1.0f) * (40.0f + (base - 470.0f) * 0.6f);
                }
                Trunk(aImg, x, base, 4.0f + 26.0f * f * f + rng.F(0.0f, 3.0f), Hex(0x5a4030), Hex(0xf0d0a0), 0.7f * (1.0f - f), false, rng.Next());
            }
        }
        // Light shafts falling through the canopy.
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            // Noise over the angle alone is constant along each line from the light, which makes
            // rays. The angle's wraparound lies level with the light on its left, where the fade
            // is still zero, so no seam shows.
            float a = Atan2(aY - ly, aX - lx);
            float ray = Pow(Clamp01(0.5f + 0.7f * Fbm(a * 11.0f, 0.0f, 3, seed + 6U)), 3.0f);
            float fade = SmoothStep(ly, ly + 150.0f, aY) * (1.0f - SmoothStep(500.0f, 800.0f, aY) * 0.6f);
            return aC + Hex(0xfff0c0) * (ray * fade * 0.35f);
        });
        LeafLitter(aImg, 650.0f, 120, 10.0f, 36.0f, seed + 7U, 0.3f, Hex(0xf0d0a0));
        break;
    }
    case 1: { // a still lake mirroring an autumn hillside
        Sky sky;
        sky.mSeed = seed;
        sky.mStops = {{0.0f, Hex(0x2a6ab8)}, {0.3f, Hex(0x7ab0e0)}};
        sky.mSunX = 100.0f; sky.mSunY = 40.0f; sky.mGlow = 0.3f; sky.mSunCol = Hex(0xffffff);
        sky.mCloud = 0.45f; sky.mCloudTop = 30.0f; sky.mCloudBottom = 220.0f; sky.mStretch = 1.6f;
        sky.mCloudLit = Hex(0xffffff); sky.mCloudDark = Hex(0x9aaac8);
        PaintSky(aImg, sky);
        FillBelow(aImg, [&](float aX) { return RidgeLine(aX, 300.0f, 130.0f, 1.0f / 240.0f, seed + 2U); },
                  [&](float aX, float aY, float aD) {
                      float n = Ridged(aX / 40.0f, aY / 30.0f, 5, seed + 3U);
                      return Mix(Mix(Hex(0x3a4a78), Hex(0x8a9ac0), n), Hex(0x9ab0d0), 0.2f + 0.4f * SmoothStep(0.0f, 100.0f, aD));
                  });
        FillBelow(aImg, [&](float aX) { return HillLine(aX, 440.0f, 170.0f, 1.0f / 300.0f, seed + 4U); },
                  [&](float aX, float aY, float aD) {
                      float sc = 9.0f;
                      Rgb c = CrownColour(aX, aY, sc, AUTUMN, AUTUMN_COUNT, seed + 5U);
                      // Evergreens among the deciduous trees.
                      float ever = SmoothStep(0.35f, 0.5f, 0.5f + 0.5f * Fbm(aX / 70.0f, aY / 50.0f, 3, seed + 6U));
                      // Multiplying instead of mixing in a flat green keeps the crown texture
                      // visible in the evergreens.
                      c = Mix(c, c * Rgb{0.25f, 0.5f, 0.3f}, ever * 0.8f);
                      return Mix(c, Hex(0xb0b8c8), 0.25f * (1.0f - SmoothStep(0.0f, 80.0f, aD)));
                  }, 521);
        for (float x = -10.0f; x < 610.0f; x += rng.F(8.0f, 20.0f)) {
            float h = rng.F(20.0f, 45.0f);
            Conifer(aImg, x, 522.0f, h, h * 0.25f, Mix(Hex(0x1a3020), Hex(0x2a4028), rng.F()), rng.Next());
        }
        // Must come after the hills and conifers it mirrors and before the floating leaves, which
        // lie on the water. The row matches the limit given to the hillside fill.
        Reflect(aImg, 521, 1.2f, Hex(0x2a4050), 0.25f, seed + 7U, 0.8f);
        // Leaves floating near the shore.
        for (int i = 0; i < 70; ++i) {
            float y = rng.F(560.0f, 800.0f);
            // Runs from about 0.14 at 560 to 1 at 800, so leaves grow from about 8.6 to 24.
            float k = (y - 520.0f) / 280.0f;
            Leaf(aImg, rng.F(0.0f, 600.0f), y, 6.0f + 18.0f * k, rng.F(0.0f, TAU), 5, AUTUMN[rng.I(0, 4)], Hex(0x802010));
        }
        break;
    }
    case 2: { // birches in morning fog
        Rgb fog = Hex(0xe8e0c8);
        Shade(aImg, [&](float aX, float aY) {
            float n = 0.5f + 0.5f * Fbm(aX / 200.0f, aY / 120.0f, 4, seed + 2U);
            return Mix(Hex(0xf4ecd8), Hex(0xc8c0a8), n * 0.5f + SmoothStep(300.0f, 800.0f, aY) * 0.2f);
        });
        FillBelow(aImg, [&](float aX) { return HillLine(aX, 600.0f, 30.0f, 1.0f / 200.0f, seed + 3U); },
                  [&](float aX, float aY, float aD) {
                      Rgb g = Mix(Hex(0xb0a060), Hex(0x6a6a2a), SmoothStep(0.0f, 200.0f, aD));
                      g = g * (0.8f + 0.4f * (0.5f + 0.5f * Fbm(aX / 6.0f, aY / 3.0f, 4, seed + 4U)));
                      return Mix(g, fog, 0.5f * (1.0f - SmoothStep(0.0f, 150.0f, aD)));
                  });
        for (int layer = 0; layer < 5; ++layer) {
            float f = float(layer) / 4.0f;
            int n = 12 - layer * 2;
            for (int i = 0; i < n; ++i) {
                float x = rng.F(-20.0f, 620.0f);
                float base = 590.0f + f * f * 220.0f + rng.F(0.0f, 20.0f);
                // Squaring f keeps the far rows thin and close together and saves the large jumps
                // for the nearest ones.
                float w = 2.5f + 18.0f * f * f + rng.F(0.0f, 2.0f);
                Trunk(aImg, x, base, w, Hex(0x3a3a3a), fog, 0.85f * (1.0f - f), true, rng.Next());
                // Clusters of yellow leaves on thin branches.
                int clusters = 2 + layer * 2;
                for (int c = 0; c < clusters; ++c) {
                    // Stops 150 above the foot, which leaves the lower trunk bare.
                    float cy = rng.F(30.0f, base - 150.0f);
                    float side = rng.Chance(0.5f) ? -1.0f : 1.0f;
                    float len = rng.F(20.0f, 60.0f) * (0.4f + f);
                    float ex = x + side * len, ey = cy - len * 0.5f;
                    aImg.Line(x, cy, ex, ey, 0.6f + 0.9f * f, Mix(Hex(0x4a4030), fog, 0.6f + 0.3f * (1.0f - f)));
                    for (int k = 0; k < int(10.0f + 30.0f * f); ++k) {
                        float t = rng.F();
                        float lx = Lerp(x, ex, t) + rng.F(-12.0f, 12.0f) * (0.4f + f);
                        float lyy = Lerp(cy, ey, t) + rng.F(-10.0f, 14.0f) * (0.4f + f);
                        Rgb lc = Mix(Hex(0xe8b020), Hex(0xf8d860), rng.F());
                        Leaf(aImg, lx, lyy, 3.0f + 9.0f * f, rng.F(0.0f, TAU), 0, Mix(lc, fog, 0.8f * (1.0f - f)), lc * 0.8f);
                    }
                }
            }
            // More fog between the rows.
            Filter(aImg, [&](float, float aY, Rgb aC) { return Mix(aC, fog, 0.12f * (1.0f - f) * (1.0f - SmoothStep(500.0f, 800.0f, aY) * 0.5f)); });
        }
        LeafLitter(aImg, 640.0f, 180, 5.0f, 20.0f, seed + 5U, 0.4f, fog);
        break;
    }
    default: { // fallen leaves on moss and soil, dew drops
        Shade(aImg, [&](float aX, float aY) {
            float n = 0.5f + 0.5f * Fbm(aX / 18.0f, aY / 18.0f, 6, seed + 2U);
            float moss = SmoothStep(0.45f, 0.6f, 0.5f + 0.5f * Fbm(aX / 120.0f, aY / 120.0f, 4, seed + 3U));
            Rgb soil = Mix(Hex(0x2a1a10), Hex(0x5a3a20), n);
            Rgb green = Mix(Hex(0x2a4a1a), Hex(0x6a8a2a), ValueNoise(aX * 0.4f, aY * 0.4f, seed + 4U));
            return Mix(soil, green, moss);
        });
        // Starting above the frame covers the whole ground. With fog at 0 the haze colour has no
        // effect.
        LeafLitter(aImg, -40.0f, 520, 50.0f, 110.0f, seed + 5U, 0.0f, Hex(0x000000));
        // Dew drops: a dark rim, a lit side and a highlight.
        for (int i = 0; i < 60; ++i) {
            float x = rng.F(0.0f, 600.0f), y = rng.F(0.0f, 800.0f), r = rng.F(2.0f, 6.0f);
            // Sampled before the drop is drawn, so each drop takes its tint from the leaf, moss or
            // earlier drop beneath it.
            Rgb under = aImg.Get(int(x), int(y));
            aImg.Disc(x, y + r * 0.2f, r, under * 0.55f, 0.8f);
            // Smaller and higher than the dark disc, so a dark crescent stays visible along the
            // lower edge.
            aImg.Disc(x, y, r * 0.85f, under * 1.3f + Rgb{0.05f, 0.05f, 0.05f}, 0.8f);
            aImg.Disc(x - r * 0.35f, y - r * 0.35f, r * 0.25f, Rgb{1.0f, 1.0f, 1.0f}, 0.9f);
        }
        // Soft light from the top left.
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            // Falls from 1.15 in the top left corner to 0.8 at (600, 800), where the weighted sum
            // is 360 + 640 = 1000.
            float l = 1.15f - 0.35f * SmoothStep(0.0f, 1000.0f, aX * 0.6f + aY * 0.8f);
            return aC * l;
        });
        break;
    }
    }
    aImg.Vignette(0.35f);
}

} // namespace art
