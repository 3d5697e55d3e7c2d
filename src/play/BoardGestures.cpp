/*
 * Turns the held input of a frame into pans, zooms and follows, in the order the board applies
 * them. Feed has to run first, because Recognise reads what it left in mHeld. mInputState and
 * mHolder, shared by the three recognisers, say whether a gesture runs and whose it is. The call
 * that starts a gesture just records where the pointers are; later calls give the movement since
 * the recorded point and move that point along.
 */
#include "play/BoardGestures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float ZOOM_ANGLE = 150.0f;  // degrees between the fingers' movements above which they zoom
constexpr float DEGREES = 57.29578f;

float Length(eng::Vec2 aV) { return std::sqrt(aV.x * aV.x + aV.y * aV.y); }

} // namespace

void BoardGestures::Feed(const std::vector<eng::InputEvent>& aEvents) { mHeld.BeginFrame(aEvents); }

std::vector<BoardGestures::Gesture> BoardGestures::Recognise(const Frame& aFrame) {
    std::vector<Gesture> out;
    // The wheel zooms whatever else goes on, unless the hint frame is out.
    if (const float wheel = mHeld.GetMouseWheel(); wheel != 0.0f && !aFrame.helpShown) {
        Gesture g;
        g.kind = Gesture::Kind::WheelZoom;
        g.amount = wheel;
        g.at = mHeld.GetMousePosition();
        out.push_back(g);
    }
    // mHolder counts only while a gesture runs. At rest the devices are tried in turn, and the
    // first to take hold keeps the others out until it lets go.
    switch (mInputState == 0 ? Holder::None : mHolder) {
    case Holder::None:
        // Two fingers first: a frame that has them starts their gesture, whatever the mouse does.
        if (mHeld.GetTouchCount() == 2) {
            RecogniseFingers(aFrame.scale, out);
        } else if (!RecogniseButtonPan(aFrame, out)) {
            RecogniseKeys(aFrame.scale, out);
        }
        break;
    case Holder::Fingers:
        RecogniseFingers(aFrame.scale, out);
        break;
    case Holder::Button:
        RecogniseButtonPan(aFrame, out);
        break;
    case Holder::Keys:
        RecogniseKeys(aFrame.scale, out);
        break;
    }
    // The recognisers end a gesture by clearing mInputState alone, so the holder is dropped here
    // for all of them.
    if (mInputState == 0) {
        mHolder = Holder::None;
    }
    return out;
}

void BoardGestures::RecogniseFingers(float aScale, std::vector<Gesture>& aOut) {
    const bool two = mHeld.GetTouchCount() == 2;
    if (mInputState == 0) {
        if (two) {
            mTouchIdA = mHeld.GetTouch(0).fingerId;
            mTouchIdB = mHeld.GetTouch(1).fingerId;
            mTouchPrevA = mHeld.GetTouch(0).position;
            mTouchPrevB = mHeld.GetTouch(1).position;
            mInputState = 1;
            mHolder = Holder::Fingers;
        }
        return;
    }
    // A lifted, added or exchanged finger ends the gesture. If two fingers are still down, the
    // next call starts afresh from their positions, so the board does not jump.
    if (!two || mHeld.GetTouch(0).fingerId != mTouchIdA || mHeld.GetTouch(1).fingerId != mTouchIdB) {
        mInputState = 0;
        return;
    }
    const eng::Touch& ta = mHeld.GetTouch(0);
    const eng::Touch& tb = mHeld.GetTouch(1);
    // A still finger makes the frame do nothing: the previous positions stay.
    if (ta.phase != eng::TouchPhase::Moved || tb.phase != eng::TouchPhase::Moved) {
        return;
    }
    // Measured from the last step in which both fingers moved, so what one finger did while the
    // other rested is included.
    const eng::Vec2 a{ta.position.x - mTouchPrevA.x, ta.position.y - mTouchPrevA.y};
    const eng::Vec2 b{tb.position.x - mTouchPrevB.x, tb.position.y - mTouchPrevB.y};
    // The product of both lengths, which divides the dot product below. Near zero there is no
    // angle to take, and the frame counts as a pan. Movements (10, 0) and (-10, 0) give r = 100,
    // cosine -1 and 180 degrees: a zoom. (10, 0) and (0, 10) give 90 degrees: a pan.
    const float r = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
    bool zoom = false;
    if (r >= 1e-15f) {
        // Rounding can push the quotient just past -1 or 1, where acos gives NaN and opposite
        // fingers would pass for a pan.
        const float cosine = std::clamp((a.x * b.x + a.y * b.y) / r, -1.0f, 1.0f);
        zoom = float(std::acos(double(cosine))) * DEGREES > ZOOM_ANGLE;
    }
    // Gestures are measured in canvas units, like the drags: the same movement of the hand pans and zooms
    // alike on every screen.
    if (aScale > 0.0f) {
        Gesture g;
        if (zoom) {
            const eng::Vec2 now{ta.position.x - tb.position.x, ta.position.y - tb.position.y};
            const eng::Vec2 before{mTouchPrevA.x - mTouchPrevB.x, mTouchPrevA.y - mTouchPrevB.y};
            g.kind = Gesture::Kind::Zoom;
            // Positive when the fingers part: from 200 to 260 pixels at scale 2 is an amount of
            // 30.
            g.amount = (Length(now) - Length(before)) / aScale;
        } else {
            g.kind = Gesture::Kind::Pan;
            g.movement = eng::Vec2{(a.x + b.x) * 0.5f / aScale, (a.y + b.y) * 0.5f / aScale};
        }
        aOut.push_back(g);
    }
    // Moved on even when the scale was unusable, so the dropped movement does not arrive later in
    // one jump.
    mTouchPrevA = ta.position;
    mTouchPrevB = tb.position;
}

// True when a pan started, went on or ended in this call, which keeps Recognise from trying the
// keys as well.
bool BoardGestures::RecogniseButtonPan(const Frame& aFrame, std::vector<Gesture>& aOut) {
    const eng::Vec2 mouse = mHeld.GetMousePosition();
    if (mInputState == 0) {
        if (aFrame.helpShown) {
            return false;
        }
        // With Z or X held the left button makes those keys' gestures instead.
        const bool keys = mHeld.GetKey(eng::Key::Z) || mHeld.GetKey(eng::Key::X);
        // Buttons 1 and 2 come before the left one and start anywhere; the left one must also miss
        // the pieces and controls. A fresh press is needed, so a drag that began on a piece does
        // not turn into a pan once it leaves it.
        for (int button : {1, 2, 0}) {
            if (!mHeld.GetMouseButtonDown(button) ||
                (button == 0 && (keys || (aFrame.takesPointer && aFrame.takesPointer(mouse))))) {
                continue;
            }
            mInputState = 1;
            mHolder = Holder::Button;
            mPanButton = button;
            mPrevInput = mouse;
            return true;
        }
        return false;
    }
    // The movement up to the release point still pans; the board follows the pointer exactly.
    if (mouse.x != mPrevInput.x || mouse.y != mPrevInput.y) {
        Gesture g;
        g.kind = Gesture::Kind::Follow;
        g.from = mPrevInput;
        g.at = mouse;
        aOut.push_back(g);
    }
    mPrevInput = mouse;
    if (!mHeld.GetMouseButton(mPanButton)) {
        mInputState = 0;
        mPanButton = -1;
    }
    return true;
}

// Starts from what is held, not from a press, so the key may go down before or after the button.
void BoardGestures::RecogniseKeys(float aScale, std::vector<Gesture>& aOut) {
    const bool pan = mHeld.GetKey(eng::Key::Z);
    const bool zoom = mHeld.GetKey(eng::Key::X);
    const bool button = mHeld.GetMouseButton(0);
    if (mInputState == 0) {
        if ((pan || zoom) && button) {
            mInputState = 1;
            mHolder = Holder::Keys;
            mPrevInput = mHeld.GetMousePosition();
        }
        return;
    }
    if (!button) {
        mInputState = 0;
        return;
    }
    const eng::Vec2 mouse = mHeld.GetMousePosition();
    const eng::Vec2 d{mouse.x - mPrevInput.x, mouse.y - mPrevInput.y};
    // Stored before the scale is looked at, so movement in a frame without a usable scale is lost,
    // not saved up.
    mPrevInput = mouse;
    if (!pan && !zoom) {
        mInputState = 0;
    } else if (aScale > 0.0f) {
        Gesture g;
        // The keys are read anew in each call: changing from Z to X in mid-drag turns the pan into
        // a zoom, and Z wins when both are held. At scale 2 a drag of (30, 10) pans by (15, 5) or
        // zooms by 15; the vertical part does not zoom.
        if (pan) {
            g.kind = Gesture::Kind::Pan;
            g.movement = eng::Vec2{d.x / aScale, d.y / aScale};
        } else {
            g.kind = Gesture::Kind::Zoom;
            g.amount = d.x / aScale;
        }
        aOut.push_back(g);
    }
}
