#pragma once
// Float colour maths and an RGBA float image (row 0 at the top, as stored in PNG files) with the drawing
// primitives the generators share: antialiased discs, strokes, glows, and PNG output with dithering.

#include "DetMath.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace art {

constexpr float PI = 3.14159265358979f;
constexpr float TAU = 6.28318530717959f;

inline float Sin(float aX) { return float(dm::Sin(double(aX))); }
inline float Cos(float aX) { return float(dm::Cos(double(aX))); }
inline float Atan2(float aY, float aX) { return float(dm::Atan2(double(aY), double(aX))); }
inline float Sqrt(float aX) { return float(std::sqrt(double(aX < 0.0f ? 0.0f : aX))); }
inline float Pow(float aX, float aE) { return float(dm::Pow(double(aX < 0.0f ? 0.0f : aX), double(aE))); }
inline float Exp(float aX) { return float(dm::Exp(double(aX))); }
inline float Clamp(float aX, float aLo, float aHi) { return aX < aLo ? aLo : (aX > aHi ? aHi : aX); }
inline float Clamp01(float aX) { return Clamp(aX, 0.0f, 1.0f); }
inline float Lerp(float aA, float aB, float aT) { return aA + (aB - aA) * aT; }
inline float SmoothStep(float aE0, float aE1, float aX)
{
    float t = Clamp01((aX - aE0) / (aE1 - aE0));
    return t * t * (3.0f - 2.0f * t);
}
inline float Fract(float aX) { return aX - float(std::floor(double(aX))); }

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    Rgb operator+(Rgb aO) const { return {r + aO.r, g + aO.g, b + aO.b}; }
    Rgb operator-(Rgb aO) const { return {r - aO.r, g - aO.g, b - aO.b}; }
    Rgb operator*(Rgb aO) const { return {r * aO.r, g * aO.g, b * aO.b}; }
    Rgb operator*(float aS) const { return {r * aS, g * aS, b * aS}; }
    Rgb& operator+=(Rgb aO) { r += aO.r; g += aO.g; b += aO.b; return *this; }
    Rgb& operator*=(float aS) { r *= aS; g *= aS; b *= aS; return *this; }
};

inline Rgb Hex(uint32_t aC)
{
    return {float((aC >> 16) & 255U) / 255.0f, float((aC >> 8) & 255U) / 255.0f, float(aC & 255U) / 255.0f};
}
inline Rgb Mix(Rgb aA, Rgb aB, float aT) { return aA + (aB - aA) * aT; }
inline float Luma(Rgb aC) { return 0.299f * aC.r + 0.587f * aC.g + 0.114f * aC.b; }
inline Rgb Saturate(Rgb aC, float aS)
{
    float l = Luma(aC);
    return Mix(Rgb{l, l, l}, aC, aS);
}
// Cosine palette: a + b * cos(2 pi (c t + d)).
inline Rgb CosPal(float aT, Rgb aA, Rgb aB, Rgb aC, Rgb aD)
{
    return {aA.r + aB.r * Cos(TAU * (aC.r * aT + aD.r)), aA.g + aB.g * Cos(TAU * (aC.g * aT + aD.g)),
            aA.b + aB.b * Cos(TAU * (aC.b * aT + aD.b))};
}
// A piecewise linear gradient over (position, colour) stops sorted by position.
struct Stop {
    float mT;
    Rgb mC;
};
template <size_t N> Rgb Gradient(const Stop (&aStops)[N], float aT)
{
    if (aT <= aStops[0].mT) {
        return aStops[0].mC;
    }
    for (size_t i = 1; i < N; ++i) {
        if (aT <= aStops[i].mT) {
            float u = (aT - aStops[i - 1].mT) / (aStops[i].mT - aStops[i - 1].mT);
            return Mix(aStops[i - 1].mC, aStops[i].mC, u);
        }
    }
    return aStops[N - 1].mC;
}

struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

class Image {
public:
    Image() = default;
    Image(int aWidth, int aHeight) : mWidth(aWidth), mHeight(aHeight), mPixels(size_t(aWidth) * size_t(aHeight)) {}

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    Rgba& At(int aX, int aY) { return mPixels[size_t(aY) * size_t(mWidth) + size_t(aX)]; }
    const Rgba& At(int aX, int aY) const { return mPixels[size_t(aY) * size_t(mWidth) + size_t(aX)]; }
    bool Inside(int aX, int aY) const { return aX >= 0 && aY >= 0 && aX < mWidth && aY < mHeight; }
    Rgb Get(int aX, int aY) const
    {
        const Rgba& p = At(aX, aY);
        return {p.r, p.g, p.b};
    }
    // Clamped bilinear sample of the colour.
    Rgb Sample(float aX, float aY) const;
    void Set(int aX, int aY, Rgb aC) { At(aX, aY) = {aC.r, aC.g, aC.b, 1.0f}; }
    void Set(int aX, int aY, Rgb aC, float aA) { At(aX, aY) = {aC.r, aC.g, aC.b, aA}; }
    // Source-over compositing of a colour with coverage aA (straight alpha).
    void Blend(int aX, int aY, Rgb aC, float aA);
    void Add(int aX, int aY, Rgb aC)
    {
        Rgba& p = At(aX, aY);
        p.r += aC.r;
        p.g += aC.g;
        p.b += aC.b;
    }
    void Fill(Rgb aC, float aA = 1.0f);

    // Antialiased disc.
    void Disc(float aCx, float aCy, float aR, Rgb aC, float aA = 1.0f);
    // Antialiased stroke with round caps.
    void Line(float aX0, float aY0, float aX1, float aY1, float aWidth, Rgb aC, float aA = 1.0f);
    // Additive Gaussian glow of radius aR (sigma = aR / 2.5) and peak colour aC.
    void Glow(float aCx, float aCy, float aR, Rgb aC);
    // Darkens towards the corners.
    void Vignette(float aStrength, float aPower = 2.0f);
    // Per-pixel hashed luminance grain, amplitude aAmount.
    void Grain(float aAmount, uint32_t aSeed);
    // Box-filter downscale by an integer factor (alpha-weighted colour).
    Image Downscale(int aFactor) const;
    // Writes an 8-bit RGBA (or RGB when aAlpha is false) PNG with a tiny ordered dither against banding.
    bool SavePng(const std::filesystem::path& aFile, bool aAlpha) const;

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<Rgba> mPixels;
};

} // namespace art
