// Piece extraction: order and results of CreatePieces, piece buffers and nodes, neighbour links, frames.

#include "BoardFixture.h"

#include "play/Piece.h"
#include "platform/Ui.h"
#include "raster/PixelStore.h"
#include "shell/TexturedSprite.h"

#include <bit>
#include <map>

namespace {

std::vector<Piece*> ListOf(const Picture& aBoard) {
    std::vector<Piece*> out;
    for (Piece* p = aBoard.GetPieceRoot(); p != nullptr; p = p->mPNext) {
        out.push_back(p);
    }
    return out;
}

} // namespace

TEST_F(BoardFixture, ThreeByThreeOrderAndReturnValues) {
    auto board = MakeBoard(600, 800, 3, 3, CLASSIC, 4661540);
    ASSERT_NE(board, nullptr);
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(board->CreatePieces(false, mRoot), -1) << n;
    }
    EXPECT_EQ(board->CreatePieces(false, mRoot), 1);
    EXPECT_EQ(board->GetI(), 0);
    const std::vector<Piece*> list = ListOf(*board);
    ASSERT_EQ(list.size(), 9u);
    // Newest first: from cell (2, 2) back to (0, 0).
    for (size_t n = 0; n < list.size(); ++n) {
        const int cell = 8 - static_cast<int>(n);
        EXPECT_EQ(list[n]->mId, (cell % 3) | ((cell / 3) << 16));
    }
    // The pieces' nodes come in creation order, each one placed above the ones before it, and the hint
    // picture, made last, is opaque and placed at (-300, -389).
    ASSERT_EQ(mRoot->GetChildCount(), 10);
    EXPECT_EQ(mRoot->GetChild(0)->GetName(), "Piece-0_0");
    EXPECT_EQ(mRoot->GetChild(8)->GetName(), "Piece-2_2");
    EXPECT_EQ(mRoot->GetChild(9)->GetName(), "MemSprite");
    EXPECT_FLOAT_EQ(mRoot->GetChild(9)->GetLocalPosition().x, -300.0f);
    EXPECT_FLOAT_EQ(mRoot->GetChild(9)->GetLocalPosition().y, -389.0f);
    for (const Pixel& c : board->GetBMP().mBuffer) {
        ASSERT_EQ(c.a, 255);
    }
}

TEST_F(BoardFixture, GiveThePieceOnlyReturnsIdsAndLeavesTheCutOpen) {
    LineLog log;
    auto board = MakeBoard(600, 800, 3, 3, WAVE, 4661540, &log);
    ASSERT_NE(board, nullptr);
    for (int cell = 0; cell < 9; ++cell) {
        EXPECT_EQ(board->CreatePieces(true, mRoot), (cell % 3) | ((cell / 3) << 16));
    }
    EXPECT_TRUE(log.mSecond.empty());
    EXPECT_EQ(mRoot->GetChildCount(), 9);
    board->FinishCut(mRoot);
    EXPECT_EQ(log.mSecond, log.mFirst);
    EXPECT_EQ(mRoot->GetChildCount(), 10);
}

TEST_F(BoardFixture, PieceBoxesBuffersAndPositions) {
    auto board = MakeBoard(600, 800, 3, 3, LINE, 1);
    ASSERT_NE(board, nullptr);
    // Straight lines at x = 200, 400 and y = 266, 533: cell (0, 0) is x 0..200, y 0..266 after widening.
    board->CreatePieces(false, mRoot);
    const MemSprite& bmp = board->GetBMP();
    EXPECT_EQ(bmp.mMin_X, 0);
    EXPECT_EQ(bmp.mMin_Y, 0);
    EXPECT_EQ(bmp.mMax_X, 200);
    EXPECT_EQ(bmp.mMax_Y, 266);
    const Piece* first = board->GetPieceRoot();
    EXPECT_EQ(first->GetFrame(0)->GetSizeX(), 256);
    EXPECT_EQ(first->GetFrame(0)->GetSizeY(), 512);
    EXPECT_FLOAT_EQ(first->mSizeBuff[0].x, 201.0f);
    EXPECT_FLOAT_EQ(first->mSizeBuff[0].y, 267.0f);
    EXPECT_FLOAT_EQ(first->mSize.x, 256.0f);  // the buffer size until a frame is set
    EXPECT_FLOAT_EQ(first->mPos.x, -300.0f);  // touches the left edge: exactly the board's x
    EXPECT_FLOAT_EQ(first->mPos.y, -400.0f);
    EXPECT_FLOAT_EQ(first->mIniPos.x, -300.0f);

    board->CreatePieces(false, mRoot);  // cell (1, 0): x 200..400 with both border lines
    EXPECT_EQ(bmp.mMin_X, 200);
    EXPECT_EQ(bmp.mMax_X, 400);
    const Piece* second = board->GetPieceRoot();
    EXPECT_FLOAT_EQ(second->mPos.x, -100.0f);
    // The shared border column went to the first piece: the second has it transparent.
    EXPECT_EQ(first->GetFrame(0)->mBuffer[200 + 10 * 256].a, 255);
    EXPECT_EQ(second->GetFrame(0)->mBuffer[0 + 10 * 256].a, 0);
    EXPECT_EQ(second->GetFrame(0)->mBuffer[1 + 10 * 256].a, 255);
}

TEST_F(BoardFixture, NodeNamesShadowAndFrameNodes) {
    mSettings.mIsShading = true;
    auto board = MakeBoard(600, 800, 4, 4, LINE, 1);
    ASSERT_NE(board, nullptr);
    for (int n = 0; n < 4; ++n) {
        board->CreatePieces(false, mRoot);
    }
    const Piece* piece = board->GetPieceRoot();  // column 3, row 0
    ASSERT_EQ(piece->mId, 3);
    eng::Node* node = piece->mRoot.Get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "Piece-0_3");
    EXPECT_EQ(node->GetParent(), mRoot);
    ASSERT_EQ(node->GetChildCount(), 2);
    eng::Node* shadow = node->GetChild(0);
    eng::Node* image = node->GetChild(1);
    EXPECT_EQ(shadow->GetName(), "Shadow");
    EXPECT_FLOAT_EQ(shadow->GetLocalPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(shadow->GetLocalPosition().y, -8.0f);
    const eng::Image* shadowImage = shadow->GetComponent<eng::Image>();
    ASSERT_NE(shadowImage, nullptr);
    EXPECT_FLOAT_EQ(shadowImage->color.r, 0.0f);
    EXPECT_FLOAT_EQ(shadowImage->color.a, 0.3f);
    EXPECT_FALSE(shadowImage->raycastTarget);
    EXPECT_EQ(image->GetName(), "MemSprite");
    EXPECT_FLOAT_EQ(image->GetLocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(image->GetLocalPosition().y, 0.0f);
    EXPECT_TRUE(image->GetComponent<eng::Image>()->raycastTarget);
    // Each new piece goes on top of the earlier ones.
    EXPECT_EQ(mRoot->GetChild(mRoot->GetChildCount() - 1), node);
}

TEST_F(BoardFixture, NeighbourLinksFlagsAndOffsets) {
    auto board = MakeBoard(600, 800, 3, 3, HOOK, 4662222);
    ASSERT_NE(board, nullptr);
    CutAll(*board, mRoot);
    board->CreateNeighbourhood();
    std::map<int, Piece*> byId;
    for (Piece* p : ListOf(*board)) {
        byId[p->mId] = p;
    }
    auto at = [&](int aCol, int aRow) { return byId.at(aCol | (aRow << 16)); };
    const Piece* corner = at(0, 0);
    EXPECT_EQ(corner->mNFlag, Picture::NF_FULL);
    EXPECT_EQ(corner->mNLeft, nullptr);
    EXPECT_EQ(corner->mNUp, nullptr);
    EXPECT_EQ(corner->mNRight, at(1, 0));
    EXPECT_EQ(corner->mNDown, at(0, 1));
    const Piece* middle = at(1, 1);
    EXPECT_EQ(middle->mNUp, at(1, 0));
    EXPECT_EQ(middle->mNDown, at(1, 2));
    EXPECT_EQ(middle->mNLeft, at(0, 1));
    EXPECT_EQ(middle->mNRight, at(2, 1));
    for (const auto& [id, p] : byId) {
        SCOPED_TRACE(id);
        EXPECT_EQ(p->mNFlag, Picture::NF_FULL);
        if (p->mNRight != nullptr) {
            EXPECT_EQ(p->mNRight->mNLeft, p);
            EXPECT_FLOAT_EQ(p->mDistRight.x, -p->mNRight->mDistLeft.x);
            EXPECT_FLOAT_EQ(p->mDistRight.y, -p->mNRight->mDistLeft.y);
            EXPECT_FLOAT_EQ(p->mDistRight.x, p->mNRight->mPos.x - p->mPos.x);
        }
        if (p->mNDown != nullptr) {
            EXPECT_EQ(p->mNDown->mNUp, p);
            EXPECT_FLOAT_EQ(p->mDistDown.x, -p->mNDown->mDistUp.x);
            EXPECT_FLOAT_EQ(p->mDistDown.y, -p->mNDown->mDistUp.y);
        }
    }
}

TEST_F(BoardFixture, RotationFramesHaveSwappedSizes) {
    mSettings.mIsRotating = true;
    mSettings.mIsShading = true;
    auto board = MakeBoard(600, 800, 3, 3, BABY, 4661540);
    ASSERT_NE(board, nullptr);
    board->CreatePieces(false, mRoot);
    const Piece* p = board->GetPieceRoot();
    const MemSprite& frame0 = *p->GetFrame(0);
    for (int k = 1; k < Piece::ROTPHASES; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(p->GetFrame(k), nullptr);
        const bool odd = (k & 1) != 0;
        EXPECT_FLOAT_EQ(p->mSizeBuff[static_cast<size_t>(k)].x, odd ? p->mSizeBuff[0].y : p->mSizeBuff[0].x);
        EXPECT_FLOAT_EQ(p->mSizeBuff[static_cast<size_t>(k)].y, odd ? p->mSizeBuff[0].x : p->mSizeBuff[0].y);
        EXPECT_EQ(p->GetFrame(k)->GetSizeX(), odd ? frame0.GetSizeY() : frame0.GetSizeX());
    }
}

TEST_F(BoardFixture, WithoutRotationOnlyFrameZeroExists) {
    auto board = MakeBoard(600, 800, 3, 3, BABY, 4661540);
    ASSERT_NE(board, nullptr);
    board->CreatePieces(false, mRoot);
    const Piece* p = board->GetPieceRoot();
    EXPECT_NE(p->GetFrame(0), nullptr);
    for (int k = 1; k < Piece::ROTPHASES; ++k) {
        EXPECT_EQ(p->GetFrame(k), nullptr);
    }
}

TEST_F(BoardFixture, UnshadedFramesAreTheMaskedCopy) {
    mSettings.mIsRotating = true;
    auto board = MakeBoard(600, 800, 3, 3, S, 4661540);
    ASSERT_NE(board, nullptr);
    for (int n = 0; n < 5; ++n) {
        board->CreatePieces(false, mRoot);  // the middle piece, (1, 1)
    }
    const MemSprite& bmp = board->GetBMP();
    const Piece* p = board->GetPieceRoot();
    const MemSprite& frame0 = *p->GetFrame(0);
    const int w = frame0.GetSizeX();
    const int h = frame0.GetSizeY();
    // Frame 0 is the picture's own colours where the fill left the middle cell's bit (4), else clear.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel got = frame0.mBuffer[static_cast<size_t>(x + y * w)];
            const int sx = bmp.mMin_X + x;
            const int sy = bmp.mMin_Y + y;
            Pixel want{0, 0, 0, 0};
            if (sx <= bmp.mMax_X && sy <= bmp.mMax_Y) {
                const Pixel src = bmp.mBuffer[static_cast<size_t>(sx + sy * bmp.GetSizeX())];
                if ((src.a & 4) != 0) {
                    want = Pixel{src.r, src.g, src.b, 255};
                }
            }
            ASSERT_EQ(got, want) << x << "," << y;
        }
    }
    EXPECT_EQ(p->GetShadow()->mBuffer, frame0.mBuffer);
    // Frame 2 is the half turn of frame 0, unshaded.
    const MemSprite& frame2 = *p->GetFrame(2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(frame2.mBuffer[static_cast<size_t>((w - 1 - x) + (h - 1 - y) * w)],
                      frame0.mBuffer[static_cast<size_t>(x + y * w)]);
        }
    }
}

TEST_F(BoardFixture, ShadingChangesFrameZeroButNotItsShape) {
    mSettings.mIsShading = true;
    auto board = MakeBoard(600, 800, 3, 3, CLASSIC, 4661540);
    ASSERT_NE(board, nullptr);
    board->CreatePieces(false, mRoot);
    const Piece* p = board->GetPieceRoot();
    const MemSprite& frame0 = *p->GetFrame(0);
    const MemSprite& shadow = *p->GetShadow();
    bool anyDifferent = false;
    for (size_t i = 0; i < frame0.mBuffer.size(); ++i) {
        ASSERT_EQ(frame0.mBuffer[i].a, shadow.mBuffer[i].a);
        anyDifferent = anyDifferent || !(frame0.mBuffer[i] == shadow.mBuffer[i]);
    }
    // Both are shaded, the shadow from the same unshaded copy: the same pixels.
    EXPECT_FALSE(anyDifferent);
    // The picture itself (pixel 5, 5 lies inside piece (0, 0)) differs from the shaded edge pixel.
    const Pixel edge = frame0.mBuffer[0 + 5 * frame0.GetSizeX()];
    const Pixel source = board->GetBMP().mBuffer[0 + 5 * 600];
    EXPECT_NE(edge, Pixel({source.r, source.g, source.b, 255}));
}

TEST_F(BoardFixture, PixelsShutInByLinesGoToAPiece) {
    // Places where the lines of these boards cross or touch so that a pixel, or a pocket of two, has line
    // pixels on all sides: no fill reaches them, yet each must end up in exactly one piece.
    const struct {
        bool slanting;
        int seed;
        int x, y;
    } cases[] = {
        {false, 4661540, 369, 553},  // a line pixel at a crossing
        {false, 4661540, 46, 676},
        {true, 4663111, 40, 731},    // a pocket of two free pixels between two lines
        {true, 4663111, 40, 732},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        mSettings.mIsSlanting = c.slanting;
        auto board = MakeBoard(600, 800, 13, 13, WAVE, c.seed);
        ASSERT_NE(board, nullptr);
        const MemSprite& bmp = board->GetBMP();
        const size_t at = static_cast<size_t>(c.x + c.y * 600);
        const auto shut = [&](int aX, int aY) { return (bmp.mBuffer[static_cast<size_t>(aX + aY * 600)].a & 1) != 0; };
        ASSERT_TRUE((shut(c.x - 1, c.y) || shut(c.x + 1, c.y)) && (shut(c.x, c.y - 1) || shut(c.x, c.y + 1)));
        for (int n = 0; n < 169; ++n) {
            board->CreatePieces(true, mRoot);
        }
        EXPECT_EQ(std::popcount(static_cast<unsigned>(bmp.mBuffer[at].a & 0x1E)), 1);
        int holders = 0;
        for (const Piece* p = board->GetPieceRoot(); p != nullptr; p = p->mPNext) {
            const int lx = c.x - (static_cast<int>(p->mPos.x) + 300);
            const int ly = c.y - (static_cast<int>(p->mPos.y) + 400);
            const MemSprite& f = *p->GetFrame(0);
            if (lx >= 0 && ly >= 0 && lx < static_cast<int>(p->mSizeBuff[0].x) && ly < static_cast<int>(p->mSizeBuff[0].y) &&
                f.mBuffer[static_cast<size_t>(lx + ly * f.GetSizeX())].a == 255) {
                ++holders;
            }
        }
        EXPECT_EQ(holders, 1);
    }
}

// Storage kept for reuse from earlier boards is let go once a board is complete: what the new board did not
// take is of sizes it does not use, and would only sit in memory while it is played.
TEST_F(BoardFixture, AFinishedCutKeepsNoPixelStorageOfEarlierBoards) {
    {
        auto earlier = MakeBoard(600, 800, 5, 6, JIGSAW, 77);
        CutAll(*earlier, mRoot);
    }
    mRoot->Destroy();
    mEngine->GetScene().FlushDestroyed();
    mRoot = mEngine->GetScene().CreateNode("Root");
    PixelStore::Give(std::vector<Pixel>(12345));
    eng::PixelPool::Give(std::vector<eng::Color32>(12345));
    ASSERT_GT(PixelStore::KeptBytes(), 0u);
    ASSERT_GT(eng::PixelPool::KeptBytes(), 0u);

    auto board = MakeBoard(600, 800, 3, 3, LINE, 5);
    CutAll(*board, mRoot);
    EXPECT_EQ(PixelStore::KeptBytes(), 0u);
    EXPECT_EQ(eng::PixelPool::KeptBytes(), 0u);
}
