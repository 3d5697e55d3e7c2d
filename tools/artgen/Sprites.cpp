// UI sprites drawn from signed distance shapes with antialiased edges and straight alpha: puzzle boxes,
// stars, lock frames, buttons, icons, the hint frame, rules and ornaments, page backgrounds.

#include "Sprites.h"

#include "Image.h"
#include "Noise.h"
#include "Tables.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace art {
namespace {

// ---- Distance helpers (negative inside) ----

float RoundRect(float aX, float aY, float aCx, float aCy, float aHw, float aHh, float aR)
{
    // Folding with the absolute value leaves one quadrant, and the box is shrunk by aR so that
    // taking aR off at the end rounds the corners. The first term measures outside the shrunk box,
    // the second inside it. For the box outline (centre 128,158, half size 118 x 150, radius 26)
    // the point (128, 8) gives qx -92 and qy 26, so the distance is 26 + 0 - 26 = 0, right on the
    // top edge. aR must not exceed either half size.
    float qx = std::fabs(aX - aCx) - (aHw - aR), qy = std::fabs(aY - aCy) - (aHh - aR);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return Sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - aR;
}

float Circle(float aX, float aY, float aCx, float aCy, float aR)
{
    return Sqrt((aX - aCx) * (aX - aCx) + (aY - aCy) * (aY - aCy)) - aR;
}

// A line with round ends: the point is projected onto the segment, t is held to 0..1 so the ends
// act as discs, and the half width is taken off. When both ends coincide l2 is 0, and t is set to
// 0 instead of dividing, which leaves a plain disc.
float Segment(float aX, float aY, float aX0, float aY0, float aX1, float aY1, float aHalfWidth)
{
    float dx = aX1 - aX0, dy = aY1 - aY0, px = aX - aX0, py = aY - aY0;
    float l2 = dx * dx + dy * dy;
    float t = l2 > 0.0f ? Clamp01((px * dx + py * dy) / l2) : 0.0f;
    float ex = px - dx * t, ey = py - dy * t;
    return Sqrt(ex * ex + ey * ey) - aHalfWidth;
}

// Five-pointed star of outer radius aR, inner radius aR * aInner, point up (exact distance, mirrored into one
// wedge of the star).
float Star(float aX, float aY, float aCx, float aCy, float aR, float aInner)
{
    // The two constants are the cosine and sine of 36 degrees. k1 and k2 are the normals of the
    // mirror lines that fold all five arms onto one half of the upper arm.
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    float px = std::fabs(aX - aCx), py = aCy - aY; // y up
    // The max with zero makes each mirror one-sided: a point already on the wanted side has its
    // projection clamped to 0 and stays put. The folds depend on each other's result, so their
    // order and the final absolute value must stay as they are.
    float d1 = std::max(k1x * px + k1y * py, 0.0f);
    px -= 2.0f * d1 * k1x;
    py -= 2.0f * d1 * k1y;
    float d2 = std::max(k2x * px + k2y * py, 0.0f);
    px -= 2.0f * d2 * k2x;
    py -= 2.0f * d2 * k2y;
    px = std::fabs(px);
    // Moves the origin to the tip of the upper arm, from which the edge below is measured.
    py -= aR;
    // The edge from the tip to the inner corner, for a star of radius 1. The real edge is aR times
    // as long, which is why h is clamped to 0..aR and not to 0..1.
    float bax = aInner * -k1y, bay = aInner * k1x - 1.0f;
    float h = Clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, aR);
    float ex = px - bax * h, ey = py - bay * h;
    // The cross product tells on which side of the edge the point lies. At the star's centre px is
    // 0 and py is -aR, so the product is negative and the distance comes out negative, as for the
    // other shapes.
    float sgn = (py * bax - px * bay) < 0.0f ? -1.0f : 1.0f;
    return Sqrt(ex * ex + ey * ey) * sgn;
}

// Paints a shape: aDist(x, y) gives the signed distance, aCol(x, y, d) the colour and opacity.
void Shape(Image& aImg, const std::function<float(float, float)>& aDist, const std::function<Rgba(float, float, float)>& aCol)
{
    // Walks every pixel and samples at its centre, hence the added half. The colour function is
    // called only for pixels the shape touches, so it may see distances up to 0.5 but none beyond.
    for (int y = 0; y < aImg.Height(); ++y) {
        for (int x = 0; x < aImg.Width(); ++x) {
            float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            float d = aDist(fx, fy);
            // The edge is a ramp one pixel wide: distance -0.5 gives full cover, 0 gives half, 0.5
            // gives none. That holds only if aDist answers in pixels, so a shape built in other
            // units has to scale its result back.
            float cov = Clamp01(0.5f - d);
            if (cov <= 0.0f) {
                continue;
            }
            Rgba c = aCol(fx, fy, d);
            aImg.Blend(x, y, {c.r, c.g, c.b}, cov * c.a);
        }
    }
}

// A soft shadow of a shape, offset and blurred by the distance field.
void Shadow(Image& aImg, const std::function<float(float, float)>& aDist, float aDx, float aDy, float aBlur, float aAlpha)
{
    for (int y = 0; y < aImg.Height(); ++y) {
        for (int x = 0; x < aImg.Width(); ++x) {
            // Subtracting the offset from the sample point moves the shadow by plus that offset.
            // The shadow covers the inside of the shape as well, so it has to be painted before
            // the shape that casts it.
            float d = aDist(float(x) + 0.5f - aDx, float(y) + 0.5f - aDy);
            // On the edge of the moved shape the opacity is half of aAlpha; it reaches aAlpha at
            // aBlur pixels inside and nothing at aBlur pixels outside.
            float a = (1.0f - SmoothStep(-aBlur, aBlur, d)) * aAlpha;
            if (a > 0.0f) {
                aImg.Blend(x, y, Rgb{0.0f, 0.0f, 0.0f}, a);
            }
        }
    }
}

// Turns a plain colour into what a Shape colour function must return, opaque unless told
// otherwise; Shape still multiplies in the edge cover.
Rgba Op(Rgb aC, float aA = 1.0f) { return {aC.r, aC.g, aC.b, aA}; }

// ---- Boxes ----

constexpr int BOX_W = 256, BOX_H = 320;
// The picture window, x 32 to 224 and y 32 to 288, shared by both box layers. BoxBase makes its
// recess 4 pixels larger on each side and BoxTop cuts its opening to exactly this size, so the
// frame overlaps the recess and no gap shows between them. Change it and both layers follow.
constexpr float WIN_X0 = 32.0f, WIN_Y0 = 32.0f, WIN_W = 192.0f, WIN_H = 256.0f;

// One colour scheme for a box. mName becomes the end of the file names. BoxBase runs from mLight
// to mDark, while BoxTop runs from a brightened mLight to mMid, which keeps the frame lighter than
// the body under it.
struct Tone {
    const char* mName;
    Rgb mLight, mMid, mDark;
};

// The lower layer of a box, painted back to front: shadow, body, then the dark recess. The outline
// is the same as in BoxTop and ends at y 308 of 320, which leaves room below for the shadow.
Image BoxBase(const Tone& aT)
{
    Image img(BOX_W, BOX_H);
    auto outer = [](float aX, float aY) { return RoundRect(aX, aY, 128.0f, 158.0f, 118.0f, 150.0f, 26.0f); };
    Shadow(img, outer, 0.0f, 6.0f, 7.0f, 0.45f);
    Shape(img, outer, [&](float aX, float aY, float aD) {
        float t = aY / float(BOX_H);
        Rgb c = Mix(aT.mLight, aT.mDark, t);
        // Bevel: light along the top edge, dark along the bottom.
        float rim = 1.0f - SmoothStep(-10.0f, -2.0f, aD);
        // Here rim is 1 deep inside and 0 near the edge, so the body is scaled by 0.85 and the
        // border by up to 1.15. The added white is confined to the border too and fades from top
        // to bottom through 1 - t.
        c = c * (0.85f + 0.3f * (1.0f - rim)) + Rgb{0.12f, 0.12f, 0.12f} * ((1.0f - rim) * (1.0f - t));
        c = c * (0.96f + 0.06f * ValueNoise(aX * 0.2f, aY * 0.2f, 9U));
        return Op(c);
    });
    // The recess where the thumbnail sits.
    auto win = [](float aX, float aY) { return RoundRect(aX, aY, WIN_X0 + WIN_W * 0.5f, WIN_Y0 + WIN_H * 0.5f, WIN_W * 0.5f + 4.0f, WIN_H * 0.5f + 4.0f, 12.0f); };
    Shape(img, win, [&](float, float aY, float aD) {
        // 0 on the floor of the recess and 1 at its edge. The edge drops to a quarter of mDark in
        // the upper half but only to 0.35 of it in the lower half (0.5 - 0.6 * 0.25), so the
        // recess looks sunk under light from above.
        float inner = SmoothStep(-6.0f, 0.0f, aD);
        return Op(Mix(aT.mDark * 0.5f, aT.mDark * 0.25f, inner * (aY < 160.0f ? 1.0f : 0.6f)));
    });
    return img;
}

Image BoxTop(const Tone& aT)
{
    Image img(BOX_W, BOX_H);
    auto outer = [](float aX, float aY) { return RoundRect(aX, aY, 128.0f, 158.0f, 118.0f, 150.0f, 26.0f); };
    auto win = [](float aX, float aY) { return RoundRect(aX, aY, WIN_X0 + WIN_W * 0.5f, WIN_Y0 + WIN_H * 0.5f, WIN_W * 0.5f, WIN_H * 0.5f, 10.0f); };
    // The frame ring: inside the outer edge and outside the window.
    auto ring = [&](float aX, float aY) { return std::max(outer(aX, aY) + 6.0f, -win(aX, aY)); };
    // In distance terms max intersects two shapes and a minus sign turns one inside out. Adding 6
    // to the outer distance pulls that edge in by 6 pixels, so a border of the base stays visible
    // around the frame.
    Shape(img, ring, [&](float aX, float aY, float aD) {
        float t = aY / float(BOX_H);
        Rgb c = Mix(aT.mLight * 1.15f, aT.mMid, t);
        float wd = win(aX, aY);
        float od = outer(aX, aY) + 6.0f;
        // Rounded profile: bright crest in the middle of the ring, darker towards both edges.
        float across = Clamp01(std::min(wd, -od) / 10.0f);
        // At the sides the ring runs from x 16 to 32, so its middle is 8 pixels from either edge,
        // across peaks at 0.8 and the factor at about 1.1. The square root makes the brightness
        // climb quickly at the edges and flatten at the crest.
        c = c * (0.7f + 0.45f * Sqrt(across));
        // A glossy band over the top half.
        float gloss = SmoothStep(150.0f, 40.0f, aY) * 0.18f * (1.0f - SmoothStep(0.0f, 1.0f, across * 0.3f));
        // The band's step has its limits in reverse order, so it falls as y grows: full strength
        // above 40, gone below 150.
        c += Rgb{gloss, gloss, gloss};
        (void)aD;
        return Op(c);
    });
    // A thin gold inner lip around the picture.
    auto lip = [&](float aX, float aY) { return std::fabs(win(aX, aY) - 1.5f) - 1.5f; };
    // The lip is the band from 0 to 3 pixels outside the window edge, so it lies on the frame and
    // leaves the opening clear. It must come after the ring or the ring would cover it.
    Shape(img, lip, [](float, float aY, float) { return Op(Mix(Hex(0xfff0b0), Hex(0xc08a30), aY / 320.0f)); });
    return img;
}

// ---- Stars, lock, ornaments ----

Image StarSprite(bool aLit)
{
    Image img(64, 64);
    // With the centre at 33.5 and a radius of 29 the tip sits at y 4.5. Both states use this one
    // outline, so a lit star can replace an unlit one without a jump.
    auto d = [](float aX, float aY) { return Star(aX, aY, 32.0f, 33.5f, 29.0f, 0.45f); };
    if (aLit) {
        Shadow(img, d, 0.0f, 2.0f, 2.5f, 0.4f);
        Shape(img, d, [&](float aX, float aY, float aD) {
            Rgb c = Mix(Hex(0xfff3a0), Hex(0xf0a010), SmoothStep(8.0f, 60.0f, aY + aX * 0.3f));
            float rim = SmoothStep(-3.0f, -0.5f, aD);
            c = Mix(c, Hex(0xa05a00), rim * 0.8f);
            // Facets: the half of each arm away from the light is darker.
            float a = Atan2(aX - 32.0f, -(aY - 33.5f));
            // The angle runs clockwise from straight up, and the shade flips every 18 degrees: 0
            // to 18 gets 1.05, 18 to 36 gets 0.85, and so on round the star.
            float facet = Fract(a / (TAU / 10.0f)) > 0.5f ? 0.85f : 1.05f;
            return Op(c * facet);
        });
    } else {
        Shape(img, d, [&](float, float aY, float aD) {
            float rim = SmoothStep(-3.0f, -0.5f, aD);
            Rgb c = Mix(Hex(0x8a8a94), Hex(0x4a4a54), aY / 64.0f);
            return Op(Mix(c, Hex(0x2a2a30), rim));
        });
    }
    return img;
}

// Padlock frame aK of 8: the shackle lifts, then swings open about its right leg.
Image LockFrame(int aK)
{
    Image img(128, 128);
    // aK runs from 0 to 7. The lift grows over frames 1 to 3 (about 4.7, 9.3 and 14 pixels) and
    // then holds, while the swing starts at frame 4 with 0.475 and ends at frame 7 with 1.9, about
    // 109 degrees.
    float lift = std::min(1.0f, float(aK) / 3.0f) * 14.0f;
    float swing = aK <= 3 ? 0.0f : float(aK - 3) / 4.0f * 1.9f; // radians
    // The pivot's x is that of the right leg, cx + arcR = 84, and its y rises with the lift, so
    // the turn starts from where frame 3 left the shackle.
    float px = 84.0f, py = 62.0f - lift;                     // pivot: top of the right leg
    auto shackle = [&](float aX, float aY) {
        // Rotate the point into the shackle's own frame.
        float dx = aX - px, dy = aY - py;
        float c = Cos(swing), s = Sin(swing);
        // The sample point is turned backwards by the swing, which is the same as turning the
        // shackle forwards. With y pointing down that is clockwise on screen, so the left leg goes
        // up and over to the right.
        float lx = px + dx * c + dy * s, ly = py - dx * s + dy * c;
        float cx = 64.0f, cy = 46.0f - lift;
        float arcR = 20.0f;
        float d;
        // Above the arc's centre line the shackle is half a ring, below it two straight legs. All
        // parts share the half width 6.5 and meet at cy, so the joints don't show.
        if (ly < cy) {
            d = std::fabs(Sqrt((lx - cx) * (lx - cx) + (ly - cy) * (ly - cy)) - arcR) - 6.5f;
        } else {
            float legY = 70.0f - lift;
            float dl = Segment(lx, ly, cx - arcR, cy, cx - arcR, legY, 6.5f);
            // The right leg is 8 pixels longer. At full lift its centre line still ends at 78 - 14
            // = 64, below the body's top edge at 60, while the left one ends at 56 and has come
            // free.
            float dr = Segment(lx, ly, cx + arcR, cy, cx + arcR, legY + 8.0f, 6.5f);
            d = std::min(dl, dr);
        }
        return d;
    };
    Shape(img, shackle, [&](float aX, float, float aD) {
        // aD is -6.5 on the tube's centre line and 0 at its edge. The shift of 0.6 puts the
        // brightest line about 2.5 pixels off the centre, on both sides, which gives a metal look.
        float shine = 0.5f + 0.5f * Cos((aD + 6.5f) / 13.0f * PI - 0.6f);
        (void)aX;
        return Op(Mix(Hex(0x6a6a74), Hex(0xe8e8f0), shine));
    });
    auto body = [](float aX, float aY) { return RoundRect(aX, aY, 64.0f, 88.0f, 34.0f, 28.0f, 8.0f); };
    // The body is painted after the shackle so that it hides the ends of the legs; its shadow also
    // falls on the shackle.
    Shadow(img, body, 0.0f, 3.0f, 3.0f, 0.4f);
    Shape(img, body, [&](float aX, float aY, float aD) {
        Rgb c = Mix(Hex(0xffe080), Hex(0xb07010), (aY - 60.0f) / 56.0f);
        float rim = SmoothStep(-4.0f, -0.5f, aD);
        c = Mix(c, Hex(0x7a4a08), rim * 0.7f);
        c = c + Rgb{0.15f, 0.12f, 0.05f} * (SmoothStep(75.0f, 62.0f, aY) * 0.8f);
        (void)aX;
        return Op(c);
    });
    auto hole = [](float aX, float aY) { return std::min(Circle(aX, aY, 64.0f, 84.0f, 6.0f), Segment(aX, aY, 64.0f, 86.0f, 64.0f, 100.0f, 2.8f)); };
    Shape(img, hole, [](float, float, float) { return Op(Hex(0x2a1a08)); });
    // Only the last frame glows, once the shackle is fully open.
    if (aK == 7) {
        img.Glow(64.0f, 80.0f, 60.0f, Hex(0xfff0a0) * 0.25f);
    }
    return img;
}

// ---- Buttons and icons ----

struct Palette {
    // The face runs from mTop to mBottom, or the other way round when pressed; mEdge darkens the
    // outline.
    Rgb mTop, mBottom, mEdge;
};

Image Button(int aW, int aH, const Palette& aP, bool aPressed)
{
    Image img(aW, aH);
    // The corner radius follows the shorter side: 33.6 for a 480 x 112 button, whose half height
    // is 48, so the corners always fit.
    float r = float(std::min(aW, aH)) * 0.3f;
    float inset = 6.0f;
    float dy = aPressed ? 3.0f : 0.0f;
    // The face of a 112 high button spans y 6 to 102, and 9 to 105 when pressed. Both states have
    // the same size, so pressing moves the face down by 3 pixels without resizing it, and the
    // space left below holds the shadow.
    auto shape = [&](float aX, float aY) { return RoundRect(aX, aY, float(aW) * 0.5f, float(aH) * 0.5f - 2.0f + dy, float(aW) * 0.5f - inset, float(aH) * 0.5f - inset - 2.0f, r); };
    Shadow(img, shape, 0.0f, aPressed ? 1.5f : 4.0f, aPressed ? 2.0f : 4.0f, aPressed ? 0.3f : 0.45f);
    Shape(img, shape, [&](float, float aY, float aD) {
        // Taking dy off as well makes the shading travel with the face, so a pressed button keeps
        // its gradient in place relative to its edges.
        float t = Clamp01((aY - inset - dy) / (float(aH) - 2.0f * inset));
        // Pressed swaps the two ends and dims them, so the dark colour is on top and the face
        // looks hollow instead of raised.
        Rgb c = aPressed ? Mix(aP.mBottom * 0.85f, aP.mTop * 0.9f, t) : Mix(aP.mTop, aP.mBottom, t);
        float rim = SmoothStep(-3.5f, -0.5f, aD);
        c = Mix(c, aP.mEdge, rim * 0.8f);
        if (!aPressed) {
            // Soft highlight on the upper part.
            float hl = (1.0f - SmoothStep(0.0f, 0.5f, t)) * (1.0f - rim) * 0.18f;
            c += Rgb{hl, hl, hl};
        } else {
            // Inner shadow along the top.
            c = c * (1.0f - 0.25f * (1.0f - SmoothStep(0.0f, 0.25f, t)));
        }
        return Op(c);
    });
    return img;
}

// The light laid over a button while the mouse rests on it: a soft glow over its face and a bright rim, in
// the shape of Button(aW, aH, ..., false), so one overlay serves every colour of that size.
Image ButtonHover(int aW, int aH)
{
    Image img(aW, aH);
    float r = float(std::min(aW, aH)) * 0.3f;
    float inset = 6.0f;
    // Must stay equal to the unpressed outline in Button, radius and inset included, or the rim of
    // the light would miss the button's edge.
    auto shape = [&](float aX, float aY) { return RoundRect(aX, aY, float(aW) * 0.5f, float(aH) * 0.5f - 2.0f, float(aW) * 0.5f - inset, float(aH) * 0.5f - inset - 2.0f, r); };
    Shape(img, shape, [&](float, float aY, float aD) {
        float t = Clamp01((aY - inset) / (float(aH) - 2.0f * inset));
        float rim = SmoothStep(-5.0f, -0.5f, aD);
        // The opacity falls from 0.16 at the top of the face to 0.08 at the bottom, and the rim
        // adds up to 0.5. The light is kept in alpha alone, over one fixed near-white colour, so
        // the button beneath shows through.
        float a = 0.08f + 0.08f * (1.0f - t) + 0.5f * rim;
        return Rgba{1.0f, 1.0f, 0.96f, a};
    });
    return img;
}

// The mark of a finished puzzle: a white tick on a green disc with a gold rim.
Image DoneBadge()
{
    Image img(96, 96);
    auto disc = [](float aX, float aY) { return Circle(aX, aY, 48.0f, 46.0f, 40.0f); };
    Shadow(img, disc, 0.0f, 3.0f, 3.0f, 0.45f);
    Shape(img, disc, [&](float, float aY, float aD) {
        Rgb c = Mix(Hex(0x8ae070), Hex(0x2a8a34), aY / 96.0f);
        // The outer 3 pixels are pure gold, blending into green over the next 3.
        float rim = SmoothStep(-6.0f, -3.0f, aD);
        c = Mix(c, Mix(Hex(0xfff0b0), Hex(0xc08a30), aY / 96.0f), rim);
        return Op(c);
    });
    auto tick = [](float aX, float aY) {
        // Both strokes share the point (42, 61) and the same width, so their round ends merge into
        // a smooth corner.
        return std::min(Segment(aX, aY, 29.0f, 48.0f, 42.0f, 61.0f, 6.5f), Segment(aX, aY, 42.0f, 61.0f, 67.0f, 33.0f, 6.5f));
    };
    Shadow(img, tick, 0.0f, 2.0f, 1.5f, 0.35f);
    Shape(img, tick, [](float, float, float) { return Op(Hex(0xffffff)); });
    return img;
}

// The common look of the icons: a soft shadow and a near-white fill on a 96 x 96 canvas. A caller
// supplies only the outline, in pixels of that canvas, and should stay clear of the border so the
// shadow isn't cut off.
Image Icon(const std::function<float(float, float)>& aDist)
{
    Image img(96, 96);
    Shadow(img, aDist, 0.0f, 2.0f, 2.0f, 0.35f);
    Shape(img, aDist, [](float, float aY, float) { return Op(Mix(Hex(0xffffff), Hex(0xe4ecf4), aY / 96.0f)); });
    return img;
}

float Speaker(float aX, float aY)
{
    float box = RoundRect(aX, aY, 26.0f, 48.0f, 9.0f, 12.0f, 2.0f);
    // The cone: a trapezoid from the box to a taller mouth.
    float t = Clamp01((aX - 30.0f) / 22.0f);
    // Half the height of the cone at this x: 12 at x 30, 20 at x 41, 28 at x 52.
    float hh = Lerp(12.0f, 28.0f, t);
    // Intersects the two upright ends with the sloping sides. The sides are measured vertically,
    // not across the slope, so the value is exact in sign but only approximate as a distance.
    float cone = std::max(std::max(30.0f - aX, aX - 52.0f), std::fabs(aY - 48.0f) - hh);
    return std::min(box, cone);
}

// ---- Frames, backgrounds ----

Image HelpFrame()
{
    const int w = 640, h = 840;
    Image img(w, h);
    auto outer = [&](float aX, float aY) { return RoundRect(aX, aY, 320.0f, 420.0f, 320.0f, 420.0f, 18.0f); };
    auto inner = [&](float aX, float aY) { return RoundRect(aX, aY, 320.0f, 420.0f, 300.0f, 400.0f, 3.0f); };
    auto ring = [&](float aX, float aY) { return std::max(outer(aX, aY), -inner(aX, aY)); };
    Shape(img, ring, [&](float aX, float aY, float) {
        // Distance to the nearer edge of the frame. The frame is 20 pixels wide, so this peaks at
        // 10, across at 0.5 and the sine at 1: the wood is brightest along the middle and dark at
        // both edges.
        float a = std::min(-outer(aX, aY), inner(aX, aY));
        float across = Clamp01(a / 20.0f);
        float prof = Sin(across * PI);
        // Carved wood with a gilded inner bead.
        float grain = 0.5f + 0.5f * Sin((aX + aY) * 0.05f + 6.0f * Fbm(aX / 60.0f, aY / 60.0f, 4, 3U));
        Rgb wood = Mix(Hex(0x4a2a14), Hex(0x8a5a2a), grain) * (0.6f + 0.55f * prof);
        float bead = 1.0f - SmoothStep(2.0f, 4.0f, std::fabs(a - 3.5f));
        Rgb gold = Mix(Hex(0xffe8a0), Hex(0xa87020), aY / float(h));
        return Op(Mix(wood, gold, bead));
    });
    return img;
}

// Computes each pixel in one pass: vertical gradient, glow, jigsaw lines, grain, then darkening
// towards the corners. aSeed decides the knobs and the grain, so the same arguments give the same
// page.
Image Background(Rgb aTop, Rgb aBottom, Rgb aGlow, Rgb aLine, uint32_t aSeed)
{
    const int w = 768, h = 1366;
    Image img(w, h);
    const float cell = 96.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            Rgb c = Mix(aTop, aBottom, fy / float(h));
            float gx = fx - 384.0f, gy = fy - 420.0f;
            // A round glow centred at (384, 420), 0.35 strong in the middle and about 0.21 at 380
            // pixels from it.
            c += aGlow * (0.35f * Exp(-(gx * gx + gy * gy) / (2.0f * 380.0f * 380.0f)));
            // A faint jigsaw grid: every cell edge is straight but for a round knob in its middle, bulging to
            // the side its hash picks.
            auto edgeDist = [&](float aPerp, float aAlong, uint32_t aId) {
                // The side comes from the edge's own hash, so the pixels on both sides of an edge
                // agree on where its knob goes.
                float sgn = (Hash32(aId) & 1U) ? 1.0f : -1.0f;
                float m = aAlong - cell * 0.5f;
                // The line is open for 8.3 pixels either side of the middle, and inside that gap
                // the distance is taken to the nearer end. 8.3 is where the knob's circle crosses
                // the line: the root of 13 * 13 - 10 * 10. Change the circle and this number has
                // to change too.
                float dLine = std::fabs(m) > 8.3f ? std::fabs(aPerp) : Sqrt(aPerp * aPerp + (std::fabs(m) - 8.3f) * (std::fabs(m) - 8.3f));
                float dArc = 1e9f;
                // Only the part of the circle on the bulging side counts; without the test its
                // remaining arc would close the neck of the knob.
                if (aPerp * sgn > 0.0f) {
                    dArc = std::fabs(Circle(aPerp, m, sgn * 10.0f, 0.0f, 13.0f));
                }
                return std::min(dLine, dArc);
            };
            // Picks the nearest upright edge and, below, the nearest level one. At (100, 50) ex is
            // 1 and ey 0, so the point is 4 pixels right of that edge and 50 along it. One edge of
            // each kind is enough because a knob reaches 23 pixels, less than half a cell.
            int ex = int(FloorF(fx / cell + 0.5f)), ey = int(FloorF(fy / cell));
            int hx = int(FloorF(fx / cell)), hy = int(FloorF(fy / cell + 0.5f));
            float dv = edgeDist(fx - float(ex) * cell, fy - float(ey) * cell, Hash2(ex, ey, aSeed));
            // The level edges use a shifted seed so that their knobs don't repeat the choice of
            // the upright edges with the same indices.
            float dh = edgeDist(fy - float(hy) * cell, fx - float(hx) * cell, Hash2(hx, hy, aSeed + 7U));
            float d = std::min(dv, dh);
            float line = 1.0f - SmoothStep(0.4f, 1.6f, d);
            c = Mix(c, aLine, line * 0.1f);
            // Paper-like texture.
            c = c * (0.97f + 0.05f * Fbm(fx / 6.0f, fy / 6.0f, 3, aSeed + 2U));
            float vx = fx / float(w) * 2.0f - 1.0f, vy = fy / float(h) * 2.0f - 1.0f;
            // The darkening is 0 in the middle, 17.5 percent halfway along a side and 35 percent
            // in the corners, where both squares are 1.
            c = c * (1.0f - 0.35f * (vx * vx + vy * vy) * 0.5f);
            img.Set(x, y, c);
        }
    }
    return img;
}

// A small rule with fading ends, and a diamond ornament.
Image Rule()
{
    Image img(512, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 512; ++x) {
            float t = (float(x) + 0.5f) / 512.0f;
            // The first two factors fade the outer 15 percent at each end, about 77 pixels. The
            // last sets the thickness: rows 2 to 5 come out at 1 and rows 0, 1, 6 and 7 at 0.
            float a = SmoothStep(0.0f, 0.15f, t) * SmoothStep(1.0f, 0.85f, t) * Clamp01(2.5f - std::fabs(float(y) + 0.5f - 4.0f));
            img.Set(x, y, Hex(0xf0d890), a);
        }
    }
    return img;
}

// ---- The logo: a jigsaw piece emblem and the title in a stroke alphabet ----

// Capital letters as polylines on a 4 x 6 grid (x right, y down); a break in a polyline is {-1, -1}.
const std::vector<std::pair<float, float>>& Glyph(char aC)
{
    // The tables are static, so they are built once and the returned reference stays valid. That
    // matters because TextDist asks for every letter again at every pixel.
    static const std::vector<std::pair<float, float>> Z = {{0, 0}, {4, 0}, {0, 6}, {4, 6}};
    static const std::vector<std::pair<float, float>> E = {{4, 0}, {0, 0}, {0, 6}, {4, 6}, {-1, -1}, {0, 3}, {3, 3}};
    static const std::vector<std::pair<float, float>> L = {{0, 0}, {0, 6}, {4, 6}};
    static const std::vector<std::pair<float, float>> K = {{0, 0}, {0, 6}, {-1, -1}, {4, 0}, {0, 3.5f}, {-1, -1}, {1.3f, 2.6f}, {4, 6}};
    static const std::vector<std::pair<float, float>> O = {{2, 0}, {3.4f, 0.6f}, {4, 2}, {4, 4}, {3.4f, 5.4f}, {2, 6}, {0.6f, 5.4f}, {0, 4}, {0, 2}, {0.6f, 0.6f}, {2, 0}};
    static const std::vector<std::pair<float, float>> R = {{0, 6}, {0, 0}, {3, 0}, {4, 0.8f}, {4, 2.2f}, {3, 3}, {0, 3}, {-1, -1}, {2, 3}, {4, 6}};
    static const std::vector<std::pair<float, float>> J = {{4, 0}, {4, 4.5f}, {3.2f, 5.7f}, {2, 6}, {0.8f, 5.7f}, {0, 4.5f}};
    static const std::vector<std::pair<float, float>> I = {{2, 0}, {2, 6}};
    static const std::vector<std::pair<float, float>> G = {{4, 1}, {3.2f, 0.2f}, {2, 0}, {0.6f, 0.6f}, {0, 2}, {0, 4}, {0.6f, 5.4f}, {2, 6}, {3.4f, 5.4f}, {4, 4}, {4, 3.2f}, {2.3f, 3.2f}};
    static const std::vector<std::pair<float, float>> S = {{4, 0.8f}, {3, 0}, {1, 0}, {0, 0.9f}, {0, 2}, {1, 2.9f}, {3, 3.1f}, {4, 4}, {4, 5.1f}, {3, 6}, {1, 6}, {0, 5.2f}};
    static const std::vector<std::pair<float, float>> A = {{0, 6}, {2, 0}, {4, 6}, {-1, -1}, {0.8f, 3.8f}, {3.2f, 3.8f}};
    static const std::vector<std::pair<float, float>> W = {{0, 0}, {1, 6}, {2, 2.5f}, {3, 6}, {4, 0}};
    // A character without a drawing gets an empty list: TextDist draws nothing for it but still
    // moves the pen, so a space works as a gap.
    static const std::vector<std::pair<float, float>> NONE;
    switch (aC) {
    case 'Z': return Z;
    case 'E': return E;
    case 'L': return L;
    case 'K': return K;
    case 'O': return O;
    case 'R': return R;
    case 'J': return J;
    case 'I': return I;
    case 'G': return G;
    case 'S': return S;
    case 'A': return A;
    case 'W': return W;
    default: return NONE;
    }
}

// Distance to the nearest stroke of the whole text, with aX0, aY0 as the top left of the first
// letter's grid and aScale pixels per grid unit. Text without strokes returns 1e9, which is far
// outside everywhere.
float TextDist(float aX, float aY, const char* aText, float aX0, float aY0, float aScale, float aAdvance, float aHalfWidth)
{
    float best = 1e9f;
    float pen = aX0;
    for (const char* p = aText; *p; ++p) {
        const auto& g = Glyph(*p);
        for (size_t i = 1; i < g.size(); ++i) {
            // Skips both pairs that touch a break. In E the stroke ends at (4, 6), the pairs into
            // and out of (-1, -1) are dropped, and drawing resumes at (0, 3). A negative x is
            // therefore reserved for breaks.
            if (g[i].first < 0.0f || g[i - 1].first < 0.0f) {
                continue;
            }
            best = std::min(best, Segment(aX, aY, pen + g[i - 1].first * aScale, aY0 + g[i - 1].second * aScale,
                                          pen + g[i].first * aScale, aY0 + g[i].second * aScale, aHalfWidth));
        }
        pen += aAdvance;
    }
    return best;
}

Image Logo()
{
    const int w = 640, h = 240;
    Image img(w, h);
    auto banner = [&](float aX, float aY) { return RoundRect(aX, aY, 320.0f, 120.0f, 310.0f, 100.0f, 40.0f); };
    Shadow(img, banner, 0.0f, 6.0f, 8.0f, 0.45f);
    Shape(img, banner, [&](float, float aY, float aD) {
        Rgb c = Mix(Hex(0x2a4a9a), Hex(0x142454), aY / float(h));
        float rim = 1.0f - SmoothStep(-8.0f, -5.0f, aD);
        float gold = 1.0f - SmoothStep(1.5f, 3.0f, std::fabs(aD + 10.0f));
        c = Mix(c, Mix(Hex(0xffe8a0), Hex(0xc08a30), aY / float(h)), gold);
        (void)rim;
        return Op(c);
    });
    // Letters are 4 * 9.5 = 38 wide and 57 high. This line runs from x 164 to 482 and the next
    // from 214 to 522, which leaves the space left of 214 for the emblem, whose knob ends at x
    // 182.
    auto title1 = [&](float aX, float aY) { return TextDist(aX, aY, "ZELKOR", 164.0f, 46.0f, 9.5f, 56.0f, 5.5f); };
    auto title2 = [&](float aX, float aY) { return TextDist(aX, aY, "JIGSAW", 214.0f, 126.0f, 9.5f, 54.0f, 5.5f); };
    auto text = [&](float aX, float aY) { return std::min(title1(aX, aY), title2(aX, aY)); };
    Shadow(img, text, 2.0f, 3.0f, 2.0f, 0.5f);
    Shape(img, text, [&](float, float aY, float) {
        // The fraction starts again at y 39.6 and 127.6, so each line of the title gets its own
        // run from pale to gold: y 46 gives 0.07 and y 130 gives 0.03.
        float t = Fract(aY / 88.0f + 0.55f);
        return Op(Mix(Hex(0xfff6d0), Hex(0xf0b040), t));
    });
    // A jigsaw piece emblem at the left of the second line.
    auto piece = [&](float aX, float aY) {
        float body = RoundRect(aX, aY, 130.0f, 160.0f, 34.0f, 34.0f, 4.0f);
        float knobTop = Circle(aX, aY, 130.0f, 120.0f, 12.0f);
        float knobRight = Circle(aX, aY, 170.0f, 160.0f, 12.0f);
        float holeLeft = Circle(aX, aY, 100.0f, 160.0f, 11.0f);
        // min joins the body with its two knobs, and max with the negated circle then cuts the
        // hole. The cut comes last so that it applies to the joined piece.
        return std::max(std::min(std::min(body, knobTop), knobRight), -holeLeft);
    };
    Shape(img, piece, [&](float aX, float aY, float aD) {
        Rgb c = Mix(Hex(0xff8a3a), Hex(0xd03a2a), (aX + aY - 200.0f) / 120.0f);
        float rim = SmoothStep(-4.0f, -0.5f, aD);
        return Op(Mix(c, Hex(0x6a1a0a), rim * 0.7f));
    });
    return img;
}

// The application's icon at aSize x aSize: the logo's jigsaw piece on a dark blue tile with a gold rim,
// drawn from distances in a 256-unit square so every size is drawn sharp rather than scaled.
Image AppIcon(int aSize)
{
    const float s = float(aSize) / 256.0f;
    Image img(aSize, aSize);
    // Points are divided by s to reach the 256-unit square and the distance is multiplied by s to
    // return to pixels. Without the second step the one-pixel edge in Shape would be blurred at
    // large sizes and hard at small ones.
    auto tile = [s](float aX, float aY) { return RoundRect(aX / s, aY / s, 128.0f, 128.0f, 112.0f, 112.0f, 44.0f) * s; };
    auto pieceUnits = [](float aX, float aY) {
        float body = RoundRect(aX, aY, 118.0f, 140.0f, 54.0f, 54.0f, 8.0f);
        float knobTop = Circle(aX, aY, 118.0f, 78.0f, 23.0f);
        float knobRight = Circle(aX, aY, 180.0f, 140.0f, 23.0f);
        float holeLeft = Circle(aX, aY, 62.0f, 140.0f, 21.0f);
        return std::max(std::min(std::min(body, knobTop), knobRight), -holeLeft);
    };
    auto piece = [&](float aX, float aY) { return pieceUnits(aX / s, aY / s) * s; };
    // At size 16 the scaled blur would be 0.375 pixels; the lower limit of 1 keeps the shadow soft
    // in the small icons.
    Shadow(img, tile, 0.0f, 4.0f * s, std::max(1.0f, 6.0f * s), 0.35f);
    Shape(img, tile, [&](float, float aY, float aD) {
        Rgb c = Mix(Hex(0x2a4a9a), Hex(0x142454), aY / float(aSize));
        // The gold line lies 12 units inside the tile's edge, which is where the SVG's second
        // rectangle has it: the tile starts at 16 and the line at 28. Change both together.
        float gold = 1.0f - SmoothStep(1.5f * s, 3.5f * s, std::fabs(aD + 12.0f * s));
        return Op(Mix(c, Mix(Hex(0xffe8a0), Hex(0xc08a30), aY / float(aSize)), gold));
    });
    Shadow(img, piece, 3.0f * s, 6.0f * s, std::max(1.0f, 6.0f * s), 0.5f);
    Shape(img, piece, [&](float aX, float aY, float aD) {
        Rgb c = Mix(Hex(0xff8a3a), Hex(0xd03a2a), (aX + aY) / (2.0f * float(aSize)));
        float rim = SmoothStep(-6.0f * s, -0.5f, aD);
        return Op(Mix(c, Hex(0x6a1a0a), rim * 0.7f));
    });
    return img;
}

// The same icon as SVG, for the icon theme's scalable size.
const char* APP_ICON_SVG = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2a4a9a"/>
      <stop offset="1" stop-color="#142454"/>
    </linearGradient>
    <linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffe8a0"/>
      <stop offset="1" stop-color="#c08a30"/>
    </linearGradient>
    <linearGradient id="piece" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#ff8a3a"/>
      <stop offset="1" stop-color="#d03a2a"/>
    </linearGradient>
    <mask id="hole">
      <rect width="256" height="256" fill="#fff"/>
      <circle cx="62" cy="140" r="21" fill="#000"/>
    </mask>
  </defs>
  <rect x="16" y="16" width="224" height="224" rx="44" fill="url(#tile)"/>
  <rect x="28" y="28" width="200" height="200" rx="32" fill="none" stroke="url(#rim)" stroke-width="4"/>
  <g mask="url(#hole)" fill="url(#piece)">
    <rect x="64" y="86" width="108" height="108" rx="8"/>
    <circle cx="118" cy="78" r="23"/>
    <circle cx="180" cy="140" r="23"/>
  </g>
</svg>
)svg";

} // namespace

// Writes the PNG sizes and the SVG. A failed file is reported and the rest are still written, but
// the result is then false. The directory is used as given and isn't created here.
bool WriteAppIcons(const std::filesystem::path& aDir)
{
    bool ok = true;
    for (int size : {16, 24, 32, 48, 64, 128, 192, 256, 512}) {
        const std::string name = std::string(APP_ICON_NAME) + "-" + std::to_string(size) + ".png";
        if (!AppIcon(size).SavePng(aDir / name, true)) {
            std::fprintf(stderr, "artgen: cannot write %s\n", name.c_str());
            ok = false;
        }
    }
    const std::filesystem::path svg = aDir / (std::string(APP_ICON_NAME) + ".svg");
    // Binary mode keeps the line ends of the SVG text as they are on every platform.
    if (std::FILE* f = std::fopen(svg.string().c_str(), "wb")) {
        const std::string text = APP_ICON_SVG;
        // The write stands before && ok so that it runs even when an earlier icon failed.
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && ok;
        // Closing comes first in the test for the same reason: the file must be closed whatever
        // happened before. Its result counts because buffered data may fail to reach the disk only
        // at this point.
        ok = std::fclose(f) == 0 && ok;
    } else {
        std::fprintf(stderr, "artgen: cannot write %s\n", svg.string().c_str());
        ok = false;
    }
    return ok;
}

bool WriteSprites(const std::filesystem::path& aDir)
{
    bool ok = true;
    // Reports a failure and clears ok through the captured reference, so one bad file doesn't stop
    // the others and the final result still shows it.
    auto save = [&](const Image& aImg, const std::string& aName) {
        if (!aImg.SavePng(aDir / (aName + ".png"), true)) {
            std::fprintf(stderr, "artgen: cannot write %s.png\n", aName.c_str());
            ok = false;
        }
    };
    const Tone tones[3] = {{"green", Hex(0x8ad86a), Hex(0x4aa040), Hex(0x1e5a22)},
                           {"blue", Hex(0x7ab8f0), Hex(0x3a78c8), Hex(0x163a7a)},
                           {"red", Hex(0xf08a7a), Hex(0xd04040), Hex(0x7a1a1e)}};
    for (const Tone& t : tones) {
        save(BoxBase(t), std::string("box_base_") + t.mName);
        save(BoxTop(t), std::string("box_top_") + t.mName);
    }
    save(StarSprite(true), "star_on");
    save(StarSprite(false), "star_off");
    for (int k = 0; k < 8; ++k) {
        save(LockFrame(k), "lock" + std::to_string(k));
    }
    const Palette main{Hex(0x4a8ae0), Hex(0x1e4aa0), Hex(0x0e2460)};
    const Palette on{Hex(0x6ad070), Hex(0x2a8a3a), Hex(0x12441a)};
    const Palette off{Hex(0x9a9aa6), Hex(0x5a5a66), Hex(0x2a2a32)};
    save(Button(480, 112, main, false), "btn_wide");
    save(Button(480, 112, main, true), "btn_wide_pressed");
    save(Button(128, 128, main, false), "btn_square");
    save(Button(128, 128, main, true), "btn_square_pressed");
    save(Button(128, 128, on, false), "btn_square_on");
    save(Button(480, 112, on, false), "btn_toggle_on");
    save(Button(480, 112, off, false), "btn_toggle_off");
    // The overlays need the same sizes as the buttons above; a new button size needs its own
    // overlay.
    save(ButtonHover(480, 112), "btn_wide_hover");
    save(ButtonHover(128, 128), "btn_square_hover");
    save(DoneBadge(), "badge_done");
    save(Icon([](float aX, float aY) {
             return std::min(std::min(Segment(aX, aY, 26.0f, 48.0f, 70.0f, 48.0f, 6.0f), Segment(aX, aY, 26.0f, 48.0f, 46.0f, 28.0f, 6.0f)),
                             Segment(aX, aY, 26.0f, 48.0f, 46.0f, 68.0f, 6.0f));
         }), "icon_back");
    save(Icon([](float aX, float aY) {
             return std::min(Segment(aX, aY, 28.0f, 28.0f, 68.0f, 68.0f, 7.0f), Segment(aX, aY, 68.0f, 28.0f, 28.0f, 68.0f, 7.0f));
         }), "icon_close");
    save(Icon([](float aX, float aY) {
             float arcs = 1e9f;
             for (float r : {14.0f, 26.0f}) {
                 // Taking the absolute value of a circle's distance turns the disc into a ring,
                 // here 7 pixels thick.
                 float d = std::fabs(Circle(aX, aY, 52.0f, 48.0f, r)) - 3.5f;
                 float a = Atan2(aY - 48.0f, aX - 52.0f);
                 // The angle is 0 towards the right, so only the arc within 0.9 radians, about 52
                 // degrees, above and below that direction is kept; the rest is pushed far
                 // outside.
                 if (std::fabs(a) > 0.9f) {
                     d = 1e9f;
                 }
                 arcs = std::min(arcs, d);
             }
             // Subtracting 4 from x moves the speaker 4 pixels right, so its mouth ends at x 56.
             return std::min(Speaker(aX - 4.0f, aY), arcs);
         }), "icon_sound_on");
    save(Icon([](float aX, float aY) {
             float x = std::min(Segment(aX, aY, 60.0f, 38.0f, 80.0f, 58.0f, 4.0f), Segment(aX, aY, 80.0f, 38.0f, 60.0f, 58.0f, 4.0f));
             return std::min(Speaker(aX - 4.0f, aY), x);
         }), "icon_sound_off");
    save(Icon([](float aX, float aY) {
             float ring = std::fabs(Circle(aX, aY, 48.0f, 52.0f, 28.0f)) - 5.0f;
             float hands = std::min(Segment(aX, aY, 48.0f, 52.0f, 48.0f, 34.0f, 3.5f), Segment(aX, aY, 48.0f, 52.0f, 60.0f, 58.0f, 3.5f));
             float crown = RoundRect(aX, aY, 48.0f, 17.0f, 8.0f, 4.0f, 2.0f);
             return std::min(std::min(ring, hands), crown);
         }), "icon_timer");
    save(Icon([](float aX, float aY) {
             // An eye: the intersection of two discs as the lid, an iris inside.
             float lid = std::max(Circle(aX, aY, 48.0f, 80.0f, 46.0f), Circle(aX, aY, 48.0f, 16.0f, 46.0f));
             // The discs cross in a lens from y 34 to 62 and about x 15 to 81; its outline is
             // drawn 4 pixels to each side.
             float outline = std::fabs(lid) - 4.0f;
             float iris = Circle(aX, aY, 48.0f, 48.0f, 11.0f);
             return std::min(outline, iris);
         }), "icon_hint");
    save(Icon([](float aX, float aY) {
             // A triangle from three half planes: the left side at x 34, and sloping sides whose
             // half height shrinks from 20 there to 10 at x 54 and 0 at the tip, x 74. Taking off
             // 2 below makes it slightly larger all round.
             float d = std::max(std::max(34.0f - aX, (aX - 34.0f) * 0.5f + std::fabs(aY - 48.0f) * 1.0f - 20.0f), aX - 74.0f);
             return d - 2.0f;
         }), "icon_play");
    save(Icon([](float aX, float aY) {
             return std::min(Segment(aX, aY, 56.0f, 26.0f, 36.0f, 48.0f, 6.0f), Segment(aX, aY, 36.0f, 48.0f, 56.0f, 70.0f, 6.0f));
         }), "icon_left");
    save(Icon([](float aX, float aY) {
             return std::min(Segment(aX, aY, 40.0f, 26.0f, 60.0f, 48.0f, 6.0f), Segment(aX, aY, 60.0f, 48.0f, 40.0f, 70.0f, 6.0f));
         }), "icon_right");
    save(Icon([](float aX, float aY) {
             // Pieces laid out in rows: a grid of three by three tiles.
             float d = 1e9f;
             // Tiles are 20 wide and 28 apart, so the gaps are 8 pixels and the grid fills 10 to
             // 86 of the 96.
             for (float cy : {20.0f, 48.0f, 76.0f}) {
                 for (float cx : {20.0f, 48.0f, 76.0f}) {
                     d = std::min(d, RoundRect(aX, aY, cx, cy, 10.0f, 10.0f, 3.5f));
                 }
             }
             return d;
         }), "icon_tidy");
    save(Icon([](float aX, float aY) {
             // A small framed picture: a mountain under a sun.
             float frame = std::fabs(RoundRect(aX, aY, 48.0f, 48.0f, 30.0f, 26.0f, 5.0f)) - 3.5f;
             float mountain = std::min(Segment(aX, aY, 26.0f, 64.0f, 42.0f, 42.0f, 3.5f),
                                       std::min(Segment(aX, aY, 42.0f, 42.0f, 54.0f, 56.0f, 3.5f),
                                                std::min(Segment(aX, aY, 54.0f, 56.0f, 60.0f, 50.0f, 3.5f),
                                                         Segment(aX, aY, 60.0f, 50.0f, 70.0f, 64.0f, 3.5f))));
             float sun = Circle(aX, aY, 62.0f, 34.0f, 5.5f);
             return std::min(std::min(frame, mountain), sun);
         }), "icon_preview");
    save(HelpFrame(), "help_frame");
    save(Rule(), "line");
    {
        Image orn(24, 24);
        // The sum of the two offsets describes a diamond, and 0.7071, one over the root of 2,
        // turns it into the distance across its slanted side. The points lie about 9.9 pixels from
        // the centre, inside the 24-pixel canvas.
        Shape(orn, [](float aX, float aY) { return (std::fabs(aX - 12.0f) + std::fabs(aY - 12.0f)) * 0.7071f - 7.0f; },
              [](float, float aY, float) { return Op(Mix(Hex(0xfff0b0), Hex(0xc08a30), aY / 24.0f)); });
        save(orn, "ornament");
    }
    {
        Image pts(48, 48);
        auto d = [](float aX, float aY) { return Star(aX, aY, 24.0f, 25.0f, 21.0f, 0.45f); };
        Shape(pts, [](float aX, float aY) { return Circle(aX, aY, 24.0f, 24.0f, 22.0f); },
              [](float, float aY, float aD) { return Op(Mix(Mix(Hex(0xffe070), Hex(0xc08020), aY / 48.0f), Hex(0x7a4a08), SmoothStep(-3.0f, -0.5f, aD))); });
        // Adding 5 to the distance shrinks the star by 5 pixels on every side, so it sits well
        // within the disc.
        Shape(pts, [&](float aX, float aY) { return d(aX, aY) + 5.0f; }, [](float, float, float) { return Op(Hex(0xfff8d0)); });
        save(pts, "points_sign");
    }
    save(Logo(), "logo");
    return ok;
}

// Draws one page per call, so a caller can make the pages independently. Pages 0, 1 and 2 have
// their own case, any other number writes the option page, and false means that a file couldn't be
// written.
bool WriteBackground(const std::filesystem::path& aDir, int aPage)
{
    const auto save = [&](const Image& aImg, const std::string& aName) {
        if (!aImg.SavePng(aDir / (aName + ".png"), true)) {
            std::fprintf(stderr, "artgen: cannot write %s.png\n", aName.c_str());
            return false;
        }
        return true;
    };
    switch (aPage) {
    case 0:
        return save(Background(Hex(0x1a2a6a), Hex(0x0a1030), Hex(0x6a5ad0), Hex(0xffffff), 1U), "bg_main");
    case 1:
        return save(Background(Hex(0x0e4a5a), Hex(0x06202a), Hex(0x3aa0a0), Hex(0xffffff), 2U), "bg_select");
    case 2: {
        // The dark table, the game page's first; the other tables come from Tables.cpp.
        const Image game = Background(Hex(0x2a2a32), Hex(0x121216), Hex(0x4a4a5a), Hex(0xffffff), 3U);
        // The result is kept instead of returned at once, and tested last on the next line, so the
        // swatch is written even when the table failed.
        const bool table = save(game, "bg_game");
        return save(TableSwatch(game), "swatch_dark") && table;
    }
    default:
        return save(Background(Hex(0x4a1a4a), Hex(0x1a0a1e), Hex(0xa04a90), Hex(0xffffff), 4U), "bg_option");
    }
}

} // namespace art
