#pragma once
// The whole game headless, on the game page: start a puzzle, wait for the scatter, and play it with real
// pointer drags through the engine (press at a piece's grab point, move, rest, release).

#include "PagesFixture.h"

#include "cutting/Picture.h"
#include "pages/PageGame.h"
#include "play/Piece.h"

#include <vector>

class GameFixture : public PagesFixture {
protected:
    PageGame* Game() { return Find("Page_Game")->GetComponent<PageGame>(); }
    Picture* Board() { return Game()->GetPicture(); }

    // Starts puzzle aId from the selection page's tap (settings as that sets them) and waits for Playing.
    void StartPuzzle(int aId) {
        PageGame::mPuzzleId = aId;
        PageGame::mContinue = false;
        Page::SetPage("Page_Game");
        WaitForPlaying();
    }
    void WaitForPlaying() {
        for (int i = 0; i < 200 && Board() != nullptr && Board()->GetGamePhase() != GamePhase::Playing; ++i) {
            mRun->Step(1);
        }
        ASSERT_NE(Board(), nullptr);
        ASSERT_EQ(Board()->GetGamePhase(), GamePhase::Playing);
    }

    // Board point -> engine screen pixels (bottom-left origin).
    eng::Vec2 ToScreen(eng::Vec2 aBoard) {
        return Engine().WorldToScreen(PageGame::mRoot->LocalToWorld(aBoard));
    }
    // Drags piece aPiece by aBy board units with the mouse: press at its grab point, 8 moves, a rest of a
    // few frames (no throw), release. False when the press would reach another piece.
    bool DragPiece(Piece* aPiece, eng::Vec2 aBy) {
        const eng::Vec2 from = ToScreen(aPiece->GetGrabPoint());
        eng::Graphic* hit = Engine().HitTest(from);
        if (hit == nullptr || hit->GetNode()->GetParent() != aPiece->mRoot.Get()) {
            return false;
        }
        const eng::Vec2 grab = aPiece->GetGrabPoint();
        const eng::Vec2 to = ToScreen({grab.x + aBy.x, grab.y + aBy.y});
        Pointer(eng::InputEvent::Type::MouseDown, from);
        mRun->Step(1);
        for (int k = 1; k <= 8; ++k) {
            const float t = float(k) / 8.0f;
            Pointer(eng::InputEvent::Type::MouseMove, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            mRun->Step(1);
        }
        mRun->Step(3);
        Pointer(eng::InputEvent::Type::MouseUp, to);
        mRun->Step(2);
        return true;
    }
    // Joins pieces to the first piece's group, each dragged to its solved place relative to that group,
    // until only aLeave pieces are loose.
    void Solve(int aLeave = 0) {
        const int pieces = Board()->mResX * Board()->mResY;
        for (int attempt = 0; attempt < 4 * pieces; ++attempt) {
            Piece* first = Board()->GetPieceRoot();
            std::vector<Piece*> loose;
            for (Piece* p = first; p != nullptr; p = p->mPNext) {
                if (!p->IsInGroup(first)) {
                    loose.push_back(p);
                }
            }
            if (int(loose.size()) <= aLeave) {
                return;
            }
            bool moved = false;
            for (Piece* p : loose) {
                const eng::Vec2 target{first->mPos.x + p->mIniPos.x - first->mIniPos.x,
                                       first->mPos.y + p->mIniPos.y - first->mIniPos.y};
                if (DragPiece(p, {target.x - p->mPos.x, target.y - p->mPos.y})) {
                    moved = true;
                    break;  // the pile changed: look again
                }
            }
            ASSERT_TRUE(moved) << "every loose piece is covered";
        }
        ADD_FAILURE() << "the puzzle did not come together";
    }
    int GroupOfFirst() { return Board()->GetPieceRoot()->GetGroupCount(); }
};
