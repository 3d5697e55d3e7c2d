/*
 * Finds the request to go back to the start of the view in the input events, and computes the
 * glide there. The two halves share no state: Asked just reports, and the caller starts the glide
 * with Begin and takes its values from Step. Asked carries an open press and the last tap from
 * frame to frame, so a double tap may spread over several calls.
 */
#include "play/HomeView.h"

#include <algorithm>
#include <cmath>

namespace {

// Finger 0 becomes 1000 and cannot be mistaken for mouse button 0.
constexpr int FINGER_ID = 1000;  // press ids of fingers follow the mouse buttons'

float Distance(eng::Vec2 aA, eng::Vec2 aB) { return std::hypot(aA.x - aB.x, aA.y - aB.y); }

} // namespace

bool HomeView::Asked(const std::vector<eng::InputEvent>& aEvents, double aNow,
                     const std::function<bool(eng::Vec2)>& aTakesPointer) {
    bool asked = false;
    for (const eng::InputEvent& e : aEvents) {
        // A pointer copied from the other device is the same press once more.
        if (e.IsCopy()) {
            continue;
        }
        using Type = eng::InputEvent::Type;
        switch (e.type) {
        case Type::KeyDown:
            if (e.key == eng::Key::Home) {
                asked = true;
            }
            break;
        case Type::MouseDown:
        case Type::TouchDown: {
            const int id = e.type == Type::TouchDown ? FINGER_ID + e.id : e.id;
            // The new press is not tracked either, so neither release makes a tap.
            if (mPressed) {
                mPressed = false;  // a second finger or button: a gesture, no tap
                mLastTap = -1.0;
                break;
            }
            if ((id == 0 || id >= FINGER_ID) && !(aTakesPointer && aTakesPointer(e.position))) {
                mPressed = true;
                mPressId = id;
                mPressAt = e.position;
            }
            break;
        }
        case Type::MouseMove:
        case Type::TouchMove:
            if (mPressed && Distance(e.position, mPressAt) > TAP_SLOP) {
                mPressed = false;  // it became a pan
                mLastTap = -1.0;
            }
            break;
        case Type::MouseUp:
        case Type::TouchUp: {
            const int id = e.type == Type::TouchUp ? FINGER_ID + e.id : e.id;
            if (!mPressed || id != mPressId) {
                break;
            }
            mPressed = false;
            // The release point is measured too, as it may lie where no move event reported the
            // pointer.
            if (Distance(e.position, mPressAt) > TAP_SLOP) {
                mLastTap = -1.0;
                break;
            }
            // Releases at 10.0 and 10.3 seconds, 20 pixels apart, ask for the start. At 10.5 the
            // second comes too late and counts as a new first tap.
            if (mLastTap >= 0.0 && aNow - mLastTap <= DOUBLE_TAP_TIME && Distance(e.position, mLastTapAt) <= DOUBLE_TAP_SLOP) {
                asked = true;
                // Forgotten once used, so a third quick tap begins a new pair.
                mLastTap = -1.0;
            } else {
                mLastTap = aNow;
                mLastTapAt = e.position;
            }
            break;
        }
        default:
            break;
        }
    }
    return asked;
}

void HomeView::Begin(eng::Vec2 aOffset, float aZoom) {
    mGliding = true;
    mTime = 0.0f;
    mFromOffset = aOffset;
    mFromZoom = aZoom;
}

void HomeView::Step(float aDt, eng::Vec2& aOffset, float& aZoom) {
    if (!mGliding) {
        return;
    }
    mTime += std::max(aDt, 0.0f);
    const float t = std::min(mTime / GLIDE_TIME, 1.0f);
    // Eased out: quick at first, settling softly.
    const float e = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    // Halfway in time e is 1 - 0.125 = 0.875: an offset of 80 is down to 10, and a zoom of 2 to
    // 1.125.
    aOffset = eng::Vec2{mFromOffset.x * (1.0f - e), mFromOffset.y * (1.0f - e)};
    aZoom = mFromZoom + (1.0f - mFromZoom) * e;
    if (t >= 1.0f) {
        // Set outright, so that no rounding is left in the final view.
        aOffset = eng::Vec2{0.0f, 0.0f};
        aZoom = 1.0f;
        mGliding = false;
    }
}
