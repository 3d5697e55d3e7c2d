// Seas and coasts: perspective waves mirroring the sky, glitter paths, cliffs, a lighthouse, a beach.

#include "Pictures.h"
#include "Scenery.h"
#include "Shapes.h"

namespace art {
namespace {

// A rocky headland on the left whose shore comes nearer to the viewer lower down; cliff faces with strata,
// lit towards the sea, and surf along the foot.
void Headland(Image& aImg, float aEdgeX, float aTopY, float aFootY, Rgb aDark, Rgb aLit, uint32_t aSeed)
{
    // Here t is 0 at aEdgeX and 1 at the left border, and shape is full from t = 0.7 on. With an
    // edge at 250 the cliff has climbed from aFootY to aTopY by x = 75, and the last term then
    // lowers it slowly towards the left. Right of aEdgeX the clamp holds t at 0, so the line stays
    // at aFootY and land there exists only below the foot. aEdgeX is a divisor and must be above
    // zero.
    auto top = [&](float aX) {
        float t = Clamp01((aEdgeX - aX) / aEdgeX);
        float shape = SmoothStep(0.0f, 0.7f, t);
        return Lerp(aFootY, aTopY, shape) - 45.0f * Ridged(aX / 80.0f, 0.3f, 6, aSeed) * shape + 30.0f * t;
    };
    // This is the right-hand limit of the land for a given row. It moves 0.55 pixels to the right
    // per row, so with an edge of 250 and a foot of 436 it lies near 450 at y = 800, before the
    // noise is added.
    auto shore = [&](float aY) { return aEdgeX + (aY - aFootY) * 0.55f + 25.0f * Fbm(aY / 40.0f, 0.5f, 4, aSeed + 7U); };
    Filter(aImg, [&](float aX, float aY, Rgb aC) {
        float sx = shore(aY);
        // Two one-pixel ramps are multiplied, one for the skyline and one for the shore, so a
        // pixel counts as land only when it is below the first and left of the second, and both
        // borders come out smooth.
        float cov = Clamp01(aY - top(aX) + 0.5f) * Clamp01(sx - aX + 0.5f);
        if (cov <= 0.0f) {
            // Surf is drawn only to the right of the shore, falls to about a third after 6 pixels,
            // and fades in over the first 40 rows below the foot. Sky pixels also reach this
            // branch, and the last two factors keep them unchanged.
            float surf = Exp(-(aX - sx) / 6.0f) * (aX > sx ? 1.0f : 0.0f) * SmoothStep(aFootY, aFootY + 40.0f, aY);
            float n = 0.5f + 0.5f * Fbm(aX / 6.0f, aY / 4.0f, 3, aSeed + 8U);
            return Mix(aC, Hex(0xffe0d0) * 0.9f, Clamp01(surf * n * 1.2f));
        }
        float strata = 0.75f + 0.25f * Sin(aY * 0.12f + 4.0f * Fbm(aX / 70.0f, aY / 50.0f, 4, aSeed + 2U));
        float fx = aX / 45.0f, fy = aY / 35.0f;
        // Sampling the same noise twice, 0.03 units or 1.35 pixels apart, gives its slope to the
        // right. Both calls need the same seed, or the difference would no longer be a slope. A
        // rise of 0.05 already gives the full facet value: 0.4 + 0.05 * 12 = 1.
        float t0 = Ridged(fx, fy, 5, aSeed + 3U), tx = Ridged(fx + 0.03f, fy, 5, aSeed + 3U);
        float facet = Clamp01(0.4f + (tx - t0) * 12.0f);
        float seaLight = SmoothStep(sx - 90.0f, sx, aX);
        // Besides the facets, two edges are brightened: the last 90 pixels before the shore and
        // the top 30 pixels under the skyline.
        float lit = Clamp01(0.15f + 0.55f * facet * strata + 0.35f * seaLight + 0.3f * (1.0f - SmoothStep(0.0f, 30.0f, aY - top(aX))));
        return Mix(aC, Mix(aDark, aLit, lit), cov);
    });
}

// Draws the tapering tower row by row, then stacks gallery, lantern and roof on top of it. aBaseY
// is the foot and aH the height of the tower alone; the roof tip is another 2.9 * w1 higher, which
// is about 28 pixels for aH = 120. The glow comes last so that it spreads over the finished
// lantern.
void Lighthouse(Image& aImg, float aX, float aBaseY, float aH, bool aLit)
{
    float w0 = aH * 0.12f, w1 = aH * 0.08f;
    for (int y = int(aBaseY - aH); y < int(aBaseY); ++y) {
        float t = (aBaseY - (float(y) + 0.5f)) / aH;
        float hw = Lerp(w0, w1, t);
        // The height is cut into six equal bands, and bands 1, 3 and 5 are red. The foot is
        // therefore white and the band under the gallery red.
        bool red = int(t * 6.0f) % 2 == 1;
        // The two extra pixels on each side leave room for the soft edge computed from hw below.
        for (int x = int(aX - hw - 2.0f); x <= int(aX + hw + 2.0f); ++x) {
            if (!aImg.Inside(x, y)) {
                continue;
            }
            float dx = float(x) + 0.5f - aX;
            float cov = Clamp01(hw - std::fabs(dx) + 0.5f);
            // The light comes from the left: the factor is 1 at the left edge, where the clamp
            // cuts 1.1, and 0.55 at the right edge.
            float shade = 0.55f + 0.45f * Clamp01(0.5f - dx / hw * 0.6f);
            Rgb c = red ? Hex(0xb0302a) : Hex(0xf0ece0);
            aImg.Blend(x, y, c * shade, cov);
        }
    }
    float top = aBaseY - aH;
    aImg.Line(aX - w1 * 1.4f, top, aX + w1 * 1.4f, top, 2.0f, Hex(0x202020));
    aImg.Line(aX - w1 * 0.8f, top - w1 * 1.2f, aX + w1 * 0.8f, top - w1 * 1.2f, w1 * 1.2f, aLit ? Hex(0xfff0b0) : Hex(0xd0d8d8));
    aImg.Line(aX - w1, top - w1 * 2.0f, aX, top - w1 * 2.9f, 2.0f, Hex(0x303030));
    aImg.Line(aX + w1, top - w1 * 2.0f, aX, top - w1 * 2.9f, 2.0f, Hex(0x303030));
    if (aLit) {
        aImg.Glow(aX, top - w1 * 1.2f, aH * 0.5f, Hex(0xffe8a0) * 0.9f);
    }
}

// A palm: curved ringed trunk and drooping fronds of tapered leaflets, lit from the upper right.
void Palm(Image& aImg, float aX, float aBaseY, float aH, float aLean, uint32_t aSeed)
{
    // One generator supplies the frond angles, lengths, colours and the coconuts in turn, so an
    // added or removed draw changes everything drawn after it.
    Rng rng(aSeed);
    float px = aX, py = aBaseY;
    int segs = 60;
    for (int i = 1; i <= segs; ++i) {
        float t = float(i) / float(segs);
        // Squaring t keeps the trunk upright at the foot and bends it more towards the top. The
        // loop leaves px and py at the crown, where fronds and coconuts start; for aX = 520,
        // aBaseY = 800, aH = 470 and a lean of -0.35 that is (355.5, 330).
        float nx = aX + aLean * aH * t * t, ny = aBaseY - aH * t;
        float wdt = Lerp(aH * 0.06f, aH * 0.03f, t);
        // The sine runs through 90 radians, giving about 14 rings. Each ring spans roughly four of
        // the 60 segments, so far fewer segments would break the pattern.
        float ring = 0.8f + 0.2f * Sin(t * 90.0f);
        aImg.Line(px, py, nx, ny, wdt, Mix(Hex(0x5a4a32), Hex(0x8a7a5a), 0.5f) * ring);
        aImg.Line(px + wdt * 0.2f, py, nx + wdt * 0.2f, ny, wdt * 0.45f, Hex(0xa89870) * ring, 0.5f);
        px = nx;
        py = ny;
    }
    for (int f = 0; f < 13; ++f) {
        // With y pointing down, -PI / 2 is straight up. The 13 fronds fan out by up to 6 * 0.27 =
        // 1.62 radians to each side, a little past horizontal before the jitter.
        float a = -PI * 0.5f + (float(f) - 6.0f) * 0.27f + rng.F(-0.08f, 0.08f);
        float len = aH * rng.F(0.42f, 0.58f);
        float fx = px, fy = py;
        Rgb base = Mix(Hex(0x1e4a1a), Hex(0x3a7a2a), rng.F());
        int steps = 30;
        for (int s = 1; s <= steps; ++s) {
            float t = float(s) / float(steps);
            // Bending grows with the square of the distance along the frond and is strongest for
            // fronds that start out sideways, about 1.95 radians at the tip against 0.45 for an
            // upright one.
            float droop = t * t * 1.5f * (std::fabs(Cos(a)) + 0.3f);
            // The sign follows the starting direction a, not the current one, so a frond keeps
            // bending down on its own side even after it has passed the vertical.
            float ang = a + (Cos(a) > 0.0f ? droop : -droop);
            float nx = fx + Cos(ang) * len / float(steps), ny = fy + Sin(ang) * len / float(steps) + t * 1.0f;
            aImg.Line(fx, fy, nx, ny, Lerp(3.5f, 1.2f, t), Hex(0x4a5a2a));
            // Leaflets are longest a little before the middle of the frond. The clamp makes the
            // sine zero from t = 0.91 on, leaving 3-pixel stubs at the tip.
            float ll = len * 0.26f * Sin(Clamp01(t * 1.1f) * PI) + 3.0f;
            for (int side = -1; side <= 1; side += 2) {
                float la = ang + float(side) * 0.9f;
                // The extra 0.55 * ll pulls both rows of leaflets downwards, as if they hung by
                // their own weight.
                float ex = nx + Cos(la) * ll, ey = ny + Sin(la) * ll + ll * 0.55f;
                float lit = side > 0 ? 1.15f : 0.8f;
                aImg.Line(nx, ny, ex, ey, 2.6f * (1.0f - 0.5f * t) + 0.8f, base * lit);
            }
            fx = nx;
            fy = ny;
        }
    }
    // Coconuts at the crown.
    for (int k = 0; k < 4; ++k) {
        aImg.Disc(px + rng.F(-10.0f, 10.0f), py + rng.F(4.0f, 14.0f), aH * 0.018f + 3.0f, Hex(0x4a3a1a));
    }
}

} // namespace

// Each variant is painted from back to front, since later calls cover earlier ones: sky first,
// then the sea from its horizon down, then whatever stands in front. Any value other than 0, 1 or
// 2 gives the moonlit bay.
void PaintSeas(Image& aImg, int aVariant)
{
    // The parts of a picture use small offsets from this seed, and the step of 53 keeps the
    // offsets of neighbouring variants apart.
    uint32_t seed = 2000U + uint32_t(aVariant) * 53U;
    Sky sky;
    sky.mSeed = seed;
    SeaDesc sea;
    sea.mSeed = seed + 1U;
    switch (aVariant) {
    case 0: { // sunset, cliffs and a lighthouse
        sky.mStops = {{0.0f, Hex(0x27305e)}, {0.2f, Hex(0x6a4d86)}, {0.38f, Hex(0xe07a6a)}, {0.5f, Hex(0xffb060)}, {0.54f, Hex(0xffd890)}};
        sky.mSunX = 360.0f; sky.mSunY = 400.0f; sky.mSunR = 30.0f; sky.mSunCol = Hex(0xffe0a0);
        sky.mGlow = 0.7f; sky.mGlowSize = 130.0f;
        sky.mCloud = 0.5f; sky.mCloudTop = 40.0f; sky.mCloudBottom = 360.0f;
        sky.mCloudLit = Hex(0xffa070); sky.mCloudDark = Hex(0x5a3a6a);
        PaintSky(aImg, sky, 432);
        // The horizon repeats the row handed to PaintSky, and the glitter is centred on the sun's
        // x. Move these values together, or the sun and its path on the water come apart.
        sea.mHorizon = 432; sea.mDeep = Hex(0x1e1c40); sea.mShallow = Hex(0x3a2f58);
        sea.mGlitterX = 360.0f; sea.mGlitterW = 26.0f; sea.mGlitter = Hex(0xffc070);
        PaintSea(aImg, sea);
        // The foot is 4 rows below the horizon at 432, and the headland follows the sea because
        // its shore runs out over the water.
        Headland(aImg, 250.0f, 330.0f, 436.0f, Hex(0x22182a), Hex(0xb0705a), seed + 5U);
        Lighthouse(aImg, 110.0f, 330.0f, 120.0f, true);
        break;
    }
    case 1: { // tropical beach at noon
        sky.mStops = {{0.0f, Hex(0x1f66b8)}, {0.25f, Hex(0x4f95d8)}, {0.4f, Hex(0xa8d4f0)}};
        sky.mSunX = 520.0f; sky.mSunY = 60.0f; sky.mSunR = 0.0f; sky.mSunCol = Hex(0xffffff);
        sky.mGlow = 0.45f; sky.mGlowSize = 160.0f;
        sky.mCloud = 0.45f; sky.mCloudTop = 180.0f; sky.mCloudBottom = 310.0f; sky.mStretch = 1.6f; sky.mCloudScale = 160.0f;
        sky.mCloudLit = Hex(0xffffff); sky.mCloudDark = Hex(0x9ab0c8);
        PaintSky(aImg, sky, 330);
        sea.mHorizon = 330; sea.mDeep = Hex(0x0c4f86); sea.mShallow = Hex(0x18a0b0); sea.mReflect = 0.35f;
        sea.mGlitterX = 520.0f; sea.mGlitterW = 60.0f; sea.mGlitter = Hex(0xffffff) * 0.4f;
        PaintSea(aImg, sea);
        // Shallow turquoise water with caustics, then wet and dry sand.
        auto shore = [&](float aX) { return 560.0f + 60.0f * Sin(aX / 150.0f + 0.7f) + 12.0f * Fbm(aX / 40.0f, 0.0f, 3, seed); };
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            float s = shore(aX);
            // Grows from 0 at 200 pixels above the waterline to 1 at the waterline, and drives
            // both the turquoise tint and the strength of the caustics.
            float near = SmoothStep(s - 200.0f, s, aY);
            if (aY < s - 200.0f) {
                return aC;
            }
            // Dividing y by 12 and x by 26 makes the cells about twice as wide as they are high,
            // as if seen at a low angle. The noise added to x bends their straight borders.
            VoronoiResult v = Voronoi(aX / 26.0f + 0.3f * Fbm(aX / 60.0f, aY / 30.0f, 2, seed), aY / 12.0f, seed + 4U);
            // Only points near a cell border light up. The fourth power thins the lines: an edge
            // distance of 0.1 leaves 0.7 to the fourth, about 0.24, and from a third upwards
            // nothing is left.
            float caustic = Pow(1.0f - Clamp01(v.mEdge * 3.0f), 4.0f);
            Rgb shallow = Mix(Hex(0x2ab8c0), Hex(0x9ae8d8), near) + Rgb{1.0f, 1.0f, 1.0f} * (caustic * 0.25f * near);
            Rgb c = Mix(aC, shallow, near * 0.85f);
            // From the waterline down, sand replaces the water colour outright. It starts dark and
            // wet and reaches its dry colour 60 pixels further down.
            if (aY >= s) {
                float d = aY - s;
                float grain = HashF(Hash2(int(aX), int(aY), seed)) * 0.08f;
                float ripple = 0.04f * Sin(aY * 0.5f + 4.0f * Fbm(aX / 30.0f, aY / 10.0f, 3, seed + 2U));
                Rgb sand = Mix(Hex(0xc8a878), Hex(0xf0dcb0), SmoothStep(0.0f, 60.0f, d)) * (0.94f + grain + ripple);
                c = sand;
            }
            // Foam fringes along the water's edge.
            float foamLine = std::fabs(aY - s + 6.0f + 5.0f * Sin(aX / 23.0f)) ;
            float foam = (1.0f - SmoothStep(0.0f, 5.0f, foamLine)) * (0.6f + 0.4f * Fbm(aX / 9.0f, aY / 5.0f, 3, seed + 5U));
            float foam2 = (1.0f - SmoothStep(0.0f, 3.0f, std::fabs(aY - s + 40.0f + 8.0f * Sin(aX / 37.0f)))) * 0.5f *
                          Clamp01(0.5f + Fbm(aX / 20.0f, 0.0f, 3, seed + 6U));
            return Mix(c, Rgb{0.97f, 0.98f, 0.96f}, Clamp01(foam + foam2));
        });
        Palm(aImg, 520.0f, 800.0f, 470.0f, -0.35f, seed + 8U);
        Palm(aImg, 580.0f, 810.0f, 330.0f, -0.2f, seed + 9U);
        // Shells and pebbles on the sand.
        Rng beach(seed + 10U);
        for (int i = 0; i < 70; ++i) {
            float x = beach.F(0.0f, 600.0f), y = beach.F(640.0f, 800.0f);
            // Positions in the water or within 12 pixels of it are dropped without a new try, so
            // 70 is the upper limit and not the number drawn.
            if (y < shore(x) + 12.0f) {
                continue;
            }
            // Pieces grow towards the viewer: a radius of 1.9 to 2.3 at y = 640 and 3.5 to 5.5 at
            // y = 800.
            float r = 1.5f + 4.0f * (y - 600.0f) / 200.0f * beach.F(0.5f, 1.0f);
            Rgb c = Mix(Hex(0xf0e0d0), Hex(0xc09a80), beach.F());
            aImg.Disc(x + 1.0f, y + 1.0f, r, Hex(0x9a8060), 0.5f);
            aImg.Disc(x, y, r, c);
        }
        break;
    }
    case 2: { // storm, with light breaking through
        sky.mStops = {{0.0f, Hex(0x1a2026)}, {0.3f, Hex(0x3a464c)}, {0.45f, Hex(0x8a9690)}};
        sky.mSunX = 180.0f; sky.mSunY = 190.0f; sky.mSunR = 0.0f; sky.mSunCol = Hex(0xfff0c0);
        sky.mGlow = 0.6f; sky.mGlowSize = 120.0f;
        sky.mCloud = 0.78f; sky.mCloudTop = 0.0f; sky.mCloudBottom = 340.0f; sky.mStretch = 1.8f;
        sky.mCloudLit = Hex(0x8a9090); sky.mCloudDark = Hex(0x20262a);
        PaintSky(aImg, sky, 360);
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            if (aY > 800.0f) {
                return aC;
            }
            // The noise depends on the angle around the sun alone, so each value runs outwards as
            // a shaft. The angle jumps directly left of the sun, but the below factor is zero on
            // that row and hides the seam.
            float a = Atan2(aY - sky.mSunY, aX - sky.mSunX);
            float ray = Pow(Clamp01(0.5f + 0.6f * Fbm(a * 7.0f, 1.0f, 3, seed + 1U)), 2.5f);
            float below = SmoothStep(sky.mSunY, sky.mSunY + 100.0f, aY);
            return aC + Hex(0xfff0d0) * (ray * below * 0.35f * Exp(-std::fabs(aY - sky.mSunY) / 400.0f));
        });
        sea.mHorizon = 360; sea.mDeep = Hex(0x12262a); sea.mShallow = Hex(0x2c4a48); sea.mChop = 2.0f; sea.mFoam = 0.9f;
        sea.mGlitterX = 200.0f; sea.mGlitterW = 50.0f; sea.mGlitter = Hex(0xe0e0c0) * 0.5f;
        PaintSea(aImg, sea);
        // A rock with a lighthouse braving the waves, and spray.
        FillBelow(aImg, [&](float aX) {
            float d = std::fabs(aX - 450.0f);
            // The value 2000 puts the outline far below the picture, so no rock appears more than
            // 90 pixels from x = 450. At that limit the parabola has dropped by 90 * 90 / 400 =
            // 20.25 pixels.
            return d > 90.0f ? 2000.0f : 372.0f + d * d / 400.0f - 10.0f * Ridged(aX / 20.0f, 0.0f, 4, seed + 2U);
        }, [&](float aX, float aY, float) {
            return Mix(Hex(0x101416), Hex(0x3a403e), 0.5f * Ridged(aX / 12.0f, aY / 12.0f, 4, seed + 3U));
        }, 395);
        Lighthouse(aImg, 450.0f, 360.0f, 72.0f, true);
        // A lightning bolt from the clouds to the sea, with forks.
        Rng bolt(seed + 11U);
        // An unfinished branch of the bolt: its current end, its heading, its line width and the
        // largest number of steps it may take.
        struct Arm { float x, y, a, w; int n; };
        std::vector<Arm> arms{{300.0f, 90.0f, PI * 0.5f + 0.1f, 3.0f, 34}};
        while (!arms.empty()) {
            // The branch is copied before it is removed, because forks pushed during the loop may
            // move the vector's storage.
            Arm arm = arms.back();
            arms.pop_back();
            for (int k = 0; k < arm.n && arm.y < 362.0f; ++k) {
                // The jitter is applied to the branch's fixed heading and not to the previous
                // step, so the line zigzags without turning away.
                float a = arm.a + bolt.F(-0.6f, 0.6f);
                float len = bolt.F(5.0f, 12.0f);
                float nx = arm.x + Cos(a) * len, ny = std::min(362.0f, arm.y + Sin(a) * len);
                aImg.Glow(nx, ny, 10.0f * arm.w, Hex(0xa0b8ff) * 0.06f);
                aImg.Line(arm.x, arm.y, nx, ny, arm.w, Hex(0xf0f4ff));
                // Forks have half the width, and only branches wider than 1 may fork. Widths go 3,
                // 1.5, 0.75, so there are at most two generations and the stack is sure to empty.
                if (bolt.Chance(0.08f) && arm.w > 1.0f) {
                    arms.push_back({nx, ny, arm.a + (bolt.Chance(0.5f) ? 0.6f : -0.6f), arm.w * 0.5f, 10});
                }
                arm.x = nx;
                arm.y = ny;
            }
        }
        aImg.Glow(300.0f, 95.0f, 120.0f, Hex(0x8090c0) * 0.25f);
        Rng rng(seed + 7U);
        for (int i = 0; i < 160; ++i) {
            aImg.Glow(rng.F(350.0f, 550.0f), rng.F(330.0f, 395.0f), rng.F(2.0f, 10.0f), Hex(0xd0dcdc) * rng.F(0.04f, 0.2f));
        }
        break;
    }
    default: { // moonlit bay with a little town
        sky.mStops = {{0.0f, Hex(0x050a1e)}, {0.3f, Hex(0x10204a)}, {0.5f, Hex(0x2d4a7a)}};
        sky.mSunX = 230.0f; sky.mSunY = 190.0f; sky.mSunR = 0.0f; sky.mSunCol = Hex(0xb0c8ff);
        sky.mGlow = 0.25f; sky.mGlowSize = 180.0f;
        sky.mCloud = 0.35f; sky.mCloudTop = 220.0f; sky.mCloudBottom = 370.0f;
        sky.mCloudLit = Hex(0x8090b8); sky.mCloudDark = Hex(0x141c38);
        PaintSky(aImg, sky, 420);
        Stars(aImg, seed + 2U, 380, 400.0f, 1.0f);
        Moon(aImg, 230.0f, 190.0f, 38.0f, Hex(0xf4f0e0), 0.35f, seed + 3U);
        // Hills of the bay: left and right, with village lights.
        auto hillL = [&](float aX) { return aX > 330.0f ? 2000.0f : HillLine(aX, 430.0f, 110.0f * (1.0f - aX / 330.0f), 1.0f / 120.0f, seed + 4U) + 20.0f * aX / 330.0f; };
        // The right hill rises from nothing at x = 420 to its full 70 pixels at x = 600. The left
        // one ends at 330, which leaves the mouth of the bay open between them.
        auto hillR = [&](float aX) { return aX < 420.0f ? 2000.0f : HillLine(aX, 430.0f, 70.0f * (aX - 420.0f) / 180.0f, 1.0f / 90.0f, seed + 5U); };
        auto land = [&](float, float aY, float) { return Mix(Hex(0x0c1428), Hex(0x141e30), SmoothStep(300.0f, 430.0f, aY)); };
        FillBelow(aImg, hillL, land, 431);
        FillBelow(aImg, hillR, land, 431);
        Rng rng(seed + 6U);
        for (int i = 0; i < 140; ++i) {
            // Two of every three lights go to the left hill, which is the wider and higher one.
            bool left = i % 3 != 0;
            float x = left ? rng.F(10.0f, 320.0f) : rng.F(440.0f, 595.0f);
            float top = left ? hillL(x) : hillR(x);
            float y = rng.F(top + 6.0f, 428.0f);
            if (y <= top + 4.0f) {
                continue;
            }
            Rgb c = rng.Chance(0.7f) ? Hex(0xffc870) : Hex(0xfff0d0);
            aImg.Glow(x, y, rng.F(1.5f, 3.5f), c * rng.F(0.5f, 1.2f));
        }
        sea.mHorizon = 431; sea.mDeep = Hex(0x040a1a); sea.mShallow = Hex(0x0c1a34); sea.mReflect = 0.8f;
        sea.mGlitterX = 230.0f; sea.mGlitterW = 22.0f; sea.mGlitter = Hex(0xd8e0ff) * 0.8f;
        PaintSea(aImg, sea);
        // A sailing boat at anchor.
        aImg.Line(410.0f, 470.0f, 410.0f, 400.0f, 1.6f, Hex(0x05070e));
        // The sail is a triangle built from rows, from a point at y = 405 to almost 34 pixels wide
        // at the bottom. The boat follows the sea because its mast crosses the horizon at 431.
        for (int y = 405; y < 466; ++y) {
            float t = float(y - 405) / 61.0f;
            aImg.Line(411.0f, float(y), 411.0f + 34.0f * t, float(y), 1.0f, Hex(0xc8d0e0) * (0.6f + 0.2f * t));
        }
        aImg.Line(392.0f, 472.0f, 436.0f, 472.0f, 6.0f, Hex(0x05070e));
        break;
    }
    }
    aImg.Vignette(0.35f);
}

} // namespace art
