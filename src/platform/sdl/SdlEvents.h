#pragma once
// Turns SDL's events into the engine's input queue: mouse, finger touches, keys, window size,
// quit and files dropped on the window. Every pointer event says which device made it, the copies SDL
// makes of one device's pointer as the other's events included.
// Positions become screen pixels with the origin at the bottom-left and y up.

#include "platform/Engine.h"

#include <cstdint>
#include <map>

union SDL_Event;

namespace eng {

class SdlBackend;

class SdlEvents {
public:
    SdlEvents(Engine& aEngine, SdlBackend& aBackend);

    // Handles every event waiting in SDL's queue.
    void Pump();
    // Sleeps until an event arrives or aTimeoutMs have passed, then handles what is waiting. Returns
    // whether an event arrived.
    bool WaitAndPump(int aTimeoutMs);
    void Handle(const SDL_Event& aEvent);

    // A point of the window (top-left origin, window coordinates) in engine screen pixels.
    Vec2 WindowToScreen(float aX, float aY) const;
    // A point of the drawing surface (top-left origin, output pixels) in engine screen pixels: relative to
    // the game's screen inside it, y up.
    Vec2 OutputToScreen(float aX, float aY) const;

private:
    // A small, stable id per finger on the screen: the lowest id not held by another finger.
    int FingerId(int64_t aSdlFinger, bool aDown);
    void ReleaseFinger(int64_t aSdlFinger);
    void Push(InputEvent::Type aType, int aId, Vec2 aPosition, InputSource aSource = InputSource::Native);

    Engine& mEngine;
    SdlBackend& mBackend;
    std::map<int64_t, int> mFingers;
    Vec2 mMouse{};
};

// The engine's key for an SDL key code, Key::Unknown for keys the game does not use.
Key KeyFromSdl(int32_t aSdlKey);
// The device behind an SDL mouse event of mouse aWhich: Touch for the mouse events SDL makes from touches
// (SDL_TOUCH_MOUSEID), which the engine then leaves to the touches' own events.
InputSource MouseEventSource(uint32_t aWhich);

} // namespace eng
