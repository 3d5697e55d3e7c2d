#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace eng;

namespace {

struct LayoutCase {
    const char* name;
    RectLayout layout;
    Vec2 anchored;
    Rect expectRect;        // in the node's local space
    Vec2 expectLocal;       // local position (the pivot in the parent's space, origin at the parent pivot)
};

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        mEngine.SetLogToStderr(false);
        mEngine.SetScreenSize(540, 960);
        mParent = mEngine.GetScene().CreateNode("parent");
        // Parent: 400 x 200, pivot at its lower-left corner.
        mParent->Layout() = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 200.0f}};
    }
    Engine mEngine;
    Node* mParent;
};

void ExpectRect(Rect aActual, Rect aExpected) {
    EXPECT_FLOAT_EQ(aActual.x, aExpected.x);
    EXPECT_FLOAT_EQ(aActual.y, aExpected.y);
    EXPECT_FLOAT_EQ(aActual.w, aExpected.w);
    EXPECT_FLOAT_EQ(aActual.h, aExpected.h);
}

} // namespace

TEST_F(LayoutTest, RectanglesForPointAndStretchedAnchors) {
    const LayoutCase cases[] = {
        // Point anchor at the parent's centre, centred pivot: the anchor point is (200, 100) from the parent pivot.
        {"centre point", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100.0f, 50.0f}}, {10.0f, -5.0f},
         {-50.0f, -25.0f, 100.0f, 50.0f}, {210.0f, 95.0f}},
        // Lower-left anchor, lower-left pivot.
        {"corner point", {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {30.0f, 40.0f}}, {5.0f, 6.0f},
         {0.0f, 0.0f, 30.0f, 40.0f}, {5.0f, 6.0f}},
        // Stretched over the parent with a margin of 10 all round.
        {"stretch", {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-20.0f, -20.0f}}, {0.0f, 0.0f},
         {-190.0f, -90.0f, 380.0f, 180.0f}, {200.0f, 100.0f}},
        // Stretched horizontally along the top edge, pivot top-right.
        {"top band", {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 30.0f}}, {0.0f, -4.0f},
         {-400.0f, -30.0f, 400.0f, 30.0f}, {400.0f, 196.0f}},
        // Anchors over the middle half, pivot off-centre.
        {"middle half", {{0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}, {10.0f, 0.0f}}, {1.0f, 2.0f},
         {-52.5f, -75.0f, 210.0f, 100.0f}, {151.0f, 127.0f}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = mEngine.GetScene().CreateNode(c.name);
        n->SetParent(mParent);
        n->Layout() = c.layout;
        n->SetAnchoredPosition(c.anchored);
        ExpectRect(n->GetRect(), c.expectRect);
        EXPECT_FLOAT_EQ(n->GetLocalPosition().x, c.expectLocal.x);
        EXPECT_FLOAT_EQ(n->GetLocalPosition().y, c.expectLocal.y);
        // And back: setting the local position gives the same anchored position.
        n->SetLocalPosition({c.expectLocal.x, c.expectLocal.y, 0.0f});
        EXPECT_NEAR(n->GetAnchoredPosition().x, c.anchored.x, 1e-4);
        EXPECT_NEAR(n->GetAnchoredPosition().y, c.anchored.y, 1e-4);
    }
}

TEST_F(LayoutTest, AnchoredNodesFollowTheirParentsSize) {
    Node* n = mEngine.GetScene().CreateNode("corner");
    n->SetParent(mParent);
    n->Layout() = {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {10.0f, 10.0f}};
    n->SetAnchoredPosition({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(n->GetLocalPosition().x, 400.0f);
    mParent->Layout().sizeDelta = {500.0f, 300.0f};
    EXPECT_FLOAT_EQ(n->GetLocalPosition().x, 500.0f);
    EXPECT_FLOAT_EQ(n->GetLocalPosition().y, 300.0f);
}

TEST_F(LayoutTest, TopLevelResolvesAgainstTheScreenCanvas) {
    // 540 x 960 pixels: the canvas is 768 x 1365.33 layout units, 0.703125 pixels per unit.
    EXPECT_FLOAT_EQ(mEngine.GetCanvasScale(), 540.0f / 768.0f);
    Node* full = mEngine.GetScene().CreateNode("full");
    full->Layout() = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    ExpectRect(full->GetRect(), {-384.0f, -1365.3334f / 2.0f, 768.0f, 1365.3334f});

    Node* canvasNode = mEngine.GetScene().CreateNode("canvas");
    canvasNode->SetLocalPosition({50.0f, 60.0f, 3.0f});
    canvasNode->AddComponent<Canvas>();
    mEngine.SetScreenSize(600, 800);
    mEngine.Step(0.0f);
    EXPECT_FLOAT_EQ(canvasNode->Layout().sizeDelta.x, 768.0f);
    EXPECT_FLOAT_EQ(canvasNode->Layout().sizeDelta.y, 1024.0f);
    EXPECT_FLOAT_EQ(canvasNode->LocalToWorld({0, 0}).x, 0.0f);
    EXPECT_FLOAT_EQ(canvasNode->LocalToWorld({0, 0}).y, 0.0f);
    EXPECT_FLOAT_EQ(canvasNode->GetLocalPosition().z, 3.0f);

    // World <-> screen: world origin at the screen centre, y up.
    const Vec2 s = mEngine.WorldToScreen({-384.0f, 512.0f});
    EXPECT_FLOAT_EQ(s.x, 0.0f);
    EXPECT_FLOAT_EQ(s.y, 800.0f);
}

TEST_F(LayoutTest, TransformsComposeTranslateRotateScale) {
    Node* a = mEngine.GetScene().CreateNode("a");
    a->SetLocalPosition({100.0f, 0.0f, 0.0f});
    a->SetLocalRotation(90.0f);
    Node* b = mEngine.GetScene().CreateNode("b");
    b->SetParent(a);
    b->SetLocalPosition({10.0f, 0.0f, 0.0f});
    b->SetLocalScale({2.0f, 3.0f, 1.0f});
    // b's (1, 1) -> scaled (2, 3) -> +(10, 0) = (12, 3) in a -> rotated 90 deg = (-3, 12) -> +(100, 0).
    const Vec2 w = b->LocalToWorld({1.0f, 1.0f});
    EXPECT_NEAR(w.x, 97.0f, 1e-4);
    EXPECT_NEAR(w.y, 12.0f, 1e-4);
    const Vec2 back = b->WorldToLocal(w);
    EXPECT_NEAR(back.x, 1.0f, 1e-4);
    EXPECT_NEAR(back.y, 1.0f, 1e-4);
    // A zero scale does not produce NaN.
    b->SetLocalScale({0.0f, 0.0f, 1.0f});
    const Vec2 z = b->WorldToLocal({5.0f, 5.0f});
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
}

namespace {

// The bits of a float (std::bit_cast is not in every standard library the game is built with).
uint32_t Bits(float aValue) {
    uint32_t bits = 0;
    std::memcpy(&bits, &aValue, sizeof bits);
    return bits;
}

void ExpectSameBits(const Affine& aActual, const Affine& aExpected) {
    EXPECT_EQ(Bits(aActual.a), Bits(aExpected.a));
    EXPECT_EQ(Bits(aActual.b), Bits(aExpected.b));
    EXPECT_EQ(Bits(aActual.c), Bits(aExpected.c));
    EXPECT_EQ(Bits(aActual.d), Bits(aExpected.d));
    EXPECT_EQ(Bits(aActual.tx), Bits(aExpected.tx));
    EXPECT_EQ(Bits(aActual.ty), Bits(aExpected.ty));
}

} // namespace

// The world matrix is the product of the local matrices from the node up, each from cos and sin of its
// rotation taken in double: the same bits for every depth (past the chain kept on the stack too), for
// upright nodes (+0 and -0 degrees) and turned ones, with the node's rectangle from the same walk.
TEST_F(LayoutTest, WorldMatricesAreTheProductOfTheLocalOnesBitForBit) {
    const float turns[] = {0.0f, -0.0f, 90.0f, 33.3f, -0.0f, 0.0f, 271.7f};
    Node* n = mParent;
    std::vector<Node*> chain{mParent};
    for (int i = 0; i < 40; ++i) {
        Node* child = mEngine.GetScene().CreateNode("level");
        child->SetParent(n);
        child->Layout() = {{0.1f, 0.2f}, {0.9f, 0.7f}, {0.3f, 0.6f}, {float(i) * 1.7f - 9.0f, 3.1f}};
        child->SetAnchoredPosition({float(i % 5) * 3.3f, -1.9f});
        child->SetLocalRotation(turns[i % 7]);
        child->SetLocalScale({1.0f + float(i % 3) * 0.1f, i % 4 == 0 ? -0.9f : 1.05f, 1.0f});
        chain.push_back(child);
        n = child;
    }
    for (Node* node : chain) {
        const float r = node->GetLocalRotation();
        const double radians = double(r) * 3.14159265358979323846 / 180.0;
        const float cs = float(std::cos(radians));
        const float sn = float(std::sin(radians));
        const Vec3 p = node->GetLocalPosition();
        const Vec3 s = node->GetLocalScale();
        ExpectSameBits(node->GetLocalMatrix(), {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y});
    }
    for (size_t depth : {size_t(1), size_t(2), size_t(31), size_t(32), size_t(33), chain.size()}) {
        SCOPED_TRACE(depth);
        const Node* node = chain[depth - 1];
        Affine expected = node->GetLocalMatrix();
        Affine blended = node->GetBlendedLocalMatrix(0.25f);
        for (const Node* up = node->GetParent(); up != nullptr; up = up->GetParent()) {
            expected = up->GetLocalMatrix().Then(expected);
            blended = up->GetBlendedLocalMatrix(0.25f).Then(blended);
        }
        ExpectSameBits(node->GetLocalToWorldMatrix(), expected);
        Rect rect;
        ExpectSameBits(node->GetLocalToWorldMatrix(rect), expected);
        const Rect own = node->GetRect();
        EXPECT_EQ(Bits(rect.x), Bits(own.x));
        EXPECT_EQ(Bits(rect.y), Bits(own.y));
        EXPECT_EQ(Bits(rect.w), Bits(own.w));
        EXPECT_EQ(Bits(rect.h), Bits(own.h));
        ExpectSameBits(node->GetBlendedLocalToWorldMatrix(0.25f), blended);
    }
    // Noted transforms blend towards the current ones, the turn too.
    for (Node* node : chain) {
        node->KeepDrawFrom();
        node->SetLocalRotation(node->GetLocalRotation() + 10.0f);
    }
    Affine blended = n->GetBlendedLocalMatrix(0.5f);
    for (const Node* up = n->GetParent(); up != nullptr; up = up->GetParent()) {
        blended = up->GetBlendedLocalMatrix(0.5f).Then(blended);
    }
    ExpectSameBits(n->GetBlendedLocalToWorldMatrix(0.5f), blended);
}

// Every canvas of the scene is fitted each step, one below an inactive node too; a destroyed one drops
// out and the rest still follow the screen.
TEST_F(LayoutTest, EveryCanvasIsFittedUntilItIsDestroyed) {
    Node* outer = mEngine.GetScene().CreateNode("outer");
    outer->AddComponent<Canvas>();
    Node* holder = mEngine.GetScene().CreateNode("holder");
    holder->SetLocalPosition({100.0f, 50.0f, 0.0f});
    holder->SetLocalScale({2.0f, 2.0f, 1.0f});
    holder->SetActive(false);
    Node* inner = mEngine.GetScene().CreateNode("inner");
    inner->SetParent(holder);
    inner->AddComponent<Canvas>();
    mEngine.SetScreenSize(600, 800);
    mEngine.Step(0.0f);
    for (Node* node : {outer, inner}) {
        EXPECT_FLOAT_EQ(node->Layout().sizeDelta.y, 1024.0f);
        EXPECT_NEAR(node->LocalToWorld({0, 0}).x, 0.0f, 1e-4);
        EXPECT_NEAR(node->LocalToWorld({0, 0}).y, 0.0f, 1e-4);
    }
    outer->Destroy();
    mEngine.Step(0.0f);
    mEngine.SetScreenSize(400, 800);
    holder->SetLocalPosition({-30.0f, 20.0f, 0.0f});
    mEngine.Step(0.0f);
    EXPECT_FLOAT_EQ(inner->Layout().sizeDelta.y, 1536.0f);
    EXPECT_NEAR(inner->LocalToWorld({0, 0}).x, 0.0f, 1e-4);
    EXPECT_NEAR(inner->LocalToWorld({0, 0}).y, 0.0f, 1e-4);
}
