// Night skies: the Milky Way, a full moon over misty forest, star trails over dunes, a comet and nebula.

#include "Pictures.h"
#include "Scenery.h"
#include "Shapes.h"

namespace art {
namespace {

// A bare tree from recursive branching strokes.
void BareTree(Image& aImg, float aX, float aY, float aLen, float aAngle, float aWidth, int aDepth, Rng& aRng, Rgb aCol)
{
    // With y growing downwards, negative angles point up. The tip found here is where the child
    // branches start.
    float ex = aX + Cos(aAngle) * aLen, ey = aY + Sin(aAngle) * aLen;
    aImg.Line(aX, aY, ex, ey, aWidth, aCol);
    if (aDepth == 0) {
        return;
    }
    // The stroke count grows exponentially with depth: a depth of 7 gives between 255 and 3280
    // strokes.
    int kids = aRng.I(2, 3);
    for (int i = 0; i < kids; ++i) {
        // Branches spread but keep reaching upwards.
        float a = aAngle * 0.85f - PI * 0.5f * 0.15f + aRng.F(-0.6f, 0.6f);
        // The generator is passed by reference, so sibling branches continue one sequence and
        // differ. After seven levels a width of 10 has shrunk to about 0.67.
        BareTree(aImg, ex, ey, aLen * aRng.F(0.6f, 0.8f), a, aWidth * 0.68f, aDepth - 1, aRng, aCol);
    }
}

// Milky Way band along a line through (aX0, aY0) with direction aAngle: glow, star clouds and dust lanes.
void MilkyWay(Image& aImg, float aX0, float aY0, float aAngle, float aWidth, uint32_t aSeed, float aYMax)
{
    float ca = Cos(aAngle), sa = Sin(aAngle);
    Filter(aImg, [&](float aX, float aY, Rgb aC) {
        if (aY > aYMax) {
            return aC;
        }
        // Rotates the pixel into the band's own axes, with u along it and v across it.
        float u = (aX - aX0) * ca + (aY - aY0) * sa, v = -(aX - aX0) * sa + (aY - aY0) * ca;
        float wob = 30.0f * Fbm(u / 200.0f, 0.0f, 3, aSeed);
        // Distance from the wavering centre line in units of aWidth; at 1 the band's glow has
        // dropped to about a fifth.
        float d = (v - wob) / aWidth;
        float band = Exp(-d * d * 1.6f);
        float clouds = 0.5f + 0.5f * Fbm(u / 60.0f, v / 60.0f, 6, aSeed + 1U);
        // Shifting the lookup by the cloud value bends the dust so that it follows the clouds, and
        // the unequal scales draw it out along the band.
        float dust = Ridged(u / 90.0f + 0.3f * clouds, v / 40.0f, 5, aSeed + 2U);
        // Falls off faster than the band itself, which holds the dark lanes near the middle.
        float lane = SmoothStep(0.3f, 0.9f, dust) * (0.5f + 0.5f * clouds) * Exp(-d * d * 3.0f);
        // A warmer, whitish centre 60 along the band, fading to the blue tone on both sides.
        float core = Exp(-(u - 60.0f) * (u - 60.0f) / (220.0f * 220.0f));
        Rgb warm = Mix(Hex(0x9ab0e0), Hex(0xf0c8a0), core);
        float b = band * (0.15f + 0.5f * clouds * clouds) * (1.0f - 0.65f * lane);
        return aC + warm * b + Hex(0x6a50a0) * (band * 0.05f);
    });
    Rng rng(aSeed + 3U);
    for (int i = 0; i < 9000; ++i) {
        // Three uniform draws added together give a bell-shaped spread, so stars crowd the centre
        // line. For a width of 95 they reach at most about 185 to either side.
        float u = rng.F(-700.0f, 700.0f), v = (rng.F() + rng.F() + rng.F() - 1.5f) * aWidth * 1.3f;
        // The inverse of the rotation in the filter above, so these stars land on the painted
        // band.
        float x = aX0 + u * ca - v * sa, y = aY0 + u * sa + v * ca;
        // Stars outside the frame or below the limit are dropped, not redrawn, so fewer than 9000
        // may appear.
        if (x < 0.0f || x >= 600.0f || y < 0.0f || y >= aYMax) {
            continue;
        }
        float m = rng.F();
        // The cube keeps most stars faint: m = 0.5 gives about 0.16, and only m near 1 approaches
        // 0.6.
        aImg.Glow(x, y, 1.2f + 1.2f * m * m, Rgb{1.0f, 0.95f, 0.9f} * (0.1f + 0.5f * m * m * m));
    }
}

} // namespace

void PaintNightSkies(Image& aImg, int aVariant)
{
    uint32_t seed = 3000U + uint32_t(aVariant) * 71U;
    Sky sky;
    sky.mSeed = seed;
    switch (aVariant) {
    case 0: { // the Milky Way over a rocky ridge, a tent glowing below
        sky.mStops = {{0.0f, Hex(0x03050f)}, {0.45f, Hex(0x0b1430)}, {0.7f, Hex(0x1c2648)}, {0.8f, Hex(0x3a3050)}};
        PaintSky(aImg, sky);
        Stars(aImg, seed + 1U, 700, 700.0f, 0.9f);
        MilkyWay(aImg, 300.0f, 380.0f, -1.15f, 95.0f, seed + 2U, 720.0f);
        std::vector<float> top(610);
        FillBelow(aImg, [&](float aX) { return RidgeLine(aX, 760.0f, 240.0f, 1.0f / 260.0f, seed + 4U); },
                  [&](float aX, float aY, float aD) {
                      float rim = Exp(-aD / 3.0f) * 0.25f;
                      float n = Ridged(aX / 30.0f, aY / 30.0f, 5, seed + 5U);
                      return Hex(0x05070d) + Hex(0x1a2036) * (n * 0.5f * Exp(-aD / 80.0f)) + Hex(0x6070a0) * rim;
                  });
        // Calls RidgeLine with the same arguments as the fill above to find the crest at x = 380,
        // then goes 40 lower so that the tent stands on the slope. Change both calls together.
        float tx = 380.0f, ty = RidgeLine(380.0f, 760.0f, 240.0f, 1.0f / 260.0f, seed + 4U) + 40.0f;
        // Painted before the tent, whose rows then cover the middle of the glow.
        aImg.Glow(tx, ty - 8.0f, 60.0f, Hex(0xffa040) * 0.35f);
        for (int y = int(ty - 22.0f); y < int(ty); ++y) {
            // 0 at the peak and 1 at the foot, so each row widens to 18 on either side and the
            // colour deepens downwards.
            float t = (float(y) + 0.5f - (ty - 22.0f)) / 22.0f;
            aImg.Line(tx - 18.0f * t, float(y), tx + 18.0f * t, float(y), 1.0f, Mix(Hex(0xffe0a0), Hex(0xff9a40), t));
        }
        aImg.Line(tx, ty - 22.0f, tx, ty, 1.2f, Hex(0x804010));
        break;
    }
    case 1: { // full moon over a misty pine forest
        sky.mStops = {{0.0f, Hex(0x06102a)}, {0.35f, Hex(0x14306a)}, {0.65f, Hex(0x3a5a90)}};
        // The sky's sun settings serve as the moonlight. Their position must match the Moon call
        // below, or the halo separates from the disc.
        sky.mSunX = 380.0f; sky.mSunY = 230.0f; sky.mSunCol = Hex(0xc0d4ff); sky.mGlow = 0.3f; sky.mGlowSize = 200.0f;
        sky.mCloud = 0.4f; sky.mCloudTop = 120.0f; sky.mCloudBottom = 420.0f; sky.mCloudLit = Hex(0x9ab0e0); sky.mCloudDark = Hex(0x1a2a50);
        PaintSky(aImg, sky);
        Stars(aImg, seed + 1U, 320, 450.0f, 0.8f);
        Moon(aImg, 380.0f, 230.0f, 70.0f, Hex(0xfaf6e8), 0.45f, seed + 2U);
        Rng rng(seed + 3U);
        Rgb mist = Hex(0x6a86b8);
        for (int layer = 0; layer < 5; ++layer) {
            float f = float(layer) / 4.0f;
            float base = 470.0f + 85.0f * float(layer);
            Rgb col = Mix(Hex(0x3a5080), Hex(0x030812), Pow(f, 0.6f));
            // Scales the tree height, the spacing and the offsets together, from 0.5 in the back
            // row to 1.8 in front.
            float scale = 0.5f + 1.3f * f * f;
            for (float x = -20.0f; x < 620.0f; x += rng.F(6.0f, 16.0f) * scale) {
                float h = rng.F(40.0f, 90.0f) * scale;
                // The foot lands 30 to 50 scaled pixels below base, at or under the top of the
                // fill that follows, so trees and ground merge into one silhouette.
                Conifer(aImg, x, base + rng.F(-10.0f, 10.0f) * scale + 40.0f * scale, h, h * 0.22f, col, rng.Next());
            }
            FillBelow(aImg, [&](float) { return base + 30.0f * scale; }, [&](float, float, float) { return col; });
            if (layer < 4) {
                // Mist lying between the rows of trees.
                Filter(aImg, [&](float aX, float aY, Rgb aC) {
                    // The mist is centred just below the top of the fill and thins out over about
                    // 55 pixels. Since later rows are drawn over it, it stays behind them.
                    float m = Exp(-std::fabs(aY - base - 45.0f * scale) / 55.0f) * (0.35f + 0.3f * Fbm(aX / 140.0f, aY / 50.0f, 4, seed + 9U + uint32_t(layer)));
                    return Mix(aC, mist, Clamp01(m * (0.9f - 0.15f * float(layer))));
                });
            }
        }
        // An owl on a bare branch in the foreground, its outline caught by the moonlight.
        Rgb night = Hex(0x020408), rimCol = Hex(0x8aa8e0);
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass is 1.6 larger and shifted up and left by 0.8 on each axis. The dark
            // second pass covers all but a thin edge, about 2.7 wide at the upper left of the
            // round shapes and under 0.5 at the lower right.
            float g = pass == 0 ? 1.6f : 0.0f;
            Rgb c = pass == 0 ? rimCol * 0.5f : night;
            float o = pass == 0 ? -0.8f : 0.0f;
            aImg.Line(-10.0f, 640.0f, 300.0f + o, 605.0f + o, 14.0f + g * 2.0f, c);
            aImg.Line(180.0f, 618.0f, 250.0f + o, 560.0f + o, 5.0f + g * 2.0f, c);
            aImg.Line(250.0f, 560.0f, 268.0f + o, 548.0f + o, 3.0f + g * 2.0f, c);
            aImg.Line(300.0f, 605.0f, 345.0f + o, 590.0f + o, 5.0f + g * 2.0f, c);
            aImg.Disc(112.0f + o, 600.0f + o, 23.0f + g, c);   // body
            aImg.Disc(112.0f + o, 566.0f + o, 16.0f + g, c);   // head
            aImg.Line(102.0f + o, 557.0f + o, 99.0f + o, 549.0f + o, 6.0f + g, c); // ear tufts
            aImg.Line(122.0f + o, 557.0f + o, 125.0f + o, 549.0f + o, 6.0f + g, c);
            aImg.Line(108.0f + o, 615.0f, 114.0f + o, 640.0f, 10.0f + g, c); // tail
        }
        // The eyes must follow both passes, or the dark silhouette would cover them.
        aImg.Disc(106.0f, 565.0f, 3.2f, Hex(0xffd040));
        aImg.Disc(118.0f, 565.0f, 3.2f, Hex(0xffd040));
        aImg.Disc(106.0f, 565.0f, 1.3f, night);
        aImg.Disc(118.0f, 565.0f, 1.3f, night);
        aImg.Line(112.0f, 569.0f, 112.0f, 574.0f, 2.2f, Hex(0x6a5a40)); // beak
        aImg.Line(96.0f, 590.0f, 104.0f, 615.0f, 1.2f, rimCol * 0.25f);  // wing edge
        break;
    }
    case 2: { // star trails over dunes with a lone tree
        // Desert at dusk: the afterglow still warm along the horizon.
        sky.mStops = {{0.0f, Hex(0x06102a)}, {0.35f, Hex(0x1a3060)}, {0.52f, Hex(0x6a4a78)}, {0.62f, Hex(0xd07a60)}, {0.7f, Hex(0xffb070)}};
        PaintSky(aImg, sky);
        // The centre of rotation that the trails circle around.
        float px = 430.0f, py = 160.0f;
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            float dx = aX - px, dy = aY - py;
            float r = Sqrt(dx * dx + dy * dy);
            float a = Atan2(dy, dx);
            float ring = r / 1.9f;
            int i = int(ring);
            Rgb add{0.0f, 0.0f, 0.0f};
            // The neighbouring rings are tested as well, because a trail's shifted radius and its
            // width can carry it into this pixel from next door.
            for (int k = i - 1; k <= i + 1; ++k) {
                // Hashing the ring number lets each pixel work out the same trail for a ring with
                // nothing stored between pixels.
                uint32_t h = Hash2(k, 7, seed);
                // Leaves out about three rings in ten for an uneven look, and the innermost ones,
                // where arcs would be tiny.
                if (HashF(h) > 0.7f || k < 2) {
                    continue;
                }
                float rr = (float(k) + 0.5f) * 1.9f + (HashF(Hash32(h + 1U)) - 0.5f) * 0.8f;
                float start = HashF(Hash32(h + 2U)) * TAU;
                // The same for each trail, because in one exposure stars turn through the same
                // angle whatever their distance from the centre.
                float span = 0.75f;
                // Angle past the trail's start, wrapped into one turn so that arcs crossing the
                // atan2 jump stay whole. A start of 6.0 and a pixel at 0.2 give about 0.48, which
                // is inside the span.
                float da = Fract((a - start) / TAU) * TAU;
                if (da > span) {
                    continue;
                }
                float m = HashF(Hash32(h + 3U));
                float bright = (0.1f + 0.9f * m * m * m) * (0.6f + 0.4f * Sin(da / span * PI));
                float wdt = 0.5f + 0.7f * m * m;
                float dr = std::fabs(r - rr);
                // The first factor softens the sides. The other two turn the angle from each end
                // into pixels by multiplying by the radius, so the tips soften over one pixel too.
                float cov = Clamp01(wdt - dr + 0.5f) * Clamp01(da * rr) * Clamp01((span - da) * rr);
                float tint = HashF(Hash32(h + 4U));
                Rgb col = tint < 0.3f ? Hex(0xa0c0ff) : (tint < 0.5f ? Hex(0xffd0a0) : Hex(0xffffff));
                add += col * (bright * cov);
            }
            return aC + add;
        });
        for (int d = 0; d < 4; ++d) {
            float f = float(d) / 3.0f;
            float base = 560.0f + 80.0f * float(d);
            // Separate seeds give each dune its own outline; the small offsets added to s serve
            // the surface noise.
            uint32_t s = seed + 20U + uint32_t(d);
            FillBelow(aImg, [&](float aX) { return HillLine(aX, base, 90.0f, 1.0f / (200.0f + 60.0f * f), s, 3); },
                      [&](float aX, float aY, float aD) {
                          // Slope of the crest over four pixels, taken with the same arguments as
                          // the outline. Positive values mean it falls to the right, and those
                          // sides are lit.
                          float sl = HillLine(aX + 2.0f, base, 90.0f, 1.0f / (200.0f + 60.0f * f), s, 3) -
                                     HillLine(aX - 2.0f, base, 90.0f, 1.0f / (200.0f + 60.0f * f), s, 3);
                          float crestLight = Lerp(0.45f, 1.15f, SmoothStep(-0.6f, 0.6f, sl));
                          // Crest lighting rules at the edge and gives way to soft noise over
                          // about 22 pixels.
                          float side = Lerp(0.8f + 0.2f * Fbm(aX / 140.0f, aY / 50.0f, 4, s + 2U), crestLight, Exp(-aD / 22.0f));
                          float ripple = 0.9f + 0.1f * Sin(aY * 0.7f + aX * 0.05f + 3.0f * Fbm(aX / 40.0f, aY / 20.0f, 3, s + 1U));
                          Rgb c = Mix(Hex(0xb0684a), Hex(0x4a2a2a), f) * (side * ripple);
                          return c + Hex(0xffb080) * (Exp(-aD / 4.0f) * 0.3f * (1.0f - f * 0.5f));
                      });
        }
        Rng rng(seed + 5U);
        // Starts slightly left of upright, since subtracting 0.1 from -PI/2 tilts the trunk that
        // way.
        BareTree(aImg, 160.0f, 700.0f, 70.0f, -PI * 0.5f - 0.1f, 10.0f, 7, rng, Hex(0x040306));
        break;
    }
    default: { // a comet over a mountain lake, nebulae in the sky
        sky.mStops = {{0.0f, Hex(0x040612)}, {0.4f, Hex(0x0c1230)}, {0.55f, Hex(0x1c2450)}};
        PaintSky(aImg, sky);
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            // The coordinates are themselves displaced by noise before the main lookup, which
            // turns round blobs into drawn-out wisps.
            float wx = aX / 220.0f + 0.6f * Fbm(aX / 160.0f, aY / 160.0f, 4, seed + 1U);
            float wy = aY / 220.0f + 0.6f * Fbm(aX / 160.0f + 5.0f, aY / 160.0f, 4, seed + 2U);
            float n = 0.5f + 0.5f * Fbm(wx, wy, 6, seed + 3U);
            float n2 = 0.5f + 0.5f * Fbm(wx * 1.7f, wy * 1.7f, 5, seed + 4U);
            // The powers suppress middling values, so colour gathers in the densest parts with
            // dark sky between.
            Rgb neb = Hex(0xc03a9a) * Pow(n, 2.5f) * 1.1f + Hex(0x1aa0b0) * Pow(n2, 3.0f) * 0.9f;
            return aC + neb * (1.0f - SmoothStep(250.0f, 470.0f, aY));
        });
        Stars(aImg, seed + 5U, 900, 470.0f, 1.0f);
        // Comet: head with a curved dust tail and a straight blue ion tail.
        float hx = 170.0f, hy = 250.0f;
        Rng rng(seed + 6U);
        for (int i = 0; i < 1400; ++i) {
            float t = rng.F();
            float spread = t * 40.0f;
            float ax = hx + t * 330.0f + rng.F(-1.0f, 1.0f) * spread * 0.3f;
            // The squared term bends the dust tail: halfway along it sits at 180, where a straight
            // line between its ends would pass 200. The spread grows with t, so the tail fans out.
            float ay = hy - t * 180.0f + t * t * 80.0f + rng.F(-1.0f, 1.0f) * spread;
            aImg.Glow(ax, ay, 4.0f + 10.0f * t, Hex(0xfff0d8) * (0.05f * (1.0f - t)));
            // No squared term here, and only a quarter of the spread, so this tail stays straight
            // and narrow.
            float bx = hx + t * 380.0f, by = hy - t * 230.0f + rng.F(-1.0f, 1.0f) * spread * 0.25f;
            aImg.Glow(bx, by, 3.0f + 6.0f * t, Hex(0x7ab0ff) * (0.04f * (1.0f - t)));
        }
        // The head goes on after the tails so that it stays the brightest point, a wide tinted
        // glow with a small white one inside.
        aImg.Glow(hx, hy, 16.0f, Hex(0xe0fff8) * 0.9f);
        aImg.Glow(hx, hy, 5.0f, Hex(0xffffff) * 1.0f);
        FillBelow(aImg, [&](float aX) { return RidgeLine(aX, 540.0f, 150.0f, 1.0f / 200.0f, seed + 7U); },
                  [&](float aX, float aY, float aD) {
                      float n = Ridged(aX / 35.0f, aY / 25.0f, 5, seed + 8U);
                      return Hex(0x080a16) + Hex(0x202848) * (n * 0.4f) + Hex(0x405080) * (Exp(-aD / 3.0f) * 0.2f);
                  }, 540);
        Rng trees(seed + 9U);
        for (float x = -10.0f; x < 610.0f; x += trees.F(4.0f, 10.0f)) {
            float h = trees.F(14.0f, 34.0f);
            // The feet sit one pixel past the waterline at 540, so no gap opens between the trees
            // and their reflection.
            Conifer(aImg, x, 541.0f, h, h * 0.26f, Hex(0x04050c), trees.Next());
        }
        // Uses the same row as the ridge fill's limit, and runs after the sky, comet and trees so
        // that they are there to mirror.
        Reflect(aImg, 540, 1.5f, Hex(0x060a1a), 0.35f, seed + 10U);
        break;
    }
    }
    aImg.Vignette(0.4f);
}

} // namespace art
