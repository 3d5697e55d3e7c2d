// The line divider: one cut line of the board in the current style, as a list of integer points joined by
// straight pixel lines; each style's shape is the line function of its row in the style table. Every random
// choice comes from the board's generator in a fixed order, and every float operation is written in the
// order that fixes its rounding, so a seed always gives the same line.

#include "cutting/CutStyles.h"
#include "cutting/LineCut.h"
#include "cutting/Picture.h"
#include "raster/MemSprite.h"

#include <cmath>
#include <vector>

namespace {

// Single precision on purpose: a wider constant would turn the float products it appears in into
// double arithmetic and could shift rounded points.
constexpr float PI_F = 3.1415927f;

// The sine is taken in double and rounded to float once, so the formulas below continue in float.
float Sin(float aX) { return float(std::sin(double(aX))); }
float Cos(float aX) { return float(std::cos(double(aX))); }
float Atan2(float aY, float aX) { return float(std::atan2(double(aY), double(aX))); }

// Rounding as the cut writes it: add one half, then truncate toward zero.
int Round(float aV) { return static_cast<int>(aV + 0.5f); }

// Collects (along, across) points into an x, y list.
class PointList {
public:
    // aInts counts ints, not points. Add writes into this storage without growing it, so the
    // caller must reserve two ints for every point it will add.
    PointList(bool aVertical, size_t aInts) : mVertical(aVertical) { mData.resize(aInts); }
    void Add(int aAlong, int aAcross) {
        // The swap happens only here, so each shape is written once in along and across terms and
        // serves both directions.
        if (mVertical) {
            mData[mUsed] = aAcross;
            mData[mUsed + 1] = aAlong;
        } else {
            mData[mUsed] = aAlong;
            mData[mUsed + 1] = aAcross;
        }
        mUsed += 2;
    }
    // Points added so far, not the reserved size, so a shape may reserve more than it uses.
    int Count() const { return static_cast<int>(mUsed / 2); }
    const int* Data() const { return mData.data(); }

private:
    bool mVertical;
    std::vector<int> mData;
    size_t mUsed = 0;
};

} // namespace

void LineShapes::Line(LineCut& aCut) {
    const int pts[4] = {aCut.mX0, aCut.mY0, aCut.mX1, aCut.mY1};
    aCut.mDraw(2, pts);
}

// One square tab per piece. The draws come as side, first edge, height, second edge; each has its
// own statement because reordering them would change every later line of the same seed.
void LineShapes::Zigzag(LineCut& aCut) {
    const Divide& dd = aCut.mData;
    const LineFrame& f = aCut.mFrame;
    // One opening point plus five per segment. A segment adds no start point, since the previous
    // segment's end already lies there.
    PointList list(f.vertical, static_cast<size_t>(2 * (5 * f.c + 1)));
    list.Add(0, f.h);
    for (int i = 0; i < f.c; ++i) {
        const float start = f.SegmentStart(i);
        const float s = aCut.DrawSide();
        const float a1 = start + (dd.mHMin + aCut.mRnd.FRnd(dd.mHRnd));
        const int b1 = f.Base(a1);
        const float height = dd.mWMin + aCut.mRnd.FRnd(dd.mWRnd) + 0.5f;
        // The half is added before the side is applied, so both sides round alike: 10.6 becomes
        // 11.1 and gives 11 for s = 1 and -11 for s = -1.
        const int t = static_cast<int>(s * height);
        // Measured from a1, so the first edge's random shift moves the whole tab instead of
        // stretching it.
        const float a2 = a1 + (dd.mHMid + aCut.mRnd.FRnd(dd.mHRnd));
        const float end = f.SegmentStart(i + 1);
        list.Add(Round(a1), b1);
        list.Add(Round(a1), b1 + t);
        list.Add(Round(a2), b1 + t);
        list.Add(Round(a2), f.Base(a2));
        list.Add(Round(end), f.Base(end));
    }
    aCut.mDraw(list.Count(), list.Data());
}

// A row of triangular teeth per piece. The side is drawn once per segment, the height anew for
// each tooth.
void LineShapes::Jigsaw(LineCut& aCut) {
    const Divide& dd = aCut.mData;
    const LineFrame& f = aCut.mFrame;
    const float J = Picture::J_HWIDTH;
    // In this style mHRnd is the full number of teeth, not a random range.
    const int teeth = static_cast<int>(dd.mHRnd);
    // Each segment needs its first base point, two points per tooth and its end. With mHRnd = 5
    // and 4 segments that is (12 * 4 + 1) * 2 = 98 ints; left-out teeth leave the tail unused.
    const size_t ints = static_cast<size_t>(((dd.mHRnd * 2.0f + 2.0f) * f.d + 1.0f) * 2.0f);
    PointList list(f.vertical, ints);
    list.Add(0, f.h);
    for (int i = 0; i < f.c; ++i) {
        const float start = f.SegmentStart(i);
        const int v = aCut.mRnd.URnd();
        const int w = static_cast<int>(dd.mHRnd * 0.5f) + 1;
        const int k = v % w;  // teeth left out, keeping the block centred
        const float s = aCut.DrawSide();
        // A tooth is 2J wide, so starting J later per missing tooth splits the gap evenly. With 5
        // teeth and k = 2, three teeth span 2J to 8J of the full 10J.
        float a = start + (dd.mHMin * 0.5f + J * static_cast<float>(k));
        list.Add(Round(a), f.Base(a));
        for (int n = 0; n < teeth - k; ++n) {
            a = a + J;
            const float height = dd.mWMin + aCut.mRnd.FRnd(dd.mWRnd) + 0.5f;
            const int t = static_cast<int>(s * height);
            list.Add(Round(a), f.Base(a) + t);
            a = a + J;
            list.Add(Round(a), f.Base(a));
        }
        const float end = f.SegmentStart(i + 1);
        list.Add(Round(end), f.Base(end));
    }
    aCut.mDraw(list.Count(), list.Data());
}

void LineShapes::Wave(LineCut& aCut) {
    const Divide& dd = aCut.mData;
    const LineFrame& f = aCut.mFrame;
    PointList list(f.vertical, static_cast<size_t>(2 * (Picture::SRES * f.c + 1)));
    // Runs on across all segments without returning to SegmentStart, so mHMin is the step between
    // samples and SRES steps make one wave.
    float a = 0.0f;
    for (int i = 0; i < f.c; ++i) {
        const float s = aCut.DrawSide();
        const float amp = s * (dd.mWMin + aCut.mRnd.FRnd(dd.mWRnd));
        for (int k = 0; k < Picture::SRES; ++k) {
            const float sn = Sin((static_cast<float>(k) * PI_F) / static_cast<float>(Picture::SRES));
            // The squared sine is zero and flat at k = 0 and approaches that again at the
            // segment's end, so neighbouring waves on opposite sides meet without a kink.
            const float q = sn * sn;
            list.Add(Round(a), f.Base(a) + Round(amp * q));
            a = a + dd.mHMin;
        }
    }
    // The end comes from the line itself, not from a, whose repeated additions gather rounding
    // error.
    list.Add(f.vertical ? aCut.mY1 : aCut.mX1, f.Base(a));
    aCut.mDraw(list.Count(), list.Data());
}

// Shared body of Baby and Classic: a base point, CRES samples of the knob's outline, then the
// segment's end.
void LineShapes::Knob(LineCut& aCut, bool aBaby) {
    const Divide& dd = aCut.mData;
    const LineFrame& f = aCut.mFrame;
    PointList list(f.vertical, static_cast<size_t>(2 * ((Picture::CRES + 2) * f.c + 1)));
    list.Add(0, f.h);
    for (int i = 0; i < f.c; ++i) {
        const float start = f.SegmentStart(i);
        const float s = aCut.DrawSide();
        const float a1 = start + (dd.mHMin + aCut.mRnd.FRnd(dd.mHRnd));
        list.Add(Round(a1), f.Base(a1));
        const float amp = s * (dd.mWMin + aCut.mRnd.FRnd(dd.mWRnd));
        const float t = dd.mHMid / static_cast<float>(Picture::CRES);
        for (int k = 1; k <= Picture::CRES; ++k) {
            const float kf = static_cast<float>(k);
            float w = 0.0f;
            float q = 0.0f;
            if (aBaby) {
                // The sine pulls the first half back and pushes the second forward. At a quarter
                // and three quarters of the way the outline is mHMin wider than the plain mHMid /
                // 2, which makes the head overhang the neck.
                w = (a1 + t * kf) + (dd.mHMin * 0.5f) * Sin((kf * (-6.2831855f)) / static_cast<float>(Picture::CRES));
                q = Sin((kf * PI_F) / static_cast<float>(Picture::CRES));
            } else {
                // Two swings instead of one: at 1/8 of the way the outline moves inward by mHMin /
                // 2 for the neck, at 3/8 outward by as much for the head, and the far half mirrors
                // this.
                w = (a1 + t * kf) +
                    (dd.mHMin * 0.5f) * Cos((kf * 12.566371f) / static_cast<float>(Picture::CRES) - 1.5707964f);
                const float sn = Sin((kf * PI_F) / static_cast<float>(Picture::CRES));
                q = sn * sn;
                if (q > 0.73f) {
                    // Continuous at 0.73 but steeper above it: the tip, q = 1, becomes about
                    // 1.289, so the knob reaches beyond amp.
                    q = q + (q - 0.73f) * 1.07f;  // squares off the head
                }
            }
            list.Add(Round(w), Round(amp * q) + f.Base(w));
        }
        const float end = f.SegmentStart(i + 1);
        list.Add(Round(end), f.Base(end));
    }
    aCut.mDraw(list.Count(), list.Data());
}

void LineShapes::Baby(LineCut& aCut) { Knob(aCut, true); }

void LineShapes::Classic(LineCut& aCut) { Knob(aCut, false); }

void LineShapes::Swirl(LineCut& aCut, bool aHook) {
    const Divide& dd = aCut.mData;
    const LineFrame& f = aCut.mFrame;
    const float ef = static_cast<float>(f.e);
    const float F = ef / f.d;
    const float steps = static_cast<float>(Picture::SRES2 - 1);
    // There is no shared opening point: every segment adds its own start and end, so inner joints
    // appear twice.
    PointList list(f.vertical, static_cast<size_t>(2 * (Picture::SRES2 + 2) * f.c));
    for (int i = 0; i < f.c; ++i) {
        const float s = aCut.DrawSide();
        const float u = ef * static_cast<float>(i) / f.d + 0.0f;
        const int b0 = f.Base(u);
        list.Add(Round(u), b0);
        const float r = aCut.mRnd.FSRnd(dd.mWRnd);
        const float g = u + F * (r + 0.5f);  // the swirl's centre on the baseline
        // The baseline's height at g, kept as a fraction. With ef = 400, g = 100, m = 8 and h = 50
        // it is 0.25 * 8 + 50 = 52.
        const float G = (1.0f - (ef - g) / ef) * static_cast<float>(f.m) + static_cast<float>(f.h);
        const float R = dd.mHMin + aCut.mRnd.FSRnd(dd.mHRnd);
        const float across = static_cast<float>(b0) - G;
        float B = 0.0f;
        if (across == 0.0f) {
            B = (u - g > 0.0f) ? 1.5707964f : -1.5707964f;
        } else {
            // Along goes first because the points below use Sin for along and Cos for across; B
            // thus points from the centre back toward the segment's start.
            B = Atan2(u - g, across);
        }
        float C = B;
        float D = R;
        float p = 0.0f;
        float q = 0.0f;
        for (int n = 0; n < Picture::SRES2; ++n) {
            list.Add(static_cast<int>(g + D * Sin(C) + 0.5f), static_cast<int>(G + s * D * Cos(C) + 0.5f));
            if (aHook) {
                // Uses the angle just plotted, so it must stay ahead of the update of C.
                D = (0.9f * R) * Cos(q + p * 0.15f) + (0.1f * R) * Sin(C);
                C = B + std::fabs(Sin(p) * 2.5132742f);
                p = p + PI_F / steps;
                q = q + 1.2566371f / steps;
            } else {
                C = B + std::fabs(Sin(p) * 1.5707964f);
                // q runs toward 1.3 pi, so the radius passes zero and turns negative; the curve
                // then crosses the centre to the opposite side, forming the S.
                D = R * Cos(q);
                p = p + PI_F / steps;
                q = q + 4.08407f / steps;
            }
        }
        const float v = ef * static_cast<float>(i + 1) / f.d + 0.0f;
        list.Add(Round(v), f.Base(v));
    }
    aCut.mDraw(list.Count(), list.Data());
}

void LineShapes::SSwirl(LineCut& aCut) { Swirl(aCut, false); }

void LineShapes::Hook(LineCut& aCut) { Swirl(aCut, true); }

// Ignores the style parameters and the segments' sides: one sine runs along the whole line while a
// second varies its strength.
void LineShapes::Curve(LineCut& aCut) {
    const LineFrame& f = aCut.mFrame;
    const float r1 = aCut.mRnd.FRnd();
    const float r2 = aCut.mRnd.FRnd();
    const float r3 = aCut.mRnd.FRnd();
    const float r4 = aCut.mRnd.FRnd();
    const float ef = static_cast<float>(f.e);
    const float mf = static_cast<float>(f.m);
    // About a tenth of an average piece: 800 by 600 with 8 by 6 pieces gives 1400 * 0.105 / 14 =
    // 10.5. The offset below then peaks between 0.5 and 1.5 times K.
    const float K =
        static_cast<float>(aCut.mPSizeX + aCut.mPSizeY) * 0.105f / static_cast<float>(aCut.mResX + aCut.mResY);
    float phi = (r1 + r1) * PI_F;
    const float dPhi = (ef * f.d) / (r2 * 5000.0f + 15000.0f);
    float psi = (r3 + r3) * PI_F;
    const float dPsi = (r4 * 0.4f + 0.7f) / f.d;
    // 121 points, as the loop includes both ends.
    PointList list(f.vertical, 2 * 121);
    for (int i = 0; i <= 120; ++i) {
        const float fi = static_cast<float>(i);
        const int o = Round(Sin(phi) * (K + (K * 0.5f) * Sin(psi)));
        const int along = static_cast<int>(ef * fi / 120.0f + 0.0f + 0.5f);
        const int b = static_cast<int>(mf * fi / 120.0f + static_cast<float>(f.h) + 0.5f);
        list.Add(along, Round(static_cast<float>(b + o)));
        phi = dPhi + phi;
        psi = dPsi + psi;
    }
    aCut.mDraw(list.Count(), list.Data());
}

// Must run before Divider, which reads the type stored here. Mode 0 means lines running down the
// picture, unlike Divider's mode, where a nonzero high nibble does.
void Picture::SetDividerData(STYLE type, int mode) {
    const float pw = static_cast<float>(mPSizeX) / static_cast<float>(mResX);
    const float ph = static_cast<float>(mPSizeY) / static_cast<float>(mResY);
    const float L = mode == 0 ? ph : pw;  // extent of a piece along the line
    const float W = mode == 0 ? pw : ph;  // and across it
    mDivideData.mType = type;
    // LINE, CRYSTAL, CURVE and unknown values use no parameters.
    const CutStyle* style = CutStyles::Find(type);
    if (style != nullptr && style->mSetParams != nullptr) {
        style->mSetParams(mDivideData, L, W);
    }
}

// Mode packs two flags: the high nibble selects a vertical line, the low one the second pass, so
// 0x11 is both. A style without a line function draws nothing and takes no random number.
void Picture::Divider(MemSprite& bmp, int x0, int y0, int x1, int y1, int mode) {
    const CutStyle* style = CutStyles::Find(mDivideData.mType);
    if (style == nullptr || style->mDrawLine == nullptr) {
        return;
    }
    LineFrame f;
    f.vertical = (mode & 0xF0) != 0;
    const bool secondPass = (mode & 0x0F) != 0;
    // Along positions in the shapes count from 0 without adding x0 or y0, so a line must start at
    // the picture's edge.
    if (f.vertical) {
        f.c = mResY;
        f.e = y1 - y0;
        f.h = x0;
        f.m = x1 - x0;
    } else {
        f.c = mResX;
        f.e = x1 - x0;
        f.h = y0;
        f.m = y1 - y0;
    }
    f.d = static_cast<float>(f.c);
    // The callback captures locals by reference, so cut must not be kept beyond this call.
    LineCut cut{mRnd, mDivideData, f, x0, y0, x1, y1, mPSizeX, mPSizeY, mResX, mResY,
                [&](int aLen, const int* aPoints) { DrawCut(bmp, secondPass, aLen, aPoints); }};
    style->mDrawLine(cut);
}
