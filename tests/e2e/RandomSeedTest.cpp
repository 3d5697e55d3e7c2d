// Fresh boards: jigsaw-autoplay starts the platform's random source from a fixed state, so a script gives
// the same board on every run, and --random-seed N gives other boards for other N.

#include "E2eFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

class RandomSeed : public E2eFixture {
protected:
    void SetUp() override { UseScratch("e2e-seed", false); }
    // Where the first puzzle's pieces landed after the scatter.
    json FirstBoard(const std::vector<std::string>& aOptions) {
        auto s = Start(aOptions);
        StartGame(*s);
        const json d = Dump(*s);
        EXPECT_EQ(s->Finish(), 0);
        json places = json::array();
        for (const json& p : d["board"]["pieces"]) {
            places.push_back(p["pos"]);
        }
        EXPECT_EQ(places.size(), 9u);
        return places;
    }
};

} // namespace

TEST_F(RandomSeed, RunsRepeatWithoutASeedAndDifferWithOtherSeeds) {
    const json fixed = FirstBoard({});
    EXPECT_EQ(FirstBoard({}), fixed);
    const json one = FirstBoard({"--random-seed", "1"});
    const json two = FirstBoard({"--random-seed", "2"});
    EXPECT_EQ(FirstBoard({"--random-seed", "1"}), one);
    EXPECT_NE(one, two);
    EXPECT_NE(one, fixed);
    EXPECT_NE(two, fixed);
}

TEST_F(RandomSeed, ASeedThatIsNoWholeNumberIsRefused) {
    for (const char* bad : {"-1", "4294967296", "12x", ""}) {
        SCOPED_TRACE(bad);
        const autoplay_tool::Result r = autoplay_tool::Run({"--random-seed", bad, "-"}, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--random-seed"), std::string::npos);
    }
}
