/*
 * Finds a component's engine, keeps its message handlers by name and passes its deferred routines
 * to the engine's end-of-frame queue.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Scene.h"

#include <cassert>

namespace eng {

Engine& Component::GetEngine() const {
    if (mNode != nullptr) {
        return mNode->GetScene().GetEngine();
    }
    Engine* current = Engine::Current();
    assert(current != nullptr && "a component without a node needs a running engine");
    return *current;
}

void Component::AddHandler(std::string aName, std::function<void(int)> aHandler) {
    // A second handler under the same name replaces the first.
    mHandlers[std::move(aName)] = std::move(aHandler);
}

bool Component::HasHandler(std::string_view aName) const {
    return mHandlers.find(std::string(aName)) != mHandlers.end();
}

bool Component::HandleMessage(std::string_view aName, int aArg) {
    if (mDestroyed) {
        return false;
    }
    auto it = mHandlers.find(std::string(aName));
    // A name stored with an empty function counts as unhandled here, though HasHandler still
    // reports it.
    if (it == mHandlers.end() || !it->second) {
        return false;
    }
    // Copy: the handler may replace itself (or the component's handlers) while it runs.
    std::function<void(int)> handler = it->second;
    handler(aArg);
    return true;
}

void Component::StartEndOfFrame(std::function<bool()> aStep) {
    if (!aStep || mDestroyed) {
        return;
    }
    // A routine started while the end-of-frame routines run waits for the end of the next frame.
    GetEngine().StartEndOfFrame(*this, std::move(aStep));
}

} // namespace eng
