// Groups of pieces: joining keeps one well-formed list per group, a join within one group changes nothing,
// moving a group moves every member, and the match sound never touches the board's generator.

#include "PlayFixture.h"

#include <array>
#include <vector>

namespace {

// Loose pieces without nodes: the group operations work on the links alone.
std::vector<std::unique_ptr<Piece>> LoosePieces(int aCount) {
    std::vector<std::unique_ptr<Piece>> pieces;
    for (int i = 0; i < aCount; ++i) {
        // Piece i starts at x = 10 * i, y = 0, so the move test can work out each start from the
        // index alone.
        pieces.push_back(
            std::make_unique<Piece>(10.0f * float(i), 0.0f, std::make_unique<TexturedSprite>(4, 4), 0.0f, 4, 4, false, false));
        // The id equals the index, so a list of ids read from a group shows its order directly.
        pieces.back()->mId = i;
    }
    return pieces;
}

std::vector<int> GroupIds(Piece& aMember) {
    std::vector<int> ids;
    // Starting from the root makes the result the same whichever member is passed in. Only the
    // forward links are followed, so a broken back link would not show here.
    for (Piece* p = aMember.GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        ids.push_back(p->mId);
    }
    return ids;
}

void Chain(std::vector<std::unique_ptr<Piece>>& aPieces, int aFirst, int aLast) {
    for (int i = aFirst + 1; i <= aLast; ++i) {
        // Each piece is added through aFirst, not through the one before it; Chain(pieces, 0, 2)
        // still has to give the order 0, 1, 2. The links are raw pointers, so the vector must
        // outlive their use.
        aPieces[static_cast<size_t>(aFirst)]->AddToGroup(aPieces[static_cast<size_t>(i)].get());
    }
}

} // namespace

TEST_F(PlayTest, APieceNeverJoinedIsAGroupOfOne) {
    auto pieces = LoosePieces(2);
    Piece& a = *pieces[0];
    EXPECT_EQ(a.GetGroupRoot(), &a);
    EXPECT_EQ(a.GetGroupCount(), 1);
    EXPECT_TRUE(a.IsInGroup(&a));
    EXPECT_FALSE(a.IsInGroup(pieces[1].get()));
    a.MarkGroup(7);
    a.FlashGroup(false);
    EXPECT_EQ(a.mMarker, 7);
    EXPECT_GT(a.mFlashTime, 0.0f);
    // The second piece was never joined, so marking and flashing the first must leave it alone.
    EXPECT_EQ(pieces[1]->mMarker, 0);
    EXPECT_EQ(pieces[1]->mFlashTime, 0.0f);
}

TEST_F(PlayTest, JoiningAbcWithDeFromAnyMembersGivesOneListRootedAtA) {
    // Ids 0 to 2 are A, B, C and 3 to 4 are D, E: six pairs of members, each joined on fresh
    // pieces because a join changes the links.
    for (int pto = 0; pto < 3; ++pto) {
        for (int pit = 3; pit < 5; ++pit) {
            auto pieces = LoosePieces(5);
            Chain(pieces, 0, 2);
            Chain(pieces, 3, 4);
            ASSERT_TRUE(Piece::AddGroup(pieces[static_cast<size_t>(pto)].get(), pieces[static_cast<size_t>(pit)].get()));
            EXPECT_EQ(GroupIds(*pieces[4]), (std::vector<int>{0, 1, 2, 3, 4})) << pto << " " << pit;
            for (size_t i = 0; i < 5; ++i) {
                const Piece& p = *pieces[i];
                EXPECT_EQ(pieces[i]->GetGroupRoot(), pieces[0].get());
                EXPECT_EQ(p.GetGroupCount(), 5);
                // The back links are checked one by one, as GroupIds reads only the forward ones.
                EXPECT_EQ(p.mGroupPrev, i == 0 ? nullptr : pieces[i - 1].get());
                EXPECT_EQ(p.mGroupNext, i == 4 ? nullptr : pieces[i + 1].get());
                EXPECT_NE(p.mNFlag & Piece::NF_GROUPED, 0);
                EXPECT_GT(p.mFlashTime, 0.0f) << "the joined group flashes";
            }
        }
    }
}

TEST_F(PlayTest, AddGroupWithinOneGroupChangesNothing) {
    PlayBoard& play = Make();
    auto pieces = LoosePieces(3);
    Chain(pieces, 0, 2);
    // Cleared after the chain is built, so a flash time above zero later can only come from the
    // AddGroup calls below.
    for (auto& p : pieces) {
        p->mFlashTime = 0.0f;
    }
    // All nine ordered pairs, including a piece with itself.
    for (size_t a = 0; a < 3; ++a) {
        for (size_t b = 0; b < 3; ++b) {
            EXPECT_FALSE(Piece::AddGroup(pieces[a].get(), pieces[b].get())) << a << " " << b;
        }
    }
    EXPECT_EQ(GroupIds(*pieces[0]), (std::vector<int>{0, 1, 2}));
    for (auto& p : pieces) {
        EXPECT_EQ(p->mFlashTime, 0.0f);
    }
    EXPECT_FALSE(play.AnyMatchSound());
}

TEST_F(PlayTest, ReposGroupMovesEveryMemberAndSetsTheVelocityOnlyWhenAsked) {
    struct Case {
        eng::Vec2 offs;
        bool setV;
        eng::Vec3 v;  // the velocity afterwards, from (1, 2, 0)
        float length;
    };
    // A new velocity is the offset itself, with its length: (3, 4) gives 5 and (-6, 0) gives 6.
    // Without setV, or with a zero offset, both the old velocity and the stored 7 must survive.
    const std::array<Case, 4> cases{{{{3.0f, 4.0f}, true, {3.0f, 4.0f, 0.0f}, 5.0f},
                                     {{3.0f, 4.0f}, false, {1.0f, 2.0f, 0.0f}, 7.0f},
                                     {{0.0f, 0.0f}, true, {1.0f, 2.0f, 0.0f}, 7.0f},
                                     {{-6.0f, 0.0f}, true, {-6.0f, 0.0f, 0.0f}, 6.0f}}};
    for (const Case& c : cases) {
        auto pieces = LoosePieces(3);
        Chain(pieces, 0, 2);
        // The middle member is moved, so the move has to reach the pieces before and after it in
        // the list.
        Piece& dragged = *pieces[1];
        dragged.mV = {1.0f, 2.0f, 0.0f};
        dragged.mVLength = 7.0f;  // deliberately not the length: only a new velocity recomputes it
        dragged.ReposGroup(c.offs, c.setV);
        EXPECT_EQ(dragged.mV.x, c.v.x);
        EXPECT_EQ(dragged.mV.y, c.v.y);
        EXPECT_EQ(dragged.mVLength, c.length);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(pieces[i]->mPos.x, 10.0f * float(i) + c.offs.x);
            EXPECT_EQ(pieces[i]->mPos.y, c.offs.y);
            if (i != 1) {
                EXPECT_EQ(pieces[i]->mVLength, 0.0f) << "only the dragged piece carries a velocity";
            }
        }
    }
}

TEST_F(PlayTest, SetPosMovesTheNodeOnlyAndSetFrameTakesTheFramesSize) {
    eng::Node* board = mEngine->GetScene().CreateNode("Board");
    // The image is 32 by 64 but the piece 30 by 50, so the checks can tell the two sizes apart.
    Piece piece(5.0f, 6.0f, std::make_unique<TexturedSprite>(32, 64), 0.0f, 30, 50, true, false);
    piece.CreateSprite(board);
    piece.SetPos(100.0f, 200.0f);
    EXPECT_EQ(piece.mPos.x, 5.0f);
    EXPECT_EQ(piece.mRoot.Get()->GetLocalPosition().x, 100.0f);
    EXPECT_EQ(piece.mRoot.Get()->GetLocalPosition().y, 200.0f);
    const std::array<eng::Vec2, 4> sizes{{{30.0f, 50.0f}, {50.0f, 30.0f}, {30.0f, 50.0f}, {50.0f, 30.0f}}};
    // Frame 0 comes last, so it is tested as a return from frame 3 and not as the starting state.
    for (int k : {1, 2, 3, 0}) {
        piece.SetFrame(k);
        EXPECT_EQ(piece.mFrame, k);
        EXPECT_EQ(piece.mSize.x, sizes[static_cast<size_t>(k)].x) << k;
        EXPECT_EQ(piece.mSize.y, sizes[static_cast<size_t>(k)].y) << k;
        // The shown image is the frame's own, sized like its buffer.
        const eng::Node* image = piece.GetFrame(0)->mSpriteObj.Get();
        // Odd frames are quarter turned, so the image's width becomes the buffer's height, 64.
        EXPECT_EQ(image->Layout().sizeDelta.x, (k & 1) != 0 ? 64.0f : 32.0f) << k;
    }
}

TEST_F(PlayTest, MatchSoundIsChosenByTheEnginesRandomSourceNotTheBoards) {
    PlayBoard& play = Make();
    const int boardSeed = play.Board().GetRnd().GetRndSeed();
    const std::array<SFX, 3> clips{SFX::Match1, SFX::Match2, SFX::Match3};
    std::array<bool, 3> heard{};
    for (uint32_t seed = 1; seed < 40; ++seed) {
        mEngine->SeedRandom(seed);
        // Draws the value that the sound should draw, to predict the clip: 0.5, for example, gives
        // index 1, Match2.
        const float v = mEngine->RandomValue();
        const size_t expected = v < 0.333f ? 0 : v < 0.666f ? 1 : 2;
        // Seeding again rewinds the source, so PlayMatchSfx meets the same value; without this it
        // would draw the next one.
        mEngine->SeedRandom(seed);
        // Silences the previous round's clip, which could otherwise still count as sounding.
        PlayBoard::StopSounds();
        Piece::PlayMatchSfx();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(PlayBoard::Sounding(clips[i]), i == expected) << seed;
        }
        heard[expected] = true;
    }
    // Guards the loop itself: the seeds must have led to all three clips, or a branch would go
    // untested.
    EXPECT_EQ(heard, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(play.Board().GetRnd().GetRndSeed(), boardSeed);
}
