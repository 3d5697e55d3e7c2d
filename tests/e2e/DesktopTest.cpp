// The desktop's habits through jigsaw-autoplay: the wheel zooms about the pointer, drags of the empty board
// and right or middle drags pan by exactly the pointer's movement, F11 and Alt+Enter switch fullscreen, and
// Escape goes back from every page.

#include "E2eFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class Desktop : public E2eFixture {
protected:
    void SetUp() override { UseScratch("e2e-desktop", false); }
    // The first puzzle (3 x 3), its pieces landed.
    void StartGame(autoplay_tool::Session& aSession) {
        E2eFixture::StartGame(aSession);
        Ok(aSession, "expect-page Page_Game");
    }
};

double At(const json& aPair, int aIndex) { return aPair[aIndex].get<double>(); }

// A window pixel of the board well away from every piece and from the page's buttons.
std::optional<std::pair<int, int>> EmptyBoardPoint(const json& aDump) {
    const json& board = aDump["board"];
    const double scale = board["scale"].get<double>();
    for (int y = 160; y < 900; y += 10) {
        for (int x = 30; x < 510; x += 10) {
            bool clear = true;
            for (const json& p : board["pieces"]) {
                const double halfW = At(p["size"], 0) * scale / 2.0 + 12.0;
                const double halfH = At(p["size"], 1) * scale / 2.0 + 12.0;
                if (std::abs(x - At(p["screen"], 0)) < halfW && std::abs(y - At(p["screen"], 1)) < halfH) {
                    clear = false;
                    break;
                }
            }
            if (clear) {
                return std::make_pair(x, y);
            }
        }
    }
    return std::nullopt;
}

} // namespace

TEST_F(Desktop, TheWheelZoomsAboutThePointWithinTheLimits) {
    auto s = Start();
    StartGame(*s);
    // Notches, and the zoom they lead to from the one before.
    const struct {
        double notches;
        double zoom;
    } steps[] = {{1, 1.1}, {-2, 1.1 / 1.21}, {10, 1.7}, {-40, 0.5}, {0.5, 0.5 * std::sqrt(1.1)}};
    for (const auto& step : steps) {
        const json before = Dump(*s);
        const json& piece = before["board"]["pieces"][4];
        // The pointer's pixel centre on the piece's centre.
        const double x = At(piece["screen"], 0) - 0.5;
        const double y = At(piece["screen"], 1) - 0.5;
        std::ostringstream line;
        line << "wheel " << step.notches << ' ' << x << ' ' << y;
        Ok(*s, line.str());
        const json after = Dump(*s);
        EXPECT_NEAR(after["board"]["zoom"].get<double>(), step.zoom, 0.006) << step.notches;
        const json& moved = after["board"]["pieces"][4];
        ASSERT_EQ(moved["id"], piece["id"]);
        EXPECT_NEAR(At(moved["screen"], 0), At(piece["screen"], 0), 0.03) << step.notches;
        EXPECT_NEAR(At(moved["screen"], 1), At(piece["screen"], 1), 0.03) << step.notches;
    }
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(Desktop, DragsOfTheEmptyBoardAndRightOrMiddleDragsPanByThePointersMovement) {
    auto s = Start();
    StartGame(*s);
    const json start = Dump(*s);
    const auto empty = EmptyBoardPoint(start);
    ASSERT_TRUE(empty.has_value()) << "no empty place on the board";
    const json& grab = start["board"]["pieces"][2]["grab"];
    // Where the drag starts, with which button, and its movement in window pixels.
    const struct {
        int x, y;
        const char* button;
        int dx, dy;
    } drags[] = {
        {empty->first, empty->second, "left", 37, -23},
        {grab[0].get<int>(), grab[1].get<int>(), "right", -41, 18},
        {grab[0].get<int>(), grab[1].get<int>(), "middle", 12, 29},
    };
    for (const auto& d : drags) {
        const json before = Dump(*s);
        std::ostringstream line;
        line << "drag " << d.x << ' ' << d.y << ' ' << d.x + d.dx << ' ' << d.y + d.dy << " 7 " << d.button;
        Ok(*s, line.str());
        Ok(*s, "wait 2");
        const json after = Dump(*s);
        const json& a = before["board"]["pieces"];
        const json& b = after["board"]["pieces"];
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            // The board moved under the pointer; no piece moved on the board.
            EXPECT_NEAR(At(b[i]["screen"], 0) - At(a[i]["screen"], 0), d.dx, 0.03) << d.button << " piece " << i;
            EXPECT_NEAR(At(b[i]["screen"], 1) - At(a[i]["screen"], 1), d.dy, 0.03) << d.button << " piece " << i;
            EXPECT_EQ(b[i]["pos"], a[i]["pos"]) << d.button << " piece " << i;
        }
    }
    // A left drag that starts on a piece still moves the piece, not the board.
    const json before = Dump(*s);
    const json& piece = before["board"]["pieces"][2];
    const int gx = piece["grab"][0].get<int>();
    const int gy = piece["grab"][1].get<int>();
    Ok(*s, "drag " + std::to_string(gx) + " " + std::to_string(gy) + " " + std::to_string(gx + 30) + " " +
               std::to_string(gy + 30) + " 6");
    Ok(*s, "wait 30");
    const json after = Dump(*s);
    EXPECT_EQ(after["board"]["offset"], before["board"]["offset"]);
    EXPECT_NE(after["board"]["pieces"][2]["pos"], piece["pos"]);
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(Desktop, F11AndAltEnterSwitchFullscreenOnTheDesktopOnly) {
    {
        auto s = Start();
        EXPECT_EQ(Dump(*s)["fullscreen"], false);
        Ok(*s, "key F11 down");
        Ok(*s, "key F11 up");
        EXPECT_EQ(Dump(*s)["fullscreen"], true);
        // Enter alone is no shortcut.
        Ok(*s, "key Return down");
        Ok(*s, "key Return up");
        EXPECT_EQ(Dump(*s)["fullscreen"], true);
        Ok(*s, "key Left Alt down");
        Ok(*s, "key Return down");
        Ok(*s, "key Return up");
        Ok(*s, "key Left Alt up");
        EXPECT_EQ(Dump(*s)["fullscreen"], false);
        Ok(*s, "expect-page Page_Main");
        EXPECT_EQ(s->Finish(), 0);
    }
    auto s = Start({"--platform", "android"});
    Ok(*s, "key F11 down");
    Ok(*s, "key F11 up");
    EXPECT_EQ(Dump(*s)["fullscreen"], false);
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(Desktop, EscapeGoesBackFromEveryPageAndQuitsFromTheMainPage) {
    auto s = Start();
    auto escape = [&] {
        Ok(*s, "key Escape down");
        Ok(*s, "key Escape up");
        Ok(*s, "wait 25");
    };
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
    Ok(*s, "wait 25");
    Ok(*s, "expect-page Page_Option");
    escape();
    Ok(*s, "expect-page Page_Main");
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    Ok(*s, "expect-page Page_Select");
    escape();
    Ok(*s, "expect-page Page_Main");
    StartGame(*s);
    escape();
    Ok(*s, "expect-page Page_Main");
    Ok(*s, "key Escape down");
    Ok(*s, "key Escape up");
    EXPECT_NE(s->Send("expect-page Page_Main").find("quit"), std::string::npos);
    EXPECT_EQ(s->Finish(), 1);
}
