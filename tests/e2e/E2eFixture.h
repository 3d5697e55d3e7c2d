#pragma once
// A test that drives the built jigsaw-autoplay through sessions ("SCRIPT -"), with a scratch folder of its
// own for dumps (and, when asked, the player's preference folder "prefs" inside it).

#include "AutoplayTool.h"
#include "TestDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class E2eFixture : public ::testing::Test {
protected:
    // A fresh scratch folder aTag; with aOwnPrefs every session runs on its folder "prefs".
    void UseScratch(const std::string& aTag, bool aOwnPrefs) {
        mOwnPrefs = aOwnPrefs;
        mDir = FreshScratchDir(aTag, aOwnPrefs ? "prefs" : "");
    }
    // A session with extra options.
    std::unique_ptr<autoplay_tool::Session> Start(std::vector<std::string> aOptions = {}) {
        std::vector<std::string> args;
        if (mOwnPrefs) {
            args = {"--prefs", (mDir / "prefs").string()};
        }
        args.insert(args.end(), aOptions.begin(), aOptions.end());
        args.push_back("-");
        return std::make_unique<autoplay_tool::Session>(args);
    }
    nlohmann::json Dump(autoplay_tool::Session& aSession) {
        return autoplay_tool::Dump(aSession, mDir / ("dump" + std::to_string(mDumps++) + ".json"));
    }
    void Ok(autoplay_tool::Session& aSession, const std::string& aLine) {
        EXPECT_EQ(aSession.Send(aLine), "ok") << aLine;
    }
    // From the main page into the first puzzle (3 x 3), its pieces landed.
    void StartGame(autoplay_tool::Session& aSession) {
        Ok(aSession, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
        Ok(aSession, "wait 25");
        Ok(aSession, "tap 270 500");
        Ok(aSession, "wait 100");
    }

    // Drags every loose piece onto the first piece's group, reading the board from dumps, until one group
    // is left (or aLeave pieces are still loose). Returns the last dump.
    nlohmann::json SolveByDumps(autoplay_tool::Session& aSession, int aLeave) {
        nlohmann::json d;
        for (int attempt = 0; attempt < 100; ++attempt) {
            d = Dump(aSession);
            const nlohmann::json& board = d["board"];
            if (!board.is_object() || board["phase"] != "Playing") {
                return d;
            }
            const nlohmann::json& pieces = board["pieces"];
            const nlohmann::json& first = pieces[0];
            const int group = first["group"].get<int>();
            const double scale = board["scale"].get<double>();
            int loose = 0;
            const nlohmann::json* pick = nullptr;
            for (const nlohmann::json& p : pieces) {
                if (p["group"].get<int>() != group) {
                    ++loose;
                    if (pick == nullptr && p["grabbable"].get<bool>()) {
                        pick = &p;
                    }
                }
            }
            if (loose <= aLeave || pick == nullptr) {
                return d;
            }
            const nlohmann::json& p = *pick;
            // Where its corner lies when it fits the first piece, in board units, then in window pixels.
            const double tx = first["pos"][0].get<double>() + p["solved"][0].get<double>() - first["solved"][0].get<double>();
            const double ty = first["pos"][1].get<double>() + p["solved"][1].get<double>() - first["solved"][1].get<double>();
            const double dx = (tx - p["pos"][0].get<double>()) * scale;
            const double dy = -(ty - p["pos"][1].get<double>()) * scale;  // the window's y runs down
            const int x0 = p["grab"][0].get<int>();
            const int y0 = p["grab"][1].get<int>();
            const int x1 = int(std::lround(x0 + dx));
            const int y1 = int(std::lround(y0 + dy));
            Ok(aSession, "press " + std::to_string(x0) + " " + std::to_string(y0));
            for (int k = 1; k <= 8; ++k) {
                Ok(aSession, "move " + std::to_string(int(std::lround(x0 + dx * k / 8))) + " " +
                                 std::to_string(int(std::lround(y0 + dy * k / 8))));
            }
            Ok(aSession, "wait 3");
            Ok(aSession, "release " + std::to_string(x1) + " " + std::to_string(y1));
            Ok(aSession, "wait 2");
        }
        return d;
    }

    std::filesystem::path mDir;
    int mDumps = 0;
    bool mOwnPrefs = false;
};
