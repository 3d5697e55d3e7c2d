// A board at rest leaves the frame loop waiting: its steps read no clock and ask to be woken only when
// the shown play clock turns (or the timed store is due), and the play time comes out as a stepping game
// counts it.

#include "GameFixture.h"

#include "catalogue/SaveData.h"
#include "shell/MyTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double FRAME = double(1.0f / 30.0f);  // the step's frame time

class IdleClockTest : public GameFixture {
protected:
    // Steps until the board stands still (the landing's sound may still play: a headless run steps faster
    // than the audio device plays).
    void Rest() {
        mRun->Step(40);
        ASSERT_FALSE(Engine().WasFramePresented());
    }
    // What the frame loop does while it waits for input: the waited time goes onto the clock, then one
    // frame's step. aUntil is the clock time the step is to see.
    void WaitUntil(double aUntil) {
        Engine().PassTime(aUntil - Engine().PeekTime() - FRAME);
        mRun->Step(1);
    }
    std::string Clock() { return TextOf(Game()->mTimerLabel.Get()); }
};

} // namespace

TEST_F(IdleClockTest, ARestingBoardWakesOnlyWhenItsShownClockTurnsAndCountsThePlayTimeExactly) {
    SaveData::mShowTimes = 1;
    StartPuzzle(1);
    Rest();
    EXPECT_FALSE(Engine().DidLastStepReadClock());
    const int played = SaveData::mPlayTime;
    // Woken at each second the clock turns, for a minute: one step a second, the label always current.
    for (int s = 1; s <= 60; ++s) {
        const double wake = Engine().GetWakeTime();
        ASSERT_TRUE(std::isfinite(wake));
        EXPECT_GT(wake, Engine().PeekTime());
        EXPECT_LE(wake - Engine().PeekTime(), 1.0 + 1e-9);
        WaitUntil(wake + 1e-6);
        EXPECT_FALSE(Engine().DidLastStepReadClock());
        EXPECT_EQ(SaveData::mPlayTime, played + s);
        EXPECT_EQ(Clock(), MyTools::FormatTime(played + s));
    }
    EXPECT_EQ(SaveData::mPlayTime, int(Board()->GetPlayClock()));
}

TEST_F(IdleClockTest, AHiddenClockAsksOnlyForTheTimedStoreAndAQuitAfterAWaitStoresTheWholePlayTime) {
    SaveData::mShowTimes = 0;
    StartPuzzle(1);
    Rest();
    EXPECT_FALSE(Engine().DidLastStepReadClock());
    const double wake = Engine().GetWakeTime();
    EXPECT_GT(wake - Engine().PeekTime(), 1.0);
    EXPECT_LE(wake - Engine().PeekTime(), Picture::STORE_INTERVAL);
    const int played = SaveData::mPlayTime;

    // The timed store's wake-up: the game is stored with its play time, and the next store is half a minute on.
    WaitUntil(wake + 1e-6);
    const int atStore = SaveData::mPlayTime;
    EXPECT_EQ(atStore, int(Board()->GetPlayClock()));
    EXPECT_GE(atStore, played + 1);
    EXPECT_EQ(Engine().GetPrefs().GetInt("mPlayTime", -1), atStore);
    EXPECT_NEAR(Engine().GetWakeTime() - Engine().PeekTime(), Picture::STORE_INTERVAL, 0.1);

    // Twelve seconds later, with no step in between, the window closes: the stored play time has them.
    Engine().PassTime(12.0);
    eng::InputEvent quit;
    quit.type = eng::InputEvent::Type::Quit;
    Engine().PushEvent(quit);
    const int clock = int(Board()->GetPlayClock() + FRAME);  // what the quit's step sees
    mRun->Step(1);
    EXPECT_GE(clock, atStore + 12);
    EXPECT_EQ(Engine().GetPrefs().GetInt("mPlayTime", -1), clock);
}
