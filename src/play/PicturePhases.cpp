// The board's phase machine, once per frame: the scatter, play, the glide of the finished picture to the
// centre, the pause before the score, the score count, and the finished picture.

#include "catalogue/OwnPictures.h"
#include "catalogue/SaveData.h"
#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "play/BoardView.h"
#include "play/CanvasMetrics.h"
#include "play/KeptGames.h"
#include "play/Piece.h"
#include "shell/Sfx.h"

#include <algorithm>
#include <cmath>

void Picture::SetIniPos() {
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        p->SetPos(p->mIniPos.x, p->mIniPos.y);
        p->SetFrame(0);
        p->mStatus = 0;
    }
}

void Picture::MixPieces() {
    if (mPieceRoot == nullptr || mResX <= 0 || mResY <= 0) {
        return;
    }
    const eng::Vec2 canvas = CanvasMetrics::Size();
    const float cellX = float(mPSizeX / mResX);
    const float cellY = float(mPSizeY / mResY);
    // A window hardly larger than a cell (or smaller) still scatters within it: the modulo is at least 1.
    const float spanX = std::max(1.0f, canvas.x - cellX);
    const float spanY = std::max(1.0f, canvas.y - cellY);
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        p->mToMixedPos = true;
        p->MixDelay = mStartMixSfx - 0.05f + mRnd.FRnd() * 0.5f;
        const float x = std::fmod(float(mRnd.URnd()), spanX) - canvas.x / 2.0f;
        const float y = std::fmod(float(mRnd.URnd()), spanY) - canvas.y / 2.0f;
        p->mMixedPos = std::isfinite(x) && std::isfinite(y) ? eng::Vec2{x - p->mIniPos.x, y - p->mIniPos.y}
                                                             : eng::Vec2{};
        p->mMixedCnt = 0.0f;
        p->mFlightFrom = p->mIniPos;
        // The turn is drawn now and shown as the flight starts: until then the picture stays assembled.
        if (mSettings.mIsRotating) {
            p->mFlightFrame = int((mRnd.URnd() >> 8) & 3);
        }
        p->ShowShadow(false);
    }
}

void Picture::Execute() {
    eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    FeedGestures(engine->GetInput().GetEvents());
    // While playing, the time serves the play clock and the timed store, which ask for a step when they
    // next change (below): a board at rest does not keep the frame loop stepping.
    const bool playing = mGamePhase == GamePhase::Playing;
    const float dt = playing ? 0.0f : engine->GetDeltaTime();
    const double now = playing ? engine->PeekTime() : engine->GetTime();
    BoardView* page = mView;
    switch (mGamePhase) {
    case GamePhase::Mixing:
        ExecutePieces();
        if (IsMixing()) {
            if (mStartMixSfx > 0.0f) {
                mStartMixSfx -= dt;
                if (mStartMixSfx <= 0.0f) {
                    Sfx::playSFX(SFX::Mix);
                }
            }
        } else {
            mGamePhase = GamePhase::Playing;
            mReachedPlaying = true;
            mJoinedSinceStore = false;
            mLastStoreTime = now;
            mStartTime = now;
            if (mLoaded) {
                mStartTime -= double(SaveData::mPlayTime);
            }
        }
        break;
    case GamePhase::Playing:
        SaveData::mPlayTime = int(std::clamp(now - mStartTime, 0.0, double(SaveData::MAX_PLAY_TIME)));
        mPlayCountedAt = now;
        if (IsDone()) {
            // The frame that completes the puzzle runs neither input nor pieces.
            if (mHelpPhase == 1 || mHelpPhase == 2) {
                mHelpPhase = 3;
            }
            Sfx::playSFX(SFX::Win);
            mGamePhase = GamePhase::ToCenter;
            mCnt = 1.0f;
            if (mSettings.mPuzzleId >= 0) {
                if (SaveData::mShowTimes != 0) {
                    SaveData::SetPuzzleTime(mSettings.mPuzzleId);
                }
                SaveData::SetPuzzlePlayed(mSettings.mPuzzleId);
                OwnPictures::RecordFinish(mSettings.mPuzzleId, mSettings.mLevel - RES_MIN,
                                          SaveData::mShowTimes != 0 ? SaveData::mPlayTime : 0);
            }
            // The points, the unlock, the played mark and the best time are the player's from this moment
            // and reach the disk now: the glide and the count that follow only show them.
            AwardScore();
            KeptGames::Finish(mSettings.mPuzzleId);
            SaveData::Save();
            return;
        }
        // While tidied pieces fly to their places, the view they aim at stays as it is.
        if (!IsMixing()) {
            CheckInput();
        }
        ExecutePieces();
        DoHelp();
        // A join, or half a minute of play, is kept at once: a kill or a power cut loses at most that.
        if (mGamePhase == GamePhase::Playing && (mJoinedSinceStore || now - mLastStoreTime >= STORE_INTERVAL)) {
            Save();
        }
        if (mGamePhase == GamePhase::Playing) {
            engine->WakeAt(mLastStoreTime + STORE_INTERVAL);
            // The shown clock turns at the next whole second of play.
            if (SaveData::mShowTimes != 0 && SaveData::mPlayTime < SaveData::MAX_PLAY_TIME) {
                engine->WakeAt(mStartTime + double(SaveData::mPlayTime + 1));
            }
        }
        break;
    case GamePhase::ToCenter:
        DoHelp();
        ExecuteToCenter(dt);
        break;
    case GamePhase::StartShowResult:
        DoHelp();
        mCnt += dt;
        if (mCnt > 2.0f) {
            StartScoreCounting();
            mGamePhase = GamePhase::DoShowResult;
            SaveData::mSavedGameBuffer.reset();
            SaveData::Save();
        }
        break;
    case GamePhase::DoShowResult: {
        const bool complete = DotScoreCounting();
        if (complete && engine->GetInput().AnyKeyDown()) {
            // The press shows the picture; its release does nothing more (a back key's does not close).
            engine->GetInput().UseHeldKeys();
            mGamePhase = GamePhase::ShowPicture;
            if (page != nullptr) {
                page->InitPicture();
            }
        }
        break;
    }
    case GamePhase::ShowPicture:
        if (page == nullptr || page->DoPicture()) {
            mGamePhase = GamePhase::EndShowPicture;
        }
        break;
    case GamePhase::EndShowPicture:
        if (engine->GetInput().AnyKeyDown() && page != nullptr) {
            engine->GetInput().UseHeldKeys();
            page->CloseButtonPressed();
        }
        break;
    }
}

void Picture::CatchUpPlayTime() {
    const eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr || mGamePhase != GamePhase::Playing) {
        return;
    }
    // Longer than a frame can take on the clock: the loop waited.
    constexpr double STEPPED_WITHIN = 0.25;
    const double now = engine->PeekTime();
    if (now - mPlayCountedAt > STEPPED_WITHIN) {
        SaveData::mPlayTime = int(std::clamp(now - mStartTime, 0.0, double(SaveData::MAX_PLAY_TIME)));
        mPlayCountedAt = now;
    }
}

double Picture::GetPlayClock() const {
    const eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr || mGamePhase != GamePhase::Playing) {
        return double(SaveData::mPlayTime);
    }
    return std::clamp(engine->GetTime() - mStartTime, 0.0, double(SaveData::MAX_PLAY_TIME));
}

void Picture::ExecuteToCenter(float aDt) {
    mCnt -= 2.5f * aDt;
    if (mCnt <= 0.0f) {
        mCnt = 0.0f;
        mGamePhase = GamePhase::StartShowResult;
    }
    eng::Node* node = GetBoardNode();
    if (node == nullptr || mPieceRoot == nullptr) {
        return;
    }
    // At 0 every piece (all one group now) stands at its solved place at zoom 1.
    const float c = mCnt;
    const Piece* f = mPieceRoot;
    const eng::Vec3 at = node->GetLocalPosition();
    node->SetLocalPosition({mOffset.x * c + (f->mIniPos.x - f->mPos.x) * (1.0f - c),
                            mOffset.y * c + (f->mIniPos.y - f->mPos.y) * (1.0f - c), at.z});
    const eng::Vec3 scale = node->GetLocalScale();
    const float s = mZoom * c + (1.0f - c);
    node->SetLocalScale({s, s, scale.z});
}
