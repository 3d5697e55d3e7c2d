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

// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    Vec2 Apply(Vec2 aPoint) const { return {a * aPoint.x + c * aPoint.y + tx, b * aPoint.x + d * aPoint.y + ty}; }
    // This transform applied after aInner.
    Affine Then(const Affine& aInner) const {
        return {a * aInner.a + c * aInner.b, b * aInner.a + d * aInner.b, a * aInner.c + c * aInner.d,
                b * aInner.c + d * aInner.d, a * aInner.tx + c * aInner.ty + tx, b * aInner.tx + d * aInner.ty + ty};
    }
    // The inverse; a singular transform (a zero scale) inverts to one that maps everything to the origin.
    Affine Inverse() const {
        const float det = a * d - b * c;
        if (det == 0.0f) {
            return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        }
        const float inv = 1.0f / det;
        Affine r{d * inv, -b * inv, -c * inv, a * inv, 0.0f, 0.0f};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

} // namespace eng
