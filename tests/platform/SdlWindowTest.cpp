// The desktop window through the SDL backend (dummy video driver, whose screen is 1024 x 768): the first
// window as large as the screen takes, fullscreen and back, the window's place and size remembered across
// runs (and brought back inside the screen where they would not fit), the idle loop's clock, the side bars
// of a game screen narrower than the window, and the random source seeded anew at every start.

#include "TestDir.h"
#include "platform/sdl/SdlApp.h"

#include "cutting/Picture.h"
#include "pages/PageGame.h"
#include "platform/Ui.h"
#include "GameComponents.h"
#include "shell/Page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDir = FreshScratchDir("window");
    }
    // A real (not headless) application on the test's own store, as the game opens it.
    std::unique_ptr<eng::SdlApp> Open(int aMaxAspectW = 0, int aMaxAspectH = 0) {
        eng::SdlAppOptions options;
        options.software = true;
        options.audio = false;
        options.assetRoot = ZK_ASSET_DIR;
        options.prefsFile = mDir / "prefs";
        options.maxAspectW = aMaxAspectW;
        options.maxAspectH = aMaxAspectH;
        auto app = std::make_unique<eng::SdlApp>(options);
        app->GetEngine().SetLogToStderr(false);
        EXPECT_TRUE(app->IsOk()) << app->GetError();
        return app;
    }
    // A store as an earlier run left it.
    void Store(int aX, int aY, int aW, int aH, int aFullscreen) {
        eng::PrefStore prefs;
        prefs.SetFile(mDir / "prefs");
        prefs.SetInt(eng::SdlApp::PREF_WINDOW_X, aX);
        prefs.SetInt(eng::SdlApp::PREF_WINDOW_Y, aY);
        prefs.SetInt(eng::SdlApp::PREF_WINDOW_WIDTH, aW);
        prefs.SetInt(eng::SdlApp::PREF_WINDOW_HEIGHT, aH);
        prefs.SetInt(eng::SdlApp::PREF_WINDOW_FULLSCREEN, aFullscreen);
        prefs.SetInt("mScore", 120);
        ASSERT_TRUE(prefs.Save());
    }
    // Runs the game's loop until it has quit, as closing the window does.
    static void Close(eng::SdlApp& aApp) {
        eng::InputEvent quit;
        quit.type = eng::InputEvent::Type::Quit;
        aApp.GetEngine().PushEvent(quit);
        EXPECT_EQ(aApp.Run(), 0);
    }
    static eng::WindowState State(eng::SdlApp& aApp) {
        const auto state = aApp.GetBackend().GetWindowState();
        EXPECT_TRUE(state.has_value());
        return state.value_or(eng::WindowState{});
    }

    fs::path mDir;
};

} // namespace

TEST_F(SdlWindowTest, AFreshStoreOpensTheLargestPortraitWindowTheScreenTakesAndFullscreenIsRemembered) {
    {
        auto app = Open();
        eng::WindowState s = State(*app);
        // 9 : 16 within 90 % of the 1024 x 768 screen (688 of 691 pixels high), centred on it.
        EXPECT_EQ(s.width, 387);
        EXPECT_EQ(s.height, 688);
        EXPECT_EQ(s.x, (1024 - 387) / 2);
        EXPECT_EQ(s.y, (768 - 688) / 2);
        EXPECT_FALSE(s.fullscreen);
        EXPECT_EQ(app->GetEngine().GetScreenWidth(), 387);
        EXPECT_EQ(app->GetEngine().GetScreenHeight(), 688);
        EXPECT_TRUE(app->GetEngine().ToggleFullscreen());
        s = State(*app);
        EXPECT_TRUE(s.fullscreen);
        // The game's screen is the whole monitor; the windowed size is kept for later.
        EXPECT_EQ(app->GetEngine().GetScreenWidth(), 1024);
        EXPECT_EQ(app->GetEngine().GetScreenHeight(), 768);
        EXPECT_EQ(s.width, 387);
        Close(*app);
    }
    auto app = Open();
    EXPECT_TRUE(State(*app).fullscreen);
    EXPECT_TRUE(app->GetEngine().ToggleFullscreen());
    const eng::WindowState s = State(*app);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.width, 387);
    EXPECT_EQ(s.height, 688);
}

TEST_F(SdlWindowTest, StoredPlaceAndSizeAreUsedWhenSoundAndBroughtInsideTheScreenOtherwise) {
    const struct {
        int x, y, w, h;
        int wantX, wantY, wantW, wantH;
    } cases[] = {
        {10, 20, 600, 700, 10, 20, 600, 700},
        {-300, 100, 400, 500, -300, 100, 400, 500},  // partly off the screen, its title bar still reachable
        {100, 760, 400, 500, 100, 760, 400, 500},
        {100, 765, 400, 500, 100, 268, 400, 500},    // the title bar below the screen
        {0, -56, 540, 960, 0, 0, 387, 688},          // larger than the screen, the title bar above it
        {10, 20, 1500, 600, 10, 20, 920, 368},       // wider than the screen: its shape, 90 % of the width
        {5000, 5000, 400, 500, 624, 268, 400, 500},  // on a screen that is gone
        {10, 20, -5, 99999, 10, 20, 387, 688},       // no such size: as a fresh start
        {1 << 30, 0, 300, 400, 362, 184, 300, 400},  // no such place: centred
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        Store(c.x, c.y, c.w, c.h, 0);
        {
            auto app = Open();
            const eng::WindowState s = State(*app);
            EXPECT_EQ(s.width, c.wantW);
            EXPECT_EQ(s.height, c.wantH);
            EXPECT_EQ(s.x, c.wantX);
            EXPECT_EQ(s.y, c.wantY);
            Close(*app);
        }
        // What the game stored stays; the window is stored as it was.
        eng::PrefStore prefs;
        prefs.SetFile(mDir / "prefs");
        ASSERT_TRUE(prefs.Load());
        EXPECT_EQ(prefs.GetInt("mScore"), 120);
        EXPECT_EQ(prefs.GetInt(eng::SdlApp::PREF_WINDOW_X), c.wantX);
        EXPECT_EQ(prefs.GetInt(eng::SdlApp::PREF_WINDOW_Y), c.wantY);
        EXPECT_EQ(prefs.GetInt(eng::SdlApp::PREF_WINDOW_WIDTH), c.wantW);
        EXPECT_EQ(prefs.GetInt(eng::SdlApp::PREF_WINDOW_FULLSCREEN), 0);
    }
}

TEST_F(SdlWindowTest, AWideWindowShowsTheGameScreenBetweenBars) {
    Store(0, 0, 1000, 720, 0);
    auto app = Open(9, 16);
    // 720 high at 9 : 16 is 405 wide, in the middle of 1000.
    EXPECT_EQ(app->GetEngine().GetScreenWidth(), 405);
    EXPECT_EQ(app->GetEngine().GetScreenHeight(), 720);
    const eng::Vec2 corner = app->GetEvents().WindowToScreen(297.0f, 0.0f);
    EXPECT_FLOAT_EQ(corner.x, 0.0f);
    EXPECT_FLOAT_EQ(corner.y, 720.0f);
    // The captured frame is the game's screen, not the bars.
    auto* image = app->GetEngine().GetScene().CreateNode("fill")->AddComponent<eng::Image>();
    image->GetNode()->Layout().sizeDelta = {2000.0f, 4000.0f};
    image->color = {1.0f, 0.0f, 0.0f, 1.0f};
    app->StepFrames(1);
    const auto frame = app->GetBackend().CaptureFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 405);
    EXPECT_EQ(frame->GetPixels()[0], (eng::Color32{255, 0, 0, 255}));
}

namespace {

// Something that waits for its moment: it reads the clock every frame and changes nothing meanwhile.
class ClockReader : public eng::Component {
public:
    void Update() override { mSeconds += GetEngine().GetDeltaTime(); }
    double mSeconds = 0.0;
};

} // namespace

TEST_F(SdlWindowTest, AnIdleLoopWaitsForInputWithTheClockRunning) {
    auto app = Open();
    app->StepFrames(1);
    const int frames = app->GetEngine().GetFrameCount();
    const double time = app->GetEngine().GetTime();
    EXPECT_FALSE(app->RunFor(1.0));
    // At 60 frames a second a busy loop would have stepped some 60 times; an idle one steps the few frames
    // before it notices, then not at all while nothing reads the clock (the deadline's step aside).
    const int still = app->GetEngine().GetFrameCount() - frames;
    EXPECT_LE(still, eng::SdlApp::IDLE_AFTER_FRAMES + 3);
    EXPECT_NEAR(app->GetEngine().GetTime() - time, 1.0, 0.1);

    // Something waiting on the clock is stepped about ten times a second, with the time that went by.
    auto* reader = app->GetEngine().GetScene().CreateNode("timer")->AddComponent<ClockReader>();
    app->RunFor(0.1);
    const int before = app->GetEngine().GetFrameCount();
    const double seconds = reader->mSeconds;
    EXPECT_FALSE(app->RunFor(1.0));
    const int waiting = app->GetEngine().GetFrameCount() - before;
    EXPECT_GE(waiting, 5);
    EXPECT_LT(waiting, 40);
    EXPECT_NEAR(reader->mSeconds - seconds, 1.0, 0.15);
}

TEST_F(SdlWindowTest, ASignalEndsTheWaitOfAnIdleLoop) {
    auto app = Open();
    app->RunFor(0.5);  // idle by now, waiting for input without a time limit
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(::getpid(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    const bool quit = app->RunFor(20.0);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    later.join();
    EXPECT_TRUE(quit);
    EXPECT_LT(waited, 10.0);  // the quit came with the signal, not with the deadline
}

TEST_F(SdlWindowTest, EveryStartOfTheGameCutsItsFirstBoardFromAnotherSeed) {
    RegisterGameComponents();
    // The board's generator has 4096 start states: three starts that all met on one would be a 1 in 16
    // million chance, a source seeded the same way at every start a certainty.
    std::set<int> seeds;
    for (int start = 0; start < 3; ++start) {
        auto app = Open();
        ASSERT_TRUE(app->LoadScene("scene"));
        app->StepFrames(2);
        PageGame::mPuzzleId = 1;
        PageGame::mContinue = false;
        Page::SetPage("Page_Game");
        app->StepFrames(2);
        ASSERT_NE(PageGame::mPageGame, nullptr);
        const Picture* board = PageGame::mPageGame->GetPicture();
        ASSERT_NE(board, nullptr);
        seeds.insert(board->GetPuzzleRndSeed());
    }
    EXPECT_GT(seeds.size(), 1u);
}
