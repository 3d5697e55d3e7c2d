#pragma once
// A test that drives the built jigsaw-autoplay through sessions ("SCRIPT -"), with a scratch folder of its
// own for dumps (and, when asked, the player's preference folder "prefs" inside it).

#include "AutoplayTool.h"
#include "TestDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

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

    std::filesystem::path mDir;
    int mDumps = 0;
    bool mOwnPrefs = false;
};
