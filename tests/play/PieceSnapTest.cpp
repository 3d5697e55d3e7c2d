// The snap test: tolerance, which neighbour wins, frames, what a join changes (sound, flash, stacking,
// shadows, glide) and what a miss leaves alone; quarter turns of a group.

#include "PlayFixture.h"

#include <array>
#include <cmath>

namespace {

bool Near(eng::Vec2 aA, eng::Vec2 aB, float aTolerance = 1e-3f) {
    return std::fabs(aA.x - aB.x) <= aTolerance && std::fabs(aA.y - aB.y) <= aTolerance;
}

} // namespace

TEST_F(PlayTest, SnapsWithinTenUnitsOnEachAxisOntoTheNeighbourWhichStays) {
    struct Case {
        eng::Vec2 error;
        bool snaps;
    };
    const std::array<Case, 6> cases{{{{9.9f, 9.9f}, true},
                                     {{-9.9f, 9.9f}, true},
                                     {{10.0f, 0.0f}, false},
                                     {{0.0f, 10.0f}, false},
                                     {{-10.0f, -9.9f}, false},
                                     {{0.0f, -10.5f}, false}}};
    for (const Case& c : cases) {
        PlayBoard& play = Make();
        play.Spread();
        Piece& s = play.At(1, 1);
        Piece& n = play.At(2, 1);
        PlayBoard::PlaceBeside(s, n, c.error);
        const eng::Vec2 before = s.mPos;
        const eng::Vec2 neighbour = n.mPos;
        PlayBoard::StopSounds();
        s.Dropped();
        EXPECT_EQ(s.IsInGroup(&n), c.snaps) << c.error.x << "," << c.error.y;
        EXPECT_EQ(play.AnyMatchSound(), c.snaps);
        EXPECT_EQ(n.mPos.x, neighbour.x);
        EXPECT_EQ(n.mPos.y, neighbour.y);
        if (c.snaps) {
            // Exactly at the solved offset; the joined group is the neighbour's list, then the moved one.
            EXPECT_TRUE(Near({n.mPos.x - s.mPos.x, n.mPos.y - s.mPos.y}, s.mDistRight));
            EXPECT_EQ(s.GetGroupRoot(), &n);
            EXPECT_GT(s.mFlashTime, 0.0f);
            EXPECT_GT(n.mFlashTime, 0.0f);
            // A group of two is under the limit of 3: it comes to the top.
            const auto order = PlayBoard::ChildNames(play.mRoot);
            EXPECT_EQ(order[order.size() - 2], "Piece-1_2");
            EXPECT_EQ(order.back(), "Piece-1_1");
            EXPECT_TRUE(Near(PlayBoard::NodePlace(s), s.mPos));
        } else {
            EXPECT_EQ(s.mPos.x, before.x);
            EXPECT_EQ(s.mPos.y, before.y);
        }
    }
}

TEST_F(PlayTest, OnlyTheFirstFittingSideJoinsPerTest) {
    PlayBoard& play = Make();
    play.Spread();
    Piece& s = play.At(1, 1);
    Piece& up = play.At(1, 0);    // row - 1: tested first
    Piece& left = play.At(0, 1);  // tested after up and down
    PlayBoard::PlaceBeside(up, s, {0.0f, 0.0f});
    PlayBoard::PlaceBeside(left, s, {0.0f, 0.0f});
    s.Dropped();
    EXPECT_TRUE(s.IsInGroup(&up));
    EXPECT_FALSE(s.IsInGroup(&left));
    s.Dropped();
    EXPECT_TRUE(s.IsInGroup(&left));
    EXPECT_EQ(s.GetGroupCount(), 3);
}

TEST_F(PlayTest, NeighboursInDifferentFramesNeverSnap) {
    PlayBoard& play = Make();
    play.Spread();
    Piece& s = play.At(1, 1);
    Piece& n = play.At(2, 1);
    PlayBoard::PlaceBeside(s, n, {0.0f, 0.0f});
    n.mFrame = 1;
    s.Dropped();
    EXPECT_FALSE(s.IsInGroup(&n));
}

TEST_F(PlayTest, AMissPlaysNoSoundFlashesNothingAndKeepsThePile) {
    PlayBoard& play = Make();
    play.Spread();
    Piece& s = play.At(1, 1);
    PlayBoard::PlaceBeside(s, play.At(2, 1), {12.0f, 0.0f});
    const auto order = PlayBoard::ChildNames(play.mRoot);
    const eng::Vec2 before = s.mPos;
    s.Dropped();
    EXPECT_FALSE(play.AnyMatchSound());
    EXPECT_EQ(PlayBoard::ChildNames(play.mRoot), order);
    for (Piece* p = play.Board().GetPieceRoot(); p != nullptr; p = p->mPNext) {
        EXPECT_EQ(p->mFlashTime, 0.0f);
        EXPECT_EQ(p->GetGroupCount(), 1);
    }
    EXPECT_EQ(s.mPos.x, before.x);
    EXPECT_EQ(s.mPos.y, before.y);
}

TEST_F(PlayTest, AGroupOfFiveGathersItsShadowsInPlaceUnderItsLowestPieceAndGoesUnder) {
    PlayBoard& play = Make();
    play.Spread();
    // Built one join at a time, each new piece dropped beside a member of the growing group.
    const std::array<std::array<int, 4>, 4> joins{{{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}, {2, 0, 1, 0}}};
    for (const auto& j : joins) {
        Piece& moved = play.At(j[0], j[1]);
        PlayBoard::PlaceBeside(moved, play.At(j[2], j[3]), {2.0f, -3.0f});
        moved.Dropped();
    }
    Piece& first = play.At(0, 0);
    ASSERT_EQ(first.GetGroupCount(), 5);

    // Five is above the limit of 3 on nine pieces: the group lies under the four loose pieces.
    const eng::Node* root = play.mRoot;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const std::string& name = root->GetChild(i)->GetName();
        const bool member = name == "Piece-0_0" || name == "Piece-0_1" || name == "Piece-1_0" || name == "Piece-1_1" ||
                            name == "Piece-0_2";
        EXPECT_EQ(member, i < 5) << name;
    }
    const Piece* lowest = nullptr;
    for (Piece* p = first.GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        if (p->mRoot.Get()->GetSiblingIndex() == 0) {
            lowest = p;
        }
    }
    ASSERT_NE(lowest, nullptr);
    for (Piece* p = first.GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        const auto children = PlayBoard::Children(*p);
        if (p == lowest) {
            EXPECT_EQ(children, (std::vector<std::string>{"Shadow", "Shadow", "Shadow", "Shadow", "Shadow", "MemSprite"}));
        } else {
            EXPECT_EQ(children, (std::vector<std::string>{"MemSprite"})) << p->mId;
        }
        // Every shadow still falls where its own piece casts it.
        EXPECT_TRUE(Near(PlayBoard::ShadowPlace(*p), {p->mPos.x + 8.0f, p->mPos.y - 8.0f})) << p->mId;
    }
    // And follows it when the group moves.
    first.ReposGroup({-31.5f, 12.25f}, false);
    for (Piece* p = first.GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        EXPECT_TRUE(Near(PlayBoard::ShadowPlace(*p), {p->mPos.x + 8.0f, p->mPos.y - 8.0f})) << p->mId;
    }
}

TEST_F(PlayTest, AJoinEndsTheGlideOfTheJoinedGroup) {
    PlayBoard& play = Make();
    play.Spread();
    Piece& s = play.At(1, 1);
    Piece& n = play.At(2, 1);
    Piece& other = play.At(2, 2);
    PlayBoard::PlaceBeside(other, n, {0.0f, 0.0f});
    other.Dropped();  // the neighbour's group: n and the piece above it
    ASSERT_TRUE(n.IsInGroup(&other));
    PlayBoard::PlaceBeside(s, n, {4.0f, 0.0f});
    s.mV = {-20.0f, 0.0f, 0.0f};  // thrown away from the neighbour
    s.mVLength = 20.0f;
    s.Dropped();
    ASSERT_TRUE(s.IsInGroup(&n));
    const eng::Vec2 ns = n.mPos;
    const eng::Vec2 ss = s.mPos;
    Step(10);
    EXPECT_EQ(n.mPos.x, ns.x);
    EXPECT_EQ(n.mPos.y, ns.y);
    EXPECT_EQ(s.mPos.x, ss.x);
    EXPECT_EQ(s.mPos.y, ss.y);
}

TEST_F(PlayTest, ASolvedPairTurnedIntoAnyFrameSnapsBackExactly) {
    mSettings.mIsRotating = true;
    for (int k = 0; k < 4; ++k) {
        PlayBoard& play = Make(3, 3, 120, 90);  // cells wider than high, so odd frames swap the sizes
        play.Spread();
        Piece& s = play.At(1, 1);
        Piece& n = play.At(1, 2);  // row + 1: the down neighbour
        PlayBoard::PlaceBeside(s, n, {0.0f, 0.0f});
        for (int t = 0; t < k; ++t) {
            s.Rotate(-20.0f, 30.0f, true);
            n.Rotate(-20.0f, 30.0f, true);
        }
        ASSERT_EQ(s.mFrame, k);
        eng::Vec2 corr{1.0f, 1.0f};
        const eng::Vec2 v = s.RotatedSub(&n, corr, s.mDistDown);
        EXPECT_EQ(v.x, s.mDistDown.x) << k;
        EXPECT_EQ(v.y, s.mDistDown.y) << k;
        EXPECT_EQ(corr.x, 0.0f) << k;
        EXPECT_EQ(corr.y, 0.0f) << k;

        const eng::Vec2 solved = s.mPos;
        s.Move({3.0f, -4.0f});
        s.Dropped();
        EXPECT_TRUE(s.IsInGroup(&n)) << k;
        EXPECT_EQ(s.mPos.x, solved.x) << k;
        EXPECT_EQ(s.mPos.y, solved.y) << k;
    }
}

TEST_F(PlayTest, TwoRightAndTwoLeftTurnsRestoreFramesPlacesAndShadows) {
    mSettings.mIsRotating = true;
    PlayBoard& play = Make(3, 3, 120, 90);
    play.Spread();
    Piece& s = play.At(0, 0);
    Piece& n = play.At(1, 0);
    PlayBoard::PlaceBeside(n, s, {0.0f, 0.0f});
    n.Dropped();
    ASSERT_EQ(s.GetGroupCount(), 2);
    const eng::Vec2 ps = s.mPos;
    const eng::Vec2 pn = n.mPos;
    s.Rotate(12.5f, -7.25f, true);
    EXPECT_EQ(n.mFrame, 1);
    s.Rotate(12.5f, -7.25f, true);
    s.Rotate(12.5f, -7.25f, false);
    s.Rotate(12.5f, -7.25f, false);
    for (const Piece* p : {&s, &n}) {
        EXPECT_EQ(p->mFrame, 0);
        EXPECT_EQ(p->mSize.x, p->mSizeBuff[0].x);
        EXPECT_TRUE(Near(PlayBoard::ShadowPlace(*p), {p->mPos.x + 8.0f, p->mPos.y - 8.0f}));
        EXPECT_TRUE(Near(PlayBoard::NodePlace(*p), p->mPos));
    }
    EXPECT_EQ(s.mPos.x, ps.x);
    EXPECT_EQ(s.mPos.y, ps.y);
    EXPECT_EQ(n.mPos.x, pn.x);
    EXPECT_EQ(n.mPos.y, pn.y);
}

// In every frame the image shows the turned box at the piece's place: its opaque pixels fill the rectangle
// mPos .. mPos + mSize (the cut's outline may leave a pixel's border), the shadow lies at the usual offset
// from the image, and a press at the grab point reaches the piece.
TEST_F(PlayTest, EveryFrameShowsItsBoxAtThePiecesPlace) {
    mSettings.mIsRotating = true;
    PlayBoard& play = Make(3, 3, 120, 90);
    play.Spread();
    for (Piece* p = play.Board().GetPieceRoot(); p != nullptr; p = p->mPNext) {
        for (int k : {1, 2, 3, 0}) {
            SCOPED_TRACE(testing::Message() << "piece " << p->mId << " frame " << k);
            p->SetFrame(k);
            const eng::Node* image = p->GetFrame(0)->mSpriteObj.Get();
            const eng::Vec3 at = image->GetLocalPosition();
            const MemSprite& shown = *p->GetFrame(k);
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (int y = 0; y < shown.GetSizeY(); ++y) {
                for (int x = 0; x < shown.GetSizeX(); ++x) {
                    if (shown.mBuffer[size_t(x + y * shown.GetSizeX())].a != 0) {
                        x0 = std::min(x0, p->mPos.x + at.x + float(x));
                        y0 = std::min(y0, p->mPos.y + at.y + float(y));
                        x1 = std::max(x1, p->mPos.x + at.x + float(x + 1));
                        y1 = std::max(y1, p->mPos.y + at.y + float(y + 1));
                    }
                }
            }
            EXPECT_TRUE(Near({x0, y0}, p->mPos, 1.0f)) << x0 << "," << y0;
            EXPECT_TRUE(Near({x1, y1}, {p->mPos.x + p->mSize.x, p->mPos.y + p->mSize.y}, 1.0f)) << x1 << "," << y1;
            const eng::Vec3 shadow = p->GetShadow()->mSpriteObj.Get()->GetLocalPosition();
            EXPECT_TRUE(Near({shadow.x - at.x, shadow.y - at.y}, {8.0f, -8.0f}));
            const eng::Vec2 grab = p->GetGrabPoint();
            const eng::Graphic* hit = mEngine->HitTest(mEngine->WorldToScreen(play.mRoot->LocalToWorld(grab)));
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->GetNode()->GetParent(), p->mRoot.Get());
        }
    }
}
