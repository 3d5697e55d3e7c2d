// Progress the player can see, the games of every started puzzle, the way back to the start of the view
// and the selection row's keys, through the real game.
#include "E2eFixture.h"

#include <map>
#include <set>

using json = nlohmann::json;

namespace {

const std::string ALL_PACKS = "mShopFlag=2,2,2,2,2,2,2,2,2,2,2,2";

class Progress : public E2eFixture {
protected:
    void SetUp() override { UseScratch(::testing::UnitTest::GetInstance()->current_test_info()->name(), true); }

    // The first active node whose path ends with aEnd, or null.
    static const json* Node(const json& aDump, const std::string& aEnd) {
        for (const json& n : aDump["nodes"]) {
            const std::string path = n["path"].get<std::string>();
            if (path.size() >= aEnd.size() && path.compare(path.size() - aEnd.size(), aEnd.size(), aEnd) == 0) {
                return &n;
            }
        }
        return nullptr;
    }
    // The first active node of cell aCell ("Puzzle_3") whose path ends with aEnd, or null.
    static const json* InCell(const json& aDump, const std::string& aCell, const std::string& aEnd) {
        for (const json& n : aDump["nodes"]) {
            const std::string path = n["path"].get<std::string>();
            if (path.find("/Grid/" + aCell + "/") != std::string::npos && path.size() >= aEnd.size() &&
                path.compare(path.size() - aEnd.size(), aEnd.size(), aEnd) == 0) {
                return &n;
            }
        }
        return nullptr;
    }
    static std::string Text(const json* aNode) {
        return aNode != nullptr && aNode->contains("text") ? (*aNode)["text"].get<std::string>() : "<none>";
    }
    static std::string Text(const json& aDump, const std::string& aEnd) {
        const json* n = Node(aDump, aEnd);
        return n != nullptr && n->contains("text") ? (*n)["text"].get<std::string>() : "<none>";
    }
    // Joins made on the dumped board: pieces less groups.
    static int Joins(const json& aDump) {
        std::set<int> groups;
        for (const json& p : aDump["board"]["pieces"]) {
            groups.insert(p["group"].get<int>());
        }
        return int(aDump["board"]["pieces"].size() - groups.size());
    }
    // The row's offset in window pixels: how far the first cell lies left of its resting place.
    static double RowShift(const json& aDump) {
        const json* grid = Node(aDump, "ScrollView/Grid");
        return grid != nullptr ? -(*grid)["rect"][0].get<double>() : -1.0;
    }
    void Key(autoplay_tool::Session& aSession, const std::string& aKey) {
        Ok(aSession, "key " + aKey + " down");
        Ok(aSession, "key " + aKey + " up");
    }
    // From the main page to the selection page, then to cell aCell by the keys, and plays it with Enter.
    void PlayCell(autoplay_tool::Session& aSession, int aCell) {
        Ok(aSession, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
        Ok(aSession, "wait 25");
        Key(aSession, "Home");
        Ok(aSession, "wait 150");
        for (int i = 0; i < aCell; ++i) {
            Key(aSession, "Right");
        }
        Ok(aSession, "wait 150");
        Key(aSession, "Return");
        Ok(aSession, "wait 100");
    }
    void Leave(autoplay_tool::Session& aSession) {
        Key(aSession, "Escape");
        Ok(aSession, "wait 30");
    }
    // Every piece's place, frame and group by its id.
    static std::map<int, std::tuple<double, double, int, int>> Pieces(const json& aDump) {
        std::map<int, std::tuple<double, double, int, int>> out;
        for (const json& p : aDump["board"]["pieces"]) {
            out[p["id"].get<int>()] = {p["pos"][0].get<double>(), p["pos"][1].get<double>(), p["frame"].get<int>(),
                                       p["group"].get<int>()};
        }
        return out;
    }
    static void ExpectSamePieces(const json& aBefore, const json& aAfter) {
        const auto before = Pieces(aBefore);
        const auto after = Pieces(aAfter);
        ASSERT_EQ(before.size(), after.size());
        for (const auto& [id, b] : before) {
            ASSERT_TRUE(after.count(id)) << id;
            const auto& a = after.at(id);
            // The stored game keeps four decimals.
            EXPECT_NEAR(std::get<0>(a), std::get<0>(b), 1e-3) << id;
            EXPECT_NEAR(std::get<1>(a), std::get<1>(b), 1e-3) << id;
            EXPECT_EQ(std::get<2>(a), std::get<2>(b)) << id;
            EXPECT_EQ(std::get<3>(a), std::get<3>(b)) << id;
        }
    }
};

TEST_F(Progress, TheTopBarCountsEveryJoinOfAThreeByThree) {
    auto s = Start();
    StartGame(*s);
    json d = Dump(*s);
    ASSERT_EQ(d["board"]["phase"], "Playing");
    EXPECT_EQ(Text(d, "Page_Game/Progress/Label"), "0 / 8");
    int last = 0;
    for (int leave = 7; leave >= 1; --leave) {
        d = SolveByDumps(*s, leave);
        ASSERT_EQ(d["board"]["phase"], "Playing");
        const int joins = Joins(d);
        EXPECT_GE(joins, last);
        last = joins;
        EXPECT_EQ(Text(d, "Page_Game/Progress/Label"), std::to_string(joins) + " / 8") << leave;
        // The bar is as long as the share of joins made.
        const json* fill = Node(d, "Progress/Track/Fill");
        const json* track = Node(d, "Progress/Track");
        ASSERT_NE(track, nullptr);
        const double width = (*track)["rect"][2].get<double>() - (*track)["rect"][0].get<double>();
        const double part = fill != nullptr ? (*fill)["rect"][2].get<double>() - (*fill)["rect"][0].get<double>() : 0.0;
        EXPECT_NEAR(part, width * joins / 8.0, 1.0) << leave;
    }
    // The progress stays in the top bar, above the board's area.
    const json* bar = Node(d, "Page_Game/Progress");
    const json* close = Node(d, "Page_Game/ButtonClose");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_LT((*bar)["rect"][3].get<double>(), (*close)["rect"][3].get<double>() + 60.0);
    Ok(*s, "quit");
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(Progress, CellsTellTheirPiecesAndDifficultyInWordsInEveryLanguage) {
    struct Case {
        int language;
        std::string first;                  // the first cell's line: 3 x 3, easy
        std::map<std::string, std::string>  // the word for each box colour
            words;
    };
    const std::vector<Case> cases = {
        {0, "9 pieces \u00b7 Easy", {{"green", "Easy"}, {"blue", "Medium"}, {"red", "Hard"}}},
        {1, "9 darab \u00b7 K\u00f6nny\u0171", {{"green", "K\u00f6nny\u0171"}, {"blue", "K\u00f6zepes"}, {"red", "Neh\u00e9z"}}},
        {2, "9 Teile \u00b7 Leicht", {{"green", "Leicht"}, {"blue", "Mittel"}, {"red", "Schwer"}}},
        {3, "9 pezzi \u00b7 Facile", {{"green", "Facile"}, {"blue", "Medio"}, {"red", "Difficile"}}},
    };
    for (const Case& c : cases) {
        auto s = Start({"--pref-int", "mLanguage=" + std::to_string(c.language), "--pref-str", ALL_PACKS});
        Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
        Ok(*s, "wait 25");
        const json d = Dump(*s);
        EXPECT_EQ(Text(InCell(d, "Puzzle_1", "/Info/LabelInfo")), c.first);
        std::set<std::string> seen;
        int cells = 0;
        for (const json& n : d["nodes"]) {
            const std::string path = n["path"].get<std::string>();
            if (path.find("/Info/LabelInfo") == std::string::npos) {
                continue;
            }
            ++cells;
            const std::string box = path.substr(0, path.find("/Info/LabelInfo"));
            const std::string cell = box.substr(0, box.rfind('/'));
            const json* base = Node(d, box + "/Box/BoxA");
            ASSERT_NE(base, nullptr) << cell;
            const std::string sprite = (*base)["sprite"].get<std::string>();
            const std::string colour = sprite.substr(sprite.rfind('_') + 1);
            const std::string text = n["text"].get<std::string>();
            const std::string word = text.substr(text.rfind(' ') + 1);
            EXPECT_EQ(word, c.words.at(colour)) << cell << " " << text;
            // The count leads the line, and grows with the puzzle from 9 up to 169.
            const int pieces = std::stoi(text);
            EXPECT_GE(pieces, 9) << text;
            EXPECT_LE(pieces, 169) << text;
            seen.insert(colour);
        }
        EXPECT_GE(cells, 40);
        EXPECT_EQ(seen.size(), 3u);
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
    }
}

TEST_F(Progress, EveryStartedPuzzleKeepsItsGameAndContinuesFromItsCell) {
    auto s = Start({"--pref-str", ALL_PACKS, "--pref-int", "mShowTimes=1"});
    // Three puzzles started, one join made in each, and left.
    std::vector<json> left;
    for (int cell : {0, 1, 2}) {
        PlayCell(*s, cell);
        json d = Dump(*s);
        ASSERT_EQ(d["board"]["phase"], "Playing") << cell;
        d = SolveByDumps(*s, int(d["board"]["pieces"].size()) - 2);
        Ok(*s, "wait 45");
        left.push_back(Dump(*s));
        Leave(*s);
    }
    json d = Dump(*s);
    ASSERT_EQ(d["page"], "Page_Main");
    // The last one is Continue's, the other two are kept, the oldest first.
    ASSERT_EQ(d["save"]["mKeptGames"].size(), 2u);
    const int puzzles[3] = {left[0]["board"]["puzzle"].get<int>(), left[1]["board"]["puzzle"].get<int>(),
                            left[2]["board"]["puzzle"].get<int>()};
    EXPECT_NE(puzzles[0], puzzles[1]);
    EXPECT_NE(puzzles[1], puzzles[2]);
    EXPECT_NE(d["save"]["mKeptGames"][0]["game"].get<std::string>().find("," + std::to_string(puzzles[0]) + ","),
              std::string::npos);
    // Continue shows the last puzzle's thumbnail and how far it is.
    const json* thumb = Node(d, "ButtonContinue/Thumb");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(Text(d, "ButtonContinue/Progress"),
              std::to_string(Joins(left[2])) + " / " + std::to_string(left[2]["board"]["pieces"].size() - 1));
    // Each cell says that its puzzle is going, and how far.
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    d = Dump(*s);
    for (int k = 0; k < 3; ++k) {
        const std::string cell = "Puzzle_" + std::to_string(puzzles[k]);
        EXPECT_EQ(Text(InCell(d, cell, "/Progress/LabelJoins")),
                  std::to_string(Joins(left[size_t(k)])) + " / " + std::to_string(left[size_t(k)]["board"]["pieces"].size() - 1));
        EXPECT_NE(InCell(d, cell, "/NewGame"), nullptr) << cell;
    }
    EXPECT_EQ(InCell(d, "Puzzle_41", "/Progress"), nullptr);  // a puzzle never started
    Ok(*s, "tap-node Canvas/Page_Select/ButtonMenu");
    Ok(*s, "wait 25");
    // Each continued from its cell, oldest first, with every piece where it was and its clock.
    for (int k = 0; k < 3; ++k) {
        PlayCell(*s, k);
        d = Dump(*s);
        ASSERT_EQ(d["board"]["puzzle"], puzzles[k]) << k;
        ExpectSamePieces(left[size_t(k)], d);
        EXPECT_GE(d["board"]["playTime"].get<double>(), std::floor(left[size_t(k)]["board"]["playTime"].get<double>()));
        EXPECT_LT(d["board"]["playTime"].get<double>(), left[size_t(k)]["board"]["playTime"].get<double>() + 8.0);
        Leave(*s);
    }
    d = Dump(*s);
    EXPECT_EQ(d["save"]["mKeptGames"].size(), 2u);
    // The new game control starts the puzzle afresh.
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    Key(*s, "Home");
    Ok(*s, "wait 200");
    Ok(*s, "tap-node Canvas/Page_Select/ScrollView/Grid/Puzzle_" + std::to_string(puzzles[0]) + "/BoxBase/NewGame");
    Ok(*s, "wait 100");
    d = Dump(*s);
    ASSERT_EQ(d["board"]["puzzle"], puzzles[0]);
    EXPECT_EQ(Joins(d), 0);
    Leave(*s);
    d = Dump(*s);
    Ok(*s, "quit");
    EXPECT_EQ(s->Finish(), 0);

    // A damaged kept game is refused alone: the other kept game and Continue's stay as they were.
    const json before = d["save"];
    std::string damaged = before["mKeptGames"][0]["game"].get<std::string>();
    damaged.replace(damaged.rfind(',') + 1, std::string::npos, "77");  // a link to no piece
    s = Start({"--pref-str", ALL_PACKS, "--pref-str", "mKeptGame1=" + damaged});
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    d = Dump(*s);
    ASSERT_EQ(d["save"]["mKeptGames"].size(), 1u);
    EXPECT_EQ(d["save"]["mKeptGames"][0], before["mKeptGames"][1]);
    EXPECT_EQ(d["save"]["mSavedGameBuffer"], before["mSavedGameBuffer"]);
    Ok(*s, "quit");
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(Progress, AFourteenthStartedPuzzleDropsTheOldestKeptGame) {
    auto s = Start({"--pref-str", ALL_PACKS});
    std::vector<int> puzzles;
    for (int cell = 0; cell < 14; ++cell) {
        PlayCell(*s, cell);
        json d = Dump(*s);
        ASSERT_EQ(d["board"]["phase"], "Playing") << cell;
        puzzles.push_back(d["board"]["puzzle"].get<int>());
        Leave(*s);
        d = Dump(*s);
        // Continue's game and up to twelve more.
        EXPECT_EQ(d["save"]["mKeptGames"].size(), size_t(std::min(cell, 12))) << cell;
    }
    const json d = Dump(*s);
    std::vector<int> kept;
    for (const json& k : d["save"]["mKeptGames"]) {
        std::vector<int> words;
        std::stringstream text(k["game"].get<std::string>());
        for (std::string w; std::getline(text, w, ',');) {
            words.push_back(std::stoi(w));
        }
        kept.push_back(words.at(1));
    }
    // The first puzzle's game went; the second to the thirteenth are kept, oldest first.
    EXPECT_EQ(kept, std::vector<int>(puzzles.begin() + 1, puzzles.begin() + 13));
    EXPECT_NE(d["save"]["mSavedGameBuffer"].get<std::string>().find("," + std::to_string(puzzles[13]) + ","),
              std::string::npos);
    Ok(*s, "quit");
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(Progress, HomeAndADoubleTapOnTheEmptyBoardGlideBackToTheStart) {
    auto s = Start();
    StartGame(*s);
    for (const std::string& back : {std::string("key"), std::string("double tap")}) {
        Ok(*s, "wheel 3 500 900");
        Ok(*s, "drag 500 930 400 850 8 right");
        Ok(*s, "wait 2");
        json d = Dump(*s);
        ASSERT_NE(d["board"]["zoom"].get<double>(), 1.0);
        const double zoom = d["board"]["zoom"].get<double>();
        const auto pieces = Pieces(d);
        if (back == "key") {
            Key(*s, "Home");
        } else {
            // A single tap on the empty board does not.
            Ok(*s, "tap 520 940");
            Ok(*s, "wait 20");
            EXPECT_EQ(Dump(*s)["board"]["zoom"].get<double>(), zoom);
            Ok(*s, "tap 520 940");
            Ok(*s, "wait 2");
            Ok(*s, "tap 520 940");
        }
        // A glide, not a jump.
        Ok(*s, "wait 2");
        d = Dump(*s);
        EXPECT_LT(d["board"]["zoom"].get<double>(), zoom) << back;
        EXPECT_GT(d["board"]["zoom"].get<double>(), 1.0) << back;
        Ok(*s, "wait 15");
        d = Dump(*s);
        EXPECT_EQ(d["board"]["zoom"].get<double>(), 1.0) << back;
        EXPECT_EQ(d["board"]["offset"][0].get<double>(), 0.0) << back;
        EXPECT_EQ(d["board"]["offset"][1].get<double>(), 0.0) << back;
        // The pieces stay where they lie on the board.
        for (const auto& [id, p] : Pieces(d)) {
            EXPECT_NEAR(std::get<0>(p), std::get<0>(pieces.at(id)), 1e-3) << back << " " << id;
            EXPECT_NEAR(std::get<1>(p), std::get<1>(pieces.at(id)), 1e-3) << back << " " << id;
        }
    }
    Ok(*s, "quit");
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(Progress, TheWheelAndKeysMoveTheRowByOneCellAndEnterPlaysTheMiddleOne) {
    auto s = Start({"--pref-str", ALL_PACKS});
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    json d = Dump(*s);
    const double pitch = d["window"][0].get<double>();  // one cell is as wide as the canvas
    const double start = RowShift(d);
    struct Step {
        std::string line;  // a key name, or "wheel N"
        int cell;          // the cell in the middle afterwards
    };
    const std::vector<Step> steps = {
        {"Right", 1}, {"Down", 2}, {"PageDown", 3}, {"Left", 2}, {"Up", 1}, {"PageUp", 0},
        {"wheel -2", 2}, {"wheel 1", 1}, {"End", -1}, {"Home", 0}, {"Right", 1},
    };
    double last = start;
    for (const Step& step : steps) {
        if (step.line.rfind("wheel", 0) == 0) {
            Ok(*s, step.line + " 270 500");
        } else {
            Key(*s, step.line);
        }
        // The magnet's glide: on its way after a few frames, at the cell in the end.
        Ok(*s, "wait 4");
        const double moving = RowShift(Dump(*s));
        Ok(*s, "wait 200");
        d = Dump(*s);
        const double shift = RowShift(d) - start;
        if (step.cell >= 0) {
            EXPECT_NEAR(shift, pitch * step.cell, 1.5) << step.line;
        } else {
            EXPECT_GT(shift, pitch * 40) << step.line;  // the last cell: the end of a long row
        }
        EXPECT_NE(moving, RowShift(d)) << step.line;
        EXPECT_NE(moving, last) << step.line;
        last = RowShift(d);
    }
    // Alt with Enter is the fullscreen switch, not a start; Enter plays the puzzle in the middle: the
    // second cell's.
    Ok(*s, "key Left Alt down");
    Key(*s, "Return");
    Ok(*s, "key Left Alt up");
    Ok(*s, "wait 30");
    EXPECT_EQ(Dump(*s)["page"], "Page_Select");
    Key(*s, "Return");
    Ok(*s, "wait 60");
    d = Dump(*s);
    ASSERT_EQ(d["page"], "Page_Game");
    EXPECT_EQ(d["board"]["puzzle"], 2);
    Ok(*s, "quit");
    EXPECT_EQ(s->Finish(), 0);
}

} // namespace
