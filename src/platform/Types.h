#pragma once
// Small value types shared by the whole engine layer.

#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A colour with float channels, nominally 0..1 (tints, label colours).
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// A pixel: four unsigned bytes in the order r, g, b, a.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    friend bool operator==(const Color32&, const Color32&) = default;
};
static_assert(sizeof(Color32) == 4, "Color32 must be four packed bytes");

// An axis-aligned rectangle: lower-left corner (x, y) and size (w, h), y up.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

} // namespace eng
