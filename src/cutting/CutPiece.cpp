#include "cutting/CutPiece.h"

#include <utility>

CutPiece CutPiece::Make(int aId, eng::Vec2 aPosition, std::unique_ptr<TexturedSprite> aImage, int aSizeX, int aSizeY,
                        eng::Vec2 aFillStart, bool aRotating, bool aShading) {
    CutPiece cut;
    cut.mId = aId;
    cut.mPosition = aPosition;
    cut.mSizeX = aSizeX;
    cut.mSizeY = aSizeY;
    cut.mFillStart = aFillStart;
    MemSprite& frame0 = *aImage;
    // The turned frames are copied from the still unshaded cut and shaded after turning. Outside the box
    // the cut is transparent black, so only the box is turned and shaded.
    if (aRotating) {
        for (int k = 1; k < FRAMES; ++k) {
            cut.mFrames[static_cast<size_t>(k)] = TexturedSprite::CreateFrom(frame0, k, aShading, aSizeX, aSizeY);
        }
    }
    if (aShading) {
        frame0.ShadeRows(0, aSizeY);
    }
    // The shadow is the unturned cut, shaded like frame 0: shading is a function of the pixels alone, so a
    // plain copy of the shaded frame 0 gives it without shading the same pixels twice. Shading reaches one
    // pixel past the box at most, so the box and that margin are all there is to copy.
    cut.mShadow = TexturedSprite::CreateFrom(frame0, 0, false, aSizeX + 1, aSizeY + 1);
    cut.mFrames[0] = std::move(aImage);
    return cut;
}
