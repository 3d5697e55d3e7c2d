#pragma once
// The screen fader: every page change after start-up is a cross-fade. Begin photographs the finished
// screen at the end of the frame, lays the photograph over the whole canvas, calls the callback (which
// switches the page underneath) and then lets the photograph fade out, so the old screen dissolves into the
// new one. One fade runs at a time.

#include "platform/Texture.h"
#include "platform/Ui.h"

#include <functional>
#include <memory>

using FaderReadyCallback = std::function<void()>;

class Fader : public eng::Component {
public:
    std::shared_ptr<eng::Texture> mScreenShot;
    eng::Ref<eng::RawImage> mTexture;  // the overlay; empty until the capture is made
    float mAlpha = 1.0f;
    FaderReadyCallback mFaderReadyCallback;
    static inline bool mIsWorking = false;

    // Starts a fade whose callback runs at the end of this frame. Returns false, and does nothing, while
    // another fade runs (or when there is no root to put the overlay under): the callback is never called.
    static bool Begin(FaderReadyCallback aFaderReadyCallback);

    void Update() override;
    void OnDestroy() override;

private:
    // End of the frame of Begin: capture the screen, then MakeTexture.
    void TakeScreenshot();
    // The overlay over the fader's node, then the callback.
    void MakeTexture();
    // Removes the fader's node and frees the fader for the next fade.
    void Finish();

    bool mCaptureRan = false;  // the end-of-frame capture step has run (with or without a capture)
    bool mHoldsBusy = false;   // this fader set mIsWorking and has not released it yet
};
