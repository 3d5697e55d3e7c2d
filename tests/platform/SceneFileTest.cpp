/*
 * Turns JSON text into node trees through the scene loader and checks the nodes, components,
 * references and log lines that come out. Each test passes its text through Parse, hands the
 * resulting Template to Instantiate (one tree) or Load (a whole scene), then walks the live nodes.
 * Holder stands in for a component type of the game: it records what the loader gave it, when its
 * reference was set and which handler calls reached it. The fixture registers Holder before a test
 * body runs, since the loader finds component types by the name in the file.
 */
#include "platform/Engine.h"
#include "platform/JsonFields.h"
#include "platform/Ui.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace eng;

namespace {

// A game-side type as the game registers it: a node reference, a number and a handler.
class Holder : public Component {
public:
    Holder() {
        // The handler captures this, so it writes to the very Holder that made it. A Holder copied
        // or moved to another address would still carry a handler pointing at the old one.
        AddHandler("Hit", [this](int aArg) { mHits.push_back(aArg); });
    }
    // Keeps what target held at this moment, so a test can tell a reference set before Awake from
    // one set later, which would look the same afterwards.
    void Awake() override { mTargetAtAwake = target.Get(); }
    NodeRef target;
    int value = 0;
    std::vector<int> mHits;
    Node* mTargetAtAwake = nullptr;
};

// Text that is not valid JSON throws here, before any loader code runs. The malformed cases below
// are therefore valid JSON of the wrong shape.
Template Parse(const char* aText) {
    return Template(std::make_shared<const nlohmann::json>(nlohmann::json::parse(aText)));
}

// gtest builds a new fixture for each test, so the scene and the log start fresh; the root counts
// and Logged depend on that. Registration goes through Scene rather than mEngine and is repeated
// under the same name for each test.
class SceneFileTest : public ::testing::Test {
protected:
    SceneFileTest() {
        mEngine.SetLogToStderr(false);
        Scene::RegisterComponent("Holder", [] { return std::make_unique<Holder>(); },
                                 [](Component& aC, const nlohmann::json& aF, LoadContext& aCtx) {
                                     // The cast holds because the factory registered under the
                                     // same name makes nothing but a Holder.
                                     auto& h = static_cast<Holder&>(aC);
                                     ReadInt(aF, "value", h.value);
                                     if (aF.contains("target")) {
                                         aCtx.BindNode(aF["target"], h.target);
                                     }
                                     // Comes last, so value and target have already been handled
                                     // when the exception leaves: the loader is left with a
                                     // half-read component.
                                     if (aF.contains("fail")) {
                                         (void)aF.at("fail").get<std::string>();  // throws: not a string
                                     }
                                 });
    }
    // Matches any part of any line logged so far in the test, so the order and the full wording of
    // messages do not matter.
    bool Logged(const std::string& aPart) const {
        for (const auto& line : mEngine.GetLog()) {
            if (line.find(aPart) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    Engine mEngine;
};

// References run in both directions: Box's Holder names a label that comes later in the text, and
// the Button names the label before it and the box around it. The Button node has no id and is
// reached by its index, 1.
const char* BOX = R"({
  "name": "Box", "id": "box",
  "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [120, 80],
           "anchoredPosition": [5, 6]},
  "components": [{"type": "Holder", "value": 4, "target": "label"}],
  "children": [
    {"name": "Label", "id": "label", "active": false, "layer": 5, "position": [1, 2, 3], "rotation": 90,
     "scale": [2, 2, 1],
     "components": [{"type": "Text", "text": "Hi", "fontSize": 20, "alignment": "UpperLeft",
                     "color": [1, 0, 0, 0.5]}]},
    {"name": "Button", "components": [
      {"type": "Image"},
      {"type": "Button", "targetGraphic": "label",
       "onClick": [{"target": "box", "component": "Holder", "handler": "Hit", "arg": 9}]}]}
  ]})";

} // namespace

TEST_F(SceneFileTest, TemplateCopiesAreDeepAndTheirReferencesPointIntoTheCopy) {
    const Template t = Parse(BOX);
    Node* a = mEngine.GetScene().Instantiate(t);
    Node* b = mEngine.GetScene().Instantiate(t);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    ASSERT_EQ(a->GetChildCount(), 2);

    Node* labelA = a->GetChild(0);
    Node* labelB = b->GetChild(0);
    EXPECT_NE(labelA, labelB);
    auto* holderA = a->GetComponent<Holder>();
    auto* holderB = b->GetComponent<Holder>();
    EXPECT_EQ(holderA->target.Get(), labelA);
    EXPECT_EQ(holderB->target.Get(), labelB);
    EXPECT_EQ(holderA->mTargetAtAwake, labelA);  // Awake comes after references are set
    EXPECT_EQ(holderA->value, 4);

    // Node fields and the engine's component fields.
    EXPECT_EQ(labelA->GetName(), "Label");
    EXPECT_FALSE(labelA->IsActiveSelf());
    EXPECT_EQ(labelA->GetLayer(), 5);
    EXPECT_FLOAT_EQ(labelA->GetLocalPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(labelA->GetLocalRotation(), 90.0f);
    EXPECT_FLOAT_EQ(labelA->GetLocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(a->GetAnchoredPosition().x, 5.0f);
    // anchorMin equals anchorMax, so the parent's size adds nothing and the width is sizeDelta's
    // 120.
    EXPECT_FLOAT_EQ(a->GetRect().w, 120.0f);
    auto* text = labelA->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Hi");
    EXPECT_EQ(text->fontSize, 20);
    EXPECT_EQ(text->alignment, TextAlign::UpperLeft);
    EXPECT_FLOAT_EQ(text->color.a, 0.5f);

    // The click binding of each copy calls the handler of its own copy.
    auto* buttonB = b->GetChild(1)->GetComponent<Button>();
    ASSERT_EQ(buttonB->onClick.size(), 1u);
    EXPECT_EQ(buttonB->targetGraphic.Get(), labelB);
    // The call passes no argument: the 9 is the binding's own "arg" from the file, which Hit
    // appends to mHits.
    buttonB->onClick[0]();
    EXPECT_EQ(holderB->mHits, (std::vector<int>{9}));
    EXPECT_TRUE(holderA->mHits.empty());

    // Editing one copy leaves the other alone.
    text->text = "changed";
    EXPECT_EQ(labelB->GetComponent<Text>()->text, "Hi");
}

TEST_F(SceneFileTest, SceneFilesShareIdsAcrossTopLevelTrees) {
    // Root comes first and refers to an id in the second top-level tree, so its target can be
    // found only if ids are shared by the whole file.
    const Template scene = Parse(R"({"nodes": [
        {"name": "Root", "components": [{"type": "Holder", "target": "canvas"}]},
        {"name": "Canvas", "id": "canvas", "components": [{"type": "Canvas"}],
         "children": [{"name": "TopLeft", "position": [10, -10, 0],
                       "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1]}}]}]})");
    ASSERT_TRUE(mEngine.GetScene().Load(scene));
    ASSERT_EQ(mEngine.GetScene().GetRootCount(), 2);
    EXPECT_EQ(mEngine.GetScene().GetRoot(0)->GetComponent<Holder>()->target.Get(), mEngine.GetScene().GetRoot(1));
    Node* canvas = mEngine.GetScene().GetRoot(1);
    EXPECT_FLOAT_EQ(canvas->Layout().sizeDelta.x, 768.0f);
    // The canvas was fitted before its children were read, so a corner-anchored child's position was
    // resolved against the real canvas (768 x 1365.33 for 540 x 960) and stays where the file put it.
    Node* corner = canvas->GetChild(0);
    EXPECT_NEAR(corner->GetLocalPosition().x, 10.0f, 1e-3);
    EXPECT_NEAR(corner->GetLocalPosition().y, -10.0f, 1e-3);
    // The local position counts from the middle of the canvas, the anchored one from its left edge
    // at -768 / 2 = -384, so 10 becomes 10 + 384 = 394.
    EXPECT_NEAR(corner->GetAnchoredPosition().x, 394.0f, 1e-3);
}

TEST_F(SceneFileTest, MalformedContentIsLoggedAndSkipped) {
    EXPECT_FALSE(mEngine.GetScene().Load(Parse(R"({"nodes": 3})")));
    EXPECT_FALSE(mEngine.GetScene().Load(Parse(R"([1, 2])")));
    EXPECT_EQ(mEngine.GetScene().Instantiate(Parse(R"("text")")), nullptr);
    // The refused contents must leave no half-built roots behind.
    EXPECT_EQ(mEngine.GetScene().GetRootCount(), 0);

    Node* n = mEngine.GetScene().Instantiate(Parse(R"({"name": "N",
        "position": "bad", "rect": 7, "children": [5, {"name": "Kid"}],
        "components": [{"type": "NoSuchThing"}, {"notype": 1}, {"type": "Holder", "fail": 1, "target": "x"},
                       {"type": "Image", "color": "red", "sprite": "Nowhere/none"},
                       {"type": "Holder", "target": "missing"}]})"));
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(Logged("NoSuchThing"));
    EXPECT_TRUE(Logged("malformed"));
    EXPECT_TRUE(Logged("missing"));
    // Of the two children, the number 5 is skipped and Kid stays.
    EXPECT_EQ(n->GetChildCount(), 1);
    // The failed Holder is dropped; the Image keeps its defaults; the last Holder has a null reference.
    ASSERT_EQ(n->GetComponents().size(), 2u);
    EXPECT_FLOAT_EQ(n->GetComponent<Image>()->color.r, 1.0f);
    EXPECT_EQ(n->GetComponent<Image>()->sprite, nullptr);
    EXPECT_FALSE(n->GetComponent<Holder>()->target);
}

// A damaged file nested thousands of levels deep overflowed the stack as soon as its tree was laid out; the
// nodes below level 100 are dropped instead, and the rest loads, lays out, draws and goes.
TEST_F(SceneFileTest, NodesNestedDeeperThanAHundredLevelsAreSkipped) {
    // Two levels would read {"name": "L0", "children": [{"name": "L1", "children": [{}]}]}. Each
    // opening in the first loop needs its "]}" from the second, or the text would not parse.
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    }
    text += "{}";
    for (int i = 0; i < 20000; ++i) {
        text += "]}";
    }
    Node* node = mEngine.GetScene().Instantiate(Parse(text.c_str()));
    ASSERT_NE(node, nullptr);
    // Counting starts at 1 because node is already L0; the hundredth and last level is therefore
    // L99.
    int depth = 1;
    while (node->GetChildCount() > 0) {
        ASSERT_EQ(node->GetChildCount(), 1);
        node = node->GetChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, 100);
    EXPECT_EQ(node->GetName(), "L99");
    EXPECT_TRUE(Logged("nested deeper than 100 levels"));
    mEngine.Step(0.0f);
    // node now points at the deepest level, so the top of the tree is fetched from the scene
    // again. The count is read after one more step, so the test does not expect the tree to be
    // gone as soon as Destroy returns.
    mEngine.GetScene().GetRoot(0)->Destroy();
    mEngine.Step(0.0f);
    EXPECT_EQ(mEngine.GetScene().GetRootCount(), 0);
}
