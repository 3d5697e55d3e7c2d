#include "ShellFixture.h"

#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Type = eng::InputEvent::Type;

// A receiver: journals every relay message as "<message> <id>", and for "OnDrag" the movement the relay
// handed over with that step (and checks that it is the movement kept in ItemDragDrop::mDrag).
class Listener : public eng::Component, public DragReceiver {
public:
    Listener(Journal* aJournal, std::string aTag = "") : mJournal(aJournal), mTag(std::move(aTag)) {
        for (const char* name : {"ButtonClicked", "ClickEvent", "OnPressStart", "OnPressStop", "OnTap"}) {
            AddHandler(name, [this, name](int aId) { mJournal->push_back(mTag + name + " " + std::to_string(aId)); });
        }
        AddHandler("OnDrag", [this](int aId) {
            EXPECT_EQ(mStepId, aId);
            EXPECT_EQ(mStep.x, ItemDragDrop::mDrag.x);
            EXPECT_EQ(mStep.y, ItemDragDrop::mDrag.y);
            mJournal->push_back(mTag + "OnDrag " + std::to_string(aId) + " (" + std::to_string(int(mStep.x)) + "," +
                                std::to_string(int(mStep.y)) + ")");
            mStepId = -1;
        });
    }
    void OnDragStep(int aId, eng::Vec2 aMovement) override {
        mStepId = aId;
        mStep = aMovement;
    }

private:
    Journal* mJournal;
    std::string mTag;
    int mStepId = -1;  // the drag step just handed over, until its message arrives
    eng::Vec2 mStep{};
};

// A component with no handlers at all.
class Deaf : public eng::Component {};

class RelaysTest : public ShellTest {
protected:
    RelaysTest() {
        mReceiver = mEngine.GetScene().CreateNode("Receiver");
        mReceiver->AddComponent<Listener>(&mJournal);
    }
    // A 100 x 100 image centred at (aX, aY) carrying the relay T with id aId, sending to mReceiver.
    template <class T>
    T* AddRelay(int aId, float aX = 0.0f, float aY = 0.0f, bool aWithReceiver = true) {
        eng::Node* n = mEngine.GetScene().CreateNode("Relay" + std::to_string(aId));
        n->Layout().sizeDelta = {100.0f, 100.0f};
        n->SetLocalPosition({aX, aY, 0.0f});
        n->AddComponent<eng::Image>();
        auto* relay = n->AddComponent<T>();
        relay->mId = aId;
        if (aWithReceiver) {
            relay->Receiver = mReceiver;
        }
        return relay;
    }
    size_t LogCount(const std::string& aLine) const {
        return size_t(std::count(mEngine.GetLog().begin(), mEngine.GetLog().end(), aLine));
    }

    eng::Node* mReceiver = nullptr;
};

TEST_F(RelaysTest, ClicksAreDeliveredSynchronouslyToEveryHandlerOfTheReceiver) {
    auto* button = AddRelay<ButtonClicked>(7);
    auto* item = AddRelay<Itemclicked>(8);
    mReceiver->AddComponent<Deaf>();
    mReceiver->AddComponent<Listener>(&mJournal, "second ");

    // Through the button's click binding, which calls the relay's "Clicked" handler.
    button->GetNode()->SendMessage("Clicked", 0);
    EXPECT_EQ(mJournal, (Journal{"ButtonClicked 7", "second ButtonClicked 7"}));
    mJournal.clear();
    item->OnClick();
    EXPECT_EQ(mJournal, (Journal{"ClickEvent 8", "second ClickEvent 8"}));
    EXPECT_EQ(LogCount(">>>>OnClick 8"), 1u);

    // A tap on the item's node clicks it.
    mJournal.clear();
    Touch(Type::TouchDown, 0, 0);
    Step();
    Touch(Type::TouchUp, 0, 0);
    Step();
    EXPECT_EQ(mJournal, (Journal{"ClickEvent 8", "second ClickEvent 8"}));
    EXPECT_EQ(LogCount(">>>>OnClick 8"), 2u);
}

TEST_F(RelaysTest, NoReceiverOrNoHandlerSendsNothing) {
    eng::Node* deaf = mEngine.GetScene().CreateNode("Deaf");
    deaf->AddComponent<Deaf>();
    for (eng::Node* receiver : {static_cast<eng::Node*>(nullptr), deaf}) {
        SCOPED_TRACE(receiver == nullptr ? "no receiver" : "no handler");
        auto* button = AddRelay<ButtonClicked>(1);
        auto* item = AddRelay<Itemclicked>(2);
        auto* drag = AddRelay<ItemDragDrop>(3, 0, 0);
        button->Receiver = receiver;
        item->Receiver = receiver;
        drag->Receiver = receiver;
        button->Clicked();
        item->OnClick();
        // A drag on the drag relay (the topmost of the three): mDrag follows it all the same.
        Touch(Type::TouchDown, 0, 0);
        Step();
        Touch(Type::TouchMove, 30, -12);
        Step();
        EXPECT_EQ(ItemDragDrop::mDrag.x, 30.0f);
        EXPECT_EQ(ItemDragDrop::mDrag.y, -12.0f);
        Touch(Type::TouchMove, 40, -12);
        Step();
        EXPECT_EQ(ItemDragDrop::mDrag.x, 10.0f);
        Touch(Type::TouchUp, 40, -12);
        Step();
        EXPECT_TRUE(mJournal.empty());
        EXPECT_GE(LogCount(">>>>OnClick 2"), 1u);  // logged without a receiver too
        for (eng::Node* n : {button->GetNode(), item->GetNode(), drag->GetNode()}) {
            n->Destroy();
        }
        Step();
    }
}

TEST_F(RelaysTest, DisabledClicksSendNothingButStillLog) {
    auto* item = AddRelay<Itemclicked>(5);
    Itemclicked::DoEnabled(*item, false);
    Itemclicked::DoEnabled(*item, false);
    EXPECT_FALSE(Itemclicked::mEnabled);
    item->OnClick();
    EXPECT_TRUE(mJournal.empty());
    EXPECT_EQ(LogCount(">>>>OnClick 5"), 1u);
    // Nothing held: enabled at once.
    Itemclicked::DoEnabled(*item, true);
    EXPECT_TRUE(Itemclicked::mEnabled);
    Itemclicked::DoEnabled(*item, true);
    EXPECT_TRUE(Itemclicked::mEnabled);
    item->OnClick();
    EXPECT_EQ(mJournal, (Journal{"ClickEvent 5"}));
}

TEST_F(RelaysTest, ReEnablingWaitsForTheFirstFrameEndWithNothingHeld) {
    struct Hold {
        const char* what;
        eng::InputEvent press;
        eng::InputEvent release;
    };
    auto event = [](Type aType, int aId, eng::Key aKey = eng::Key::Unknown) {
        eng::InputEvent e;
        e.type = aType;
        e.id = aId;
        e.position = {100.0f, 100.0f};
        e.key = aKey;
        return e;
    };
    const Hold holds[] = {
        {"touch", event(Type::TouchDown, 4), event(Type::TouchUp, 4)},
        {"mouse button", event(Type::MouseDown, 0), event(Type::MouseUp, 0)},
        {"key", event(Type::KeyDown, 0, eng::Key::Space), event(Type::KeyUp, 0, eng::Key::Space)},
    };
    auto* item = AddRelay<Itemclicked>(5, 300, 300);
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.what);
        Itemclicked::DoEnabled(*item, false);
        mEngine.PushEvent(h.press);
        Step();
        Itemclicked::DoEnabled(*item, true);
        EXPECT_FALSE(Itemclicked::mEnabled);
        Step(3);
        EXPECT_FALSE(Itemclicked::mEnabled);
        mEngine.PushEvent(h.release);
        Step();
        EXPECT_TRUE(Itemclicked::mEnabled);
    }
}

TEST_F(RelaysTest, PressStopComesFromTheDraggedRelayWhereverItIsReleased) {
    struct Case {
        const char* what;
        float releaseX;
    };
    auto* piece = AddRelay<ItemDragDrop>(0x10002, 0, 0);
    AddRelay<ItemDragDrop>(9, 300, 0);
    for (const Case c :
         {Case{"over itself", 10.0f}, Case{"over another relay", 300.0f}, Case{"over nothing", 200.0f}}) {
        SCOPED_TRACE(c.what);
        mJournal.clear();
        Touch(Type::TouchDown, 0, 0);
        Step();
        Touch(Type::TouchMove, c.releaseX, 0);
        Step();
        Touch(Type::TouchUp, c.releaseX, 0);
        Step();
        const std::string id = std::to_string(piece->mId);
        const std::string drag = "OnDrag " + id + " (" + std::to_string(int(c.releaseX)) + ",0)";
        EXPECT_EQ(mJournal, (Journal{"OnPressStart " + id, drag, "OnPressStop " + id}));
    }
    // A press released without a drag (it moved less than the drag threshold) is a tap; a drag never is.
    mJournal.clear();
    Touch(Type::TouchDown, 0, 0);
    Step();
    Touch(Type::TouchUp, 2, 0);
    Step();
    EXPECT_EQ(mJournal, (Journal{"OnPressStart 65538", "OnTap 65538"}));
}

TEST_F(RelaysTest, OneDragStepPerPointerAndFrameEachReadingItsOwnMovement) {
    AddRelay<ItemDragDrop>(1, -200, 0);
    AddRelay<ItemDragDrop>(2, 200, 0);
    Touch(Type::TouchDown, -200, 0, 1);
    Touch(Type::TouchDown, 200, 0, 2);
    Step();
    mJournal.clear();
    // A fast pointer: several moves of both fingers in one frame arrive as one step each, their sum.
    for (int k = 1; k <= 3; ++k) {
        Touch(Type::TouchMove, -200.0f + 10.0f * float(k), 0, 1);
        Touch(Type::TouchMove, 200.0f, -20.0f * float(k), 2);
    }
    Step();
    EXPECT_EQ(mJournal, (Journal{"OnDrag 1 (30,0)", "OnDrag 2 (0,-60)"}));
    mJournal.clear();
    Step();  // no moves: no steps
    EXPECT_TRUE(mJournal.empty());
    Touch(Type::TouchMove, -150, 5, 1);
    Touch(Type::TouchUp, -150, 5, 1);
    Touch(Type::TouchUp, 200, -60, 2);
    Step();
    EXPECT_EQ(mJournal, (Journal{"OnDrag 1 (20,5)", "OnPressStop 1", "OnPressStop 2"}));
}

} // namespace
