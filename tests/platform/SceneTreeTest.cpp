/*
 * Builds small node trees in an engine, steps it by hand and checks sibling order, deferred
 * destruction, component callbacks, messages and end-of-frame routines. Probe components append
 * tagged strings to one journal owned by the fixture, so comparing a single vector proves both
 * which callbacks ran and in what order. Destroying only marks a node or component; its removal
 * comes at the end of a step or with an explicit FlushDestroyed.
 */
#include "FakeBackend.h"

#include "platform/Engine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Records its life into a shared journal.
class Probe : public Component {
public:
    // The journal is borrowed and must outlive the probe. The handler reads the tag when the
    // message arrives: Ping with 7 on tag "a" writes "a:Ping7".
    explicit Probe(std::vector<std::string>* aJournal, std::string aTag = "p") : mJournal(aJournal), mTag(std::move(aTag)) {
        AddHandler("Ping", [this](int aArg) { mJournal->push_back(mTag + ":Ping" + std::to_string(aArg)); });
    }
    void Awake() override { mJournal->push_back(mTag + ":Awake"); }
    void Start() override { mJournal->push_back(mTag + ":Start"); }
    // The entry is written before the hook runs, so whatever the hook causes is journalled after
    // it, as in "p:Update", "late:Awake".
    void Update() override {
        mJournal->push_back(mTag + ":Update");
        if (mOnUpdate) {
            mOnUpdate();
        }
    }
    void OnDestroy() override { mJournal->push_back(mTag + ":OnDestroy"); }
    std::vector<std::string>* mJournal;
    std::string mTag;
    std::function<void()> mOnUpdate;
};

class SceneTreeTest : public ::testing::Test {
protected:
    SceneTreeTest() { mEngine.SetLogToStderr(false); }
    std::vector<std::string> mJournal;  // outlives the engine: components write to it when the scene goes
    Engine mEngine;
    // Must stay below mEngine: members are initialised in declaration order, and this reference
    // comes from the engine.
    Scene& mScene = mEngine.GetScene();
};

std::vector<std::string> Names(Node* aParent) {
    std::vector<std::string> out;
    for (int i = 0; i < aParent->GetChildCount(); ++i) {
        out.push_back(aParent->GetChild(i)->GetName());
    }
    return out;
}

} // namespace

TEST_F(SceneTreeTest, SiblingOrderAndReparenting) {
    Node* root = mScene.CreateNode("root");
    Node* a = mScene.CreateNode("a");
    Node* b = mScene.CreateNode("b");
    Node* c = mScene.CreateNode("c");
    // SetParent appends, so the loop order becomes the sibling order.
    for (Node* n : {a, b, c}) {
        n->SetParent(root);
    }
    EXPECT_EQ(Names(root), (std::vector<std::string>{"a", "b", "c"}));
    c->SetAsFirstSibling();
    EXPECT_EQ(Names(root), (std::vector<std::string>{"c", "a", "b"}));
    // From c, a, b this gives a, b, c. Index 1 is then the place a ends up in: b, a, c.
    c->SetAsLastSibling();
    a->SetSiblingIndex(1);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(a->GetSiblingIndex(), 1);

    // Moving keeps the local transform, puts the node last, and a cycle is refused.
    a->SetLocalPosition({5, 6, 7});
    a->SetParent(b);
    EXPECT_EQ(a->GetParent(), b);
    EXPECT_EQ(a->GetLocalPosition().x, 5.0f);
    EXPECT_EQ(a->GetLocalPosition().z, 7.0f);
    // By now a sits under b, which sits under root, so this would close a loop. The call leaves
    // root at the top level.
    root->SetParent(a);
    EXPECT_EQ(root->GetParent(), nullptr);
    a->SetParent(nullptr);
    EXPECT_EQ(mScene.GetRoot(mScene.GetRootCount() - 1), a);

    b->SetActive(false);
    Node* d = mScene.CreateNode("d");
    d->SetParent(b);
    EXPECT_TRUE(d->IsActiveSelf());
    EXPECT_FALSE(d->IsActiveInHierarchy());
}

TEST_F(SceneTreeTest, DestroyedNodesStayUntilTheEndOfTheUpdateStep) {
    Node* parent = mScene.CreateNode("parent");
    Node* child = mScene.CreateNode("child");
    child->SetParent(parent);
    Node* grandchild = mScene.CreateNode("grandchild");
    grandchild->SetParent(child);
    child->AddComponent<Probe>(&mJournal, "child");
    grandchild->AddComponent<Probe>(&mJournal, "grand");
    // The refs turn false once their nodes are gone, so the checks after the step never touch a
    // dangling pointer.
    NodeRef childRef(child);
    NodeRef grandRef(grandchild);

    int countSeenAfterDestroy = -1;
    auto* watcher = parent->AddComponent<Probe>(&mJournal, "watcher");
    // The watcher sits on the parent, which survives. It counts the children right after Destroy,
    // within the same callback; a result of -1 would mean that the hook never ran.
    watcher->mOnUpdate = [&] {
        if (childRef) {
            childRef->Destroy();
            countSeenAfterDestroy = parent->GetChildCount();
        }
    };
    mEngine.Step(1.0f / 30);
    EXPECT_EQ(countSeenAfterDestroy, 1);  // still counted during the update step
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandRef);  // removed with its subtree
    EXPECT_NE(std::find(mJournal.begin(), mJournal.end(), "child:OnDestroy"), mJournal.end());
    EXPECT_NE(std::find(mJournal.begin(), mJournal.end(), "grand:OnDestroy"), mJournal.end());
}

TEST_F(SceneTreeTest, LifecycleOrderAndActivity) {
    Node* node = mScene.CreateNode();
    auto* probe = node->AddComponent<Probe>(&mJournal);
    // Awake runs inside AddComponent, while Start waits for the next step and runs once, ahead of
    // the first Update.
    EXPECT_EQ(mJournal, (std::vector<std::string>{"p:Awake"}));
    mEngine.Step(0.1f);
    mEngine.Step(0.1f);
    EXPECT_EQ(mJournal, (std::vector<std::string>{"p:Awake", "p:Start", "p:Update", "p:Update"}));

    // Inactive: no updates. A component added during the update step first runs next frame.
    mJournal.clear();
    node->SetActive(false);
    mEngine.Step(0.1f);
    EXPECT_TRUE(mJournal.empty());
    node->SetActive(true);
    probe->mOnUpdate = [&] {
        // The size check limits the hook to one addition; without it every step would add another
        // probe.
        if (node->GetComponents().size() == 1) {
            node->AddComponent<Probe>(&mJournal, "late");
        }
    };
    mEngine.Step(0.1f);
    EXPECT_EQ(mJournal, (std::vector<std::string>{"p:Update", "late:Awake"}));
    mJournal.clear();
    mEngine.Step(0.1f);
    // The pending Start runs before the updates of that step, even before that of the older probe.
    EXPECT_EQ(mJournal, (std::vector<std::string>{"late:Start", "p:Update", "late:Update"}));

    // A destroyed component gets no more updates and is gone after the step.
    mJournal.clear();
    node->DestroyComponent(probe);
    // The destroyed probe was added first, yet the lookup already passes over it although the
    // flush is still to come.
    EXPECT_EQ(node->GetComponent<Probe>()->mTag, "late");
    mEngine.Step(0.1f);
    EXPECT_EQ(mJournal, (std::vector<std::string>{"late:Update", "p:OnDestroy"}));
    EXPECT_EQ(node->GetComponents().size(), 1u);
}

TEST_F(SceneTreeTest, MessagesReachEveryHandlerAndAreSilentOtherwise) {
    Node* node = mScene.CreateNode();
    node->AddComponent<Probe>(&mJournal, "a");
    // Has no handlers and sits between the two probes, to show that it doesn't stop the message
    // from reaching the second.
    struct Mute : Component {};
    node->AddComponent<Mute>();
    node->AddComponent<Probe>(&mJournal, "b");
    mJournal.clear();
    EXPECT_TRUE(node->SendMessage("Ping", 7));
    EXPECT_EQ(mJournal, (std::vector<std::string>{"a:Ping7", "b:Ping7"}));
    mJournal.clear();
    EXPECT_FALSE(node->SendMessage("Nobody", 1));
    EXPECT_FALSE(mScene.CreateNode()->SendMessage("Ping", 1));
    EXPECT_TRUE(mJournal.empty());
}

TEST_F(SceneTreeTest, EndOfFrameRoutinesRunAfterDrawingAndDieWithTheirComponent) {
    FakeBackend backend;
    mEngine.SetBackend(&backend);
    Node* node = mScene.CreateNode();
    auto* probe = node->AddComponent<Probe>(&mJournal);
    int runs = 0;
    // The return value decides on another run: the first and second calls return true, the third
    // false.
    probe->StartEndOfFrame([&] {
        backend.mCalls.push_back("Routine");
        ++runs;
        return runs < 3;  // again next frame, twice
    });
    mEngine.Step(0.1f);
    EXPECT_EQ(backend.mCalls, (std::vector<std::string>{"Render", "Routine", "Present"}));
    // Two of these four steps run the routine; the other two show that it has stopped.
    for (int i = 0; i < 4; ++i) {
        mEngine.Step(0.1f);
    }
    EXPECT_EQ(runs, 3);

    // Dropped when the owner is destroyed, even if it would repeat.
    int forever = 0;
    probe->StartEndOfFrame([&] { return ++forever > 0; });
    mEngine.Step(0.1f);
    node->Destroy();
    mEngine.Step(0.1f);
    mEngine.Step(0.1f);
    EXPECT_EQ(forever, 1);
}

TEST_F(SceneTreeTest, CurrentEngineAndRefsOutliveNothing) {
    EXPECT_EQ(Engine::Current(), &mEngine);
    Ref<Probe> ref;
    {
        Node* n = mScene.CreateNode();
        ref = n->AddComponent<Probe>(&mJournal);
        EXPECT_TRUE(ref);
        n->Destroy();
    }
    EXPECT_TRUE(ref);  // until the flush
    // Outside a step the removal can be forced by hand, after which the ref yields null.
    mScene.FlushDestroyed();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
}
