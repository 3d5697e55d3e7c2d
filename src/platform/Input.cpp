/*
 * Turns the queued events of one frame into state that can be polled. BeginFrame first clears what
 * belonged to the last frame, then applies the new events in order, so a later event sees what the
 * earlier ones left. Held keys, held buttons, live touches, the mouse position and the marks on
 * used presses carry over from frame to frame. Between two calls of BeginFrame the getters give
 * steady answers, except GetKeyUpUnused, which UseHeldKeys can change.
 */
#include "platform/Input.h"

#include <algorithm>

namespace eng {

namespace {

bool Contains(const std::vector<Key>& aKeys, Key aKey) {
    return std::find(aKeys.begin(), aKeys.end(), aKey) != aKeys.end();
}

// Guards the three-element button arrays: button 3 or -1 reads as not pressed.
bool ValidButton(int aButton) { return aButton >= 0 && aButton < 3; }

} // namespace

bool Input::GetMouseButton(int aButton) const { return ValidButton(aButton) && mMouse[aButton]; }
bool Input::GetMouseButtonDown(int aButton) const { return ValidButton(aButton) && mMouseDown[aButton]; }
bool Input::GetMouseButtonUp(int aButton) const { return ValidButton(aButton) && mMouseUp[aButton]; }

bool Input::GetKey(Key aKey) const { return Contains(mKeysHeld, aKey); }
bool Input::GetKeyDown(Key aKey) const { return Contains(mKeysDown, aKey); }
bool Input::GetKeyUp(Key aKey) const { return Contains(mKeysUp, aKey); }

bool Input::GetKeyUpUnused(Key aKey) const { return Contains(mKeysUp, aKey) && !Contains(mKeysUpUsed, aKey); }

void Input::UseHeldKeys() {
    for (Key key : mKeysHeld) {
        // The check keeps the list from growing when this is called on several frames of one long
        // press.
        if (!Contains(mKeysUsed, key)) {
            mKeysUsed.push_back(key);
        }
    }
    // A press and its release within one frame: the release is this frame's too.
    for (Key key : mKeysDown) {
        // Such a key has already left mKeysHeld, so the loop above misses it.
        if (Contains(mKeysUp, key) && !Contains(mKeysUpUsed, key)) {
            mKeysUpUsed.push_back(key);
        }
    }
}

bool Input::AnyKey() const {
    if (!mKeysHeld.empty() || mMouse[0] || mMouse[1] || mMouse[2]) {
        return true;
    }
    // A released touch stays in the list for the rest of its frame, so its phase decides, not its
    // presence.
    return std::any_of(mTouches.begin(), mTouches.end(), [](const Touch& t) {
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
}

bool Input::AnyKeyDown() const {
    return !mKeysDown.empty() || mMouseDown[0] || mMouseDown[1] || mMouseDown[2] || mTouchBegan;
}

void Input::BeginFrame(const std::vector<InputEvent>& aEvents) {
    // What happened last frame is over: released touches leave, the rest stand still until they move.
    std::erase_if(mTouches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : mTouches) {
        t.phase = TouchPhase::Stationary;
        // Moves add to the delta, so it has to start each frame at zero.
        t.deltaPosition = {};
    }
    std::fill(std::begin(mMouseDown), std::end(mMouseDown), false);
    std::fill(std::begin(mMouseUp), std::end(mMouseUp), false);
    mKeysDown.clear();
    mKeysUp.clear();
    // mKeysUsed is not cleared here: a mark must last until the key's release, which may be many
    // frames later.
    mKeysUpUsed.clear();
    mWheel = 0.0f;
    mTouchBegan = false;
    mDroppedFiles.clear();
    // aEvents must not be the vector that GetEvents returns, as this would empty it before the
    // loop.
    mEvents.clear();

    for (const InputEvent& e : aEvents) {
        if (e.IsCopy()) {
            continue;
        }
        // Stored after the copy check, so GetEvents lists just the events that the state was built
        // from.
        mEvents.push_back(e);
        switch (e.type) {
        case InputEvent::Type::MouseDown:
            mMousePosition = e.position;
            if (ValidButton(e.id)) {
                mMouse[e.id] = true;
                // Kept apart from mMouse: a click that starts and ends within one frame leaves
                // mMouse false but both the down and up flags true.
                mMouseDown[e.id] = true;
            }
            break;
        case InputEvent::Type::MouseUp:
            mMousePosition = e.position;
            if (ValidButton(e.id)) {
                mMouse[e.id] = false;
                mMouseUp[e.id] = true;
            }
            break;
        case InputEvent::Type::MouseMove:
            mMousePosition = e.position;
            break;
        case InputEvent::Type::MouseWheel:
            mWheel += e.wheel;
            break;
        case InputEvent::Type::TouchDown: {
            // An id still in the list, such as a finger lifted and put down again within one
            // frame, has its entry replaced, so an id never appears twice.
            auto it = std::find_if(mTouches.begin(), mTouches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
            if (it == mTouches.end()) {
                mTouches.push_back(Touch{e.id, e.position, {}, TouchPhase::Began, e.GetSource()});
            } else {
                *it = Touch{e.id, e.position, {}, TouchPhase::Began, e.GetSource()};
            }
            mTouchBegan = true;
            break;
        }
        case InputEvent::Type::TouchMove: {
            auto it = std::find_if(mTouches.begin(), mTouches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
            // Moves of unknown fingers are ignored, and a late move cannot bring an ended touch
            // back to Moved.
            if (it != mTouches.end() && it->phase != TouchPhase::Ended) {
                // Measured before the position is overwritten, so several moves add up: x going
                // 10, 14, 20 gives 4 + 6 = 10.
                it->deltaPosition.x += e.position.x - it->position.x;
                it->deltaPosition.y += e.position.y - it->position.y;
                it->position = e.position;
                // Began outlasts moves in the same frame, so the start of the touch can still be
                // seen.
                if (it->phase != TouchPhase::Began) {
                    it->phase = TouchPhase::Moved;
                }
            }
            break;
        }
        case InputEvent::Type::TouchUp: {
            auto it = std::find_if(mTouches.begin(), mTouches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
            if (it != mTouches.end()) {
                it->deltaPosition.x += e.position.x - it->position.x;
                it->deltaPosition.y += e.position.y - it->position.y;
                it->position = e.position;
                it->phase = TouchPhase::Ended;
            }
            break;
        }
        case InputEvent::Type::KeyDown:
            // A second down of a held key is its repeat: no new press.
            if (!Contains(mKeysHeld, e.key)) {
                mKeysHeld.push_back(e.key);
                mKeysDown.push_back(e.key);
            }
            break;
        case InputEvent::Type::KeyUp:
            if (Contains(mKeysHeld, e.key)) {
                std::erase(mKeysHeld, e.key);
            }
            // The mark passes from the press to its release, which makes GetKeyUpUnused false for
            // this frame and leaves the next press unmarked.
            if (Contains(mKeysUsed, e.key)) {
                std::erase(mKeysUsed, e.key);
                if (!Contains(mKeysUpUsed, e.key)) {
                    mKeysUpUsed.push_back(e.key);
                }
            }
            // A release is reported even if its press was never seen.
            if (!Contains(mKeysUp, e.key)) {
                mKeysUp.push_back(e.key);
            }
            break;
        case InputEvent::Type::FileDrop:
            mDroppedFiles.push_back(e.path);
            break;
        // These change no state, but they can be read through GetEvents.
        case InputEvent::Type::Quit:
        case InputEvent::Type::AppBackground:
        case InputEvent::Type::AppForeground:
        case InputEvent::Type::MouseLeave:
            break;
        }
    }
}

} // namespace eng
