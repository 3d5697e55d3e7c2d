#include "catalogue/Rnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct UrndCase {
    int32_t seed;
    std::vector<int32_t> results;
    std::vector<int32_t> states;
};

} // namespace

// A stored seed must reproduce a cut bit for bit, so the exact sequences are checked, negative states included.
TEST(RndTest, URndSequencesAndStates) {
    const UrndCase cases[] = {
        {0, {38, 162, 567, 1890, 6210}, {38, 162, 567, 1890, 6210}},
        {4661540, {18314, 27076, 14218, 4998, 16359}, {18314, -5692, -18550, 4998, 16359}},
    };
    for (const UrndCase& c : cases) {
        Rnd rnd(0);
        rnd.SetRndSeed(c.seed);
        for (size_t i = 0; i < c.results.size(); ++i) {
            EXPECT_EQ(rnd.URnd(), c.results[i]) << "seed " << c.seed << " draw " << i;
            EXPECT_EQ(rnd.GetRndSeed(), c.states[i]) << "seed " << c.seed << " draw " << i;
            EXPECT_EQ(c.results[i], c.states[i] & Rnd::RNDMAX);
        }
    }
}

// The multiply wraps in 32 bits: large positive and negative states step without overflow and stay in
// the 16-bit range.
TEST(RndTest, WrapsForExtremeStates) {
    for (int32_t seed : {INT32_MAX, INT32_MIN, -1, 65535, -32768}) {
        Rnd rnd(seed);
        const uint32_t sum = static_cast<uint32_t>(seed) * 214013u + 2531011u;
        const int32_t expected = static_cast<int32_t>(sum) >> 16;
        EXPECT_EQ(rnd.URnd(), expected & 0x7FFF) << seed;
        EXPECT_EQ(rnd.mRndSeed, expected) << seed;
        EXPECT_GE(rnd.mRndSeed, -32768);
        EXPECT_LE(rnd.mRndSeed, 32767);
    }
}

TEST(RndTest, SRndKeepsTheSignOfTheSum) {
    Rnd rnd(0);
    EXPECT_EQ(rnd.SRnd(), 2531011 % 32767);
    EXPECT_EQ(rnd.mRndSeed, 2531011 % 32767);
    // 20000 * 214013 + 2531011 wraps to a negative sum; the remainder is negative too.
    rnd.SetRndSeed(20000);
    const int32_t sum = static_cast<int32_t>(20000u * 214013u + 2531011u);
    ASSERT_LT(sum, 0);
    EXPECT_EQ(rnd.SRnd(), sum % 32767);
    EXPECT_LT(rnd.mRndSeed, 0);
    EXPECT_GT(rnd.mRndSeed, -32767);
}

// Seeds whose next URnd is 0 and 32767: the states found by stepping the rule backwards are checked first.
TEST(RndTest, FloatDrawsReachBothEnds) {
    auto seedFor = [](int32_t aWanted) {
        for (int32_t s = -32768; s <= 32767; ++s) {
            Rnd probe(s);
            if (probe.URnd() == aWanted) {
                return s;
            }
        }
        return INT32_MIN;
    };
    const int32_t zeroSeed = seedFor(0);
    const int32_t maxSeed = seedFor(32767);
    ASSERT_NE(zeroSeed, INT32_MIN);
    ASSERT_NE(maxSeed, INT32_MIN);
    struct Case {
        int32_t seed;
        float frnd, frnd10, fsrnd100;
    } cases[] = {{zeroSeed, 0.0f, 0.0f, -100.0f}, {maxSeed, 1.0f, 10.0f, 100.0f}};
    for (const Case& c : cases) {
        Rnd rnd(c.seed);
        EXPECT_EQ(rnd.FRnd(), c.frnd);
        rnd.SetRndSeed(c.seed);
        EXPECT_EQ(rnd.FRnd(10.0f), c.frnd10);
        rnd.SetRndSeed(c.seed);
        EXPECT_EQ(rnd.FSRnd(100.0f), c.fsrnd100);
    }
    // An inner value: FSRnd is (size + size) * FRnd - size in single precision.
    Rnd a(4661540);
    Rnd b(4661540);
    const float f = a.FRnd();
    EXPECT_EQ(f, 18314.0f / 32767.0f);
    EXPECT_EQ(b.FSRnd(3.5f), 7.0f * f - 3.5f);
}

TEST(RndTest, ReseedingRepeatsTheDraws) {
    Rnd rnd;
    const int32_t start = rnd.GetRndSeed();
    EXPECT_GE(start, 4661540);
    EXPECT_LE(start, 4665635);
    for (int i = 0; i < 37; ++i) {
        rnd.URnd();
    }
    const int32_t stored = rnd.mRndSeed;
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(i % 2 == 0 ? rnd.FSRnd(50.0f) : rnd.FRnd());
    }
    for (int i = 0; i < 500; ++i) {
        rnd.URnd();
    }
    rnd.mRndSeed = stored;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(i % 2 == 0 ? rnd.FSRnd(50.0f) : rnd.FRnd(), first[static_cast<size_t>(i)]) << i;
    }
}
