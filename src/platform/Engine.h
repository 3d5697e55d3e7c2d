#pragma once
// The engine core: the scene, input, audio mixing, preferences, resources and application services, driven
// one frame at a time by Step(aDt). It never reads a clock or a device: a backend (src/platform/sdl/, or a
// test) hands it the screen size, the frame time and the queued input, and draws what it produces.

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Texture.h"
#include "platform/Types.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// ---- What the core hands the backend to draw -----------------------------------------------------------

struct DrawVertex {
    float x = 0.0f;   // screen pixels, origin TOP-left, y down (ready for the device)
    float y = 0.0f;
    Color32 color{255, 255, 255, 255};
    float u = 0.0f;   // texture coordinates with v = 0 at the TOP row of the displayed image
    float v = 0.0f;

    friend bool operator==(const DrawVertex&, const DrawVertex&) = default;
};

struct DrawBatch {
    const Texture* texture = nullptr;  // null: untextured
    uint64_t textureSerial = 0;        // the texture's identity and version when the list was made
    uint64_t textureVersion = 0;
    int firstIndex = 0;
    int indexCount = 0;
    bool clip = false;                 // scissor to clipRect (screen pixels, top-left origin)
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;

    friend bool operator==(const DrawBatch&, const DrawBatch&) = default;
};

struct DrawList {
    Color32 clearColor{0, 0, 0, 255};
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawBatch> batches;
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // Equal lists draw the same picture: the same triangles, colours, textures (by identity and version)
    // and clipping.
    friend bool operator==(const DrawList&, const DrawList&) = default;
};

// Text rasterising and metrics, served by the backend's font library.
class Graphic;

class IFontService {
public:
    virtual ~IFontService() = default;
    // White glyphs with coverage in alpha, row 0 at the bottom; null for empty text.
    virtual std::shared_ptr<Texture> RenderText(std::string_view aUtf8, int aPixelSize) = 0;
    // Advance width of the text on one line at that size, in pixels of that size.
    virtual float MeasureText(std::string_view aUtf8, int aPixelSize) = 0;
    virtual float LineHeight(int aPixelSize) = 0;
    // Whether the text can show the character: the game's font, or a fallback font, has a glyph for it.
    virtual bool CanDraw(char32_t /*aCodepoint*/) { return true; }
};

// A desktop window: where it is and how large while windowed (kept while it fills the screen, so leaving
// fullscreen restores it), in the window system's coordinates, and whether it fills its screen now.
struct WindowState {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

class IBackend {
public:
    virtual ~IBackend() = default;
    virtual void Render(const DrawList& aList) = 0;
    // The finished frame, screen width x screen height, RGB24, row 0 at the bottom.
    virtual std::shared_ptr<Texture> CaptureFrame() = 0;
    virtual void Present() = 0;
    virtual IFontService& Fonts() = 0;
    // The window, for backends that have one; null otherwise.
    virtual std::optional<WindowState> GetWindowState() const { return std::nullopt; }
    // Makes the window fill its screen, or gives it back its windowed place. False when it cannot.
    virtual bool SetFullscreen(bool /*aOn*/) { return false; }
    // The largest texture side the device takes; 0 when it tells no limit.
    virtual int GetMaxTextureSize() const { return 0; }
    // Whether a graphics device draws: a batch of triangles of one texture costs one call there. A software
    // renderer copies quad by quad, and reads small textures of their own faster than parts of a large one.
    virtual bool IsAccelerated() const { return false; }
};

enum class PlatformKind { Desktop, Android, Web };
enum class Orientation { Portrait, Landscape, Auto };

// ---- The engine ---------------------------------------------------------------------------------------

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running now (set by the constructor, cleared by the destructor). Static game
    // owners that have no node (save data, sound) reach the services through it.
    static Engine* Current();

    void SetBackend(IBackend* aBackend) { mBackend = aBackend; }
    IBackend* GetBackend() const { return mBackend; }

    // One frame: input, pointer events, Start/Update, deferred destruction, draw, end-of-frame routines,
    // present. aDt is the frame time in seconds. aDrawBlend places the drawn frame between the last two
    // steps while interpolating (see SetInterpolating); without it the frame shows the state as it is.
    void Step(float aDt, float aDrawBlend = 1.0f);
    // A loop that draws more often than the game steps (a display faster than the game's frame rate) has
    // the engine note each node's transform at the start of every step, and draws the frames in between
    // with DrawBetween: nodes are drawn part of the way from where the step before left them to where the
    // last step did (aBlend 0 to 1), and what a pointer drags is drawn where the pointer is now. No game
    // code runs and no state changes; the frame is presented only if it differs from the one shown.
    // Off (headless runs, tests), frames show the state exactly as it is and nothing is noted.
    void SetInterpolating(bool aOn) { mInterpolating = aOn; }
    bool IsInterpolating() const { return mInterpolating; }
    void DrawBetween(float aBlend);
    // Whether frames between steps could show anything new: the last step's picture changed, or a pointer
    // is dragging.
    bool IsMoving() const;
    // During a drawn frame (from IDragHandler::OnDrawAhead): draw aNode, with everything below it, moved
    // by aWorld layout units and not blended between steps.
    void ShiftDrawn(const Node& aNode, Vec2 aWorld);
    // Input that arrives between frames; drained at the start of the next Step.
    void PushEvent(const InputEvent& aEvent) { mPending.push_back(aEvent); }
    bool HasPendingEvents() const { return !mPending.empty(); }
    // The draw list of the last Step (for tests and the backend).
    const DrawList& GetDrawList() const { return mDrawList; }
    // A Step draws and presents only when its draw list differs from the last one presented (or an
    // end-of-frame routine may read the frame, or a redraw was asked for): the window keeps showing it.
    // The backend asks for a redraw when the window's contents were lost (uncovered, resized, device reset).
    void RequestRedraw() { mRedrawRequested = true; }
    // Whether the last Step presented a new frame.
    bool WasFramePresented() const { return mFramePresented; }
    // Frames presented so far, by steps and between them.
    int64_t GetPresentedFrames() const { return mPresentedFrames; }
    // Consecutive Steps, up to the last one, in which nothing happened: no input arrived, the picture
    // stayed the same, no sound played and no end-of-frame routine waited. A frame loop may wait for input
    // once this has lasted a few frames, stepping again at least every fraction of a second with the real
    // time that went by, so time-driven state (clocks, timers) stays exact.
    int GetQuietFrames() const { return mQuietFrames; }

    // The desktop's shortcuts for the window: F11, and Alt with Enter, switch fullscreen on and off.
    // Returns whether the backend's window changed.
    bool ToggleFullscreen();

    Scene& GetScene() { return *mScene; }
    Input& GetInput() { return mInput; }
    AudioMixer& GetMixer() { return mMixer; }
    PrefStore& GetPrefs() { return mPrefs; }
    Resources& GetResources() { return mResources; }

    // Application services.
    // Reading the clock (time, frame time, frame count) is noted: see DidLastStepReadClock.
    double GetTime() const {  // seconds since start
        mClockRead = true;
        return mTime;
    }
    float GetDeltaTime() const {  // seconds since the last frame
        mClockRead = true;
        return mDeltaTime;
    }
    int GetFrameCount() const {
        mClockRead = true;
        return mFrameCount;
    }
    // Whether anything read the clock during the last Step: something may be waiting for time to pass (a
    // timer, a count of frames), so a loop that waits for input while nothing happens still steps now and
    // then. After a quiet Step that read no clock, nothing but input, a sound ending or the time it asked
    // to be woken at (WakeAt) can change the game.
    bool DidLastStepReadClock() const { return mLastStepReadClock; }
    // The clock read without noting it, for what changes only at a time it asks to be woken for (WakeAt):
    // a clock label that turns once a second, a timed store.
    double PeekTime() const { return mTime; }
    int PeekFrameCount() const { return mFrameCount; }
    // Asks for a step once the clock reaches aTime, even if nothing else happens by then: a loop that waits
    // for input wakes for it. Each step asks anew; the earliest request of the last step counts.
    void WakeAt(double aTime) { mWakeRequest = std::min(mWakeRequest, aTime); }
    // The clock time the last step asked to be woken at; infinity when it asked for none.
    double GetWakeTime() const { return mWakeTime; }
    // Time that went by between steps while a loop waited for input and nothing read the clock: the clock
    // moves on (GetTime stays the real time since start), but no frame gets it as its frame time, so
    // nothing jumps. Ignored while paused.
    void PassTime(double aSeconds) {
        if (!mPaused && aSeconds > 0.0) {
            mTime += aSeconds;
        }
    }
    int GetTargetFrameRate() const { return mTargetFrameRate; }
    void SetTargetFrameRate(int aFps) { mTargetFrameRate = aFps; }
    int GetScreenWidth() const { return mScreenWidth; }
    int GetScreenHeight() const { return mScreenHeight; }
    void SetScreenSize(int aWidth, int aHeight);
    Orientation GetOrientation() const { return mOrientation; }
    void SetOrientation(Orientation aOrientation) { mOrientation = aOrientation; }
    PlatformKind GetPlatformKind() const { return mPlatformKind; }
    void SetPlatformKind(PlatformKind aKind) { mPlatformKind = aKind; }
    // Ends the run after this frame; every active component hears OnApplicationQuit first (once).
    void Quit();
    bool IsQuitRequested() const { return mQuitRequested; }
    // Background and foreground. While in the background the clock stands still (frames have no time).
    void SetPaused(bool aPaused);
    bool IsPaused() const { return mPaused; }
    void Log(std::string_view aLine);
    // Everything logged so far this run (tests read it); also written to stderr unless silenced.
    const std::vector<std::string>& GetLog() const { return mLog; }
    void SetLogToStderr(bool aOn) { mLogToStderr = aOn; }
    // The platform's own picker of files to import (a browser's file dialog), set by the platform; the
    // files picked arrive as dropped files. Platforms without one (the desktop: files are dropped on the
    // window) leave it unset.
    void SetFilePicker(std::function<void()> aPicker) { mFilePicker = std::move(aPicker); }
    bool HasFilePicker() const { return static_cast<bool>(mFilePicker); }
    void OpenFilePicker() {
        if (mFilePicker) {
            mFilePicker();
        }
    }
    // A uniform random value in [0, 1].
    float RandomValue();
    void SeedRandom(uint32_t aSeed) { mRandom.seed(aSeed); }

    // Screen pixels (origin bottom-left, y up) <-> world layout units (origin at the screen centre).
    float GetCanvasScale() const;  // screen pixels per layout unit
    Vec2 ScreenToWorld(Vec2 aScreen) const;
    Vec2 WorldToScreen(Vec2 aWorld) const;
    // The screen canvas in layout units: (768, 768 x screen height / screen width).
    Vec2 GetCanvasSize() const;

    // The topmost element (last drawn first) that takes pointer hits at aScreen, or null.
    Graphic* HitTest(Vec2 aScreen) const;
    // The component a press of the mouse would reach now, while the mouse rests over the window with no
    // button held (desktop hover); null otherwise. Touches never hover.
    Component* GetHovered() const { return mHovered.Get(); }
    // Runs aStep at the end of every frame (after drawing) while it returns true and aOwner lives.
    void StartEndOfFrame(Component& aOwner, std::function<bool()> aStep);

private:
    struct PointerState {
        int id = 0;
        bool dragging = false;
        Ref<Component> press;  // IPointerDownHandler (and, if it is one, IPointerUpHandler)
        Ref<Component> drag;   // IDragHandler
        Ref<Component> click;  // IPointerClickHandler
        Vec2 pressPosition{};
        Vec2 lastPosition{};     // where the last drag step ended (the press position until the drag begins)
        bool movePending = false;  // moves of this frame not yet delivered
        Vec2 pendingPosition{};
    };
    struct EndOfFrameRoutine {
        Ref<Component> owner;
        std::function<bool()> step;
    };

    void ApplyCanvases();
    void DeliverPointerEvents(const std::vector<InputEvent>& aEvents);
    void PointerPressed(int aId, Vec2 aPosition);
    // Records a move; the frame's moves of one pointer are delivered together as one drag step.
    void PointerMoved(int aId, Vec2 aPosition);
    void FlushMove(int aId);
    void PointerReleased(int aId, Vec2 aPosition);
    void UpdateComponents();
    // The stages of a frame, in the order Step runs them.
    std::vector<InputEvent> TakeInput(float aDt);
    void StepRules(const std::vector<InputEvent>& aEvents);
    // Builds the draw list at aBlend and renders it when it differs from the shown one (or aAlways);
    // returns whether it was the same picture.
    bool DrawFrame(float aBlend, bool aAlways);
    void PresentFrame();
    void BuildDrawList();
    // Where a node is drawn: its world matrix, or, while interpolating, the blended one with drag shifts.
    Affine DrawMatrix(const Node& aNode) const;
    // Whether this frame draws every node where the step left it (no blending, no shifted drags): then
    // DrawMatrix is the node's own world matrix.
    bool DrawsAsStepped() const;
    void AskDragsAhead();
    void RunEndOfFrame();
    // Calls aCall on every component active in the hierarchy (a snapshot: handlers may change the tree).
    void ForEachActiveComponent(const std::function<void(Component&)>& aCall);

    std::unique_ptr<Scene> mScene;
    IBackend* mBackend = nullptr;
    Input mInput;
    AudioMixer mMixer;
    PrefStore mPrefs;
    Resources mResources;
    std::vector<InputEvent> mPending;
    DrawList mDrawList;
    DrawList mPresentedList;  // the draw list of the frame the window shows
    bool mRedrawRequested = true;  // nothing is on screen yet
    bool mFramePresented = false;
    int64_t mPresentedFrames = 0;
    int mQuietFrames = 0;
    std::function<void()> mFilePicker;
    double mTime = 0.0;
    float mDeltaTime = 0.0f;
    int mFrameCount = 0;
    int mTargetFrameRate = 60;
    int mScreenWidth = 540;
    int mScreenHeight = 960;
    Vec2 mCanvasSize{};  // GetCanvasSize for the screen size above, worked out when it is set
    Orientation mOrientation = Orientation::Auto;
    PlatformKind mPlatformKind = PlatformKind::Desktop;
    bool mQuitRequested = false;
    bool mPaused = false;
    bool mLogToStderr = true;
    std::vector<std::string> mLog;
    std::mt19937 mRandom{12345u};
    std::vector<PointerState> mPointers;
    bool mMouseOver = false;  // the mouse is over the window (it moved or clicked there, and no touch came since)
    Vec2 mMouseAt{};
    Ref<Component> mHovered;
    bool mDrawnChanged = true;  // the last frame's picture differed from the one before
    mutable bool mClockRead = false;
    bool mLastStepReadClock = true;
    double mWakeRequest = std::numeric_limits<double>::infinity();  // of the step running now
    double mWakeTime = std::numeric_limits<double>::infinity();     // of the last step
    std::vector<EndOfFrameRoutine> mEndOfFrame;
    bool mInterpolating = false;
    float mDrawBlend = 1.0f;  // of the frame being drawn
    struct DrawShift {
        const Node* node = nullptr;
        Vec2 world{};
    };
    std::vector<DrawShift> mDrawShifts;  // of the frame being drawn
};

} // namespace eng
