#pragma once
// Watches the cutting of a board: every point list handed to the raster, in drawing order. The cut
// inspector and the tests use it to see the exact lines; the game passes none.

#include <span>

class CutObserver {
public:
    virtual ~CutObserver() = default;
    // aSecondPass: false for the mask pass (DrawLine), true for the visible pass (DrawLineXor).
    // aPoints holds x0, y0, x1, y1, ... of the points drawn.
    virtual void OnCutLine(bool aSecondPass, std::span<const int> aPoints) = 0;
};
