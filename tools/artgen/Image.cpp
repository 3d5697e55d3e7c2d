/*
 * Draws on, samples, filters and saves an image of float pixels with straight alpha. The disc and
 * stroke work out a coverage for each pixel of a box clipped to the image and pass it to Blend,
 * while glow and grain add to the colour channels and leave alpha alone. Colours may therefore
 * leave the range 0 to 1 while painting; Downscale and SavePng clamp them. The PNG writer is
 * compiled into this source file as static functions, so its symbols cannot clash with another
 * copy.
 */
#include "Image.h"

#include "Noise.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>

namespace art {

// Whole coordinates hit pixels exactly, unlike the shapes below, which put pixel centres at + 0.5.
// Sample(2.25, 0) mixes three quarters of pixel 2 with one quarter of pixel 3. Alpha is ignored,
// and the image must have at least one pixel.
Rgb Image::Sample(float aX, float aY) const
{
    aX = Clamp(aX, 0.0f, float(mWidth - 1));
    aY = Clamp(aY, 0.0f, float(mHeight - 1));
    int x0 = int(aX), y0 = int(aY);
    int x1 = std::min(x0 + 1, mWidth - 1), y1 = std::min(y0 + 1, mHeight - 1);
    float tx = aX - float(x0), ty = aY - float(y0);
    Rgb a = Mix(Get(x0, y0), Get(x1, y0), tx);
    Rgb b = Mix(Get(x0, y1), Get(x1, y1), tx);
    return Mix(a, b, ty);
}

// Does no bounds check, so callers clip first. Half-covering white over black of alpha 0.5 gives
// alpha 0.5 + 0.25 = 0.75 and colour 0.5 / 0.75 = 0.67.
void Image::Blend(int aX, int aY, Rgb aC, float aA)
{
    if (aA <= 0.0f) {
        return;
    }
    Rgba& p = At(aX, aY);
    float outA = aA + p.a * (1.0f - aA);
    // Keeps the divisions below away from a vanishing alpha.
    if (outA <= 1e-6f) {
        p = {};
        return;
    }
    float k = p.a * (1.0f - aA);
    p.r = (aC.r * aA + p.r * k) / outA;
    p.g = (aC.g * aA + p.g * k) / outA;
    p.b = (aC.b * aA + p.b * k) / outA;
    p.a = outA;
}

// Overwrites colour and alpha; nothing is composited.
void Image::Fill(Rgb aC, float aA)
{
    for (Rgba& p : mPixels) {
        p = {aC.r, aC.g, aC.b, aA};
    }
}

void Image::Disc(float aCx, float aCy, float aR, Rgb aC, float aA)
{
    int x0 = std::max(0, int(aCx - aR - 2.0f)), x1 = std::min(mWidth - 1, int(aCx + aR + 2.0f));
    int y0 = std::max(0, int(aCy - aR - 2.0f)), y1 = std::min(mHeight - 1, int(aCy + aR + 2.0f));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = float(x) + 0.5f - aCx, dy = float(y) + 0.5f - aCy;
            // The edge is a ramp one pixel wide: coverage is 1 at distance aR - 0.5, one half at
            // aR and 0 at aR + 0.5. The box's margin of 2 takes in the whole ramp.
            float cov = Clamp01(aR - Sqrt(dx * dx + dy * dy) + 0.5f);
            if (cov > 0.0f) {
                Blend(x, y, aC, cov * aA);
            }
        }
    }
}

void Image::Line(float aX0, float aY0, float aX1, float aY1, float aWidth, Rgb aC, float aA)
{
    float h = aWidth * 0.5f;
    int x0 = std::max(0, int(std::min(aX0, aX1) - h - 2.0f)), x1 = std::min(mWidth - 1, int(std::max(aX0, aX1) + h + 2.0f));
    int y0 = std::max(0, int(std::min(aY0, aY1) - h - 2.0f)), y1 = std::min(mHeight - 1, int(std::max(aY0, aY1) + h + 2.0f));
    float dx = aX1 - aX0, dy = aY1 - aY0;
    float len2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = float(x) + 0.5f - aX0, py = float(y) + 0.5f - aY0;
            // Finds the nearest point of the segment. Clamping t to the ends is what rounds the
            // caps, and a segment of no length becomes a dot instead of dividing by zero.
            float t = len2 > 0.0f ? Clamp01((px * dx + py * dy) / len2) : 0.0f;
            float ex = px - dx * t, ey = py - dy * t;
            float d = Sqrt(ex * ex + ey * ey);
            // Thin strokes fade instead of aliasing.
            float cov = Clamp01(h - d + 0.5f) * std::min(1.0f, aWidth);
            if (cov > 0.0f) {
                Blend(x, y, aC, cov * aA);
            }
        }
    }
}

void Image::Glow(float aCx, float aCy, float aR, Rgb aC)
{
    int x0 = std::max(0, int(aCx - aR - 1.0f)), x1 = std::min(mWidth - 1, int(aCx + aR + 1.0f));
    int y0 = std::max(0, int(aCy - aR - 1.0f)), y1 = std::min(mHeight - 1, int(aCy + aR + 1.0f));
    // This is 1 / (2 sigma^2) with sigma = aR / 2.5, so aR must not be zero. The rim value is then
    // exp(-3.125), about 0.044, for any radius, and norm brings the peak back to 1.
    float inv = 6.25f / (aR * aR * 2.0f);
    // Subtract the value at the rim so the glow ends at zero instead of at a visible edge.
    float rim = Exp(-aR * aR * inv);
    float norm = 1.0f / (1.0f - rim);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = float(x) + 0.5f - aCx, dy = float(y) + 0.5f - aCy;
            float d2 = dx * dx + dy * dy;
            // Past the rim the difference would turn negative and darken the picture.
            if (d2 < aR * aR) {
                Add(x, y, aC * ((Exp(-d2 * inv) - rim) * norm));
            }
        }
    }
}

void Image::Vignette(float aStrength, float aPower)
{
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x) {
            float u = (float(x) + 0.5f) / float(mWidth) * 2.0f - 1.0f;
            float v = (float(y) + 0.5f) / float(mHeight) * 2.0f - 1.0f;
            // The halved sum is 1 at the extreme corners and 0.5 at the middle of an edge. It is
            // already a squared distance, hence half the power: strength 0.4 and power 2 leave
            // about 0.6 at a corner and 0.8 at mid-edge.
            float d = Pow((u * u + v * v) * 0.5f, aPower * 0.5f);
            float k = 1.0f - aStrength * d;
            Rgba& p = At(x, y);
            p.r *= k;
            p.g *= k;
            p.b *= k;
        }
    }
}

void Image::Grain(float aAmount, uint32_t aSeed)
{
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x) {
            // One offset serves all three channels, so the grain changes brightness and adds no
            // colour noise.
            float n = (Hash2F(x, y, aSeed) - 0.5f) * 2.0f * aAmount;
            Rgba& p = At(x, y);
            p.r += n;
            p.g += n;
            p.b += n;
        }
    }
}

Image Image::Downscale(int aFactor) const
{
    // Integer division drops leftover columns and rows: 603 pixels at factor 4 give 150, and the
    // last 3 are not read.
    Image out(mWidth / aFactor, mHeight / aFactor);
    float inv = 1.0f / float(aFactor * aFactor);
    for (int y = 0; y < out.mHeight; ++y) {
        for (int x = 0; x < out.mWidth; ++x) {
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (int j = 0; j < aFactor; ++j) {
                for (int i = 0; i < aFactor; ++i) {
                    const Rgba& p = At(x * aFactor + i, y * aFactor + j);
                    float pa = Clamp01(p.a);
                    r += Clamp01(p.r) * pa;
                    g += Clamp01(p.g) * pa;
                    b += Clamp01(p.b) * pa;
                    a += pa;
                }
            }
            // Dividing by the summed alpha keeps clear pixels from tinting edges: one opaque red
            // pixel among four gives pure red at alpha 0.25. Wholly clear blocks stay zero.
            if (a > 0.0f) {
                out.At(x, y) = {r / a, g / a, b / a, a * inv};
            }
        }
    }
    return out;
}

bool Image::SavePng(const std::filesystem::path& aFile, bool aAlpha) const
{
    // 4x4 Bayer matrix, centred, as a fraction of one 8-bit step.
    static constexpr int BAYER[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    int comps = aAlpha ? 4 : 3;
    std::vector<unsigned char> bytes(size_t(mWidth) * size_t(mHeight) * size_t(comps));
    size_t k = 0;
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x) {
            const Rgba& p = At(x, y);
            // Runs from 1/32 to 31/32. A level of 100.25 becomes 101 in 4 of the 16 cells, which
            // averages to the true value.
            float d = (float(BAYER[(y & 3) * 4 + (x & 3)]) + 0.5f) / 16.0f;
            // Truncation keeps the ends exact: 0 stays 0, and 255 plus at most 31/32 still gives
            // 255.
            auto q = [d](float aV) { return (unsigned char)(int(Clamp01(aV) * 255.0f + d)); };
            bytes[k++] = q(p.r);
            bytes[k++] = q(p.g);
            bytes[k++] = q(p.b);
            if (aAlpha) {
                // Alpha is rounded plainly, so soft edges carry no dither pattern.
                bytes[k++] = (unsigned char)(int(Clamp01(p.a) * 255.0f + 0.5f));
            }
        }
    }
    std::string name = aFile.string();
    return stbi_write_png(name.c_str(), mWidth, mHeight, comps, bytes.data(), mWidth * comps) != 0;
}

} // namespace art
