#pragma once
// Shapes painted into pictures: flowers, leaves, conifers and particle trails.

#include "Image.h"

namespace art {

struct FlowerDesc {
    float mX = 0.0f, mY = 0.0f;   // centre
    float mR = 20.0f;             // petal radius
    int mPetals = 5;
    float mRot = 0.0f;            // rotation of the first petal, radians
    float mSquash = 1.0f;         // vertical scale (tilted flowers look flatter)
    float mPointed = 0.0f;        // 0 rounded petals, 1 pointed petals
    float mCentre = 0.25f;        // centre disc radius as a fraction of mR
    Rgb mInner, mOuter, mDisc, mDiscRim;
    float mAlpha = 1.0f;
    bool mSeeds = false;          // golden-angle seed pattern on the disc (sunflowers)
};
void Flower(Image& aImg, const FlowerDesc& aF);

// A leaf lying flat: pointed ellipse (aLobes 0) or a lobed maple-like outline (aLobes 5), with midrib and veins.
void Leaf(Image& aImg, float aX, float aY, float aLen, float aAngle, int aLobes, Rgb aCol, Rgb aVein, float aAlpha = 1.0f);

// A conifer silhouette standing on aBaseY, tiers of branches, height aH and half width aW.
void Conifer(Image& aImg, float aX, float aBaseY, float aH, float aW, Rgb aCol, uint32_t aSeed, float aAlpha = 1.0f);

} // namespace art
