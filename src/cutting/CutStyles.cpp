#include "cutting/CutStyles.h"

#include "cutting/LineCut.h"
#include "cutting/Picture.h"

#include <iterator>

namespace {

// ---- Slant: the largest random offset of a line's ends, from a piece's width w ----------------------------

int SlantLine(int aW) { return 3 * (aW >> 3); }
int SlantZigzag(int aW) { return (aW >> 3) + (aW >> 5); }
int SlantJigsaw(int aW) {
    const int a = aW >> 3;
    return a - a / 3;
}
int SlantWave(int aW) { return (aW >> 3) + (aW >> 6); }
int SlantKnob(int aW) { return (aW >> 3) - (aW >> 6); }

// ---- Parameters of the line divider, from a piece's extent along the line (aL) and across it (aW) --------
// Every product and sum in single precision, in the order written: the cut must come out bit for bit.

void ParamsZigzag(Divide& aData, float aL, float aW) {
    aData.mHMin = 0.32f * aL;
    aData.mHRnd = 0.09f * aL;
    aData.mHMid = aL - 2.0f * (0.32f * aL + 0.09f * aL);
    aData.mWMin = 0.14f * aW;
    aData.mWRnd = 0.09f * aW;
    aData.mWMid = aW - 2.0f * (0.14f * aW + 0.09f * aW);
}

void ParamsJigsaw(Divide& aData, float aL, float aW) {
    const float j = Picture::J_HWIDTH;
    int teeth = static_cast<int>((aL + (0.14f * aW + 0.07f * aW) * (-1.9f)) / (j + j));
    // A segment too short for even one tooth gets none; a negative count would leave the point list too
    // small for the points the segment writes.
    if (teeth < 0) {
        teeth = 0;
    }
    aData.mHRnd = static_cast<float>(teeth);
    aData.mHMin = aL - j * static_cast<float>(2 * teeth);
    aData.mWMin = 0.14f * aW;
    aData.mWRnd = 0.07f * aW;
}

void ParamsWave(Divide& aData, float aL, float aW) {
    aData.mHMin = aL / static_cast<float>(Picture::SRES);
    aData.mWMin = 0.2f * aW;
    aData.mWRnd = 0.1f * aW;
}

void ParamsBaby(Divide& aData, float aL, float aW) {
    aData.mHMin = 0.18f * aL;
    aData.mHRnd = 0.07f * aL;
    aData.mHMid = aL - 2.0f * (0.18f * aL + 0.07f * aL);
    aData.mWMin = 0.15f * aW;
    aData.mWRnd = 0.05f * aW;
}

void ParamsClassic(Divide& aData, float aL, float aW) {
    aData.mHMin = 0.18f * aL;
    aData.mHRnd = 0.07f * aL;
    aData.mHMid = aL - 2.0f * (0.18f * aL + 0.07f * aL);
    aData.mWMin = 0.14f * aW;
    aData.mWRnd = 0.08f * aW;
}

// S and HOOK: the swirl's radius along the line; mWRnd is a plain fraction of a segment, not scaled by aW.
void ParamsSwirl(Divide& aData, float aL, float aW) {
    (void)aW;
    aData.mHMin = 0.26f * aL;
    aData.mHRnd = 0.05f * aL;
    aData.mWRnd = 0.015f;
}

using D = CutStyle::Divider;

// The names' language ids are 80 onward in STYLE order.
constexpr CutStyle TABLE[] = {
    {LINE, "LINE", 80, D::Line, SlantLine, nullptr, LineShapes::Line},
    {ZIGZAG, "ZIGZAG", 81, D::Line, SlantZigzag, ParamsZigzag, LineShapes::Zigzag},
    {JIGSAW, "JIGSAW", 82, D::Line, SlantJigsaw, ParamsJigsaw, LineShapes::Jigsaw},
    {WAVE, "WAVE", 83, D::Line, SlantWave, ParamsWave, LineShapes::Wave},
    {BABY, "BABY", 84, D::Line, SlantKnob, ParamsBaby, LineShapes::Baby},
    {CLASSIC, "CLASSIC", 85, D::Line, SlantKnob, ParamsClassic, LineShapes::Classic},
    {S, "S", 86, D::Line, SlantKnob, ParamsSwirl, LineShapes::SSwirl},
    {HOOK, "HOOK", 87, D::Line, SlantKnob, ParamsSwirl, LineShapes::Hook},
    {CRYSTAL, "CRYSTAL", 88, D::Crystal, SlantKnob, nullptr, nullptr},
    {CURVE, "CURVE", 89, D::Line, SlantKnob, nullptr, LineShapes::Curve},
};

// One row per enumerator, each at its own number.
constexpr bool InOrder() {
    for (int i = 0; i < static_cast<int>(std::size(TABLE)); ++i) {
        if (static_cast<int>(TABLE[i].mStyle) != i) {
            return false;
        }
    }
    return true;
}
static_assert(std::size(TABLE) == STYLE_COUNT, "every style has one row");
static_assert(InOrder(), "the rows are in STYLE order");

} // namespace

const CutStyle* CutStyles::Find(int aStyle) {
    return aStyle >= 0 && aStyle < static_cast<int>(std::size(TABLE)) ? &TABLE[aStyle] : nullptr;
}

std::span<const CutStyle> CutStyles::All() { return TABLE; }

int CutStyles::Slant(int aStyle, int aPieceWidth) {
    const CutStyle* style = Find(aStyle);
    return style != nullptr ? style->mSlant(aPieceWidth) : SlantKnob(aPieceWidth);
}
