// Frames of game-like scenes drawn by the real software renderer, compared with frames stored when the
// drawing was first made (tests/platform/frames/*.png): whatever the renderer does to draw faster (leaving
// out what is covered, copying opaque pictures without blending, batching), the picture stays the same
// within rounding. ZK_WRITE_REFERENCE_FRAMES=DIR writes the frames of this build into DIR instead.

#include "TestDir.h"
#include "autoplay/HeadlessRun.h"

#include "platform/Resources.h"
#include "platform/Ui.h"
#include "play/Piece.h"
#include "shell/TexturedSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 360;
constexpr int H = 640;
constexpr float UNITS_W = 768.0f;
constexpr float UNITS_H = 768.0f * float(H) / float(W);
// Largest difference of a channel that counts as rounding.
constexpr int ROUNDING = 2;

// A picture with a pattern in every pixel, so that a shift or a wrong sample shows.
std::shared_ptr<eng::Texture> Picture(int aW, int aH, int aSeed) {
    auto t = std::make_shared<eng::Texture>(aW, aH);
    for (int y = 0; y < aH; ++y) {
        for (int x = 0; x < aW; ++x) {
            t->Data()[y * aW + x] = eng::Color32{static_cast<uint8_t>((x * 7 + aSeed * 40) & 255),
                                                 static_cast<uint8_t>((y * 5 + aSeed * 90) & 255),
                                                 static_cast<uint8_t>(((x ^ y) * 3 + aSeed * 20) & 255), 255};
        }
    }
    t->Apply();
    return t;
}

// A piece in a power-of-two buffer: a rounded shape in the middle with a soft rim, transparent around it.
std::shared_ptr<eng::Texture> PieceBuffer(int aSize, int aSeed, bool aShadow) {
    auto t = std::make_shared<eng::Texture>(aSize, aSize);
    const float c = 0.5f * float(aSize);
    const float r = 0.3f * float(aSize);
    for (int y = 0; y < aSize; ++y) {
        for (int x = 0; x < aSize; ++x) {
            const float dx = std::fabs(float(x) + 0.5f - c * 0.9f);
            const float dy = std::fabs(float(y) + 0.5f - c);
            const float d = std::max(dx, dy) - r + 0.3f * std::sin(float(x + y) * 0.4f) * 3.0f;
            const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            const auto alpha = static_cast<uint8_t>(std::lround(a * (aShadow ? 110.0f : 255.0f)));
            t->Data()[y * aSize + x] =
                aShadow ? eng::Color32{0, 0, 0, alpha}
                        : eng::Color32{static_cast<uint8_t>((x * 9 + aSeed * 31) & 255),
                                       static_cast<uint8_t>((y * 4 + aSeed * 57) & 255),
                                       static_cast<uint8_t>((aSeed * 73) & 255), alpha};
        }
    }
    t->Apply();
    return t;
}

// A piece's cut as the cutting hands it over: a 64 x 64 buffer with its aW x aH box at the lower left, the
// box filled but for a bite out of one side and a knob past another, pixels patterned.
std::unique_ptr<TexturedSprite> PieceCut(int aW, int aH, int aSeed) {
    auto cut = std::make_unique<TexturedSprite>(64, 64);
    for (int y = 0; y < aH; ++y) {
        for (int x = 0; x < aW; ++x) {
            const float bx = float(x) - 0.5f * float(aW);
            const float by = float(y) - float(aH);
            const bool bite = bx * bx + by * by < 49.0f;
            const bool corner = x + y < 3;
            if (!bite && !corner) {
                cut->mBuffer[static_cast<size_t>(x + y * 64)] =
                    Pixel{static_cast<uint8_t>((x * 11 + aSeed * 37) & 255), static_cast<uint8_t>((y * 6 + aSeed * 23) & 255),
                          static_cast<uint8_t>(((x ^ y) * 5 + aSeed * 61) & 255), 255};
            }
        }
    }
    return cut;
}

class ReferenceFrameTest : public ::testing::Test {
protected:
    eng::HeadlessRun mRun{W, H, ZK_ASSET_DIR};
    std::vector<std::shared_ptr<eng::Texture>> mTextures;

    eng::Image* Add(float aX, float aY, float aW, float aH, std::shared_ptr<eng::Texture> aTexture,
                    eng::Color aTint = {}, float aTurn = 0.0f) {
        eng::Node* n = mRun.GetScene().CreateNode("Image");
        n->SetLocalPosition({aX, aY, 0.0f});
        n->SetLocalRotation(aTurn);
        n->Layout().sizeDelta = {aW, aH};
        auto* image = n->AddComponent<eng::Image>();
        image->sprite = eng::Sprite::Create(
            aTexture, {0.0f, 0.0f, float(aTexture->GetWidth()), float(aTexture->GetHeight())}, {0.5f, 0.5f});
        image->color = aTint;
        mTextures.push_back(std::move(aTexture));
        return image;
    }

    // The top-most image added last (a piece lifted for dragging).
    eng::Node* Last() { return mRun.GetScene().GetRoot(mRun.GetScene().GetRootCount() - 1); }

    // A board: its pieces with their shadows below and to the right, some turned, one lifted by a tint.
    void AddBoard(int aColumns, int aRows, float aPieceUnits) {
        const auto shadow = PieceBuffer(64, 0, true);
        for (int i = 0; i < aColumns * aRows; ++i) {
            const float x = (float(i % aColumns) - 0.5f * float(aColumns - 1)) * aPieceUnits * 1.1f;
            const float y = (float(i / aColumns) - 0.5f * float(aRows - 1)) * aPieceUnits * 1.1f;
            const float turn = float((i % 4) * 90);
            const float size = aPieceUnits * 64.0f / 40.0f;  // the buffer's margin around the piece
            Add(x + 4.0f, y - 4.0f, size, size, shadow, {}, turn);
            Add(x, y, size, size, PieceBuffer(64, i, false), i == 5 ? eng::Color{1.0f, 0.8f, 0.8f, 0.9f} : eng::Color{},
                turn);
        }
    }

    // Draws the frame and compares it with the stored one named aName (or writes it).
    void Compare(const std::string& aName) {
        mRun.Step();
        CompareDrawn(aName);
    }
    // Compares the frame drawn last.
    void CompareDrawn(const std::string& aName) {
        const auto frame = mRun.Capture();
        ASSERT_NE(frame, nullptr);
        mRun.WriteShot(TestScratchDir("reference_frames") / (aName + ".png"));
        if (const char* out = std::getenv("ZK_WRITE_REFERENCE_FRAMES")) {
            std::filesystem::create_directories(out);
            ASSERT_TRUE(mRun.WriteShot(std::filesystem::path(out) / (aName + ".png")));
            return;
        }
        const std::filesystem::path file = std::filesystem::path(ZK_REFERENCE_FRAMES) / (aName + ".png");
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto stored = eng::DecodeImage(bytes.data(), bytes.size());
        ASSERT_NE(stored, nullptr) << file;
        ASSERT_EQ(stored->GetWidth(), W);
        ASSERT_EQ(stored->GetHeight(), H);
        const auto got = frame->GetPixels();
        const auto want = stored->GetPixels();
        int worst = 0;
        int off = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            const int d = std::max({std::abs(got[i].r - want[i].r), std::abs(got[i].g - want[i].g),
                                    std::abs(got[i].b - want[i].b)});
            worst = std::max(worst, d);
            off += d > ROUNDING ? 1 : 0;
        }
        EXPECT_EQ(off, 0) << aName << ": " << off << " pixels differ by more than rounding (worst " << worst << ")";
    }
};

// The game page's shape: a full-screen background covered by the page's opaque one, the board over it, a
// bar and a half-transparent veil on top.
TEST_F(ReferenceFrameTest, BoardOverCoveredBackground) {
    ASSERT_TRUE(mRun.IsOk());
    Add(0.0f, 0.0f, UNITS_W, UNITS_H, Picture(64, 64, 1));
    Add(0.0f, 0.0f, UNITS_W, UNITS_H, Picture(128, 200, 2));
    AddBoard(6, 8, 90.0f);
    Add(0.0f, 0.5f * UNITS_H - 60.0f, UNITS_W, 120.0f, Picture(32, 8, 3), {0.6f, 0.7f, 1.0f, 1.0f});
    Add(0.0f, -0.5f * UNITS_H + 80.0f, 500.0f, 100.0f, Picture(8, 8, 4), {1.0f, 1.0f, 1.0f, 0.5f});
    Compare("board_covered");
}

// Backgrounds that must not hide what is below them: one tinted half-transparent, one turned, one with
// transparent pixels, one not as large as the screen, and pictures whose pixels are partly transparent.
TEST_F(ReferenceFrameTest, BackgroundsThatDoNotCover) {
    ASSERT_TRUE(mRun.IsOk());
    Add(0.0f, 0.0f, UNITS_W, UNITS_H, Picture(64, 64, 5));
    Add(0.0f, 0.0f, UNITS_W, UNITS_H, Picture(64, 64, 6), {1.0f, 1.0f, 1.0f, 0.6f});
    Add(0.0f, 0.0f, UNITS_W * 1.5f, UNITS_H * 1.5f, Picture(64, 64, 7), {}, 30.0f);
    Add(0.0f, 0.0f, UNITS_W, UNITS_H, PieceBuffer(64, 12, false));
    Add(0.0f, 100.0f, UNITS_W - 40.0f, UNITS_H, Picture(64, 64, 8));
    Add(0.0f, -200.0f, 400.0f, 400.0f, PieceBuffer(128, 9, false));
    Add(100.0f, 300.0f, 300.0f, 200.0f, Picture(16, 16, 10), {0.5f, 1.0f, 0.5f, 1.0f});
    Compare("backgrounds_uncovered");
}

// A board zoomed in so far that its pieces run off the screen, over a screen-filling opaque picture that
// is drawn larger than the screen.
TEST_F(ReferenceFrameTest, ZoomedBoardRunningOffTheScreen) {
    ASSERT_TRUE(mRun.IsOk());
    Add(10.0f, -20.0f, UNITS_W * 1.2f, UNITS_H * 1.1f, Picture(100, 100, 11));
    AddBoard(4, 5, 260.0f);
    Compare("board_zoomed");
}

// A piece dragged over a still board, frame after frame, with a bar above it; then the board itself
// changes under the piece (another piece turns).
TEST_F(ReferenceFrameTest, PieceDraggedOverAStillBoard) {
    ASSERT_TRUE(mRun.IsOk());
    Add(0.0f, 0.0f, UNITS_W, UNITS_H, Picture(128, 200, 2));
    AddBoard(6, 8, 90.0f);
    eng::Node* turning = Last();
    const auto lifted = PieceBuffer(64, 99, false);
    Add(0.0f, 0.0f, 150.0f, 150.0f, lifted);
    eng::Node* piece = Last();
    Add(0.0f, 0.5f * UNITS_H - 60.0f, UNITS_W, 120.0f, Picture(32, 8, 3), {0.6f, 0.7f, 1.0f, 1.0f});
    mRun.Step();
    for (int i = 1; i <= 4; ++i) {
        piece->SetLocalPosition({float(i) * 37.0f, float(i) * -23.0f, 0.0f});
        mRun.Step();
    }
    CompareDrawn("drag_still_board");
    turning->SetLocalRotation(45.0f);
    piece->SetLocalPosition({-120.0f, 60.0f, 0.0f});
    mRun.Step();
    CompareDrawn("drag_board_changed");
}

// A piece pressed in the middle of the board goes to the top and is dragged, frame after frame: the frame
// of the press shares only what lies below the piece's old place with the one before, the later frames
// all but the dragged piece.
TEST_F(ReferenceFrameTest, PieceLiftedFromTheBoardAndDragged) {
    ASSERT_TRUE(mRun.IsOk());
    Add(0.0f, 0.0f, UNITS_W, UNITS_H, Picture(128, 200, 2));
    AddBoard(6, 8, 90.0f);
    mRun.Step();
    eng::Node* piece = mRun.GetScene().GetRoot(1 + 2 * 30 + 1);  // the 31st piece, over its shadow
    const eng::Vec3 from = piece->GetLocalPosition();
    piece->SetAsLastSibling();
    mRun.Step();
    for (int i = 1; i <= 5; ++i) {
        piece->SetLocalPosition({from.x + float(i) * 31.0f, from.y - float(i) * 19.0f, 0.0f});
        mRun.Step();
    }
    CompareDrawn("drag_lifted_piece");
}

// Pieces as the board shows them, shaded, each over its shadow, in all four turns, on a board node that is
// moved and zoomed, one of them flashing; a piece turned back to its first frame shows that again. The
// turns come after a first drawn frame, so the frames they add reach the device after the first ones: as
// parts of an atlas page (where a graphics device draws), or as textures of their own (software).
class PieceFrameTest : public ReferenceFrameTest, public ::testing::WithParamInterface<Piece::AtlasUse> {
protected:
    void SetUp() override { Piece::mUseAtlas = GetParam(); }
    void TearDown() override { Piece::mUseAtlas = Piece::AtlasUse::ByDevice; }
};

TEST_P(PieceFrameTest, TurnedPiecesWithTheirShadows) {
    ASSERT_TRUE(mRun.IsOk());
    Add(0.0f, 0.0f, UNITS_W, UNITS_H, Picture(128, 200, 2));
    eng::Node* board = mRun.GetScene().CreateNode("Board");
    board->SetLocalPosition({-20.0f, 30.0f, 0.0f});
    board->SetLocalScale({2.6f, 2.6f, 1.0f});
    std::vector<std::unique_ptr<Piece>> pieces;
    for (int i = 0; i < 12; ++i) {
        const float x = float(i % 3) * 60.0f - 90.0f;
        const float y = float(i / 3) * 60.0f - 120.0f;
        auto piece = std::make_unique<Piece>(x, y, PieceCut(40 + i % 3 * 4, 36 + i % 4 * 3, i), 0.0f, 40 + i % 3 * 4,
                                             36 + i % 4 * 3, true, true);
        piece->CreateSprite(board);
        piece->SetPos(x, y);
        pieces.push_back(std::move(piece));
    }
    mRun.Step();
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i]->SetFrame(static_cast<int>(i % 4));
    }
    pieces[7]->SetFrame(0);
    if (eng::Image* image = pieces[4]->GetFrame(0)->mUITexture.Get()) {
        image->color = eng::Color{0.8f, 0.8f, 0.8f, 1.0f};
    }
    Compare("pieces_turned");
}

INSTANTIATE_TEST_SUITE_P(Drawn, PieceFrameTest, ::testing::Values(Piece::AtlasUse::Never, Piece::AtlasUse::Always),
                         [](const ::testing::TestParamInfo<Piece::AtlasUse>& aInfo) {
                             return aInfo.param == Piece::AtlasUse::Always ? std::string("FromAtlasPages")
                                                                           : std::string("FromOwnTextures");
                         });

} // namespace
