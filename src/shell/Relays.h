#pragma once
// Input relays: small components on clickable or draggable nodes that turn pointer notifications into
// messages to a receiver node, each carrying the relay's identifier. One receiver (a page controller)
// serves many buttons or pieces this way and tells them apart by the identifier. Messages are delivered
// at once; a receiver without a handler of the message's name ignores it.

#include "platform/Node.h"
#include "platform/Ui.h"

#include <cstdint>

// Sends "ButtonClicked" when its button is clicked (the button's click binding calls the handler
// "Clicked" of this component).
class ButtonClicked : public eng::Component {
public:
    int32_t mId = 0;
    eng::NodeRef Receiver;

    ButtonClicked();
    void Clicked();
};

// Sends "ClickEvent" when its node is clicked, while the class-wide switch mEnabled is on.
class Itemclicked : public eng::Component, public eng::IPointerClickHandler {
public:
    int32_t mId = 0;
    eng::NodeRef Receiver;
    static inline bool mEnabled = true;

    void OnClick();
    void OnPointerClick(const eng::PointerEvent& aEvent) override;

    // Switches the clicks off at once, or on as soon as no key, mouse button or touch is held (checked
    // now and then at the end of every frame). aOwner carries the waiting routine.
    static void DoEnabled(eng::Component& aOwner, bool aOnOff);
};

// A receiver that takes each drag step with its movement: ItemDragDrop calls OnDragStep on every component
// of its receiver node that implements this, then sends the "OnDrag" message as well.
class DragReceiver {
public:
    // aMovement: the pointer movement of this drag step, in screen pixels (y up).
    virtual void OnDragStep(int aId, eng::Vec2 aMovement) = 0;
    // A frame is drawn before the pointer's newest movement aMovement (since the last step) reaches
    // OnDragStep: what follows the pointer may be drawn that far ahead (eng::Engine::ShiftDrawn).
    virtual void OnDragAhead(int /*aId*/, eng::Vec2 /*aMovement*/) {}

protected:
    ~DragReceiver() = default;
};

// Sends "OnPressStart" on a press, "OnDrag" for every drag step (its movement handed to the receiver's
// DragReceiver components, and kept in mDrag) and "OnPressStop" at the end of its own drag, wherever the
// pointer is released. A press released without having become a drag (it moved less than the drag
// threshold) is a tap and sends "OnTap" instead.
class ItemDragDrop : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler,
                     public eng::IDragHandler {
public:
    int32_t mId = 0;
    eng::NodeRef Receiver;
    // The movement of the latest drag step of any relay, in screen pixels (y up). Receivers get the
    // movement with the step (DragReceiver) and need not read this.
    static inline eng::Vec2 mDrag{};

    void OnPointerDown(const eng::PointerEvent& aEvent) override;
    void OnPointerUp(const eng::PointerEvent& aEvent) override;
    void OnBeginDrag(const eng::PointerEvent& aEvent) override;
    void OnDrag(const eng::PointerEvent& aEvent) override;
    void OnEndDrag(const eng::PointerEvent& aEvent) override;
    void OnDrawAhead(const eng::PointerEvent& aAhead) override;

private:
    void Send(const char* aMessage) const;

    bool mDragging = false;  // the current press has become a drag
};
