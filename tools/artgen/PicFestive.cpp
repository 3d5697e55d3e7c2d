// Fireworks (particle bursts with trails, glow and smoke over water and silhouettes) and the hot-air
// balloon festival bonus picture.

#include "Pictures.h"
#include "Scenery.h"
#include "Shapes.h"

#include <algorithm>

namespace art {
namespace {

// Burst turns the kind into numbers: Peony and Willow throw 130 particles, Ring 70 and Palm 14.
// Willow falls hardest (gravity 0.9) and takes 60 steps, the others 34. The chained conditionals
// there treat a kind they don't test as the last value, so a new kind needs checking in each of
// them.
enum class BurstKind { Peony, Willow, Ring, Palm };

// One shell: particles fly out, slow down by drag and fall; each leaves a fading trail of glow.
void Burst(Image& aImg, float aX, float aY, float aR, Rgb aA, Rgb aB, BurstKind aKind, uint32_t aSeed, std::vector<float>* aLight = nullptr)
{
    Rng rng(aSeed);
    int count = aKind == BurstKind::Palm ? 14 : (aKind == BurstKind::Ring ? 70 : 130);
    float gravity = aKind == BurstKind::Willow ? 0.9f : (aKind == BurstKind::Peony ? 0.15f : 0.3f);
    int steps = aKind == BurstKind::Willow ? 60 : 34;
    // The glow at the centre is weaker for a ring, which must look hollow.
    aImg.Glow(aX, aY, aR * 0.9f, Mix(aA, aB, 0.5f) * (aKind == BurstKind::Ring ? 0.1f : 0.25f));
    for (int i = 0; i < count; ++i) {
        float a = rng.F(0.0f, TAU);
        // Taking the root of 0.3 to 1 gives speeds of about 0.55 to 1, weighted towards the
        // outside, so the ball doesn't clump in the middle.
        float sp = aKind == BurstKind::Ring ? 1.0f : (aKind == BurstKind::Palm ? rng.F(0.85f, 1.0f) : Sqrt(rng.F(0.3f, 1.0f)));
        // A sphere seen from the side: the speed projected on the picture.
        if (aKind == BurstKind::Peony || aKind == BurstKind::Willow) {
            // The random number acts as the part of the direction that points at the viewer, and
            // what is left is the sideways part: 0.6 towards the viewer leaves 0.8 across the
            // picture.
            sp *= Sqrt(1.0f - Pow(rng.F(), 2.0f));
        }
        float vx = Cos(a) * sp, vy = Sin(a) * sp;
        // Flattening the vertical speed turns the circle into an ellipse, as if the ring were
        // tilted.
        if (aKind == BurstKind::Ring) {
            vy *= 0.75f;
        }
        Rgb col = rng.Chance(0.5f) ? aA : aB;
        float px = aX, py = aY;
        for (int s = 1; s <= steps; ++s) {
            float t = float(s) / float(steps);
            // Drag curve, divided by its own end value so that it reaches exactly 1 at t = 1. Half
            // way through the time the particle has already covered about 82% of its distance.
            float dist = (1.0f - Exp(-3.0f * t)) / (1.0f - Exp(-3.0f));
            // The fall grows with the square of time and is scaled by the radius, so large and
            // small shells keep the same shape. A willow of radius 170 ends 153 pixels lower than
            // it would without gravity.
            float nx = aX + vx * aR * dist, ny = aY + vy * aR * dist + gravity * aR * t * t;
            // Trails start dark at the centre and brighten outwards. For a willow the second
            // factor pulls this back, so its light peaks near t = 0.74 and ends at 0.4.
            float fade = Pow(t, 0.8f) * (aKind == BurstKind::Willow ? 1.0f - 0.6f * t : 1.0f);
            float w = aKind == BurstKind::Palm ? 3.0f : 1.4f;
            // Willow trails ignore the particle's own colour and run from pale gold to aA; that
            // colour still tints the star at the tip.
            Rgb c = aKind == BurstKind::Willow ? Mix(Hex(0xfff0b0), aA, t) : col;
            // A ring shell shows only the outer part of its trails, so it reads as a ring.
            if (aKind != BurstKind::Ring || t > 0.6f) {
                aImg.Glow(nx, ny, w * 2.2f + 1.0f, c * (0.18f * fade));
                aImg.Line(px, py, nx, ny, w * 0.7f, Mix(c, Rgb{1.0f, 1.0f, 1.0f}, 0.3f), 0.35f * fade);
            }
            // The previous point moves on even when nothing was drawn. The first visible piece of
            // a ring trail therefore starts at step 20 of 34 and not at the centre of the shell.
            px = nx;
            py = ny;
        }
        // The star at the end of the trail, sometimes crackling into sparks.
        aImg.Glow(px, py, 5.0f, Mix(col, Rgb{1.0f, 1.0f, 1.0f}, 0.5f) * 0.9f);
        if (rng.Chance(0.3f)) {
            for (int k = 0; k < 4; ++k) {
                aImg.Glow(px + rng.F(-6.0f, 6.0f), py + rng.F(-6.0f, 6.0f), 2.0f, Rgb{1.0f, 0.95f, 0.8f} * 0.8f);
            }
        }
    }
    // The centre is appended as two floats, x then y, so a reader must take the entries in pairs.
    // A null pointer skips this.
    if (aLight) {
        aLight->push_back(aX);
        aLight->push_back(aY);
    }
}

// Adds a noisy tint down to aYMax and leaves the rows below it unchanged. As it adds light and
// never darkens for a positive tint, it has to run before dark silhouettes are painted, or they
// would turn grey.
void Smoke(Image& aImg, uint32_t aSeed, float aYMax, Rgb aTint)
{
    Filter(aImg, [&](float aX, float aY, Rgb aC) {
        if (aY > aYMax) {
            return aC;
        }
        // One noise field shifts the x coordinate of another, which bends the blobs into wisps.
        // SmoothStep then drops values under 0.4, leaving clear gaps, and the tint never exceeds
        // 22%.
        float n = 0.5f + 0.5f * Fbm(aX / 120.0f + 0.4f * Fbm(aX / 60.0f, aY / 60.0f, 3, aSeed), aY / 80.0f, 6, aSeed + 1U);
        return aC + aTint * (SmoothStep(0.4f, 0.8f, n) * 0.22f);
    });
}

// Draws the climbing trail as 40 small glows from aY0 towards aY1. Brightness grows with t, so the
// trail is invisible at the ground and strongest near the shell, and the sideways drift grows with
// t squared, up to 10 pixels.
void Rocket(Image& aImg, float aX, float aY0, float aY1, uint32_t aSeed)
{
    Rng rng(aSeed);
    float wob = rng.F(-10.0f, 10.0f);
    for (int s = 0; s < 40; ++s) {
        float t = float(s) / 40.0f;
        float x = aX + wob * t * t, y = Lerp(aY0, aY1, t);
        aImg.Glow(x + rng.F(-1.0f, 1.0f), y, 2.5f, Hex(0xffc070) * (0.25f * t));
    }
}

// The colours stay packed as 0xRRGGBB until PaintFireworks passes them through Hex. The tables
// there fill the fields by position, so a change of field order must be made in them too.
struct BurstDesc {
    float mX, mY, mR;
    uint32_t mA, mB;
    BurstKind mKind;
};

} // namespace

// Paints from back to front: sky and stars, shells, smoke, then the foreground of the variant.
// Silhouettes have to come after the shells to cover them, and Reflect after whatever the water
// should mirror. Values of aVariant outside 0 to 2 give the castle picture.
void PaintFireworks(Image& aImg, int aVariant)
{
    // The same variant gives the same picture again. Variants start 29 apart (9000, 9029, 9058)
    // and the parts use small offsets from there, while rng is shared: one more draw early on
    // changes the skyline, boats or crowd drawn later.
    uint32_t seed = 9000U + uint32_t(aVariant) * 29U;
    Rng rng(seed + 1U);
    Sky sky;
    sky.mSeed = seed;
    sky.mStops = {{0.0f, Hex(0x02030a)}, {0.5f, Hex(0x080c24)}, {0.7f, Hex(0x141a3a)}};
    PaintSky(aImg, sky);
    Stars(aImg, seed + 2U, 600, 560.0f, 0.7f);
    std::vector<BurstDesc> bursts;
    // Row where the sky ends and the water or ground begins. Variant 1 keeps this value; the other
    // cases set their own.
    int horizon = 560;
    switch (aVariant) {
    case 0:
        bursts = {{180, 200, 130, 0xff3a50, 0xffb0b0, BurstKind::Peony}, {430, 150, 110, 0x50b0ff, 0xe0f0ff, BurstKind::Peony},
                  {330, 330, 90, 0xffd040, 0xffffff, BurstKind::Ring}, {90, 400, 70, 0x50ff90, 0xd0ffd0, BurstKind::Peony},
                  {500, 360, 80, 0xd060ff, 0xffb0ff, BurstKind::Peony}};
        horizon = 580;
        break;
    case 1:
        bursts = {{300, 220, 170, 0xffc850, 0xffe8a0, BurstKind::Willow}, {130, 330, 90, 0xff5070, 0xffc0c0, BurstKind::Peony},
                  {470, 300, 100, 0x40d0ff, 0xb0f0ff, BurstKind::Peony}, {300, 420, 60, 0xffffff, 0xa0c0ff, BurstKind::Ring}};
        break;
    case 2:
        bursts = {{150, 160, 120, 0x60ff70, 0xf0ff80, BurstKind::Peony}, {420, 230, 140, 0xff4040, 0xffd040, BurstKind::Palm},
                  {260, 380, 80, 0x4080ff, 0xffffff, BurstKind::Peony}, {520, 110, 70, 0xff80d0, 0xffffff, BurstKind::Ring},
                  {80, 330, 60, 0xffa030, 0xfff0a0, BurstKind::Peony}, {380, 430, 55, 0xa060ff, 0xffffff, BurstKind::Peony}};
        horizon = 600;
        break;
    default:
        bursts = {{200, 180, 150, 0xffb030, 0xfff0c0, BurstKind::Willow}, {450, 250, 130, 0xffd060, 0xffffff, BurstKind::Willow},
                  {320, 120, 80, 0xff6040, 0xffe0a0, BurstKind::Peony}, {110, 380, 60, 0x60c0ff, 0xffffff, BurstKind::Peony}};
        horizon = 620;
        break;
    }
    for (size_t i = 0; i < bursts.size(); ++i) {
        const BurstDesc& b = bursts[i];
        // The rocket aims a little under the centre of its shell: for a shell at y = 200 with
        // radius 130 it heads for y = 239. It is painted first, so the burst lies over its end.
        Rocket(aImg, b.mX + rng.F(-20.0f, 20.0f), float(horizon), b.mY + b.mR * 0.3f, rng.Next());
        // The shell's seed comes from its place in the list and not from rng, so reordering the
        // list changes how the shells look.
        Burst(aImg, b.mX, b.mY, b.mR, Hex(b.mA), Hex(b.mB), b.mKind, seed + 10U * uint32_t(i + 1));
    }
    // Smoke goes over the shells but under the foreground, and stops at the horizon.
    Smoke(aImg, seed + 3U, float(horizon), Hex(0x8a7a9a));
    float hz = float(horizon);
    switch (aVariant) {
    case 0: { // city skyline on a river
        // The step is set at the end of the body because it depends on the width of the house just
        // drawn. At 80 to 100% of that width, neighbours touch or overlap and no sky shows between
        // them.
        for (float x = -10.0f; x < 610.0f;) {
            float w = rng.F(20.0f, 60.0f), h = rng.F(30.0f, 150.0f);
            // About one house in ten becomes a tower, 110 to 230 pixels high in place of 30 to
            // 150.
            if (rng.Chance(0.1f)) {
                h += 80.0f;
            }
            for (int y = int(hz - h); y < horizon; ++y) {
                aImg.Line(x, float(y) + 0.5f, x + w, float(y) + 0.5f, 1.0f, Hex(0x05060e));
            }
            for (float wy = hz - h + 6.0f; wy < hz - 4.0f; wy += 9.0f) {
                for (float wx = x + 4.0f; wx < x + w - 4.0f; wx += 7.0f) {
                    // A quarter of the window grid is lit, with varied brightness; unlit windows
                    // are simply not drawn.
                    if (rng.Chance(0.25f)) {
                        aImg.Disc(wx, wy, 1.4f, Hex(0xffd890) * rng.F(0.5f, 1.0f));
                    }
                }
            }
            x += w * rng.F(0.8f, 1.0f);
        }
        // Comes after the houses, so that their lit windows show in the river as well.
        Reflect(aImg, horizon, 3.5f, Hex(0x060a18), 0.25f, seed + 4U, 0.7f);
        break;
    }
    case 1: { // mountains and a lake
        // The purple rock texture fades with aD, to about 37% at 60, so the ridges catch some
        // light while the foot of the mountains stays nearly black.
        FillBelow(aImg, [&](float aX) { return RidgeLine(aX, hz, 140.0f, 1.0f / 220.0f, seed + 5U); },
                  [&](float aX, float aY, float aD) {
                      return Hex(0x05060e) + Hex(0x302040) * (Ridged(aX / 30.0f, aY / 30.0f, 4, seed + 6U) * 0.3f * Exp(-aD / 60.0f));
                  }, horizon);
        // Trees stand 4 to 10 pixels apart with their feet one pixel under the horizon, which
        // leaves no gap between wood and water. They are placed before Reflect to be mirrored too.
        for (float x = -10.0f; x < 610.0f; x += rng.F(4.0f, 10.0f)) {
            float h = rng.F(10.0f, 28.0f);
            Conifer(aImg, x, hz + 1.0f, h, h * 0.28f, Hex(0x030409), rng.Next());
        }
        Reflect(aImg, horizon, 1.5f, Hex(0x060a18), 0.25f, seed + 4U, 0.6f);
        break;
    }
    case 2: { // a harbour with boats
        // Here the water comes first, unlike in the other variants. Shore and boats are then
        // painted on top and stay plain dark shapes without a mirror image.
        Reflect(aImg, horizon, 3.0f, Hex(0x060a18), 0.3f, seed + 4U, 0.8f);
        FillBelow(aImg, [&](float aX) { return aX < 200.0f ? hz - 40.0f - 20.0f * Fbm(aX / 40.0f, 0.0f, 3, seed) : hz; },
                  [&](float, float, float) { return Hex(0x05060c); }, horizon + 1);
        for (int i = 0; i < 7; ++i) {
            float bx = 40.0f + float(i) * 85.0f + rng.F(-20.0f, 20.0f), by = hz + 40.0f + rng.F(0.0f, 120.0f);
            // Boats lower in the picture are nearer and so larger: 40 pixels under the horizon
            // gives a scale of 0.8, 160 pixels gives 1.4.
            float s = 0.6f + (by - hz) / 200.0f;
            // The hull is built from rows that get shorter downwards, faster on the left than on
            // the right, which gives a raked end.
            for (int y = 0; y < int(10.0f * s); ++y) {
                float t = float(y) / (10.0f * s);
                aImg.Line(bx - 40.0f * s * (1.0f - 0.3f * t), by + float(y), bx + 40.0f * s * (1.0f - 0.2f * t), by + float(y), 1.2f, Hex(0x04050a));
            }
            aImg.Line(bx, by, bx, by - 80.0f * s, 1.5f * s, Hex(0x04050a));
            aImg.Line(bx, by - 80.0f * s, bx + 30.0f * s, by - 5.0f, 0.8f, Hex(0x04050a));
            aImg.Glow(bx, by - 80.0f * s, 4.0f, Hex(0xff4030) * 0.8f);
        }
        break;
    }
    default: { // a castle on a hill
        // The outline is one height per column. Smaller y is higher, so taking the minimum of
        // hill, wall, towers and roofs merges them into one silhouette.
        FillBelow(aImg, [&](float aX) {
            float hill = hz - 60.0f * Exp(-(aX - 330.0f) * (aX - 330.0f) / (2.0f * 160.0f * 160.0f)) - 6.0f * Fbm(aX / 20.0f, 0.0f, 3, seed);
            // Keep, towers with pointed roofs, a wall with battlements.
            float c = aX - 330.0f;
            // A huge y stands for no castle in this column, so the hill wins the minimum at the
            // end.
            float castle = 1e9f;
            if (std::fabs(c) < 120.0f) {
                // Battlements repeat every 10 pixels: the first 5 are raised by 6, the next 5 are
                // not.
                castle = hz - 95.0f - (Fract(aX / 10.0f) < 0.5f ? 6.0f : 0.0f);
            }
            // Each row holds the offset from the castle's middle at x = 330, the height above the
            // horizon and the half width.
            const float towers[4][3] = {{-110.0f, 150.0f, 16.0f}, {110.0f, 160.0f, 16.0f}, {-30.0f, 210.0f, 22.0f}, {40.0f, 180.0f, 18.0f}};
            for (const auto& t : towers) {
                float d = std::fabs(c - t[0]);
                if (d < t[2]) {
                    castle = std::min(castle, hz - t[1]);
                }
                // The roof overhangs the tower by 30% and rises 2.2 pixels for each pixel towards
                // the middle. The tallest tower, with half width 22, gets a tip about 61 pixels
                // above its top at 210.
                if (d < t[2] * 1.3f) {
                    castle = std::min(castle, hz - t[1] - (t[2] * 1.3f - d) * 2.2f + 2.0f);
                }
            }
            return std::min(hill, castle);
        }, [&](float aX, float aY, float) {
            // Windows sit in cells of 23 by 31 pixels, each about 3 wide and 9 high. The hash uses
            // the cell number and not the pixel, so a window is lit or dark as a whole.
            float win = (Fract(aX / 23.0f) < 0.15f && Fract(aY / 31.0f) < 0.3f && aY < hz - 70.0f) ? 1.0f : 0.0f;
            return Mix(Hex(0x05050c), Hex(0xffc060), win * (HashF(Hash2(int(aX / 23.0f), int(aY / 31.0f), seed)) < 0.5f ? 1.0f : 0.0f));
        }, horizon);
        // The castle stands by a lake that mirrors the show.
        Reflect(aImg, horizon, 2.0f, Hex(0x060a18), 0.3f, seed + 4U, 0.7f);
        // Crowd silhouettes watching, rimmed by the light of the shells.
        for (float x = rng.F(0.0f, 10.0f); x < 610.0f; x += rng.F(16.0f, 26.0f)) {
            float y = 805.0f - rng.F(0.0f, 25.0f);
            float s = rng.F(0.85f, 1.2f);
            Rgb rim = Mix(Hex(0xffb040), Hex(0x60c0ff), rng.F()) * 0.45f;
            // The coloured discs go first and slightly larger; the dark ones follow, shifted right
            // and down. What remains visible is a thin bright edge, mainly at the upper left.
            aImg.Disc(x, y - 44.0f * s, 8.5f * s + 1.2f, rim);
            aImg.Disc(x, y - 14.0f * s, 15.0f * s + 1.2f, rim * 0.7f);
            aImg.Disc(x + 0.8f, y - 43.0f * s, 8.5f * s, Hex(0x020205));
            aImg.Disc(x + 1.0f, y - 13.0f * s, 15.0f * s, Hex(0x050408));
            aImg.Line(x + 1.0f, y - 10.0f * s, x + 1.0f, y + 30.0f, 30.0f * s, Hex(0x050408));
        }
        // Light of the bursts on the hillside and the crowd.
        Filter(aImg, [&](float aX, float aY, Rgb aC) {
            // The light is absent above hz - 60 and full from hz + 80, so the sky keeps its
            // colours. It runs after Reflect and the crowd and therefore tints both.
            float w = SmoothStep(hz - 60.0f, hz + 80.0f, aY);
            if (w <= 0.0f) {
                return aC;
            }
            float n = 0.5f + 0.5f * Fbm(aX / 30.0f, aY / 30.0f, 4, seed + 5U);
            return aC + Mix(Hex(0x3a2a10), Hex(0x102a3a), Clamp01(aX / 600.0f)) * (w * (0.2f + 0.2f * n));
        });
        break;
    }
    }
    aImg.Vignette(0.35f);
}

// Paints from far to near: sky, three hill layers, then balloons by size. The seed is fixed, so
// the result is the same on each run.
void PaintBalloons(Image& aImg)
{
    uint32_t seed = 42000U;
    Rng rng(seed + 1U);
    Sky sky;
    sky.mSeed = seed;
    sky.mStops = {{0.0f, Hex(0x4a7ac0)}, {0.3f, Hex(0x9ab8e0)}, {0.5f, Hex(0xf8d8b8)}, {0.58f, Hex(0xffe8c0)}};
    sky.mSunX = 140.0f; sky.mSunY = 470.0f; sky.mSunR = 26.0f; sky.mSunCol = Hex(0xfff0c8); sky.mGlow = 0.6f; sky.mGlowSize = 150.0f;
    sky.mCloud = 0.3f; sky.mCloudTop = 40.0f; sky.mCloudBottom = 400.0f; sky.mCloudLit = Hex(0xfff0e0); sky.mCloudDark = Hex(0xb0a8c0);
    PaintSky(aImg, sky);
    // Patchwork fields on rolling hills, with morning mist.
    const Rgb fields[] = {Hex(0x8aa050), Hex(0xc0b060), Hex(0x6a9040), Hex(0xa8a858), Hex(0x5a8038), Hex(0xd0c080), Hex(0x7a9a48)};
    for (int layer = 0; layer < 3; ++layer) {
        float f = float(layer) / 2.0f;
        float base = 500.0f + 110.0f * float(layer);
        uint32_t s = seed + 10U * uint32_t(layer + 2);
        FillBelow(aImg, [&](float aX) { return HillLine(aX, base, 70.0f, 1.0f / 220.0f, s); }, [&](float aX, float aY, float aD) {
            // Fields shrink with distance: z is 3, 2 and 1 for the three layers, so a patch
            // measures about 20 by 7 at the back and 60 by 22 in front.
            float z = 1.0f + 2.0f * (1.0f - f);
            VoronoiResult v = Voronoi(aX / (60.0f / z), (aY + aD * 1.5f) / (22.0f / z), s + 1U, 0.9f);
            // The cell's number picks its colour, which keeps a field in one colour. The 7 must
            // match the length of the fields array.
            Rgb c = fields[v.mId % 7U] * (0.9f + 0.15f * ValueNoise(aX * 0.3f, aY * 0.8f, s + 2U));
            // The cell number also sets the slope of the furrows: remainder 0 gives level stripes,
            // 1 and 2 give slanted ones.
            float furrow = 0.93f + 0.07f * Sin((aX * float(v.mId % 3U) + aY * 3.0f) * 0.6f);
            c = c * furrow * Lerp(0.7f, 1.0f, SmoothStep(0.0f, 0.06f, v.mEdge));
            // Distant layers are paler, and each layer has extra mist along its top edge. The back
            // layer reaches 0.85 there, while the front one goes from 0.3 down to none.
            float mist = (1.0f - f) * 0.55f + 0.3f * (1.0f - SmoothStep(0.0f, 60.0f, aD));
            return Mix(c, Hex(0xf0e0d0), Clamp01(mist));
        });
    }
    // Centre and radius of the envelope in pixels; pal selects a row of pals and must stay within
    // 0 to 5.
    struct B { float x, y, r; int pal; };
    std::vector<B> bs;
    for (int i = 0; i < 16; ++i) {
        float r = rng.F(14.0f, 40.0f);
        bs.push_back({rng.F(30.0f, 570.0f), rng.F(60.0f, 520.0f), r, rng.I(0, 5)});
    }
    // Two fixed large balloons. The random ones have radii up to 40, so these sort to the end and
    // are painted in front.
    bs.push_back({330.0f, 420.0f, 95.0f, 0});
    bs.push_back({130.0f, 640.0f, 70.0f, 3});
    // Radius stands for nearness: small balloons are painted first and larger ones cover them.
    std::sort(bs.begin(), bs.end(), [](const B& a, const B& b) { return a.r < b.r; });
    const uint32_t pals[6][3] = {{0xe0302a, 0xffd040, 0x2a60c0}, {0x30a050, 0xffffff, 0xe06020}, {0x8030a0, 0xffa0d0, 0x2040a0},
                                 {0xff8020, 0xffe060, 0xc02030}, {0x2080d0, 0x80e0ff, 0xffffff}, {0xe04080, 0x40c0c0, 0xffe070}};
    for (const B& b : bs) {
        // Small balloons fade into the air: radius 30 gives a haze of 0.225, and from radius 60
        // there is none.
        float haze = Clamp01(1.0f - b.r / 60.0f) * 0.45f;
        int gores = 12;
        // The box is cut to the 600 by 800 picture, so the loops below stay inside it even for
        // balloons that stick out.
        int x0 = std::max(0, int(b.x - b.r - 2.0f)), x1 = std::min(599, int(b.x + b.r + 2.0f));
        int y0 = std::max(0, int(b.y - b.r - 2.0f)), y1 = std::min(799, int(b.y + b.r * 1.45f));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                float u = (float(x) + 0.5f - b.x) / b.r, v = (float(y) + 0.5f - b.y) / b.r;
                // Envelope: a sphere on top tapering to the mouth.
                float w = v < 0.25f ? Sqrt(Clamp01(1.0f - v * v)) : Lerp(Sqrt(1.0f - 0.0625f), 0.22f, SmoothStep(0.25f, 1.3f, v));
                // Rows outside the envelope are skipped. Its half width follows a circle down to v
                // = 0.25, where it is 0.968, and the taper starts from the same value, so the
                // outline has no step.
                if (v > 1.3f || v < -1.0f) {
                    continue;
                }
                // Multiplying by the radius turns the distance back into pixels, which gives a
                // soft edge one pixel wide at any size. A point exactly on the outline gets 0.5.
                float cov = Clamp01((w - std::fabs(u)) * b.r + 0.5f) * Clamp01((1.3f - v) * b.r + 0.5f);
                // Near the crown the outline is almost level, so the sideways distance is a poor
                // measure of the edge. The upper half therefore also uses the distance from the
                // centre.
                if (v < 0.0f) {
                    cov = std::min(cov, Clamp01((1.0f - Sqrt(u * u + v * v)) * b.r + 0.5f));
                }
                if (cov <= 0.0f) {
                    continue;
                }
                // Position across the envelope as the sine of the longitude. The lower bound on w
                // avoids dividing by zero at the crown, and the clamp keeps edge pixels within the
                // domain of the arcsine.
                float su = Clamp(u / std::max(w, 0.01f), -1.0f, 1.0f);
                float lon = float(dm::Asin(double(su)));
                // Equal steps of longitude look narrower towards the sides, which makes the
                // envelope look round. The middle, su = 0, falls in gore 6; at su = 1 the result
                // can be 12, which the remainder by 3 still maps to a colour.
                int g = int((lon / PI + 0.5f) * float(gores));
                const uint32_t* pal = pals[b.pal];
                Rgb c = Hex(pal[g % 3]);
                // A band around the equator.
                if (std::fabs(v - 0.15f) < 0.07f) {
                    // The next colour of the palette keeps the band different from the gore it
                    // crosses.
                    c = Hex(pal[(g + 1) % 3]);
                }
                // Depth part of the surface normal. The light term favours the left and the top,
                // and 0.45 is the least brightness before the gore shading.
                float nz = Sqrt(1.0f - su * su);
                float light = 0.45f + 0.55f * Clamp01(nz * 0.7f - su * 0.5f - v * 0.3f + 0.2f);
                float seam = SmoothStep(0.0f, 0.08f, std::fabs(Fract((lon / PI + 0.5f) * float(gores)) - 0.5f) * 2.0f - 0.9f + 0.1f);
                c = c * (light * (1.0f - 0.25f * (1.0f - seam)));
                // Warm light of the burner, strongest at the mouth and along the middle line, and
                // gone above v = 0.6.
                c = c + Hex(0xffc080) * (0.25f * Exp(-std::fabs(u * 3.0f)) * SmoothStep(0.6f, 1.3f, v));
                aImg.Blend(x, y, Mix(c, Hex(0xf0e0d8), haze), cov);
            }
        }
        // Ropes and basket.
        Rgb dark = Mix(Hex(0x3a2a1a), Hex(0xf0e0d8), haze);
        float by = b.y + b.r * 1.55f;
        // The ropes start at the edges of the mouth, 0.22 radii from the middle. The minimum width
        // keeps them visible on small balloons, where 2% of a radius of 14 would be 0.28 pixels.
        aImg.Line(b.x - b.r * 0.22f, b.y + b.r * 1.3f, b.x - b.r * 0.12f, by, std::max(0.6f, b.r * 0.02f), dark);
        aImg.Line(b.x + b.r * 0.22f, b.y + b.r * 1.3f, b.x + b.r * 0.12f, by, std::max(0.6f, b.r * 0.02f), dark);
        // The basket is one thick line. Its centre lies half its thickness under by, so its top
        // edge meets the ends of the ropes.
        aImg.Line(b.x - b.r * 0.13f, by + b.r * 0.06f, b.x + b.r * 0.13f, by + b.r * 0.06f, b.r * 0.12f, Mix(Hex(0x7a5030), Hex(0xf0e0d8), haze));
    }
    aImg.Vignette(0.3f);
}

} // namespace art
