#pragma once
// Input state of the current frame, filled from the event queue at the start of each step.

#include "platform/Types.h"

#include <string>
#include <vector>

namespace eng {

enum class Key { Unknown, Escape, Z, X, Space, Return, Back, Left, Right, Up, Down, F11, Alt, Home, End, PageUp, PageDown };

// The device an event's pointer comes from. Systems also copy one device's pointer into the other's
// events (a touch sent again as mouse events, the mouse sent again as a touch, for programs that know only
// one): such a copy says which device really made it, and the engine takes every pointer from its own
// device's events only, so a press is never seen twice.
enum class InputSource {
    Native,  // the device the event's type names: the mouse for mouse events, a finger for touch events
    Mouse,
    Touch,   // a finger on a touch screen
    Pen,     // a pen or stylus, where the system tells it apart (as mouse or as touch events)
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{};  // screen pixels, origin bottom-left, y up
    Vec2 deltaPosition{};
    TouchPhase phase = TouchPhase::Began;
    InputSource source = InputSource::Touch;  // a finger, or a pen
};

// One queued input event. Positions are screen pixels, origin bottom-left, y up.
struct InputEvent {
    enum class Type { MouseDown, MouseUp, MouseMove, MouseWheel, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp,
                      Quit, AppBackground, AppForeground, FileDrop,
                      MouseLeave };  // the mouse left the window
    Type type = Type::MouseMove;
    int id = 0;     // finger id for touches, button (0 = left) for the mouse
    Vec2 position{};
    float wheel = 0.0f;
    Key key = Key::Unknown;
    std::string path;  // FileDrop: the dropped file as the system names it (UTF-8)
    InputSource source = InputSource::Native;

    bool IsMouse() const {
        return type == Type::MouseDown || type == Type::MouseUp || type == Type::MouseMove ||
               type == Type::MouseWheel;
    }
    bool IsTouch() const { return type == Type::TouchDown || type == Type::TouchMove || type == Type::TouchUp; }
    // The device that made the event: Native read as the device its type names.
    InputSource GetSource() const {
        if (source != InputSource::Native) {
            return source;
        }
        return IsTouch() ? InputSource::Touch : InputSource::Mouse;
    }
    // A pointer event copied from another device: mouse events made from a touch, touch events made from
    // the mouse.
    bool IsCopy() const {
        return (IsMouse() && source == InputSource::Touch) || (IsTouch() && source == InputSource::Mouse);
    }
};

class Input {
public:
    int GetTouchCount() const { return static_cast<int>(mTouches.size()); }
    const Touch& GetTouch(int aIndex) const { return mTouches.at(static_cast<size_t>(aIndex)); }
    const std::vector<Touch>& GetTouches() const { return mTouches; }

    bool GetMouseButton(int aButton) const;
    bool GetMouseButtonDown(int aButton) const;
    bool GetMouseButtonUp(int aButton) const;
    Vec2 GetMousePosition() const { return mMousePosition; }
    float GetMouseWheel() const { return mWheel; }

    bool GetKey(Key aKey) const;
    bool GetKeyDown(Key aKey) const;
    bool GetKeyUp(Key aKey) const;
    // The key was let go this frame and nothing had used its press: one press is one action, so what a
    // press already did (closing a page, opening one) is not done again by its release.
    bool GetKeyUpUnused(Key aKey) const;
    // Marks the press of every key held now (or pressed this frame) as used.
    void UseHeldKeys();
    // Any key, mouse button or touch held / went down this frame.
    bool AnyKey() const;
    bool AnyKeyDown() const;
    // Files dropped on the window this frame, in the order they came.
    const std::vector<std::string>& GetDroppedFiles() const { return mDroppedFiles; }

    // This frame's events, in the order they came (copies of another device's pointer left out).
    const std::vector<InputEvent>& GetEvents() const { return mEvents; }

    // Applies one frame's events (the engine calls this at the start of a step). Copies of another
    // device's pointer (InputEvent::IsCopy) change nothing.
    void BeginFrame(const std::vector<InputEvent>& aEvents);

private:
    std::vector<Touch> mTouches;
    bool mMouse[3]{};
    bool mMouseDown[3]{};
    bool mMouseUp[3]{};
    Vec2 mMousePosition{};
    float mWheel = 0.0f;
    std::vector<Key> mKeysHeld;
    std::vector<Key> mKeysDown;
    std::vector<Key> mKeysUp;
    std::vector<Key> mKeysUsed;    // held keys whose press has been used
    std::vector<Key> mKeysUpUsed;  // keys let go this frame whose press had been used
    bool mTouchBegan = false;  // a touch began this frame (even if it also ended)
    std::vector<std::string> mDroppedFiles;
    std::vector<InputEvent> mEvents;
};

} // namespace eng
