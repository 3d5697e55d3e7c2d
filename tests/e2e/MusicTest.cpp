// The background music through jigsaw-autoplay: off until the player switches it on, kept across runs,
// held in its place while the game is in the background, and independent of the sound effects' switch.

#include "E2eFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

using nlohmann::json;

namespace {

class Music : public E2eFixture {
protected:
    void SetUp() override { UseScratch("music", true); }
    static std::string Label(const json& aDump, const std::string& aButton) {
        const std::string path = "Canvas/Page_Option/Switches/" + aButton + "/Label";
        for (const json& n : aDump["nodes"]) {
            if (n["path"] == path) {
                return n["text"].get<std::string>();
            }
        }
        return "<none>";
    }
};

TEST_F(Music, TheSwitchPlaysTheLoopAcrossRunsAndTheBackgroundPausesIt) {
    {
        auto s = Start();
        json d = Dump(*s);
        EXPECT_EQ(d["save"]["mMusic"], 0);
        EXPECT_EQ(d["music"]["playing"], false);
        Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
        Ok(*s, "wait 25");
        EXPECT_EQ(Label(Dump(*s), "ButtonMusic"), "Music: Off");
        // The effects off: the music has its own switch.
        Ok(*s, "tap-node Canvas/Page_Option/Switches/ButtonSfx");
        Ok(*s, "tap-node Canvas/Page_Option/Switches/ButtonMusic");
        d = Dump(*s);
        EXPECT_EQ(Label(d, "ButtonMusic"), "Music: On");
        EXPECT_EQ(d["save"]["mMusic"], 1);
        EXPECT_EQ(d["save"]["mSfx"], 0);
        EXPECT_EQ(d["music"]["playing"], true);
        Ok(*s, "background");
        d = Dump(*s);
        EXPECT_EQ(d["music"]["playing"], false);
        EXPECT_EQ(d["music"]["paused"], true);
        Ok(*s, "foreground");
        d = Dump(*s);
        EXPECT_EQ(d["music"]["playing"], true);
        EXPECT_EQ(d["music"]["paused"], false);
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
    }
    auto s = Start();
    json d = Dump(*s);
    EXPECT_EQ(d["music"]["playing"], true) << "on from the start of the next run";
    // It plays on through a game.
    StartGame(*s);
    EXPECT_EQ(Dump(*s)["music"]["playing"], true);
    Ok(*s, "tap-node Canvas/Page_Game/ButtonClose");
    Ok(*s, "wait 25");
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
    Ok(*s, "wait 25");
    Ok(*s, "tap-node Canvas/Page_Option/Switches/ButtonMusic");
    d = Dump(*s);
    EXPECT_EQ(Label(d, "ButtonMusic"), "Music: Off");
    EXPECT_EQ(d["music"]["playing"], false);
    EXPECT_EQ(s->Finish(), 0);
}

} // namespace
