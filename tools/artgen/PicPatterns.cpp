// Fractals (escape-time with smooth colouring, Newton basins), stained glass (Voronoi cells with lead),
// mosaics (tesserae over a design) and marble (turbulence veins).

#include "Pictures.h"
#include "Scenery.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// ---- Fractals ----------------------------------------------------------------------------------------

// Supersampled per-pixel evaluation: aF(re, im) -> Rgb over the complex rectangle centred on (aCx, aCy)
// aWidth wide, rotated by aRot.
template <class F> void Complex(Image& aImg, double aCx, double aCy, double aWidth, double aRot, int aSs, F aF)
{
    // The same units-per-pixel scale serves both axes, so shapes keep their proportions and the
    // height covered follows from the picture's aspect. On a picture 600 by 800 pixels, aWidth 1.9
    // shows about 2.53 units of height.
    double scale = aWidth / double(aImg.Width());
    double cr = dm::Cos(aRot), sr = dm::Sin(aRot);
    for (int y = 0; y < aImg.Height(); ++y) {
        for (int x = 0; x < aImg.Width(); ++x) {
            Rgb sum;
            for (int j = 0; j < aSs; ++j) {
                for (int i = 0; i < aSs; ++i) {
                    // Samples sit at the centres of an aSs by aSs grid inside the pixel; with aSs
                    // 2 the offsets are 0.25 and 0.75. The offset from the picture's centre is
                    // scaled first and rotated afterwards, so aCx and aCy stay in the middle at
                    // any angle.
                    double px = (double(x) + (double(i) + 0.5) / double(aSs) - double(aImg.Width()) * 0.5) * scale;
                    double py = (double(y) + (double(j) + 0.5) / double(aSs) - double(aImg.Height()) * 0.5) * scale;
                    sum += aF(aCx + px * cr - py * sr, aCy + px * sr + py * cr);
                }
            }
            // Dividing by the sample count makes this a plain average, so aSs must be at least 1.
            // The cost grows with its square: 2 means four calls of aF per pixel.
            aImg.Set(x, y, sum * (1.0f / float(aSs * aSs)));
        }
    }
}

// Escape time with smooth iteration count; interior points report their orbit trap (closest |z|).
struct Escape {
    // True when the orbit stayed bounded for all aMax steps. mMu is then just 0 and carries no
    // information, so callers test this first and colour from mTrap.
    bool mInside;
    float mMu;    // smooth iteration count
    float mTrap;  // minimum |z| along the orbit
};

// Repeats z = z^2 + c from the given start. The Mandelbrot and burning ship pictures start at 0
// and pass the pixel as c; the Julia picture passes the pixel as the start and keeps c fixed. The
// start value itself does not count towards the trap, only the values after each step.
Escape Iterate(double aZr, double aZi, double aCr, double aCi, int aMax, bool aShip)
{
    double zr = aZr, zi = aZi;
    float trap = 1e9f;
    for (int n = 0; n < aMax; ++n) {
        if (aShip) {
            // Folding z into the positive quadrant before squaring changes only the cross term
            // 2*zr*zi, which can no longer be negative. That one difference turns the Mandelbrot
            // formula into the burning ship.
            zr = std::fabs(zr);
            zi = std::fabs(zi);
        }
        // The new real part waits in r2 because the next line still needs the old zr.
        double r2 = zr * zr - zi * zi + aCr;
        zi = 2.0 * zr * zi + aCi;
        zr = r2;
        double m = zr * zr + zi * zi;
        trap = std::min(trap, float(std::sqrt(m)));
        // The limit is on the squared length, so an orbit escapes once |z| passes 1000. Such a
        // large radius makes c negligible by then, which is what keeps the smooth count free of
        // visible steps.
        if (m > 1e6) {
            // The fraction comes from how far past the limit z landed. If |z| is just over 1000 at
            // n = 9, log2(ln 1000) is about 2.79 and mu is 7.21. If it is just under, the next
            // step reaches about 1000000 at n = 10, log2(ln 1000000) is 3.79 and mu is again 7.21,
            // so neighbouring pixels meet without a band edge.
            float mu = float(n) + 1.0f - float(dm::Log2(dm::Log(std::sqrt(m))));
            return {false, mu, trap};
        }
    }
    return {true, 0.0f, trap};
}

void PaintFractalsImpl(Image& aImg, int aVariant)
{
    switch (aVariant) {
    case 0: // seahorse valley of the Mandelbrot set
        // The quarter turn lays the imaginary axis across the picture and the real axis along its
        // height, with larger real values at the top. The width of 0.009 is therefore a span of
        // the imaginary part.
        Complex(aImg, -0.7436, 0.1318, 0.009, 1.5708, 2, [](double aR, double aI) {
            Escape e = Iterate(0.0, 0.0, aR, aI, 700, false);
            if (e.mInside) {
                return Mix(Hex(0x0a0418), Hex(0x3a1a50), Clamp01(e.mTrap * 3.0f));
            }
            float t = Pow(e.mMu, 0.7f) * 0.06f;
            // The palette repeats as t grows, while the factor after it sets brightness: it rises
            // from 0.35 at mu 2 to 1 at mu 30, so quickly escaping areas stay dark and the detail
            // near the set stands out.
            return CosPal(t, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.1f, 0.2f}) *
                   ((0.35f + 0.65f * SmoothStep(2.0f, 30.0f, e.mMu)) * (0.8f + 0.2f * Cos(e.mMu * 1.7f)));
        });
        break;
    case 1: // a Julia set in blue and gold
        Complex(aImg, 0.0, 0.0, 1.9, 1.5708, 2, [](double aR, double aI) {
            Escape e = Iterate(aR, aI, -0.8, 0.156, 500, false);
            if (e.mInside) {
                return Mix(Hex(0x1a0a00), Hex(0xa05a10), Clamp01(e.mTrap * 2.0f));
            }
            float t = Pow(e.mMu, 0.8f) * 0.05f;
            // Rings from the orbit trap give the fast-escaping background a pattern of its own.
            float rings = 0.5f + 0.5f * Cos(e.mTrap * 18.0f);
            Rgb bg = Mix(Hex(0x0a1a4a), Hex(0x2a5aa0), rings) * (0.6f + 0.4f * Clamp01(e.mTrap));
            Rgb fg = CosPal(t, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.7f, 0.4f}, {0.0f, 0.15f, 0.2f});
            // Points with mu below 3 show only the ringed background and those above 14 only the
            // palette, with a soft change between them.
            return Mix(bg, fg, SmoothStep(3.0f, 14.0f, e.mMu));
        });
        break;
    case 2: // the burning ship, in flames
        Complex(aImg, -1.7615, -0.0305, 0.075, 0.0, 2, [](double aR, double aI) {
            Escape e = Iterate(0.0, 0.0, aR, aI, 400, true);
            if (e.mInside) {
                return Mix(Hex(0x1a0604), Hex(0x8a3010), 0.5f + 0.5f * Cos(e.mTrap * 60.0f));
            }
            // The root-like power spends more of the gradient on low counts: mu 15 gives 0.25^0.6,
            // about 0.44, rather than 0.25. Counts of 60 and above reach the top, and the trap
            // term then lowers t by up to a fifth so that those areas keep some texture.
            float t = Clamp01(Pow(e.mMu / 60.0f, 0.6f)) * (0.8f + 0.2f * Cos(e.mTrap * 25.0f));
            Rgb fire = Gradient({{0.0f, Hex(0x05020a)}, {0.25f, Hex(0x5a0a20)}, {0.5f, Hex(0xd04010)}, {0.75f, Hex(0xffb030)}, {1.0f, Hex(0xfff8d0)}}, t);
            // Contour bands keep the smooth outer glow from reading as one flat area.
            return fire * (0.72f + 0.28f * (0.5f + 0.5f * Sin(e.mMu * 2.2f)));
        });
        break;
    default: // Newton basins of z^5 = 1
        Complex(aImg, 0.0, 0.0, 1.5, 0.3, 2, [](double aR, double aI) {
            double zr = aR, zi = aI;
            int n = 0;
            // Holds the squared length of the latest Newton step. The start value of 1 stands
            // until a step has been taken, so an early break still leaves a number whose logarithm
            // is defined.
            double step = 1.0;
            for (; n < 60; ++n) {
                // z - (z^5 - 1) / (5 z^4)
                double r2 = zr * zr + zi * zi;
                // The derivative 5z^4 vanishes at the origin, and the division below would blow up
                // there. Leaving the loop keeps z finite.
                if (r2 < 1e-12) {
                    break;
                }
                double z2r = zr * zr - zi * zi, z2i = 2.0 * zr * zi;
                double z4r = z2r * z2r - z2i * z2i, z4i = 2.0 * z2r * z2i;
                double z5r = z4r * zr - z4i * zi, z5i = z4r * zi + z4i * zr;
                double nr = z5r - 1.0, ni = z5i;
                double dr = 5.0 * z4r, di = 5.0 * z4i;
                double den = dr * dr + di * di;
                // Complex division is done by multiplying with the conjugate of the divisor; den
                // is the divisor's squared length.
                double qr = (nr * dr + ni * di) / den, qi = (ni * dr - nr * di) / den;
                zr -= qr;
                zi -= qi;
                step = qr * qr + qi * qi;
                // Because step is squared, 1e-10 means that z moved by less than 1e-5.
                if (step < 1e-10) {
                    break;
                }
            }
            // Newton steps roughly square in size near a root, so the logarithm ratio measures how
            // far the last step overshot the tolerance. A squared step of 1e-20 gives ratio 2 and
            // takes one off n, while one of exactly 1e-10 takes off nothing. The floor of 1e-30
            // covers a last step of length 1 or more, where the ratio is zero or negative and has
            // no logarithm.
            float smooth = float(n) - float(dm::Log2(std::max(1e-30, dm::Log(step) / dm::Log(1e-10))));
            // The roots lie at multiples of 72 degrees, so the angle in fifths of a turn, rounded,
            // names the root. Adding a full turn first keeps the value positive: -72 degrees gives
            // (-0.2 + 1) * 5 = 4, and 72 degrees gives 6, which wraps to 1.
            int root = int(std::lround((dm::Atan2(zi, zr) / (2.0 * 3.14159265358979) + 1.0) * 5.0)) % 5;
            const uint32_t cols[5] = {0x2a6ad0, 0xd03a6a, 0xe8b020, 0x2aa070, 0x8a3ad0};
            Rgb c = Hex(cols[root]);
            float shade = 0.35f + 0.65f * (0.5f + 0.5f * Cos(smooth * 0.9f));
            // Ripples in the calm basins, following the start point's distance and angle.
            float r0 = float(std::sqrt(aR * aR + aI * aI)), a0 = float(dm::Atan2(aI, aR));
            // Logarithm of distance plus angle makes spiral ripples that grow in step with the
            // radius. The angle factor must be a whole number, here 5, or a seam would show where
            // Atan2 jumps by a full turn. The 1e-9 keeps the logarithm finite at the origin.
            shade *= 0.8f + 0.2f * Cos(float(dm::Log(double(r0) + 1e-9)) * 22.0f + a0 * 5.0f);
            // Slow points near the basin borders fade towards cream, starting at a smooth count of
            // 9 and reaching the full 60 percent at 29.
            return Mix(c * shade, Hex(0xfff4e0), Clamp01((smooth - 9.0f) * 0.05f) * 0.6f);
        });
        break;
    }
}

// ---- Stained glass -----------------------------------------------------------------------------------

// Lead, glass texture and light for a cell of colour aC at distance aEdge (cell units) from the lead.
Rgb Glass(Rgb aC, float aEdge, float aX, float aY, uint32_t aId, float aLead, float aPx)
{
    float lead = 1.0f - SmoothStep(aLead - aPx, aLead + aPx, aEdge);
    float tex = 0.88f + 0.14f * Fbm(aX / 25.0f, aY / 25.0f, 4, aId % 977U) + 0.06f * ValueNoise(aX * 0.6f, aY * 0.6f, aId);
    // Glass is dimmed to 0.85 beside the lead and rises to 1.15 at 0.35 cell units inside, which
    // makes each pane seem to glow from its middle.
    float inner = 0.85f + 0.3f * SmoothStep(0.0f, 0.35f, aEdge);
    Rgb glass = aC * (tex * inner);
    // The lead is brightest halfway across its width, at a factor of 1.3, and falls off to both
    // sides, so the flat strip reads as rounded. The lower bound on aLead avoids dividing by zero.
    Rgb leadCol = Hex(0x1a1a1e) * (0.8f + 0.5f * (1.0f - std::fabs(aEdge - aLead * 0.5f) / std::max(aLead, 0.001f)));
    return Mix(glass, leadCol, lead);
}

// Stone wall of ashlar blocks.
Rgb Stone(float aX, float aY, uint32_t aSeed)
{
    float row = FloorF(aY / 40.0f);
    // Odd rows move by half a block, 35 units, so the upright joints do not line up from one row
    // to the next.
    float off = Fract(row * 0.5f) * 70.0f;
    float bx = Fract((aX + off) / 70.0f), by = Fract(aY / 40.0f);
    uint32_t id = Hash2(int(FloorF((aX + off) / 70.0f)), int(row), aSeed);
    // Blocks are 70 by 40, so the horizontal fraction is multiplied by 1.75 to bring it to the
    // same units as the vertical one. Both kinds of joint then fade out 1.6 units from the block's
    // edge.
    float joint = 1.0f - SmoothStep(0.0f, 0.04f, std::min(std::min(bx, 1.0f - bx) * 1.75f, std::min(by, 1.0f - by)));
    float n = 0.5f + 0.5f * Fbm(aX / 12.0f, aY / 12.0f, 5, aSeed);
    Rgb c = Mix(Hex(0x6a6258), Hex(0x9a9080), n) * (0.85f + 0.2f * HashF(id));
    return Mix(c, Hex(0x3a342e), joint * 0.8f);
}

// Inside a pointed gothic arch of half width aW, springing at aSpring, apex aApex, bottom aBottom; returns
// the signed distance (positive inside).
float ArchDist(float aX, float aY, float aCx, float aW, float aSpring, float aBottom)
{
    float dx = std::fabs(aX - aCx);
    float side = aW - dx;
    float bottom = aBottom - aY;
    float d = std::min(side, bottom);
    if (aY < aSpring) {
        // Two arcs of radius 2W centred at the opposite springing points.
        float ox = aCx - (aX < aCx ? -aW : aW);
        float ex = aX - ox, ey = aY - aSpring;
        // The arc belonging to a point is centred on the springing point across the window. At aY
        // == aSpring this equals aW - dx, the distance to the straight side, so the outline passes
        // from side to arc without a step.
        float arc = 2.0f * aW - Sqrt(ex * ex + ey * ey);
        float ox2 = aCx + (aX < aCx ? -aW : aW);
        float ex2 = aX - ox2;
        float arc2 = 2.0f * aW - Sqrt(ex2 * ex2 + ey * ey);
        d = std::min(d, std::min(arc, arc2));
    }
    return d;
}

void PaintGlassImpl(Image& aImg, int aVariant)
{
    uint32_t seed = 7000U + uint32_t(aVariant) * 13U;
    switch (aVariant) {
    case 0: { // rose window
        // The centre and radius are written for a picture space 600 wide and 800 high, as are the
        // fixed positions in the other windows and in the mosaics.
        float cx = 300.0f, cy = 400.0f, R = 285.0f;
        Shade(aImg, [&](float aX, float aY) {
            float dx = aX - cx, dy = aY - cy;
            float r = Sqrt(dx * dx + dy * dy);
            if (r > R + 10.0f) {
                return Stone(aX, aY, seed);
            }
            float a = Atan2(dy, dx);
            float sector = TAU / 12.0f;
            // Shifting by half before Fract puts zero on the middle of a 30 degree sector. Taking
            // the absolute value next mirrors each sector, so panes meet their reflection at the
            // sector borders. Twelve whole sectors fit the circle, so the jump in Atan2 leaves no
            // seam.
            float fa = Fract(a / sector + 0.5f) - 0.5f; // -0.5..0.5 within a sector
            float m = std::fabs(fa);                    // mirrored
            float u = r / R;
            // Cells in (radius, angle) space so they follow the rose's symmetry.
            VoronoiResult v = Voronoi(u * 9.0f, m * 5.0f * (0.3f + u), seed, 0.8f);
            int ring = int(u * 5.0f);
            const uint32_t pal[5][3] = {{0xffd040, 0xffa020, 0xfff0a0}, {0xc01a2a, 0x2a3ab0, 0xe04020},
                                        {0x1a3aa0, 0x2a7ad0, 0xd0a020}, {0x8a1a5a, 0x1a6a3a, 0x2a3ab0}, {0x1a2a80, 0xa01a2a, 0x2a8a5a}};
            // u runs up to about 1.035 in the blended rim, which makes ring 5 there; the clamp
            // keeps the index within the five palette rows.
            Rgb c = Hex(pal[std::min(ring, 4)][v.mId % 3U]);
            float edge = v.mEdge;
            // Tracery: stone rings and spokes between the sectors.
            float ringLine = std::min(std::fabs(u - 0.2f), std::min(std::fabs(u - 0.55f), std::fabs(u - 0.98f))) * R;
            // Distance along the arc to the nearest sector border, in picture units: at r = 200
            // and m = 0.4 it is 0.1 * 0.524 * 200, about 10.5. It has to match ringLine's units
            // because the two are compared on the next line.
            float spoke = (0.5f - m) * sector * r;
            // Inside the innermost stone ring, at 0.2 of the radius, the huge value switches the
            // spokes off so that they do not crowd together at the centre.
            float tracery = std::min(ringLine, u > 0.2f ? spoke : 1e9f);
            Rgb g = Glass(c, edge, aX, aY, v.mId, 0.05f, 0.02f);
            float stone = 1.0f - SmoothStep(3.0f, 5.0f, tracery);
            Rgb st = Mix(Hex(0x5a5248), Hex(0x8a8070), 0.5f + 0.5f * Fbm(aX / 8.0f, aY / 8.0f, 3, seed + 1U));
            Rgb out = Mix(g, st, stone);
            // Over the 10 units beyond R the window fades into the wall. It reaches full stone
            // just where the early return above takes over, so no edge shows between them.
            float rim = Clamp01((r - R) / 10.0f);
            return Mix(out, Stone(aX, aY, seed), rim);
        });
        // Light streaming through the glass: a soft bloom of the bright panes.
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            float dx = aX - cx, dy = aY - cy;
            float r = Sqrt(dx * dx + dy * dy) / R;
            return aC * (1.1f - 0.25f * r) + Hex(0xfff0c0) * (0.08f * Exp(-r * 3.0f));
        });
        break;
    }
    case 1:   // sunrise over hills, in a pointed arch
    case 2: { // irises, in a pointed arch
        bool irises = aVariant == 2;
        // Gives the picture's colour at a point. The shading below calls it at each cell's centre
        // rather than at each pixel, so a pane has one base colour and the lead follows the cells,
        // not the drawing.
        auto design = [&](float aX, float aY) -> Rgb {
            if (!irises) {
                float sx = 300.0f, sy = 430.0f;
                float d = Sqrt((aX - sx) * (aX - sx) + (aY - sy) * (aY - sy));
                float hill1 = 520.0f + 40.0f * Sin(aX / 90.0f), hill2 = 600.0f + 50.0f * Sin(aX / 70.0f + 2.0f);
                // y grows downwards, so a larger aY is lower in the picture. The tests run from
                // front to back: near hill, far hill, sun, then sky.
                if (aY > hill2) {
                    return Mix(Hex(0x1a6a2a), Hex(0x2a8a3a), 0.5f + 0.5f * Sin(aX / 25.0f));
                }
                if (aY > hill1) {
                    return Mix(Hex(0x3a8a3a), Hex(0x6aa040), 0.5f + 0.5f * Sin(aX / 30.0f + 1.0f));
                }
                if (d < 70.0f) {
                    return Hex(0xffd030);
                }
                float a = Atan2(aY - sy, aX - sx);
                bool ray = Fract(a / (TAU / 24.0f)) < 0.5f;
                // The far hill's line is nowhere lower than y = 560, which is 0.7 of the height,
                // so the last stop falls where the sky can end.
                Rgb sky = Gradient({{0.0f, Hex(0x1a2a90)}, {0.35f, Hex(0x6a3aa0)}, {0.55f, Hex(0xe05a30)}, {0.7f, Hex(0xffa030)}}, aY / 800.0f);
                return ray ? Mix(sky, Hex(0xffc040), 0.35f * Exp(-d / 300.0f)) : sky;
            }
            // Irises: three flowers with stems and blade leaves on a blue-green ground.
            Rgb bg = Mix(Hex(0x2a7aa0), Hex(0x8ac8c0), aY / 800.0f);
            // Each row holds a flower's centre x, centre y and scale.
            const float fl[3][3] = {{210.0f, 260.0f, 1.0f}, {400.0f, 330.0f, 0.85f}, {290.0f, 470.0f, 0.9f}};
            for (const auto& f : fl) {
                if (std::fabs(aX - f[0] - (aY - f[1]) * 0.05f) < 6.0f * f[2] && aY > f[1]) {
                    bg = Hex(0x2a7a2a);
                }
            }
            for (int k = 0; k < 7; ++k) {
                float lx = 130.0f + 55.0f * float(k), tilt = (float(k) - 3.0f) * 0.12f;
                // t is 0 at the foot of the picture and 1 at y = 380. The half width shrinks from
                // 14 to 0 over that span, giving a pointed blade, and the tilt runs from -0.36 to
                // 0.36 so that the seven leaves fan out.
                float t = (800.0f - aY) / 420.0f;
                if (t > 0.0f && t < 1.0f && std::fabs(aX - lx - tilt * (800.0f - aY)) < 14.0f * (1.0f - t)) {
                    bg = Mix(Hex(0x2a8a3a), Hex(0x6ab04a), Fract(float(k) * 0.37f));
                }
            }
            for (const auto& f : fl) {
                float dx = (aX - f[0]) / f[2], dy = (aY - f[1]) / f[2];
                float r = Sqrt(dx * dx + dy * dy), a = Atan2(dy, dx);
                // The absolute cosine of 1.5 times the angle has three equal lobes round the
                // circle. The radius varies between 27 and 60 before scaling, so the yellow centre
                // of radius 14 fits inside at any angle.
                float petal = 60.0f * (0.55f + 0.45f * std::fabs(Cos(a * 1.5f)));
                if (r < petal) {
                    bool falls = dy > 0.0f;
                    Rgb pc = falls ? Mix(Hex(0x4a1a9a), Hex(0x8a4ad0), r / petal) : Mix(Hex(0x6a3ac0), Hex(0xb080f0), r / petal);
                    if (r < 14.0f) {
                        pc = Hex(0xffd040);
                    }
                    return pc;
                }
            }
            return bg;
        };
        float archW = 250.0f, spring = 300.0f, bottom = 770.0f;
        Shade(aImg, [&](float aX, float aY) {
            float ad = ArchDist(aX, aY, 300.0f, archW, spring, bottom);
            if (ad < -14.0f) {
                return Stone(aX, aY, seed);
            }
            // Cells: smaller where the design has detail (irregular but fine everywhere).
            float sc = irises ? 26.0f : 30.0f;
            VoronoiResult v = Voronoi(aX / sc, aY / sc, seed, 0.9f);
            // Voronoi works in cells, so its centre is multiplied by sc to return to the picture
            // units that design expects.
            Rgb c = design(v.mCx * sc, v.mCy * sc);
            c = c * (0.9f + 0.2f * HashF(Hash32(v.mId)));
            Rgb g = Glass(c, v.mEdge, aX, aY, v.mId, 0.06f, 0.6f / sc);
            // Saddle bars across the window.
            float bar = std::fabs(Fract(aY / 155.0f) - 0.5f) * 155.0f;
            g = Mix(g, Hex(0x202020), 1.0f - SmoothStep(2.0f, 3.0f, 77.5f - bar));
            // The frame occupies the 14 units outside the opening. It fades in from the wall over
            // the first four and back out over the last two, which leaves a thin line of wall
            // stone against the glass.
            float frame = SmoothStep(-14.0f, -10.0f, ad) * (1.0f - SmoothStep(-2.0f, 0.0f, ad));
            Rgb st = Mix(Hex(0x4a4238), Hex(0x8a8070), 0.5f + 0.5f * Fbm(aX / 6.0f, aY / 6.0f, 3, seed + 2U));
            if (ad < 0.0f) {
                return Mix(Stone(aX, aY, seed), st, frame);
            }
            return g;
        });
        break;
    }
    default: { // an art deco sunburst: a fan of rays and arcs, lit from behind
        float fx = 300.0f, fy = 840.0f;
        // Twelve radii bound eleven bands. light, dark and rays are indexed by the same band
        // number, so a new band needs an entry in all three and a new limit in the search loop
        // below.
        const float rings[] = {0.0f, 130.0f, 175.0f, 260.0f, 300.0f, 400.0f, 440.0f, 560.0f, 600.0f, 760.0f, 800.0f, 2000.0f};
        const uint32_t light[] = {0xffd860, 0xe8f0f0, 0x2a9a9a, 0xf0e0b0, 0xd08a2a, 0xe8f0f0, 0x1a5a8a, 0xf0e0b0, 0xb03a3a, 0xe8f0f0, 0x1a3a6a};
        const uint32_t dark[] = {0xf0a030, 0xc0d0d0, 0x1a6a72, 0xd8c080, 0xa05a18, 0xc0d0d0, 0x103a6a, 0xd8c080, 0x7a2028, 0xc0d0d0, 0x10244a};
        const int rays[] = {16, 48, 24, 48, 32, 64, 40, 64, 48, 80, 56};
        Shade(aImg, [&](float aX, float aY) {
            float dx = aX - fx, dy = aY - fy;
            float r = Sqrt(dx * dx + dy * dy);
            // The fan's centre lies below the picture, so dy is negative for points in it and the
            // angle stays between 0 and PI. This keeps ray within the band's ray count.
            float a = Atan2(-dy, dx); // 0..pi over the fan
            int ring = 0;
            while (ring < 10 && r >= rings[ring + 1]) {
                ++ring;
            }
            float r0 = rings[ring], r1 = std::min(rings[ring + 1], 1200.0f);
            float fa = a / PI * float(rays[ring]);
            int ray = int(FloorF(fa));
            float ra = fa - float(ray);
            uint32_t id = Hash2(ring, ray, seed);
            Rgb c = Hex((ray & 1) ? dark[ring] : light[ring]);
            // Dividing by 60 turns picture units into the units Glass takes, so a lead value of
            // 0.05 is 3 units wide on either side. The ray distance and the Voronoi distance are
            // brought to the same scale; otherwise the minimum would mix units.
            float edgeRing = std::min(r - r0, r1 - r) / 60.0f;
            float edgeRay = std::min(ra, 1.0f - ra) * r * PI / float(rays[ring]) / 60.0f;
            float edge = std::min(edgeRing, edgeRay);
            // The wide bands are split further by hand-cut Voronoi pieces.
            if (r1 - r0 > 80.0f) {
                VoronoiResult v = Voronoi(aX / 34.0f, aY / 34.0f, seed + 3U + uint32_t(ring), 0.9f);
                edge = std::min(edge, v.mEdge * 34.0f / 60.0f);
                c = c * (0.88f + 0.24f * HashF(v.mId));
            }
            // Light comes from behind the centre of the fan.
            float back = 0.65f + 0.55f * Exp(-r / 420.0f);
            return Glass(c * (back * (0.92f + 0.16f * HashF(id))), edge, aX, aY, id, 0.05f, 0.012f);
        });
        break;
    }
    }
    aImg.Vignette(0.3f);
}

// ---- Mosaics -----------------------------------------------------------------------------------------

// Tesserae in offset rows over a design; aDesign(x, y) -> Rgb is sampled at each tile's centre.
template <class D> void Tesserae(Image& aImg, float aSize, uint32_t aSeed, Rgb aGrout, D aDesign)
{
    Shade(aImg, [&](float aX, float aY) {
        int row = int(FloorF(aY / aSize));
        // Each row slides by up to half a tile either way, so upright joints do not line up. The
        // shift depends on the row alone, which keeps the tiles within a row evenly spaced.
        float off = (HashF(Hash2(row, 0, aSeed)) - 0.5f) * aSize;
        float tx = (aX + off) / aSize;
        int col = int(FloorF(tx));
        uint32_t id = Hash2(col, row, aSeed);
        // Tiles fill 86 to 96 percent of their cell and the remainder shows as grout.
        float w = aSize * (0.86f + 0.1f * HashF(id));
        float lx = (Fract(tx) - 0.5f) * aSize, ly = (Fract(aY / aSize) - 0.5f) * aSize;
        // A slight turn of each tile.
        float ang = (HashF(Hash32(id)) - 0.5f) * 0.15f;
        float rx = lx * Cos(ang) - ly * Sin(ang), ry = lx * Sin(ang) + ly * Cos(ang);
        float h = w * 0.5f, rad = aSize * 0.12f;
        float qx = std::fabs(rx) - (h - rad), qy = std::fabs(ry) - (h - rad);
        // Signed distance to a square with rounded corners, negative inside. The first part
        // measures outside the inner square, the second gives depth within it, and subtracting rad
        // rounds the corners.
        float d = Sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - rad;
        float cov = Clamp01(-d + 0.5f);
        // The row's shift is taken off again to return to picture space. With aSize 10 and off 2,
        // x = 25 gives tx 2.7, column 2 and a centre at 23. Sampling there gives the whole tile
        // one colour from the design.
        float cx = (float(col) + 0.5f) * aSize - off, cy = (float(row) + 0.5f) * aSize;
        Rgb c = aDesign(cx, cy) * (0.85f + 0.28f * HashF(id >> 3));
        // Bevel: lit from the top left.
        float bevel = Clamp01(-d / 2.5f);
        // -rx - ry is positive only towards the top left, so that side gains light and the clamp
        // keeps the opposite side from being darkened by this term.
        c = c * (0.8f + 0.25f * bevel + 0.12f * Clamp01((-rx - ry) / w));
        c = c * (0.94f + 0.1f * ValueNoise(aX * 0.5f, aY * 0.5f, id));
        Rgb g = aGrout * (0.8f + 0.3f * ValueNoise(aX * 0.3f, aY * 0.3f, aSeed + 1U));
        return Mix(g, c, cov);
    });
}

void PaintMosaicImpl(Image& aImg, int aVariant)
{
    uint32_t seed = 3300U + uint32_t(aVariant) * 17U;
    // Returns 0, 1 or 2 for three equal bands counted from the outside, or -1 beyond the border.
    // With aW 40 a distance of 20 gives band 1. A tile centre just outside the picture has a small
    // negative distance, which truncates to band 0.
    auto border = [](float aX, float aY, float aW) {
        float d = std::min(std::min(aX, 600.0f - aX), std::min(aY, 800.0f - aY));
        return d < aW ? int(d / (aW / 3.0f)) : -1;
    };
    switch (aVariant) {
    case 0: // fish, seaweed and bubbles over a pebbled seabed
        // The first test that returns wins, so the order is the layering from front to back:
        // border, fish, bubbles, seabed, seaweed, water. Moving a block changes what hides what.
        Tesserae(aImg, 10.0f, seed, Hex(0xd8d0c0), [&](float aX, float aY) -> Rgb {
            int b = border(aX, aY, 40.0f);
            if (b >= 0) {
                return b == 1 ? Hex(0xc05a2a) : (Fract((aX + aY) / 40.0f) < 0.5f ? Hex(0x2a2a2a) : Hex(0xe8dcc0));
            }
            // Each row holds centre x, centre y, half length, facing (1 means left) and the row of
            // skin to use.
            const float fish[7][5] = {{200, 190, 60, 0, 0}, {430, 290, 48, 1, 1}, {160, 420, 70, 1, 2}, {420, 500, 52, 0, 0},
                                      {300, 340, 32, 0, 1}, {470, 150, 36, 1, 2}, {290, 600, 40, 1, 0}};
            const uint32_t skin[3][3] = {{0xf08a20, 0xffc040, 0xfff0d0}, {0x2a6ad0, 0xffd040, 0x1a2a5a}, {0xd02a2a, 0xff9a6a, 0xfff0e0}};
            for (const auto& f : fish) {
                float dir = f[3] > 0.5f ? -1.0f : 1.0f;
                // Coordinates are divided by the fish's size and flipped for those facing left, so
                // below this line the head is at positive dx and one set of shapes serves all the
                // fish.
                float dx = (aX - f[0]) * dir / f[2], dy = (aY - f[1]) / f[2];
                const uint32_t* c = skin[int(f[4])];
                // The factor 4 makes the body half as high as it is long.
                if (dx * dx + dy * dy * 4.0f < 1.0f) {
                    if ((dx - 0.55f) * (dx - 0.55f) + (dy + 0.1f) * (dy + 0.1f) < 0.012f) {
                        return Hex(0x101010);
                    }
                    if (std::fabs(Fract(dx * 2.2f) - 0.5f) < 0.12f && dx < 0.4f) {
                        return Hex(c[2]);
                    }
                    return dy < 0.0f ? Hex(c[0]) : Hex(c[1]);
                }
                // The tail is a wedge that starts at a point at dx = -0.85, within the body, and
                // widens backwards to dx = -1.5.
                if (dx < -0.85f && dx > -1.5f && std::fabs(dy) < (-0.85f - dx) * 0.9f) {
                    return Hex(c[0]) * 0.85f;
                }
                if (dx > -0.3f && dx < 0.3f && dy < -0.45f && dy > -0.45f - (0.3f - std::fabs(dx)) * 1.2f) {
                    return Hex(c[0]) * 0.8f;
                }
            }
            // Bubbles rising from the seabed.
            for (int k = 0; k < 9; ++k) {
                float bx = 100.0f + 47.0f * float(k) + 20.0f * Sin(aY / 60.0f + float(k));
                float by = 120.0f + Fract(float(k) * 0.37f) * 500.0f;
                float d = Sqrt((aX - bx) * (aX - bx) + (aY - by) * (aY - by));
                // Outlines have radius 9, 12 or 15 and are 8 units thick. The design is sampled
                // only once per 10 unit tile, so much thinner lines would break into gaps.
                if (std::fabs(d - 9.0f - float(k % 3) * 3.0f) < 4.0f) {
                    return Hex(0xe8f8ff);
                }
            }
            float bed = 680.0f + 25.0f * Sin(aX / 70.0f);
            if (aY > bed) {
                VoronoiResult v = Voronoi(aX / 28.0f, aY / 20.0f, seed + 2U, 0.9f);
                const uint32_t stones[4] = {0xc8b088, 0xa08a6a, 0xe0d0b0, 0x8a7a6a};
                return v.mEdge < 0.12f ? Hex(0x6a5a48) : Hex(stones[v.mId % 4U]);
            }
            // Seaweed strands swaying up from the bed.
            for (int k = 0; k < 7; ++k) {
                float sx = 70.0f + 75.0f * float(k) + 10.0f * Sin(float(k) * 2.3f);
                float top = bed - 180.0f - 60.0f * Fract(float(k) * 0.61f);
                if (aY > top && aY < bed + 5.0f) {
                    float t = (bed - aY) / (bed - top);
                    // The sway is multiplied by t, which is 0 at the bed and 1 at the tip, so each
                    // strand stays rooted while its top swings.
                    float cx = sx + 25.0f * Sin(t * 5.0f + float(k)) * t;
                    if (std::fabs(aX - cx) < 9.0f * (1.0f - t * 0.7f)) {
                        return k % 2 == 0 ? Hex(0x2a8a3a) : Hex(0x5aa03a);
                    }
                }
            }
            float wave = Sin(aX / 40.0f + 2.0f * Sin(aY / 60.0f)) * 0.5f + 0.5f;
            float band = Fract(aY / 55.0f + 0.2f * Sin(aX / 45.0f));
            Rgb blue = Mix(Hex(0x1a4a8a), Hex(0x2a7ab0), wave) * (1.0f - 0.35f * aY / 800.0f);
            return band < 0.1f ? Hex(0x8ad0e0) : blue;
        });
        break;
    case 1: // a floor of interlaced circles
        Tesserae(aImg, 9.0f, seed, Hex(0x8a8070), [&](float aX, float aY) -> Rgb {
            int b = border(aX, aY, 36.0f);
            if (b >= 0) {
                return b == 1 ? Hex(0x1a1a1a) : Hex(0xa03a20);
            }
            float cs = 130.0f;
            // This offset is zero at the picture's centre and every 130 units from it; hx and hy
            // below are zero halfway between. Rings reach 60 units from their centres, less than
            // the 65 to the cell edge, so neither set is cut off.
            float gx = Fract((aX - 300.0f) / cs + 0.5f) - 0.5f, gy = Fract((aY - 400.0f) / cs + 0.5f) - 0.5f;
            float r = Sqrt(gx * gx + gy * gy) * cs;
            // Rings around lattice points and around the cell corners overlap into a guilloche.
            float hx = Fract((aX - 300.0f) / cs) - 0.5f, hy = Fract((aY - 400.0f) / cs) - 0.5f;
            float r2 = Sqrt(hx * hx + hy * hy) * cs;
            bool ringA = std::fabs(r - 52.0f) < 8.0f;
            bool ringB = std::fabs(r2 - 52.0f) < 8.0f;
            if (r < 16.0f) {
                return Hex(0xa03a20);
            }
            // The crossing has to be tested before either ring alone, or the gold would never
            // appear. Diagonal neighbours are about 92 units apart, closer than two radii of 52,
            // so the two sets do cross.
            if (ringA && ringB) {
                return Hex(0xe0b040);
            }
            if (ringA) {
                return Hex(0x2a2a2a);
            }
            if (ringB) {
                return Hex(0xa03a20);
            }
            if (r2 < 16.0f) {
                return Hex(0x2a4a6a);
            }
            return Mix(Hex(0xf0e4c8), Hex(0xe0d0b0), Fract(Sin(aX * 0.1f) * 3.0f));
        });
        break;
    case 2: { // a sun in rings of tesserae around the centre
        float cx = 300.0f, cy = 380.0f, ts = 10.0f;
        Shade(aImg, [&](float aX, float aY) {
            float dx = aX - cx, dy = aY - cy;
            float r = Sqrt(dx * dx + dy * dy);
            int ring = int(r / ts);
            float a = Atan2(dy, dx) + PI;
            // The number of tiles follows the ring's mid circumference, so tiles stay close to ts
            // long at any radius: ring 0 has 3 and ring 10 has 65.
            int segs = std::max(1, int(TAU * (float(ring) + 0.5f)));
            float fa = a / TAU * float(segs) + HashF(Hash2(ring, 1, seed)) * 3.0f;
            int seg = int(fa);
            // The per-ring shift can carry seg past segs. Wrapping gives the tile that crosses the
            // angle seam one id on both sides, and so one brightness.
            uint32_t id = Hash2(ring, seg % segs, seed);
            float lr = Fract(r / ts) - 0.5f, la = Fract(fa) - 0.5f;
            // The angular gap is multiplied by the tile's arc length at this radius, so that it
            // can be compared with the radial gap and the grout is equally wide in both
            // directions.
            float gapR = 0.5f - std::fabs(lr), gapA = (0.5f - std::fabs(la)) * (TAU * r / float(segs)) / ts;
            float d = std::min(gapR, gapA) * ts;
            float cov = Clamp01(d - 0.8f);
            float ca = (float(seg) + 0.5f) / float(segs) * TAU;
            float cr = (float(ring) + 0.5f) * ts;
            Rgb c;
            float rays = Cos(ca * 16.0f);
            // Rays peak sixteen times round the circle and this length swings eight times, so long
            // rays of 230 alternate with short ones of 150.
            float face = 120.0f, rayLen = 190.0f + 40.0f * Cos(ca * 8.0f);
            if (cr < face) {
                c = Mix(Hex(0xffe070), Hex(0xf0a020), cr / face);
                // Eyes and a smile.
                float ex = cr * Cos(ca - PI), ey = cr * Sin(ca - PI);
                if ((std::fabs(ex - 40.0f) < 12.0f || std::fabs(ex + 40.0f) < 12.0f) && std::fabs(ey + 25.0f) < 8.0f) {
                    c = Hex(0x5a2a10);
                }
                if (std::fabs(Sqrt(ex * ex + (ey + 10.0f) * (ey + 10.0f)) - 60.0f) < 6.0f && ey > 20.0f) {
                    c = Hex(0xa03a10);
                }
                // Tile rings have their centres at 5, 15 and so on up to 115 within the face, and
                // only the last falls in this range, so the outline is one tile wide. It comes
                // after the eyes and smile and would cover them.
                if (std::fabs(cr - face + 6.0f) < 6.0f) {
                    c = Hex(0xc05010);
                }
            } else if (cr < rayLen && rays > 0.0f) {
                c = Mix(Hex(0xf08020), Hex(0xffc030), rays);
            } else {
                c = Mix(Hex(0x0a1a5a), Hex(0x1a3a8a), 0.5f + 0.5f * Sin(cr * 0.05f));
                if ((id % 19U) == 0U) {
                    c = Hex(0xe0c060);
                }
            }
            c = c * (0.85f + 0.28f * HashF(id >> 3)) * (0.85f + 0.2f * Clamp01(d / 3.0f));
            Rgb g = Hex(0xd8d0c0) * (0.8f + 0.3f * ValueNoise(aX * 0.3f, aY * 0.3f, seed));
            return Mix(g, c, cov);
        });
        break;
    }
    default: // a rosette on a gold ground
        Tesserae(aImg, 9.0f, seed, Hex(0x3a3028), [&](float aX, float aY) -> Rgb {
            int b = border(aX, aY, 45.0f);
            if (b >= 0) {
                return b == 1 ? Hex(0xa01a2a) : Hex(0x1a2a6a);
            }
            float dx = aX - 300.0f, dy = aY - 400.0f;
            float r = Sqrt(dx * dx + dy * dy);
            float a = Atan2(dy, dx);
            // Outer petals reach between 100 and 200. The inner ones reach between 56 and 140 and
            // are turned by half a lobe, so their tips show between the outer petals.
            float lobe = 200.0f * (0.75f + 0.25f * Cos(a * 8.0f));
            float lobe2 = 140.0f * (0.7f + 0.3f * Cos(a * 8.0f + PI));
            if (r < 40.0f) {
                return Hex(0xffffff);
            }
            if (r < lobe2) {
                return Fract(r / 30.0f) < 0.5f ? Hex(0xa01a2a) : Hex(0xe05a3a);
            }
            if (r < lobe) {
                // This is reached only when lobe2 <= r < lobe, so the divisor is positive even
                // though lobe2 is the larger at some angles. Testing the inner petals first is
                // what guarantees it.
                return r > lobe - 14.0f ? Hex(0xf0f0f0) : Mix(Hex(0x1a3a8a), Hex(0x3a7ad0), (r - lobe2) / (lobe - lobe2));
            }
            float h = HashF(Hash2(int(aX / 9.0f), int(aY / 9.0f), 5U));
            return Mix(Hex(0xc89a30), Hex(0xffe080), h);
        });
        break;
    }
    aImg.Vignette(0.25f);
}

// ---- Marble ------------------------------------------------------------------------------------------

// A marble vein: a sine wave across the slab bent by turbulence; aWidth sharpens the core.
float Vein(float aX, float aY, float aDx, float aDy, float aFreq, float aTurb, float aScale, uint32_t aSeed, float aWidth)
{
    float t = Turbulence(aX / aScale, aY / aScale, 7, aSeed);
    float v = Sin((aX * aDx + aY * aDy) * aFreq + aTurb * t);
    // The value is 1 where the sine crosses zero, so there are two veins per period. Each call
    // here passes aWidth 1, and the callers raise the result to a power themselves so that one
    // vein can give both a halo and a core.
    return Pow(1.0f - std::fabs(v), aWidth);
}

void PaintMarbleImpl(Image& aImg, int aVariant)
{
    uint32_t seed = 3700U + uint32_t(aVariant) * 19U;
    switch (aVariant) {
    case 0: // white with grey veins
        Shade(aImg, [&](float aX, float aY) {
            float cloud = 0.5f + 0.5f * Fbm(aX / 150.0f, aY / 150.0f, 6, seed);
            Rgb c = Mix(Hex(0xdcdad6), Hex(0xf8f6f2), cloud);
            float a = Vein(aX, aY, 0.6f, 1.0f, 0.016f, 4.5f, 260.0f, seed + 1U, 1.0f);
            float b = Vein(aX, aY, 1.0f, -0.35f, 0.03f, 3.5f, 150.0f, seed + 2U, 1.0f);
            // Low powers leave a broad halo and high powers a thin core: a value of 0.9 becomes
            // 0.59 to the 5th but only about 0.015 to the 40th. The core is mixed over the halo,
            // so it must come second.
            c = Mix(c, Hex(0xb8b8bc), Pow(a, 5.0f) * 0.45f);
            c = Mix(c, Hex(0x6a6a72), Pow(a, 40.0f) * 0.85f);
            c = Mix(c, Hex(0x9a9aa2), Pow(b, 70.0f) * 0.7f);
            c = Mix(c, Hex(0xc0c0c4), Pow(b, 8.0f) * 0.25f);
            return c * (0.97f + 0.05f * ValueNoise(aX * 0.8f, aY * 0.8f, seed + 5U));
        });
        break;
    case 1: // green serpentine with white veins
        Shade(aImg, [&](float aX, float aY) {
            float n = 0.5f + 0.5f * Fbm(aX / 60.0f, aY / 60.0f, 7, seed);
            // Feeding n into the sample position bends this finer noise along the larger pattern,
            // so the pale patches seem to flow with it.
            float m = 0.5f + 0.5f * Fbm(aX / 20.0f + 3.0f * n, aY / 20.0f, 4, seed + 1U);
            Rgb c = Mix(Hex(0x08281a), Hex(0x2a7048), n);
            c = Mix(c, Hex(0x7ab080), SmoothStep(0.55f, 0.8f, m) * 0.6f);
            float a = Vein(aX, aY, 1.0f, 0.7f, 0.02f, 5.0f, 200.0f, seed + 2U, 1.0f);
            float b = Vein(aX, aY, -0.4f, 1.0f, 0.04f, 4.0f, 120.0f, seed + 3U, 1.0f);
            float net = SmoothStep(0.85f, 0.97f, Ridged(aX / 140.0f, aY / 140.0f, 6, seed + 4U)) * 0.5f;
            c = Mix(c, Hex(0xe8f4e8), Pow(a, 45.0f) * 0.9f + Pow(a, 6.0f) * 0.15f);
            c = Mix(c, Hex(0xb0d8b8), Pow(b, 90.0f) * 0.7f);
            c = Mix(c, Hex(0xd0e8d0), net * 0.5f);
            return c;
        });
        break;
    case 2: // black with white veins touched with gold
        Shade(aImg, [&](float aX, float aY) {
            float n = 0.5f + 0.5f * Fbm(aX / 100.0f, aY / 100.0f, 6, seed);
            Rgb c = Mix(Hex(0x060608), Hex(0x22222a), n);
            float a = Vein(aX, aY, 0.8f, 1.0f, 0.014f, 5.0f, 240.0f, seed + 1U, 1.0f);
            float b = Vein(aX, aY, 1.0f, -0.6f, 0.032f, 4.0f, 140.0f, seed + 2U, 1.0f);
            float g = Vein(aX, aY, 0.3f, 1.0f, 0.022f, 5.0f, 260.0f, seed + 3U, 1.0f);
            c = Mix(c, Hex(0x505058), Pow(a, 6.0f) * 0.35f);
            c = Mix(c, Hex(0xf0f0f4), Pow(a, 60.0f) * 0.95f);
            c = Mix(c, Hex(0xa0a0a8), Pow(b, 110.0f) * 0.8f);
            float glint = 0.7f + 0.3f * Sin(aX * 0.2f + aY * 0.13f);
            c = Mix(c, Hex(0xe0b040) * glint, Pow(g, 140.0f));
            // Added rather than mixed, so the gold glow brightens the veins and ground around it
            // instead of covering them.
            c = c + Hex(0xe0b040) * (Pow(g, 20.0f) * 0.12f);
            return c;
        });
        break;
    default: { // bookmatched onyx in four panels with brass inlay
        Shade(aImg, [&](float aX, float aY) {
            // Mirror the panels about the centre lines.
            float u = std::fabs(aX - 300.0f), v = std::fabs(aY - 400.0f);
            float wu = u + 40.0f * Fbm(u / 90.0f, v / 90.0f, 5, seed);
            float wv = v + 40.0f * Fbm(u / 90.0f + 5.0f, v / 90.0f, 5, seed + 1U);
            // Bands run round a point 200 and 260 units from the centre lines, one in each panel.
            // The factor 0.6 stretches them vertically by about 1.29, and the noise in wu and wv
            // makes them wander.
            float d = Sqrt((wu - 200.0f) * (wu - 200.0f) + (wv - 260.0f) * (wv - 260.0f) * 0.6f);
            float bands = 0.5f + 0.5f * Sin(d * 0.09f + 3.0f * Fbm(wu / 40.0f, wv / 40.0f, 4, seed + 2U));
            float fine = 0.5f + 0.5f * Sin(d * 0.5f + 2.0f * Fbm(wu / 15.0f, wv / 15.0f, 3, seed + 3U));
            Rgb c = Gradient({{0.0f, Hex(0x5a1a10)}, {0.3f, Hex(0xa04a2a)}, {0.6f, Hex(0xe8a070)}, {0.85f, Hex(0xf8e0c0)}, {1.0f, Hex(0xfff4e8)}}, bands * 0.8f + fine * 0.2f);
            float brass = std::min(std::fabs(aX - 300.0f), std::fabs(aY - 400.0f));
            float frame = std::min(std::min(aX, 600.0f - aX), std::min(aY, 800.0f - aY));
            // One distance covers the two centre lines and a frame 18 units in from the picture's
            // edge. The brass is solid to 2.5 units on either side and gone by 4.
            float line = std::min(brass, std::fabs(frame - 18.0f));
            float b = 1.0f - SmoothStep(2.5f, 4.0f, line);
            Rgb brassCol = Mix(Hex(0x8a6a20), Hex(0xf0d070), 0.5f + 0.5f * Sin(aX * 0.05f + aY * 0.03f));
            return Mix(c, brassCol, b);
        });
        break;
    }
    }
    // Polished stone: a soft sheen across the slab.
    Filter(aImg, [&](float aX, float aY, Rgb aC) {
        // The factors 0.6 and 0.8 form a unit vector, so this is a true distance from a slanting
        // line through (600, 500) and (200, 800). The light is strongest there at 0.06 and falls
        // to about a third of that 160 units away.
        float sheen = Exp(-std::fabs((aX - 600.0f) * 0.6f + aY * 0.8f - 400.0f) / 160.0f) * 0.06f;
        return aC + Rgb{sheen, sheen, sheen};
    });
}

} // namespace

// In these four entry points variants 0, 1 and 2 have pictures of their own and any other value,
// negative ones included, draws the default one. Except for the fractals, which use no noise, the
// variant also sets the seed, so two different out-of-range values give the same design with
// different grain.
void PaintFractals(Image& aImg, int aVariant) { PaintFractalsImpl(aImg, aVariant); }
void PaintStainedGlass(Image& aImg, int aVariant) { PaintGlassImpl(aImg, aVariant); }
void PaintMosaics(Image& aImg, int aVariant) { PaintMosaicImpl(aImg, aVariant); }
void PaintMarble(Image& aImg, int aVariant) { PaintMarbleImpl(aImg, aVariant); }

} // namespace art
