// Frames drawn between two steps of the game: nodes blended between where the last two steps left them,
// and what a pointer drags drawn where the pointer is, with the game's state untouched.

#include "FakeBackend.h"

#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace eng;

namespace {

// Moves its node by a fixed step in every Update, and runs once whatever it is handed.
class Mover : public Component {
public:
    Vec3 step{};
    std::function<void()> once;
    void Update() override {
        const Vec3 p = GetNode()->GetLocalPosition();
        GetNode()->SetLocalPosition({p.x + step.x, p.y + step.y, p.z});
        if (once) {
            std::exchange(once, nullptr)();
        }
    }
};

// Drags its node with the pointer (world units = screen pixels / canvas scale), and draws it ahead.
class Follower : public Component, public IDragHandler {
public:
    void OnDrag(const PointerEvent& aEvent) override {
        const float s = Engine::Current()->GetCanvasScale();
        const Vec3 p = GetNode()->GetLocalPosition();
        GetNode()->SetLocalPosition({p.x + aEvent.delta.x / s, p.y + aEvent.delta.y / s, p.z});
    }
    void OnDrawAhead(const PointerEvent& aAhead) override {
        const float s = Engine::Current()->GetCanvasScale();
        Engine::Current()->ShiftDrawn(*GetNode(), {aAhead.delta.x / s, aAhead.delta.y / s});
        ++mAsked;
    }
    int mAsked = 0;
};

class DrawBetweenTest : public ::testing::Test {
protected:
    DrawBetweenTest() {
        mEngine.SetLogToStderr(false);
        mEngine.SetScreenSize(384, 512);  // half a layout unit per pixel
        mEngine.SetBackend(&mBackend);
        mEngine.SetInterpolating(true);
    }
    Image* AddImage(const char* aName, Vec2 aAt) {
        Node* n = mEngine.GetScene().CreateNode(aName);
        n->Layout().sizeDelta = {40.0f, 40.0f};
        n->SetLocalPosition({aAt.x, aAt.y, 0.0f});
        auto* image = n->AddComponent<Image>();
        image->sprite = Sprite::Create(mTexture, {0, 0, 4, 4}, {0.5f, 0.5f});
        return image;
    }
    // The centre of the quad of graphic aIndex in the draw list, in screen pixels (y down).
    Vec2 Centre(int aIndex) const {
        const DrawList& list = mEngine.GetDrawList();
        Vec2 sum{};
        for (int i = 0; i < 4; ++i) {
            sum.x += list.vertices[size_t(4 * aIndex + i)].x;
            sum.y += list.vertices[size_t(4 * aIndex + i)].y;
        }
        return {sum.x / 4.0f, sum.y / 4.0f};
    }
    void Mouse(InputEvent::Type aType, Vec2 aAt) {
        InputEvent e;
        e.type = aType;
        e.position = aAt;
        mEngine.PushEvent(e);
    }

    Engine mEngine;
    FakeBackend mBackend;
    std::shared_ptr<Texture> mTexture = std::make_shared<Texture>(4, 4);
};

} // namespace

TEST_F(DrawBetweenTest, ANodeMovedByAStepIsDrawnAtTheBlendOfItsLastTwoPlaces) {
    Image* moving = AddImage("moving", {0.0f, 0.0f});
    moving->GetNode()->AddComponent<Mover>()->step = {60.0f, -30.0f};  // 30 px right, 15 px down a step
    mEngine.Step(1.0f / 30.0f);
    mEngine.Step(1.0f / 30.0f);  // from (60, -30) to (120, -60): screen (222, 271) to (252, 286)
    const int frame = mEngine.GetFrameCount();
    const struct {
        float blend;
        Vec2 at;
    } cases[] = {{0.0f, {222.0f, 271.0f}}, {0.25f, {229.5f, 274.75f}}, {0.5f, {237.0f, 278.5f}},
                 {1.0f, {252.0f, 286.0f}}, {-1.0f, {222.0f, 271.0f}}, {2.0f, {252.0f, 286.0f}}};
    for (const auto& c : cases) {
        mEngine.DrawBetween(c.blend);
        EXPECT_NEAR(Centre(0).x, c.at.x, 1e-3f) << c.blend;
        EXPECT_NEAR(Centre(0).y, c.at.y, 1e-3f) << c.blend;
    }
    // Drawing ran no game code: no Update moved the node, no frame was counted.
    EXPECT_EQ(mEngine.GetFrameCount(), frame);
    EXPECT_FLOAT_EQ(moving->GetNode()->GetLocalPosition().x, 120.0f);

    // A node made in the last step, and one moved to another parent in it, have no earlier place: they are
    // drawn where they are.
    Node* parent = mEngine.GetScene().CreateNode("parent");
    parent->SetLocalPosition({-100.0f, 0.0f, 0.0f});
    auto* mover = moving->GetNode()->GetComponent<Mover>();
    mover->step = {};
    mover->once = [&] {
        AddImage("fresh", {0.0f, 100.0f});
        moving->GetNode()->SetParent(parent);
    };
    mEngine.Step(1.0f / 30.0f);
    mEngine.DrawBetween(0.0f);
    EXPECT_NEAR(Centre(0).x, 192.0f + 0.5f * (120.0f - 100.0f), 1e-3f);
    EXPECT_NEAR(Centre(1).y, 256.0f - 0.5f * 100.0f, 1e-3f);
}

TEST_F(DrawBetweenTest, ADraggedNodeIsDrawnAtThePointersNewestPlaceAndTheStepThenPutsItThere) {
    AddImage("still", {-100.0f, 0.0f});
    Image* dragged = AddImage("dragged", {0.0f, 0.0f});
    auto* follower = dragged->GetNode()->AddComponent<Follower>();
    mEngine.Step(1.0f / 30.0f);
    // Press on it (screen centre, y up) and drag 20 px right: the step moves it by that.
    Mouse(InputEvent::Type::MouseDown, {192.0f, 256.0f});
    mEngine.Step(1.0f / 30.0f);
    Mouse(InputEvent::Type::MouseMove, {212.0f, 256.0f});
    mEngine.Step(1.0f / 30.0f, 0.0f);
    EXPECT_NEAR(Centre(1).x, 212.0f, 1e-3f);  // not blended back towards where it was
    EXPECT_NEAR(Centre(0).x, 142.0f, 1e-3f);

    // Moves that have not reached a step yet: the frame between shows the newest one.
    Mouse(InputEvent::Type::MouseMove, {230.0f, 250.0f});
    Mouse(InputEvent::Type::MouseMove, {240.0f, 236.0f});
    const Vec3 before = dragged->GetNode()->GetLocalPosition();
    mEngine.DrawBetween(0.5f);
    EXPECT_NEAR(Centre(1).x, 240.0f, 1e-3f);
    EXPECT_NEAR(Centre(1).y, 256.0f + 20.0f, 1e-3f);
    EXPECT_NEAR(Centre(0).x, 142.0f, 1e-3f);
    EXPECT_EQ(dragged->GetNode()->GetLocalPosition().x, before.x);
    EXPECT_EQ(dragged->GetNode()->GetLocalPosition().y, before.y);
    const DrawList between = mEngine.GetDrawList();

    // The step delivers the moves: its own frame shows the same picture.
    mEngine.Step(1.0f / 30.0f, 0.0f);
    EXPECT_EQ(mEngine.GetDrawList().vertices.size(), between.vertices.size());
    for (size_t i = 0; i < between.vertices.size(); ++i) {
        EXPECT_NEAR(mEngine.GetDrawList().vertices[i].x, between.vertices[i].x, 1e-3f) << i;
        EXPECT_NEAR(mEngine.GetDrawList().vertices[i].y, between.vertices[i].y, 1e-3f) << i;
    }
    EXPECT_GT(follower->mAsked, 0);

    // Released, nothing is drawn ahead any more.
    Mouse(InputEvent::Type::MouseUp, {240.0f, 236.0f});
    mEngine.Step(1.0f / 30.0f);
    const int asked = follower->mAsked;
    Mouse(InputEvent::Type::MouseMove, {300.0f, 236.0f});
    mEngine.DrawBetween(0.5f);
    EXPECT_EQ(follower->mAsked, asked);
    EXPECT_NEAR(Centre(1).x, 240.0f, 1e-3f);
}

TEST(DrawBetweenOff, WithoutInterpolationFramesShowTheStateAsItIsAndNothingIsNoted) {
    Engine engine;
    engine.SetLogToStderr(false);
    FakeBackend backend;
    engine.SetBackend(&backend);
    Node* n = engine.GetScene().CreateNode("n");
    n->Layout().sizeDelta = {40.0f, 40.0f};
    auto* image = n->AddComponent<Image>();
    image->sprite = Sprite::Create(std::make_shared<Texture>(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f});
    n->AddComponent<Mover>()->step = {10.0f, 0.0f};
    engine.Step(1.0f / 30.0f);
    const DrawList last = engine.GetDrawList();
    engine.Step(1.0f / 30.0f, 0.0f);
    engine.DrawBetween(0.0f);
    EXPECT_NE(engine.GetDrawList(), last);
    engine.SetInterpolating(true);
    // Nothing was noted while off: the first frame between shows the node where it is.
    engine.DrawBetween(0.0f);
    const float x = engine.GetDrawList().vertices[0].x;
    engine.SetInterpolating(false);
    engine.DrawBetween(0.0f);
    EXPECT_EQ(engine.GetDrawList().vertices[0].x, x);
}

TEST_F(DrawBetweenTest, ADraggedScrollViewDrawsItsContentWhereTheNextStepPutsIt) {
    mEngine.SetScreenSize(768, 1024);  // one pixel per layout unit
    Node* view = mEngine.GetScene().CreateNode("view");
    view->Layout().sizeDelta = {400.0f, 200.0f};
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->inertia = false;
    Node* content = mEngine.GetScene().CreateNode("content");
    content->SetParent(view);
    content->Layout() = {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {1200.0f, 200.0f}};
    content->AddComponent<Image>()->sprite = Sprite::Create(mTexture, {0, 0, 4, 4}, {0.5f, 0.5f});
    scroll->content = content;
    mEngine.Step(1.0f / 30.0f);
    // Left into the content, and right beyond its start (held back by the elastic end).
    for (const float way : {-1.0f, 1.0f}) {
        Mouse(InputEvent::Type::MouseDown, {384.0f, 512.0f});
        mEngine.Step(1.0f / 30.0f);
        Mouse(InputEvent::Type::MouseMove, {384.0f + way * 30.0f, 512.0f});
        mEngine.Step(1.0f / 30.0f, 0.0f);
        const float stepped = Centre(1).x;
        Mouse(InputEvent::Type::MouseMove, {384.0f + way * 50.0f, 512.0f});
        Mouse(InputEvent::Type::MouseMove, {384.0f + way * 70.0f, 512.0f});
        mEngine.DrawBetween(0.5f);
        const float between = Centre(1).x;
        EXPECT_GT(way * (between - stepped), 1.0f) << way;
        mEngine.Step(1.0f / 30.0f, 0.0f);
        // Within the pixel: the step's own frame snaps an image's edges to whole pixels, the frame ahead
        // moves the snapped image by the exact amount.
        EXPECT_NEAR(Centre(1).x, between, 0.5f) << way;
        Mouse(InputEvent::Type::MouseUp, {384.0f + way * 70.0f, 512.0f});
        mEngine.Step(1.0f / 30.0f);
        content->SetAnchoredPosition({0.0f, 0.0f});
        mEngine.Step(1.0f / 30.0f);
    }
}
