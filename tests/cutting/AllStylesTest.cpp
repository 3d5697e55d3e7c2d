// Every style at levels 0, 5 and 10, with and without slanting and square cells: both passes draw the same
// lines, the pieces tile the picture (each pixel owned by exactly one piece), and every region holds
// exactly one cell centre, so no piece is larger than its cell's neighbourhood.

#include "BoardFixture.h"

#include "play/Piece.h"
#include "shell/TexturedSprite.h"

#include <bit>
#include <sstream>

namespace {

struct Variant {
    STYLE style;
    int level;
    bool slanting;
    bool quadratic;
};

std::string Describe(const Variant& aV) {
    std::ostringstream out;
    out << "style " << aV.style << " level " << aV.level << (aV.slanting ? " slanting" : "")
        << (aV.quadratic ? " quadratic" : "");
    return out.str();
}

} // namespace

TEST_F(BoardFixture, AllStylesTileThePicture) {
    // Half the game's picture size: the shapes scale with the cells, and the table stays fast.
    constexpr int W = 300;
    constexpr int H = 400;
    const auto picture = MakePicture(W, H);
    const int seeds[] = {4661540, 4663111, 4665635};
    int seedIndex = 0;
    for (int style = LINE; style < STYLE_COUNT; ++style) {
        for (int level : {0, 5, 10}) {
            for (bool slanting : {false, true}) {
                for (bool quadratic : {false, true}) {
                    const Variant v{static_cast<STYLE>(style), level, slanting, quadratic};
                    SCOPED_TRACE(Describe(v));
                    mSettings.mIsSlanting = slanting;
                    mSettings.mIsQuadratic = quadratic;
                    const int seed = seeds[seedIndex++ % 3];
                    LineLog log;
                    const int asked = level + Picture::RES_MIN;
                    auto board = Picture::Create(picture, -300, -400,
                                                 CutSettings(asked, asked, v.style, true, seed, mSettings), nullptr, &log);
                    ASSERT_NE(board, nullptr);
                    const int count = board->mResX * board->mResY;
                    for (int n = 0; n < count; ++n) {
                        board->CreatePieces(true, mRoot);
                    }

                    // Every pixel carries exactly one piece bit.
                    const MemSprite& bmp = board->GetBMP();
                    int unowned = 0;
                    int shared = 0;
                    for (const Pixel& c : bmp.mBuffer) {
                        const int bits = std::popcount(static_cast<unsigned>(c.a & 0x1E));
                        unowned += bits == 0 ? 1 : 0;
                        shared += bits > 1 ? 1 : 0;
                    }
                    EXPECT_EQ(unowned, 0);
                    EXPECT_EQ(shared, 0);

                    // Each piece holds its own centre and no other cell's centre, and its box stays
                    // within its cell and the neighbouring ones.
                    const float cw = static_cast<float>(W) / static_cast<float>(board->mResX);
                    const float ch = static_cast<float>(H) / static_cast<float>(board->mResY);
                    for (const Piece* p = board->GetPieceRoot(); p != nullptr; p = p->mPNext) {
                        const int col = p->mId & 0xFFFF;
                        const int row = p->mId >> 16;
                        const int minX = static_cast<int>(p->mPos.x) + 300;
                        const int minY = static_cast<int>(p->mPos.y) + 400;
                        const int w = static_cast<int>(p->mSizeBuff[0].x);
                        const int h = static_cast<int>(p->mSizeBuff[0].y);
                        EXPECT_GE(minX, static_cast<int>(cw * static_cast<float>(col - 1)));
                        EXPECT_GE(minY, static_cast<int>(ch * static_cast<float>(row - 1)));
                        EXPECT_LE(minX + w, static_cast<int>(cw * static_cast<float>(col + 2)) + 1);
                        EXPECT_LE(minY + h, static_cast<int>(ch * static_cast<float>(row + 2)) + 1);
                        const MemSprite& frame = *p->GetFrame(0);
                        for (int r = 0; r < board->mResY; ++r) {
                            for (int c = 0; c < board->mResX; ++c) {
                                const int cx = ((c * board->GetSX()) + (board->GetSX() >> 1)) >> 8;
                                const int cy = ((r * board->GetSY()) + (board->GetSY() >> 1)) >> 8;
                                const int lx = cx - minX;
                                const int ly = cy - minY;
                                const bool inside = lx >= 0 && ly >= 0 && lx < w && ly < h &&
                                                    frame.mBuffer[static_cast<size_t>(lx + ly * frame.GetSizeX())].a != 0;
                                if (c == col && r == row) {
                                    EXPECT_TRUE(inside) << "piece " << col << "," << row << " lacks its centre";
                                } else if (inside) {
                                    ADD_FAILURE() << "piece " << col << "," << row << " holds the centre of " << c
                                                  << "," << r;
                                }
                            }
                        }
                    }

                    board->FinishCut(mRoot);
                    EXPECT_FALSE(log.mFirst.empty());
                    EXPECT_EQ(log.mSecond, log.mFirst);
                    // Scene nodes of this board go with it.
                    board.reset();
                    for (int n = mRoot->GetChildCount() - 1; n >= 0; --n) {
                        mRoot->GetChild(n)->Destroy();
                    }
                    mEngine->GetScene().FlushDestroyed();
                }
            }
        }
    }
}
