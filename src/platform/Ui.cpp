/*
 * Turns layout rectangles into textured quads and hit answers, and gives buttons and scroll views
 * their behaviour over time. Graphics snap their rectangle to screen pixels and differ mainly in
 * the texture coordinates they put on the quad. A button's press and release only set a flag,
 * which Update later turns into a sprite or tint. A scroll view moves its content during drag
 * events, while Update measures the speed and, after release, coasts or springs back. Its
 * positions are worked out in its own local space and converted to the content parent's space when
 * applied.
 */
#include "platform/Ui.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Appends to the mesh without clearing it; indices are offset by the vertices already there.
// Corners run lower-left, upper-left, upper-right, lower-right, so both triangles are clockwise
// with y up.
void AddQuad(Mesh& aMesh, Rect aRect, Rect aUv, Color32 aColor) {
    const int base = static_cast<int>(aMesh.vertices.size());
    const float x0 = aRect.x, y0 = aRect.y, x1 = aRect.x + aRect.w, y1 = aRect.y + aRect.h;
    const float u0 = aUv.x, v0 = aUv.y, u1 = aUv.x + aUv.w, v1 = aUv.y + aUv.h;
    aMesh.vertices.push_back({{x0, y0, 0.0f}, aColor, {u0, v0}});
    aMesh.vertices.push_back({{x0, y1, 0.0f}, aColor, {u0, v1}});
    aMesh.vertices.push_back({{x1, y1, 0.0f}, aColor, {u1, v1}});
    aMesh.vertices.push_back({{x1, y0, 0.0f}, aColor, {u1, v0}});
    for (int i : {0, 1, 2, 2, 3, 0}) {
        aMesh.indices.push_back(base + i);
    }
}

// All four edges count as inside, so two touching rectangles both contain a point on their common
// edge.
bool RectContains(Rect aRect, Vec2 aPoint) {
    return aPoint.x >= aRect.x && aPoint.x <= aRect.x + aRect.w && aPoint.y >= aRect.y &&
           aPoint.y <= aRect.y + aRect.h;
}

} // namespace

// ---- Canvas -------------------------------------------------------------------------------------------

void Canvas::Fit() {
    Node* node = GetNode();
    if (node == nullptr) {
        return;
    }
    Engine& engine = GetEngine();
    RectLayout& layout = node->Layout();
    layout.anchorMin = {0.5f, 0.5f};
    layout.anchorMax = {0.5f, 0.5f};
    layout.pivot = {0.5f, 0.5f};
    layout.sizeDelta = engine.GetCanvasSize();
    const Vec3 position = node->GetLocalPosition();
    // The world origin is expressed in the parent's space, so the canvas stays centred even under
    // a moved or scaled parent. The position is written only when it differs, and z is kept.
    const Vec2 origin = node->GetParent() != nullptr ? node->GetParent()->WorldToLocal({0.0f, 0.0f}) : Vec2{};
    if (position.x != origin.x || position.y != origin.y) {
        node->SetLocalPosition({origin.x, origin.y, position.z});
    }
}

// ---- Graphic ------------------------------------------------------------------------------------------

Color32 Graphic::ToColor32(Color aColor) {
    auto channel = [](float aValue) {
        const float v = std::clamp(aValue, 0.0f, 1.0f);
        // The clamp keeps the result within a byte. For example 0.5 gives 127.5, which rounds to
        // the even 128, and 0.78 gives 198.9, which becomes 199.
        return static_cast<uint8_t>(std::nearbyint(v * 255.0f));
    };
    return {channel(aColor.r), channel(aColor.g), channel(aColor.b), channel(aColor.a)};
}

// Takes two opposite corners from local space through the world to the screen, rounds them there
// and maps them back. Edges at 10.4 and 20.6 pixels land on 10 and 21, and elements sharing an
// edge round it alike, so no gap opens between them.
Rect Graphic::GetPixelAdjustedRect() const {
    const Node* node = GetNode();
    Rect rect = mDrawRect;
    const Affine toWorld = mDrawToWorld != nullptr ? *mDrawToWorld : node->GetLocalToWorldMatrix(rect);
    const Engine& engine = GetEngine();
    const Affine toLocal = toWorld.Inverse();
    // Inverse returns all zeros for a singular transform. Snapping through it would collapse the
    // rectangle to a point, so the unsnapped one is returned.
    if (toLocal.a == 0.0f && toLocal.b == 0.0f && toLocal.c == 0.0f && toLocal.d == 0.0f) {
        return rect;
    }
    auto snap = [&](Vec2 aLocal) {
        Vec2 screen = engine.WorldToScreen(toWorld.Apply(aLocal));
        screen = {std::round(screen.x), std::round(screen.y)};
        return toLocal.Apply(engine.ScreenToWorld(screen));
    };
    const Vec2 a = snap({rect.x, rect.y});
    const Vec2 b = snap({rect.x + rect.w, rect.y + rect.h});
    // A mirrored transform can swap the corners when they are rounded and mapped back; min and
    // fabs keep the size from going negative.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void Graphic::PopulateMesh(Mesh& aMesh) const {
    aMesh.Clear();
    // The vertices carry color alone; tint is not part of the mesh built here.
    AddQuad(aMesh, GetPixelAdjustedRect(), {0.0f, 0.0f, 1.0f, 1.0f}, ToColor32(color));
}

bool Graphic::HitTest(Vec2 aLocal) const { return RectContains(GetNode()->GetRect(), aLocal); }

// ---- Image --------------------------------------------------------------------------------------------

void Image::PopulateMesh(Mesh& aMesh) const {
    aMesh.Clear();
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Sprite rectangles are in texels, so they are divided by the texture's size: x 64 and width
    // 32 on a texture 256 wide give u 0.25 and width 0.125. Without a usable texture the full 0..1
    // range stays.
    if (sprite && sprite->texture && sprite->texture->GetWidth() > 0 && sprite->texture->GetHeight() > 0) {
        const float w = float(sprite->texture->GetWidth());
        const float h = float(sprite->texture->GetHeight());
        uv = {sprite->rect.x / w, sprite->rect.y / h, sprite->rect.w / w, sprite->rect.h / h};
    }
    AddQuad(aMesh, GetPixelAdjustedRect(), uv, ToColor32(color));
}

const Texture* Image::GetMainTexture() const { return sprite ? sprite->texture.get() : nullptr; }

bool Image::HitTest(Vec2 aLocal) const {
    const Rect rect = GetNode()->GetRect();
    if (!RectContains(rect, aLocal)) {
        return false;
    }
    // With no threshold, or nothing to sample, the rectangle test alone decides.
    if (alphaHitTestMinimumThreshold <= 0.0f || !sprite || !sprite->texture) {
        return true;
    }
    const Texture& texture = *sprite->texture;
    // Guards the divisions below and keeps the upper clamp bounds from becoming -1.
    if (rect.w <= 0.0f || rect.h <= 0.0f || texture.GetWidth() <= 0 || texture.GetHeight() <= 0) {
        return false;
    }
    // The point's place in the sprite's rectangle of the texture (row 0 at the bottom, like the layout).
    const float u = (aLocal.x - rect.x) / rect.w;
    const float v = (aLocal.y - rect.y) / rect.h;
    // A point halfway across a sprite at x 64 with width 32 reads column 80. The clamp matters at
    // the far edge, where u is 1 and the column could equal the texture's width.
    const int x = std::clamp(static_cast<int>(std::floor(sprite->rect.x + u * sprite->rect.w)), 0,
                             texture.GetWidth() - 1);
    const int y = std::clamp(static_cast<int>(std::floor(sprite->rect.y + v * sprite->rect.h)), 0,
                             texture.GetHeight() - 1);
    const auto pixels = texture.GetPixels();
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(texture.GetWidth()) + static_cast<size_t>(x);
    // The pixel store may hold fewer texels than the size implies, for instance none; such a point
    // counts as a miss.
    if (index >= pixels.size()) {
        return false;
    }
    return float(pixels[index].a) / 255.0f >= alphaHitTestMinimumThreshold;
}

// ---- RawImage -----------------------------------------------------------------------------------------

void RawImage::PopulateMesh(Mesh& aMesh) const {
    aMesh.Clear();
    // uvRect goes through unclamped, so values outside 0..1 reach the vertices as they are.
    AddQuad(aMesh, GetPixelAdjustedRect(), uvRect, ToColor32(color));
}

const Texture* RawImage::GetMainTexture() const { return texture.get(); }

// ---- Button -------------------------------------------------------------------------------------------

void Button::OnPointerDown(const PointerEvent&) {
    if (interactable) {
        mPressed = true;
    }
}

// Clears the flag without looking at interactable, so a button disabled during a press is still
// released.
void Button::OnPointerUp(const PointerEvent&) { mPressed = false; }

void Button::OnPointerClick(const PointerEvent&) {
    if (!interactable || IsDestroyed()) {
        return;
    }
    // Copy: a handler may change the list (or destroy this button's node).
    const std::vector<std::function<void()>> handlers = onClick;
    // Changes a handler makes to onClick take effect from the next click; the remaining handlers
    // of this one still run.
    for (const auto& handler : handlers) {
        if (handler) {
            handler();
        }
    }
}

// Settles the flags first, then the hover node, then the target's look, then the children. Without
// a target graphic it stops before the last two steps, so tintChildren has no effect either.
void Button::Update() {
    // Drops a press when the button is disabled, so enabling it again does not bring back the
    // pressed look.
    if (!interactable) {
        mPressed = false;
    }
    mHovered = interactable && !mPressed && GetEngine().GetHovered() == this;
    if (Node* hover = hoverGraphic.Get(); hover != nullptr && hover->IsActiveSelf() != mHovered) {
        hover->SetActive(mHovered);
    }
    Node* target = targetGraphic ? targetGraphic.Get() : GetNode();
    Graphic* graphic = target != nullptr ? target->GetComponent<Graphic>() : nullptr;
    if (graphic == nullptr) {
        return;
    }
    auto* image = dynamic_cast<Image*>(graphic);
    // Any sprite other than the two swap sprites is taken as the normal one, so a sprite assigned
    // from outside becomes the new normal look. This must come before the swap below, which
    // overwrites image->sprite.
    if (image != nullptr && image->sprite != pressedSprite && image->sprite != disabledSprite) {
        mNormalSprite = image->sprite;
    }
    std::shared_ptr<Sprite> swap;
    Color look = normalColor;
    if (!interactable) {
        swap = disabledSprite;
        look = disabledColor;
    } else if (mPressed) {
        swap = pressedSprite;
        look = pressedColor;
    }
    // A swapped sprite carries the look itself, so the target keeps normalColor. Without a sprite
    // for the state, the normal one is put back and the colour shows the state instead.
    if (image != nullptr && swap) {
        image->sprite = swap;
        graphic->tint = normalColor;
    } else {
        if (image != nullptr && mNormalSprite && image->sprite != mNormalSprite) {
            image->sprite = mNormalSprite;
        }
        graphic->tint = look;
    }
    if (tintChildren) {
        // Children receive the state's colour even when the target swapped sprites: a disabled
        // caption dims although the target stays at normalColor.
        TintBelow(GetNode(), graphic, look);
    }
}

void Button::TintBelow(Node* aNode, const Graphic* aSkip, Color aLook) {
    for (int i = 0; i < aNode->GetChildCount(); ++i) {
        Node* child = aNode->GetChild(i);
        for (const auto& c : child->GetComponents()) {
            // The target may itself lie below the button; skipping it preserves the tint Update
            // has just chosen. Its own children are still visited.
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g != aSkip) {
                g->tint = aLook;
            }
        }
        TintBelow(child, aSkip, aLook);
    }
}

// ---- ScrollView ---------------------------------------------------------------------------------------

namespace {

// How far a drag beyond an end actually moves the content: less and less the further it goes.
float RubberDelta(float aOverStretch, float aViewSize) {
    if (aViewSize <= 0.0f) {
        return 0.0f;
    }
    // The result starts at about 0.55 of the drag and approaches the view size without reaching
    // it. In a view of 400, an excess of 10 moves the content about 5.4, and an excess of 400
    // about 142.
    return (1.0f - 1.0f / (std::fabs(aOverStretch) * 0.55f / aViewSize + 1.0f)) * aViewSize *
           (aOverStretch < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring towards aTarget (the classic smooth-damp step).
float SmoothDamp(float aCurrent, float aTarget, float& aVelocity, float aSmoothTime, float aDt) {
    // The lower bound keeps an elasticity of zero from dividing by zero.
    const float smoothTime = std::max(0.0001f, aSmoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * aDt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = aCurrent - aTarget;
    const float temp = (aVelocity + omega * change) * aDt;
    aVelocity = (aVelocity - omega * temp) * decay;
    float output = aTarget + (change + temp) * decay;
    // Both comparisons agree when the step has passed the target, so the result lands exactly on
    // it and the spring cannot oscillate.
    if ((aTarget - aCurrent > 0.0f) == (output > aTarget)) {
        output = aTarget;
        aVelocity = 0.0f;
    }
    return output;
}

} // namespace

// Measures the content's bottom corners through world space, so content need not be a direct
// child. The outputs may be used only when this returns true; on a non-finite result they have
// already been written.
bool ScrollView::GetContentSpan(float& aLeft, float& aWidth) const {
    Node* node = content.Get();
    if (node == nullptr || GetNode() == nullptr) {
        return false;
    }
    const Rect rect = node->GetRect();
    const Vec2 a = GetNode()->WorldToLocal(node->LocalToWorld({rect.x, rect.y}));
    const Vec2 b = GetNode()->WorldToLocal(node->LocalToWorld({rect.x + rect.w, rect.y}));
    aLeft = std::min(a.x, b.x);
    aWidth = std::fabs(b.x - a.x);
    return std::isfinite(aLeft) && std::isfinite(aWidth);
}

void ScrollView::MoveContent(float aDelta) {
    Node* node = content.Get();
    if (node == nullptr || !std::isfinite(aDelta) || aDelta == 0.0f) {
        return;
    }
    // The step is converted as the difference of two points, which cancels translation and leaves
    // scale and rotation. If one parent unit spans two units here, a delta of 10 moves the content
    // by 5.
    const Vec2 w0 = GetNode()->LocalToWorld({0.0f, 0.0f});
    const Vec2 w1 = GetNode()->LocalToWorld({aDelta, 0.0f});
    Node* parent = node->GetParent();
    const Vec2 p0 = parent != nullptr ? parent->WorldToLocal(w0) : w0;
    const Vec2 p1 = parent != nullptr ? parent->WorldToLocal(w1) : w1;
    const Vec3 position = node->GetLocalPosition();
    node->SetLocalPosition({position.x + (p1.x - p0.x), position.y + (p1.y - p0.y), position.z});
}

float ScrollView::GetEndOffset() const {
    float left = 0.0f, width = 0.0f;
    if (!GetContentSpan(left, width)) {
        return 0.0f;
    }
    const Rect view = GetNode()->GetRect();
    const float maxLeft = view.x;
    // Content narrower than the view has both limits at the left edge. With a view from -200, 400
    // wide, and content 1000 wide, the left edge may lie between -800 and -200; at -850 the offset
    // is 50.
    const float minLeft = width <= view.w ? view.x : view.x + view.w - width;
    if (left > maxLeft) {
        return maxLeft - left;
    }
    if (left < minLeft) {
        return minLeft - left;
    }
    return 0.0f;
}

float ScrollView::GetHorizontalNormalizedPosition() const {
    float left = 0.0f, width = 0.0f;
    if (!GetContentSpan(left, width)) {
        return 0.0f;
    }
    const Rect view = GetNode()->GetRect();
    const float range = width - view.w;
    if (std::fabs(range) < 1e-4f) {
        return 0.0f;
    }
    // With that view and content, a left edge at -500 gives 300 / 600 = 0.5. The value is not
    // clamped, so content pulled beyond an end reads below 0 or above 1.
    const float value = (view.x - left) / range;
    return std::isfinite(value) ? value : 0.0f;
}

void ScrollView::SetHorizontalNormalizedPosition(float aValue) {
    float left = 0.0f, width = 0.0f;
    if (!std::isfinite(aValue) || !GetContentSpan(left, width)) {
        return;
    }
    const Rect view = GetNode()->GetRect();
    const float range = width - view.w;
    if (std::fabs(range) < 1e-4f) {
        return;
    }
    // Solves the getter's formula for the left edge. Values outside 0..1 are accepted and put the
    // content beyond an end, from where Update springs it back. The velocity is left alone.
    MoveContent((view.x - aValue * range) - left);
}

void ScrollView::OnPointerDown(const PointerEvent&) { StopMovement(); }

void ScrollView::OnBeginDrag(const PointerEvent&) {
    float left = 0.0f, width = 0.0f;
    if (!GetContentSpan(left, width)) {
        return;
    }
    mDragging = true;
    mVelocity = 0.0f;
    mDragStartLeft = left;
    mDragPointer = 0.0f;
    // Forgets the earlier sample, so the first Update of the drag does not measure a speed across
    // the gap.
    mHasPrev = false;
}

void ScrollView::OnDrag(const PointerEvent& aEvent) {
    float left = 0.0f, width = 0.0f;
    if (!mDragging || !GetContentSpan(left, width)) {
        return;
    }
    // Raw travel is summed and the target worked out afresh from the drag's start. The resistance
    // beyond an end therefore does not compound, and dragging back retraces the same path.
    mDragPointer += PointerTravel(aEvent);
    MoveContent(DragTarget(mDragPointer, width) - left);
}

float ScrollView::PointerTravel(const PointerEvent& aEvent) const {
    // The pointer's movement in this node's local space.
    const Engine& engine = GetEngine();
    // Both points pass through the same transforms, so offsets cancel out; only the horizontal
    // part is used.
    const Vec2 now = GetNode()->WorldToLocal(engine.ScreenToWorld(aEvent.position));
    const Vec2 before = GetNode()->WorldToLocal(
        engine.ScreenToWorld({aEvent.position.x - aEvent.delta.x, aEvent.position.y - aEvent.delta.y}));
    return now.x - before.x;
}

float ScrollView::DragTarget(float aPointer, float aWidth) const {
    const Rect view = GetNode()->GetRect();
    const float maxLeft = view.x;
    const float minLeft = aWidth <= view.w ? view.x : view.x + view.w - aWidth;
    // With a view 400 wide starting at -200, a drag of 100 from the left end aims at -100, but
    // resistance holds the content near -151.6.
    float target = mDragStartLeft + aPointer;
    if (target > maxLeft) {
        target = maxLeft + RubberDelta(target - maxLeft, view.w);
    } else if (target < minLeft) {
        target = minLeft + RubberDelta(target - minLeft, view.w);
    }
    return target;
}

// Changes no member: the same travel arrives again in the next OnDrag and would be counted twice
// if it were added to mDragPointer here.
void ScrollView::OnDrawAhead(const PointerEvent& aAhead) {
    float left = 0.0f, width = 0.0f;
    Node* node = content.Get();
    if (!mDragging || node == nullptr || !GetContentSpan(left, width)) {
        return;
    }
    // Where the next drag step will put the content, drawn now.
    const float delta = DragTarget(mDragPointer + PointerTravel(aAhead), width) - left;
    const Vec2 w0 = GetNode()->LocalToWorld({0.0f, 0.0f});
    const Vec2 w1 = GetNode()->LocalToWorld({delta, 0.0f});
    GetEngine().ShiftDrawn(*node, {w1.x - w0.x, w1.y - w0.y});
}

// The velocity is kept on purpose of the release: Update coasts or springs on from it.
void ScrollView::OnEndDrag(const PointerEvent&) { mDragging = false; }

void ScrollView::Update() {
    const float dt = GetEngine().GetDeltaTime();
    float left = 0.0f, width = 0.0f;
    // A zero time step would divide by zero in the speed below.
    if (dt <= 0.0f || !GetContentSpan(left, width)) {
        return;
    }
    if (mDragging) {
        // The release velocity follows the recent drag speed.
        if (mHasPrev) {
            const float speed = (left - mPrevLeft) / dt;
            // Blends in a share of the new speed: at 0.02 s a steady 500 units per second brings
            // the velocity from 0 to 100, then 180. Holding still lets it fade, so a release after
            // a pause hardly coasts. The cap of 1 prevents overshoot on long frames.
            mVelocity += (speed - mVelocity) * std::min(1.0f, dt * 10.0f);
        }
        mPrevLeft = left;
        mHasPrev = true;
        return;
    }
    mHasPrev = false;
    const float offset = GetEndOffset();
    if (std::fabs(offset) > 1e-4f) {
        // The spring starts from the current velocity, so content coasting past an end runs on a
        // little before it turns back. It works even with inertia off.
        const float next = SmoothDamp(left, left + offset, mVelocity, elasticity, dt);
        if (std::fabs(mVelocity) < 1.0f) {
            mVelocity = 0.0f;
        }
        MoveContent(next - left);
    } else if (inertia && mVelocity != 0.0f) {
        // Raising the rate to the power of dt makes the slowdown independent of frame rate: at
        // 0.135, a velocity of 1000 falls to 135 after one second. Below 1 unit per second it
        // stops instead of creeping on.
        mVelocity *= float(std::pow(double(std::clamp(decelerationRate, 0.0f, 1.0f)), double(dt)));
        if (std::fabs(mVelocity) < 1.0f) {
            mVelocity = 0.0f;
        }
        MoveContent(mVelocity * dt);
    } else if (!inertia) {
        mVelocity = 0.0f;
    }
    // A non-finite velocity would carry over into each later frame; MoveContent has already
    // ignored the step it produced.
    if (!std::isfinite(mVelocity)) {
        mVelocity = 0.0f;
    }
}

} // namespace eng
