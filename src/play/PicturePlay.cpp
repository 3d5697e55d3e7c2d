// The board's pieces by identifier, the completion test, and the stacking of groups.

#include "catalogue/SaveData.h"
#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "play/BoardView.h"
#include "play/Piece.h"
#include "shell/Sfx.h"

eng::Node* Picture::GetBoardNode() const { return mView != nullptr ? mView->GetBoardNode() : nullptr; }

eng::Node* Picture::GetHintNode() const { return mView != nullptr ? mView->GetHintNode() : nullptr; }

void Picture::ExecutePieces() {
    const eng::Engine* engine = eng::Engine::Current();
    // The frame time is read only while a piece counts time; pieces at rest leave the clock alone, so a
    // still board lets the frame loop wait for input.
    bool counting = false;
    for (const Piece* p = mPieceRoot; p != nullptr && engine != nullptr && !counting; p = p->mPNext) {
        counting = p->CountsTime(engine->PeekFrameCount());
    }
    const float dt = counting ? engine->GetDeltaTime() : 0.0f;
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        p->Execute(dt);
    }
    if (mGamePhase == GamePhase::Playing) {
        KeepGroupsInReach();
    }
}

bool Picture::IsMixing() const {
    for (const Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        if (p->mToMixedPos) {
            return true;
        }
    }
    return false;
}

bool Picture::IsDone() const {
    return mPieceRoot != nullptr && mPieceRoot->GetGroupCount() == mResX * mResY;
}

void Picture::AddColliders(eng::Node* aReceiver) {
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        p->AddCollider(aReceiver);
    }
}

Piece* Picture::FoundById(int aId) const {
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        if (p->mId == aId) {
            return p;
        }
    }
    return nullptr;
}

int Picture::MoveUpGroupLimit() const {
    // 35 % rounded half up, in integers: in floating point 90 pieces can land on either side of 32.
    return (mResX * mResY * 35 + 50) / 100;
}

void Picture::GoTopGroup(int aId) { RestackGroup(aId, mZMin); }

void Picture::GoBottomGroup(int aId) { RestackGroup(aId, -1.0f); }

void Picture::RestackPressed(Piece& aPiece) {
    if (aPiece.GetGroupCount() > MoveUpGroupLimit()) {
        GoBottomGroup(aPiece.mId);
    } else {
        GoTopGroup(aPiece.mId);
    }
}

void Picture::RestackGroup(int aId, float aZ) {
    Piece* piece = FoundById(aId);
    if (piece == nullptr) {
        return;
    }
    ++mGroupMarker;
    piece->MarkGroup(mGroupMarker);
    // In list order: on top the last member met ends topmost, at the bottom the first one met.
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        if (p->mMarker == mGroupMarker) {
            p->SetZ(aZ);
        }
    }
}
