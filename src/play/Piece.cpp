#include "play/Piece.h"

#include "cutting/Picture.h"
#include "platform/Ui.h"
#include "shell/TexturedSprite.h"
#include "shell/MyTools.h"

#include <string>
#include <utility>

Piece::Piece(CutPiece aCut, Picture& aBoard) : Piece(std::move(aCut), &aBoard) {}

Piece::Piece(float x, float y, std::unique_ptr<TexturedSprite> bmp, float magn, int aSizeX, int aSizeY, bool aRotating,
             bool aShading)
    : Piece(CutPiece::Make(0, eng::Vec2{x, y}, std::move(bmp), aSizeX, aSizeY, eng::Vec2{}, aRotating, aShading),
            nullptr) {
    if (magn != 0.0f) {
        const MemSprite& frame0 = *mBMP[0];
        mOrigSizeX = frame0.GetSizeX();
        mOrigSizeY = frame0.GetSizeY();
        mSize = eng::Vec2{static_cast<float>(static_cast<int>(static_cast<float>(frame0.GetSizeX()) * magn + 0.5f)),
                          static_cast<float>(static_cast<int>(static_cast<float>(frame0.GetSizeY()) * magn + 0.5f))};
    }
}

Piece::Piece(CutPiece aCut, Picture* aBoard) : mBoard(aBoard) {
    mId = aCut.mId;
    mFillStart = aCut.mFillStart;
    const float w = static_cast<float>(aCut.mSizeX);
    const float h = static_cast<float>(aCut.mSizeY);
    mSizeBuff[0] = eng::Vec2{w, h};
    for (int k = 1; k < ROTPHASES; ++k) {
        if (aCut.mFrames[static_cast<size_t>(k)] != nullptr) {
            mSizeBuff[static_cast<size_t>(k)] = (k & 1) != 0 ? eng::Vec2{h, w} : eng::Vec2{w, h};
        }
    }
    mBMP = std::move(aCut.mFrames);
    mShadow = std::move(aCut.mShadow);
    mPos = aCut.mPosition;
    mIniPos = aCut.mPosition;
    mFlightFrom = mIniPos;
    mMovedCnt = 0.0f;
    mSize = eng::Vec2{static_cast<float>(mBMP[0]->GetSizeX()), static_cast<float>(mBMP[0]->GetSizeY())};
}

Piece::~Piece() = default;

void Piece::Delete(Piece* aPiece) { delete aPiece; }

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
