/*
 * Computes skies, stars, water, foliage colour and moons for the landscape pictures. Sky::At
 * builds one sky colour from gradient, halo, clouds and sun disc in that order, and PaintSky runs
 * it over the rows. Reflect and PaintSea read the pixels above the horizon while writing those
 * below it, so whatever should be mirrored must be painted before they run. Nothing is kept
 * between calls; variation comes from the seeds passed in.
 */
#include "Scenery.h"

namespace art {

// Needs at least one stop, in ascending mT; positions outside the range take the nearest end
// colour. Two stops at the same position give a hard step without a division by zero, because the
// earlier one already catches that value.
Rgb Gradient(const std::vector<Stop>& aStops, float aT)
{
    if (aT <= aStops.front().mT) {
        return aStops.front().mC;
    }
    for (size_t i = 1; i < aStops.size(); ++i) {
        if (aT <= aStops[i].mT) {
            float u = (aT - aStops[i - 1].mT) / (aStops[i].mT - aStops[i - 1].mT);
            return Mix(aStops[i - 1].mC, aStops[i].mC, u);
        }
    }
    return aStops.back().mC;
}

Rgb Sky::At(float aX, float aY) const
{
    // Divides by the full picture height, not by the rows painted, so stopping PaintSky early
    // crops the gradient instead of squeezing it.
    Rgb c = Gradient(mStops, aY / float(PIC_H));
    float dx = aX - mSunX, dy = aY - mSunY;
    float d = Sqrt(dx * dx + dy * dy);
    if (mGlow > 0.0f) {
        // A wide halo carries 60% of the strength and one a quarter of its size carries 40%, which
        // gives a hot core inside a soft glow.
        c += mSunCol * (mGlow * (0.6f * Exp(-d / mGlowSize) + 0.4f * Exp(-d / (mGlowSize * 0.25f))));
    }
    if (mCloud > 0.0f && aY > mCloudTop - 60.0f && aY < mCloudBottom + 60.0f) {
        // Feathers both borders over 100 pixels: with mCloudBottom 500, clouds are full at y 460,
        // half at 510 and gone at 560.
        float band = SmoothStep(mCloudTop - 60.0f, mCloudTop + 40.0f, aY) * (1.0f - SmoothStep(mCloudBottom - 40.0f, mCloudBottom + 60.0f, aY));
        // Clouds thin towards the horizon line through perspective: squash their vertical scale lower down.
        float sx = aX / mCloudScale, sy = aY / mCloudScale * mStretch;
        float wx = sx + 0.5f * Fbm(sx * 0.7f, sy * 0.7f, 3, mSeed + 7U);
        float n = 0.5f + 0.5f * Fbm(wx, sy, 7, mSeed);
        // More cover lowers the noise level at which cloud begins. Cover 0.6 gives thr 0.4, so
        // density climbs from 0 at n = 0.35 to 1 at n = 0.65.
        float thr = 1.0f - mCloud;
        float dens = SmoothStep(thr - 0.05f, thr + 0.25f, n) * band;
        if (dens > 0.0f) {
            // Light comes from the sun side: compare with a sample shifted towards the sun.
            float len = std::max(1.0f, d);
            float ox = -dx / len * 0.06f, oy = -dy / len * 0.06f * mStretch;
            float n2 = 0.5f + 0.5f * Fbm(wx + ox, sy + oy, 5, mSeed);
            // Thinner cloud on the sunward side (n2 below n) means this spot is lit. A difference
            // of about 0.083 either way already saturates.
            float lit = Clamp01(0.5f + (n - n2) * 6.0f);
            Rgb cc = Mix(mCloudDark, mCloudLit, lit);
            float rim = Exp(-d / (mGlowSize * 1.5f)) * mGlow;
            // Only thin cloud near the sun gets this rim light, since the factor falls to zero as
            // density reaches 1.
            cc += mSunCol * (rim * (1.0f - dens) * 1.5f);
            c = Mix(c, cc, dens * 0.95f);
        }
    }
    if (mSunR > 0.0f) {
        // The disc goes on last, over the clouds, with an edge one pixel wide: coverage is 0.5 at
        // exactly mSunR.
        float cov = Clamp01(mSunR - d + 0.5f);
        c = Mix(c, mSunCol * 1.1f + Rgb{0.1f, 0.1f, 0.1f}, cov);
    }
    return c;
}

void PaintSky(Image& aImg, const Sky& aSky, int aYEnd)
{
    for (int y = 0; y < std::min(aYEnd, aImg.Height()); ++y) {
        for (int x = 0; x < aImg.Width(); ++x) {
            aImg.Set(x, y, aSky.At(float(x) + 0.5f, float(y) + 0.5f));
        }
    }
}

void Stars(Image& aImg, uint32_t aSeed, int aCount, float aYMax, float aBright)
{
    // Each star takes four random numbers in a fixed order (x, y, m, tint). Adding, removing or
    // reordering a draw moves all later stars for the same seed.
    Rng rng(aSeed);
    for (int i = 0; i < aCount; ++i) {
        float x = rng.F(0.0f, float(aImg.Width()));
        float y = rng.F(0.0f, aYMax);
        float m = rng.F();
        // The fourth power keeps most stars faint: m = 0.5 yields about 0.2 of aBright, and only m
        // near 1 comes close to the full value.
        float b = aBright * (0.15f + 0.85f * m * m * m * m);
        float tint = rng.F();
        Rgb col = tint < 0.3f ? Rgb{0.75f, 0.85f, 1.0f} : (tint < 0.45f ? Rgb{1.0f, 0.85f, 0.7f} : Rgb{1.0f, 1.0f, 1.0f});
        // Fainter towards the horizon limit.
        b *= 0.4f + 0.6f * Clamp01(1.0f - y / aYMax);
        float r = 1.2f + 2.2f * m * m;
        aImg.Glow(x, y, r, col * b);
        if (m > 0.985f) {
            aImg.Glow(x, y, 9.0f, col * (b * 0.15f));
            aImg.Line(x - 7.0f, y, x + 7.0f, y, 0.6f, col, 0.35f * b);
            aImg.Line(x, y - 7.0f, x, y + 7.0f, 0.6f, col, 0.35f * b);
        }
    }
}

// Works in place because it writes only rows from aHorizon down and aims its samples above them.
// aHorizon must be at least 1 for the clamp range to be valid.
void Reflect(Image& aImg, int aHorizon, float aRipple, Rgb aWater, float aTint, uint32_t aSeed, float aWaveScale)
{
    int w = aImg.Width(), h = aImg.Height();
    for (int y = aHorizon; y < h; ++y) {
        float depth = float(y - aHorizon) + 1.0f;
        float persp = depth / float(h - aHorizon); // 0 at the horizon, 1 at the bottom
        for (int x = 0; x < w; ++x) {
            // Waves get larger towards the viewer: scale noise coordinates by the inverse of the depth.
            float wx = float(x) / (30.0f + 200.0f * persp) / aWaveScale;
            float wy = float(depth) / (3.0f + 40.0f * persp * persp) / aWaveScale;
            float n = Fbm(wx, wy * 3.0f, 4, aSeed);
            float off = n * aRipple * (0.3f + 2.0f * persp);
            // Without ripple, the row 10 below the horizon has depth 11 and mirrors the row 11
            // above it. The vertical shift is four times the sideways one, so reflections smear
            // mostly up and down.
            float sy = float(aHorizon) - depth + off * 2.0f;
            float sx = float(x) + 0.5f + off * 0.5f;
            Rgb c = aImg.Sample(sx, Clamp(sy, 0.0f, float(aHorizon - 1)));
            float t = aTint * (0.55f + 0.45f * persp);
            c = Mix(c * 0.82f, aWater, t);
            // Bright crests catch the light.
            float crest = SmoothStep(0.35f, 0.7f, n) * 0.12f * (0.3f + persp);
            // Scaling by the pixel's own brightness keeps crests dim where the mirrored scene is
            // dark.
            c += Rgb{crest, crest, crest} * Luma(c);
            aImg.Set(x, y, c);
        }
    }
}

} // namespace art

namespace art {

void PaintSea(Image& aImg, const SeaDesc& aSea)
{
    int w = aImg.Width(), h = aImg.Height();
    float hz = float(aSea.mHorizon);
    for (int y = aSea.mHorizon; y < h; ++y) {
        float dy = float(y) + 0.5f - hz;
        // The half pixel in dy keeps this division finite on the horizon row, where z is 800; 100
        // pixels lower it is 4.
        float z = 400.0f / dy;       // distance of the water seen in this row
        float p = dy / (float(h) - hz); // 0 at the horizon, 1 at the bottom
        float detail = SmoothStep(0.0f, 25.0f, dy); // the far water is too fine to show waves
        for (int x = 0; x < w; ++x) {
            // Sideways distance grows with z, so the same wave looks narrower far away; 300 is the
            // middle column of the picture.
            float wx = (float(x) + 0.5f - 300.0f) * z / 400.0f;
            float X = wx * 0.9f, Z = z * 2.2f;
            float n = Fbm(X * 0.35f, Z * 0.9f, 6, aSea.mSeed);
            float n2 = Fbm(X * 0.35f + 0.05f, Z * 0.9f, 6, aSea.mSeed);
            float n3 = Fbm(X * 0.35f, Z * 0.9f + 0.05f, 6, aSea.mSeed);
            // Slopes by finite differences: 20 is 1 / 0.05, the sample offset. All three samples
            // must share seed and octave count, or the difference would no longer be a slope.
            float sx = (n2 - n) * 20.0f * aSea.mChop * detail, sz = (n3 - n) * 20.0f * aSea.mChop * detail;
            // Mirror the sky: a slope towards the viewer shows sky higher up.
            float my = hz - dy * 0.6f - 2.0f - sz * 30.0f * (0.3f + p) - 4.0f;
            float mx = float(x) + 0.5f + sx * 20.0f * (0.3f + p);
            Rgb sky = aImg.Sample(mx, Clamp(my, 0.0f, hz - 1.0f));
            // Water mirrors more at a grazing view: with mReflect 0.6 this runs from 0.66 at the
            // horizon to 0.30 at the bottom.
            float fres = Lerp(0.85f, 0.25f, Pow(p, 0.6f)) * aSea.mReflect + 0.15f;
            Rgb body = Mix(aSea.mDeep, aSea.mShallow, Clamp01(0.5f + n * 0.8f) * (0.4f + 0.6f * p));
            Rgb c = Mix(body, sky, Clamp01(fres + sz * 0.6f));
            // Glitter: bright specks where facets tilt towards the light, in a path widening with depth.
            float gw = aSea.mGlitterW * (1.0f + 6.0f * p);
            float gx = (float(x) + 0.5f - aSea.mGlitterX) / gw;
            float path = Exp(-gx * gx);
            if (path > 0.01f) {
                // The sixth power leaves sparse sparks, as a middling 0.5 drops to about 0.016;
                // the 0.12 added below keeps a faint sheen between them.
                float spark = Pow(Clamp01(0.5f + 0.5f * Fbm(X * 1.3f, Z * 4.0f, 4, aSea.mSeed + 9U)), 6.0f);
                c += aSea.mGlitter * (path * (spark * 3.0f + 0.12f));
            }
            if (aSea.mFoam > 0.0f) {
                float crest = Ridged(X * 0.22f, Z * 0.6f, 5, aSea.mSeed + 4U);
                // More foam lowers both thresholds: mFoam 0.5 starts at a crest value of 0.825 and
                // is full at 0.92.
                float f = SmoothStep(1.0f - aSea.mFoam * 0.35f, 1.02f - aSea.mFoam * 0.2f, crest) * detail;
                float streak = 0.6f + 0.4f * Fbm(X * 2.0f, Z * 6.0f, 3, aSea.mSeed + 6U);
                c = Mix(c, Rgb{0.85f, 0.9f, 0.92f} * Luma(sky) * 1.4f, Clamp01(f * streak));
            }
            aImg.Set(x, y, c);
        }
    }
}

Rgb CrownColour(float aX, float aY, float aScale, const Rgb* aPal, int aPalCount, uint32_t aSeed)
{
    // Warp the cells so crowns are irregular, then add leaf clusters at a third of the scale.
    float wx = aX + aScale * 0.7f * Fbm(aX / (aScale * 2.0f), aY / (aScale * 2.0f), 3, aSeed + 9U);
    float wy = aY + aScale * 0.7f * Fbm(aX / (aScale * 2.0f) + 3.1f, aY / (aScale * 2.0f), 3, aSeed + 10U);
    VoronoiResult v = Voronoi(wx / aScale, wy / aScale, aSeed, 0.9f);
    // The cell id chooses the colour, so a whole crown shares one palette entry. aPalCount must
    // not be zero.
    Rgb c = aPal[v.mId % uint32_t(aPalCount)];
    c = c * (0.85f + 0.3f * HashF(Hash32(v.mId)));
    float lx = wx / aScale - v.mCx, ly = wy / aScale - v.mCy;
    // Offsets to the right and down from the cell centre darken the crown. The leaf clusters below
    // use the same 0.6 / 0.8 direction, so both scales agree on where the light is.
    float shade = Clamp01(0.7f - 0.9f * (lx * 0.6f + ly * 0.8f) - 0.5f * v.mF1 * v.mF1);
    VoronoiResult s = Voronoi(wx * 3.0f / aScale, wy * 3.0f / aScale, aSeed + 4U, 0.9f);
    float bump = Clamp01(0.75f - 0.6f * ((wx * 3.0f / aScale - s.mCx) * 0.6f + (wy * 3.0f / aScale - s.mCy) * 0.8f) - 0.4f * s.mF1);
    float leaves = 0.85f + 0.3f * ValueNoise(aX * 0.6f, aY * 0.6f, aSeed + 3U);
    float edge = SmoothStep(0.0f, 0.12f, v.mEdge);
    return c * (Lerp(0.4f, 1.15f, shade) * Lerp(0.75f, 1.1f, bump) * leaves * Lerp(0.7f, 1.0f, edge));
}

void Moon(Image& aImg, float aX, float aY, float aR, Rgb aCol, float aGlow, uint32_t aSeed)
{
    // At seven radii the halo has dropped to about 0.4% of aGlow, so the box can end there without
    // a visible border.
    float ext = aR * 7.0f;
    int x0 = std::max(0, int(aX - ext)), x1 = std::min(aImg.Width() - 1, int(aX + ext));
    int y0 = std::max(0, int(aY - ext)), y1 = std::min(aImg.Height() - 1, int(aY + ext));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = float(x) + 0.5f - aX, dy = float(y) + 0.5f - aY;
            float d = Sqrt(dx * dx + dy * dy);
            aImg.Add(x, y, aCol * (aGlow * (0.5f * Exp(-d / (aR * 0.8f)) + 0.3f * Exp(-d / (aR * 1.6f)))));
            float cov = Clamp01(aR - d + 0.5f);
            if (cov <= 0.0f) {
                continue;
            }
            float u = dx / aR, v = dy / aR;
            float maria = 0.5f + 0.5f * Fbm(u * 1.6f, v * 1.6f, 5, aSeed);
            float shade = 0.78f + 0.22f * SmoothStep(0.45f, 0.6f, maria);
            VoronoiResult cr = Voronoi(u * 5.0f, v * 5.0f, aSeed + 1U, 0.8f);
            float ring = SmoothStep(0.25f, 0.3f, cr.mF1) * (1.0f - SmoothStep(0.3f, 0.38f, cr.mF1));
            float pit = 1.0f - SmoothStep(0.0f, 0.28f, cr.mF1);
            // Craters appear only in cells whose id has its two lowest bits clear, which leaves
            // plain ground between them.
            bool crater = (cr.mId & 3U) == 0U;
            if (crater) {
                shade *= 1.0f - 0.12f * pit + 0.1f * ring;
            }
            // Darkens towards the rim: 1 at the centre, 0.9 at 0.8 of the radius, 0.75 at the
            // edge. The clamp keeps the root valid for edge pixels just outside aR.
            float limb = 0.75f + 0.25f * Sqrt(1.0f - Clamp01(d / aR) * Clamp01(d / aR));
            aImg.Blend(x, y, aCol * (shade * limb), cov);
        }
    }
}

} // namespace art
