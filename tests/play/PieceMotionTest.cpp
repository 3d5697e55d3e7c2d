// A piece's motion per frame: the scatter flight, the flash, the glide with its decay and bounces, the
// delayed snap test while the finger is down, and the throw only straight after a drag step.

#include "PlayFixture.h"

#include <array>
#include <cmath>

TEST_F(PlayTest, TheFlightWaitsItsDelayThenCoversAQuarterOfTheWayAtHalfTime) {
    PlayBoard& play = Make();
    Piece& p = play.At(1, 1);
    p.mToMixedPos = true;
    p.MixDelay = 1.2f;
    p.mMixedPos = {300.0f, -90.0f};
    p.ShowShadow(false);
    const eng::Vec2 start = p.mIniPos;
    // Quarter-second frames: five go by in the delay (1.25 s), then four make the second of the flight.
    for (int frame = 0; frame < 5; ++frame) {
        p.Execute(0.25f);
        EXPECT_EQ(p.mPos.x, start.x) << frame;
    }
    p.Execute(0.25f);
    p.Execute(0.25f);
    EXPECT_EQ(p.mPos.x, start.x + 300.0f * 0.25f);
    EXPECT_EQ(p.mPos.y, start.y - 90.0f * 0.25f);
    EXPECT_FALSE(p.GetShadow()->mSpriteObj.Get()->IsActiveSelf());
    p.Execute(0.25f);
    p.Execute(0.25f);
    EXPECT_FALSE(p.mToMixedPos);
    EXPECT_EQ(p.mPos.x, start.x + 300.0f);
    EXPECT_EQ(p.mPos.y, start.y - 90.0f);
    EXPECT_TRUE(PlayBoard::NodePlace(p).x == p.mPos.x && PlayBoard::NodePlace(p).y == p.mPos.y);
    EXPECT_TRUE(p.GetShadow()->mSpriteObj.Get()->IsActiveSelf());
}

TEST_F(PlayTest, AFlashDimsToSeventyPercentAndEndsAtExactlyWhite) {
    PlayBoard& play = Make();
    Piece& p = play.At(0, 0);
    Piece::Flash(&p, false);
    const eng::Image* image = p.GetFrame(0)->mUITexture.Get();
    float darkest = 1.0f;
    int frames = 0;
    while (p.mFlashTime > 0.0f && frames < 100) {
        p.Execute(1.0f / 30.0f);
        darkest = std::min(darkest, image->color.r);
        ++frames;
    }
    EXPECT_EQ(frames, 9);  // 1 / 3.5 s, rounded up to whole frames
    // The darkest frame lies close to the middle of the flash, where it dims to 70 %.
    EXPECT_GE(darkest, 0.7f);
    EXPECT_LT(darkest, 0.75f);
    EXPECT_EQ(image->color.r, 1.0f);
    EXPECT_EQ(image->color.g, 1.0f);
    EXPECT_EQ(image->color.b, 1.0f);
    EXPECT_EQ(image->color.a, 1.0f);
}

TEST_F(PlayTest, AGlideFromTwentyDecaysForSeventeenFramesAndCarriesTheGroup) {
    PlayBoard& play = Make();
    play.Spread();
    Piece& p = play.At(0, 0);
    Piece& follower = play.At(1, 0);
    PlayBoard::PlaceBeside(follower, p, {0.0f, 0.0f});
    follower.Dropped();
    ASSERT_TRUE(p.IsInGroup(&follower));
    p.mV = {20.0f, 0.0f, 0.0f};
    p.mVLength = 20.0f;
    std::vector<float> steps;
    float total = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        const float x = p.mPos.x;
        const float fx = follower.mPos.x;
        Step();
        EXPECT_NEAR(follower.mPos.x - fx, p.mPos.x - x, 1e-4f);
        if (p.mPos.x != x) {
            steps.push_back(p.mPos.x - x);
            total += p.mPos.x - x;
        }
    }
    ASSERT_EQ(steps.size(), 17u);
    EXPECT_NEAR(steps[0], 20.0f, 1e-4f);
    EXPECT_NEAR(steps[1], 16.6f, 1e-4f);
    EXPECT_NEAR(steps[2], 13.778f, 1e-3f);
    EXPECT_GT(steps[16], 1.0f);
    EXPECT_NEAR(total, 112.7f, 0.05f);
    EXPECT_LE(p.mVLength, 1.0f);
    EXPECT_EQ(follower.mVLength, 0.0f);
}

TEST_F(PlayTest, AGlideBouncesBackInsideEachEdgeOfTheView) {
    // Where the piece's centre ends up after crossing each edge: just inside it.
    struct Case {
        eng::Vec2 v;
        int edge;  // 0 left, 1 right, 2 bottom, 3 top
    };
    const std::array<Case, 4> cases{{{{-20.0f, 0.0f}, 0}, {{20.0f, 0.0f}, 1}, {{0.0f, -20.0f}, 2}, {{0.0f, 20.0f}, 3}}};
    for (const Case& c : cases) {
        PlayBoard& play = Make();
        play.Board().DoZoom(50.0f);               // zoom 1.25
        play.Board().DoPan({40.0f, -30.0f});
        const float z = play.Board().GetZoom();
        const eng::Vec2 o = play.Board().GetOffset();
        const eng::Vec2 canvas = mEngine->GetCanvasSize();
        // The visible part of the board, in board units.
        const float left = (-canvas.x * 0.5f - o.x) / z;
        const float right = (canvas.x * 0.5f - o.x) / z;
        const float bottom = (-canvas.y * 0.5f - o.y) / z;
        const float top = (canvas.y * 0.5f - o.y) / z;
        Piece& p = play.At(1, 1);
        const eng::Vec2 half{p.mSize.x * 0.5f, p.mSize.y * 0.5f};
        const std::array<eng::Vec2, 4> start{{{left + 5.0f - half.x, 0.0f},
                                              {right - 5.0f - half.x, 0.0f},
                                              {0.0f, bottom + 5.0f - half.y},
                                              {0.0f, top - 5.0f - half.y}}};
        p.ReposGroup({start[static_cast<size_t>(c.edge)].x - p.mPos.x, start[static_cast<size_t>(c.edge)].y - p.mPos.y},
                     false);
        p.mV = {c.v.x, c.v.y, 0.0f};
        p.mVLength = 20.0f;
        PlayBoard::StopSounds();
        Step();
        const eng::Vec2 centre{p.mPos.x + half.x, p.mPos.y + half.y};
        const std::array<float, 4> inside{left + 1.0f, right - 0.5f, bottom + 0.5f, top - 0.5f};
        EXPECT_NEAR(c.edge < 2 ? centre.x : centre.y, inside[static_cast<size_t>(c.edge)], 1e-3f) << c.edge;
        // Reversed and damped (by the bounce, then the frame's decay); the other component untouched.
        EXPECT_NEAR(c.edge < 2 ? p.mV.x : p.mV.y, -(c.edge < 2 ? c.v.x : c.v.y) * 0.9f * 0.83f, 1e-4f) << c.edge;
        EXPECT_EQ(c.edge < 2 ? p.mV.y : p.mV.x, 0.0f);
        EXPECT_TRUE(PlayBoard::Sounding(SFX::Knock)) << c.edge;
        PlayBoard::StopSounds();
        Step();
        EXPECT_FALSE(PlayBoard::Sounding(SFX::Knock)) << "no second knock once back inside";
    }
}

TEST_F(PlayTest, WhileTheFingerRestsTheSnapTestFires033SecondsAfterTheLastRealStep) {
    PlayBoard& play = Make();
    play.Spread();
    Piece& s = play.At(1, 1);
    Piece& n = play.At(2, 1);
    PlayBoard::PlaceBeside(s, n, {4.0f, 0.0f});
    const float scale = mEngine->GetCanvasScale();
    play.Board().Drag(s.mId, {2.0f * scale, 0.0f});  // 2 canvas units: re-arms the test
    Step();
    // Steps of half a canvas unit move the piece but do not re-arm it.
    for (int frame = 1; frame < 9; ++frame) {
        play.Board().Drag(s.mId, {(frame % 2 == 0 ? 0.5f : -0.5f) * scale, 0.0f});
        Step();
        EXPECT_FALSE(s.IsInGroup(&n)) << frame;
    }
    Step();  // the tenth frame: 10 / 30 s > 0.33 s
    EXPECT_TRUE(s.IsInGroup(&n));
    EXPECT_TRUE(s.mMoving) << "the finger is still down";
}

TEST_F(PlayTest, OnlyAReleaseStraightAfterADragStepThrowsTheGroup) {
    for (int rest : {0, 1, 2}) {
        PlayBoard& play = Make();
        Piece& p = play.At(1, 1);
        const float scale = mEngine->GetCanvasScale();
        play.Board().Drag(p.mId, {12.0f * scale, 0.0f});
        Step(1 + rest);
        const float x = p.mPos.x;
        play.Board().Drop(p.mId);
        Step();
        // Released in the frame after the last step the group glides on; after a frame of rest it stays.
        if (rest == 0) {
            EXPECT_NEAR(p.mPos.x - x, 12.0f, 1e-3f) << rest;
        } else {
            EXPECT_EQ(p.mPos.x, x) << rest;
        }
    }
}
