// A piece's motion, once per frame: the flight to its scattered place, the flash, the glide after a
// release with its bounces off the edges of the view, and the snap test after a pause in the drag.

#include "cutting/Picture.h"
#include "platform/Ui.h"
#include "play/CanvasMetrics.h"
#include "play/Piece.h"
#include "shell/TexturedSprite.h"
#include "shell/Sfx.h"

#include <cmath>

namespace {

constexpr float FLASH_SPEED = 3.5f;   // flash phase per second: a flash lasts 1 / 3.5 s
constexpr float GLIDE_MIN = 1.0f;     // a group glides while its speed is above this, units per frame
constexpr float GLIDE_DECAY = 0.83f;  // speed kept per frame
constexpr float BOUNCE = -0.9f;       // velocity kept, reversed, by a bounce
constexpr double PI = 3.14159265358979323846;

} // namespace

void Piece::Execute(float aDt) {
    if (mToMixedPos) {
        if (MixDelay > 0.0f) {
            MixDelay -= aDt;
            return;
        }
        if (mFlightFrame >= 0) {
            SetFrame(mFlightFrame);
            mFlightFrame = -1;
        }
        mMixedCnt += aDt;
        if (mMixedCnt >= 1.0f) {
            mMixedCnt = 1.0f;
            mToMixedPos = false;
            ShowShadow(true);
        }
        // Slow at first, then faster: the square of the time.
        const float t2 = mMixedCnt * mMixedCnt;
        mPos = eng::Vec2{mFlightFrom.x + mMixedPos.x * t2, mFlightFrom.y + mMixedPos.y * t2};
        SetPos(mPos.x, mPos.y);
        return;
    }

    if (mFlashTime > 0.0f) {
        mFlashTime += aDt * FLASH_SPEED;
        float b = 1.0f;
        if (mFlashTime >= 1.0f) {
            mFlashTime = 0.0f;
        } else {
            b = float(std::fabs(std::cos(PI * double(mFlashTime)))) * 0.3f + 0.7f;
        }
        if (eng::Image* image = mBMP[0]->mUITexture.Get()) {
            image->color = eng::Color{b, b, b, 1.0f};
        }
    }

    const Picture* board = mBoard;
    if (board == nullptr || board->GetGamePhase() != GamePhase::Playing) {
        return;
    }

    if (mMoving) {
        // Only a release straight after a drag step throws the group: a finger that rested for a frame
        // lets go of it where it is.
        if (!mDragStep) {
            mV = eng::Vec3{};
            mVLength = 0.0f;
        }
        mDragStep = false;
    } else if (mVLength > GLIDE_MIN) {
        for (Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
            if (p != this && p->mVLength > 0.0f) {
                p->mVLength = 0.0f;
            }
        }
        ReposGroup(eng::Vec2{mV.x, mV.y}, false);

        // The piece's centre stays on the part of the board the screen shows; a group that crosses an
        // edge comes back one unit inside it.
        const eng::Vec2 canvas = CanvasMetrics::Size();
        const float z = board->GetZoom();
        const eng::Vec2 o = board->GetOffset();
        const float hw = canvas.x * 0.5f / z;
        const float hh = canvas.y * 0.5f / z;
        const float w = mSize.x;
        const float h = mSize.y;
        const float left = -o.x / z - (hw + w * 0.5f);
        if (mPos.x < left) {
            ReposGroup(eng::Vec2{left - mPos.x + 1.0f, 0.0f}, false);
            mV.x *= BOUNCE;
            Sfx::playSFX(SFX::Knock);
        }
        const float right = hw - w * 0.5f + 0.5f - o.x / z;
        if (mPos.x > right) {
            ReposGroup(eng::Vec2{right - mPos.x - 1.0f, 0.0f}, false);
            mV.x *= BOUNCE;
            Sfx::playSFX(SFX::Knock);
        }
        const float bottom = -o.y / z - (hh + h * 0.5f + 0.5f);
        if (mPos.y < bottom) {
            ReposGroup(eng::Vec2{0.0f, bottom - mPos.y + 1.0f}, false);
            mV.y *= BOUNCE;
            Sfx::playSFX(SFX::Knock);
        }
        const float top = hh - h * 0.5f + 0.5f - o.y / z;
        if (mPos.y > top) {
            ReposGroup(eng::Vec2{0.0f, top - mPos.y - 1.0f}, false);
            mV.y *= BOUNCE;
            Sfx::playSFX(SFX::Knock);
        }

        mV = eng::Vec3{mV.x * GLIDE_DECAY, mV.y * GLIDE_DECAY, mV.z * GLIDE_DECAY};
        mVLength = std::sqrt(mV.x * mV.x + mV.y * mV.y + mV.z * mV.z);
    }

    if (mMovedCnt > 0.0f) {
        mMovedCnt -= aDt;
        if (mMovedCnt <= 0.0f) {
            Dropped();
        }
    }
}
