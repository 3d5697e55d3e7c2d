#pragma once
// User-interface elements: what the renderer draws and what pointer events can hit.

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Texture.h"
#include "platform/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Marks the node whose layout rectangle is the screen: the engine sets its size delta every frame to
// (768, 768 x screen height / screen width) and places it at the world origin (the screen centre).
class Canvas : public Component {
public:
    static constexpr float WIDTH = 768.0f;
    // Sizes the node to the screen canvas and moves it to the world origin (anchors and pivot centred).
    void Fit();
    void Awake() override { Fit(); }
    Canvas* AsCanvas() final { return this; }
};

// ---- Pointer events --------------------------------------------------------------------------------

// Press, drag and release: the topmost element under the pointer that takes hits (drawing order, alpha
// test) is hit; each kind of notification goes to the nearest node, from the hit one up, with a handler
// of that kind. A press that moves 5 px or more with a drag handler becomes a drag: OnBeginDrag, OnDrag
// per move, and on release OnEndDrag plus OnDrop on the drop handler under the release point. A drag
// taken by another component than the press target (a scroll view around a button) sends the press
// target its OnPointerUp at once.
struct PointerEvent {
    int pointerId = 0;     // -1 for the mouse, the finger id for touches
    Vec2 position{};       // screen pixels, origin bottom-left, y up
    Vec2 delta{};          // movement since the previous event of this pointer, screen pixels, y up
    Vec2 pressPosition{};  // where the press began
};

// A component that wants pointer events implements some of these. An event goes to the nearest node, the
// hit element's own node or an ancestor, with a component handling that kind of event.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& aEvent) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& aEvent) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Released over the node it was pressed on, without a drag having been taken (a press that moved
    // beyond the drag threshold under a drag handler is a drag, not a click).
    virtual void OnPointerClick(const PointerEvent& aEvent) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent& aEvent) = 0;
    virtual void OnEndDrag(const PointerEvent&) {}
    // A frame is drawn before the pointer's newest moves reach OnDrag (between two steps of the game):
    // aAhead.delta is how far the pointer went since the last OnDrag. A handler whose nodes follow the
    // pointer asks the engine to draw them that far ahead (Engine::ShiftDrawn); the game's state stays
    // as it is. Called on every drawn frame of a drag, with a zero delta when the pointer has not moved.
    virtual void OnDrawAhead(const PointerEvent& /*aAhead*/) {}
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    // The pointer was released over this node at the end of a drag.
    virtual void OnDrop(const PointerEvent& aEvent) = 0;
};

// ---- Drawing -----------------------------------------------------------------------------------------

struct UIVertex {
    Vec3 position{};   // the element's local space, layout units
    Color32 color{255, 255, 255, 255};
    Vec2 uv{};         // (0, 0) = bottom-left of the texture
};

struct Mesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;  // triangles
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// Base of everything drawn: a colour, a pointer-hit switch and a mesh built from the layout rectangle.
class Graphic : public Component {
public:
    Color color{};
    bool raycastTarget = true;
    // Multiplied into the drawn vertex colours (a button's pressed and disabled looks); white = none.
    Color tint{};

    // The colour as four bytes: each channel clamped to 0..1, times 255, rounded half to even.
    static Color32 ToColor32(Color aColor);
    // Called by the engine before PopulateMesh each frame it is drawn (text rasterising).
    virtual void PrepareDraw() {}

    Graphic* AsGraphic() final { return this; }

    // The layout rectangle snapped to whole screen pixels, in local space.
    Rect GetPixelAdjustedRect() const;
    // Fills aMesh with what this element draws; the default is one quad over the rectangle.
    virtual void PopulateMesh(Mesh& aMesh) const;
    // The texture drawn, or null for a plain colour.
    virtual const Texture* GetMainTexture() const { return nullptr; }
    // Whether a pointer at aLocal (local space) hits this element (rectangle and alpha test).
    virtual bool HitTest(Vec2 aLocal) const;

private:
    friend class Engine;
    // Set by the engine while it builds this element's mesh for the draw list: the node's world matrix and
    // its rectangle, already worked out for the frame.
    const Affine* mDrawToWorld = nullptr;
    Rect mDrawRect{};
};

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    // Pointer hits count only where the shown pixel's alpha is at least this (0 = whole rectangle).
    float alphaHitTestMinimumThreshold = 0.0f;

    void PopulateMesh(Mesh& aMesh) const override;
    const Texture* GetMainTexture() const override;
    bool HitTest(Vec2 aLocal) const override;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void PopulateMesh(Mesh& aMesh) const override;
    const Texture* GetMainTexture() const override;
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 32;        // layout units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = false;        // wrap words at the rectangle's width

    // The width the current text needs on one line, in layout units.
    float GetPreferredWidth() const;
    // The height the text needs in layout units: its lines (wrapped at the rectangle's width when wrap is
    // on) times the font's line height.
    float GetPreferredHeight() const;

    void PrepareDraw() override;
    void PopulateMesh(Mesh& aMesh) const override;
    const Texture* GetMainTexture() const override { return mTexture.get(); }

    // Bounds of the node scale the glyphs follow (their size in pixels is bounded in Text.cpp).
    static constexpr float MIN_SHOWN_SCALE = 0.125f;
    static constexpr float MAX_SHOWN_SCALE = 8.0f;

private:
    // The rendered block of lines, remade when the text, pixel size, wrap width or alignment changes.
    std::shared_ptr<Texture> mTexture;
    std::string mCachedText;
    int mCachedPixelSize = -1;
    int mCachedLayoutPixels = -1;
    int mCachedWrapWidth = -2;
    int mCachedAlign = -1;
    float mUnitsPerPixel = 1.0f;
};

// A clickable element. Looks: colour tint of the target graphic, or sprite swap when the pressed/disabled
// sprites are set.
class Button : public Component, public IPointerDownHandler, public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    NodeRef targetGraphic;  // node of the Graphic tinted or swapped; its own node when empty
    NodeRef hoverGraphic;   // shown while the mouse rests on the interactable button, hidden otherwise
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
    // The look's tint also goes to every other graphic below the button's node (its caption, its icon),
    // so a disabled button dims as a whole.
    bool tintChildren = false;
    std::vector<std::function<void()>> onClick;

    void OnPointerDown(const PointerEvent& aEvent) override;
    void OnPointerUp(const PointerEvent& aEvent) override;
    void OnPointerClick(const PointerEvent& aEvent) override;
    void Update() override;
    bool IsPressed() const { return mPressed; }
    bool IsHovered() const { return mHovered; }

private:
    static void TintBelow(Node* aNode, const Graphic* aSkip, Color aLook);

    bool mPressed = false;
    bool mHovered = false;
    std::shared_ptr<Sprite> mNormalSprite;
};

// A horizontal scroll view: the content node moves inside this node's rectangle (the viewport), with
// inertia after a release and elastic ends.
class ScrollView : public Component, public IDragHandler, public IPointerDownHandler {
public:
    NodeRef content;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float elasticity = 0.1f;          // seconds to spring back from beyond an end

    // 0 = content's left edge at the viewport's left edge, 1 = right edges aligned.
    float GetHorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float aValue);
    float GetVelocity() const { return mVelocity; }
    void StopMovement() { mVelocity = 0.0f; }
    bool IsDragging() const { return mDragging; }

    void OnPointerDown(const PointerEvent& aEvent) override;
    void OnBeginDrag(const PointerEvent& aEvent) override;
    void OnDrag(const PointerEvent& aEvent) override;
    void OnDrawAhead(const PointerEvent& aAhead) override;
    void OnEndDrag(const PointerEvent& aEvent) override;
    void Update() override;

private:
    // The content's left edge and width in this node's local space.
    bool GetContentSpan(float& aLeft, float& aWidth) const;
    // Moves the content horizontally by aDelta layout units of this node's local space.
    void MoveContent(float aDelta);
    // A drag step's pointer movement in this node's local space, and where the content's left edge goes
    // for aPointer of travel since the drag began (held back beyond the ends).
    float PointerTravel(const PointerEvent& aEvent) const;
    float DragTarget(float aPointer, float aWidth) const;
    // How far the content must move to be back within the ends (0 when it is).
    float GetEndOffset() const;

    float mVelocity = 0.0f;  // layout units per second
    bool mDragging = false;
    float mDragStartLeft = 0.0f;   // content left edge when the drag began
    float mDragPointer = 0.0f;     // pointer travel since the drag began, layout units
    float mPrevLeft = 0.0f;
    bool mHasPrev = false;
};

} // namespace eng
