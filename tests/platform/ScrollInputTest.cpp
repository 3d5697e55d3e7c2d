/*
 * Pushes raw input events into an engine and checks what they lead to: a scroll view that follows
 * a drag, glides on and springs back at its ends, and the polled state of keys, touches and mouse.
 * Events are queued and take effect in the next Step, so the checks come after one. The scroll
 * figures follow from the fixture's sizes: a content 1200 wide in a viewport 400 wide has 800 to
 * travel, from x = 0 at the left end to -800 at the right.
 */
#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

// One fixed step length throughout, so that speeds and decay can be worked out in advance.
constexpr float DT = 1.0f / 30;

class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest() {
        mEngine.SetLogToStderr(false);
        mEngine.SetScreenSize(768, 1024);  // one pixel per layout unit
        Node* view = mEngine.GetScene().CreateNode("view");
        view->Layout().sizeDelta = {400.0f, 200.0f};
        view->AddComponent<Image>();
        mScroll = view->AddComponent<ScrollView>();
        mContent = mEngine.GetScene().CreateNode("content");
        mContent->SetParent(view);
        // Anchors and pivot share the middle of the left edge, so the anchored x is the offset of
        // the content's left edge from the viewport's.
        mContent->Layout() = {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {1200.0f, 200.0f}};
        mContent->SetAnchoredPosition({0.0f, 0.0f});
        mScroll->content = mContent;
    }
    // Steps the engine once per event, so each move is a frame of its own. X values count from the
    // screen's centre, (384, 512).
    void Drag(float aFromX, const std::vector<float>& aMoves) {
        auto send = [&](InputEvent::Type aType, float aX) {
            InputEvent e;
            e.type = aType;
            e.position = {384.0f + aX, 512.0f};
            mEngine.PushEvent(e);
            mEngine.Step(DT);
        };
        send(InputEvent::Type::MouseDown, aFromX);
        float x = aFromX;
        for (float m : aMoves) {
            x += m;
            send(InputEvent::Type::MouseMove, x);
        }
        // Read before the release is sent, because the release step already glides and would blur
        // the pure drag distance.
        mBeforeRelease = mContent->GetAnchoredPosition().x;
        send(InputEvent::Type::MouseUp, x);
    }
    float mBeforeRelease = 0.0f;
    Engine mEngine;
    ScrollView* mScroll;
    Node* mContent;
};

} // namespace

TEST_F(ScrollViewTest, NormalisedPositionMapsTheContentOverTheViewport) {
    EXPECT_FLOAT_EQ(mScroll->GetHorizontalNormalizedPosition(), 0.0f);
    mScroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(mContent->GetAnchoredPosition().x, -800.0f);  // right edges aligned
    mScroll->SetHorizontalNormalizedPosition(0.25f);
    // A quarter of the 800 units of travel puts the content at -200.
    EXPECT_FLOAT_EQ(mScroll->GetHorizontalNormalizedPosition(), 0.25f);
    EXPECT_FLOAT_EQ(mContent->GetAnchoredPosition().x, -200.0f);

    // Content as wide as the viewport, or of zero width: 0, never NaN, and setting does nothing.
    for (float width : {400.0f, 0.0f}) {
        mContent->Layout().sizeDelta.x = width;
        // The first root is the view itself. With both widths equal the travel is 0, and an
        // unguarded division would give NaN.
        mEngine.GetScene().GetRoot(0)->Layout().sizeDelta.x = width;
        EXPECT_EQ(mScroll->GetHorizontalNormalizedPosition(), 0.0f);
        mScroll->SetHorizontalNormalizedPosition(0.5f);
        EXPECT_FALSE(std::isnan(mContent->GetAnchoredPosition().x));
        mEngine.Step(DT);
        EXPECT_FALSE(std::isnan(mContent->GetAnchoredPosition().x));
    }
}

TEST_F(ScrollViewTest, DragsMoveTheContentAndInertiaDecays) {
    Drag(0.0f, {-10.0f, -40.0f, -40.0f, -40.0f});
    // Every move of the drag moves the content by the pointer's movement; the release frame glides on.
    EXPECT_NEAR(mBeforeRelease, -130.0f, 1e-3);
    const float released = mContent->GetAnchoredPosition().x;
    EXPECT_LT(released, mBeforeRelease);
    const float v0 = mScroll->GetVelocity();
    // The last moves ran at 40 units per frame, or 1200 per second, so this bound is loose on
    // purpose.
    EXPECT_LT(v0, -100.0f);
    mEngine.Step(DT);
    EXPECT_LT(mContent->GetAnchoredPosition().x, released);  // glides on
    // About 0.135 of the speed is left after a second, which makes a factor of roughly 0.935 for
    // one step.
    EXPECT_NEAR(mScroll->GetVelocity(), v0 * std::pow(0.135f, DT), 1.0f);
    for (int i = 0; i < 300; ++i) {
        mEngine.Step(DT);
    }
    // Ten seconds of decay alone would still leave a tiny remainder, so exact zero means that the
    // speed is cut off at some point.
    EXPECT_EQ(mScroll->GetVelocity(), 0.0f);
    const float rest = mContent->GetAnchoredPosition().x;
    mEngine.Step(DT);
    EXPECT_EQ(mContent->GetAnchoredPosition().x, rest);
}

TEST_F(ScrollViewTest, ElasticEndsSpringBack) {
    // The content starts at its left end, so these 210 units to the right all pull it past that
    // end.
    Drag(0.0f, {10.0f, 100.0f, 100.0f});
    const float pulled = mContent->GetAnchoredPosition().x;
    EXPECT_GT(pulled, 0.0f);
    EXPECT_LT(pulled, 210.0f);  // resisted beyond the end
    for (int i = 0; i < 15; ++i) {  // half a second, five times the elasticity
        mEngine.Step(DT);
    }
    EXPECT_NEAR(mContent->GetAnchoredPosition().x, 0.0f, 1.0f);
    // An offset of 1 unit is 1/800 = 0.00125 of the travel, which fits this tolerance.
    EXPECT_NEAR(mScroll->GetHorizontalNormalizedPosition(), 0.0f, 0.002f);
}

TEST(InputTest, KeysTouchesAndAnyKey) {
    Engine engine;
    engine.SetLogToStderr(false);
    Input& input = engine.GetInput();
    // Only queues the event and doesn't step, so several events can share one frame.
    auto push = [&](InputEvent::Type aType, int aId = 0, Key aKey = Key::Unknown, Vec2 aPos = {}) {
        InputEvent e;
        e.type = aType;
        e.id = aId;
        e.key = aKey;
        e.position = aPos;
        engine.PushEvent(e);
    };
    push(InputEvent::Type::KeyDown, 0, Key::Z);
    engine.Step(DT);
    EXPECT_TRUE(input.GetKey(Key::Z));
    EXPECT_TRUE(input.GetKeyDown(Key::Z));
    EXPECT_TRUE(input.AnyKey());
    EXPECT_TRUE(input.AnyKeyDown());
    engine.Step(DT);
    EXPECT_TRUE(input.GetKey(Key::Z));
    // The down edge lasts a single step, while GetKey stays true until the key is released.
    EXPECT_FALSE(input.GetKeyDown(Key::Z));
    EXPECT_FALSE(input.AnyKeyDown());
    push(InputEvent::Type::KeyUp, 0, Key::Z);
    engine.Step(DT);
    EXPECT_FALSE(input.GetKey(Key::Z));
    EXPECT_TRUE(input.GetKeyUp(Key::Z));
    EXPECT_FALSE(input.AnyKey());

    // Touches: began, moved (with the frame's movement), stationary, ended, then gone.
    push(InputEvent::Type::TouchDown, 7, Key::Unknown, {10, 10});
    engine.Step(DT);
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input.AnyKey());
    EXPECT_TRUE(input.AnyKeyDown());
    // Both moves fall into one frame and add up: x goes from 10 through 15 to 20, a delta of 10.
    push(InputEvent::Type::TouchMove, 7, Key::Unknown, {15, 10});
    push(InputEvent::Type::TouchMove, 7, Key::Unknown, {20, 12});
    engine.Step(DT);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.GetTouch(0).deltaPosition.x, 10.0f);
    EXPECT_FALSE(input.AnyKeyDown());
    engine.Step(DT);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    push(InputEvent::Type::TouchUp, 7, Key::Unknown, {20, 12});
    engine.Step(DT);
    // An ended touch stays listed for one step so that it can be seen, but no longer counts for
    // AnyKey.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(input.AnyKey());
    engine.Step(DT);
    EXPECT_EQ(input.GetTouchCount(), 0);

    // A tap inside one frame still counts as a touch going down; the mouse button too.
    push(InputEvent::Type::TouchDown, 8);
    push(InputEvent::Type::TouchUp, 8);
    push(InputEvent::Type::MouseDown, 0, Key::Unknown, {3, 4});
    engine.Step(DT);
    EXPECT_TRUE(input.AnyKeyDown());
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input.GetMousePosition().y, 4.0f);

    push(InputEvent::Type::Quit);
    engine.Step(DT);
    EXPECT_TRUE(engine.IsQuitRequested());
    for (int i = 0; i < 100; ++i) {
        const float r = engine.RandomValue();
        EXPECT_GE(r, 0.0f);
        // The upper bound is inclusive, so a caller that scales the value to an index can't rely
        // on it being below 1.
        EXPECT_LE(r, 1.0f);
    }
}
