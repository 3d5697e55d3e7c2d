// Pieces let go far outside the window (the mouse stays captured past its edge) and stored games with
// pieces anywhere a stored word can put them: the pieces come back where a pan and zoom reach them.

#include "GameFixture.h"

#include "platform/Prefs.h"

#include <algorithm>

namespace {

class OffTheBoard : public GameFixture {
protected:
    // Whether the player can take hold of aPiece: zoomed out as far as the board goes and panned towards
    // it, its grab point lies on the screen and a press there reaches it.
    bool Reachable(Piece* aPiece) {
        Picture& board = *Board();
        board.DoZoom(-1000.0f);
        const float z = board.GetZoom();
        const eng::Vec2 grab = aPiece->GetGrabPoint();
        const eng::Vec2 o = board.GetOffset();
        board.DoPan({-grab.x * z - o.x, -grab.y * z - o.y});
        mRun->Step(1);
        const eng::Vec2 at = ToScreen(grab);
        if (!(at.x >= 0 && at.y >= 0 && at.x < float(Engine().GetScreenWidth()) &&
              at.y < float(Engine().GetScreenHeight()))) {
            return false;
        }
        eng::Graphic* hit = Engine().HitTest(at);
        return hit != nullptr && hit->GetNode()->GetParent() == aPiece->mRoot.Get();
    }
    // A member of aPiece's group that a press reaches now.
    Piece* GrabbableMember(Piece* aPiece) {
        for (Piece* p = aPiece->GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
            eng::Graphic* hit = Engine().HitTest(ToScreen(p->GetGrabPoint()));
            if (hit != nullptr && hit->GetNode()->GetParent() == p->mRoot.Get()) {
                return p;
            }
        }
        return nullptr;
    }
};

} // namespace

// A loose piece and a joined group, each dragged thousands of units past an edge and let go after a rest
// (so nothing throws them back), glide back within reach; the joined group stays whole.
TEST_F(OffTheBoard, PiecesAndGroupsLetGoFarOutsideGlideBackWithinReach) {
    StartPuzzle(3);  // 4 x 4
    const int pieces = Board()->mResX * Board()->mResY;
    Solve(pieces - 4);  // a group of four
    Piece* group = Board()->GetPieceRoot();
    Piece* loose = nullptr;
    for (Piece* p = group; p != nullptr; p = p->mPNext) {
        if (!p->IsInGroup(group)) {
            loose = p;
        }
    }
    ASSERT_NE(loose, nullptr);

    struct Case {
        const char* what;
        Piece* piece;
        eng::Vec2 by;  // board units
    };
    for (const Case& c : {Case{"loose piece, right and down", loose, {6000.0f, -9000.0f}},
                          Case{"joined group, left and up", group, {-8000.0f, 12000.0f}}}) {
        SCOPED_TRACE(c.what);
        Piece* member = GrabbableMember(c.piece);
        ASSERT_NE(member, nullptr);
        const int members = member->GetGroupCount();
        const eng::Vec2 from = member->mPos;
        ASSERT_TRUE(DragPiece(member, c.by));
        // The drop left it far out; it glides back over about a second, without a jump.
        EXPECT_GT(std::abs(member->mPos.x - from.x), 3000.0f);
        const eng::Vec2 dropped = member->mPos;
        mRun->Step(1);
        EXPECT_NE(member->mPos.x, dropped.x);
        EXPECT_GT(std::abs(member->mPos.x - from.x), 2000.0f);
        mRun->Step(60);
        EXPECT_EQ(member->GetGroupCount(), members);
        const eng::Vec2 settled = member->mPos;
        mRun->Step(10);
        EXPECT_EQ(member->mPos.x, settled.x);  // at rest
        EXPECT_EQ(member->mPos.y, settled.y);
        for (Piece* p = member->GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
            EXPECT_TRUE(Reachable(p)) << p->mId;
        }
    }
}

// A stored game with its group and a loose piece as far away as a stored word reaches continues: the group
// comes back whole (its members keep their places in it), the loose piece too, and the rest stay.
TEST_F(OffTheBoard, AStoredGameWithPiecesFarAwayContinuesWithThemBroughtBack) {
    StartPuzzle(3);  // 4 x 4
    const int pieces = Board()->mResX * Board()->mResY;
    Solve(pieces - 3);  // a group of three
    Click(Find("ButtonClose"));
    Settle();
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    const std::vector<int> stored = *SaveData::mSavedGameBuffer;
    std::vector<int> words = stored;
    auto loose = [&](int aRecord) {
        return words[size_t(4 + 5 * aRecord + 3)] == Piece::NO_LINK && words[size_t(4 + 5 * aRecord + 4)] == Piece::NO_LINK;
    };
    int farLoose = -1;
    for (int r = 0; r < pieces; ++r) {
        const size_t at = size_t(4 + 5 * r);
        if (!loose(r)) {
            words[at] -= 2100000000;  // the whole group far left and up
            words[at + 1] += 2100000000;
        } else if (farLoose < 0) {
            farLoose = r;
            words[at] = 2000000000;  // one loose piece far right and down
            words[at + 1] = -2000000000;
        }
    }
    ASSERT_GE(farLoose, 0);
    eng::PrefStore store;
    store.SetFile(mDir / "prefs");
    store.Load();
    store.SetString("mSavedGameBuffer", SaveData::IntArray2String(words));
    ASSERT_TRUE(store.Save());

    Restart();
    ASSERT_TRUE(Interactable(Find("ButtonContinue")));
    Click(Find("ButtonContinue"));
    Settle(2);
    WaitForPlaying();
    std::vector<Piece*> list;
    for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        list.push_back(p);
    }
    ASSERT_EQ(int(list.size()), pieces);
    EXPECT_EQ(GroupOfFirst(), 3);
    auto storedAt = [&](int aRecord) {
        return eng::Vec2{float(stored[size_t(4 + 5 * aRecord)]) / 10000.0f,
                         float(stored[size_t(4 + 5 * aRecord + 1)]) / 10000.0f};
    };
    const int root = 0;  // the list's first piece is in the group
    ASSERT_FALSE(loose(root));
    for (int r = 0; r < pieces; ++r) {
        SCOPED_TRACE(r);
        const Piece& p = *list[size_t(r)];
        if (!loose(r)) {
            // Where it lies in the group: as stored (to what a float holds 210000 units away).
            EXPECT_NEAR(p.mPos.x - list[root]->mPos.x, storedAt(r).x - storedAt(root).x, 0.05f);
            EXPECT_NEAR(p.mPos.y - list[root]->mPos.y, storedAt(r).y - storedAt(root).y, 0.05f);
        } else if (r != farLoose) {
            EXPECT_NEAR(p.mPos.x, storedAt(r).x, 1e-3f);
            EXPECT_NEAR(p.mPos.y, storedAt(r).y, 1e-3f);
        }
    }
    for (int r = 0; r < pieces; ++r) {
        if (!loose(r) || r == farLoose) {
            EXPECT_TRUE(Reachable(list[size_t(r)])) << r;
        }
    }
}
