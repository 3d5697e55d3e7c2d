// The tables behind the pieces. Each is a quiet surface of one brightness with a fine texture and a soft
// vignette, so that pieces of any picture stand out on at least one of them: a light wood, a green felt, a
// mid grey and a pale linen beside the dark default.

#include "Tables.h"

#include "Noise.h"

#include <cstdio>
#include <functional>
#include <string>

namespace art {
namespace {

constexpr int TABLE_W = 768;
constexpr int TABLE_H = 1366;
constexpr int SWATCH = 96;

// Paints every pixel from aColour, then darkens the corners a little (as the dark table does).
Image Paint(const std::function<Rgb(float, float)>& aColour, float aVignette)
{
    Image img(TABLE_W, TABLE_H);
    for (int y = 0; y < TABLE_H; ++y) {
        for (int x = 0; x < TABLE_W; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            Rgb c = aColour(fx, fy);
            const float vx = fx / float(TABLE_W) * 2.0f - 1.0f, vy = fy / float(TABLE_H) * 2.0f - 1.0f;
            c = c * (1.0f - aVignette * (vx * vx + vy * vy) * 0.5f);
            img.Set(x, y, c);
        }
    }
    return img;
}

// Planks of light maple running across the table: long wavy grain lines, a few soft knots, and thin
// joints between planks of slightly different tone.
Image Wood()
{
    constexpr float PLANK = 171.0f;
    return Paint([](float aX, float aY) {
        const int plank = int(FloorF(aY / PLANK));
        const float v = aY - float(plank) * PLANK;
        const uint32_t seed = 40U + uint32_t(plank) * 13U;
        const float shift = Hash2F(plank, 0, 41U) * 900.0f;
        const float x = aX + shift;
        // Grain: rings bent by low noise, stretched along the plank.
        const float warp = 14.0f * Fbm(x / 420.0f, v / 90.0f, 3, seed);
        const float ring = Fract((v + warp + 6.0f * Fbm(x / 120.0f, v / 30.0f, 2, seed + 3U)) / 9.0f);
        const float line = SmoothStep(0.55f, 0.95f, ring) * (0.6f + 0.4f * Fbm(x / 60.0f, v / 8.0f, 2, seed + 5U));
        const float fibre = Fbm(x / 3.0f, v / 40.0f, 2, seed + 7U);
        const float tone = Hash2F(plank, 1, 43U);
        Rgb c = Mix(Hex(0xd9b989), Hex(0xcaa674), tone);
        c = Mix(c, Hex(0xa87c4c), 0.35f * line);
        c = c * (1.0f + 0.035f * fibre);
        // A knot here and there.
        const float kx = Hash2F(plank, 2, 47U) * 768.0f + 200.0f, ky = PLANK * (0.3f + 0.4f * Hash2F(plank, 3, 47U));
        const float dx = (Fract((aX - kx) / 1100.0f + 0.5f) - 0.5f) * 1100.0f, dy = (v - ky) * 2.2f;
        const float knot = Exp(-(dx * dx + dy * dy) / (2.0f * 16.0f * 16.0f));
        c = Mix(c, Hex(0x8a6038), 0.55f * knot);
        // The joint: a dark hairline with a faint bevel below it.
        const float joint = 1.0f - SmoothStep(0.0f, 1.6f, std::min(v, PLANK - v));
        const float bevel = SmoothStep(6.0f, 0.0f, v) * 0.06f;
        c = c * (1.0f + bevel);
        return Mix(c, Hex(0x6a4826), 0.7f * joint);
    }, 0.28f);
}

// Billiard-green felt: a fine fuzz of short fibres, with a slow cloudiness as worn cloth has.
Image Felt()
{
    return Paint([](float aX, float aY) {
        const float fuzz = Fbm(aX / 1.6f, aY / 1.6f, 2, 60U);
        const float cloud = Fbm(aX / 260.0f, aY / 260.0f, 3, 63U);
        Rgb c = Mix(Hex(0x2c7a4a), Hex(0x246a40), 0.5f + 0.5f * cloud);
        return c * (1.0f + 0.06f * fuzz);
    }, 0.45f);
}

// A calm mid grey with the faint mottle of a stone or concrete top.
Image Grey()
{
    return Paint([](float aX, float aY) {
        const float mottle = Fbm(aX / 90.0f, aY / 90.0f, 4, 70U);
        const float grain = Fbm(aX / 1.8f, aY / 1.8f, 2, 73U);
        Rgb c = Mix(Hex(0x8a8c90), Hex(0x7c7e84), 0.5f + 0.5f * mottle);
        return c * (1.0f + 0.03f * grain);
    }, 0.32f);
}

// Pale linen: a plain weave of slightly uneven threads, warp and weft crossing every 4 pixels.
Image Linen()
{
    return Paint([](float aX, float aY) {
        const float warp = 0.5f + 0.5f * Sin(aX * (TAU / 4.0f) + 1.5f * Fbm(aX / 200.0f, aY / 7.0f, 2, 80U));
        const float weft = 0.5f + 0.5f * Sin(aY * (TAU / 4.0f) + 1.5f * Fbm(aX / 7.0f, aY / 200.0f, 2, 83U));
        // Slubs: thicker stretches of a thread.
        const float slubX = SmoothStep(0.55f, 0.9f, Fbm(aX / 4.0f, aY / 60.0f, 2, 86U));
        const float slubY = SmoothStep(0.55f, 0.9f, Fbm(aX / 60.0f, aY / 4.0f, 2, 89U));
        const float cross = Fract(FloorF(aX / 4.0f) * 0.5f + FloorF(aY / 4.0f) * 0.5f) < 0.25f ? warp : weft;
        const float cloud = Fbm(aX / 300.0f, aY / 300.0f, 3, 92U);
        Rgb c = Mix(Hex(0xe6dfcf), Hex(0xdcd3c0), 0.5f + 0.5f * cloud);
        c = c * (0.955f + 0.06f * cross + 0.03f * (slubX + slubY));
        return c;
    }, 0.22f);
}

} // namespace

Image TableSwatch(const Image& aTable)
{
    Image img(SWATCH, SWATCH);
    const int x0 = (aTable.Width() - SWATCH) / 2, y0 = (aTable.Height() - SWATCH) / 2;
    for (int y = 0; y < SWATCH; ++y) {
        for (int x = 0; x < SWATCH; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            // Rounded square of radius 16: distance to its edge, negative inside.
            const float h = float(SWATCH) * 0.5f - 16.0f;
            const float qx = std::max(std::fabs(fx - float(SWATCH) * 0.5f) - h, 0.0f);
            const float qy = std::max(std::fabs(fy - float(SWATCH) * 0.5f) - h, 0.0f);
            const float d = Sqrt(qx * qx + qy * qy) - 16.0f;
            const float cover = Clamp01(0.5f - d);
            const float rim = Clamp01(1.0f - std::fabs(d + 2.0f) / 1.5f);
            img.Set(x, y, Mix(aTable.Get(x0 + x, y0 + y), Hex(0xf4ecd8), rim * 0.85f), cover);
        }
    }
    return img;
}

bool WriteTable(const std::filesystem::path& aDir, int aTable)
{
    const std::pair<const char*, std::function<Image()>> tables[TABLE_COUNT] = {
        {"wood", Wood}, {"felt", Felt}, {"grey", Grey}, {"linen", Linen}};
    const auto& [name, paint] = tables[aTable];
    const Image table = paint();
    const std::string base = std::string("table_") + name;
    if (!table.SavePng(aDir / (base + ".png"), false) ||
        !TableSwatch(table).SavePng(aDir / (std::string("swatch_") + name + ".png"), true)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", base.c_str());
        return false;
    }
    return true;
}

} // namespace art
