#pragma once
// The game without a screen: dummy video and audio drivers, the software renderer, a fixed frame time of
// 1/30 s and synthetic input. Tests and the autoplay tool drive the real rendering path through it and read
// frames back; a run made without drawing steps and lays out the game the same way but draws nothing (the
// page and whole-game tests that never look at pixels).

#include "platform/sdl/SdlApp.h"

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class HeadlessRun {
public:
    static constexpr float FRAME_TIME = 1.0f / 30.0f;

    enum class Drawing { On, Off };

    // aPrefsFile: where the preferences live (empty: in memory only, never the player's store).
    explicit HeadlessRun(int aWidth = 540, int aHeight = 960, std::filesystem::path aAssetRoot = {},
                         std::filesystem::path aPrefsFile = {}, Drawing aDrawing = Drawing::On);

    bool IsOk() const { return mApp.IsOk(); }
    SdlApp& GetApp() { return mApp; }
    Engine& GetEngine() { return mApp.GetEngine(); }
    Scene& GetScene() { return mApp.GetEngine().GetScene(); }

    bool LoadScene(const std::string& aResource = "scene") { return mApp.LoadScene(aResource); }
    void Step(int aFrames = 1) { mApp.StepFrames(aFrames, FRAME_TIME); }

    // Input in screenshot coordinates: pixels, origin at the TOP-left of the window.
    // aButton: 0 left, 1 right, 2 middle (for presses and releases).
    void PushMouse(InputEvent::Type aType, float aX, float aY, int aButton = 0);
    void PushTouch(InputEvent::Type aType, int aFinger, float aX, float aY);
    void PushKey(InputEvent::Type aType, Key aKey);
    // Mouse wheel notches (positive = away from the user) where the mouse was last put.
    void PushWheel(float aNotches);
    // A file dropped on the window, named as the system would name it.
    void PushDrop(const std::string& aPath);
    // An application event without a position (quit, background, foreground).
    void PushAppEvent(InputEvent::Type aType);
    // Screenshot coordinates to engine screen pixels (bottom-left origin, y up); a whole pixel stands for
    // its centre.
    Vec2 ToScreen(float aX, float aY);

    bool IsDrawing() const { return mDrawing; }

    // The last stepped frame read back: RGB, row 0 at the bottom. Null before any step and in a run
    // without drawing.
    std::shared_ptr<Texture> Capture();
    // Writes Capture() as PNG. False when there is no frame or the file cannot be written.
    bool WriteShot(const std::filesystem::path& aFile);

private:
    bool mDrawing = true;
    SdlApp mApp;
    Vec2 mMouse{};  // engine screen pixels of the last mouse event
};

} // namespace eng
