// The comforts of the game page through jigsaw-autoplay, as a player meets them: the table chosen on the
// options page behind the pieces, kept across runs.

#include "E2eFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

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

TEST_F(TableAndPreview, AStoredTableTheGameDoesNotHaveGivesTheDarkOne) {
    auto s = Start({"--pref-int", "mTable=9"});
    StartGame(*s);
    json d = Dump(*s);
    EXPECT_EQ(d["save"]["mTable"], 0);
    EXPECT_EQ(Field(d, "Canvas/Page_Game/Background", "sprite"), "Ui/bg_game");
    EXPECT_EQ(s->Finish(), 0);
}

} // namespace
