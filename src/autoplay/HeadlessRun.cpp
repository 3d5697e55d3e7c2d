/*
 * Drives a headless application for tests and scripts: the constructor builds the options for the
 * SDL application, and the Push methods turn synthetic input into engine events. Positions given
 * from the top left are converted by ToScreen before they are queued. The mouse position is kept
 * between calls, because wheel and drop events take theirs from it. Frames are read back through
 * Capture, which WriteShot uses to write a PNG.
 */
#include "autoplay/HeadlessRun.h"

#include <system_error>

namespace eng {

namespace {

SdlAppOptions HeadlessOptions(int aWidth, int aHeight, std::filesystem::path aAssetRoot,
                              std::filesystem::path aPrefsFile, bool aDrawing) {
    SdlAppOptions options;
    options.headless = true;
    options.drawing = aDrawing;
    options.width = aWidth;
    options.height = aHeight;
    options.assetRoot = std::move(aAssetRoot);
    options.prefsFile = std::move(aPrefsFile);
    return options;
}

} // namespace

// mDrawing is declared before mApp and so is set first; the options for mApp read it, so the two
// members must keep that order.
HeadlessRun::HeadlessRun(int aWidth, int aHeight, std::filesystem::path aAssetRoot, std::filesystem::path aPrefsFile,
                         Drawing aDrawing)
    : mDrawing(aDrawing == Drawing::On),
      mApp(HeadlessOptions(aWidth, aHeight, std::move(aAssetRoot), std::move(aPrefsFile), mDrawing)) {
    mApp.GetEngine().SetLogToStderr(false);
}

Vec2 HeadlessRun::ToScreen(float aX, float aY) {
    // With a height of 960, pixel (0, 0) becomes (0.5, 959.5) and row 959 becomes y 0.5.
    const float h = static_cast<float>(GetEngine().GetScreenHeight());
    return {aX + 0.5f, h - (aY + 0.5f)};
}

void HeadlessRun::PushMouse(InputEvent::Type aType, float aX, float aY, int aButton) {
    InputEvent e;
    e.type = aType;
    e.id = aButton;
    e.position = ToScreen(aX, aY);
    // Only mouse events update this position; touches leave it alone, so a later wheel or drop
    // stays where the mouse was.
    mMouse = e.position;
    GetEngine().PushEvent(e);
}

void HeadlessRun::PushTouch(InputEvent::Type aType, int aFinger, float aX, float aY) {
    InputEvent e;
    e.type = aType;
    e.id = aFinger;
    e.position = ToScreen(aX, aY);
    GetEngine().PushEvent(e);
}

void HeadlessRun::PushKey(InputEvent::Type aType, Key aKey) {
    InputEvent e;
    e.type = aType;
    e.key = aKey;
    GetEngine().PushEvent(e);
}

void HeadlessRun::PushWheel(float aNotches) {
    InputEvent e;
    e.type = InputEvent::Type::MouseWheel;
    e.position = mMouse;
    e.wheel = aNotches;
    GetEngine().PushEvent(e);
}

void HeadlessRun::PushDrop(const std::string& aPath) {
    InputEvent e;
    e.type = InputEvent::Type::FileDrop;
    e.path = aPath;
    e.position = mMouse;
    GetEngine().PushEvent(e);
}

void HeadlessRun::PushAppEvent(InputEvent::Type aType) {
    InputEvent e;
    e.type = aType;
    GetEngine().PushEvent(e);
}

std::shared_ptr<Texture> HeadlessRun::Capture() {
    if (GetEngine().GetFrameCount() == 0 || !mDrawing) {
        return nullptr;
    }
    // The software renderer draws into the window's surface, which keeps the presented frame until the
    // next one is drawn, so it can be read back between steps.
    return mApp.GetBackend().CaptureFrame();
}

bool HeadlessRun::WriteShot(const std::filesystem::path& aFile) {
    auto frame = Capture();
    if (frame == nullptr) {
        return false;
    }
    // A bare file name has no parent to create. An error from creating the folders is not reported
    // here; the result is that of WritePng.
    if (aFile.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(aFile.parent_path(), ec);
    }
    return WritePng(aFile, frame->GetWidth(), frame->GetHeight(), frame->GetPixels().data());
}

} // namespace eng
