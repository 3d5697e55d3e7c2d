// Board input: presses, drags and releases of pieces from their relays, and the pan and zoom gestures that
// BoardGestures recognises from each frame's input events.

#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Ui.h"
#include "play/BoardGestures.h"
#include "play/CanvasMetrics.h"
#include "play/HomeView.h"
#include "play/Piece.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MOVED_MIN = 0.5f;     // canvas units: smaller drag steps do not re-arm the snap test
constexpr float ZOOM_PER_UNIT = 0.005f;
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
    return mGamePhase == GamePhase::Playing && GetInputState() == 0 && !IsMixing();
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

void Picture::DrawDragAhead(int aId, eng::Vec2 aOffset) {
    eng::Engine* engine = eng::Engine::Current();
    Piece* piece = TakesPieceInput() ? FoundById(aId) : nullptr;
    const float scale = CanvasMetrics::Scale();
    if (engine == nullptr || piece == nullptr || scale == 0.0f) {
        return;
    }
    // The step Drag would make in the board's space, taken into the world as the board node draws it.
    const eng::Vec2 local{aOffset.x / scale / mZoom, aOffset.y / scale / mZoom};
    for (Piece* p = piece->GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        const eng::Node* node = p->mRoot.Get();
        if (node == nullptr || node->GetParent() == nullptr) {
            continue;
        }
        const eng::Affine m = node->GetParent()->GetLocalToWorldMatrix();
        engine->ShiftDrawn(*node, eng::Vec2{m.a * local.x + m.c * local.y, m.b * local.x + m.d * local.y});
    }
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

BoardGestures& Picture::Gestures() {
    if (mGestures == nullptr) {
        mGestures = std::make_shared<BoardGestures>();
    }
    return *mGestures;
}

HomeView& Picture::Home() {
    if (mHomeView == nullptr) {
        mHomeView = std::make_shared<HomeView>();
    }
    return *mHomeView;
}

void Picture::GoHome() { Home().Begin(mOffset, mZoom); }

bool Picture::IsGoingHome() const { return mHomeView != nullptr && mHomeView->IsGliding(); }

int Picture::GetInputState() const { return mGestures != nullptr && mGestures->IsActive() ? 1 : 0; }

void Picture::FeedGestures(const std::vector<eng::InputEvent>& aEvents) { Gestures().Feed(aEvents); }

void Picture::CheckInput() {
    eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    BoardGestures::Frame frame;
    frame.scale = CanvasMetrics::Scale();
    frame.helpShown = mHelpPhase != 0;
    frame.takesPointer = [engine](eng::Vec2 aScreen) { return TakesPointer(engine->HitTest(aScreen)); };
    // The time matters only for this frame's presses (a double tap), never for a wait.
    if (Home().Asked(engine->GetInput().GetEvents(), engine->PeekTime(), frame.takesPointer)) {
        GoHome();
    }
    const std::vector<BoardGestures::Gesture> gestures = Gestures().Recognise(frame);
    if (!gestures.empty()) {
        Home().Stop();  // the player takes the view again
    }
    if (Home().IsGliding()) {
        eng::Vec2 offset = mOffset;
        float zoom = mZoom;
        Home().Step(engine->GetDeltaTime(), offset, zoom);
        mOffset = offset;
        mZoom = zoom;
        if (eng::Node* node = GetBoardNode()) {
            const eng::Vec3 at = node->GetLocalPosition();
            node->SetLocalPosition(eng::Vec3{offset.x, offset.y, at.z});
            node->SetLocalScale(eng::Vec3{zoom, zoom, node->GetLocalScale().z});
        }
    }
    for (const BoardGestures::Gesture& g : gestures) {
        switch (g.kind) {
        case BoardGestures::Gesture::Kind::Pan:
            DoPan(g.movement);
            break;
        case BoardGestures::Gesture::Kind::Zoom:
            DoZoom(g.amount);
            break;
        case BoardGestures::Gesture::Kind::WheelZoom:
            ZoomAt(g.amount, g.at);
            break;
        case BoardGestures::Gesture::Kind::Follow:
            if (const eng::Node* node = GetBoardNode()) {
                const eng::Vec2 from = ScreenToBoardParent(*engine, *node, g.from);
                const eng::Vec2 to = ScreenToBoardParent(*engine, *node, g.at);
                DoPan(eng::Vec2{to.x - from.x, to.y - from.y});
            }
            break;
        }
    }
}
