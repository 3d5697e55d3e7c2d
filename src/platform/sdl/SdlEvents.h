#pragma once
// Turns SDL's events into the engine's input queue: mouse, finger touches, keys, window size,
// quit and files dropped on the window.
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
    void Handle(const SDL_Event& aEvent);

    // A point of the window (top-left origin, window coordinates) in engine screen pixels.
    Vec2 WindowToScreen(float aX, float aY) const;

private:
    // A small, stable id per finger on the screen: the lowest id not held by another finger.
    int FingerId(int64_t aSdlFinger, bool aDown);
    void ReleaseFinger(int64_t aSdlFinger);
    void Push(InputEvent::Type aType, int aId, Vec2 aPosition);

    Engine& mEngine;
    SdlBackend& mBackend;
    std::map<int64_t, int> mFingers;
    Vec2 mMouse{};
};

// The engine's key for an SDL key code, Key::Unknown for keys the game does not use.
Key KeyFromSdl(int32_t aSdlKey);

} // namespace eng
