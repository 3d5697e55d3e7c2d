#pragma once
// One cut line of the line divider as a style's line shape sees it: the line's geometry, the style's
// parameters, the board's generator and where the finished point list goes. The shapes (LineShapes) are
// the rows' mDrawLine of the style table.

#include "catalogue/Rnd.h"
#include "cutting/Divide.h"

#include <functional>

// The geometry of one line: the along axis runs with the line, the across axis is the other one.
struct LineFrame {
    int e = 0;      // along length
    int h = 0;      // across start
    int m = 0;      // across drift over the whole line (slant)
    int c = 0;      // segments: pieces the line borders on each side
    float d = 0.0f; // c as a float
    bool vertical = false;

    // Across position of the straight (possibly slanted) baseline at along position aA, rounded.
    int Base(float aA) const {
        const float ef = static_cast<float>(e);
        return static_cast<int>((1.0f - (ef - aA) / ef) * static_cast<float>(m) + static_cast<float>(h) + 0.5f);
    }
    // Nominal along start of segment aI.
    float SegmentStart(int aI) const { return static_cast<float>(e) * static_cast<float>(aI) / d; }
};

struct LineCut {
    Rnd& mRnd;
    const Divide& mData;
    LineFrame mFrame;
    int mX0, mY0, mX1, mY1;  // the line's ends as the board gives them
    int mPSizeX, mPSizeY;    // the picture's size
    int mResX, mResY;        // the grid
    // Draws the finished polyline (aLen points, x0, y0, x1, y1, ...) in the current pass.
    std::function<void(int aLen, const int* aPoints)> mDraw;

    // Side of a knob: +1 when the draw is above 0, else -1.
    float DrawSide() { return mRnd.FSRnd(100.0f) > 0.0f ? 1.0f : -1.0f; }
};

// The line divider's shapes, one per line style (BABY and CLASSIC share a knob, S and HOOK a swirl).
class LineShapes {
public:
    LineShapes() = delete;

    static void Line(LineCut& aCut);
    static void Zigzag(LineCut& aCut);
    static void Jigsaw(LineCut& aCut);
    static void Wave(LineCut& aCut);
    static void Baby(LineCut& aCut);
    static void Classic(LineCut& aCut);
    static void SSwirl(LineCut& aCut);
    static void Hook(LineCut& aCut);
    static void Curve(LineCut& aCut);

private:
    static void Knob(LineCut& aCut, bool aBaby);
    static void Swirl(LineCut& aCut, bool aHook);
};
