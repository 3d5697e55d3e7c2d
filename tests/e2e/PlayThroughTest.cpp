// The whole game through jigsaw-autoplay, as a player (or an outside program) drives it: menus, options
// kept across runs, the selection row, a puzzle solved by real drags read from the state dump, a game left
// and continued in the next run, and the phone's back key.

#include "E2eFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Sessions run on the test's own preference folder.
class PlayThrough : public E2eFixture {
protected:
    void SetUp() override { UseScratch("e2e", true); }
    static const json* Node(const json& aDump, const std::string& aPathEnd) {
        for (const json& n : aDump["nodes"]) {
            const std::string path = n["path"].get<std::string>();
            if (path.size() >= aPathEnd.size() && path.compare(path.size() - aPathEnd.size(), aPathEnd.size(), aPathEnd) == 0) {
                return &n;
            }
        }
        return nullptr;
    }
    static std::string Text(const json& aDump, const std::string& aPathEnd) {
        const json* n = Node(aDump, aPathEnd);
        return n != nullptr && n->contains("text") ? (*n)["text"].get<std::string>() : "<none>";
    }
    // Turns every piece back to frame 0 by double taps at its grab point (each pair of taps within 20
    // frames turns it once), reading the board from dumps; pieces covered by others are laid out with the
    // tidy button. False when a turned piece cannot be reached.
    bool TurnUprightByTaps(autoplay_tool::Session& aSession);
};

} // namespace

TEST_F(PlayThrough, MenusOptionsAndTheirStoreAcrossRuns) {
    {
        auto s = Start();
        Ok(*s, "expect-page Page_Main");
        json d = Dump(*s);
        EXPECT_EQ(Text(d, "ButtonPlay/Label"), "Play");
        ASSERT_NE(Node(d, "ButtonContinue"), nullptr);
        EXPECT_FALSE((*Node(d, "ButtonContinue"))["interactable"].get<bool>());
        Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
        Ok(*s, "wait 25");
        Ok(*s, "expect-page Page_Option");
        Ok(*s, "tap-node Canvas/Page_Option/Switches/ButtonSfx");
        Ok(*s, "tap-node Canvas/Page_Option/Switches/ButtonTime");
        Ok(*s, "tap-node Canvas/Page_Option/Switches/Language/ButtonLRight");
        Ok(*s, "tap-node Canvas/Page_Option/Switches/Language/ButtonLRight");
        d = Dump(*s);
        EXPECT_EQ(Text(d, "LabelActLang"), "Deutsch");
        EXPECT_EQ(Text(d, "ButtonSfx/Label"), "Ton: aus");
        EXPECT_EQ(d["save"]["mLanguage"], 2);
        EXPECT_EQ(d["save"]["mSfx"], 0);
        EXPECT_EQ(d["save"]["mShowTimes"], 1);
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
    }
    auto s = Start();
    json d = Dump(*s);
    EXPECT_EQ(Text(d, "ButtonPlay/Label"), "Spielen");
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    d = Dump(*s);
    EXPECT_EQ(Text(d, "Page_Select/LabelTitle"), "Wähle ein Puzzle");
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(PlayThrough, SelectionRowScrollsWithTheMagnetAndATapStartsThePuzzle) {
    auto s = Start();
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    json d = Dump(*s);
    // The unlocked pack's puzzles, 41 and 42 after the fourth, then the locked packs with thresholds.
    for (const char* cell : {"Grid/Puzzle_1", "Grid/Puzzle_4", "Grid/Puzzle_41", "Grid/Puzzle_42"}) {
        EXPECT_NE(Node(d, cell), nullptr) << cell;
    }
    EXPECT_EQ(Node(d, "Grid/Puzzle_5"), nullptr);
    EXPECT_EQ(Text(d, "Grid/Pack_1/Pack/LabelUnlock"), "200");
    // A drag of a little more than half a cell: the magnet carries the row on to the next cell.
    Ok(*s, "drag 420 480 150 480 12");
    Ok(*s, "wait 90");
    d = Dump(*s);
    const json* cell = Node(d, "Grid/Puzzle_2/BoxBase/Button");
    ASSERT_NE(cell, nullptr);
    const double centre = ((*cell)["rect"][0].get<double>() + (*cell)["rect"][2].get<double>()) / 2.0;
    EXPECT_NEAR(centre, 270.0, 2.0);
    Ok(*s, "tap 270 500");
    Ok(*s, "wait 25");
    Ok(*s, "expect-page Page_Game");
    d = Dump(*s);
    ASSERT_TRUE(d["board"].is_object());
    EXPECT_EQ(d["board"]["puzzle"], 2);
    EXPECT_EQ(s->Finish(), 0);
}

namespace {

} // namespace

TEST_F(PlayThrough, ASolvedPuzzleCountsItsScoreAndBestTime) {
    auto s = Start({"--pref-int", "mShowTimes=1"});
    StartGame(*s);  // puzzle 1, a 3 x 3
    json d = SolveByDumps(*s, 0);
    ASSERT_TRUE(d["board"].is_object());
    EXPECT_NE(d["board"]["phase"], "Playing") << "the puzzle was not finished";
    Ok(*s, "wait 90");
    d = Dump(*s);
    EXPECT_EQ(d["board"]["phase"], "DoShowResult");
    EXPECT_GT(d["save"]["mScore"].get<int>(), 9);
    EXPECT_EQ(d["save"]["mPuzzleFlag"][0], 1);
    EXPECT_GT(d["save"]["mPuzzleTime"][0].get<int>(), 0);
    EXPECT_EQ(d["save"]["mSavedGameBuffer"], "");
    // Short of the first threshold: nothing opened, nothing to tell of it.
    Ok(*s, "wait 700");
    d = Dump(*s);
    ASSERT_NE(Node(d, "Step5/Number"), nullptr);
    EXPECT_EQ(Node(d, "ScoreRoot/LabelUnlocked"), nullptr);
    EXPECT_EQ(Node(d, "Step5/NextNote"), nullptr);
    EXPECT_EQ(s->Finish(), 0);
}

// With the timer off (the default) a finished puzzle's cell is marked all the same. A total that passes the
// next pack's threshold in a game that already unlocked one: the table names the pack it unlocked and says
// that the next one opens with the next finished puzzle, and so does that pack's cell. Once a press goes
// on, the page says so.
TEST_F(PlayThrough, AFinishedPuzzleIsMarkedWithTheTimerOffAndTheTableTellsWhatOpens) {
    auto s = Start({"--pref-int", "mScore=295"});  // 304 at least after a 3 x 3: past 200 and 300
    StartGame(*s);
    json d = SolveByDumps(*s, 0);
    ASSERT_TRUE(d["board"].is_object());
    ASSERT_NE(d["board"]["phase"], "Playing") << "the puzzle was not finished";
    Ok(*s, "wait 90");
    d = Dump(*s);
    EXPECT_EQ(d["board"]["phase"], "DoShowResult");
    EXPECT_EQ(Node(d, "Page_Game/TapHint"), nullptr) << "no press goes on during the count";
    Ok(*s, "wait 700");
    d = Dump(*s);
    EXPECT_EQ(Text(d, "ScoreRoot/LabelUnlocked"), "New pack unlocked");
    EXPECT_EQ(Text(d, "ScoreRoot/LabelUnlockedName"), "Seas and Coasts");
    EXPECT_EQ(Text(d, "Step5/Number"), "300");
    EXPECT_GE(std::stoi(Text(d, "Step4/Number")), 304);
    EXPECT_EQ(Text(d, "Step5/NextNote"), "Opens with your next finished puzzle");
    EXPECT_EQ(Text(d, "Page_Game/TapHint"), "Tap to continue");
    EXPECT_EQ(d["save"]["mShopFlag"][2], 0) << "one pack a game";

    Ok(*s, "tap 270 900");
    Ok(*s, "wait 5");
    d = Dump(*s);
    EXPECT_EQ(d["board"]["phase"], "ShowPicture");
    EXPECT_EQ(Node(d, "Page_Game/TapHint"), nullptr) << "the picture is still growing";
    Ok(*s, "wait 40");
    d = Dump(*s);
    EXPECT_EQ(d["board"]["phase"], "EndShowPicture");
    EXPECT_EQ(Text(d, "Page_Game/TapHint"), "Tap to continue");

    Ok(*s, "tap 270 900");
    Ok(*s, "wait 30");
    Ok(*s, "expect-page Page_Main");
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    d = Dump(*s);
    EXPECT_NE(Node(d, "Grid/Puzzle_1/BoxOpened/Done"), nullptr);
    EXPECT_EQ(Node(d, "Grid/Puzzle_1/BoxOpened/TimePanel"), nullptr) << "no best time with the timer off";
    EXPECT_EQ(Node(d, "Grid/Puzzle_2/BoxClosed/Done"), nullptr);
    EXPECT_EQ(Node(d, "Grid/Puzzle_5/BoxOpened"), nullptr);
    EXPECT_EQ(Text(d, "Grid/Pack_2/Pack/LabelUnlock"), "300");
    EXPECT_EQ(Text(d, "Grid/Pack_2/Pack/LabelSoon"), "Opens with your next finished puzzle");
    EXPECT_EQ(Node(d, "Grid/Pack_3/Pack/LabelSoon"), nullptr);
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(PlayThrough, AGameLeftOrQuitMidwayContinuesInTheNextRun) {
    json before;
    {
        auto s = Start();
        StartGame(*s);
        SolveByDumps(*s, 6);  // a group of three
        Ok(*s, "wait 30");
        before = Dump(*s);
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
    }
    auto s = Start();
    json d = Dump(*s);
    ASSERT_NE(Node(d, "ButtonContinue"), nullptr);
    EXPECT_TRUE((*Node(d, "ButtonContinue"))["interactable"].get<bool>());
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonContinue");
    Ok(*s, "wait 3");
    d = Dump(*s);
    ASSERT_TRUE(d["board"].is_object());
    const json& a = before["board"]["pieces"];
    const json& b = d["board"]["pieces"];
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]["id"], b[i]["id"]);
        EXPECT_NEAR(a[i]["pos"][0].get<double>(), b[i]["pos"][0].get<double>(), 0.011);
        EXPECT_NEAR(a[i]["pos"][1].get<double>(), b[i]["pos"][1].get<double>(), 0.011);
        EXPECT_EQ(a[i]["group"], b[i]["group"]);
    }
    EXPECT_GE(d["board"]["playTime"].get<double>(), before["board"]["playTime"].get<double>() - 1.0);
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(PlayThrough, ThePhonesBackKeyGoesBack) {
    auto s = Start({"--platform", "android"});
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
    Ok(*s, "wait 25");
    Ok(*s, "key AC Back down");
    Ok(*s, "key AC Back up");
    Ok(*s, "wait 25");
    Ok(*s, "expect-page Page_Main");
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    Ok(*s, "tap 270 500");
    Ok(*s, "wait 40");
    Ok(*s, "expect-page Page_Game");
    Ok(*s, "key AC Back down");
    Ok(*s, "key AC Back up");
    Ok(*s, "wait 25");
    Ok(*s, "expect-page Page_Main");
    EXPECT_EQ(s->Finish(), 0);
}

// One press of the back key is one back action: the press that shows the finished picture does not close
// the game with its release, the press that closes the finished picture lands on the main page, and neither
// its repeat nor its release there quits the game; the next press does.
TEST_F(PlayThrough, OnePressOfTheBackKeyOnTheFinishedPictureLandsOnTheMainPage) {
    auto s = Start({"--platform", "android"});
    StartGame(*s);
    json d = SolveByDumps(*s, 0);
    ASSERT_TRUE(d["board"].is_object());
    ASSERT_NE(d["board"]["phase"], "Playing") << "the puzzle was not finished";
    Ok(*s, "wait 900");  // the whole count
    ASSERT_EQ(Dump(*s)["board"]["phase"], "DoShowResult");
    // The score table's press (here Escape, "any key") shows the picture; its release is not a back press.
    Ok(*s, "key Escape down");
    Ok(*s, "key Escape up");
    Ok(*s, "wait 60");
    Ok(*s, "expect-page Page_Game");
    ASSERT_EQ(Dump(*s)["board"]["phase"], "EndShowPicture");
    // The back key closes the picture on its press; it is held (and repeats) while the main page comes.
    Ok(*s, "key AC Back down");
    Ok(*s, "key AC Back down");
    Ok(*s, "wait 25");
    Ok(*s, "key AC Back down");
    Ok(*s, "key AC Back up");
    Ok(*s, "wait 5");
    Ok(*s, "expect-page Page_Main");
    d = Dump(*s);
    EXPECT_TRUE(d["board"].is_null());
    EXPECT_EQ(d["save"]["mPuzzleFlag"][0], 1);
    // A new press on the main page is its own back action: the game quits.
    Ok(*s, "key AC Back down");
    Ok(*s, "key AC Back up");
    EXPECT_NE(s->Send("expect-page Page_Main").find("quit"), std::string::npos);
    EXPECT_EQ(s->Finish(), 1);
}

namespace {

bool PlayThrough::TurnUprightByTaps(autoplay_tool::Session& aSession) {
    bool tidied = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const json d = Dump(aSession);
        const json* pick = nullptr;
        bool turned = false;
        for (const json& p : d["board"]["pieces"]) {
            if (p["frame"].get<int>() != 0) {
                turned = true;
                if (pick == nullptr && p["grabbable"].get<bool>()) {
                    pick = &p;
                }
            }
        }
        if (!turned) {
            return true;
        }
        if (pick == nullptr) {
            // Every turned piece lies under another: the tidy button lays them out side by side.
            if (tidied) {
                return false;
            }
            Ok(aSession, "tap-node Canvas/Page_Game/ButtonTidy");
            Ok(aSession, "wait 45");
            tidied = true;
            continue;
        }
        tidied = false;
        const int id = (*pick)["id"].get<int>();
        json grab = (*pick)["grab"];
        for (int turn = 0; turn < 4; ++turn) {
            const std::string tap =
                "tap " + std::to_string(grab[0].get<int>()) + " " + std::to_string(grab[1].get<int>());
            Ok(aSession, tap);
            Ok(aSession, tap);
            const json now = Dump(aSession);
            int frame = -1;
            for (const json& p : now["board"]["pieces"]) {
                if (p["id"].get<int>() == id) {
                    frame = p["frame"].get<int>();
                    grab = p["grab"];
                }
            }
            if (frame == 0) {
                break;
            }
        }
        Ok(aSession, "wait 25");  // the next tap starts a new double tap
    }
    return false;
}

} // namespace

// The rotation switch survives a restart; a rotating 3 x 3 is stored and continued with its frames, then
// turned upright by double taps, solved by drags and given the rotation bonus.
TEST_F(PlayThrough, ARotatingGameIsTurnedByDoubleTapsStoredContinuedAndSolved) {
    {
        auto s = Start();
        Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
        Ok(*s, "wait 25");
        Ok(*s, "tap-node Canvas/Page_Option/Switches/ButtonRotation");
        json d = Dump(*s);
        EXPECT_EQ(Text(d, "ButtonRotation/Label"), "Rotation: On");
        EXPECT_EQ(d["save"]["mRotation"], 1);
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
    }
    json before;
    {
        auto s = Start();
        Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
        Ok(*s, "wait 25");
        EXPECT_EQ(Text(Dump(*s), "ButtonRotation/Label"), "Rotation: On");
        Ok(*s, "tap-node Canvas/Page_Option/ButtonMenu");
        Ok(*s, "wait 25");
        StartGame(*s);  // puzzle 1, a 3 x 3 of difficulty 1
        before = Dump(*s);
        ASSERT_EQ(before["board"]["phase"], "Playing");
        int turned = 0;
        for (const json& p : before["board"]["pieces"]) {
            turned += p["frame"].get<int>() != 0 ? 1 : 0;
        }
        EXPECT_GT(turned, 0);
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
    }
    auto s = Start({"--pref-int", "mShowTimes=1"});
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonContinue");
    Ok(*s, "wait 3");
    json d = Dump(*s);
    ASSERT_TRUE(d["board"].is_object());
    const json& a = before["board"]["pieces"];
    const json& b = d["board"]["pieces"];
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]["frame"], b[i]["frame"]);
        EXPECT_EQ(a[i]["size"], b[i]["size"]);
        EXPECT_NEAR(a[i]["pos"][0].get<double>(), b[i]["pos"][0].get<double>(), 0.011);
        EXPECT_NEAR(a[i]["pos"][1].get<double>(), b[i]["pos"][1].get<double>(), 0.011);
    }
    ASSERT_TRUE(TurnUprightByTaps(*s));
    d = SolveByDumps(*s, 0);
    EXPECT_NE(d["board"]["phase"], "Playing") << "the puzzle was not finished";
    Ok(*s, "wait 400");
    d = Dump(*s);
    EXPECT_EQ(Text(d, "Step1/Number"), "100");  // difficulty 1 gives nothing, the turned pieces 100
    EXPECT_EQ(d["save"]["mPuzzleFlag"][0], 1);
    EXPECT_EQ(s->Finish(), 0);
}

// A double tap is two taps on a piece (press and release without a drag), within 20 frames: a drag and a
// quick grab after it never turn the piece, a real double tap turns it once, and a third tap starts a new
// pair.
TEST_F(PlayThrough, OnlyTwoRealTapsTurnAPieceNeverADragAndAGrab) {
    auto s = Start({"--pref-int", "mRotation=1"});
    StartGame(*s);
    json d = Dump(*s);
    ASSERT_EQ(d["board"]["phase"], "Playing");
    int id = -1;
    for (const json& p : d["board"]["pieces"]) {
        if (p["grabbable"].get<bool>()) {
            id = p["id"].get<int>();
            break;
        }
    }
    ASSERT_GE(id, 0);
    // The piece's frame and its grab point now.
    auto piece = [&](int& aFrame) {
        const json now = Dump(*s);
        for (const json& p : now["board"]["pieces"]) {
            if (p["id"].get<int>() == id) {
                EXPECT_TRUE(p["grabbable"].get<bool>());
                aFrame = p["frame"].get<int>();
                return std::to_string(p["grab"][0].get<int>()) + " " + std::to_string(p["grab"][1].get<int>());
            }
        }
        ADD_FAILURE() << "piece " << id << " is gone";
        return std::string("0 0");
    };
    int frame = 0;
    std::string at = piece(frame);
    const int start = frame;
    // A drag, then at once a tap and another short drag: no two taps, no turn.
    std::istringstream xy(at);
    int x = 0;
    int y = 0;
    xy >> x >> y;
    Ok(*s, "drag " + at + " " + std::to_string(x + 40) + " " + std::to_string(y) + " 4");
    at = piece(frame);
    Ok(*s, "tap " + at);
    Ok(*s, "drag " + at + " " + std::to_string(x + 40) + " " + std::to_string(y + 30) + " 4");
    at = piece(frame);
    Ok(*s, "tap " + at);
    piece(frame);
    EXPECT_EQ(frame, start) << "a drag counted as a tap";
    Ok(*s, "wait 30");

    // Two taps turn it once; a third tap does not, a fourth turns it again.
    at = piece(frame);
    Ok(*s, "tap " + at);
    EXPECT_EQ((piece(frame), frame), start) << "one tap turned the piece";
    Ok(*s, "tap " + at);
    at = piece(frame);
    EXPECT_EQ(frame, (start + 1) % 4);
    Ok(*s, "tap " + at);
    at = piece(frame);
    EXPECT_EQ(frame, (start + 1) % 4) << "the third tap made a pair with the second";
    Ok(*s, "tap " + at);
    piece(frame);
    EXPECT_EQ(frame, (start + 2) % 4);

    // Taps further apart than 20 frames are two single taps.
    Ok(*s, "wait 30");
    at = piece(frame);
    Ok(*s, "tap " + at);
    Ok(*s, "wait 20");
    Ok(*s, "tap " + at);
    piece(frame);
    EXPECT_EQ(frame, (start + 2) % 4);
    EXPECT_EQ(s->Finish(), 0);
}
