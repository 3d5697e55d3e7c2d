/*
 * Exercises the MyTools helpers on a live engine scene: searching a node tree, adding empty or
 * prefab children, setting and measuring labels, switching buttons and destroying children. Each
 * test builds its own small tree through the fixture and compares nodes by pointer, so a match on
 * the wrong node of the same name is noticed. Label widths come from a fake font service behind a
 * fake backend, and prefabs from a template in memory or a scratch directory.
 */
#include "TestDir.h"
#include "shell/MyTools.h"

#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using eng::Node;

namespace {

// Text metrics without a font library: every text is as wide as the test says.
class FixedWidthFonts : public eng::IFontService {
public:
    // Kept fractional so that a test can see how the width is turned into whole pixels.
    float width = 0.0f;
    std::shared_ptr<eng::Texture> RenderText(std::string_view, int) override { return nullptr; }
    float MeasureText(std::string_view, int) override { return width; }
    float LineHeight(int aPixelSize) override { return static_cast<float>(aPixelSize); }
};

// Draws and captures nothing; its use is to give the engine a font service whose widths the test
// controls.
class NullBackend : public eng::IBackend {
public:
    FixedWidthFonts fonts;
    void Render(const eng::DrawList&) override {}
    std::shared_ptr<eng::Texture> CaptureFrame() override { return nullptr; }
    void Present() override {}
    eng::IFontService& Fonts() override { return fonts; }
};

class MyToolsTest : public ::testing::Test {
protected:
    eng::Engine mEngine;
    // Must stay declared after mEngine, because members are initialised in declaration order and
    // this reference is taken from the engine.
    eng::Scene& mScene = mEngine.GetScene();

    // Children are appended in call order, which the search test relies on for its expected
    // results.
    Node* Child(Node* aParent, const std::string& aName) {
        Node* n = mScene.CreateNode(aName);
        n->SetParent(aParent);
        return n;
    }
};

TEST_F(MyToolsTest, FindObjectReqSearchesSelfFirstThenPreOrder) {
    // A(B(C), D) with C and D both named "X"; a deeper "A" below A too.
    Node* a = mScene.CreateNode("A");
    Node* b = Child(a, "B");
    Node* c = Child(b, "X");
    Node* d = Child(a, "X");
    Node* deepA = Child(c, "A");
    b->SetActive(false);  // inactive subtrees are searched like active ones

    EXPECT_EQ(MyTools::FindObjectReq(a, "A"), a);
    // Pre-order goes through the whole of B before reaching D, so the deeper "X" wins; a
    // level-by-level search would return d.
    EXPECT_EQ(MyTools::FindObjectReq(a, "X"), c);
    EXPECT_EQ(MyTools::FindObjectReq(d, "X"), d);
    // The search only goes downwards: starting at b, it finds the "A" below and not the ancestor
    // of that name.
    EXPECT_EQ(MyTools::FindObjectReq(b, "A"), deepA);
    EXPECT_EQ(MyTools::FindObjectReq(a, "x"), nullptr);  // case-sensitive
    EXPECT_EQ(MyTools::FindObjectReq(a, "Missing"), nullptr);
    EXPECT_EQ(MyTools::FindObjectReq(nullptr, "A"), nullptr);
}

TEST_F(MyToolsTest, AddChildWithoutParentKeepsTheDefaultName) {
    const int roots = mScene.GetRootCount();
    Node* n = MyTools::AddChild(nullptr, "Name");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetParent(), nullptr);
    // The default name is read from a freshly created node instead of being spelled out here. That
    // node is a root too, hence the two extra roots expected below.
    EXPECT_EQ(n->GetName(), mScene.CreateNode()->GetName());
    EXPECT_EQ(mScene.GetRootCount(), roots + 2);
}

TEST_F(MyToolsTest, AddChildPlacesCleanlyUnderTheParent) {
    Node* parent = mScene.CreateNode("Parent");
    // The parent is moved, turned and scaled on purpose. If the new child kept its world
    // placement, its local values would have to compensate for these and would not come out as
    // zero and one.
    parent->SetLocalPosition({40.0f, -12.0f, 3.0f});
    parent->SetLocalRotation(30.0f);
    parent->SetLocalScale({2.0f, 2.0f, 1.0f});
    parent->SetLayer(5);
    // An existing child makes the position check meaningful: the new node has to come last, not
    // merely be present.
    Child(parent, "First");

    Node* n = MyTools::AddChild(parent, "Kid");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetParent(), parent);
    EXPECT_EQ(parent->GetChild(parent->GetChildCount() - 1), n);
    EXPECT_EQ(n->GetName(), "Kid");
    const eng::Vec3 p = n->GetLocalPosition();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(n->GetLocalRotation(), 0.0f);
    EXPECT_EQ(n->GetLocalScale().x, 1.0f);
    EXPECT_EQ(n->GetLocalScale().y, 1.0f);
    EXPECT_EQ(n->GetLocalScale().z, 1.0f);
    EXPECT_EQ(n->GetLayer(), 5);
    EXPECT_TRUE(n->IsActiveSelf());
    EXPECT_EQ(MyTools::AddChild(parent, "")->GetName(), mScene.CreateNode()->GetName());
}

TEST_F(MyToolsTest, TemplateCopyIsPlacedButKeepsItsOwnTree) {
    // The template's root carries its own position, rotation, scale and layer, so the checks can
    // tell values that were reset from values that were never set.
    auto tree = std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({
        "name": "Box", "position": [7, 9, 0], "rotation": 45, "scale": [3, 3, 1], "layer": 2,
        "children": [{"name": "Inner", "layer": 2, "position": [1, 2, 0]}]})"));
    const eng::Template prefab(tree);
    Node* parent = mScene.CreateNode("Parent");
    parent->SetLayer(6);

    Node* copy = MyTools::AddChild(parent, prefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), parent);
    EXPECT_EQ(copy->GetName(), "Box");
    EXPECT_EQ(copy->GetLocalPosition().x, 0.0f);
    EXPECT_EQ(copy->GetLocalRotation(), 0.0f);
    EXPECT_EQ(copy->GetLocalScale().x, 1.0f);
    EXPECT_EQ(copy->GetLayer(), 6);
    Node* inner = MyTools::FindObjectReq(copy, "Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetLayer(), 2);  // only the new node takes the parent's layer
    EXPECT_EQ(inner->GetLocalPosition().x, 1.0f);

    Node* loose = MyTools::AddChild(nullptr, prefab);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetParent(), nullptr);
    // Without a parent there is nothing to place the copy under, so it keeps the position 7 from
    // the template.
    EXPECT_EQ(loose->GetLocalPosition().x, 7.0f);
}

TEST_F(MyToolsTest, AddChildPrefabLoadsByResourcePathAndMakesNothingWhenMissing) {
    const std::filesystem::path root = TestScratchDir("mytools_assets");
    std::filesystem::create_directories(root / "Prefabs");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the prefab is loaded. Prefab paths are relative to the resource root and leave out ".json".
    std::ofstream(root / "Prefabs" / "Thing.json") << R"({"name": "Thing", "children": [{"name": "Part"}]})";
    mEngine.GetResources().SetRoot(root);
    Node* parent = mScene.CreateNode("Parent");

    Node* thing = MyTools::AddChildPrefab(parent, "Prefabs/Thing");
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->GetParent(), parent);
    EXPECT_NE(MyTools::FindObjectReq(thing, "Part"), nullptr);
    EXPECT_NE(MyTools::InstantiatePrefab(parent, "Prefabs/Thing"), nullptr);
    EXPECT_EQ(parent->GetChildCount(), 2);

    // Counting roots as well as children shows that a failed load leaves no stray node behind,
    // neither under the parent nor loose in the scene.
    const int roots = mScene.GetRootCount();
    EXPECT_EQ(MyTools::AddChildPrefab(parent, "Prefabs/Nothing"), nullptr);
    EXPECT_EQ(MyTools::AddChildPrefab(nullptr, "Prefabs/Nothing"), nullptr);
    EXPECT_EQ(parent->GetChildCount(), 2);
    EXPECT_EQ(mScene.GetRootCount(), roots);
}

TEST_F(MyToolsTest, LabelsAndButtonsAndMissingComponents) {
    NullBackend backend;
    mEngine.SetBackend(&backend);
    Node* label = mScene.CreateNode("Label");
    auto* text = label->AddComponent<eng::Text>();
    Node* plain = mScene.CreateNode("Plain");

    MyTools::SetLabel(label, "Score");
    EXPECT_EQ(text->text, "Score");
    // The fraction is cut off, not rounded: 123.9 gives 123.
    backend.fonts.width = 123.9f;
    EXPECT_EQ(MyTools::GetLabelWidth(label), 123);
    MyTools::SetLabel(label, "");
    EXPECT_EQ(text->text, "");
    // The fake font still reports 123.9 here, so the zero comes from the empty text and not from
    // the measurement.
    EXPECT_EQ(MyTools::GetLabelWidth(label), 0);

    // A node without the needed component, or no node at all, is accepted: setters do nothing and
    // the width is 0.
    MyTools::SetLabel(plain, "ignored");
    EXPECT_EQ(MyTools::GetLabelWidth(plain), 0);
    MyTools::SetButtonOnOff(plain, false);
    MyTools::SetLabel(nullptr, "x");
    MyTools::SetButtonOnOff(nullptr, true);
    EXPECT_EQ(MyTools::GetLabelWidth(nullptr), 0);

    Node* buttonNode = mScene.CreateNode("Button");
    auto* button = buttonNode->AddComponent<eng::Button>();
    MyTools::SetButtonOnOff(buttonNode, false);
    EXPECT_FALSE(button->interactable);
    MyTools::SetButtonOnOff(buttonNode, true);
    EXPECT_TRUE(button->interactable);
    // The backend is a local of this test while the engine belongs to the fixture and outlives it,
    // so the pointer must be cleared before the backend goes out of scope.
    mEngine.SetBackend(nullptr);
}

TEST_F(MyToolsTest, DestroyChildrenIsDeferredToTheEndOfTheStep) {
    Node* empty = mScene.CreateNode("Empty");
    MyTools::DestroyChildren(empty);
    EXPECT_EQ(empty->GetChildCount(), 0);
    EXPECT_FALSE(empty->IsDestroyPending());

    Node* parent = mScene.CreateNode("Parent");
    Node* a = Child(parent, "A");
    Child(a, "Leaf");
    Child(parent, "B");
    Child(parent, "C");
    MyTools::DestroyChildren(parent);
    // The children are only marked at this point: they still count and can still be found, so code
    // running later in the same step will meet them.
    EXPECT_EQ(parent->GetChildCount(), 3);
    EXPECT_NE(MyTools::FindObjectReq(parent, "Leaf"), nullptr);
    EXPECT_FALSE(parent->IsDestroyPending());

    // Flushing directly stands in for the end of a step. "Leaf" was never a direct child of the
    // parent; it disappears together with A.
    mScene.FlushDestroyed();
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(MyTools::FindObjectReq(parent, "Leaf"), nullptr);
}

} // namespace
