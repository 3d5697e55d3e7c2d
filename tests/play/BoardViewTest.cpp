// What a finished board tells the page that shows it, through its view alone: the glide of the board
// node back to the centre, the score table counted line by line, the finished picture, and the close on
// a press.

#include "PlayFixture.h"

namespace {

void PressAnyKey(eng::Engine& aEngine) {
    eng::InputEvent down;
    down.type = eng::InputEvent::Type::KeyDown;
    down.key = eng::Key::Z;
    aEngine.PushEvent(down);
    aEngine.Step(1.0f / 30.0f);
    eng::InputEvent up = down;
    up.type = eng::InputEvent::Type::KeyUp;
    aEngine.PushEvent(up);
    aEngine.Step(1.0f / 30.0f);
}

} // namespace

TEST_F(PlayTest, AFinishedBoardCountsItsScoreIntoTheViewShowsThePictureAndCloses) {
    SaveData::Init();
    SaveData::mScore = 0;
    PlayBoard& play = Make();
    Picture& board = play.Board();
    FakeBoardView& view = *play.mView;
    board.DoPan({50.0f, -30.0f});
    ASSERT_EQ(play.mRoot->GetLocalPosition().x, 50.0f);
    for (Piece* p = board.GetPieceRoot(); p->mPNext != nullptr; p = p->mPNext) {
        Piece::AddGroup(p, p->mPNext);
    }

    for (int i = 0; i < 30 * 30 && !board.IsTableComplete(); ++i) {
        Step();
    }
    ASSERT_TRUE(board.IsTableComplete());
    // The board node the view handed over glided back to the solved picture at zoom 1.
    EXPECT_FLOAT_EQ(play.mRoot->GetLocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(play.mRoot->GetLocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(play.mRoot->GetLocalScale().x, 1.0f);
    // Nine pieces, no difficulty and no par time: 9 points, which is the whole total.
    EXPECT_EQ(view.mLines, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(view.mNumbers, (std::array<int, 6>{9, 0, 0, 9, 9, 0}));
    EXPECT_FALSE(view.mLock);
    EXPECT_EQ(view.mUnlockedPack, -1);
    EXPECT_EQ(view.mPictureSteps, 0);

    PressAnyKey(*mEngine);
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    EXPECT_EQ(board.GetGamePhase(), GamePhase::EndShowPicture);
    EXPECT_EQ(view.mPictureSteps, 4);  // InitPicture, then DoPicture until it stands
    EXPECT_EQ(view.mCloses, 0);
    PressAnyKey(*mEngine);
    EXPECT_EQ(view.mCloses, 1);
}
