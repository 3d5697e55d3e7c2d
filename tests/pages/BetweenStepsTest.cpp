// The game drawn faster than it steps (a display above 30 frames a second): a dragged piece is drawn where
// the pointer is on every frame, and the game's steps come out the same however many frames are drawn
// between them.

#include "GameFixture.h"

#include "autoplay/AutoplayDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class BetweenStepsTest : public GameFixture {
protected:
    // A fresh game (its own preference folder) started on puzzle 1, playing.
    void FreshGame(const std::string& aTag) {
        mRun.reset();
        mDir = FreshScratchDir(aTag);
        PageGame::mPuzzleId = -1;
        Start();
        Engine().SetInterpolating(true);
        StartPuzzle(1);
        mRun->Step(30);  // the scatter's last glides over
    }
    // The first piece a press at its grab point reaches.
    Piece* GrabbablePiece() {
        for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext) {
            eng::Graphic* hit = Engine().HitTest(ToScreen(p->GetGrabPoint()));
            if (hit != nullptr && hit->GetNode()->GetParent() == p->mRoot.Get()) {
                return p;
            }
        }
        return nullptr;
    }
    // Steps of the game with aDraws frames drawn for each (aDraws - 1 between steps): the moves of
    // aMoves (screen pixels, one list per step) reach the engine spread over the step's frames.
    void Play(int aDraws, const std::vector<std::vector<eng::Vec2>>& aMoves) {
        for (const auto& moves : aMoves) {
            for (int d = 0; d < aDraws; ++d) {
                for (size_t m = moves.size() * size_t(d) / size_t(aDraws);
                     m < moves.size() * size_t(d + 1) / size_t(aDraws); ++m) {
                    Pointer(eng::InputEvent::Type::MouseMove, moves[m]);
                }
                if (d + 1 < aDraws) {
                    Engine().DrawBetween(float(d + 1) / float(aDraws));
                }
            }
            mRun->Step(1);
        }
    }
};

// The centre of a quad's four vertices, in the draw list's pixels.
eng::Vec2 QuadCentre(const eng::DrawList& aList, size_t aFirst) {
    eng::Vec2 sum{};
    for (size_t i = aFirst; i < aFirst + 4; ++i) {
        sum.x += aList.vertices[i].x;
        sum.y += aList.vertices[i].y;
    }
    return {sum.x / 4.0f, sum.y / 4.0f};
}

} // namespace

TEST_F(BetweenStepsTest, ADraggedPieceIsDrawnWhereThePointerIsBeforeTheStepMovesIt) {
    FreshGame("between-drag");
    Piece* piece = GrabbablePiece();
    ASSERT_NE(piece, nullptr);
    const eng::Vec2 from = ToScreen(piece->GetGrabPoint());
    Pointer(eng::InputEvent::Type::MouseDown, from);
    mRun->Step(1);
    Pointer(eng::InputEvent::Type::MouseMove, {from.x + 12.0f, from.y});
    mRun->Step(1);
    const eng::DrawList stepped = Engine().GetDrawList();
    const eng::Vec2 pos = piece->mPos;

    // The pointer moves on; a frame is drawn before the next step.
    Pointer(eng::InputEvent::Type::MouseMove, {from.x + 30.0f, from.y - 16.0f});
    Engine().DrawBetween(0.5f);
    const eng::DrawList between = Engine().GetDrawList();
    EXPECT_EQ(piece->mPos.x, pos.x);  // the piece's state waits for the step
    EXPECT_EQ(piece->mPos.y, pos.y);
    ASSERT_EQ(between.vertices.size(), stepped.vertices.size());
    // Every quad of the dragged group (the piece and its shadow) moved by the pointer's 18 px right and
    // 16 px down; nothing else moved.
    int movedQuads = 0;
    for (size_t q = 0; q + 4 <= stepped.vertices.size(); q += 4) {
        const eng::Vec2 a = QuadCentre(stepped, q);
        const eng::Vec2 b = QuadCentre(between, q);
        if (a.x == b.x && a.y == b.y) {
            continue;
        }
        ++movedQuads;
        EXPECT_NEAR(b.x - a.x, 18.0f, 1e-2f) << q;
        EXPECT_NEAR(b.y - a.y, 16.0f, 1e-2f) << q;
    }
    EXPECT_GE(movedQuads, 2);

    // The step then puts the piece there: its frame shows the same picture.
    mRun->Step(1);
    const eng::DrawList next = Engine().GetDrawList();
    ASSERT_EQ(next.vertices.size(), between.vertices.size());
    for (size_t i = 0; i < next.vertices.size(); ++i) {
        EXPECT_NEAR(next.vertices[i].x, between.vertices[i].x, 1e-2f) << i;
        EXPECT_NEAR(next.vertices[i].y, between.vertices[i].y, 1e-2f) << i;
    }
    Pointer(eng::InputEvent::Type::MouseUp, {from.x + 30.0f, from.y - 16.0f});
    mRun->Step(1);
}

TEST_F(BetweenStepsTest, TheGamesStepsAreTheSameWhetherOneTwoOrFourFramesAreDrawnForEach) {
    std::vector<std::string> dumps;
    for (const int draws : {1, 2, 4}) {
        FreshGame("between-" + std::to_string(draws));
        Piece* piece = GrabbablePiece();
        ASSERT_NE(piece, nullptr);
        const eng::Vec2 from = ToScreen(piece->GetGrabPoint());
        const eng::Vec2 start = piece->mPos;
        Pointer(eng::InputEvent::Type::MouseDown, from);
        mRun->Step(1);
        // A drag of 12 steps with four moves each (a curve), a rest, the release, then the board's motion
        // (a throw's glide, a snap) and the clock for two seconds.
        std::vector<std::vector<eng::Vec2>> moves;
        for (int s = 0; s < 12; ++s) {
            std::vector<eng::Vec2> step;
            for (int m = 1; m <= 4; ++m) {
                const float t = float(4 * s + m);
                step.push_back({from.x + 3.0f * t, from.y + 40.0f * std::sin(t / 12.0f)});
            }
            moves.push_back(step);
        }
        Play(draws, moves);
        const eng::Vec2 end = moves.back().back();
        Pointer(eng::InputEvent::Type::MouseUp, end);
        Play(draws, std::vector<std::vector<eng::Vec2>>(60));
        EXPECT_GT(std::abs(piece->mPos.x - start.x), 50.0f);  // the drag reached the piece
        std::string dump = eng::FormatDump(eng::DumpState(Engine(), {}));
        for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext) {
            dump += " " + std::to_string(p->mPos.x) + "," + std::to_string(p->mPos.y);
        }
        dump += " random " + std::to_string(Engine().RandomValue());
        dumps.push_back(dump);
    }
    EXPECT_EQ(dumps[1], dumps[0]);
    EXPECT_EQ(dumps[2], dumps[0]);
}
