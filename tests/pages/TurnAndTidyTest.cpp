// Turning pieces and the tidy button in the whole game: a new game with the rotation switch on, and the
// tidy button's grid over the view (pan and zoom included), around the groups, while the game runs on.

#include "GameFixture.h"

#include "shell/TexturedSprite.h"

#include <algorithm>
#include <cmath>

namespace {

struct Box {
    float x0, y0, x1, y1;
};

Box BoxOf(const Piece& aP) { return {aP.mPos.x, aP.mPos.y, aP.mPos.x + aP.mSize.x, aP.mPos.y + aP.mSize.y}; }

bool Overlaps(const Box& aA, const Box& aB) {
    return aA.x0 < aB.x1 && aB.x0 < aA.x1 && aA.y0 < aB.y1 && aB.y0 < aA.y1;
}

bool IsLoose(const Piece& aP) { return aP.mGroupNext == nullptr && aP.mGroupPrev == nullptr; }

} // namespace

TEST_F(GameFixture, WithTheSwitchOnANewGameShowsThePictureThenScattersTurnedPieces) {
    SaveData::mRotation = 1;
    PageGame::mPuzzleId = 1;
    PageGame::mContinue = false;
    Page::SetPage("Page_Game");
    mRun->Step(28);
    ASSERT_NE(Board(), nullptr);
    EXPECT_TRUE(PageGame::mIsRotating);
    // Until the pieces fly, the picture is shown assembled: nothing is turned yet.
    for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        EXPECT_EQ(p->mFrame, 0);
        EXPECT_EQ(p->mPos.x, p->mIniPos.x);
        ASSERT_NE(p->GetFrame(3), nullptr);
    }
    WaitForPlaying();
    int turned = 0;
    for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        turned += p->mFrame != 0 ? 1 : 0;
        EXPECT_EQ(p->mSize.x, p->mSizeBuff[size_t(p->mFrame)].x);
    }
    EXPECT_GT(turned, 0);
}

TEST_F(GameFixture, TidyLaysTheLoosePiecesInAGridInTheViewAroundTheGroups) {
    StartPuzzle(3);  // 4 x 4
    Solve(Board()->mResX * Board()->mResY - 3);  // a group of three
    Picture& board = *Board();
    board.DoZoom(-40.0f);  // zoom 0.8
    board.DoPan({60.0f, -40.0f});
    std::vector<Piece*> loose;
    std::vector<std::pair<Piece*, eng::Vec2>> grouped;
    for (Piece* p = board.GetPieceRoot(); p != nullptr; p = p->mPNext) {
        if (IsLoose(*p)) {
            loose.push_back(p);
        } else {
            grouped.emplace_back(p, p->mPos);
        }
    }
    ASSERT_EQ(grouped.size(), 3u);
    loose.front()->Move({3000.0f, 0.0f});  // far outside the view

    Click(Find("ButtonTidy"));
    ASSERT_TRUE(board.IsMixing());
    EXPECT_EQ(board.GetGamePhase(), GamePhase::Playing);
    std::vector<eng::Vec2> targets;
    for (const Piece* p : loose) {
        targets.push_back({p->mFlightFrom.x + p->mMixedPos.x, p->mFlightFrom.y + p->mMixedPos.y});
    }
    // A second press while they fly changes nothing, and neither do presses and drags of the pieces.
    mRun->Step(3);
    Click(Find("ButtonTidy"));
    EXPECT_FALSE(board.Tidy());
    Piece* flying = loose.back();
    board.Select(flying->mId);
    board.Drag(flying->mId, {40.0f, 0.0f});
    EXPECT_FALSE(flying->mMoving);
    EXPECT_EQ(flying->mFlashTime, 0.0f);
    for (size_t i = 0; i < loose.size(); ++i) {
        EXPECT_EQ(loose[i]->mFlightFrom.x + loose[i]->mMixedPos.x, targets[i].x);
        EXPECT_EQ(loose[i]->mFlightFrom.y + loose[i]->mMixedPos.y, targets[i].y);
    }

    mRun->Step(45);
    ASSERT_FALSE(board.IsMixing());
    for (const auto& [p, at] : grouped) {
        EXPECT_EQ(p->mPos.x, at.x);
        EXPECT_EQ(p->mPos.y, at.y);
    }
    // The view in board units: the board node carries the pan and the zoom.
    const eng::Vec2 canvas = Engine().GetCanvasSize();
    const float z = board.GetZoom();
    const eng::Vec2 o = board.GetOffset();
    const Box view{(-canvas.x / 2 - o.x) / z, (-canvas.y / 2 - o.y) / z, (canvas.x / 2 - o.x) / z,
                   (canvas.y / 2 - o.y) / z};
    float lowestEdge = 1e9f;
    float highestInner = -1e9f;
    for (size_t i = 0; i < loose.size(); ++i) {
        const Piece& p = *loose[i];
        SCOPED_TRACE(p.mId);
        EXPECT_EQ(p.mPos.x, targets[i].x);
        EXPECT_EQ(p.mPos.y, targets[i].y);
        const Box b = BoxOf(p);
        EXPECT_TRUE(b.x0 >= view.x0 && b.x1 <= view.x1 && b.y0 >= view.y0 && b.y1 <= view.y1);
        for (Piece* q = board.GetPieceRoot(); q != nullptr; q = q->mPNext) {
            if (q != &p) {
                EXPECT_FALSE(Overlaps(b, BoxOf(*q))) << "with " << q->mId;
            }
        }
        EXPECT_TRUE(p.GetShadow()->mSpriteObj.Get()->IsActiveSelf());
        const int column = p.mId & 0xFFFF;
        const int row = p.mId >> 16;
        const bool edge = column == 0 || row == 0 || column == board.mResX - 1 || row == board.mResY - 1;
        const float centre = p.mPos.y + p.mSize.y / 2;
        if (edge) {
            lowestEdge = std::min(lowestEdge, centre);
        } else {
            highestInner = std::max(highestInner, centre);
        }
    }
    EXPECT_GT(lowestEdge, highestInner) << "edge pieces in the top rows";
    // The pieces take input again.
    EXPECT_TRUE(DragPiece(loose.back(), {5.0f, 5.0f}));

    // Zoomed in as far as it goes, the grid does not fit the view: the board zooms out about the view's
    // centre until it does, the whole boxes (knobs included) still clear of each other and of the group.
    board.DoZoom(1000.0f);
    const eng::Vec2 centre{-board.GetOffset().x / board.GetZoom(), -board.GetOffset().y / board.GetZoom()};
    ASSERT_TRUE(board.Tidy());
    mRun->Step(45);
    const float zoomed = board.GetZoom();
    EXPECT_LT(zoomed, 1.7f);
    EXPECT_GE(zoomed, 0.5f);
    const eng::Vec2 o2 = board.GetOffset();
    EXPECT_NEAR(-o2.x / zoomed, centre.x, 0.5f);
    EXPECT_NEAR(-o2.y / zoomed, centre.y, 0.5f);
    for (const Piece* p : loose) {
        const Box b = BoxOf(*p);
        EXPECT_TRUE(b.x0 * zoomed + o2.x >= -canvas.x / 2 && b.x1 * zoomed + o2.x <= canvas.x / 2 &&
                    b.y0 * zoomed + o2.y >= -canvas.y / 2 && b.y1 * zoomed + o2.y <= canvas.y / 2)
            << p->mId;
        for (Piece* q = board.GetPieceRoot(); q != nullptr; q = q->mPNext) {
            if (q != p) {
                EXPECT_FALSE(Overlaps(b, BoxOf(*q))) << p->mId << " with " << q->mId;
            }
        }
    }
}

// The grid's cells are the pieces' whole boxes, knobs included: on a 6 x 6 no two pieces touch (the board
// zooms out to make room), and a 13 x 13 gets one more column rather than a lone piece on a row of its own.
TEST_F(GameFixture, TidyCellsHoldWholePiecesAndLeaveNoLonePieceOnALastRow) {
    for (int puzzle : {41, 46}) {  // 6 x 6 and 13 x 13
        StartPuzzle(puzzle);
        Picture& board = *Board();
        ASSERT_TRUE(board.Tidy());
        mRun->Step(45);
        ASSERT_FALSE(board.IsMixing());
        std::vector<float> rows;  // the cells' centres from the top
        for (Piece* p = board.GetPieceRoot(); p != nullptr; p = p->mPNext) {
            for (Piece* q = p->mPNext; q != nullptr; q = q->mPNext) {
                ASSERT_FALSE(Overlaps(BoxOf(*p), BoxOf(*q))) << puzzle << ": " << p->mId << " with " << q->mId;
            }
            rows.push_back(std::round(p->mPos.y + p->mSize.y / 2));
        }
        const float last = *std::min_element(rows.begin(), rows.end());
        EXPECT_GT(std::count(rows.begin(), rows.end(), last), 1) << puzzle;
        EXPECT_GE(board.GetZoom(), 0.5f);
        mRun->WriteShot(mDir / ("tidy" + std::to_string(puzzle) + ".png"));  // left for a look
        Page::SetPage("Page_Main");
        mRun->Step(2);
    }
}

TEST_F(GameFixture, AGameLeftWhileTidiedPiecesFlyContinuesWithThemInTheirPlaces) {
    StartPuzzle(1);
    Click(Find("ButtonTidy"));
    mRun->Step(10);
    std::vector<eng::Vec2> targets;
    for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        ASSERT_TRUE(p->mToMixedPos);
        targets.push_back({p->mFlightFrom.x + p->mMixedPos.x, p->mFlightFrom.y + p->mMixedPos.y});
    }
    Page::SetPage("Page_Main");
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    Restart();
    Click(Find("ButtonContinue"));
    Settle(2);
    ASSERT_NE(Board(), nullptr);
    size_t i = 0;
    for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext, ++i) {
        EXPECT_NEAR(p->mPos.x, targets[i].x, 1e-4f);
        EXPECT_NEAR(p->mPos.y, targets[i].y, 1e-4f);
        EXPECT_FALSE(p->mToMixedPos);
    }
}
