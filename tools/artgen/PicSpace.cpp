// Planets (sphere shading with banded, cratered and cloudy surfaces, rings) and the aurora bonus picture.

#include "Pictures.h"
#include "Scenery.h"
#include "Shapes.h"

namespace art {
namespace {

// Adds two colour clouds to what is already there. The coordinates are themselves shifted by
// noise, which turns round blobs into drawn-out wisps, and ridged dust lanes dim the result by up
// to 60 percent.
void Nebula(Image& aImg, uint32_t aSeed, Rgb aA, Rgb aB, float aStrength)
{
    Filter(aImg, [&](float aX, float aY, Rgb aC) {
        float wx = aX / 250.0f + 0.8f * Fbm(aX / 200.0f, aY / 200.0f, 4, aSeed);
        float wy = aY / 250.0f + 0.8f * Fbm(aX / 200.0f + 7.0f, aY / 200.0f, 4, aSeed + 1U);
        float n = 0.5f + 0.5f * Fbm(wx, wy, 7, aSeed + 2U);
        float m = 0.5f + 0.5f * Fbm(wx * 1.5f + 3.0f, wy * 1.5f, 6, aSeed + 3U);
        float dust = SmoothStep(0.5f, 0.8f, Ridged(wx * 2.0f, wy * 2.0f, 5, aSeed + 4U));
        // The powers suppress middling noise, so that only the peaks glow: a value of 0.5 gives
        // about 0.18 for the first colour and 0.125 for the second.
        Rgb neb = aA * Pow(n, 2.5f) + aB * Pow(m, 3.0f);
        return aC + neb * (aStrength * (1.0f - 0.6f * dust));
    });
}

// HitSphere fills in the fields on a miss as well, and the orbit picture relies on that when it
// reads mD outside the disc. There mNz is 0 and the normal no longer has unit length.
struct SphereHit {
    bool mHit;
    float mNx, mNy, mNz; // surface normal (z towards the viewer)
    float mCov;          // edge coverage
    float mD;            // distance from the centre / radius
};

// The offset from the centre in radii already gives x and y of the normal, and z follows from the
// unit length: 60 pixels out on a radius of 100 gives d = 0.6 and z = 0.8. mHit reaches one pixel
// past the radius while coverage ends half a pixel past it, so callers test both.
SphereHit HitSphere(float aX, float aY, float aCx, float aCy, float aR)
{
    float dx = (aX - aCx) / aR, dy = (aY - aCy) / aR;
    float d2 = dx * dx + dy * dy;
    float d = Sqrt(d2);
    SphereHit h{d < 1.0f + 1.0f / aR, dx, dy, Sqrt(1.0f - Clamp01(d2)), Clamp01((1.0f - d) * aR + 0.5f), d};
    return h;
}

// Lambert light with a soft terminator and a little ambient.
float Light(const SphereHit& aH, float aLx, float aLy, float aLz)
{
    float l = aH.mNx * aLx + aH.mNy * aLy + aH.mNz * aLz;
    // Light starts at a dot product of -0.15, slightly past the geometric terminator, and is full
    // at 0.6. The result stays between 0.03 and 0.98, provided the caller passes a light direction
    // of about unit length.
    return SmoothStep(-0.15f, 0.6f, l) * 0.95f + 0.03f;
}

// Colours each covered pixel from latitude bands bent by noise, then shades it. aBands must hold
// aBandCount colours and the count must be at least 1, as it is used as a divisor.
void GasGiant(Image& aImg, float aCx, float aCy, float aR, float aTilt, const Rgb* aBands, int aBandCount, uint32_t aSeed,
              float aLx, float aLy, float aLz, bool aStorm)
{
    float ct = Cos(aTilt), st = Sin(aTilt);
    // The box around the planet is clipped to the image, so the planet may stick out of the
    // picture, as the large one in the first variant does.
    for (int y = std::max(0, int(aCy - aR - 2.0f)); y < std::min(aImg.Height(), int(aCy + aR + 2.0f)); ++y) {
        for (int x = std::max(0, int(aCx - aR - 2.0f)); x < std::min(aImg.Width(), int(aCx + aR + 2.0f)); ++x) {
            SphereHit h = HitSphere(float(x) + 0.5f, float(y) + 0.5f, aCx, aCy, aR);
            if (!h.mHit || h.mCov <= 0.0f) {
                continue;
            }
            // Only the surface pattern is turned by the tilt. Light still gets the unrotated
            // normal, so tilting the planet does not move its day side.
            float nx = h.mNx * ct - h.mNy * st, ny = h.mNx * st + h.mNy * ct;
            float lat = ny;
            float lon = Atan2(nx, h.mNz);
            float warp = 0.06f * Fbm(lon * 2.5f, lat * 8.0f, 5, aSeed) + 0.02f * Fbm(lon * 8.0f, lat * 30.0f, 4, aSeed + 1U);
            float b = (lat + warp) * 7.0f + 0.6f * Fbm(lat * 5.0f, 0.0f, 3, aSeed + 2U);
            // The palette repeats each time b grows by 2, roughly seven times from pole to pole.
            // The modulo blends the last colour into the first: with 6 bands and b = 1.9, fb is
            // 5.7, so band 5 passes into band 0.
            float fb = Fract(b * 0.5f) * float(aBandCount);
            int i0 = int(fb) % aBandCount;
            Rgb c = Mix(aBands[i0], aBands[(i0 + 1) % aBandCount], SmoothStep(0.3f, 0.7f, Fract(fb)));
            c = c * (0.88f + 0.2f * Fbm(lon * 10.0f, lat * 40.0f, 4, aSeed + 3U));
            if (aStorm) {
                // The storm is an ellipse in surface coordinates, centred at longitude 0.5 and
                // latitude 0.28, reaching about 0.45 radians sideways and 0.11 up and down.
                float sx = (lon - 0.5f) * 2.2f, sy = (lat - 0.28f) * 9.0f;
                float sd = Sqrt(sx * sx + sy * sy);
                float swirl = SmoothStep(1.0f, 0.0f, sd);
                if (swirl > 0.0f) {
                    // Adding the angle to the distance turns rings into a spiral with two arms.
                    // The factor on the angle must stay a whole number, or a seam would show where
                    // Atan2 jumps by a full turn.
                    float ring = 0.5f + 0.5f * Sin(sd * 12.0f - Atan2(sy, sx) * 2.0f);
                    c = Mix(c, Mix(Hex(0xb0502a), Hex(0xe8a070), ring), swirl * 0.9f);
                }
            }
            float l = Light(h, aLx, aLy, aLz);
            // Limb darkening.
            float limb = 0.65f + 0.35f * Pow(h.mNz, 0.5f);
            aImg.Blend(x, y, c * (l * limb), h.mCov);
        }
    }
}

void RockyBody(Image& aImg, float aCx, float aCy, float aR, Rgb aCol, uint32_t aSeed, float aLx, float aLy, float aLz)
{
    for (int y = std::max(0, int(aCy - aR - 2.0f)); y < std::min(aImg.Height(), int(aCy + aR + 2.0f)); ++y) {
        for (int x = std::max(0, int(aCx - aR - 2.0f)); x < std::min(aImg.Width(), int(aCx + aR + 2.0f)); ++x) {
            SphereHit h = HitSphere(float(x) + 0.5f, float(y) + 0.5f, aCx, aCy, aR);
            if (!h.mHit || h.mCov <= 0.0f) {
                continue;
            }
            // The divisor shrinks from 1.6 at the centre to 0.6 at the rim, so craters crowd
            // together towards the edge as on a real ball.
            float u = h.mNx / (0.6f + h.mNz), v = h.mNy / (0.6f + h.mNz);
            VoronoiResult cr = Voronoi(u * 4.0f, v * 4.0f, aSeed, 0.8f);
            // Only cells with an odd id carry a crater. The first term darkens the floor, and the
            // second, being subtracted from it, gives a bright rim that peaks at 0.42 from the
            // cell point.
            float crater = (cr.mId & 1U) ? SmoothStep(0.35f, 0.2f, cr.mF1) * 0.2f - SmoothStep(0.38f, 0.42f, cr.mF1) * SmoothStep(0.5f, 0.42f, cr.mF1) * 0.15f : 0.0f;
            float n = 0.5f + 0.5f * Fbm(u * 3.0f, v * 3.0f, 6, aSeed + 1U);
            Rgb c = aCol * (0.75f + 0.4f * n - crater);
            aImg.Blend(x, y, c * Light(h, aLx, aLy, aLz), h.mCov);
        }
    }
}

} // namespace

// Each variant is layered from the farthest object to the nearest, because bodies blend over what
// lies behind them. Values other than 0, 1 and 2 give the ice giant.
void PaintPlanets(Image& aImg, int aVariant)
{
    uint32_t seed = 8000U + uint32_t(aVariant) * 43U;
    Shade(aImg, [&](float, float aY) { return Mix(Hex(0x020308), Hex(0x060a18), aY / 800.0f); });
    // Light from the upper left.
    float lx = -0.6f, ly = -0.45f, lz = 0.66f;
    switch (aVariant) {
    case 0: { // a banded giant with a great storm, two moons
        Nebula(aImg, seed, Hex(0x3a2a8a), Hex(0x8a2a5a), 0.35f);
        Stars(aImg, seed + 1U, 900, 800.0f, 1.0f);
        const Rgb bands[] = {Hex(0xe8d8b8), Hex(0xc89a6a), Hex(0xf0e4cc), Hex(0xa86a40), Hex(0xd8b890), Hex(0x8a5a3a)};
        GasGiant(aImg, 400.0f, 520.0f, 340.0f, 0.35f, bands, 6, seed + 2U, lx, ly, lz, true);
        RockyBody(aImg, 110.0f, 170.0f, 42.0f, Hex(0xc8c0b0), seed + 3U, lx, ly, lz);
        RockyBody(aImg, 200.0f, 330.0f, 20.0f, Hex(0xe0b080), seed + 4U, lx, ly, lz);
        break;
    }
    case 1: { // a ringed planet seen from above the ring plane
        Nebula(aImg, seed, Hex(0x1a4a8a), Hex(0x4a2a7a), 0.3f);
        Stars(aImg, seed + 1U, 900, 800.0f, 1.0f);
        float cx = 300.0f, cy = 400.0f, R = 165.0f;
        float tilt = 0.42f, rot = -0.35f, cr = Cos(rot), sr = Sin(rot);
        // Returns the opacity of the ring at a pixel. The offset is turned into the ring's own
        // axes, and dividing v by the tilt undoes the flattening: 99 pixels along the short axis
        // count as 235.7, or 1.43 radii, which lies inside the ring. aDepth is set before the
        // early return because the callers read it in that case too.
        auto ring = [&](float aX, float aY, float& aDepth) {
            float dx = aX - cx, dy = aY - cy;
            float u = dx * cr + dy * sr, v = -dx * sr + dy * cr;
            float vv = v / tilt;
            float r = Sqrt(u * u + vv * vv) / R;
            aDepth = v; // positive: the near half of the ring
            if (r < 1.25f || r > 2.3f) {
                return 0.0f;
            }
            float bands = 0.55f + 0.45f * Fbm(r * 14.0f, 0.0f, 5, seed + 5U);
            // Cuts two dark gaps at 1.85 and 2.1 radii. The opacity falls to zero at their centres
            // and recovers within about 2.5 and 1.3 pixels on the long axis.
            float gap = SmoothStep(0.0f, 0.015f, std::fabs(r - 1.85f)) * SmoothStep(0.0f, 0.008f, std::fabs(r - 2.1f));
            return bands * gap * SmoothStep(1.25f, 1.3f, r) * SmoothStep(2.3f, 2.25f, r);
        };
        Rgb ringCol = Hex(0xe0d0b0);
        // Far half of the ring, then the planet, then the near half.
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            // This pass takes depths below zero and the later one takes the rest, so no pixel gets
            // the ring twice and the planet can be painted in between.
            float depth;
            float a = ring(aX, aY, depth);
            return depth < 0.0f ? Mix(aC, ringCol * 0.85f, a * 0.9f) : aC;
        });
        const Rgb bands[] = {Hex(0xe8d8a8), Hex(0xd8b878), Hex(0xf0e0b8), Hex(0xc8a060), Hex(0xe0c890)};
        // GasGiant turns its pattern the opposite way to the ring function, so -rot is what makes
        // the cloud bands run parallel to the ring.
        GasGiant(aImg, cx, cy, R, -rot, bands, 5, seed + 2U, lx, ly, lz, false);
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            float depth;
            float a = ring(aX, aY, depth);
            if (depth < 0.0f || a <= 0.0f) {
                return aC;
            }
            return Mix(aC, ringCol, a * 0.9f);
        });
        RockyBody(aImg, 500.0f, 690.0f, 30.0f, Hex(0xb0a8a0), seed + 3U, lx, ly, lz);
        break;
    }
    case 2: { // a blue world seen from orbit, the sun at its edge
        Stars(aImg, seed + 1U, 700, 800.0f, 0.9f);
        // The centre lies far below the picture, and the limb peaks at 1230 - 920 = 310. The rows
        // start at 280 to leave 30 pixels for the atmosphere.
        float cx = 300.0f, cy = 1230.0f, R = 920.0f;
        for (int y = 280; y < 800; ++y) {
            for (int x = 0; x < 600; ++x) {
                SphereHit h = HitSphere(float(x) + 0.5f, float(y) + 0.5f, cx, cy, R);
                // The signed distance from the limb in pixels, positive in space and negative on
                // the planet. It drives both the glow outside and the blue haze inside.
                float edge = (h.mD - 1.0f) * R;
                if (edge > 0.0f) {
                    // Atmosphere glow above the limb.
                    aImg.Add(x, y, Hex(0x4a8aff) * (0.6f * Exp(-edge / 12.0f)));
                    continue;
                }
                float u = h.mNx / (0.5f + h.mNz) * 4.0f, v = h.mNy / (0.5f + h.mNz) * 4.0f;
                float land = Fbm(u, v, 7, seed + 2U);
                Rgb ocean = Mix(Hex(0x0a2a6a), Hex(0x1a5aa0), 0.5f + 0.5f * Fbm(u * 3.0f, v * 3.0f, 3, seed + 3U));
                Rgb ground = Mix(Hex(0x4a6a2a), Hex(0xa08a5a), 0.5f + 0.5f * Fbm(u * 4.0f, v * 4.0f, 4, seed + 4U));
                Rgb c = Mix(ocean, ground, SmoothStep(0.05f, 0.09f, land));
                // The larger factor on v squeezes the clouds vertically, so they form streaks, and
                // the inner noise bends them.
                float cl = 0.5f + 0.5f * Fbm(u * 1.6f + 0.5f * Fbm(u, v, 3, seed + 6U), v * 2.4f, 7, seed + 5U);
                c = Mix(c, Hex(0xf4f6fa), SmoothStep(0.5f, 0.72f, cl));
                // This picture has its own light, from the upper right to suit the sun on the
                // limb, with 0.25 as a base so that the far side keeps some colour.
                float l = Clamp01(0.25f + 0.9f * (h.mNx * 0.5f - h.mNy * 0.7f + h.mNz * 0.5f));
                float rim = Exp(edge / 18.0f);
                c = Mix(c * l, Hex(0x6aa0ff), rim * 0.6f);
                aImg.Blend(x, y, c, h.mCov);
            }
        }
        // At x = 470 the limb is at about y = 326, so the sun's centre stands 8 pixels above it.
        // The glow is added after the surface in order to spill over the planet.
        aImg.Glow(470.0f, 318.0f, 160.0f, Hex(0xfff0d0) * 0.5f);
        aImg.Glow(470.0f, 318.0f, 30.0f, Hex(0xffffff) * 1.2f);
        for (int i = 0; i < 6; ++i) {
            float a = float(i) * PI / 3.0f + 0.3f;
            aImg.Line(470.0f - Cos(a) * 120.0f, 318.0f - Sin(a) * 120.0f, 470.0f + Cos(a) * 120.0f, 318.0f + Sin(a) * 120.0f, 1.5f, Hex(0xfff0d0), 0.35f);
        }
        RockyBody(aImg, 140.0f, 140.0f, 46.0f, Hex(0xc8c4bc), seed + 7U, 0.6f, -0.2f, 0.77f);
        break;
    }
    default: { // an ice giant rising over a cratered moon
        Nebula(aImg, seed, Hex(0x1a6a8a), Hex(0x6a2a8a), 0.4f);
        Stars(aImg, seed + 1U, 1000, 800.0f, 1.0f);
        const Rgb bands[] = {Hex(0x8ad0e0), Hex(0x6ab0d0), Hex(0x9ae0e8), Hex(0x5a9ac8)};
        GasGiant(aImg, 380.0f, 330.0f, 190.0f, -0.2f, bands, 4, seed + 2U, lx, ly, lz, false);
        FillBelow(aImg, [&](float aX) { return HillLine(aX, 560.0f, 80.0f, 1.0f / 250.0f, seed + 3U); },
                  [&](float aX, float aY, float aD) {
                      // Ground plane seen in perspective: craters are circles on the ground, so they
                      // appear as flattened ellipses, lit from the left.
                      float dy = aY - 470.0f;
                      // Turns the row into a distance, with the vanishing line at y = 470: row 770
                      // gives 1 and row 570 gives 3. The lower bound of 1 avoids dividing by zero
                      // and negative distances where the ground rises above that line.
                      float z = 300.0f / std::max(dy, 1.0f);
                      float gx = (aX - 300.0f) * z / 300.0f, gz = z;
                      float shade = 0.55f + 0.35f * (0.5f + 0.5f * Fbm(aX / 10.0f, aY / 5.0f, 5, seed + 5U));
                      for (int layer = 0; layer < 2; ++layer) {
                          // The first layer has large craters, the second has cells about three
                          // times smaller, and each layer uses its own seed so that they do not
                          // line up.
                          float sc = layer == 0 ? 1.2f : 3.5f;
                          VoronoiResult cr = Voronoi(gx * sc, gz * sc, seed + 4U + uint32_t(layer), 0.7f);
                          // Only about one cell in three gets a crater, which leaves plain ground
                          // between them.
                          if ((cr.mId % 3U) != 0U) {
                              continue;
                          }
                          float r = 0.22f + 0.18f * HashF(cr.mId);
                          float ox = gx * sc - cr.mCx, oz = gz * sc - cr.mCy;
                          float d = Sqrt(ox * ox + oz * oz) / r;
                          if (d < 1.0f) {
                              // Inside the bowl: the wall facing the light is bright, the other dark.
                              shade += (ox / r) * 0.45f * SmoothStep(0.2f, 1.0f, d) - 0.08f;
                          } else if (d < 1.35f) {
                              // The raised rim fades from 0.22 at the crater's edge to nothing at
                              // 1.35 radii, and its left half gets only 60 percent of that.
                              shade += 0.22f * (1.0f - (d - 1.0f) / 0.35f) * (ox < 0.0f ? 0.6f : 1.0f);
                          }
                      }
                      // The exponential term puts a thin bluish line on the skyline, in a colour
                      // taken from the giant behind it, and it is almost gone after a dozen
                      // pixels.
                      return Hex(0x8a8a90) * (shade * (0.75f + 0.3f * SmoothStep(0.0f, 200.0f, aD))) + Hex(0x6ab0d0) * (Exp(-aD / 4.0f) * 0.3f);
                  });
        break;
    }
    }
    aImg.Vignette(0.3f);
}

// The scene above row 541 has to be complete before Reflect mirrors it, so sky, curtains,
// mountains and trees come first. The ice is painted afterwards, since it lies on top of the
// reflection.
void PaintAurora(Image& aImg)
{
    uint32_t seed = 41000U;
    Sky sky;
    sky.mSeed = seed;
    sky.mStops = {{0.0f, Hex(0x020614)}, {0.4f, Hex(0x061a30)}, {0.6f, Hex(0x0c2a3a)}};
    PaintSky(aImg, sky);
    Stars(aImg, seed + 1U, 800, 520.0f, 1.0f);
    // Curtains: rays rising from a wavy base line, green below and violet above.
    for (int band = 0; band < 3; ++band) {
        float by = 300.0f + 70.0f * float(band);
        float amp = 70.0f - 15.0f * float(band);
        uint32_t s = seed + 10U * uint32_t(band + 1);
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            float base = by + amp * Sin(aX / 140.0f + float(band) * 1.7f) + 40.0f * Fbm(aX / 160.0f, 0.0f, 3, s);
            float above = base - aY;
            // The lower limit matches the -30 at which the bottom ramp reaches zero, so leaving
            // early there makes no visible edge.
            if (above < -30.0f || above > 420.0f) {
                return aC;
            }
            float fold = aX + 40.0f * Fbm(aX / 90.0f, aY / 200.0f, 3, s + 1U);
            // The noise changes quickly across the curtain and very slowly down it, and this is
            // what produces upright rays. The shift in fold makes them sway.
            float rays = 0.5f + 0.5f * Fbm(fold / 7.0f, aY / 300.0f, 4, s + 2U);
            rays = Pow(rays, 1.5f) * 1.4f + 0.25f;
            float bottom = SmoothStep(-30.0f, 4.0f, above);
            float height = 90.0f + 110.0f * (0.5f + 0.5f * Fbm(aX / 120.0f, 0.0f, 3, s + 3U));
            float fade = Exp(-above / height);
            float strength = (0.5f + 0.5f * Fbm(aX / 200.0f, 1.0f, 3, s + 4U));
            Rgb col = Mix(Hex(0x30ff9a), Hex(0xb040d0), SmoothStep(30.0f, 260.0f, above));
            // The curtains add light, so the stars shine through. Each further band is weaker,
            // with factors of 1.1, 0.85 and 0.6.
            return aC + col * (rays * bottom * fade * strength * (1.1f - 0.25f * float(band)));
        });
    }
    // Snowy mountains across the lake.
    FillBelow(aImg, [&](float aX) { return RidgeLine(aX, 540.0f, 120.0f, 1.0f / 180.0f, seed + 5U); },
              [&](float aX, float aY, float aD) {
                  float n = Ridged(aX / 30.0f, aY / 24.0f, 5, seed + 6U);
                  // The bonus near the crest makes snow likelier there and is gone 60 pixels down.
                  // The blend below removes the remaining snow between 40 and 100 pixels.
                  float snow = SmoothStep(0.45f, 0.6f, n + 0.3f * (1.0f - SmoothStep(0.0f, 60.0f, aD)));
                  Rgb rock = Hex(0x0a1018);
                  Rgb snowCol = Mix(Hex(0x24344a), Hex(0x7a98a8), n);
                  return Mix(rock, snowCol, snow * (1.0f - SmoothStep(40.0f, 100.0f, aD)));
              }, 541);
    Rng rng(seed + 7U);
    // The random step leaves uneven gaps, and the range goes 10 pixels past x = 0 and x = 600 so
    // that the row of trees does not stop short of the border.
    for (float x = -10.0f; x < 610.0f; x += rng.F(5.0f, 13.0f)) {
        float h = rng.F(10.0f, 26.0f);
        Conifer(aImg, x, 542.0f, h, h * 0.28f, Hex(0x04080c), rng.Next());
    }
    Reflect(aImg, 541, 0.6f, Hex(0x0a1a24), 0.35f, seed + 8U, 0.5f);
    // Ice: cracks, frost and a dusting of snow over the reflection.
    Filter(aImg, [&](float aX, float aY, Rgb aC) {
        // Besides keeping the shoreline untouched, this holds dy at 4 or more, so the division
        // below gives at most 65.
        if (aY < 545.0f) {
            return aC;
        }
        float dy = aY - 541.0f;
        float z = 260.0f / dy;
        // Multiplying x by the distance shrinks the cells towards the far shore. At dy = 260 the
        // distance is 1 and a cell is about 60 pixels wide; at dy = 26 it is about 6.
        VoronoiResult v = Voronoi(aX * z / 60.0f, z * 2.0f, seed + 9U, 0.9f);
        // Cracks also widen towards the viewer, from just over 0.02 of a cell far away to 0.05 at
        // a distance of 1.
        float crack = 1.0f - SmoothStep(0.0f, 0.02f + 0.03f / z, v.mEdge);
        float frost = 0.5f + 0.5f * Fbm(aX / 20.0f, aY / 6.0f, 5, seed + 10U);
        float snow = SmoothStep(0.55f, 0.75f, 0.5f + 0.5f * Fbm(aX / 90.0f, aY / 25.0f, 5, seed + 11U));
        Rgb c = aC * (0.85f + 0.2f * frost) + Hex(0x8ad8ff) * (crack * 0.12f);
        return Mix(c, Hex(0x7a9aa8) * (0.8f + 0.3f * frost), snow * 0.85f);
    });
    aImg.Vignette(0.4f);
}

} // namespace art
