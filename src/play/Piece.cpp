/*
 * Builds a piece from its cut and puts it on the screen. Every constructor ends in the private
 * one, which takes over the cut's buffers, sizes each frame's box and packs the turned frames.
 * CreateSprite then picks an atlas, shows frame 0 and the shadow through Show, and releases their
 * pixel storage. Pieces share an atlas through the weak mCurrentAtlas that NewAtlas sets; GetFrame
 * and GetShadow bring released pixels back.
 */
#include "play/Piece.h"

#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/TextureAtlas.h"
#include "platform/Ui.h"
#include "shell/TexturedSprite.h"
#include "shell/MyTools.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

Piece::Piece(CutPiece aCut, Picture& aBoard) : Piece(std::move(aCut), &aBoard) {}

// Leaves mBoard null, so CreateSprite may ask for a small atlas and Execute returns before any
// glide or snap test.
Piece::Piece(float x, float y, std::unique_ptr<TexturedSprite> bmp, float magn, int aSizeX, int aSizeY, bool aRotating,
             bool aShading)
    : Piece(CutPiece::Make(0, eng::Vec2{x, y}, std::move(bmp), aSizeX, aSizeY, eng::Vec2{}, aRotating, aShading),
            nullptr) {
    if (magn != 0.0f) {
        const MemSprite& frame0 = *mBMP[0];
        mOrigSizeX = frame0.GetSizeX();
        mOrigSizeY = frame0.GetSizeY();
        // Adding 0.5 before the cast rounds to the nearest pixel: 25 pixels at 0.5 give 12.5, then
        // 13.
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
            // An odd number of quarter turns swaps the sides: a 60 x 40 box is 40 x 60 in frames 1
            // and 3.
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
    // A turned frame holds pixels only in its turned box (shading reaches one pixel past it at most) and
    // may never be shown: until it is, only that box is kept.
    for (int k = 1; k < ROTPHASES; ++k) {
        TexturedSprite* frame = mBMP[static_cast<size_t>(k)].get();
        if (frame == nullptr) {
            continue;
        }
        // FrameOffset reads mBMP[0] and mSizeBuff[0], so both must be set by now. For a 60 x 40
        // box in a 128 x 128 buffer, frame 1 has its corner at (88, 0); with the margin clipped to
        // the buffer, columns 87 to 127 and rows 0 to 60 are packed.
        const eng::Vec2 corner = FrameOffset(k);
        const eng::Vec2 box = mSizeBuff[static_cast<size_t>(k)];
        const int x0 = std::max(0, static_cast<int>(corner.x) - 1);
        const int y0 = std::max(0, static_cast<int>(corner.y) - 1);
        const int x1 = std::min(frame->GetSizeX(), static_cast<int>(corner.x + box.x) + 1);
        const int y1 = std::min(frame->GetSizeY(), static_cast<int>(corner.y + box.y) + 1);
        frame->PackPixels(x0, y0, x1 - x0, y1 - y0);
    }
}

// Defined here because the unique_ptr members need the complete TexturedSprite, which the header
// only declares.
Piece::~Piece() = default;

void Piece::Delete(Piece* aPiece) { delete aPiece; }

std::shared_ptr<eng::TextureAtlas> Piece::NewAtlas(int aBufferW, int aBufferH, int aCount) {
    const eng::Engine* engine = eng::Engine::Current();
    const eng::IBackend* backend = engine != nullptr ? engine->GetBackend() : nullptr;
    if (mUseAtlas == AtlasUse::Never ||
        (mUseAtlas == AtlasUse::ByDevice && (backend == nullptr || !backend->IsAccelerated()))) {
        // Drops the link to an earlier atlas, or the next pieces would still join it.
        mCurrentAtlas.reset();
        return nullptr;
    }
    const int maxSide = backend != nullptr ? backend->GetMaxTextureSize() : 0;
    int pageW = 0;
    int pageH = 0;
    eng::TextureAtlas::PageSizeFor(aBufferW, aBufferH, aCount, maxSide, pageW, pageH);
    auto atlas = std::make_shared<eng::TextureAtlas>(pageW, pageH);
    // Only a weak link: the atlas lives while the caller or a piece holds it, and lock() gives
    // null after that.
    mCurrentAtlas = atlas;
    return atlas;
}

void Piece::CreateSprite(eng::Node* aRoot) {
    // Row 2, column 5 is stored as 131077 and gives "Piece-2_5".
    const std::string name = "Piece-" + std::to_string(mId >> 16) + "_" + std::to_string(mId & 0xFFFF);
    eng::Node* root = MyTools::AddChild(aRoot, name);
    mRoot = root;
    if (mAtlas == nullptr) {
        mAtlas = mCurrentAtlas.lock();
    }
    if (mAtlas == nullptr && mBoard == nullptr) {
        // A piece made alone, before any board: an atlas for a few such pieces.
        constexpr int LOOSE_PIECES = 16;
        mAtlas = NewAtlas(mBMP[0]->GetSizeX(), mBMP[0]->GetSizeY(), LOOSE_PIECES);
    }
    const eng::AtlasRegion frame0 = Show(*mBMP[0]);
    // The shadow is drawn from frame 0's own pixels, darkened: they share one image unless they differ.
    const bool same = mShadow->GetSizeX() == mBMP[0]->GetSizeX() && mShadow->GetSizeY() == mBMP[0]->GetSizeY() &&
                      std::memcmp(mShadow->mBuffer.data(), mBMP[0]->mBuffer.data(),
                                  mBMP[0]->mBuffer.size() * sizeof(Pixel)) == 0;
    // The comparison reads both pixel buffers, so it has to run before LetGoOfPixels gives up
    // their storage.
    const eng::AtlasRegion shadowRegion = same ? frame0 : Show(*mShadow);
    eng::Image* shadow = mShadow->CreateSprite(root, "Shadow", shadowRegion);
    if (shadow != nullptr) {
        shadow->color = eng::Color{0.0f, 0.0f, 0.0f, 0.3f};
        shadow->raycastTarget = false;
    }
    mShadow->SetPos(8.0f, -8.0f);
    mBMP[0]->CreateSprite(root, nullptr, frame0);
    mBMP[0]->SetPos(0.0f, 0.0f);
    // Drawing, hit tests and turns read the pixels where they are drawn from; the buffers' storage goes to
    // the next pieces of the cut.
    mShadow->LetGoOfPixels(shadowRegion, true);
    mBMP[0]->LetGoOfPixels(frame0, true);
}

// Null for a turn the cut made no frame for. aFrame is not masked as in SetFrame, so it must be 0
// to 3.
TexturedSprite* Piece::GetFrame(int aFrame) const {
    TexturedSprite* frame = mBMP[static_cast<size_t>(aFrame)].get();
    if (frame != nullptr) {
        frame->RestorePixels();
    }
    return frame;
}

TexturedSprite* Piece::GetShadow() const {
    if (mShadow != nullptr) {
        mShadow->RestorePixels();
    }
    return mShadow.get();
}

eng::AtlasRegion Piece::Show(TexturedSprite& aImage) {
    if (mAtlas != nullptr) {
        return aImage.AddTo(*mAtlas);
    }
    aImage.ApplyChanges();
    // Clamping keeps filtering at an edge from picking up pixels of the opposite edge.
    aImage.mTexture->SetWrapMode(eng::WrapMode::Clamp);
    return eng::AtlasRegion{aImage.mTexture, eng::Rect{0.0f, 0.0f, static_cast<float>(aImage.GetSizeX()),
                                                       static_cast<float>(aImage.GetSizeY())}};
}

void Piece::SetZ(float aZ) { mBMP[0]->SetZ(aZ); }
