/*
 * Checks how the engine turns queued touch and mouse events into hits, presses, clicks, drags and
 * drops on scene nodes. Boxes are placed around the screen centre, events are pushed at offsets
 * from the same point, and a step of the engine delivers what was queued. The handlers write to
 * one shared journal, so a comparison with an expected list checks both which node was told and in
 * what order. Queued events take effect only when the engine steps, so where the step falls
 * decides which events share a frame.
 */
#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <optional>

using namespace eng;

namespace {

// Journals every pointer notification it gets, tagged with its name.
class Catcher : public Component, public IPointerDownHandler, public IPointerUpHandler,
                public IPointerClickHandler, public IDragHandler, public IDropHandler {
public:
    // The journal is borrowed, not owned. Catchers on different nodes share it, which is what
    // shows the order between nodes, such as "piece:end" before "target:drop".
    Catcher(std::vector<std::string>* aJournal, std::string aTag) : mJournal(aJournal), mTag(std::move(aTag)) {}
    void OnPointerDown(const PointerEvent&) override { mJournal->push_back(mTag + ":down"); }
    void OnPointerUp(const PointerEvent&) override { mJournal->push_back(mTag + ":up"); }
    void OnPointerClick(const PointerEvent&) override { mJournal->push_back(mTag + ":click"); }
    void OnBeginDrag(const PointerEvent&) override { mJournal->push_back(mTag + ":begin"); }
    void OnDrag(const PointerEvent& aEvent) override {
        mJournal->push_back(mTag + ":drag");
        // The journal holds only names, so the distances are kept here for tests that check how
        // far each drag step moved.
        mDeltas.push_back(aEvent.delta);
    }
    void OnEndDrag(const PointerEvent&) override { mJournal->push_back(mTag + ":end"); }
    void OnDrop(const PointerEvent&) override { mJournal->push_back(mTag + ":drop"); }
    std::vector<std::string>* mJournal;
    std::string mTag;
    std::vector<Vec2> mDeltas;
};

// GoogleTest builds a new fixture for each test, so the scene and the journal start empty. A test
// that plays several rounds has to clear the journal between them itself.
class PointerTest : public ::testing::Test {
protected:
    PointerTest() {
        mEngine.SetLogToStderr(false);
        mEngine.SetScreenSize(768, 1024);  // one pixel per layout unit; the screen centre is (384, 512)
    }
    // A 100 x 100 image centred at world (aX, aY), with a catcher on it.
    Node* AddBox(const std::string& aTag, float aX, float aY, Node* aParent = nullptr) {
        Node* n = mEngine.GetScene().CreateNode(aTag);
        if (aParent != nullptr) {
            n->SetParent(aParent);
        }
        n->Layout().sizeDelta = {100.0f, 100.0f};
        n->SetLocalPosition({aX, aY, 0.0f});
        // The image is what the hit test finds; the catcher only receives the events. A node
        // without an image in these tests would need another element to be hit.
        n->AddComponent<Image>();
        n->AddComponent<Catcher>(&mJournal, aTag);
        return n;
    }
    // Only queues the event, so a test can put several into one frame; nothing is delivered until
    // the engine steps. The position is an offset from the screen centre, matching the coordinates
    // AddBox takes.
    void Touch(InputEvent::Type aType, float aX, float aY, int aFinger = 3) {
        InputEvent e;
        e.type = aType;
        e.id = aFinger;
        e.position = {384.0f + aX, 512.0f + aY};
        mEngine.PushEvent(e);
    }
    // Unlike Touch, this steps the engine at once, so each call is a frame of its own. That step
    // also delivers any touches queued before it.
    void Mouse(InputEvent::Type aType, float aX, float aY) {
        InputEvent e;
        e.type = aType;
        e.id = 0;
        e.position = {384.0f + aX, 512.0f + aY};
        mEngine.PushEvent(e);
        mEngine.Step(1.0f / 30);
    }
    Engine mEngine;
    std::vector<std::string> mJournal;
};

using Journal = std::vector<std::string>;

} // namespace

TEST_F(PointerTest, TheTopmostElementByDrawingOrderIsHit) {
    Node* low = AddBox("low", 0, 0);
    // "low" covers x from -50 to 50 and "high" from -20 to 80. So 40 lies in both and goes to the
    // one drawn later, -40 lies only in "low", and 200 lies in neither.
    AddBox("high", 30, 0);
    EXPECT_EQ(mEngine.HitTest({384 + 40, 512})->GetNode()->GetName(), "high");
    EXPECT_EQ(mEngine.HitTest({384 - 40, 512})->GetNode()->GetName(), "low");
    EXPECT_EQ(mEngine.HitTest({384 + 200, 512}), nullptr);
    low->SetAsLastSibling();
    EXPECT_EQ(mEngine.HitTest({384 + 40, 512})->GetNode()->GetName(), "low");
    // Elements that take no hits and inactive nodes are skipped.
    low->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(mEngine.HitTest({384 + 40, 512})->GetNode()->GetName(), "high");
    // Moving "low" to the end left "high" as the first root. "low" still takes no hits, so once
    // "high" is inactive nothing is left at this point.
    mEngine.GetScene().GetRoot(0)->SetActive(false);  // "high"
    EXPECT_EQ(mEngine.HitTest({384 + 40, 512}), nullptr);
}

TEST_F(PointerTest, AlphaThresholdLetsTransparentPixelsThrough) {
    AddBox("below", 0, 0);
    Node* top = AddBox("top", 0, 0);
    // A 2 x 2 texture: the left column transparent, the right column alpha 128 (bottom) and 127 (top).
    auto texture = std::make_shared<Texture>(2, 2);
    // Pixels run row by row from the bottom: 0 and 1 are the bottom left and right, 2 and 3 the
    // top left and right.
    texture->Data()[0] = {0, 0, 0, 0};
    texture->Data()[1] = {0, 0, 0, 128};
    texture->Data()[2] = {0, 0, 0, 0};
    texture->Data()[3] = {0, 0, 0, 127};
    auto* image = top->GetComponent<Image>();
    image->sprite = Sprite::Create(texture, {0, 0, 2, 2}, {0, 0});
    image->alphaHitTestMinimumThreshold = 0.5f;
    // The 2 x 2 sprite is stretched over 100 x 100 units, so each pixel covers 50 x 50 and an
    // offset of 25 either way lands in the middle of one.
    EXPECT_EQ(mEngine.HitTest({384 - 25, 512 - 25})->GetNode()->GetName(), "below");
    EXPECT_EQ(mEngine.HitTest({384 + 25, 512 - 25})->GetNode()->GetName(), "top");    // 128/255 >= 0.5
    EXPECT_EQ(mEngine.HitTest({384 + 25, 512 + 25})->GetNode()->GetName(), "below");  // 127/255 < 0.5
    // A threshold of zero lets even a fully transparent pixel take the hit, so the same point that
    // fell through before now stops at "top".
    image->alphaHitTestMinimumThreshold = 0.0f;
    EXPECT_EQ(mEngine.HitTest({384 - 25, 512 - 25})->GetNode()->GetName(), "top");
}

TEST_F(PointerTest, PressDragReleaseSendsDragsAndDropWhereReleased) {
    AddBox("piece", 0, 0);
    AddBox("target", 300, 0);
    Touch(InputEvent::Type::TouchDown, 0, 0);
    mEngine.Step(1.0f / 30);
    Touch(InputEvent::Type::TouchMove, 2, 0);  // below the drag threshold: nothing yet
    mEngine.Step(1.0f / 30);
    EXPECT_EQ(mJournal, (Journal{"piece:down"}));
    Touch(InputEvent::Type::TouchMove, 20, 4);
    Touch(InputEvent::Type::TouchMove, 300, 10);
    mEngine.Step(1.0f / 30);
    // Released at the point of the last move, so no further drag step is due. The point lies in
    // "target", which spans 250 to 350, and the piece hears of its own release and end before the
    // drop is sent.
    Touch(InputEvent::Type::TouchUp, 300, 10);
    mEngine.Step(1.0f / 30);
    // The frame's two moves arrive as one step, and it carries the movement made below the threshold:
    // the steps add up to the pointer's whole travel, so a dragged point stays under the pointer.
    EXPECT_EQ(mJournal, (Journal{"piece:down", "piece:begin", "piece:drag", "piece:up", "piece:end",
                                 "target:drop"}));
    auto* piece = mEngine.GetScene().GetRoot(0)->GetComponent<Catcher>();
    ASSERT_EQ(piece->mDeltas.size(), 1u);
    EXPECT_FLOAT_EQ(piece->mDeltas[0].x, 300.0f);  // y up
    EXPECT_FLOAT_EQ(piece->mDeltas[0].y, 10.0f);
}

TEST_F(PointerTest, OneDragStepPerPointerAndFrame) {
    AddBox("piece", 0, 0);
    Touch(InputEvent::Type::TouchDown, 0, 0);
    mEngine.Step(1.0f / 30);
    for (int frame = 1; frame <= 3; ++frame) {
        for (int k = 1; k <= 4; ++k) {  // a fast mouse: several moves per frame
            // Only the last move of a frame counts: the frames end at 80, 120 and 160.
            Touch(InputEvent::Type::TouchMove, float(frame * 40 + k * 10), 0);
        }
        mEngine.Step(1.0f / 30);
    }
    // A release at a new point is one more step; one at the last point adds none.
    Touch(InputEvent::Type::TouchMove, 170, 0);
    // The move to 170 and the release at 175 fall in one frame and merge into a single step of 15,
    // measured from 160.
    Touch(InputEvent::Type::TouchUp, 175, 0);
    mEngine.Step(1.0f / 30);
    auto* piece = mEngine.GetScene().GetRoot(0)->GetComponent<Catcher>();
    ASSERT_EQ(piece->mDeltas.size(), 4u);
    // The first step runs from the press at 0 to 80, the next two cover 40 each, and the release
    // adds 15. Together they make 175, the point of release.
    const float expected[] = {80.0f, 40.0f, 40.0f, 15.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(piece->mDeltas[i].x, expected[i]) << i;
    }
}

TEST_F(PointerTest, ReleaseWithoutDragClicksAndSendsNoDrop) {
    AddBox("button", 0, 0);
    Mouse(InputEvent::Type::MouseDown, 0, 0);
    Mouse(InputEvent::Type::MouseMove, 3, 3);
    Mouse(InputEvent::Type::MouseUp, 3, 3);
    EXPECT_EQ(mJournal, (Journal{"button:down", "button:up", "button:click"}));
    // Released somewhere else: no click.
    mJournal.clear();
    Mouse(InputEvent::Type::MouseDown, 0, 0);
    // Only queued here; the step inside the next Mouse call delivers it together with the mouse
    // release, so both pointers are handled in one frame.
    Touch(InputEvent::Type::TouchDown, 500, 500);  // a finger elsewhere changes nothing for the mouse
    // No move comes before this release, so the release itself starts the drag and carries its one
    // step. Nothing lies at the point, so there is no drop either.
    Mouse(InputEvent::Type::MouseUp, 0, 200);
    EXPECT_EQ(mJournal, (Journal{"button:down", "button:begin", "button:drag", "button:up", "button:end"}));
}

TEST_F(PointerTest, APointerCopiedAsTheOtherDevicesEventsIsPressedOnceByItsOwnDevice) {
    AddBox("piece", 0, 0);
    const struct {
        const char* name;
        InputSource touch;  // source of the touch-down, and of the mouse-down (none: no such event)
        std::optional<InputSource> mouse;
        bool touchStays;
    } cases[] = {
        {"mouse events made from a finger", InputSource::Native, InputSource::Touch, true},
        {"a touch made from the mouse", InputSource::Mouse, InputSource::Native, false},
        {"a pen on the screen", InputSource::Pen, std::nullopt, true},
    };
    for (const auto& c : cases) {
        mJournal.clear();
        // The press and the release each get a frame of their own, so the input state can be
        // examined while the pointer is still held.
        for (bool down : {true, false}) {
            InputEvent t;
            t.type = down ? InputEvent::Type::TouchDown : InputEvent::Type::TouchUp;
            t.id = 3;
            t.position = {384.0f, 512.0f};
            t.source = c.touch;
            mEngine.PushEvent(t);
            if (c.mouse) {
                // The copy keeps the position and differs in type, id and source. The source is
                // what tells the engine which of the two events is the duplicate.
                InputEvent m = t;
                m.type = down ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
                m.id = 0;
                m.source = *c.mouse;
                mEngine.PushEvent(m);
            }
            mEngine.Step(1.0f / 30);
            if (down) {
                const Input& input = mEngine.GetInput();
                // One event must survive the pair. The two checks below tell which: a touch with
                // no mouse button held, or the button with no touch.
                ASSERT_EQ(input.GetEvents().size(), 1u) << c.name;
                EXPECT_EQ(input.GetTouchCount(), c.touchStays ? 1 : 0) << c.name;
                EXPECT_EQ(input.GetMouseButton(0), !c.touchStays) << c.name;
                if (c.touchStays) {
                    // A touch pushed as Native is reported as Touch, while a pen keeps its own
                    // source.
                    EXPECT_EQ(input.GetTouch(0).source, c.touch == InputSource::Pen ? InputSource::Pen
                                                                                    : InputSource::Touch);
                }
            }
        }
        // Had both copies been delivered, the journal would hold a second press and release.
        EXPECT_EQ(mJournal, (Journal{"piece:down", "piece:up", "piece:click"})) << c.name;
    }
}

TEST_F(PointerTest, ADragTakenByAScrollViewCancelsTheButtonsClick) {
    Node* view = mEngine.GetScene().CreateNode("view");
    view->Layout().sizeDelta = {400.0f, 200.0f};
    view->AddComponent<Image>();
    // Handles drags but no presses or clicks, so the press belongs to the button while the drag
    // goes past it to the view.
    struct DragOnly : Component, IDragHandler {
        explicit DragOnly(std::vector<std::string>* aJournal) : mJournal(aJournal) {}
        void OnDrag(const PointerEvent&) override { mJournal->push_back("view:drag"); }
        std::vector<std::string>* mJournal;
    };
    view->AddComponent<DragOnly>(&mJournal);
    Node* button = mEngine.GetScene().CreateNode("button");
    button->SetParent(view);
    button->Layout().sizeDelta = {100.0f, 100.0f};
    button->AddComponent<Image>();
    auto* b = button->AddComponent<Button>();
    int clicks = 0;
    b->onClick.push_back([&] { ++clicks; });

    Mouse(InputEvent::Type::MouseDown, 0, 0);
    EXPECT_TRUE(b->IsPressed());
    Mouse(InputEvent::Type::MouseMove, 30, 0);
    EXPECT_FALSE(b->IsPressed());  // the press ended when the scroll view took the drag
    // Back over the button where the press began, so the release would click if the drag had not
    // ended the press. This move is the second "view:drag"; the release at the same point adds
    // none.
    Mouse(InputEvent::Type::MouseMove, 0, 0);
    Mouse(InputEvent::Type::MouseUp, 0, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(mJournal, (Journal{"view:drag", "view:drag"}));

    // Without a drag the button clicks; not while it is not interactable.
    Mouse(InputEvent::Type::MouseDown, 0, 0);
    Mouse(InputEvent::Type::MouseUp, 0, 0);
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    Mouse(InputEvent::Type::MouseDown, 0, 0);
    Mouse(InputEvent::Type::MouseUp, 0, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, EventsGoToTheNearestAncestorWithAHandler) {
    Node* parent = AddBox("parent", 0, 0);
    Node* child = mEngine.GetScene().CreateNode("child");
    child->SetParent(parent);
    child->Layout().sizeDelta = {20.0f, 20.0f};
    // The child takes the hit at the centre but has no handler, so the events climb to the
    // parent's catcher.
    child->AddComponent<Image>();
    Touch(InputEvent::Type::TouchDown, 0, 0);
    // Press and release share one frame and must still arrive as down, up and click in that order.
    Touch(InputEvent::Type::TouchUp, 0, 0);
    mEngine.Step(1.0f / 30);
    EXPECT_EQ(mJournal, (Journal{"parent:down", "parent:up", "parent:click"}));
}

TEST_F(PointerTest, AComponentAddedInAClickFirstUpdatesAfterThatFramesEndOfFrame) {
    // The screen fader's pattern: a click makes an overlay component whose capture runs at the end of the
    // frame; its first update must come after that.
    struct Overlay : Component {
        explicit Overlay(std::vector<std::string>* aJournal) : mJournal(aJournal) {}
        // Writes down whether the capture had already run, so an update that came too early would
        // show as "update:empty".
        void Update() override { mJournal->push_back(mCaptured ? "update:captured" : "update:empty"); }
        std::vector<std::string>* mJournal;
        bool mCaptured = false;
    };
    Node* button = mEngine.GetScene().CreateNode("button");
    button->Layout().sizeDelta = {100.0f, 100.0f};
    button->AddComponent<Image>();
    auto* b = button->AddComponent<Button>();
    b->onClick.push_back([&] {
        auto* overlay = mEngine.GetScene().CreateNode("overlay")->AddComponent<Overlay>(&mJournal);
        overlay->StartEndOfFrame([overlay] {
            overlay->mCaptured = true;
            overlay->mJournal->push_back("capture");
            // Returning false ends the callback after one run; the second step below adds no
            // further "capture".
            return false;
        });
    });
    Mouse(InputEvent::Type::MouseDown, 0, 0);
    Mouse(InputEvent::Type::MouseUp, 0, 0);
    // The step that delivered the click also ran the end of the frame, but the new overlay was not
    // updated in it.
    EXPECT_EQ(mJournal, (Journal{"capture"}));
    mEngine.Step(1.0f / 30);
    EXPECT_EQ(mJournal, (Journal{"capture", "update:captured"}));
}
