#pragma once
// The scene: owner of the top-level nodes, the component registry used by scene and template files, and
// the template copier. File format: docs/scene-format.md.

#include "platform/Node.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;
class Button;
struct Sprite;

// A parsed template (or scene) file: a node tree kept as data, copied on demand.
class Template {
public:
    explicit Template(std::shared_ptr<const nlohmann::json> aTree) : mTree(std::move(aTree)) {}
    const nlohmann::json& Tree() const { return *mTree; }

private:
    std::shared_ptr<const nlohmann::json> mTree;
};

// Handed to a component's field loader while a file is being instantiated. References name another node
// of the same file (or copy) by its "id"; they are resolved after the whole tree exists, so a loader binds
// a field now and the field is written when the copy is complete.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual void BindNode(const nlohmann::json& aValue, NodeRef& aField) = 0;
    // A click binding: {"target": "<id>", "component": "<type name>", "handler": "<name>", "arg": 0}
    // becomes a call of that component's message handler.
    virtual void BindHandler(const nlohmann::json& aValue, std::function<void()>& aField) = 0;
    // Sprites and textures are loaded by resource path.
    virtual Engine& GetEngine() = 0;

    // An array of node ids into aField (one entry per element, empty where an element names no node).
    void BindNodes(const nlohmann::json& aValue, std::vector<NodeRef>& aField);
    // The sprite at the resource path aFields[aKey] (null, logged, when there is none).
    std::shared_ptr<Sprite> ReadSprite(const nlohmann::json& aFields, const char* aKey);
    // An array of sprite paths (an entry is null where its path names no sprite).
    std::vector<std::shared_ptr<Sprite>> ReadSprites(const nlohmann::json& aFields, const char* aKey);

private:
    // The sprite at resource path aPath; null for an empty path, null and logged when it does not load.
    std::shared_ptr<Sprite> LoadSpriteAt(const std::string& aPath);
};

using ComponentFactory = std::function<std::unique_ptr<Component>()>;
using ComponentLoader = std::function<void(Component&, const nlohmann::json& aFields, LoadContext&)>;

class Scene {
public:
    explicit Scene(Engine& aEngine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return *mEngine; }

    // A new, empty, active node at the top level, named aName ("Node" by default).
    Node* CreateNode(std::string aName = "Node");
    int GetRootCount() const { return static_cast<int>(mRoots.size()); }
    Node* GetRoot(int aIndex) const;

    // Deep copy of a template at the top level of the scene; references inside point into the copy.
    // Returns null when the template is malformed.
    Node* Instantiate(const Template& aTemplate);
    // Instantiates every root node of a scene file, in order. Returns false when the file is malformed.
    bool Load(const Template& aScene);

    // Component types known to scene files, by type name.
    static void RegisterComponent(const std::string& aTypeName, ComponentFactory aFactory,
                                  ComponentLoader aLoader);
    // Makes a component by type name, or null for an unknown name.
    static std::unique_ptr<Component> CreateComponent(const std::string& aTypeName);
    // The field loader of a registered type, or null.
    static const ComponentLoader* FindLoader(const std::string& aTypeName);

    // Removes every node and component whose destruction is pending. The engine calls this once per
    // frame, right after the update step.
    void FlushDestroyed();

    // Every node of the scene in pre-order (sibling order), optionally only those active in the hierarchy.
    void CollectNodes(std::vector<Node*>& aOut, bool aActiveOnly) const;

private:
    friend class Node;
    friend class Engine;
    friend class SceneLoader;
    // Removes aNode from its parent's (or the top level's) children and hands over ownership.
    std::unique_ptr<Node> Detach(Node* aNode);
    void FlushOnce();
    // Calls OnDestroy, once, on every component of aNode's subtree.
    static void CallOnDestroy(Node* aNode);

    Engine* mEngine;
    std::vector<std::unique_ptr<Node>> mRoots;
    // Every Canvas attached to a node of this scene (a null Ref once it is freed): the engine fits them
    // twice a step without walking the whole tree.
    std::vector<Ref<Component>> mCanvases;
    bool mDestroyPending = false;
};

} // namespace eng
