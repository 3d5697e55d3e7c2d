#include "play/Piece.h"
#include "shell/TexturedSprite.h"

eng::Vec2 Piece::GetGrabPoint() const {
    // The fill's start in the unturned buffer, turned with the frame a quarter turn counter-clockwise at a
    // time (the buffer's sides swap at each turn), then taken from the shown box's corner.
    const MemSprite& cut = *mBMP[0];
    float w = static_cast<float>(cut.GetSizeX());
    float h = static_cast<float>(cut.GetSizeY());
    eng::Vec2 p{mFillStart.x + 0.5f, mFillStart.y + 0.5f};
    for (int k = 0; k < mShownFrame; ++k) {
        p = eng::Vec2{h - p.y, p.x};
        std::swap(w, h);
    }
    const eng::Vec2 corner = FrameOffset();
    return eng::Vec2{mPos.x + p.x - corner.x, mPos.y + p.y - corner.y};
}
