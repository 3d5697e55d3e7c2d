// Board input: presses, drags and releases of pieces from their relays, and the pan and zoom gestures read
// from the raw input each frame.

#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Ui.h"
#include "play/CanvasMetrics.h"
#include "play/Piece.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MOVED_MIN = 0.5f;     // canvas units: smaller drag steps do not re-arm the snap test
constexpr float ZOOM_PER_UNIT = 0.005f;
constexpr float ZOOM_ANGLE = 150.0f;  // degrees between the fingers' movements above which they zoom
constexpr float DEGREES = 57.29578f;
constexpr double ZOOM_PER_NOTCH = 1.1;  // the mouse wheel's zoom factor per notch

float Length(eng::Vec2 aV) { return std::sqrt(aV.x * aV.x + aV.y * aV.y); }

// Whether a press on aGraphic reaches something that takes it (a piece's relay, a button, the hint frame):
// a press on the page's background image, or on nothing, is a press on the empty board.
bool TakesPointer(const eng::Graphic* aGraphic) {
    for (const eng::Node* n = aGraphic != nullptr ? aGraphic->GetNode() : nullptr; n != nullptr; n = n->GetParent()) {
        for (const auto& c : n->GetComponents()) {
            if (dynamic_cast<const eng::IPointerDownHandler*>(c.get()) != nullptr ||
                dynamic_cast<const eng::IDragHandler*>(c.get()) != nullptr ||
                dynamic_cast<const eng::IPointerClickHandler*>(c.get()) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

// A screen point (pixels) in the local space of the board node's parent, where the board's position lives.
eng::Vec2 ScreenToBoardParent(const eng::Engine& aEngine, const eng::Node& aBoard, eng::Vec2 aScreen) {
    const eng::Vec2 world = aEngine.ScreenToWorld(aScreen);
    const eng::Node* parent = aBoard.GetParent();
    return parent != nullptr ? parent->WorldToLocal(world) : world;
}

} // namespace

bool Picture::TakesPieceInput() const {
    return mGamePhase == GamePhase::Playing && mInputState == 0 && !IsMixing();
}

void Picture::Select(int aId) {
    if (!TakesPieceInput()) {
        return;
    }
    Piece* piece = FoundById(aId);
    if (piece == nullptr) {
        return;
    }
    piece->FlashGroup(false);
    RestackPressed(*piece);
}

void Picture::Drag(int aId, eng::Vec2 aOffset) {
    if (!TakesPieceInput()) {
        return;
    }
    Piece* piece = FoundById(aId);
    if (piece == nullptr) {
        return;
    }
    piece->mMoving = true;
    // Screen pixels to canvas units, so that the grabbed point stays under the finger on every screen.
    const float scale = CanvasMetrics::Scale();
    if (scale == 0.0f) {
        return;
    }
    const eng::Vec2 offset{aOffset.x / scale, aOffset.y / scale};
    if (Length(offset) > MOVED_MIN) {
        piece->mMovedCnt = Piece::DCNT;
    }
    piece->mDragStep = true;
    piece->ReposGroup(eng::Vec2{offset.x / mZoom, offset.y / mZoom}, true);
}

void Picture::Drop(int aId) {
    if (!TakesPieceInput()) {
        return;
    }
    Piece* piece = FoundById(aId);
    if (piece == nullptr) {
        return;
    }
    piece->mMoving = false;
    // A drag is never half of a double tap: the next tap starts a new pair.
    piece->mTouchCnt = Piece::NO_TAP;
    piece->Dropped();
}

void Picture::Tap(int aId) {
    if (!TakesPieceInput() || !mSettings.mIsRotating) {
        return;
    }
    Piece* piece = FoundById(aId);
    const eng::Engine* engine = eng::Engine::Current();
    if (piece == nullptr || engine == nullptr) {
        return;
    }
    // A second tap within 20 frames of the first turns the group about the tapped piece's centre.
    piece->SetlastTouchedCnt(engine->GetFrameCount(), piece->mPos.x + piece->mSize.x * 0.5f,
                             piece->mPos.y + piece->mSize.y * 0.5f);
}

void Picture::DoPan(eng::Vec2 aMovement) {
    eng::Node* node = GetBoardNode();
    const eng::Vec3 at = node != nullptr ? node->GetLocalPosition() : eng::Vec3{mOffset.x, mOffset.y, 0.0f};
    const eng::Vec2 canvas = CanvasMetrics::Size();
    const eng::Vec2 p{std::clamp(at.x + aMovement.x, -canvas.x, canvas.x),
                      std::clamp(at.y + aMovement.y, -canvas.y, canvas.y)};
    mOffset = p;
    if (node != nullptr) {
        node->SetLocalPosition(eng::Vec3{p.x, p.y, at.z});
    }
}

void Picture::DoZoom(float aZoom) {
    eng::Node* node = GetBoardNode();
    const eng::Vec3 scale = node != nullptr ? node->GetLocalScale() : eng::Vec3{mZoom, mZoom, 1.0f};
    const float s = std::clamp(scale.x + aZoom * ZOOM_PER_UNIT, ZOOM_MIN, ZOOM_MAX);
    mZoom = s;
    if (node != nullptr) {
        node->SetLocalScale(eng::Vec3{s, s, scale.z});
    }
}

void Picture::ZoomAt(float aNotches, eng::Vec2 aScreen) {
    eng::Node* node = GetBoardNode();
    const eng::Engine* engine = eng::Engine::Current();
    if (node == nullptr || engine == nullptr || !std::isfinite(aNotches)) {
        return;
    }
    const eng::Vec3 scale = node->GetLocalScale();
    const eng::Vec3 at = node->GetLocalPosition();
    if (!(scale.x > 0.0f)) {
        return;
    }
    const float s = std::clamp(float(double(scale.x) * std::pow(ZOOM_PER_NOTCH, double(aNotches))), ZOOM_MIN, ZOOM_MAX);
    // The board point under the pointer, b = (pointer - position) / zoom, stays under it:
    // position' = pointer - b x zoom'.
    const eng::Vec2 pointer = ScreenToBoardParent(*engine, *node, aScreen);
    const eng::Vec2 b{(pointer.x - at.x) / scale.x, (pointer.y - at.y) / scale.x};
    mZoom = s;
    node->SetLocalScale(eng::Vec3{s, s, scale.z});
    DoPan(eng::Vec2{pointer.x - b.x * s - at.x, pointer.y - b.y * s - at.y});
}

void Picture::CheckMousePan() {
    eng::Engine* engine = eng::Engine::Current();
    eng::Node* node = GetBoardNode();
    const eng::Input& input = engine->GetInput();
    const eng::Vec2 mouse = input.GetMousePosition();
    if (mInputState == 0) {
        if (mHelpPhase != 0) {
            return;
        }
        // With Z or X held the left button makes those keys' gestures instead.
        const bool keys = input.GetKey(eng::Key::Z) || input.GetKey(eng::Key::X);
        for (int button : {1, 2, 0}) {
            if (!input.GetMouseButtonDown(button) ||
                (button == 0 && (keys || TakesPointer(engine->HitTest(mouse))))) {
                continue;
            }
            mInputState = 1;
            mPanButton = button;
            mPrevInput = mouse;
            return;
        }
        return;
    }
    // The movement up to the release point still pans.
    if (node != nullptr && (mouse.x != mPrevInput.x || mouse.y != mPrevInput.y)) {
        const eng::Vec2 from = ScreenToBoardParent(*engine, *node, mPrevInput);
        const eng::Vec2 to = ScreenToBoardParent(*engine, *node, mouse);
        DoPan(eng::Vec2{to.x - from.x, to.y - from.y});
    }
    mPrevInput = mouse;
    if (!input.GetMouseButton(mPanButton)) {
        mInputState = 0;
        mPanButton = -1;
    }
}

void Picture::CheckInput() {
    const eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    // Gestures are measured in canvas units, like the drags: the same movement of the hand pans and zooms
    // alike on every screen.
    const float scale = CanvasMetrics::Scale();
    if (engine->GetPlatformKind() == eng::PlatformKind::Android) {
        CheckTouchInput(scale);
    } else {
        CheckMouseInput(scale);
    }
}

void Picture::CheckTouchInput(float aScale) {
    const eng::Input& input = eng::Engine::Current()->GetInput();
    const bool two = input.GetTouchCount() == 2;
    if (mInputState == 0) {
        if (two) {
            mTouchIdA = input.GetTouch(0).fingerId;
            mTouchIdB = input.GetTouch(1).fingerId;
            mTouchPrevA = input.GetTouch(0).position;
            mTouchPrevB = input.GetTouch(1).position;
            mInputState = 1;
        }
        return;
    }
    if (!two || input.GetTouch(0).fingerId != mTouchIdA || input.GetTouch(1).fingerId != mTouchIdB) {
        mInputState = 0;
        return;
    }
    const eng::Touch& ta = input.GetTouch(0);
    const eng::Touch& tb = input.GetTouch(1);
    if (ta.phase != eng::TouchPhase::Moved || tb.phase != eng::TouchPhase::Moved) {
        return;
    }
    const eng::Vec2 a{ta.position.x - mTouchPrevA.x, ta.position.y - mTouchPrevA.y};
    const eng::Vec2 b{tb.position.x - mTouchPrevB.x, tb.position.y - mTouchPrevB.y};
    const float r = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
    bool zoom = false;
    if (r >= 1e-15f) {
        const float cosine = std::clamp((a.x * b.x + a.y * b.y) / r, -1.0f, 1.0f);
        zoom = float(std::acos(double(cosine))) * DEGREES > ZOOM_ANGLE;
    }
    if (aScale > 0.0f) {
        if (zoom) {
            const eng::Vec2 now{ta.position.x - tb.position.x, ta.position.y - tb.position.y};
            const eng::Vec2 before{mTouchPrevA.x - mTouchPrevB.x, mTouchPrevA.y - mTouchPrevB.y};
            DoZoom((Length(now) - Length(before)) / aScale);
        } else {
            DoPan(eng::Vec2{(a.x + b.x) * 0.5f / aScale, (a.y + b.y) * 0.5f / aScale});
        }
    }
    mTouchPrevA = ta.position;
    mTouchPrevB = tb.position;
}

void Picture::CheckMouseInput(float aScale) {
    const eng::Input& input = eng::Engine::Current()->GetInput();
    if (const float wheel = input.GetMouseWheel(); wheel != 0.0f && mHelpPhase == 0) {
        ZoomAt(wheel, input.GetMousePosition());
    }
    if (mPanButton >= 0 || mInputState == 0) {
        CheckMousePan();
        if (mPanButton >= 0) {
            return;
        }
    }
    const bool pan = input.GetKey(eng::Key::Z);
    const bool zoom = input.GetKey(eng::Key::X);
    const bool button = input.GetMouseButton(0);
    if (mInputState == 0) {
        if ((pan || zoom) && button) {
            mInputState = 1;
            mPrevInput = input.GetMousePosition();
        }
        return;
    }
    if (!button) {
        mInputState = 0;
        return;
    }
    const eng::Vec2 mouse = input.GetMousePosition();
    const eng::Vec2 d{mouse.x - mPrevInput.x, mouse.y - mPrevInput.y};
    mPrevInput = mouse;
    if (!pan && !zoom) {
        mInputState = 0;
    } else if (aScale > 0.0f) {
        if (pan) {
            DoPan(eng::Vec2{d.x / aScale, d.y / aScale});
        } else {
            DoZoom(d.x / aScale);
        }
    }
}
