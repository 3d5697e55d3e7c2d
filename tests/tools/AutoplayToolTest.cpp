// jigsaw-autoplay run as outside programs run it: the dump's keys, the exit statuses with their line
// numbers, stored values given on the command line, quit, a second run on the same store, and standard
// input answered line by line, and a run that draws nothing.

#include "AutoplayTool.h"
#include "TestDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Scratch() { return FreshScratchDir("autoplay_tool"); }

fs::path WriteScript(const fs::path& aDir, const std::string& aText) {
    const fs::path file = aDir / "script.txt";
    std::ofstream(file) << aText;
    return file;
}

nlohmann::ordered_json ReadJson(const fs::path& aFile) {
    std::ifstream in(aFile);
    return nlohmann::ordered_json::parse(in, nullptr, false);
}

TEST(AutoplayTool, DumpHoldsTheFormatsSectionsInOrder) {
    const fs::path dir = Scratch();
    const fs::path dump = dir / "state.json";
    const auto run = autoplay_tool::Run({"--size", "360x640", WriteScript(dir, "wait 3\ndump " + dump.string()).string()});
    ASSERT_EQ(run.status, 0) << run.err;

    const auto state = ReadJson(dump);
    ASSERT_TRUE(state.is_object()) << "not JSON";
    std::vector<std::string> keys;
    for (const auto& [key, value] : state.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"format", "frame", "window", "page", "fading", "nodes", "save",
                                               "board", "fullscreen", "music"}));
    EXPECT_EQ(state["format"], "jigsaw-autoplay/1");
    EXPECT_EQ(state["frame"], 3);
    EXPECT_EQ(state["window"], nlohmann::ordered_json::parse("[360, 640]"));
    EXPECT_EQ(state["page"], "Page_Main");
    EXPECT_EQ(state["fading"], false);
    EXPECT_EQ(state["fullscreen"], false);
    EXPECT_TRUE(state["board"].is_null());

    // The canvas covers the window; every node has a path and four numbers.
    bool canvasSeen = false;
    bool mainPageSeen = false;
    for (const auto& node : state["nodes"]) {
        ASSERT_TRUE(node["path"].is_string());
        ASSERT_EQ(node["rect"].size(), 4u) << node["path"];
        if (node["path"] == "Canvas") {
            canvasSeen = true;
            EXPECT_EQ(node["rect"], nlohmann::ordered_json::parse("[0, 0, 360, 640]"));
        }
        mainPageSeen = mainPageSeen || node["path"] == "Canvas/Page_Main";
        EXPECT_NE(node["path"], "Canvas/Page_Select") << "a hidden page is listed";
    }
    EXPECT_TRUE(canvasSeen);
    EXPECT_TRUE(mainPageSeen);

    for (const char* key : {"mLanguage", "mSfx", "mShowTimes", "mPlayTime", "mScore", "mPuzzleId", "mPuzzleFlag",
                            "mPuzzleTime", "mShopFlag", "mSavedGameBuffer"}) {
        EXPECT_TRUE(state["save"].contains(key)) << key;
    }
    EXPECT_EQ(state["save"]["mSavedGameBuffer"], "");
}

// Without drawing the game goes through the same frames: a fade (whose capture is then black) and a board
// give the same dumps as a drawn run; only a shot cannot be taken.
TEST(AutoplayTool, ARunWithoutDrawingDumpsTheSameAndRefusesShots) {
    const fs::path dir = Scratch();
    std::vector<nlohmann::ordered_json> dumps[2];
    for (const bool drawing : {true, false}) {
        const std::string tag = drawing ? "drawn" : "bare";
        const fs::path shot = dir / (tag + ".png");
        const std::string script = "wait 3\ntap-node Canvas/Page_Main/Buttons/ButtonPlay\nwait 5\ndump " +
                                   (dir / (tag + "0.json")).string() + "\nwait 25\ntap 270 500\nwait 100\ndump " +
                                   (dir / (tag + "1.json")).string() + "\nshot " + shot.string() + "\n";
        // The same fresh store for both, as the dump shows its folder.
        fs::remove_all(dir / "prefs");
        const auto run =
            autoplay_tool::Run({"--prefs", (dir / "prefs").string(), WriteScript(dir, script).string()}, "", drawing);
        if (drawing) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 1000u);
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("line 9: nothing is drawn"), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(shot));
        }
        for (int i = 0; i < 2; ++i) {
            dumps[drawing ? 0 : 1].push_back(ReadJson(dir / (tag + std::to_string(i) + ".json")));
        }
    }
    ASSERT_EQ(dumps[0].size(), 2u);
    EXPECT_EQ(dumps[0][0]["fading"], true);
    EXPECT_TRUE(dumps[0][1]["board"].is_object());
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(AutoplayTool, FailuresExitWithTheirStatusAndLine) {
    const struct {
        const char* script;
        int status;
        const char* message;
    } cases[] = {
        {"wait 1\nexpect-page Page_Option\n", 1, "line 2: expected page Page_Option, shown is Page_Main"},
        {"# start\n\nexpect-page Page_Main\n", 0, ""},
        {"wait 1\nwait 1\nwait many\n", 2, "line 3: "},
        {"tap-node Canvas/NoSuchNode\n", 1, "line 1: no active node Canvas/NoSuchNode"},
        {"quit\nwait 1\n", 2, "line 2: nothing can follow quit"},
        {"quit\n# only comments after quit\n", 0, ""},
        {"dump /proc/no/such/folder/x.json\n", 1, "line 1: cannot write"},
    };
    const fs::path dir = Scratch();
    for (const auto& c : cases) {
        const auto run = autoplay_tool::Run({WriteScript(dir, c.script).string()});
        EXPECT_EQ(run.status, c.status) << c.script << run.err;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << c.script << " -> " << run.err;
    }
    EXPECT_EQ(autoplay_tool::Run({"--size", "0x10", "-"}).status, 2);
    EXPECT_EQ(autoplay_tool::Run({"--platform", "console", "-"}).status, 2);
    EXPECT_EQ(autoplay_tool::Run({"--pref-int", "mScore=many", "-"}).status, 2);
}

TEST(AutoplayTool, StoredValuesFromTheCommandLineReachTheGameAndLastIntoTheNextRun) {
    const fs::path dir = Scratch();
    const fs::path prefs = dir / "prefs";
    const fs::path first = dir / "first.json";
    // A puzzle table of 50 entries, the first puzzle played (a stored game would be checked against the
    // catalogue and the pictures, so a made-up one is dropped: the game tests cover that).
    std::string flags = "1";
    for (int i = 1; i < 50; ++i) {
        flags += ",0";
    }
    auto run = autoplay_tool::Run({"--prefs", prefs.string(), "--pref-int", "mScore=4321", "--pref-int",
                                   "mLanguage=2", "--pref-str", "mPuzzleFlag=" + flags,
                                   WriteScript(dir, "dump " + first.string() + "\nquit\n").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    auto save = ReadJson(first)["save"];
    EXPECT_EQ(save["mScore"], 4321);
    EXPECT_EQ(save["mLanguage"], 2);
    EXPECT_EQ(save["mPuzzleFlag"][0], 1);
    EXPECT_TRUE(fs::exists(prefs / "prefs"));

    // The same folder again, without the options: the same player starting the game again.
    const fs::path second = dir / "second.json";
    run = autoplay_tool::Run({"--prefs", prefs.string(), WriteScript(dir, "dump " + second.string()).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    save = ReadJson(second)["save"];
    EXPECT_EQ(save["mScore"], 4321);
    EXPECT_EQ(save["mPuzzleFlag"][0], 1);
}

TEST(AutoplayTool, StandardInputIsAnsweredLineByLine) {
    const fs::path dir = Scratch();
    const fs::path dump = dir / "live.json";
    autoplay_tool::Session session({"-"});
    EXPECT_EQ(session.Send("wait 2"), "ok");
    EXPECT_EQ(session.Send("# a comment is answered too"), "ok");
    EXPECT_EQ(session.Send("dump " + dump.string()), "ok");
    // Answered only once the file is complete.
    EXPECT_EQ(ReadJson(dump)["frame"], 2);
    EXPECT_EQ(session.Send("expect-page Page_Main"), "ok");
    EXPECT_EQ(session.Send("expect-page Page_Game"), "line 5: expected page Page_Game, shown is Page_Main");
    EXPECT_EQ(session.Finish(), 1);

    autoplay_tool::Session malformed({"-"});
    EXPECT_EQ(malformed.Send("wait 1"), "ok");
    EXPECT_EQ(malformed.Send("wait").rfind("line 2: ", 0), 0u);
    EXPECT_EQ(malformed.Finish(), 2);

    autoplay_tool::Session quitting({"-"});
    EXPECT_EQ(quitting.Send("quit"), "ok");
    EXPECT_EQ(quitting.Send("wait 1"), "line 2: nothing can follow quit (line 1)");
    EXPECT_EQ(quitting.Finish(), 2);

    autoplay_tool::Session ended({"-"});
    EXPECT_EQ(ended.Send("wait 1"), "ok");
    EXPECT_EQ(ended.Finish(), 0);
}

} // namespace
