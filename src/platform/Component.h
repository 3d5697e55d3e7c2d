#pragma once
// Base class of everything attached to a node: game controllers, UI elements, audio players.

#include "platform/Ref.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;
class Engine;
class Graphic;
class Canvas;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node* GetNode() const { return mNode; }
    Engine& GetEngine() const;
    const LifeToken& GetLifeToken() const { return mLifeToken; }

    // Called once, right after the component is attached and (for scene/template loading) its fields are
    // set: the "when the component is created" moment.
    virtual void Awake() {}
    // Called once before the first Update.
    virtual void Start() {}
    // Called every frame while the node is active in the hierarchy.
    virtual void Update() {}
    // Called when the component (or its node) is finally destroyed.
    virtual void OnDestroy() {}
    // The platform asked the application to quit (window closed, quit requested): the last moment to store
    // progress. Sent once, to every component active in the hierarchy.
    virtual void OnApplicationQuit() {}
    // The application went to the background (minimised, a phone's home button) or came back.
    virtual void OnApplicationPause(bool /*aPaused*/) {}

    // Message delivery by name: Node::SendMessage calls the handler of that name on every component
    // of the node that declared one. No handler is not an error.
    bool HandleMessage(std::string_view aName, int aArg);
    bool HasHandler(std::string_view aName) const;

    // A deferred routine: aStep runs at the end of the frame (after drawing). It returns true to be run
    // again at the end of the next frame, false when finished. Routines are dropped with the component.
    void StartEndOfFrame(std::function<bool()> aStep);

    // Field values from scene/template JSON are applied by the component's registered loader (see
    // ComponentRegistry); this is the type name it was created under, empty for code-made components.
    const std::string& GetTypeName() const { return mTypeName; }
    // True once the component (or its node) is being destroyed: it gets no more updates or messages.
    bool IsDestroyed() const { return mDestroyed; }

    // The kinds the engine looks for in every frame's walks, without a dynamic_cast: this component as a
    // Graphic or a Canvas, or null.
    virtual Graphic* AsGraphic() { return nullptr; }
    virtual Canvas* AsCanvas() { return nullptr; }

protected:
    Component() = default;
    // Declare a message handler, typically in the constructor.
    void AddHandler(std::string aName, std::function<void(int)> aHandler);

private:
    friend class Node;
    friend class Scene;
    friend class Engine;
    Node* mNode = nullptr;
    bool mStarted = false;
    bool mDestroyed = false;
    bool mOnDestroyCalled = false;
    int mAttachFrame = 0;  // the engine's frame count when attached: no Start/Update within that frame
    std::string mTypeName;
    std::unordered_map<std::string, std::function<void(int)>> mHandlers;
    LifeToken mLifeToken;
};

} // namespace eng
