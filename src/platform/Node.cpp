/*
 * Keeps a node's place in the scene tree, resolves its layout into rectangles and matrices, and
 * manages its components. The anchored position is what is stored; the local position is worked
 * out from it and the parent's rectangle on every request, so a change in a parent's layout needs
 * no update below it. World matrices, plain or blended for drawing, share one walk in
 * ChainToWorld. A node is owned by its parent's mChildren or, at the top level, by the scene's
 * mRoots, and the sibling methods choose between these two lists. Destruction here only sets flags
 * on the node or component and on the scene.
 */
#include "platform/Node.h"

#include "platform/Engine.h"
#include "platform/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace eng {

Node::Node(Scene& aScene, std::string aName) : mScene(&aScene), mName(std::move(aName)) {}

Node::~Node() = default;

// ---- Hierarchy ---------------------------------------------------------------------------------------

bool Node::IsAncestorOf(const Node* aNode) const {
    // The walk starts at aNode itself, so a node counts as its own ancestor and SetParent(this) is
    // refused. Null gives false.
    for (const Node* n = aNode; n != nullptr; n = n->mParent) {
        if (n == this) {
            return true;
        }
    }
    return false;
}

void Node::SetParent(Node* aParent) {
    // A node cannot move below itself, and nodes never move between scenes.
    if (aParent != nullptr && (IsAncestorOf(aParent) || aParent->mScene != mScene)) {
        return;
    }
    // Read before detaching, because it depends on the old parent's rectangle. The last line
    // solves it against the new parent: with local x 30 and a new anchor reference at x 50, the
    // anchored x becomes -20.
    const Vec3 local = GetLocalPosition();
    mHasDrawFrom = false;  // a position in another parent's space is nothing to blend from
    // From here self alone owns the node, until one of the two lists below takes it.
    std::unique_ptr<Node> self = mScene->Detach(this);
    if (!self) {
        return;
    }
    mParent = aParent;
    if (aParent != nullptr) {
        aParent->mChildren.push_back(std::move(self));
    } else {
        mScene->mRoots.push_back(std::move(self));
    }
    SetLocalPosition(local);
}

Node* Node::GetChild(int aIndex) const {
    if (aIndex < 0 || aIndex >= GetChildCount()) {
        return nullptr;
    }
    return mChildren[static_cast<size_t>(aIndex)].get();
}

int Node::GetSiblingIndex() const {
    const auto& siblings = mParent != nullptr ? mParent->mChildren : mScene->mRoots;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Node::SetSiblingIndex(int aIndex) {
    auto& siblings = mParent != nullptr ? mParent->mChildren : mScene->mRoots;
    const int from = GetSiblingIndex();
    if (from < 0 || siblings.empty()) {
        return;
    }
    // An index out of range goes to the nearest end.
    const int to = std::clamp(aIndex, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) {
        return;
    }
    auto first = siblings.begin();
    if (from < to) {
        // The siblings in between shift by one and keep their order: in A B C D, moving 0 to 2
        // gives B C A D.
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        // The other direction: in A B C D, moving 3 to 1 gives A D B C.
        std::rotate(first + to, first + from, first + from + 1);
    }
}

void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

void Node::SetAsLastSibling() {
    const auto& siblings = mParent != nullptr ? mParent->mChildren : mScene->mRoots;
    SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

bool Node::IsActiveInHierarchy() const {
    for (const Node* n = this; n != nullptr; n = n->mParent) {
        if (!n->mActive) {
            return false;
        }
    }
    return true;
}

// ---- Layout and transform ----------------------------------------------------------------------------

namespace {

// cos and sin of a turn given in degrees. An upright node (0 or -0 degrees) skips the library calls: cos 0
// is exactly 1 and sin of a signed zero is that zero, so the result has the same bits either way.
void TurnOf(float aDegrees, float& aCos, float& aSin) {
    if (aDegrees == 0.0f) {
        aCos = 1.0f;
        aSin = aDegrees;
        return;
    }
    const double radians = double(aDegrees) * 3.14159265358979323846 / 180.0;
    aCos = float(std::cos(radians));
    aSin = float(std::sin(radians));
}

// Chains up to this depth are walked without a heap allocation.
constexpr int INLINE_DEPTH = 32;

} // namespace

Vec2 Node::GetParentRectSize() const {
    // GetRectSize and this method call each other up to the top level, so the cost grows with the
    // node's depth.
    if (mParent != nullptr) {
        return mParent->GetRectSize();
    }
    return mScene->GetEngine().GetCanvasSize();
}

Vec2 Node::RectSizeIn(Vec2 aParentSize) const {
    // Anchors 0 and 1 in a parent 800 wide with a sizeDelta of -20 give 780. Where the two anchors
    // are equal, sizeDelta alone is the size.
    return {(mLayout.anchorMax.x - mLayout.anchorMin.x) * aParentSize.x + mLayout.sizeDelta.x,
            (mLayout.anchorMax.y - mLayout.anchorMin.y) * aParentSize.y + mLayout.sizeDelta.y};
}

Vec2 Node::GetRectSize() const { return RectSizeIn(GetParentRectSize()); }

Rect Node::GetRect() const {
    const Vec2 size = GetRectSize();
    // The pivot is the origin: a width of 200 with pivot 0.5 starts at x = -100.
    return {-mLayout.pivot.x * size.x, -mLayout.pivot.y * size.y, size.x, size.y};
}

Vec2 Node::AnchorReferenceIn(Vec2 aParentSize) const {
    // The top level resolves against the screen canvas, whose pivot is its centre.
    const Vec2 parentPivot = mParent != nullptr ? mParent->mLayout.pivot : Vec2{0.5f, 0.5f};
    // Anchors 0 and 1 with pivot 0.25 give 0.25; against a parent pivot of 0.5 and a width of 800,
    // the reference x is -200.
    const float fx = mLayout.anchorMin.x + (mLayout.anchorMax.x - mLayout.anchorMin.x) * mLayout.pivot.x;
    const float fy = mLayout.anchorMin.y + (mLayout.anchorMax.y - mLayout.anchorMin.y) * mLayout.pivot.y;
    return {(fx - parentPivot.x) * aParentSize.x, (fy - parentPivot.y) * aParentSize.y};
}

Vec2 Node::GetAnchorReference() const { return AnchorReferenceIn(GetParentRectSize()); }

Vec2 Node::GetAnchoredPosition() const { return mAnchoredPosition; }

void Node::SetAnchoredPosition(Vec2 aPosition) { mAnchoredPosition = aPosition; }

Vec3 Node::GetLocalPosition() const {
    const Vec2 ref = GetAnchorReference();
    return {ref.x + mAnchoredPosition.x, ref.y + mAnchoredPosition.y, mLocalZ};
}

void Node::SetLocalPosition(Vec3 aPosition) {
    const Vec2 ref = GetAnchorReference();
    // The inverse of GetLocalPosition, for the parent's rectangle as it is now. If that rectangle
    // changes later, the local position moves with the anchors.
    mAnchoredPosition = {aPosition.x - ref.x, aPosition.y - ref.y};
    mLocalZ = aPosition.z;
}

void Node::SetLocalRotation(float aDegrees) {
    mLocalRotation = aDegrees;
    // The matrices read this pair and not the angle, so the two must be set together.
    TurnOf(aDegrees, mRotationCos, mRotationSin);
}

Affine Node::LocalMatrixIn(Vec2 aParentSize) const {
    const Vec2 ref = AnchorReferenceIn(aParentSize);
    const Vec3 p{ref.x + mAnchoredPosition.x, ref.y + mAnchoredPosition.y, mLocalZ};
    const float cs = mRotationCos;
    const float sn = mRotationSin;
    // The scaled x axis, the scaled y axis, then the position. A turn of 90 degrees with scale (2,
    // 1) gives axes of about (0, 2) and (-1, 0). The z values have no part in it.
    return {cs * mLocalScale.x, sn * mLocalScale.x, -sn * mLocalScale.y, cs * mLocalScale.y, p.x, p.y};
}

Affine Node::GetLocalMatrix() const { return LocalMatrixIn(GetParentRectSize()); }

// Works each rectangle out once: for a chain of 10 nodes RectSizeIn runs 10 times, where calling
// GetLocalMatrix on each node would run it 45 times.
template <class F>
Affine Node::ChainToWorld(F aLocal, Rect* aRect) const {
    // A node of the chain and the size of the rectangle it resolves against. Plain data: the array on the
    // stack is not initialised at every call.
    struct Level {
        const Node* node;
        float parentWidth;
        float parentHeight;
    };
    int depth = 0;
    for (const Node* n = this; n != nullptr; n = n->mParent) {
        ++depth;
    }
    // Left uninitialised; the two loops below fill entries 0 to depth - 1 before any is read.
    Level inlineLevels[INLINE_DEPTH];
    std::vector<Level> deepLevels;
    Level* levels = inlineLevels;
    if (depth > INLINE_DEPTH) {
        deepLevels.resize(static_cast<size_t>(depth));
        levels = deepLevels.data();
    }
    // levels[0] is this node, levels[depth - 1] its top-level ancestor.
    int i = 0;
    for (const Node* n = this; n != nullptr; n = n->mParent) {
        levels[i++].node = n;
    }
    // Down from the top, each level's rectangle from its parent's.
    Vec2 size = mScene->GetEngine().GetCanvasSize();
    // Each level notes the size before it is replaced, since a node resolves against its parent's
    // rectangle. After the loop, size is this node's own, as aRect needs.
    for (int k = depth - 1; k >= 0; --k) {
        levels[k].parentWidth = size.x;
        levels[k].parentHeight = size.y;
        size = levels[k].node->RectSizeIn(size);
    }
    if (aRect != nullptr) {
        *aRect = {-mLayout.pivot.x * size.x, -mLayout.pivot.y * size.y, size.x, size.y};
    }
    // Multiplied from this node upwards, in the order a product of the parents' matrices always had.
    Affine m = aLocal(*levels[0].node, Vec2{levels[0].parentWidth, levels[0].parentHeight});
    // Float products round, so another grouping could change the last bits of the result. A
    // top-level node skips the loop: its local matrix is its world matrix.
    for (int k = 1; k < depth; ++k) {
        m = aLocal(*levels[k].node, Vec2{levels[k].parentWidth, levels[k].parentHeight}).Then(m);
    }
    return m;
}

Affine Node::GetLocalToWorldMatrix() const {
    return ChainToWorld([](const Node& aNode, Vec2 aParentSize) { return aNode.LocalMatrixIn(aParentSize); },
                        nullptr);
}

Affine Node::GetLocalToWorldMatrix(Rect& aRect) const {
    return ChainToWorld([](const Node& aNode, Vec2 aParentSize) { return aNode.LocalMatrixIn(aParentSize); },
                        &aRect);
}

void Node::KeepDrawFrom() {
    // The resolved position is noted rather than the anchored one, so movement caused by a
    // parent's resizing or by changed anchors is blended too.
    mDrawFromPosition = GetLocalPosition();
    mDrawFromScale = mLocalScale;
    mDrawFromRotation = mLocalRotation;
    mHasDrawFrom = true;
}

Affine Node::BlendedLocalMatrixIn(Vec2 aParentSize, float aBlend) const {
    // From 1 upwards the exact current matrix is returned, with no rounding from the blend and no
    // overshoot.
    if (!mHasDrawFrom || aBlend >= 1.0f) {
        return LocalMatrixIn(aParentSize);
    }
    const float t = std::max(aBlend, 0.0f);
    auto blend = [t](float aFrom, float aTo) { return aFrom + (aTo - aFrom) * t; };
    const Vec2 ref = AnchorReferenceIn(aParentSize);
    const Vec3 p{ref.x + mAnchoredPosition.x, ref.y + mAnchoredPosition.y, mLocalZ};
    // Noted x 10 and current x 20 at a blend of 0.25 give 12.5.
    const float x = blend(mDrawFromPosition.x, p.x);
    const float y = blend(mDrawFromPosition.y, p.y);
    const float sx = blend(mDrawFromScale.x, mLocalScale.x);
    const float sy = blend(mDrawFromScale.y, mLocalScale.y);
    // A turn of more than half a circle in one step is a jump (an angle taken modulo 360), not a motion.
    const float from = mDrawFromRotation;
    // From 170 to 190 at 0.5 gives 180, but from 350 to 10 differs by 340 and is drawn at 10 at
    // once.
    const float rotation = std::abs(mLocalRotation - from) <= 180.0f ? blend(from, mLocalRotation) : mLocalRotation;
    float cs = mRotationCos;
    float sn = mRotationSin;
    // Equal bits can reuse the stored cos and sin. Comparing with == would take 0 and -0 as the
    // same, though their sines differ in sign.
    if (std::memcmp(&rotation, &mLocalRotation, sizeof(float)) != 0) {  // not the very same bits
        TurnOf(rotation, cs, sn);
    }
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

Affine Node::GetBlendedLocalMatrix(float aBlend) const { return BlendedLocalMatrixIn(GetParentRectSize(), aBlend); }

Affine Node::GetBlendedLocalToWorldMatrix(float aBlend) const {
    // Every ancestor is blended from its own noted transform, while the rectangles are the current
    // ones.
    return ChainToWorld(
        [aBlend](const Node& aNode, Vec2 aParentSize) { return aNode.BlendedLocalMatrixIn(aParentSize, aBlend); },
        nullptr);
}

Vec2 Node::LocalToWorld(Vec2 aPoint) const { return GetLocalToWorldMatrix().Apply(aPoint); }

// The whole chain is walked and inverted at each call. No node on it may have a zero x or y scale,
// as such a matrix has no inverse.
Vec2 Node::WorldToLocal(Vec2 aPoint) const { return GetLocalToWorldMatrix().Inverse().Apply(aPoint); }

// ---- Components and messages -------------------------------------------------------------------------

Component* Node::AttachQuiet(std::unique_ptr<Component> aComponent) {
    if (!aComponent) {
        return nullptr;
    }
    aComponent->mNode = this;
    aComponent->mAttachFrame = mScene->GetEngine().PeekFrameCount();
    Component* raw = aComponent.get();
    mComponents.push_back(std::move(aComponent));
    // Canvas components are also listed in the scene as they are attached.
    if (raw->AsCanvas() != nullptr) {
        mScene->mCanvases.emplace_back(raw);
    }
    return raw;
}

Component* Node::Attach(std::unique_ptr<Component> aComponent) {
    Component* raw = AttachQuiet(std::move(aComponent));
    if (raw != nullptr) {
        // Awake runs once the component has its node and is in the list, so it can already use
        // both. It may add further components: raw points to the component itself, not into the
        // vector.
        raw->Awake();
    }
    return raw;
}

bool Node::SendMessage(std::string_view aName, int aArg) {
    // A handler may add components to this node; deliver to the ones present now.
    std::vector<Ref<Component>> receivers;
    receivers.reserve(mComponents.size());
    for (const auto& c : mComponents) {
        // Components already marked for destruction get no messages.
        if (!c->mDestroyed && c->HasHandler(aName)) {
            receivers.emplace_back(c.get());
        }
    }
    bool handled = false;
    for (const auto& r : receivers) {
        // Checked just before each delivery, as an earlier handler may have left this reference
        // empty.
        if (Component* c = r.Get()) {
            // The call stands left of the || so that it runs for every receiver; the other way
            // round, the first true would stop the rest from being called.
            handled = c->HandleMessage(aName, aArg) || handled;
        }
    }
    return handled;
}

void Node::Destroy() {
    // Only this node is marked; IsDestroyPending on its children does not change. The scene's flag
    // records that there is something to remove.
    mDestroyPending = true;
    mScene->mDestroyPending = true;
}

void Node::DestroyComponent(Component* aComponent) {
    for (const auto& c : mComponents) {
        if (c.get() == aComponent) {
            // From now on GetComponent and SendMessage pass over it, though GetComponents still
            // lists it. A null pointer or another node's component matches nothing and is ignored.
            c->mDestroyed = true;
            mScene->mDestroyPending = true;
            return;
        }
    }
}

} // namespace eng
