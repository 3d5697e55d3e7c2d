/*
 * Keeps the scene's node trees and takes them down in two phases. Destroyed nodes and components
 * are at first only marked; a flush then gathers what is marked, lets it hear OnDestroy, and frees
 * it last. Handlers may change the tree meanwhile, so the flush works from Refs gathered
 * beforehand and tests each one before use, while mOnDestroyCalled keeps a component from hearing
 * OnDestroy twice. The component registry stands apart from this: one static table, shared by all
 * scenes, that file loading asks for factories and field loaders by type name.
 */
#include "platform/Scene.h"

#include "platform/Engine.h"

#include <algorithm>
#include <map>

namespace eng {

void RegisterEngineComponents();

namespace {

struct Registration {
    ComponentFactory factory;
    ComponentLoader loader;
};

std::map<std::string, Registration>& Registry() {
    static std::map<std::string, Registration> registry;
    return registry;
}

// Appends in pre-order. With aActiveOnly an inactive node cuts off its whole subtree, so an active
// child of an inactive parent is not listed.
void CollectFrom(Node* aNode, std::vector<Node*>& aOut, bool aActiveOnly) {
    if (aActiveOnly && !aNode->IsActiveSelf()) {
        return;
    }
    aOut.push_back(aNode);
    for (int i = 0; i < aNode->GetChildCount(); ++i) {
        CollectFrom(aNode->GetChild(i), aOut, aActiveOnly);
    }
}

} // namespace

// Inactive nodes are included. The Refs are complete before the first handler runs, because a
// handler may free components or move nodes; both flags are set before the call, so a handler that
// leads back here does not start the same component again.
void Scene::CallOnDestroy(Node* aNode) {
    std::vector<Node*> nodes;
    CollectFrom(aNode, nodes, false);
    std::vector<Ref<Component>> components;
    for (Node* n : nodes) {
        for (const auto& c : n->GetComponents()) {
            components.emplace_back(c.get());
        }
    }
    for (const auto& r : components) {
        Component* c = r.Get();
        if (c != nullptr && !c->mOnDestroyCalled) {
            c->mOnDestroyCalled = true;
            c->mDestroyed = true;
            c->OnDestroy();
        }
    }
}

Scene::Scene(Engine& aEngine) : mEngine(&aEngine) { RegisterEngineComponents(); }

Scene::~Scene() {
    // Every component hears OnDestroy while the whole tree still exists, then the tree is freed.
    for (int pass = 0; pass < 4; ++pass) {
        // Copied because a handler may create nodes and so grow mRoots during the loop. Later
        // passes reach the components such handlers added; the others are skipped by their flag.
        std::vector<Node*> roots;
        for (const auto& r : mRoots) {
            roots.push_back(r.get());
        }
        for (Node* r : roots) {
            CallOnDestroy(r);
        }
    }
    mRoots.clear();
}

Node* Scene::CreateNode(std::string aName) {
    mRoots.push_back(std::unique_ptr<Node>(new Node(*this, std::move(aName))));
    return mRoots.back().get();
}

Node* Scene::GetRoot(int aIndex) const {
    if (aIndex < 0 || aIndex >= GetRootCount()) {
        return nullptr;
    }
    return mRoots[static_cast<size_t>(aIndex)].get();
}

void Scene::CollectNodes(std::vector<Node*>& aOut, bool aActiveOnly) const {
    for (const auto& r : mRoots) {
        CollectFrom(r.get(), aOut, aActiveOnly);
    }
}

// Null when aNode is not in the list it is looked up in. Letting the result go out of scope frees
// the node with its subtree.
std::unique_ptr<Node> Scene::Detach(Node* aNode) {
    auto& siblings = aNode->mParent != nullptr ? aNode->mParent->mChildren : mRoots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == aNode; });
    if (it == siblings.end()) {
        return nullptr;
    }
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    aNode->mParent = nullptr;
    return owned;
}

void Scene::RegisterComponent(const std::string& aTypeName, ComponentFactory aFactory, ComponentLoader aLoader) {
    // Registering a name again replaces its earlier factory and loader.
    Registry()[aTypeName] = Registration{std::move(aFactory), std::move(aLoader)};
}

std::unique_ptr<Component> Scene::CreateComponent(const std::string& aTypeName) {
    auto& registry = Registry();
    auto it = registry.find(aTypeName);
    if (it == registry.end() || !it->second.factory) {
        return nullptr;
    }
    std::unique_ptr<Component> component = it->second.factory();
    if (component) {
        // Click bindings pick their receivers by this name, so it must equal the registered one.
        component->mTypeName = aTypeName;
    }
    return component;
}

const ComponentLoader* Scene::FindLoader(const std::string& aTypeName) {
    auto& registry = Registry();
    auto it = registry.find(aTypeName);
    if (it == registry.end() || !it->second.loader) {
        return nullptr;
    }
    return &it->second.loader;
}

void Scene::FlushDestroyed() {
    // OnDestroy handlers may destroy more; a few passes settle every chain a game makes.
    for (int pass = 0; pass < 16 && mDestroyPending; ++pass) {
        FlushOnce();
    }
}

void Scene::FlushOnce() {
    // Cleared before any handler runs: a destruction requested by a handler sets it again and gets
    // another pass.
    mDestroyPending = false;
    std::vector<NodeRef> nodes;
    std::vector<Ref<Component>> components;
    std::vector<Node*> stack;
    for (auto it = mRoots.rbegin(); it != mRoots.rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->mDestroyPending) {
            nodes.emplace_back(n);
            // The subtree goes with its node, so nothing below is gathered separately.
            continue;
        }
        for (const auto& c : n->mComponents) {
            if (c->mDestroyed) {
                components.emplace_back(c.get());
            }
        }
        for (auto it = n->mChildren.rbegin(); it != n->mChildren.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    if (nodes.empty() && components.empty()) {
        return;
    }
    for (const auto& r : components) {
        Component* c = r.Get();
        if (c != nullptr && !c->mOnDestroyCalled) {
            c->mOnDestroyCalled = true;
            c->OnDestroy();
        }
    }
    for (const auto& r : nodes) {
        if (Node* n = r.Get()) {
            CallOnDestroy(n);
        }
    }
    for (const auto& r : components) {
        if (Component* c = r.Get()) {
            auto& list = c->mNode->mComponents;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                // Taken out of the list before it is freed, so its destructor never runs while the
                // list still holds it.
                std::unique_ptr<Component> doomed = std::move(*it);
                list.erase(it);
            }
        }
    }
    for (const auto& r : nodes) {
        // Null when an earlier node of this list took this one with it, having become its ancestor
        // through a handler.
        if (Node* n = r.Get()) {
            // Anything moved below the node by an OnDestroy handler hears OnDestroy as well.
            CallOnDestroy(n);
            std::unique_ptr<Node> doomed = Detach(n);
        }
    }
}

} // namespace eng
