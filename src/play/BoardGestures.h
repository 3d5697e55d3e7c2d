#pragma once
// The board's pan and zoom gestures, recognised from the input events of each frame: two fingers pan
// (moving together) or zoom (moving apart or closer), and the mouse pans by a drag with the right or middle
// button anywhere or with the left button from the empty board, pans with Z and zooms with X held while the
// left button drags, and zooms with the wheel about the pointer. Which device makes a gesture is told by the
// events themselves, so fingers and the mouse work on every platform, and one gesture at a time holds the
// board: while it lasts, the other device's gestures do not start.
//
// The board feeds every frame's events (Feed) and asks for the gestures in the frames it takes them
// (Recognise); the answer is what to apply, in order. What was held down before the first frame fed is not
// known: a gesture starts from fingers and presses seen arriving.

#include "platform/Input.h"
#include "platform/Types.h"

#include <functional>
#include <vector>

class BoardGestures {
public:
    struct Gesture {
        enum class Kind {
            Pan,        // move the board by movement (canvas units)
            Zoom,       // change the zoom by amount x 0.005
            WheelZoom,  // the wheel: amount notches about the board point under at (screen pixels)
            Follow,     // move the board so that its point under from (screen pixels) comes under at
        };
        Kind kind = Kind::Pan;
        eng::Vec2 movement{};
        float amount = 0.0f;
        eng::Vec2 from{};
        eng::Vec2 at{};
    };

    // What the board tells about the frame.
    struct Frame {
        float scale = 0.0f;         // screen pixels per canvas unit; 0 when unusable (movements are dropped)
        bool helpShown = false;     // the hint frame is not hidden: no mouse pan starts and the wheel waits
        // Whether a left press at a screen point reaches a piece or a control (a press elsewhere pans).
        std::function<bool(eng::Vec2)> takesPointer;
    };

    // One frame's events, every frame (also those in which the board takes no gestures), so that what is
    // held down is known when it asks.
    void Feed(const std::vector<eng::InputEvent>& aEvents);
    // This frame's gestures.
    std::vector<Gesture> Recognise(const Frame& aFrame);
    // A pan or zoom gesture holds the board (the board then takes no piece input).
    bool IsActive() const { return mInputState != 0; }

private:
    enum class Holder { None, Fingers, Keys, Button };

    void RecogniseFingers(float aScale, std::vector<Gesture>& aOut);
    // A drag pan with a mouse button: started on its press, following the pointer until its release.
    bool RecogniseButtonPan(const Frame& aFrame, std::vector<Gesture>& aOut);
    void RecogniseKeys(float aScale, std::vector<Gesture>& aOut);

    eng::Input mHeld;             // what the fed events hold down now, as the engine's input reads them
    int mInputState = 0;          // 1 while a pan or zoom gesture is active
    Holder mHolder = Holder::None;
    eng::Vec2 mPrevInput{};       // mouse position at the previous frame of a mouse gesture, screen pixels
    int mPanButton = -1;          // the mouse button of a drag pan while it lasts
    int mTouchIdA = 0;            // the fingers of a touch gesture
    int mTouchIdB = 0;
    eng::Vec2 mTouchPrevA{};      // their positions at the previous step, screen pixels
    eng::Vec2 mTouchPrevB{};
};
