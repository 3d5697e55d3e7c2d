#pragma once
// A node of the scene tree. A parent owns its children; sibling order is drawing order (later siblings
// are drawn on top). Every node carries a layout rectangle; nodes outside any UI simply keep the defaults.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class Scene;

// The layout rectangle, resolved against the parent's rectangle.
// Coordinates are layout units, y up. The node's local position is the position of its pivot in the
// parent's local space, whose origin is the parent's pivot. The anchored position is the pivot's offset
// from the anchor reference point (the anchors' rectangle in the parent, lerped by the pivot).
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};
};

class Node {
public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Scene& GetScene() const { return *mScene; }
    const LifeToken& GetLifeToken() const { return mLifeToken; }

    const std::string& GetName() const { return mName; }
    void SetName(std::string aName) { mName = std::move(aName); }

    // Hierarchy. SetParent(nullptr) moves the node to the top level of the scene. The node becomes
    // the last child of its new parent. Local position, rotation and scale are kept as they are.
    Node* GetParent() const { return mParent; }
    void SetParent(Node* aParent);
    int GetChildCount() const { return static_cast<int>(mChildren.size()); }
    Node* GetChild(int aIndex) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int aIndex);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // Local transform: position (x, y, z), rotation about z in degrees, scale.
    // The layout keeps the anchored position (see RectLayout): when the parent's rectangle changes size,
    // the local position follows the anchors, as a UI layout expects.
    Vec3 GetLocalPosition() const;
    void SetLocalPosition(Vec3 aPosition);
    float GetLocalRotation() const { return mLocalRotation; }
    void SetLocalRotation(float aDegrees);
    Vec3 GetLocalScale() const { return mLocalScale; }
    void SetLocalScale(Vec3 aScale) { mLocalScale = aScale; }

    // Layout rectangle.
    RectLayout& Layout() { return mLayout; }
    const RectLayout& Layout() const { return mLayout; }
    Vec2 GetAnchoredPosition() const;
    void SetAnchoredPosition(Vec2 aPosition);
    // The resolved rectangle in this node's local space (origin at its pivot).
    Rect GetRect() const;

    // Local space <-> world space (the space of the top level, layout units, origin at the screen centre).
    Vec2 LocalToWorld(Vec2 aPoint) const;
    Vec2 WorldToLocal(Vec2 aPoint) const;
    // translate(local position) * rotateZ(rotation) * scale, and the product up to the top level.
    Affine GetLocalMatrix() const;
    Affine GetLocalToWorldMatrix() const;
    // The same product, and this node's resolved rectangle (GetRect) from the same walk up the parents.
    Affine GetLocalToWorldMatrix(Rect& aRect) const;
    // Drawing between two steps of the game: KeepDrawFrom notes the local transform as it is now, at the
    // start of a step, and GetBlendedLocalMatrix draws the node part of the way from there to where the
    // step left it (aBlend 0: the noted transform, 1: the current one). A node made since, or moved to
    // another parent, has nothing noted and is drawn where it is.
    void KeepDrawFrom();
    Affine GetBlendedLocalMatrix(float aBlend) const;
    // The blended local matrices multiplied up to the top level, as GetLocalToWorldMatrix does.
    Affine GetBlendedLocalToWorldMatrix(float aBlend) const;
    // Size of the rectangle this node's layout resolves against: the parent's, or the screen canvas.
    Vec2 GetParentRectSize() const;

    // Active flags.
    bool IsActiveSelf() const { return mActive; }
    bool IsActiveInHierarchy() const;
    void SetActive(bool aActive) { mActive = aActive; }

    int GetLayer() const { return mLayer; }
    void SetLayer(int aLayer) { mLayer = aLayer; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... aArgs) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(aArgs)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : mComponents) {
            if (!c->mDestroyed) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& GetComponents() const { return mComponents; }
    // Attaches a component made elsewhere (the scene loader); calls its Awake.
    Component* Attach(std::unique_ptr<Component> aComponent);

    // Calls the handler aName on every component of this node that declared it. Returns whether any did.
    bool SendMessage(std::string_view aName, int aArg);

    // Deferred destruction: the node (with everything below it) stays in the tree, counted and found,
    // until the end of the current update step.
    void Destroy();
    bool IsDestroyPending() const { return mDestroyPending; }
    // Deferred destruction of one component.
    void DestroyComponent(Component* aComponent);

private:
    friend class Scene;
    friend class SceneLoader;
    // Attaches without calling Awake (the scene loader calls it once fields and references are set).
    Component* AttachQuiet(std::unique_ptr<Component> aComponent);
    explicit Node(Scene& aScene, std::string aName);
    Vec2 GetRectSize() const;
    // The anchor reference point in the parent's local space (origin at the parent's pivot).
    Vec2 GetAnchorReference() const;
    // The same three, given the size of the rectangle the layout resolves against (GetParentRectSize):
    // a walk down from the top level works each level's size out once instead of once per level below.
    Vec2 RectSizeIn(Vec2 aParentSize) const;
    Vec2 AnchorReferenceIn(Vec2 aParentSize) const;
    Affine LocalMatrixIn(Vec2 aParentSize) const;
    Affine BlendedLocalMatrixIn(Vec2 aParentSize, float aBlend) const;
    // Multiplies the local matrices (as given by aLocal for each node, with the size of its parent's
    // rectangle) from this node up to the top level; aRect gets this node's rectangle.
    template <class F>
    Affine ChainToWorld(F aLocal, Rect* aRect) const;
    bool IsAncestorOf(const Node* aNode) const;

    Scene* mScene;
    std::string mName;
    Node* mParent = nullptr;
    std::vector<std::unique_ptr<Node>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
    Vec2 mAnchoredPosition{};
    float mLocalZ = 0.0f;
    float mLocalRotation = 0.0f;
    // cos and sin of mLocalRotation, worked out when it is set.
    float mRotationCos = 1.0f;
    float mRotationSin = 0.0f;
    Vec3 mLocalScale{1.0f, 1.0f, 1.0f};
    RectLayout mLayout{};
    Vec3 mDrawFromPosition{};
    Vec3 mDrawFromScale{1.0f, 1.0f, 1.0f};
    float mDrawFromRotation = 0.0f;
    bool mHasDrawFrom = false;
    bool mActive = true;
    bool mDestroyPending = false;
    int mLayer = 0;
    LifeToken mLifeToken;
};

using NodeRef = Ref<Node>;

} // namespace eng
