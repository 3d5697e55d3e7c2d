/*
 * Draws flowers, leaves and conifers straight into an image. Each function clips a bounding box to
 * the image, converts every pixel to the shape's own coordinates and turns its distance inside the
 * outline into coverage, which is blended together with the caller's alpha. Shapes do not know of
 * each other, so the order of calls decides which one lies on top.
 */
#include "Shapes.h"

#include "Noise.h"

#include <algorithm>

namespace art {

void Flower(Image& aImg, const FlowerDesc& aF)
{
    float ext = aF.mR + 2.0f;
    int x0 = std::max(0, int(aF.mX - ext)), x1 = std::min(aImg.Width() - 1, int(aF.mX + ext));
    int y0 = std::max(0, int(aF.mY - ext * aF.mSquash)), y1 = std::min(aImg.Height() - 1, int(aF.mY + ext * aF.mSquash));
    float n = float(aF.mPetals);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Dividing by mSquash undoes the tilt, so the rest of the function works on a circular
            // flower; mSquash must not be zero.
            float dx = float(x) + 0.5f - aF.mX, dy = (float(y) + 0.5f - aF.mY) / aF.mSquash;
            float r = Sqrt(dx * dx + dy * dy);
            if (r > ext) {
                continue;
            }
            float th = Atan2(dy, dx) - aF.mRot;
            // Zero is the middle of a petal and ±0.5 the seam. With five petals, 72 degrees lands
            // on 0 again and 36 degrees on a seam.
            float ph = Fract(th * n / TAU + 0.5f) - 0.5f; // -0.5..0.5 across one petal
            float a = std::fabs(ph) * 2.0f;
            float round = Sqrt(1.0f - a * a * a);
            float point = Pow(Cos(a * PI * 0.5f), 1.6f);
            // The outline swings between 0.35 mR at the seams and mR at the petal middles: 7 and
            // 20 for a radius of 20.
            float edge = aF.mR * (0.35f + 0.65f * Lerp(round, point, aF.mPointed));
            // Distances were measured before squashing, so they are scaled back to roughly screen
            // pixels for antialiasing. The floor of 0.35 limits how soft very flat flowers get.
            float px = std::max(aF.mSquash, 0.35f);
            float cov = Clamp01((edge - r) * px + 0.5f);
            float disc = aF.mR * aF.mCentre;
            if (r < disc + 1.0f) {
                float dc = Clamp01(disc - r + 0.5f);
                float t = r / disc;
                Rgb c = Mix(aF.mDisc, aF.mDiscRim, t * t);
                if (aF.mSeeds) {
                    // Seeds on a Fermat spiral: distance to the nearest of the spiral's points, via the
                    // index estimated from the radius.
                    float k = (r / disc) * (r / disc) * 900.0f;
                    float best = 1e9f;
                    // Radius grows with the square root of the index, so halfway out k is 225 of
                    // 900 and only seeds 211 to 239 are tried. Successive seeds turn by the golden
                    // angle, about 137.5 degrees, so neighbours in space have distant indices and
                    // the window has to be this wide.
                    for (int di = -14; di <= 14; ++di) {
                        float idx = float(int(k) + di);
                        if (idx < 0.0f) {
                            continue;
                        }
                        float rr = disc * Sqrt(idx / 900.0f);
                        float aa = idx * 2.39996323f;
                        float sx = rr * Cos(aa) - dx, sy = rr * Sin(aa) - dy;
                        best = std::min(best, sx * sx + sy * sy);
                    }
                    float seedR = disc * 0.03f + 0.6f;
                    // The edges are given in falling order and compare squared distances, so s is
                    // high on a seed and low in the gaps, which are darkened to 0.45.
                    float s = SmoothStep(seedR * seedR * 1.6f, seedR * seedR * 0.2f, best);
                    c = Mix(c * 0.45f, c * 1.25f, s);
                } else {
                    float g = HashF(Hash2(x, y, 77U));
                    c = c * (0.8f + 0.4f * g);
                }
                aImg.Blend(x, y, c, dc * aF.mAlpha);
                // Where the disc covers the pixel fully, the petal must not be painted over it.
                if (dc >= 1.0f) {
                    continue;
                }
            }
            if (cov <= 0.0f) {
                continue;
            }
            // Near a seam the petal edge can lie inside the disc, for example 7 against 8 with mR
            // 20 and mCentre 0.4; the lower bound of 1 keeps the divisor positive.
            float t = Clamp01((r - disc) / std::max(1.0f, edge - disc));
            Rgb c = Mix(aF.mInner, aF.mOuter, SmoothStep(0.0f, 1.0f, t));
            // Veins along the petal and a darker seam between petals.
            float vein = 0.92f + 0.08f * Cos(ph * TAU * 6.0f + r * 0.05f);
            float seam = SmoothStep(0.8f, 1.0f, a);
            c = c * (vein * (1.0f - 0.35f * seam));
            // Petals curl up at the edge and catch light.
            c = c * (0.85f + 0.3f * Clamp01(1.0f - t) * 0.5f + 0.15f * t);
            aImg.Blend(x, y, c, cov * aF.mAlpha);
        }
    }
}

void Leaf(Image& aImg, float aX, float aY, float aLen, float aAngle, int aLobes, Rgb aCol, Rgb aVein, float aAlpha)
{
    // The blade reaches aLen / 2 (lobed outlines a little more), the stem 0.72 aLen.
    float ext = aLen * 0.75f + 2.0f;
    // Serration can push a lobe to 0.525 aLen, so this radius still holds the whole blade while
    // rejecting the corners of the larger box cheaply.
    float reach = aLen * 0.56f + 1.5f;
    int x0 = std::max(0, int(aX - ext)), x1 = std::min(aImg.Width() - 1, int(aX + ext));
    int y0 = std::max(0, int(aY - ext)), y1 = std::min(aImg.Height() - 1, int(aY + ext));
    float ca = Cos(aAngle), sa = Sin(aAngle);
    // The mottling seed comes from the position, so a leaf redrawn at the same place looks the
    // same and no seed parameter is needed.
    uint32_t seed = Hash32(uint32_t(int(aX * 13.0f)) * 31U + uint32_t(int(aY * 7.0f)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = float(x) + 0.5f - aX, dy = float(y) + 0.5f - aY;
            float u = dx * ca + dy * sa, v = -dx * sa + dy * ca; // u along the leaf
            // The stem runs from the centre along negative u, away from the tip.
            bool onStem = u < 0.0f && u > -aLen * 0.72f && std::fabs(v) < 1.2f;
            if (!onStem && dx * dx + dy * dy > reach * reach) {
                continue;
            }
            float d, along;
            if (aLobes == 0) {
                // Pointed ellipse from -aLen/2 to aLen/2 along u.
                float half = aLen * 0.5f;
                float t = u / half;
                float w = half * 0.42f * (1.0f - t * t) * (1.0f + 0.25f * t);
                // For aLen 40 the half width is 8.4 in the middle, about 7.1 halfway to the tip
                // and 5.5 halfway to the stem. Past either end, -1 forces zero blade coverage.
                d = std::fabs(t) >= 1.0f ? -1.0f : w - std::fabs(v);
                // Runs from -1 at the stem end to 1 at the tip. The browning below fades out at
                // -0.5, so the base of the leaf stays fresh.
                along = t;
            } else {
                float r = Sqrt(u * u + v * v);
                float th = Atan2(v, u);
                // With five lobes the peaks lie at 0, ±72 and ±144 degrees, and the notch at 180
                // degrees falls where the stem joins.
                float lobe = Pow(std::fabs(Cos(th * float(aLobes) * 0.5f)), 0.6f);
                // Stays at 1 for roughly the front half of the circle, then shrinks to 0.55 at the
                // stem side.
                float back = 0.55f + 0.45f * Clamp01(Cos(th * 0.5f) * 1.4f);
                float edge = aLen * 0.5f * (0.45f + 0.55f * lobe) * back;
                // Serrated margin.
                edge *= 0.95f + 0.05f * Cos(th * 40.0f);
                d = edge - r;
                along = r / (aLen * 0.5f);
            }
            float stem = onStem ? Clamp01(1.2f - std::fabs(v)) : 0.0f;
            float cov = std::max(Clamp01(d + 0.5f), stem);
            if (cov <= 0.0f) {
                continue;
            }
            float n = ValueNoise(float(x) * 0.15f, float(y) * 0.15f, seed);
            Rgb c = aCol * (0.82f + 0.3f * n);
            // Midrib and side veins.
            float rib = aLobes == 0 ? Clamp01(1.0f - std::fabs(v) * 1.2f) : 0.0f;
            if (aLobes == 0) {
                // Subtracting |v| slants the side veins towards the tip, mirrored about the midrib
                // and 0.09 aLen apart, which is 3.6 pixels for aLen 40.
                float side = std::fabs(Fract((u - std::fabs(v) * 1.2f) / (aLen * 0.09f)) - 0.5f);
                rib = std::max(rib, Clamp01(1.0f - side * 14.0f) * 0.6f);
            } else {
                float th = Atan2(v, u);
                // Multiplying the angular offset by the radius makes it a distance, so veins keep
                // their width instead of fanning out.
                float k = std::fabs(Fract(th * float(aLobes) / TAU + 0.5f) - 0.5f) * Sqrt(u * u + v * v);
                rib = Clamp01(1.0f - k * 1.1f) * 0.9f;
            }
            c = Mix(c, aVein, rib * 0.6f);
            // Edges dry first: darker, browner rim.
            c = Mix(c, c * Rgb{0.6f, 0.45f, 0.3f}, SmoothStep(3.0f, 0.0f, d) * 0.6f * Clamp01(along + 0.5f));
            aImg.Blend(x, y, c, cov * aAlpha);
        }
    }
}

void Conifer(Image& aImg, float aX, float aBaseY, float aH, float aW, Rgb aCol, uint32_t aSeed, float aAlpha)
{
    int x0 = std::max(0, int(aX - aW - 2.0f)), x1 = std::min(aImg.Width() - 1, int(aX + aW + 2.0f));
    int y0 = std::max(0, int(aBaseY - aH - 2.0f)), y1 = std::min(aImg.Height() - 1, int(aBaseY + 1.0f));
    // The seed picks five to eight tiers, so neighbouring trees can differ in build.
    float tiers = 5.0f + float(aSeed % 4U);
    for (int y = y0; y <= y1; ++y) {
        float d = float(y) + 0.5f - (aBaseY - aH); // depth below the tip
        if (d < 0.0f) {
            continue;
        }
        float f = d / aH;
        // Climbs from 0 to 1 within a tier and snaps back, which makes the sawtooth outline.
        float tier = Fract(f * tiers);
        float jag = ValueNoise(float(y) * 0.6f, float(aSeed % 1000U), aSeed) * 0.3f;
        // With aW 20 at half height, the width before jag grows to about 10 at the bottom of a
        // tier and drops to 5.5 at the next. The jag depends only on the row, so both sides match,
        // and the extra 0.6 keeps the tip from vanishing.
        float hw = aW * f * (0.55f + 0.45f * tier + jag) + 0.6f;
        for (int x = x0; x <= x1; ++x) {
            float dx = std::fabs(float(x) + 0.5f - aX);
            float cov = Clamp01(hw - dx + 0.5f);
            // The trunk below the lowest branches.
            if (f > 0.92f && dx < aW * 0.06f + 0.7f) {
                cov = 1.0f;
            }
            if (cov > 0.0f) {
                aImg.Blend(x, y, aCol, cov * aAlpha);
            }
        }
    }
}

} // namespace art
