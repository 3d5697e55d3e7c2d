// Board input: the stacking limit, the gate on piece input, drags in canvas units, presses that restack,
// the two-finger machine (on phones and desktops), the Z/X mouse gestures, the mouse on a phone, pan and zoom
// bounds, double taps on rotating boards.

#include "PlayFixture.h"

#include <array>
#include <cmath>
#include <string>

namespace {

// The id is the mouse button or the finger, and the position is in screen pixels. Fields such as
// the wheel keep their defaults and are set by the caller where needed.
eng::InputEvent Event(eng::InputEvent::Type aType, int aId, eng::Vec2 aPosition) {
    eng::InputEvent e;
    e.type = aType;
    e.id = aId;
    e.position = aPosition;
    return e;
}

eng::InputEvent KeyEvent(eng::InputEvent::Type aType, eng::Key aKey) {
    eng::InputEvent e;
    e.type = aType;
    e.key = aKey;
    return e;
}

} // namespace

TEST_F(PlayTest, StackingLimitIs35PercentOfThePiecesRounded) {
    PlayBoard& play = Make();
    // Columns, rows and the expected limit. 3 x 3 gives 0.35 * 9 = 3.15, so 3; 5 x 6 gives 10.5
    // and 9 x 10 gives 31.5, which pin down that halves round up, to 11 and 32.
    const std::array<std::array<int, 3>, 5> cases{{{3, 3, 3}, {4, 4, 6}, {5, 6, 11}, {9, 10, 32}, {13, 13, 59}}};
    for (const auto& c : cases) {
        play.Board().mResX = c[0];
        play.Board().mResY = c[1];
        EXPECT_EQ(play.Board().MoveUpGroupLimit(), c[2]) << c[0] * c[1];
    }
}

TEST_F(PlayTest, PieceInputIsIgnoredOutsidePlayDuringAGestureAndForUnknownPieces) {
    enum Gate { NotPlaying, Gesture, Unknown };
    for (Gate gate : {NotPlaying, Gesture, Unknown}) {
        PlayBoard& play = Make();
        Piece& p = play.At(0, 0);
        int id = p.mId;
        if (gate == NotPlaying) {
            play.Board().SetGamePhase(GamePhase::Mixing);
        } else if (gate == Gesture) {
            // Z held while the button goes down starts a pan gesture. Pushed events take effect in
            // the next Step, hence the check of the state before going on.
            mEngine->PushEvent(KeyEvent(eng::InputEvent::Type::KeyDown, eng::Key::Z));
            mEngine->PushEvent(Event(eng::InputEvent::Type::MouseDown, 0, {5.0f, 5.0f}));
            Step();
            ASSERT_EQ(play.Board().GetInputState(), 1);
        } else {
            // An id with 7 in its low 16 bits and 9 above them, which belongs to no piece on this
            // board. The checks below then make sure that the call does not fall back on the piece
            // at (0, 0).
            id = 7 | (9 << 16);
        }
        const eng::Vec2 before = p.mPos;
        const int index = p.mRoot.Get()->GetSiblingIndex();
        // A whole press, drag and release. If the gate let one of them through, it would show as a
        // flash, a move, a set moving flag or a new place in the pile.
        play.Board().Select(id);
        play.Board().Drag(id, {40.0f, 40.0f});
        play.Board().Drop(id);
        EXPECT_EQ(p.mPos.x, before.x) << gate;
        EXPECT_EQ(p.mPos.y, before.y) << gate;
        EXPECT_EQ(p.mFlashTime, 0.0f) << gate;
        EXPECT_FALSE(p.mMoving) << gate;
        EXPECT_EQ(p.mRoot.Get()->GetSiblingIndex(), index) << gate;
    }
}

TEST_F(PlayTest, DragStepsAreScreenPixelsTurnedIntoCanvasUnitsThenBoardUnits) {
    PlayBoard& play = Make();
    play.Board().DoZoom(100.0f);  // zoom 1.5
    Piece& p = play.At(1, 1);
    const float scale = mEngine->GetCanvasScale();  // 540 / 768 on the default window
    ASSERT_FLOAT_EQ(scale, 540.0f / 768.0f);
    const eng::Vec2 before = p.mPos;
    // 27 pixels / 0.703125 = 38.4 canvas units, and / 1.5 for the zoom = 25.6 board units; -13.5
    // pixels become -12.8 in the same way. The step is also kept in mV.
    play.Board().Drag(p.mId, {27.0f, -13.5f});
    EXPECT_NEAR(p.mPos.x - before.x, 27.0f / scale / 1.5f, 1e-4f);
    EXPECT_NEAR(p.mPos.y - before.y, -13.5f / scale / 1.5f, 1e-4f);
    EXPECT_NEAR(p.mV.x, 27.0f / scale / 1.5f, 1e-4f);
    EXPECT_TRUE(p.mMoving);
    EXPECT_EQ(p.mMovedCnt, Piece::DCNT);
    // Half a canvas unit or less moves the group but does not re-arm the delayed test.
    p.mMovedCnt = 0.0f;
    play.Board().Drag(p.mId, {0.5f * scale, 0.0f});
    EXPECT_EQ(p.mMovedCnt, 0.0f);
    // At zoom 1.5 this step is just 0.34 board units and still re-arms the test, because the
    // threshold is compared before the zoom is divided out.
    play.Board().Drag(p.mId, {0.51f * scale, 0.0f});
    EXPECT_EQ(p.mMovedCnt, Piece::DCNT);
}

TEST_F(PlayTest, APressFlashesTheGroupAndBringsSmallGroupsUpAndLargeOnesDown) {
    PlayBoard& play = Make();
    play.Spread();
    const eng::Node* root = play.mRoot;
    Piece& loose = play.At(2, 2);  // made last, so the first in the pile is (0, 0)
    loose.SetZ(-1.0f);
    play.Board().Select(loose.mId);
    // The last child of the root is the top of the pile.
    EXPECT_EQ(loose.mRoot.Get()->GetSiblingIndex(), root->GetChildCount() - 1);
    EXPECT_GT(loose.mFlashTime, 0.0f);

    // A group of four, above the limit of 3.
    for (const auto& j : std::array<std::array<int, 4>, 3>{{{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}}}) {
        // Each row holds the column and row of the piece to move, then those of its neighbour: (1,
        // 0) and (0, 1) join (0, 0), then (1, 1) joins (1, 0). PlaceBeside with a zero offset puts
        // the piece exactly in place, and Dropped does the joining.
        Piece& moved = play.At(j[0], j[1]);
        PlayBoard::PlaceBeside(moved, play.At(j[2], j[3]), {0.0f, 0.0f});
        moved.Dropped();
    }
    Piece& big = play.At(1, 1);
    ASSERT_EQ(big.GetGroupCount(), 4);
    big.SetZ(mPlay->Board().mZMin);
    play.Board().Select(big.mId);
    for (Piece* m = big.GetGroupRoot(); m != nullptr; m = m->mGroupNext) {
        // The four members have to fill the four lowest places, 0 to 3, in whatever order. Every
        // member flashes, not just the pressed one.
        EXPECT_LT(m->mRoot.Get()->GetSiblingIndex(), 4) << m->mId;
        EXPECT_GT(m->mFlashTime, 0.0f);
    }
}

// On a phone and on a desktop with a touch screen alike.
TEST_F(PlayTest, TwoFingersZoomWhenTheyMoveApartAndPanOtherwise) {
    const float scale = mEngine->GetCanvasScale();
    struct Case {
        const char* name;
        eng::Vec2 a;  // movement of each finger, screen pixels (none: the finger stays still)
        eng::Vec2 b;
        bool moveB;
        // Expected zoom. A negative value means that the zoom merely has to differ from 1. For
        // "apart" the distance grows from 100 to 140 pixels: 40 / 0.703125 * 0.005 is about 0.284,
        // so the zoom becomes 1.284.
        float zoom;
        // Expected offset in canvas units, the mean of both movements: for "150 degrees" x is (2 -
        // 146.25) / 2 = -72.125 pixels, about -102.6 units. It stays zero when the fingers zoom,
        // and also when one of them is still.
        eng::Vec2 pan;
    };
    // The fingers start 100 pixels apart on a line.
    const std::array<Case, 5> cases{{
        {"apart", {-20.0f, 0.0f}, {20.0f, 0.0f}, true, 1.0f + 40.0f / scale * 0.005f, {0.0f, 0.0f}},
        {"together", {10.0f, 6.0f}, {10.0f, 6.0f}, true, 1.0f, {10.0f / scale, 6.0f / scale}},
        // Movements exactly 150 degrees apart (as the board computes it) pan.
        {"150 degrees", {2.0f, 0.0f}, {-146.25f, 84.4375f}, true, 1.0f,
         {(2.0f - 146.25f) * 0.5f / scale, 84.4375f * 0.5f / scale}},
        {"151 degrees", {2.0f, 0.0f}, {-146.25f, 80.0f}, true, -1.0f, {0.0f, 0.0f}},
        {"one still", {10.0f, 0.0f}, {0.0f, 0.0f}, false, 1.0f, {0.0f, 0.0f}},
    }};
    for (eng::PlatformKind platform : {eng::PlatformKind::Android, eng::PlatformKind::Desktop}) {
        mEngine->SetPlatformKind(platform);
        for (const Case& c : cases) {
            const std::string name =
                std::string(c.name) + (platform == eng::PlatformKind::Android ? " (phone)" : " (desktop)");
            // A new board per case, so that zoom 1 and offset 0 are the starting point of the
            // expected values.
            PlayBoard& play = Make();
            const eng::Vec2 a0{100.0f, 800.0f};
            const eng::Vec2 b0{200.0f, 800.0f};
            mEngine->PushEvent(Event(eng::InputEvent::Type::TouchDown, 1, a0));
            mEngine->PushEvent(Event(eng::InputEvent::Type::TouchDown, 2, b0));
            Step();
            ASSERT_EQ(play.Board().GetInputState(), 1) << name;
            mEngine->PushEvent(Event(eng::InputEvent::Type::TouchMove, 1, {a0.x + c.a.x, a0.y + c.a.y}));
            if (c.moveB) {
                mEngine->PushEvent(Event(eng::InputEvent::Type::TouchMove, 2, {b0.x + c.b.x, b0.y + c.b.y}));
            }
            // Both moves are handled in this one frame, which lets the board compare their
            // directions.
            Step();
            const float zoom = play.Board().GetZoom();
            if (c.zoom < 0.0f) {
                EXPECT_NE(zoom, 1.0f) << name;
            } else {
                EXPECT_NEAR(zoom, c.zoom, 1e-5f) << name;
            }
            EXPECT_NEAR(play.Board().GetOffset().x, c.pan.x, 1e-4f) << name;
            EXPECT_NEAR(play.Board().GetOffset().y, c.pan.y, 1e-4f) << name;
            // The board node has to carry the same offset and zoom that the board reports, since
            // the pieces are moved and scaled through it.
            EXPECT_NEAR(play.mRoot->GetLocalPosition().x, c.pan.x, 1e-4f) << name;
            EXPECT_EQ(play.mRoot->GetLocalScale().x, zoom) << name;
            mEngine->PushEvent(Event(eng::InputEvent::Type::TouchUp, 1, a0));
            mEngine->PushEvent(Event(eng::InputEvent::Type::TouchUp, 2, b0));
            Step(2);
            EXPECT_EQ(play.Board().GetInputState(), 0) << name;
        }
    }
}

TEST_F(PlayTest, ASecondFingerStopsTheDragUntilTheGestureEnds) {
    mEngine->SetPlatformKind(eng::PlatformKind::Android);
    PlayBoard& play = Make();
    Piece& p = play.At(1, 1);
    // The middle of the piece's cell, on the screen.
    const eng::Vec2 grab = mEngine->WorldToScreen({0.0f, 0.0f});
    mEngine->PushEvent(Event(eng::InputEvent::Type::TouchDown, 1, grab));
    Step();
    mEngine->PushEvent(Event(eng::InputEvent::Type::TouchMove, 1, {grab.x + 20.0f, grab.y}));
    Step();
    ASSERT_TRUE(p.mMoving);
    const eng::Vec2 dragged = p.mPos;
    // At zoom 1 the 20 pixels are about 28.4 board units, so going past 20 shows that the pixels
    // were converted.
    EXPECT_GT(dragged.x, p.mIniPos.x + 20.0f);
    mEngine->PushEvent(Event(eng::InputEvent::Type::TouchDown, 2, {20.0f, 20.0f}));
    Step();
    EXPECT_EQ(play.Board().GetInputState(), 1);
    // The first finger moves on by 40 pixels and is then lifted, both during the gesture. Neither
    // may reach the piece it was dragging, nor pan the board.
    mEngine->PushEvent(Event(eng::InputEvent::Type::TouchMove, 1, {grab.x + 60.0f, grab.y}));
    Step();
    mEngine->PushEvent(Event(eng::InputEvent::Type::TouchUp, 1, {grab.x + 60.0f, grab.y}));
    Step();
    EXPECT_EQ(p.mPos.x, dragged.x);
    EXPECT_TRUE(p.mMoving) << "the release was ignored";
    EXPECT_EQ(play.Board().GetOffset().x, 0.0f) << "one finger still, the other gone: no pan";
}

TEST_F(PlayTest, MouseWithZPansAndWithXZoomsInCanvasUnits) {
    PlayBoard& play = Make();
    const float scale = mEngine->GetCanvasScale();
    mEngine->PushEvent(KeyEvent(eng::InputEvent::Type::KeyDown, eng::Key::Z));
    mEngine->PushEvent(Event(eng::InputEvent::Type::MouseDown, 0, {30.0f, 30.0f}));
    Step();
    mEngine->PushEvent(Event(eng::InputEvent::Type::MouseMove, 0, {60.0f, 10.0f}));
    Step();
    // 30 pixels right and 20 towards smaller y are about 42.7 and -28.4 canvas units, with the
    // sign of y kept.
    EXPECT_NEAR(play.Board().GetOffset().x, 30.0f / scale, 1e-4f);
    EXPECT_NEAR(play.Board().GetOffset().y, -20.0f / scale, 1e-4f);
    // Z let go, X held: the same button now zooms by the horizontal movement.
    mEngine->PushEvent(KeyEvent(eng::InputEvent::Type::KeyUp, eng::Key::Z));
    mEngine->PushEvent(KeyEvent(eng::InputEvent::Type::KeyDown, eng::Key::X));
    // The button has stayed down since the pan, so the keys are looked at again during the
    // gesture. x goes from 60 to 100, which adds about 0.284 to the zoom; the change in y plays no
    // part.
    mEngine->PushEvent(Event(eng::InputEvent::Type::MouseMove, 0, {100.0f, 50.0f}));
    Step();
    EXPECT_NEAR(play.Board().GetZoom(), 1.0f + 40.0f / scale * 0.005f, 1e-5f);
    mEngine->PushEvent(Event(eng::InputEvent::Type::MouseUp, 0, {100.0f, 50.0f}));
    Step();
    // X is still held here: letting go of the button is enough to end the gesture.
    EXPECT_EQ(play.Board().GetInputState(), 0);
}

TEST_F(PlayTest, AMouseOnAPhoneDragsTheEmptyBoardAndZoomsWithTheWheel) {
    mEngine->SetPlatformKind(eng::PlatformKind::Android);
    PlayBoard& play = Make();
    const Piece& p = play.At(1, 1);
    const eng::Vec2 before = p.mPos;
    const float scale = mEngine->GetCanvasScale();
    // The pieces lie about the screen's centre: a corner of the screen is empty board.
    mEngine->PushEvent(Event(eng::InputEvent::Type::MouseDown, 0, {20.0f, 20.0f}));
    Step();
    // No key is held: on a phone a press on empty board starts the gesture by itself.
    ASSERT_EQ(play.Board().GetInputState(), 1);
    mEngine->PushEvent(Event(eng::InputEvent::Type::MouseMove, 0, {47.0f, 9.0f}));
    Step();
    // From (20, 20) to (47, 9) is 27 and -11 pixels, about 38.4 and -15.6 canvas units.
    EXPECT_NEAR(play.Board().GetOffset().x, 27.0f / scale, 1e-4f);
    EXPECT_NEAR(play.Board().GetOffset().y, -11.0f / scale, 1e-4f);
    mEngine->PushEvent(Event(eng::InputEvent::Type::MouseUp, 0, {47.0f, 9.0f}));
    Step();
    EXPECT_EQ(play.Board().GetInputState(), 0);
    eng::InputEvent wheel = Event(eng::InputEvent::Type::MouseWheel, 0, {47.0f, 9.0f});
    wheel.wheel = 1.0f;
    mEngine->PushEvent(wheel);
    Step();
    EXPECT_NEAR(play.Board().GetZoom(), 1.1f, 1e-5f);
    EXPECT_EQ(p.mPos.x, before.x) << "the board moved, not the piece";
    EXPECT_EQ(p.mPos.y, before.y);
}

TEST_F(PlayTest, PanAndZoomStayWithinTheirBounds) {
    PlayBoard& play = Make();
    // A depth other than zero, to show that panning writes x and y and leaves z as it was.
    play.mRoot->SetLocalPosition({0.0f, 0.0f, 3.0f});
    const eng::Vec2 canvas = mEngine->GetCanvasSize();
    // Far beyond the bounds in both directions. The offset stops at one canvas size either way,
    // and the second pan starts from the opposite bound.
    for (const eng::Vec2 m : {eng::Vec2{1e5f, -1e5f}, eng::Vec2{-1e5f, 1e5f}}) {
        play.Board().DoPan(m);
        EXPECT_EQ(play.Board().GetOffset().x, m.x > 0 ? canvas.x : -canvas.x);
        EXPECT_EQ(play.Board().GetOffset().y, m.y > 0 ? canvas.y : -canvas.y);
        EXPECT_EQ(play.mRoot->GetLocalPosition().z, 3.0f);
    }
    // Unbounded, this would give a zoom of 1 + 100000 * 0.005 = 501; it has to stop at 1.7, and at
    // 0.5 the other way.
    play.Board().DoZoom(1e5f);
    EXPECT_EQ(play.Board().GetZoom(), 1.7f);
    play.Board().DoZoom(-1e5f);
    EXPECT_EQ(play.Board().GetZoom(), 0.5f);
    EXPECT_EQ(play.mRoot->GetLocalScale().y, 0.5f);
}

TEST_F(PlayTest, AZeroSizedWindowLeavesEveryPlaceFinite) {
    PlayBoard& play = Make();
    // Drag steps are divided by the canvas scale, which depends on the window. Without a size that
    // must not put an infinity or NaN into a position.
    mEngine->SetScreenSize(0, 0);
    Piece& p = play.At(1, 1);
    play.Board().Drag(p.mId, {3.0f, -2.0f});
    play.Board().Drop(p.mId);
    play.Board().DoPan({5.0f, 5.0f});
    // Enough frames for what a drop sets off later to run with the empty window too.
    Step(20);
    // The whole list is walked, not just the dragged piece, as a bad value could spread to others.
    for (Piece* q = play.Board().GetPieceRoot(); q != nullptr; q = q->mPNext) {
        EXPECT_TRUE(std::isfinite(q->mPos.x) && std::isfinite(q->mPos.y)) << q->mId;
    }
    EXPECT_TRUE(std::isfinite(play.Board().GetOffset().x) && std::isfinite(play.Board().GetZoom()));
}

TEST_F(PlayTest, ADoubleTapTurnsTheGroupOnRotatingBoardsOnly) {
    for (bool rotating : {false, true}) {
        // Set before Make, so that the new board is built with it.
        mSettings.mIsRotating = rotating;
        PlayBoard& play = Make();
        Piece& p = play.At(1, 1);
        // Presses are no taps: a tap is a press released without a drag.
        play.Board().Select(p.mId);
        play.Board().Select(p.mId);
        EXPECT_EQ(p.mFrame, 0);
        play.Board().Tap(p.mId);
        // 19 frames between two taps still make a pair, while the 20 further down do not; together
        // they fix the limit.
        Step(19);
        play.Board().Tap(p.mId);
        EXPECT_EQ(p.mFrame, rotating ? 1 : 0);
        play.Board().Tap(p.mId);
        EXPECT_EQ(p.mFrame, rotating ? 1 : 0) << "a third tap starts a new pair";
        Step(20);
        play.Board().Tap(p.mId);
        EXPECT_EQ(p.mFrame, rotating ? 1 : 0) << "taps 20 frames apart are two single taps";
        // The end of a drag between two taps breaks the pair.
        play.Board().Drop(p.mId);
        // No frame passes between the previous tap and this one, so time would allow a pair; the
        // drop alone prevents the turn.
        play.Board().Tap(p.mId);
        EXPECT_EQ(p.mFrame, rotating ? 1 : 0) << "a drag counted as a tap";
    }
}
