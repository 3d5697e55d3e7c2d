// The board's gesture recogniser fed with events alone: one gesture holds the board at a time, whichever
// device makes it, and the other device's gestures start only once it ends.

#include "play/BoardGestures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Type = eng::InputEvent::Type;
using Kind = BoardGestures::Gesture::Kind;

eng::InputEvent Event(Type aType, int aId, eng::Vec2 aPosition) {
    eng::InputEvent e;
    e.type = aType;
    e.id = aId;
    e.position = aPosition;
    return e;
}

// Feeds one frame and returns what it recognises (one screen pixel per canvas unit).
std::vector<BoardGestures::Gesture> Frame(BoardGestures& aGestures, const std::vector<eng::InputEvent>& aEvents) {
    aGestures.Feed(aEvents);
    BoardGestures::Frame frame;
    frame.scale = 1.0f;
    frame.takesPointer = [](eng::Vec2) { return false; };
    return aGestures.Recognise(frame);
}

} // namespace

TEST(BoardGestures, AMousePanHoldsTheBoardUntilItsReleaseAndFingersWaitForIt) {
    BoardGestures g;
    EXPECT_TRUE(Frame(g, {Event(Type::MouseDown, 1, {50.0f, 50.0f})}).empty());
    EXPECT_TRUE(g.IsActive());
    // Two fingers land and move apart while the right button still drags: the board follows the mouse.
    Frame(g, {Event(Type::TouchDown, 0, {100.0f, 300.0f}), Event(Type::TouchDown, 1, {200.0f, 300.0f})});
    auto out = Frame(g, {Event(Type::TouchMove, 0, {80.0f, 300.0f}), Event(Type::TouchMove, 1, {220.0f, 300.0f}),
                         Event(Type::MouseMove, 0, {60.0f, 45.0f})});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::Follow);
    EXPECT_EQ(out[0].from.x, 50.0f);
    EXPECT_EQ(out[0].at.y, 45.0f);
    // The release ends the pan; the fingers, still down, start their gesture in the next frame.
    Frame(g, {Event(Type::MouseUp, 1, {60.0f, 45.0f})});
    EXPECT_FALSE(g.IsActive());
    Frame(g, {});
    EXPECT_TRUE(g.IsActive());
    out = Frame(g, {Event(Type::TouchMove, 0, {70.0f, 300.0f}), Event(Type::TouchMove, 1, {230.0f, 300.0f})});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::Zoom);
    EXPECT_FLOAT_EQ(out[0].amount, 20.0f);
}

TEST(BoardGestures, FingersHoldTheBoardAgainstMousePansButNotAgainstTheWheel) {
    BoardGestures g;
    Frame(g, {Event(Type::TouchDown, 0, {100.0f, 300.0f}), Event(Type::TouchDown, 1, {200.0f, 300.0f})});
    ASSERT_TRUE(g.IsActive());
    eng::InputEvent wheel = Event(Type::MouseWheel, 0, {});
    wheel.wheel = 2.0f;
    auto out = Frame(g, {Event(Type::MouseDown, 2, {10.0f, 10.0f}), Event(Type::MouseMove, 0, {40.0f, 10.0f}),
                         wheel});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::WheelZoom);
    EXPECT_EQ(out[0].amount, 2.0f);
    out = Frame(g, {Event(Type::MouseMove, 0, {80.0f, 10.0f}), Event(Type::TouchMove, 0, {110.0f, 306.0f}),
                    Event(Type::TouchMove, 1, {210.0f, 306.0f})});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::Pan);
    EXPECT_FLOAT_EQ(out[0].movement.x, 10.0f);
    EXPECT_FLOAT_EQ(out[0].movement.y, 6.0f);
    // A finger let go ends the gesture once it is gone; a button held from before is no new press and
    // starts nothing.
    Frame(g, {Event(Type::TouchUp, 1, {210.0f, 306.0f})});
    Frame(g, {});
    EXPECT_FALSE(g.IsActive());
    EXPECT_TRUE(Frame(g, {Event(Type::MouseMove, 0, {90.0f, 10.0f})}).empty());
    EXPECT_FALSE(g.IsActive());
}
