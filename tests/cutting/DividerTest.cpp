// Cut styles and the line divider: parameter records, the worked lines, and the draws each line takes.

#include "BoardFixture.h"

#include "catalogue/Rnd.h"
#include "raster/MemSprite.h"

namespace {

void ExpectRecord(const Divide& aD, float aHMin, float aHRnd, float aHMid, float aWMin, float aWRnd) {
    EXPECT_FLOAT_EQ(aD.mHMin, aHMin);
    EXPECT_FLOAT_EQ(aD.mHRnd, aHRnd);
    EXPECT_FLOAT_EQ(aD.mHMid, aHMid);
    EXPECT_FLOAT_EQ(aD.mWMin, aWMin);
    EXPECT_FLOAT_EQ(aD.mWRnd, aWRnd);
}

std::vector<int> Flatten(std::initializer_list<std::pair<int, int>> aPoints) {
    std::vector<int> out;
    for (const auto& p : aPoints) {
        out.push_back(p.first);
        out.push_back(p.second);
    }
    return out;
}

} // namespace

TEST_F(BoardFixture, ParameterRecordsOfClassicAndJigsaw) {
    auto board = MakeBoard(600, 800, 4, 5, CLASSIC, 0);
    ASSERT_NE(board, nullptr);
    board->SetDividerData(CLASSIC, 0);  // L = 160, W = 150
    EXPECT_EQ(board->GetDivideData().mType, CLASSIC);
    ExpectRecord(board->GetDivideData(), 28.8f, 11.2f, 80.0f, 21.0f, 12.0f);
    board->SetDividerData(CLASSIC, 1);  // L = 150, W = 160
    ExpectRecord(board->GetDivideData(), 27.0f, 10.5f, 75.0f, 22.4f, 12.8f);

    board->SetDividerData(JIGSAW, 0);
    const Divide& d = board->GetDivideData();
    EXPECT_EQ(d.mType, JIGSAW);
    EXPECT_FLOAT_EQ(d.mHRnd, 6.0f);  // E = trunc((160 - 59.85) / 16)
    EXPECT_FLOAT_EQ(d.mHMin, 64.0f);
    EXPECT_FLOAT_EQ(d.mHMid, 75.0f);  // left as the previous fill set it
    board->SetDividerData(JIGSAW, 1);
    EXPECT_FLOAT_EQ(board->GetDivideData().mHRnd, 5.0f);
    EXPECT_FLOAT_EQ(board->GetDivideData().mHMin, 70.0f);
}

TEST_F(BoardFixture, StylesWithoutParametersChangeOnlyTheType) {
    auto board = MakeBoard(600, 800, 4, 5, ZIGZAG, 0);
    ASSERT_NE(board, nullptr);
    board->SetDividerData(ZIGZAG, 1);
    const Divide before = board->GetDivideData();
    for (STYLE style : {LINE, CRYSTAL, CURVE}) {
        board->SetDividerData(style, 0);
        const Divide& d = board->GetDivideData();
        EXPECT_EQ(d.mType, style);
        EXPECT_EQ(d.mHMin, before.mHMin);
        EXPECT_EQ(d.mHRnd, before.mHRnd);
        EXPECT_EQ(d.mHMid, before.mHMid);
        EXPECT_EQ(d.mWMin, before.mWMin);
        EXPECT_EQ(d.mWRnd, before.mWRnd);
        EXPECT_EQ(d.mWMid, before.mWMid);
    }
}

TEST_F(BoardFixture, ZigzagWorkedLine) {
    LineLog log;
    auto board = MakeBoard(600, 800, 4, 5, ZIGZAG, 0, &log);
    ASSERT_NE(board, nullptr);
    board->SetDividerData(ZIGZAG, 1);
    ExpectRecord(board->GetDivideData(), 48.0f, 13.5f, 27.0f, 22.4f, 14.4f);
    log.mFirst.clear();
    board->GetRndForTest().mRndSeed = 0;
    MemSprite canvas(600, 800);
    board->Divider(canvas, 0, 160, 599, 160, 0);
    ASSERT_EQ(log.mFirst.size(), 1u);
    EXPECT_EQ(log.mFirst[0],
              Flatten({{0, 160}, {48, 160}, {48, 137}, {76, 137}, {76, 160}, {150, 160}, {206, 160}, {206, 137},
                       {234, 137}, {234, 160}, {300, 160}, {360, 160}, {360, 138}, {397, 138}, {397, 160},
                       {449, 160}, {504, 160}, {504, 133}, {532, 133}, {532, 160}, {599, 160}}));
    EXPECT_EQ(board->GetRnd().mRndSeed, -30602);
    // Drawn into the mask plane: the line bit on a corner of the tab, nothing off the line.
    EXPECT_EQ(canvas.mBuffer[48 + 137 * 600].a, 1);
    EXPECT_EQ(canvas.mBuffer[48 + 300 * 600].a, 0);
}

TEST_F(BoardFixture, JigsawWorkedLine) {
    LineLog log;
    auto board = MakeBoard(600, 800, 4, 5, JIGSAW, 0, &log);
    ASSERT_NE(board, nullptr);
    board->SetDividerData(JIGSAW, 1);
    log.mFirst.clear();
    board->GetRndForTest().mRndSeed = 0;
    MemSprite canvas(600, 800);
    board->Divider(canvas, 0, 160, 599, 160, 0);
    ASSERT_EQ(log.mFirst.size(), 1u);
    const std::vector<int>& line = log.mFirst[0];
    ASSERT_EQ(line.size(), 2u * 37u);
    const std::vector<int> firstSegment = Flatten({{0, 160}, {51, 160}, {59, 137}, {67, 160}, {75, 137}, {83, 160},
                                                   {91, 135}, {99, 160}, {150, 160}});
    EXPECT_EQ(std::vector<int>(line.begin(), line.begin() + 18), firstSegment);
    EXPECT_EQ(line[72], 599);
    EXPECT_EQ(line[73], 160);
}

TEST_F(BoardFixture, JigsawOnFlatCellsDrawsNoTooth) {
    // 120 x 1040 in 3 x 3: the horizontal lines' segments (40 long, 347 across) are too short for a tooth.
    LineLog log;
    auto board = MakeBoard(120, 1040, 3, 3, JIGSAW, 5, &log);
    ASSERT_NE(board, nullptr);
    board->SetDividerData(JIGSAW, 1);
    EXPECT_FLOAT_EQ(board->GetDivideData().mHRnd, 0.0f);
    EXPECT_FLOAT_EQ(board->GetDivideData().mHMin, 40.0f);
    ASSERT_EQ(log.mFirst.size(), 4u);
    for (size_t n = 2; n < 4; ++n) {
        const std::vector<int>& line = log.mFirst[n];
        ASSERT_EQ(line.size(), 2u * 7u);  // start, then a middle point and an end per segment
        EXPECT_EQ(line[2], 20);           // the middle of the first segment
        EXPECT_EQ(line[3], line[1]);
    }
    CutAll(*board, mRoot);
}

TEST_F(BoardFixture, DrawsPerLineFollowTheStyle) {
    // On a 3 x 3 board every line has three segments; per segment ZIGZAG takes 4 draws, WAVE 2,
    // BABY, CLASSIC, S and HOOK 3, and CURVE 4 per line; LINE none.
    const struct {
        STYLE style;
        int draws;
    } cases[] = {{LINE, 0}, {ZIGZAG, 48}, {WAVE, 24}, {BABY, 36}, {CLASSIC, 36}, {S, 36}, {HOOK, 36},
                 {CURVE, 16}, {CRYSTAL, 5 * 9 + 6 + 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto board = MakeBoard(600, 800, 3, 3, c.style, 4661540);
        ASSERT_NE(board, nullptr);
        Rnd rnd;
        rnd.mRndSeed = 4661540;
        for (int n = 0; n < c.draws; ++n) {
            rnd.URnd();
        }
        EXPECT_EQ(board->GetRnd().mRndSeed, rnd.mRndSeed);
    }
}

TEST_F(BoardFixture, LineEndsAndPointCounts) {
    // 4 x 5 with slanting: every line starts at its given start and the knob styles end at its end.
    mSettings.mIsSlanting = true;
    const struct {
        STYLE style;
        int perSegment;  // points per segment; the line has perSegment * c + extra
        int extra;
    } cases[] = {{ZIGZAG, 5, 1}, {WAVE, 16, 1}, {BABY, 30, 1}, {CLASSIC, 30, 1}, {S, 24, 0}, {HOOK, 24, 0},
                 {CURVE, 0, 121}, {JIGSAW, -1, 0}};  // -1: the count depends on the teeth left out
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        LineLog log;
        auto board = MakeBoard(600, 800, 4, 5, c.style, 4663000, &log);
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(log.mFirst.size(), 3u + 4u);
        const auto& sl = board->GetSLines();
        for (size_t n = 0; n < log.mFirst.size(); ++n) {
            const bool vertical = n < 3;
            const int i = static_cast<int>(vertical ? n + 1 : n - 2);
            const int segments = vertical ? 5 : 4;
            const std::vector<int>& line = log.mFirst[n];
            if (c.perSegment >= 0) {
                ASSERT_EQ(line.size(), static_cast<size_t>(2 * (c.perSegment * segments + c.extra)));
            }
            const bool exactEnd = c.style != WAVE && c.style != CURVE;  // a CURVE line starts and ends on its wave
            const int nominal = vertical ? (i * board->GetSX()) >> 8 : (i * board->GetSY()) >> 8;
            const int startAcross = nominal + sl[static_cast<size_t>(vertical ? 2 * i : 2 * 4 + 2 * i)];
            const int endAcross = nominal + sl[static_cast<size_t>(vertical ? 2 * i + 1 : 2 * 4 + 2 * i + 1)];
            const size_t last = line.size() - 2;
            if (c.style == S || c.style == HOOK) {
                // Each swirl's end point is the next swirl's start point.
                for (int k = 1; k < segments; ++k) {
                    const size_t end = static_cast<size_t>(2 * (24 * k - 1));
                    EXPECT_EQ(line[end], line[end + 2]);
                    EXPECT_EQ(line[end + 1], line[end + 3]);
                }
            }
            if (vertical) {
                if (c.style != CURVE) {
                    EXPECT_EQ(line[0], startAcross);
                }
                EXPECT_EQ(line[1], 0);
                EXPECT_EQ(line[last + 1], 799);
                if (exactEnd) {
                    EXPECT_EQ(line[last], endAcross);
                }
            } else {
                EXPECT_EQ(line[0], 0);
                if (c.style != CURVE) {
                    EXPECT_EQ(line[1], startAcross);
                }
                EXPECT_EQ(line[last], 599);
                if (exactEnd) {
                    EXPECT_EQ(line[last + 1], endAcross);
                } else if (c.style == WAVE) {
                    EXPECT_LE(std::abs(line[last + 1] - endAcross), 1);
                }
            }
        }
    }
}

TEST(PictureGet2Pow, RoundsUpToPowersOfTwo) {
    const int cases[][2] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {70, 128}, {128, 128},
                            {130, 256}, {600, 1024}};
    for (const auto& c : cases) {
        EXPECT_EQ(Picture::Get2Pow(c[0]), c[1]) << c[0];
    }
}
