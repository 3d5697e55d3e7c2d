// Dragging pieces through the engine's real pointer path in a headless window: the grabbed point stays
// under the pointer, a piece dropped beside its neighbour joins it, the joined pair then moves as one,
// and the snap test is made for the dropped piece, never for one lying under it. Screenshots of each
// stage are written to the test's scratch folder.

#include "PlayFixture.h"
#include "TestDir.h"
#include "autoplay/HeadlessRun.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr int PIC_W = 300;
constexpr int PIC_H = 400;

class PlayEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRun = std::make_unique<eng::HeadlessRun>();
        ASSERT_TRUE(mRun->IsOk());
        BoardSettings shaded;
        shaded.mIsShading = true;
        mPlay = std::make_unique<PlayBoard>(mRun->GetEngine(), PIC_W, PIC_H, 3, 3, JIGSAW, 1234, shaded);
        mShots = TestScratchDir("play-e2e");
        std::filesystem::remove_all(mShots);
        mRun->Step();
    }
    void TearDown() override {
        mPlay.reset();
        mRun.reset();
    }

    // The middle of a piece's cell (always its own pixel) where the piece lies now, in board units.
    eng::Vec2 GrabPoint(const Piece& aPiece) const {
        const int col = aPiece.mId & 0xFFFF;
        const int row = aPiece.mId >> 16;
        const eng::Vec2 cell{-PIC_W / 2.0f + (float(col) + 0.5f) * (PIC_W / 3.0f),
                             -PIC_H / 2.0f + (float(row) + 0.5f) * (PIC_H / 3.0f)};
        return {cell.x + aPiece.mPos.x - aPiece.mIniPos.x, cell.y + aPiece.mPos.y - aPiece.mIniPos.y};
    }
    // Board units (the board node is at the world origin at zoom 1) to engine screen pixels.
    eng::Vec2 Screen(eng::Vec2 aBoard) const { return mRun->GetEngine().WorldToScreen(aBoard); }

    void Push(eng::InputEvent::Type aType, eng::Vec2 aScreen) {
        eng::InputEvent e;
        e.type = aType;
        e.id = 0;
        e.position = aScreen;
        mRun->GetEngine().PushEvent(e);
    }

    // Drags aPiece by aBoardDelta in aSteps frames with the mouse, releasing with the last move, and
    // checks after every step that the grabbed point is under the pointer.
    void DragBy(Piece& aPiece, eng::Vec2 aBoardDelta, int aSteps, const char* aShot = nullptr) {
        const eng::Vec2 start = Screen(GrabPoint(aPiece));
        const eng::Vec2 grabOffset{GrabPoint(aPiece).x - aPiece.mPos.x, GrabPoint(aPiece).y - aPiece.mPos.y};
        const float scale = mRun->GetEngine().GetCanvasScale();
        Push(eng::InputEvent::Type::MouseDown, start);
        mRun->Step();
        for (int i = 1; i <= aSteps; ++i) {
            const float t = float(i) / float(aSteps);
            const eng::Vec2 at{start.x + aBoardDelta.x * scale * t, start.y + aBoardDelta.y * scale * t};
            Push(eng::InputEvent::Type::MouseMove, at);
            if (i == aSteps) {
                Push(eng::InputEvent::Type::MouseUp, at);
            }
            mRun->Step();
            // Below the engine's 5-pixel drag threshold nothing moves yet; from the first drag step on,
            // which carries the movement made below it, the grabbed point follows the pointer exactly.
            const bool dragging = std::hypot(at.x - start.x, at.y - start.y) >= 5.0f;
            if (i < aSteps && dragging) {
                const eng::Vec2 under = Screen({aPiece.mPos.x + grabOffset.x, aPiece.mPos.y + grabOffset.y});
                EXPECT_NEAR(under.x, at.x, 0.05f) << "step " << i;
                EXPECT_NEAR(under.y, at.y, 0.05f) << "step " << i;
            }
            if (aShot != nullptr && i == aSteps / 2) {
                mRun->WriteShot(mShots / (std::string(aShot) + "-dragging.png"));
            }
        }
    }

    std::unique_ptr<eng::HeadlessRun> mRun;
    std::unique_ptr<PlayBoard> mPlay;
    std::filesystem::path mShots;
};

} // namespace

TEST_F(PlayEndToEndTest, APieceDraggedOntoItsNeighbourJoinsItAndThePairMovesAsOne) {
    mPlay->Spread();
    mRun->Step();
    mRun->WriteShot(mShots / "0-spread.png");
    Piece& s = mPlay->At(1, 1);
    Piece& n = mPlay->At(2, 1);
    // Where s would lie beside n, missed by a few units.
    const eng::Vec2 solved{n.mIniPos.x - s.mIniPos.x, n.mIniPos.y - s.mIniPos.y};
    const eng::Vec2 target{n.mPos.x - solved.x + 4.0f, n.mPos.y - solved.y - 3.0f};
    const eng::Vec2 neighbour = n.mPos;
    DragBy(s, {target.x - s.mPos.x, target.y - s.mPos.y}, 8, "1");
    mRun->WriteShot(mShots / "2-snapped.png");

    ASSERT_TRUE(s.IsInGroup(&n));
    EXPECT_NEAR(n.mPos.x - s.mPos.x, solved.x, 1e-3f);
    EXPECT_NEAR(n.mPos.y - s.mPos.y, solved.y, 1e-3f);
    EXPECT_EQ(n.mPos.x, neighbour.x);
    EXPECT_EQ(n.mPos.y, neighbour.y);
    EXPECT_TRUE(PlayBoard::AnyMatchSound());
    EXPECT_GT(s.mFlashTime, 0.0f);
    mRun->Step(3);
    mRun->WriteShot(mShots / "3-flash.png");
    mRun->Step(10);

    // Dragging the neighbour now carries the dropped piece along.
    const eng::Vec2 sBefore = s.mPos;
    const eng::Vec2 nBefore = n.mPos;
    DragBy(n, {-90.0f, 120.0f}, 6, "4");
    mRun->Step(20);
    mRun->WriteShot(mShots / "5-moved-together.png");
    EXPECT_NEAR(s.mPos.x - sBefore.x, n.mPos.x - nBefore.x, 1e-3f);
    EXPECT_NEAR(s.mPos.y - sBefore.y, n.mPos.y - nBefore.y, 1e-3f);
    EXPECT_GT(std::fabs(n.mPos.x - nBefore.x), 80.0f);
}

TEST_F(PlayEndToEndTest, TheSnapTestIsMadeForTheDroppedPieceNotOneUnderIt) {
    mPlay->Spread();
    Piece& dropped = mPlay->At(0, 0);
    Piece& neighbour = mPlay->At(1, 0);
    Piece& under = mPlay->At(0, 2);
    // Where dropped fits its neighbour, with the top-row piece lying right under that place.
    const eng::Vec2 solved{neighbour.mIniPos.x - dropped.mIniPos.x, neighbour.mIniPos.y - dropped.mIniPos.y};
    const eng::Vec2 target{neighbour.mPos.x - solved.x + 2.0f, neighbour.mPos.y - solved.y + 2.0f};
    under.ReposGroup({target.x - under.mPos.x + 5.0f, target.y - under.mPos.y - 5.0f}, false);
    under.SetZ(-1.0f);
    const eng::Vec2 underPlace = under.mPos;
    mRun->Step();
    DragBy(dropped, {target.x - dropped.mPos.x, target.y - dropped.mPos.y}, 6);
    mRun->WriteShot(mShots / "dropped-over-another.png");

    ASSERT_FALSE(mPlay->mDriver->mMessages.empty());
    EXPECT_EQ(mPlay->mDriver->mMessages.back().name, "OnPressStop");
    EXPECT_EQ(mPlay->mDriver->mMessages.back().id, dropped.mId);
    EXPECT_TRUE(dropped.IsInGroup(&neighbour));
    EXPECT_EQ(under.GetGroupCount(), 1);
    EXPECT_EQ(under.mPos.x, underPlace.x);
    EXPECT_EQ(under.mPos.y, underPlace.y);
}

TEST_F(PlayEndToEndTest, AFlickGlidesOnAndBouncesBackIntoView) {
    Piece& p = mPlay->At(0, 1);
    const float scale = mRun->GetEngine().GetCanvasScale();
    const eng::Vec2 start = Screen(GrabPoint(p));
    Push(eng::InputEvent::Type::MouseDown, start);
    mRun->Step();
    // Three quick frames to the left, released with the last one.
    for (int i = 1; i <= 3; ++i) {
        const eng::Vec2 at{start.x - 40.0f * scale * float(i), start.y};
        Push(eng::InputEvent::Type::MouseMove, at);
        if (i == 3) {
            Push(eng::InputEvent::Type::MouseUp, at);
        }
        mRun->Step();
    }
    const float released = p.mPos.x;
    mRun->Step(2);
    mRun->WriteShot(mShots / "flick-gliding.png");
    mRun->Step(40);
    mRun->WriteShot(mShots / "flick-rest.png");
    EXPECT_LT(p.mPos.x, released - 60.0f);
    // Its centre stays on the screen.
    const float left = -mRun->GetEngine().GetCanvasSize().x * 0.5f;
    EXPECT_GT(p.mPos.x + p.mSize.x * 0.5f, left);
    EXPECT_LT(p.mVLength, 1.0f);
}
