#pragma once
// The way back to the start of the view (no pan, zoom 1): the Home key, or a double tap on the empty board,
// starts a short glide there. Told from each frame's input events; the board applies the glide.

#include "platform/Input.h"
#include "platform/Types.h"

#include <functional>
#include <vector>

class HomeView {
public:
    static constexpr float GLIDE_TIME = 0.35f;      // seconds from wherever the view is to the start
    static constexpr double DOUBLE_TAP_TIME = 0.4;  // seconds from the first tap's release to the second's
    static constexpr float TAP_SLOP = 12.0f;        // screen pixels a tap may move between press and release
    static constexpr float DOUBLE_TAP_SLOP = 48.0f; // screen pixels between the two taps of a double tap

    // Whether this frame's events ask for the start: Home went down, or a second tap on the empty board
    // (where aTakesPointer is false) followed a first one in time and near it. aNow is the clock (seconds).
    bool Asked(const std::vector<eng::InputEvent>& aEvents, double aNow,
               const std::function<bool(eng::Vec2)>& aTakesPointer);
    // Starts the glide from the view's offset and zoom now.
    void Begin(eng::Vec2 aOffset, float aZoom);
    void Stop() { mGliding = false; }
    bool IsGliding() const { return mGliding; }
    // Advances the glide by aDt seconds and gives the view's offset and zoom for now; the glide ends at the
    // start itself.
    void Step(float aDt, eng::Vec2& aOffset, float& aZoom);

private:
    bool mGliding = false;
    float mTime = 0.0f;
    eng::Vec2 mFromOffset{};
    float mFromZoom = 1.0f;
    bool mPressed = false;     // a press on the empty board that may become a tap
    int mPressId = 0;          // its mouse button, or finger + 1000
    eng::Vec2 mPressAt{};
    double mLastTap = -1.0;    // release time of the last single tap on the empty board; -1 for none
    eng::Vec2 mLastTapAt{};
};
