#include "shell/Fader.h"

#include "platform/Engine.h"
#include "shell/MyTools.h"
#include "shell/Zelkor.h"

#include <algorithm>

bool Fader::Begin(FaderReadyCallback aFaderReadyCallback) {
    if (mIsWorking) {
        return false;
    }
    Zelkor* root = Zelkor::mZelkor.Get();
    eng::Node* cameraRoot = root != nullptr ? root->CameraRoot.Get() : nullptr;
    if (cameraRoot == nullptr) {
        return false;
    }
    eng::Node* node = MyTools::AddChild(cameraRoot, "Fader");
    Fader* fader = node->AddComponent<Fader>();
    if (eng::Node* canvas = root->mCanvasUUI.Get()) {
        node->Layout().sizeDelta = canvas->Layout().sizeDelta;
    } else {
        node->Layout().sizeDelta = node->GetScene().GetEngine().GetCanvasSize();
    }
    fader->mAlpha = 1.0f;
    fader->mTexture = nullptr;
    fader->mFaderReadyCallback = std::move(aFaderReadyCallback);
    fader->StartEndOfFrame([fader] {
        fader->TakeScreenshot();
        return false;
    });
    fader->mHoldsBusy = true;
    mIsWorking = true;
    return true;
}

void Fader::TakeScreenshot() {
    eng::IBackend* backend = GetEngine().GetBackend();
    mScreenShot = backend != nullptr ? backend->CaptureFrame() : nullptr;
    if (mScreenShot != nullptr) {
        mScreenShot->Apply();
    }
    MakeTexture();
}

void Fader::MakeTexture() {
    mCaptureRan = true;
    if (mScreenShot != nullptr) {
        eng::Node* tex = MyTools::AddChild(GetNode(), "Tex");
        auto* image = tex->AddComponent<eng::RawImage>();
        image->texture = mScreenShot;
        // The overlay only shows the old screen: presses during the fade reach the page below.
        image->raycastTarget = false;
        tex->Layout().anchorMin = {0.0f, 0.0f};
        tex->Layout().anchorMax = {1.0f, 1.0f};
        tex->Layout().pivot = {0.5f, 0.5f};
        tex->Layout().sizeDelta = {0.0f, 0.0f};
        tex->SetAnchoredPosition({0.0f, 0.0f});
        mTexture = image;
    }
    mAlpha = 0.999f;
    // Moved out first: a callback may start the next fade only after this one, and must not run twice.
    FaderReadyCallback callback = std::move(mFaderReadyCallback);
    mFaderReadyCallback = nullptr;
    if (callback) {
        callback();
    }
}

void Fader::Update() {
    if (!mCaptureRan) {
        return;  // begun from end-of-frame code: the capture comes at the end of this frame
    }
    eng::RawImage* overlay = mTexture.Get();
    if (overlay == nullptr) {
        Finish();  // nothing could be captured: the switch happened without a cross-fade
        return;
    }
    if (mAlpha >= 1.0f) {
        return;
    }
    mAlpha -= std::min(4.0f * GetEngine().GetDeltaTime(), 0.05f);
    if (mAlpha > 0.0f) {
        overlay->color.a = mAlpha;
    } else {
        Finish();
    }
}

void Fader::Finish() {
    GetNode()->Destroy();
    mHoldsBusy = false;
    mIsWorking = false;
}

void Fader::OnDestroy() {
    // However the node goes, the fader must not stay busy for good: no page could ever change again.
    // A fader that already finished leaves the flag alone: it may belong to the next fade by now.
    if (mHoldsBusy) {
        mHoldsBusy = false;
        mIsWorking = false;
    }
}
