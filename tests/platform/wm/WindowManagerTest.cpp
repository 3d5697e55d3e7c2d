// The game's window under a real window manager (tests/platform/wm/under_openbox.sh: Xvfb with a
// 1366 x 768 screen and openbox, which frames every window with a title bar): the first start opens a
// window that fits the screen, title bar and all; a restart opens the window exactly where the last run
// left it, three times over, also after the player moved it and after fullscreen and back.

#include "TestDir.h"
#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct Frame {
    int x = 0, y = 0, w = 0, h = 0;           // the window's inside, as the window system has it now
    int top = 0, left = 0, bottom = 0, right = 0;  // its frame
    bool operator==(const Frame&) const = default;
};

// What the window system and the game show of the window.
struct State {
    Frame frame;
    bool fullscreen = false;
    SDL_Rect display{};
    int screenW = 0, screenH = 0;
    bool operator==(const State& aO) const {
        return frame == aO.frame && fullscreen == aO.fullscreen && SDL_RectEquals(&display, &aO.display) &&
               screenW == aO.screenW && screenH == aO.screenH;
    }
};

class WindowManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The window manager starts beside the test: it is ready once it frames a window. On a loaded
        // machine its start can take many seconds, so the wait is by the clock, up to a minute.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_Window* probe = SDL_CreateWindow("probe", 0, 0, 100, 100, SDL_WINDOW_SHOWN);
        ASSERT_NE(probe, nullptr) << SDL_GetError();
        int top = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (top <= 0 && std::chrono::steady_clock::now() < giveUp) {
            SDL_PumpEvents();
            if (SDL_GetWindowBordersSize(probe, &top, nullptr, nullptr, nullptr) != 0) {
                top = 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        SDL_DestroyWindow(probe);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ASSERT_GT(top, 0) << "no window manager framed the probe window";
    }
    void SetUp() override { mDir = FreshScratchDir("window-manager"); }

    // The game's window as the game opens it (its renderer too), on the test's own store.
    std::unique_ptr<eng::SdlApp> Open() {
        eng::SdlAppOptions options;
        options.audio = false;
        options.assetRoot = ZK_ASSET_DIR;
        options.prefsFile = mDir / "prefs";
        options.maxAspectW = 9;
        options.maxAspectH = 16;
        auto app = std::make_unique<eng::SdlApp>(options);
        app->GetEngine().SetLogToStderr(false);
        EXPECT_TRUE(app->IsOk()) << app->GetError();
        mRenderer = app->GetBackend().GetRendererName();
        Settle(*app);
        return app;
    }
    // Runs the real loop until the window system has answered (moves, frames, fullscreen): the window is
    // framed, or fullscreen covers its display, and its place, size, frame and the game's screen then stay the
    // same for a fifth of a second; at most five seconds.
    static void Settle(eng::SdlApp& aApp) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto still = start;
        State last = Observe(aApp);
        while (Clock::now() - start < std::chrono::seconds(5)) {
            aApp.RunFor(0.02);
            const State now = Observe(aApp);
            if (now != last || !Answered(now)) {
                last = now;
                still = Clock::now();
            } else if (Clock::now() - still >= std::chrono::milliseconds(200)) {
                return;
            }
        }
    }
    static State Observe(eng::SdlApp& aApp) {
        SDL_Window* window = aApp.GetBackend().GetWindow();
        State s;
        s.frame = Now(aApp);
        s.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &s.display);
        s.screenW = aApp.GetEngine().GetScreenWidth();
        s.screenH = aApp.GetEngine().GetScreenHeight();
        return s;
    }
    static bool Answered(const State& aS) {
        return aS.fullscreen ? aS.frame.w == aS.display.w && aS.frame.h == aS.display.h : aS.frame.top > 0;
    }
    // Closes the window as the player does; the game stores where it was.
    static void Close(eng::SdlApp& aApp) {
        eng::InputEvent quit;
        quit.type = eng::InputEvent::Type::Quit;
        aApp.GetEngine().PushEvent(quit);
        EXPECT_EQ(aApp.Run(), 0);
    }
    static Frame Now(eng::SdlApp& aApp) {
        Frame f;
        SDL_Window* window = aApp.GetBackend().GetWindow();
        SDL_GetWindowPosition(window, &f.x, &f.y);
        SDL_GetWindowSize(window, &f.w, &f.h);
        SDL_GetWindowBordersSize(window, &f.top, &f.left, &f.bottom, &f.right);
        return f;
    }
    // The stored place and size.
    Frame Stored() {
        eng::PrefStore prefs;
        prefs.SetFile(mDir / "prefs");
        EXPECT_TRUE(prefs.Load());
        return {prefs.GetInt(eng::SdlApp::PREF_WINDOW_X), prefs.GetInt(eng::SdlApp::PREF_WINDOW_Y),
                prefs.GetInt(eng::SdlApp::PREF_WINDOW_WIDTH), prefs.GetInt(eng::SdlApp::PREF_WINDOW_HEIGHT)};
    }
    static std::string Text(const Frame& aF) {
        return std::to_string(aF.w) + "x" + std::to_string(aF.h) + " at " + std::to_string(aF.x) + "," +
               std::to_string(aF.y);
    }

    fs::path mDir;
    std::string mRenderer;
};

} // namespace

TEST_F(WindowManagerTest, TheFirstStartFitsTheScreenWithItsTitleBar) {
    auto app = Open();
    const Frame f = Now(*app);
    SCOPED_TRACE(Text(f) + ", renderer " + mRenderer);
    EXPECT_GT(f.top, 0) << "the window has no title bar";
    // 9 : 16 within 90 % of 1366 x 768.
    EXPECT_EQ(f.w, 387);
    EXPECT_EQ(f.h, 688);
    // The whole frame on the screen, centred on it.
    EXPECT_GE(f.x - f.left, 0);
    EXPECT_GE(f.y - f.top, 0);
    EXPECT_LE(f.x + f.w + f.right, 1366);
    EXPECT_LE(f.y + f.h + f.bottom, 768);
    EXPECT_NEAR((f.x - f.left) + (f.w + f.left + f.right) / 2.0, 683.0, 1.0);
    EXPECT_NEAR((f.y - f.top) + (f.h + f.top + f.bottom) / 2.0, 384.0, 1.0);
    // The game's screen is the whole window: it has the game's shape.
    EXPECT_EQ(app->GetEngine().GetScreenWidth(), 387);
    EXPECT_EQ(app->GetEngine().GetScreenHeight(), 688);
    Close(*app);
}

TEST_F(WindowManagerTest, ARestartOpensTheWindowWhereItWasThreeTimesOver) {
    {
        auto app = Open();
        Close(*app);
    }
    const Frame first = Stored();
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("restart " + std::to_string(run) + ", stored " + Text(first));
        auto app = Open();
        const Frame f = Now(*app);
        EXPECT_EQ(f.x, first.x);
        EXPECT_EQ(f.y, first.y);
        EXPECT_EQ(f.w, first.w);
        EXPECT_EQ(f.h, first.h);
        Close(*app);
        const Frame stored = Stored();
        EXPECT_EQ(stored.x, first.x);
        EXPECT_EQ(stored.y, first.y);
    }
    // The player moves it and resizes it; that place and size are kept from then on.
    {
        auto app = Open();
        SDL_SetWindowPosition(app->GetBackend().GetWindow(), 150, 60);
        SDL_SetWindowSize(app->GetBackend().GetWindow(), 360, 640);
        Settle(*app);
        Close(*app);
    }
    const Frame moved = Stored();
    EXPECT_EQ(moved.x, 150);
    EXPECT_EQ(moved.y, 60);
    EXPECT_EQ(moved.w, 360);
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("restart after the move " + std::to_string(run));
        auto app = Open();
        const Frame f = Now(*app);
        EXPECT_EQ(f.x, 150);
        EXPECT_EQ(f.y, 60);
        EXPECT_EQ(f.w, 360);
        EXPECT_EQ(f.h, 640);
        Close(*app);
    }
}

TEST_F(WindowManagerTest, LeavingFullscreenPutsTheWindowBackWhereItWas) {
    {
        auto app = Open();
        const Frame before = Now(*app);
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE("fullscreen and back " + std::to_string(round) + ", before " + Text(before));
            ASSERT_TRUE(app->GetEngine().ToggleFullscreen());
            Settle(*app);
            EXPECT_EQ(app->GetEngine().GetScreenHeight(), 768);
            ASSERT_TRUE(app->GetEngine().ToggleFullscreen());
            Settle(*app);
            const Frame after = Now(*app);
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
            EXPECT_EQ(after.w, before.w);
            EXPECT_EQ(after.h, before.h);
        }
        Close(*app);
        EXPECT_EQ(Stored().x, before.x);
        EXPECT_EQ(Stored().y, before.y);
    }
    // Stored while fullscreen: the next start is fullscreen, and leaving it gives the window's place.
    const Frame windowed = Stored();
    {
        auto app = Open();
        ASSERT_TRUE(app->GetEngine().ToggleFullscreen());
        Settle(*app);
        Close(*app);
    }
    auto app = Open();
    ASSERT_TRUE(app->GetEngine().ToggleFullscreen());
    Settle(*app);
    const Frame f = Now(*app);
    EXPECT_EQ(f.x, windowed.x);
    EXPECT_EQ(f.y, windowed.y);
    EXPECT_EQ(f.w, windowed.w);
    EXPECT_EQ(f.h, windowed.h);
    Close(*app);
}
