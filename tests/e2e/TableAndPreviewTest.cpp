// The comforts of the game page through jigsaw-autoplay, as a player meets them: the table chosen on the
// options page behind the pieces, and the small preview of the picture, both kept across runs.

#include "E2eFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

class TableAndPreview : public E2eFixture {
protected:
    void SetUp() override { UseScratch("table", true); }
    static const json* Node(const json& aDump, const std::string& aPathEnd) {
        for (const json& n : aDump["nodes"]) {
            const std::string path = n["path"].get<std::string>();
            if (path.size() >= aPathEnd.size() &&
                path.compare(path.size() - aPathEnd.size(), aPathEnd.size(), aPathEnd) == 0) {
                return &n;
            }
        }
        return nullptr;
    }
    static std::string Field(const json& aDump, const std::string& aPathEnd, const char* aKey) {
        const json* n = Node(aDump, aPathEnd);
        return n != nullptr && n->contains(aKey) ? (*n)[aKey].get<std::string>() : "<none>";
    }
    // [x0, y0, x1, y1] of the active node ending in aPathEnd; empty when there is none.
    static std::vector<double> Rect(const json& aDump, const std::string& aPathEnd) {
        const json* n = Node(aDump, aPathEnd);
        return n != nullptr ? (*n)["rect"].get<std::vector<double>>() : std::vector<double>{};
    }
    static std::string Centre(const std::vector<double>& aRect, double aDx = 0.0, double aDy = 0.0) {
        return std::to_string(int(std::lround((aRect[0] + aRect[2]) / 2 + aDx))) + " " +
               std::to_string(int(std::lround((aRect[1] + aRect[3]) / 2 + aDy)));
    }
    static bool Interactable(const json& aDump, const std::string& aPathEnd) {
        const json* n = Node(aDump, aPathEnd);
        return n != nullptr && (*n)["interactable"].get<bool>();
    }
};

TEST_F(TableAndPreview, TheTableChosenOnTheOptionsPageLiesUnderTheBoardAfterARestart) {
    const std::string table = "Canvas/Page_Option/Switches/Table/";
    {
        auto s = Start();
        Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
        Ok(*s, "wait 25");
        json d = Dump(*s);
        EXPECT_EQ(Field(d, "Table/LabelActTable", "text"), "Dark");
        EXPECT_EQ(Field(d, "Table/Swatch", "sprite"), "Ui/swatch_dark");
        EXPECT_FALSE(Interactable(d, "Table/ButtonTLeft"));
        // To the last table; one more press only clicks.
        for (int i = 0; i < 5; ++i) {
            Ok(*s, "tap-node " + table + "ButtonTRight");
        }
        d = Dump(*s);
        EXPECT_EQ(Field(d, "Table/LabelActTable", "text"), "Pale linen");
        EXPECT_EQ(Field(d, "Table/Swatch", "sprite"), "Ui/swatch_linen");
        EXPECT_FALSE(Interactable(d, "Table/ButtonTRight"));
        EXPECT_EQ(d["save"]["mTable"], 4);
        Ok(*s, "tap-node " + table + "ButtonTLeft");
        Ok(*s, "tap-node " + table + "ButtonTLeft");
        d = Dump(*s);
        EXPECT_EQ(Field(d, "Table/LabelActTable", "text"), "Green felt");
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
    }
    auto s = Start();
    json d = Dump(*s);
    EXPECT_EQ(d["save"]["mTable"], 2);
    // The other pages keep their own backgrounds.
    EXPECT_EQ(Field(d, "Canvas/Page_Main/Background", "sprite"), "Ui/bg_main");
    StartGame(*s);
    d = Dump(*s);
    ASSERT_TRUE(d["board"].is_object());
    EXPECT_EQ(Field(d, "Canvas/Page_Game/Background", "sprite"), "Ui/table_felt");
    EXPECT_EQ(s->Finish(), 0);
}

// The options page holds four switches and two choosers: on a shorter window they shrink to stay between
// the header's rule and the menu button, never overlapping either or each other.
TEST_F(TableAndPreview, TheOptionsFitBetweenTheHeaderAndTheMenuOnEveryWindowShape) {
    for (const char* size : {"540x960", "600x900", "720x960", "480x1040"}) {
        SCOPED_TRACE(size);
        auto s = Start({"--size", size});
        Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
        Ok(*s, "wait 25");
        const json d = Dump(*s);
        const double ruleBottom = Rect(d, "Page_Option/Line")[3];
        const double menuTop = Rect(d, "Page_Option/ButtonMenu")[1];
        double above = ruleBottom;
        for (const char* row : {"Switches/ButtonSfx", "Switches/ButtonMusic", "Switches/ButtonTime", "Switches/ButtonRotation",
                                "Switches/LabelTable", "Switches/Table/ButtonTLeft", "Switches/LabelLang",
                                "Switches/Language/ButtonLLeft"}) {
            const std::vector<double> r = Rect(d, std::string("Page_Option/") + row);
            ASSERT_EQ(r.size(), 4U) << row;
            EXPECT_GE(r[1], above - 0.5) << row << " overlaps what is above it";
            above = r[3];
        }
        EXPECT_LE(above, menuTop + 0.5) << "the language chooser overlaps the menu button";
        EXPECT_EQ(s->Finish(), 0);
    }
}

TEST_F(TableAndPreview, AStoredTableTheGameDoesNotHaveGivesTheDarkOne) {
    auto s = Start({"--pref-int", "mTable=9"});
    StartGame(*s);
    json d = Dump(*s);
    EXPECT_EQ(d["save"]["mTable"], 0);
    EXPECT_EQ(Field(d, "Canvas/Page_Game/Background", "sprite"), "Ui/bg_game");
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(TableAndPreview, ThePreviewIsDraggedAnywhereAndToggledWithoutMovingAPiece) {
    const std::string preview = "Canvas/Page_Game/Preview";
    {
        auto s = Start();
        StartGame(*s);
        json d = Dump(*s);
        EXPECT_TRUE(Rect(d, preview).empty()) << "off until the player asks for it";
        EXPECT_EQ(Field(d, "Page_Game/ButtonPreview", "sprite"), "Ui/btn_square");
        Ok(*s, "tap-node Canvas/Page_Game/ButtonPreview");
        d = Dump(*s);
        EXPECT_EQ(d["save"]["mPreview"], 1);
        EXPECT_EQ(Field(d, "Page_Game/ButtonPreview", "sprite"), "Ui/btn_square_on");
        std::vector<double> r = Rect(d, preview);
        ASSERT_EQ(r.size(), 4U);
        // About a quarter of the window's width, inside the window, clear of the top bar's buttons.
        EXPECT_NEAR(r[2] - r[0], 540.0 / 4, 12.0);
        EXPECT_GE(r[0], 0.0);
        EXPECT_LE(r[2], 540.0);
        EXPECT_GE(r[1], Rect(d, "Page_Game/ButtonClose")[3]);
        const json board = d["board"];

        // Dragged across the board: the preview follows the pointer, no piece moves and the board stays.
        Ok(*s, "drag " + Centre(r) + " " + Centre(r, -300, 400) + " 10");
        d = Dump(*s);
        std::vector<double> moved = Rect(d, preview);
        ASSERT_EQ(moved.size(), 4U);
        EXPECT_NEAR(moved[0] - r[0], -300.0, 1.0);
        EXPECT_NEAR(moved[1] - r[1], 400.0, 1.0);
        EXPECT_EQ(d["board"]["offset"], board["offset"]);
        EXPECT_EQ(d["board"]["zoom"], board["zoom"]);
        ASSERT_EQ(d["board"]["pieces"].size(), board["pieces"].size());
        for (size_t i = 0; i < board["pieces"].size(); ++i) {
            EXPECT_EQ(d["board"]["pieces"][i]["pos"], board["pieces"][i]["pos"]) << i;
        }
        // Pulled past the corner of the window, it stops at its edges.
        Ok(*s, "drag " + Centre(moved) + " " + Centre(moved, -600, 900) + " 10");
        d = Dump(*s);
        const std::vector<double> corner = Rect(d, preview);
        ASSERT_EQ(corner.size(), 4U);
        EXPECT_NEAR(corner[0], 0.0, 1.0);
        EXPECT_NEAR(corner[3], 960.0, 1.0);

        // The hint's slide covers the board: the preview steps aside while it is shown.
        Ok(*s, "tap-node Canvas/Page_Game/ButtonHint");
        Ok(*s, "wait 30");
        EXPECT_TRUE(Rect(Dump(*s), preview).empty());
        Ok(*s, "tap-node Canvas/Page_Game/ButtonHint");
        Ok(*s, "wait 30");
        EXPECT_EQ(Rect(Dump(*s), preview), corner);

        // Off and on again: it comes back where it was left.
        Ok(*s, "tap-node Canvas/Page_Game/ButtonPreview");
        d = Dump(*s);
        EXPECT_TRUE(Rect(d, preview).empty());
        EXPECT_EQ(d["save"]["mPreview"], 0);
        Ok(*s, "tap-node Canvas/Page_Game/ButtonPreview");
        EXPECT_EQ(Rect(Dump(*s), preview), corner);
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
    }
    // The next run starts its games with the preview shown.
    auto s = Start();
    StartGame(*s);
    json d = Dump(*s);
    EXPECT_EQ(d["save"]["mPreview"], 1);
    EXPECT_FALSE(Rect(d, preview).empty());
    EXPECT_EQ(s->Finish(), 0);
}

} // namespace
