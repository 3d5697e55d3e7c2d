// Scene and template files: node trees as JSON, instantiated into the scene (format: docs/scene-format.md).
#include "platform/Engine.h"
#include "platform/JsonFields.h"
#include "platform/Scene.h"

#include <nlohmann/json.hpp>

#include <map>

namespace eng {

// Turns one file's JSON into nodes in two steps. Build makes the nodes and components and records
// ids, while the component loaders it runs call back into BindNode and BindHandler, which only
// note what to write where. Finish, called once after the last Build, looks the ids up, writes the
// fields and wakes the components. The ids and notes live as long as this object, so each copy of
// a template needs a loader of its own.
class SceneLoader : public LoadContext {
public:
    explicit SceneLoader(Scene& aScene) : mScene(aScene) {}

    Engine& GetEngine() override { return mScene.GetEngine(); }

    // Keeps the address of aField until Finish, so the field must not move or die before then:
    // bind a member of the component, not a local variable. A JSON null means no reference and is
    // passed over without a log line.
    void BindNode(const nlohmann::json& aValue, NodeRef& aField) override {
        const std::string id = IdOf(aValue);
        if (id.empty()) {
            if (!aValue.is_null()) {
                Log("a node reference is not an id");
            }
            return;
        }
        mNodeBinds.push_back({id, &aField});
    }

    // Only the target and the handler are required. Without a "component" the name stays empty,
    // which Finish takes as a message to the whole node; arg starts at 0. As with BindNode, aField
    // must stay where it is until Finish.
    void BindHandler(const nlohmann::json& aValue, std::function<void()>& aField) override {
        std::string component, handler;
        int arg = 0;
        const std::string target = aValue.is_object() && aValue.contains("target") ? IdOf(aValue["target"]) : "";
        if (target.empty() || !ReadString(aValue, "handler", handler) || handler.empty()) {
            Log("a click binding needs a \"target\" id and a \"handler\" name");
            return;
        }
        ReadString(aValue, "component", component);
        ReadInt(aValue, "arg", arg);
        mHandlerBinds.push_back({target, component, handler, arg, &aField});
    }

    // Deepest nesting of nodes a file may have; the tree is walked recursively (here, by the layout, the
    // drawing and the destruction), so a damaged file nested thousands deep would overflow the stack.
    static constexpr int MAX_DEPTH = 100;

    // Builds aJson (one node with its subtree) below aParent (null: the top level), aDepth levels down.
    Node* Build(const nlohmann::json& aJson, Node* aParent, int aDepth = 0) {
        if (!aJson.is_object()) {
            Log("a node is not an object; skipped");
            return nullptr;
        }
        // A root has depth 0, so depths 0 to 99 are built: 100 nested levels pass and the 101st is
        // dropped with everything below it.
        if (aDepth >= MAX_DEPTH) {
            Log("a node nested deeper than " + std::to_string(MAX_DEPTH) + " levels; skipped with its children");
            return nullptr;
        }
        std::string name = "Node";
        ReadString(aJson, "name", name);
        Node* node = mScene.CreateNode(name);
        // The node starts at the top level and moves below its parent before its fields are read,
        // so the layout and position values below are applied with the parent in place.
        if (aParent != nullptr) {
            node->SetParent(aParent);
        }
        // Ids are shared by everything this loader builds, not only by siblings. IdOf turns
        // numbers into text, so 7 and "7" are the same id and would count as used twice.
        if (aJson.contains("id")) {
            const std::string id = IdOf(aJson["id"]);
            if (id.empty()) {
                Log("node \"" + name + "\": the id is neither a string nor a number");
            } else if (!mIds.emplace(id, node).second) {
                Log("node \"" + name + "\": the id \"" + id + "\" is used twice; the first node keeps it");
            }
        }
        bool active = true;
        if (ReadBool(aJson, "active", active)) {
            node->SetActive(active);
        }
        int layer = 0;
        if (ReadInt(aJson, "layer", layer)) {
            node->SetLayer(layer);
        }
        // The rectangle first: the position is resolved against its anchors.
        if (aJson.contains("rect")) {
            const nlohmann::json& rect = aJson["rect"];
            if (!rect.is_object()) {
                Log("node \"" + name + "\": \"rect\" is not an object");
            } else {
                RectLayout& layout = node->Layout();
                ReadVec2(rect, "anchorMin", layout.anchorMin);
                ReadVec2(rect, "anchorMax", layout.anchorMax);
                ReadVec2(rect, "pivot", layout.pivot);
                ReadVec2(rect, "sizeDelta", layout.sizeDelta);
            }
        }
        Vec3 position = node->GetLocalPosition();
        if (ReadVec3(aJson, "position", position)) {
            node->SetLocalPosition(position);
        }
        // Applied after "position", so where a file gives both, the anchored position has the last
        // word.
        if (aJson.contains("rect") && aJson["rect"].is_object()) {
            Vec2 anchored{};
            if (ReadVec2(aJson["rect"], "anchoredPosition", anchored)) {
                node->SetAnchoredPosition(anchored);
            }
        }
        float rotation = 0.0f;
        if (ReadFloat(aJson, "rotation", rotation)) {
            node->SetLocalRotation(rotation);
        }
        Vec3 scale = node->GetLocalScale();
        if (ReadVec3(aJson, "scale", scale)) {
            node->SetLocalScale(scale);
        }
        // Components come before the children: a field loader finds no child nodes yet and has to
        // refer to them by id. It also puts a node's components ahead of those of its children in
        // mCreated, and so in the order of Awake.
        if (aJson.contains("components")) {
            const nlohmann::json& components = aJson["components"];
            if (!components.is_array()) {
                Log("node \"" + name + "\": \"components\" is not an array");
            } else {
                for (const nlohmann::json& c : components) {
                    AddComponent(*node, c);
                }
            }
        }
        if (aJson.contains("children")) {
            const nlohmann::json& children = aJson["children"];
            if (!children.is_array()) {
                Log("node \"" + name + "\": \"children\" is not an array");
            } else {
                for (const nlohmann::json& child : children) {
                    // A child that is skipped returns null, which is ignored here: its siblings
                    // are still built.
                    Build(child, node, aDepth + 1);
                }
            }
        }
        return node;
    }

    // Writes the references now that the whole tree exists, then wakes the components up.
    void Finish() {
        // An unknown id leaves the field as the component set it up; the other references are
        // still written.
        for (const NodeBind& b : mNodeBinds) {
            auto it = mIds.find(b.id);
            if (it == mIds.end()) {
                Log("no node has the id \"" + b.id + "\"");
                continue;
            }
            *b.field = NodeRef(it->second);
        }
        for (const HandlerBind& b : mHandlerBinds) {
            auto it = mIds.find(b.target);
            if (it == mIds.end()) {
                Log("a click binding targets the unknown id \"" + b.target + "\"");
                continue;
            }
            // The callback outlives this loader, so it captures copies and not the bind entry. The
            // NodeRef lets a click after the node is gone do nothing.
            NodeRef target(it->second);
            std::string component = b.component;
            std::string handler = b.handler;
            const int arg = b.arg;
            *b.field = [target, component, handler, arg]() {
                Node* node = target.Get();
                if (node == nullptr) {
                    return;
                }
                if (component.empty()) {
                    node->SendMessage(handler, arg);
                    return;
                }
                // The receivers are gathered first because a handler may add or remove components
                // of this very node while the loop runs. Several components of the same type all
                // get the message, unless an earlier handler freed them.
                std::vector<Ref<Component>> receivers;
                for (const auto& c : node->GetComponents()) {
                    if (c->GetTypeName() == component) {
                        receivers.emplace_back(c.get());
                    }
                }
                for (const auto& r : receivers) {
                    if (Component* c = r.Get()) {
                        c->HandleMessage(handler, arg);
                    }
                }
            };
        }
        // Wakes in order of creation, once every reference is written, so an Awake can already
        // follow its bound nodes. An earlier Awake may have destroyed a later component, hence the
        // two checks. An Awake that instantiates a template gets another SceneLoader, so this list
        // does not grow meanwhile.
        for (const auto& r : mCreated) {
            Component* c = r.Get();
            if (c != nullptr && !c->IsDestroyed()) {
                c->Awake();
            }
        }
    }

    void Log(const std::string& aLine) { mScene.GetEngine().Log("Scene: " + aLine); }

private:
    // A reference still to be written: field points into a component, or into a vector it owns,
    // and is valid only while that component lives.
    struct NodeBind {
        std::string id;
        NodeRef* field;
    };
    struct HandlerBind {
        std::string target;
        std::string component;
        std::string handler;
        int arg;
        std::function<void()>* field;
    };

    // The id as text: a string as it is, an integer in decimal (12 gives "12"). Anything else,
    // such as 1.5 or true, gives the empty string, which callers treat as no id.
    static std::string IdOf(const nlohmann::json& aValue) {
        if (aValue.is_string()) {
            return aValue.get<std::string>();
        }
        if (aValue.is_number_integer()) {
            return std::to_string(aValue.get<long long>());
        }
        return {};
    }

    // Skips the component, with a log line, when its type is missing or unknown or its fields are
    // malformed; the node and its other components stay.
    void AddComponent(Node& aNode, const nlohmann::json& aJson) {
        std::string type;
        if (!ReadString(aJson, "type", type)) {
            Log("node \"" + aNode.GetName() + "\": a component without a \"type\"; skipped");
            return;
        }
        std::unique_ptr<Component> made = Scene::CreateComponent(type);
        if (!made) {
            Log("node \"" + aNode.GetName() + "\": unknown component type \"" + type + "\"; skipped");
            return;
        }
        Component* component = aNode.AttachQuiet(std::move(made));
        // Marks for undoing a failed load. If 5 references were noted before and the loader adds 2
        // and then throws, cutting the list back to 5 removes just those 2.
        const size_t nodeBinds = mNodeBinds.size();
        const size_t handlerBinds = mHandlerBinds.size();
        if (const ComponentLoader* loader = Scene::FindLoader(type)) {
            // The JSON library's own errors derive from std::exception, so a loader may read
            // values with accessors that throw on a wrong type.
            try {
                (*loader)(*component, aJson, *this);
            } catch (const std::exception& e) {
                // The component is dropped with every reference it had bound.
                Log("node \"" + aNode.GetName() + "\": component \"" + type + "\" is malformed (" + e.what() +
                    "); skipped");
                // Entries left behind would have Finish write through pointers into the freed
                // component.
                mNodeBinds.resize(nodeBinds);
                mHandlerBinds.resize(handlerBinds);
                auto& list = aNode.mComponents;
                if (!list.empty() && list.back().get() == component) {
                    list.pop_back();
                }
                return;
            }
        }
        // Reached only when the fields loaded or the type has no loader, so a component dropped
        // above is never woken.
        mCreated.emplace_back(component);
    }

    Scene& mScene;
    std::map<std::string, Node*> mIds;
    std::vector<NodeBind> mNodeBinds;
    std::vector<HandlerBind> mHandlerBinds;
    std::vector<Ref<Component>> mCreated;
};

void LoadContext::BindNodes(const nlohmann::json& aValue, std::vector<NodeRef>& aField) {
    if (!aValue.is_array()) {
        GetEngine().Log("Scene: a node list is not an array");
        return;
    }
    // Sized once before binding: the bindings hold the addresses of the entries.
    aField.assign(aValue.size(), NodeRef{});
    // An entry that names no node stays an empty reference, so positions match the file: ["a",
    // null, "b"] gives three entries with the middle one empty.
    for (size_t i = 0; i < aValue.size(); ++i) {
        BindNode(aValue[i], aField[i]);
    }
}

std::shared_ptr<Sprite> LoadContext::ReadSprite(const nlohmann::json& aFields, const char* aKey) {
    std::string path;
    if (!ReadString(aFields, aKey, path)) {
        return nullptr;
    }
    return LoadSpriteAt(path);
}

// An empty path is a deliberate "no picture" and is not logged; a path that fails to load is.
std::shared_ptr<Sprite> LoadContext::LoadSpriteAt(const std::string& aPath) {
    if (aPath.empty()) {
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite = GetEngine().GetResources().LoadSprite(aPath);
    if (!sprite) {
        GetEngine().Log("Scene: no sprite at \"" + aPath + "\"");
    }
    return sprite;
}

std::vector<std::shared_ptr<Sprite>> LoadContext::ReadSprites(const nlohmann::json& aFields, const char* aKey) {
    std::vector<std::shared_ptr<Sprite>> sprites;
    if (!aFields.is_object() || !aFields.contains(aKey)) {
        return sprites;
    }
    const nlohmann::json& list = aFields[aKey];
    if (!list.is_array()) {
        GetEngine().Log(std::string("Scene: \"") + aKey + "\" is not an array of sprite paths");
        return sprites;
    }
    for (const nlohmann::json& entry : list) {
        // An entry that is not a string becomes null instead of being left out, so later sprites
        // keep their index.
        sprites.push_back(entry.is_string() ? LoadSpriteAt(entry.get<std::string>()) : nullptr);
    }
    return sprites;
}

// Null only when the template as a whole is not an object. Faults further in are logged and cost
// just the part concerned, so a returned root may lack some components or children. Awake has run
// on the copy by the time this returns.
Node* Scene::Instantiate(const Template& aTemplate) {
    SceneLoader loader(*this);
    if (!aTemplate.Tree().is_object()) {
        loader.Log("a template is not one node; nothing made");
        return nullptr;
    }
    Node* root = loader.Build(aTemplate.Tree(), nullptr);
    loader.Finish();
    return root;
}

// Adds to whatever the scene already holds. False means the outer shape was wrong and nothing was
// made; a bad entry inside "nodes" is logged and skipped, and the result is still true.
bool Scene::Load(const Template& aScene) {
    SceneLoader loader(*this);
    const nlohmann::json& tree = aScene.Tree();
    if (!tree.is_object() || !tree.contains("nodes") || !tree["nodes"].is_array()) {
        loader.Log("a scene file needs {\"nodes\": [...]}; nothing loaded");
        return false;
    }
    // One loader for the whole file: references may point from one top-level tree into another.
    for (const nlohmann::json& node : tree["nodes"]) {
        loader.Build(node, nullptr);
    }
    // Once, after the last root, so no component wakes before all the trees of the file exist.
    loader.Finish();
    return true;
}

} // namespace eng
