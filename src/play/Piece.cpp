#include "play/Piece.h"

#include "pages/PageGame.h"
#include "platform/Ui.h"
#include "shell/TexturedSprite.h"
#include "shell/MyTools.h"

#include <string>

Piece::Piece(float x, float y, std::unique_ptr<TexturedSprite> bmp, float magn, int aSizeX, int aSizeY) {
    MemSprite& frame0 = *bmp;
    const bool shading = PageGame::mIsShading;
    // The turned frames are copied from the still unshaded cut and shaded after turning.
    mSizeBuff[0] = eng::Vec2{static_cast<float>(aSizeX), static_cast<float>(aSizeY)};
    if (PageGame::mIsRotating) {
        for (int k = 1; k < ROTPHASES; ++k) {
            mBMP[static_cast<size_t>(k)] = TexturedSprite::CreateFrom(frame0, k, shading);
            mSizeBuff[static_cast<size_t>(k)] =
                (k & 1) != 0 ? eng::Vec2{static_cast<float>(aSizeY), static_cast<float>(aSizeX)}
                             : eng::Vec2{static_cast<float>(aSizeX), static_cast<float>(aSizeY)};
        }
    }
    if (shading) {
        frame0.Shade(0);
    }
    // The shadow is the unturned cut, shaded like frame 0: shading is a function of the pixels alone, so a
    // plain copy of the shaded frame 0 gives it without shading the same pixels twice.
    mShadow = TexturedSprite::CreateFrom(frame0, 0, false);
    mPos = eng::Vec2{x, y};
    mIniPos = eng::Vec2{x, y};
    mFlightFrom = mIniPos;
    mMovedCnt = 0.0f;
    if (magn == 0.0f) {
        mSize = eng::Vec2{static_cast<float>(frame0.GetSizeX()), static_cast<float>(frame0.GetSizeY())};
    } else {
        mOrigSizeX = frame0.GetSizeX();
        mOrigSizeY = frame0.GetSizeY();
        mSize = eng::Vec2{static_cast<float>(static_cast<int>(static_cast<float>(frame0.GetSizeX()) * magn + 0.5f)),
                          static_cast<float>(static_cast<int>(static_cast<float>(frame0.GetSizeY()) * magn + 0.5f))};
    }
    mBMP[0] = std::move(bmp);
}

Piece::~Piece() = default;

void Piece::CreateSprite(eng::Node* aRoot) {
    const std::string name = "Piece-" + std::to_string(mId >> 16) + "_" + std::to_string(mId & 0xFFFF);
    eng::Node* root = MyTools::AddChild(aRoot, name);
    mRoot = root;
    eng::Image* shadow = mShadow->CreateSprite(root, "Shadow");
    if (shadow != nullptr) {
        shadow->color = eng::Color{0.0f, 0.0f, 0.0f, 0.3f};
        shadow->raycastTarget = false;
    }
    mShadow->SetPos(8.0f, -8.0f);
    // Frame 0 and its shadow were made with the same pixels: frame 0's texture shares the shadow's storage,
    // and its upload only confirms that the pixels are still the same (or takes a copy if they are not).
    mBMP[0]->mTexture->SharePixels(*mShadow->mTexture);
    mBMP[0]->CreateSprite(root, nullptr);
    mBMP[0]->SetPos(0.0f, 0.0f);
}

void Piece::SetZ(float aZ) { mBMP[0]->SetZ(aZ); }
