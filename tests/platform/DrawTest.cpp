#include "FakeBackend.h"

#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

class DrawTest : public ::testing::Test {
protected:
    DrawTest() {
        mEngine.SetLogToStderr(false);
        mEngine.SetScreenSize(384, 512);  // half a pixel per layout unit
        mEngine.SetBackend(&mBackend);
    }
    Node* AddNode(const char* aName, Vec2 aSize, Vec2 aPosition, Node* aParent = nullptr) {
        Node* n = mEngine.GetScene().CreateNode(aName);
        if (aParent != nullptr) {
            n->SetParent(aParent);
        }
        n->Layout().sizeDelta = aSize;
        n->SetLocalPosition({aPosition.x, aPosition.y, 0.0f});
        return n;
    }
    Engine mEngine;
    FakeBackend mBackend;
};

} // namespace

TEST_F(DrawTest, QuadsLandInScreenPixelsTopLeftWithFlippedV) {
    Node* n = AddNode("img", {100.0f, 60.0f}, {-50.0f, 30.0f});
    auto* image = n->AddComponent<Image>();
    image->color = {1.0f, 0.5f, 0.0f, 1.0f};
    auto texture = std::make_shared<Texture>(4, 4);
    image->sprite = Sprite::Create(texture, {0, 0, 2, 4}, {0.5f, 0.5f});
    mEngine.Step(0.0f);
    const DrawList& list = mEngine.GetDrawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, texture.get());
    // World rect x -100..0, y 0..60 -> screen x 142..192, y (top-left) 256-30..256.
    const DrawVertex& v0 = list.vertices[0];  // lower-left
    const DrawVertex& v2 = list.vertices[2];  // upper-right
    EXPECT_FLOAT_EQ(v0.x, 142.0f);
    EXPECT_FLOAT_EQ(v0.y, 256.0f);
    EXPECT_FLOAT_EQ(v2.x, 192.0f);
    EXPECT_FLOAT_EQ(v2.y, 226.0f);
    EXPECT_FLOAT_EQ(v0.u, 0.0f);
    EXPECT_FLOAT_EQ(v0.v, 1.0f);  // the bottom of the texture is v = 1 for the device
    EXPECT_FLOAT_EQ(v2.u, 0.5f);  // the sprite covers the left half
    EXPECT_FLOAT_EQ(v2.v, 0.0f);
    EXPECT_EQ(v0.color, (Color32{255, 128, 0, 255}));  // 127.5 rounds to even
    EXPECT_EQ(mBackend.mCalls, (std::vector<std::string>{"Render", "Present"}));
}

TEST_F(DrawTest, BatchesFollowDrawingOrderAndSplitPerTexture) {
    auto t1 = std::make_shared<Texture>(1, 1);
    auto t2 = std::make_shared<Texture>(1, 1);
    Node* root = AddNode("root", {10, 10}, {0, 0});
    const std::shared_ptr<Texture>* order[] = {&t1, &t1, &t2, nullptr, &t1};
    for (auto* t : order) {
        auto* raw = AddNode("r", {10, 10}, {0, 0}, root)->AddComponent<RawImage>();
        raw->texture = t != nullptr ? *t : nullptr;
    }
    Node* hidden = AddNode("hidden", {10, 10}, {0, 0}, root);
    hidden->AddComponent<RawImage>()->texture = t2;
    hidden->SetActive(false);
    mEngine.Step(0.0f);
    const DrawList& list = mEngine.GetDrawList();
    ASSERT_EQ(list.batches.size(), 4u);
    EXPECT_EQ(list.batches[0].texture, t1.get());
    EXPECT_EQ(list.batches[0].indexCount, 12);
    EXPECT_EQ(list.batches[1].texture, t2.get());
    EXPECT_EQ(list.batches[2].texture, nullptr);
    EXPECT_EQ(list.batches[3].texture, t1.get());
    EXPECT_EQ(list.batches[3].firstIndex, 24);
    EXPECT_EQ(list.indices.size(), 30u);
}

TEST_F(DrawTest, TextMeasuresAtLayoutSizeAndRendersAtPixelSize) {
    Node* n = AddNode("label", {200.0f, 100.0f}, {0.0f, 0.0f});
    auto* text = n->AddComponent<Text>();
    text->text = "abcd";
    text->fontSize = 40;
    text->alignment = TextAlign::UpperLeft;
    // The fake font: width = characters x size / 2.
    EXPECT_FLOAT_EQ(text->GetPreferredWidth(), 80.0f);
    mEngine.SetScreenSize(768, 1024);
    EXPECT_FLOAT_EQ(text->GetPreferredWidth(), 80.0f);  // independent of the window

    mEngine.SetScreenSize(384, 512);
    mEngine.Step(0.0f);
    mEngine.Step(0.0f);
    EXPECT_EQ(mBackend.mFonts.mRenderCalls, 1);  // cached per text and size
    const Texture* t = mEngine.GetDrawList().batches.at(0).texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetHeight(), 20);  // 40 layout units at half a pixel per unit
    // Upper-left in a 200 x 100 rect centred on the screen: the quad starts at (-100, 50) in layout units.
    const DrawVertex& v1 = mEngine.GetDrawList().vertices[1];  // upper-left
    EXPECT_FLOAT_EQ(v1.x, 192.0f - 50.0f);
    EXPECT_FLOAT_EQ(v1.y, 256.0f - 25.0f);

    // Wrapping at the rect's width gives one texture of several lines.
    text->text = "aaaa bbbb cccc";  // 14 chars = 280 units on one line; 9 chars = 180 fit in 200
    text->wrap = true;
    mEngine.Step(0.0f);
    t = mEngine.GetDrawList().batches.at(0).texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetHeight(), 40);  // two lines of 20 px
    EXPECT_EQ(t->GetWidth(), 90);   // "aaaa bbbb": 9 glyphs of 10 px

    // No backend: no width, nothing drawn.
    mEngine.SetBackend(nullptr);
    EXPECT_FLOAT_EQ(text->GetPreferredWidth(), 0.0f);
    mEngine.Step(0.0f);
    EXPECT_TRUE(mEngine.GetDrawList().batches.empty());
}

TEST_F(DrawTest, ButtonLooksTintOrSwapTheTargetGraphic) {
    Node* n = AddNode("button", {100, 100}, {0, 0});
    auto* image = n->AddComponent<Image>();
    auto* button = n->AddComponent<Button>();
    auto normal = Sprite::Create(std::make_shared<Texture>(1, 1), {0, 0, 1, 1}, {0.5f, 0.5f});
    auto pressed = Sprite::Create(std::make_shared<Texture>(1, 1), {0, 0, 1, 1}, {0.5f, 0.5f});
    image->sprite = normal;
    button->OnPointerDown({});
    mEngine.Step(0.0f);
    EXPECT_FLOAT_EQ(image->tint.r, 0.78f);
    EXPECT_EQ(mEngine.GetDrawList().vertices[0].color, (Color32{199, 199, 199, 255}));
    button->OnPointerUp({});
    button->interactable = false;
    mEngine.Step(0.0f);
    EXPECT_FLOAT_EQ(image->tint.a, 0.5f);

    button->interactable = true;
    button->pressedSprite = pressed;
    button->OnPointerDown({});
    mEngine.Step(0.0f);
    EXPECT_EQ(image->sprite, pressed);
    EXPECT_FLOAT_EQ(image->tint.r, 1.0f);
    button->OnPointerUp({});
    mEngine.Step(0.0f);
    EXPECT_EQ(image->sprite, normal);
}

// Values from a damaged file: a rectangle too wide for an int wrap width, a font size of millions, a text of
// more lines than any texture holds. Nothing undefined happens, and no texture is asked for gigabytes.
TEST_F(DrawTest, TextWithHostileSizesDrawsWithinBounds) {
    Node* n = AddNode("label", {1e30f, 100.0f}, {0.0f, 0.0f});
    auto* text = n->AddComponent<Text>();
    text->text = "aaaa bbbb";
    text->wrap = true;
    text->fontSize = 40;
    mEngine.Step(0.0f);
    const Texture* t = mEngine.GetDrawList().batches.at(0).texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), 90);  // one line: the width is no limit

    text->wrap = false;
    text->fontSize = 2000000000;
    mEngine.Step(0.0f);
    t = mEngine.GetDrawList().batches.at(0).texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetHeight(), 512);  // rendered at the largest pixel size, and scaled

    text->text = std::string(100, 'w');
    mEngine.Step(0.0f);
    EXPECT_TRUE(mEngine.GetDrawList().batches.empty());  // 100 glyphs of 256 px: a line too long to draw

    text->fontSize = 40;
    text->text = std::string(1000, '\n') + "x";
    mEngine.Step(0.0f);
    EXPECT_TRUE(mEngine.GetDrawList().batches.empty());  // 1001 lines of 20 px: more than a texture may be high
}
