// Telling the way home from a frame's events: the Home key, and a double tap on the empty board.
#include "play/HomeView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Type = eng::InputEvent::Type;

// The id is the button for mouse events and the finger for touch events. The default 0 is the
// button whose double tap counts; the table below uses 1 for the right button, which does not.
eng::InputEvent Ev(Type aType, float aX, float aY, int aId = 0) {
    eng::InputEvent e;
    e.type = aType;
    e.id = aId;
    e.position = {aX, aY};
    return e;
}

// One event a frame, at 30 frames a second; whether the last frame asked for home.
bool Feed(HomeView& aHome, const std::vector<eng::InputEvent>& aEvents, float aPieceBelowX = -1.0f) {
    bool asked = false;
    double now = 1.0;
    for (const eng::InputEvent& e : aEvents) {
        // The answer is overwritten every frame, so a case has to end on the event under test:
        // with three taps the fourth event completes a pair, yet the sixth gives the result. The
        // callback plays the board's hit test: with a limit of -1 no press at x = 300 reaches a
        // piece, with 500 it does.
        asked = aHome.Asked({e}, now, [aPieceBelowX](eng::Vec2 aAt) { return aAt.x < aPieceBelowX; });
        now += 1.0 / 30.0;
    }
    return asked;
}

TEST(HomeView, DoubleTapsOnTheEmptyBoard) {
    // Takes up a frame without leaving the spot of the taps, so that time alone separates them.
    const eng::InputEvent idle = Ev(Type::MouseMove, 300, 300);
    struct Case {
        std::string name;
        std::vector<eng::InputEvent> events;
        float pieceBelowX;  // presses left of this reach a piece
        bool asked;
    };
    const std::vector<Case> cases = {
        {"two quick taps", {Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300), Ev(Type::MouseDown, 310, 305), Ev(Type::MouseUp, 310, 305)}, -1, true},
        {"two quick finger taps", {Ev(Type::TouchDown, 300, 300, 3), Ev(Type::TouchUp, 302, 300, 3), Ev(Type::TouchDown, 300, 300, 4), Ev(Type::TouchUp, 300, 300, 4)}, -1, true},
        {"one tap", {Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300)}, -1, false},
        {"taps too far apart", {Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300), Ev(Type::MouseDown, 400, 300), Ev(Type::MouseUp, 400, 300)}, -1, false},
        {"taps too slow", {Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300), idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300)}, -1, false},
        {"the second press pans", {Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300), Ev(Type::MouseDown, 300, 300), Ev(Type::MouseMove, 340, 300), Ev(Type::MouseUp, 300, 300)}, -1, false},
        {"on a piece", {Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300), Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300)}, 500, false},
        {"the right button", {Ev(Type::MouseDown, 300, 300, 1), Ev(Type::MouseUp, 300, 300, 1), Ev(Type::MouseDown, 300, 300, 1), Ev(Type::MouseUp, 300, 300, 1)}, -1, false},
        {"a third tap starts a new pair", {Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300), Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300), Ev(Type::MouseDown, 300, 300), Ev(Type::MouseUp, 300, 300)}, -1, false},
    };
    for (const Case& c : cases) {
        // A fresh object per case, so that a tap still waiting for its partner cannot pair with
        // the next case's first one.
        HomeView home;
        EXPECT_EQ(Feed(home, c.events, c.pieceBelowX), c.asked) << c.name;
    }
}

TEST(HomeView, HomeKeyAndTheGlide) {
    HomeView home;
    eng::InputEvent key;
    key.type = Type::KeyDown;
    key.key = eng::Key::Home;
    // The piece test is null here, so a key has to be answered without calling it.
    EXPECT_TRUE(home.Asked({key}, 0.0, nullptr));
    key.key = eng::Key::End;
    EXPECT_FALSE(home.Asked({key}, 0.0, nullptr));

    home.Begin({120.0f, -80.0f}, 1.6f);
    eng::Vec2 offset{120.0f, -80.0f};
    float zoom = 1.6f;
    float lastZoom = zoom;
    int frames = 0;
    // The cap of 100 keeps a glide that does not end from hanging the test; the frame count check
    // below then fails.
    while (home.IsGliding() && frames < 100) {
        home.Step(1.0f / 30.0f, offset, zoom);
        EXPECT_LE(zoom, lastZoom);
        EXPECT_GE(zoom, 1.0f);
        lastZoom = zoom;
        ++frames;
    }
    // A short glide that ends exactly at the start.
    EXPECT_GT(frames, 5);
    // 6 to 12 steps of 1/30 second make a glide of 0.2 to 0.4 seconds.
    EXPECT_LE(frames, 12);
    // Compared exactly: the last step has to land on the start values, not just come near them.
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 0.0f);
    EXPECT_EQ(zoom, 1.0f);
}

} // namespace
