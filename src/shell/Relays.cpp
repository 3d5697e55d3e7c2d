/*
 * Turns clicks, presses and drags on a node into named messages that carry mId to the Receiver
 * node. Each relay resolves its Receiver when it sends and stays silent when that node is gone.
 * For a drag, the flag mDragging is cleared on the press and set when the drag begins, and decides
 * whether the release counts as a tap. Drag movement also goes straight to the receiver's
 * DragReceiver components, as the messages carry just the identifier.
 */
#include "shell/Relays.h"

#include "platform/Engine.h"

#include <string>
#include <vector>

ButtonClicked::ButtonClicked() {
    // The handler's own int argument is dropped; the receiver gets mId instead.
    AddHandler("Clicked", [this](int) { Clicked(); });
}

void ButtonClicked::Clicked() {
    if (eng::Node* receiver = Receiver.Get()) {
        receiver->SendMessage("ButtonClicked", mId);
    }
}

void Itemclicked::OnClick() {
    // The switch holds back the message alone; the log line below is written either way.
    if (mEnabled) {
        if (eng::Node* receiver = Receiver.Get()) {
            receiver->SendMessage("ClickEvent", mId);
        }
    }
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->Log(">>>>OnClick " + std::to_string(mId));
    }
}

void Itemclicked::OnPointerClick(const eng::PointerEvent&) { OnClick(); }

void Itemclicked::DoEnabled(eng::Component& aOwner, bool aOnOff) {
    if (!aOnOff) {
        mEnabled = false;
        return;
    }
    if (mEnabled) {
        return;
    }
    auto tryEnable = [] {
        eng::Engine* engine = eng::Engine::Current();
        if (engine == nullptr || !engine->GetInput().AnyKey()) {
            mEnabled = true;
            return true;
        }
        return false;
    };
    if (tryEnable()) {
        return;
    }
    // The routine goes on while it returns true, so it ends with the first check that switches the
    // clicks on.
    aOwner.StartEndOfFrame([tryEnable] { return !tryEnable(); });
}

void ItemDragDrop::Send(const char* aMessage) const {
    if (eng::Node* receiver = Receiver.Get()) {
        receiver->SendMessage(aMessage, mId);
    }
}

void ItemDragDrop::OnPointerDown(const eng::PointerEvent&) {
    mDragging = false;
    Send("OnPressStart");
}

void ItemDragDrop::OnPointerUp(const eng::PointerEvent&) {
    // A drag's release comes here first too; its end is "OnPressStop" alone.
    if (!mDragging) {
        Send("OnTap");
    }
}

void ItemDragDrop::OnBeginDrag(const eng::PointerEvent&) { mDragging = true; }

void ItemDragDrop::OnDrag(const eng::PointerEvent& aEvent) {
    mDrag = aEvent.delta;
    if (eng::Node* receiver = Receiver.Get()) {
        // A receiver may add or destroy components on the way: deliver to the ones present now.
        std::vector<eng::Ref<eng::Component>> targets;
        for (const auto& component : receiver->GetComponents()) {
            if (!component->IsDestroyed() && dynamic_cast<DragReceiver*>(component.get()) != nullptr) {
                targets.emplace_back(component.get());
            }
        }
        for (const auto& target : targets) {
            // An earlier target's OnDragStep may have destroyed this one, so the reference is
            // resolved again just before the call.
            if (eng::Component* component = target.Get()) {
                dynamic_cast<DragReceiver*>(component)->OnDragStep(mId, aEvent.delta);
            }
        }
    }
    Send("OnDrag");
}

void ItemDragDrop::OnDrawAhead(const eng::PointerEvent& aAhead) {
    eng::Node* receiver = Receiver.Get();
    if (receiver == nullptr || !mDragging) {
        return;
    }
    // This walks the component list itself, not a collected copy as OnDrag does, so OnDragAhead
    // must not add or remove components on the receiver.
    for (const auto& component : receiver->GetComponents()) {
        if (auto* target = dynamic_cast<DragReceiver*>(component.get()); target != nullptr && !component->IsDestroyed()) {
            target->OnDragAhead(mId, aAhead.delta);
        }
    }
}

void ItemDragDrop::OnEndDrag(const eng::PointerEvent&) { Send("OnPressStop"); }
