// The part of the board a player can reach: every place that some pan and zoom brings onto the screen, clear
// of the page's buttons. A group left at rest outside it (dropped past the window's edge while the mouse was
// captured, or read from a stored game) comes back inside, so no piece is ever lost off the board.

#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "play/CanvasMetrics.h"
#include "play/Piece.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MARGIN = 12.0f;    // canvas units kept free at the sides and the bottom of the farthest view
constexpr float TOP_BAR = 150.0f;  // canvas units under the top of the view that hold the page's buttons
constexpr float GLIDE_MIN = 1.0f;  // a group glides on while its speed is above this, units per frame
constexpr float RETURN_RATE = 0.25f;  // part of the way back a group covers each frame

struct Area {
    float x0, y0, x1, y1;
};

Area ReachableArea() {
    // The view at zoom z and pan o shows the board from (-W/2 - o) / z to (W/2 - o) / z; the pan reaches one
    // canvas size either way and the zoom goes down to ZOOM_MIN.
    const eng::Vec2 canvas = CanvasMetrics::Size();
    const float z = Picture::ZOOM_MIN;
    return Area{-(canvas.x * 1.5f - MARGIN) / z, -(canvas.y * 1.5f - MARGIN) / z, (canvas.x * 1.5f - MARGIN) / z,
                (canvas.y * 1.5f - TOP_BAR) / z};
}

// How far a box must move to lie inside aArea (its lower or left edge first when it is larger than aArea).
float Correction(float aLow, float aHigh, float aAreaLow, float aAreaHigh) {
    if (aLow < aAreaLow) {
        return aAreaLow - aLow;
    }
    if (aHigh > aAreaHigh) {
        return aAreaHigh - aHigh;
    }
    return 0.0f;
}

// The box around the whole group of aRoot.
Area GroupBox(const Piece& aRoot) {
    float x0 = aRoot.mPos.x;
    float y0 = aRoot.mPos.y;
    float x1 = x0 + aRoot.mSize.x;
    float y1 = y0 + aRoot.mSize.y;
    for (const Piece* p = &aRoot; p != nullptr; p = p->mGroupNext) {
        x0 = std::min(x0, p->mPos.x);
        y0 = std::min(y0, p->mPos.y);
        x1 = std::max(x1, p->mPos.x + p->mSize.x);
        y1 = std::max(y1, p->mPos.y + p->mSize.y);
    }
    return Area{x0, y0, x1, y1};
}

// The move that takes the whole group of aRoot inside aArea.
eng::Vec2 GroupCorrection(const Piece& aRoot, const Area& aArea) {
    const Area box = GroupBox(aRoot);
    return eng::Vec2{Correction(box.x0, box.x1, aArea.x0, aArea.x1), Correction(box.y0, box.y1, aArea.y0, aArea.y1)};
}

bool Fits(const Piece& aRoot, const Area& aArea) {
    const Area box = GroupBox(aRoot);
    return box.x1 - box.x0 <= aArea.x1 - aArea.x0 && box.y1 - box.y0 <= aArea.y1 - aArea.y0;
}

// Whether a finger or a mouse button is down now.
bool PointerDown() {
    eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr) {
        return false;
    }
    const eng::Input& input = engine->GetInput();
    return input.GetTouchCount() > 0 || input.GetMouseButton(0) || input.GetMouseButton(1) || input.GetMouseButton(2);
}

// Held, flying or gliding groups are where the player or a flight puts them; only a group at rest returns.
// A group still marked as dragged while nothing is down (its release fell into a pan or zoom gesture, which
// swallows it) counts as let go.
bool AtRest(const Piece& aRoot, bool aPointerDown) {
    for (const Piece* p = &aRoot; p != nullptr; p = p->mGroupNext) {
        if ((p->mMoving && aPointerDown) || p->mToMixedPos || p->mVLength > GLIDE_MIN) {
            return false;
        }
    }
    return true;
}

} // namespace

void Picture::KeepGroupsInReach() {
    const Area area = ReachableArea();
    const bool pointerDown = PointerDown();
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        if (p->mGroupPrev != nullptr || !AtRest(*p, pointerDown)) {
            continue;
        }
        const eng::Vec2 c = GroupCorrection(*p, area);
        if (c.x == 0.0f && c.y == 0.0f) {
            continue;
        }
        // An easing glide: a quarter of the way each frame, the last unit at once.
        const bool last = std::fabs(c.x) <= 1.0f && std::fabs(c.y) <= 1.0f;
        p->ReposGroup(last ? c : eng::Vec2{c.x * RETURN_RATE, c.y * RETURN_RATE}, false);
    }
}

void Picture::BringGroupsIntoReach() {
    const Area area = ReachableArea();
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        if (p->mGroupPrev == nullptr && Fits(*p, area)) {
            p->ReposGroup(GroupCorrection(*p, area), false);
        }
    }
    // A damaged stored group whose members lie further apart than the area is large: each member on its own.
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        const eng::Vec2 c{Correction(p->mPos.x, p->mPos.x + p->mSize.x, area.x0, area.x1),
                          Correction(p->mPos.y, p->mPos.y + p->mSize.y, area.y0, area.y1)};
        if (c.x != 0.0f || c.y != 0.0f) {
            p->Move(c);
        }
    }
}
