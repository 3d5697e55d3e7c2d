#pragma once
// One cell as the cutting hands it over: its identifier, its box on the board, the images cut for it and
// where its fill started. The board makes a piece of it.

#include "platform/Types.h"
#include "shell/TexturedSprite.h"

#include <array>
#include <memory>

struct CutPiece {
    static constexpr int FRAMES = 4;  // 0 to 3 quarter turns

    // The images of a cut cell from aImage, its masked copy with the aSizeX x aSizeY box at the lower left:
    // with aRotating the turned frames, copied from the unshaded cut and shaded after turning; with aShading
    // frame 0 shaded; and the shadow, the unturned cut shaded like frame 0.
    static CutPiece Make(int aId, eng::Vec2 aPosition, std::unique_ptr<TexturedSprite> aImage, int aSizeX, int aSizeY,
                         eng::Vec2 aFillStart, bool aRotating, bool aShading);

    int mId = 0;              // column in bits 0 to 15, row in bits 16 to 31
    eng::Vec2 mPosition;      // board position of the box's lower-left pixel
    int mSizeX = 0;           // the box in frame 0, pixels
    int mSizeY = 0;
    eng::Vec2 mFillStart;     // where the cell's fill started (its centre), from the box's corner
    std::array<std::unique_ptr<TexturedSprite>, FRAMES> mFrames;  // frame 0 as cut; 1 to 3 on rotating boards only
    std::unique_ptr<TexturedSprite> mShadow;
};
