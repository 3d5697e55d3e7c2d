// Cutting a decoded picture: the first four bytes choose the cut style, the level, the switches (square
// cells, slanting, rotating, shading) and the seed; the rest is the picture file. A picture that decodes and
// fits the grid is cut into every piece as the game page does, in both passes; every pixel of the picture
// must belong to exactly one piece.
#include "FuzzCheck.h"
#include "cutting/Picture.h"
#include "platform/Resources.h"
#include "play/Piece.h"
#include "shell/TexturedSprite.h"

#include <vector>

namespace {

constexpr int LEVELS = 11;  // catalogue levels 0 to 10

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    if (aSize < 4) {
        return 0;
    }
    eng::Engine& engine = SharedQuietEngine();
    const std::shared_ptr<eng::Texture> image = eng::DecodeImage(aData + 4, aSize - 4);
    if (image == nullptr) {
        return 0;
    }
    const auto style = static_cast<STYLE>(aData[0] % STYLE_COUNT);
    const int level = aData[1] % LEVELS;
    BoardSettings settings;
    settings.mShape = style;
    settings.mColumns = level + Picture::RES_MIN;
    settings.mRows = level + Picture::RES_MIN;
    settings.mIsQuadratic = (aData[2] & 1) != 0;
    settings.mIsSlanting = (aData[2] & 2) != 0;
    settings.mIsRotating = (aData[2] & 4) != 0;
    settings.mIsShading = (aData[2] & 8) != 0;
    settings.mLoaded = true;
    settings.mSeed = static_cast<int>(aData[3]) * 4661540 + (aData[2] >> 4);

    eng::Node* root = engine.GetScene().CreateNode("Root");
    std::unique_ptr<Picture> board = Picture::Create(image, -Picture::PIC_X / 2, -Picture::PIC_Y / 2, settings);
    if (board != nullptr) {
        const int width = board->GetPSizeX();
        const int height = board->GetPSizeY();
        const int cells = board->mResX * board->mResY;
        std::vector<uint8_t> owners(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        for (int n = 0; n < cells; ++n) {
            board->CreatePieces(true, root);
            const MemSprite& bmp = board->GetBMP();
            const MemSprite& frame = *board->GetPieceRoot()->GetFrame(0);
            for (int y = bmp.mMin_Y; y <= bmp.mMax_Y; ++y) {
                for (int x = bmp.mMin_X; x <= bmp.mMax_X; ++x) {
                    const size_t at = static_cast<size_t>(x - bmp.mMin_X) +
                                      static_cast<size_t>(y - bmp.mMin_Y) * static_cast<size_t>(frame.GetSizeX());
                    if (frame.mBuffer[at].a != 0) {
                        ZK_FUZZ_CHECK(x >= 0 && y >= 0 && x < width && y < height, "pieces lie on the picture");
                        ++owners[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)];
                    }
                }
            }
        }
        board->FinishCut(root);
        board->CreateNeighbourhood();
        for (uint8_t count : owners) {
            ZK_FUZZ_CHECK(count == 1, "every pixel belongs to exactly one piece");
        }
    }
    board.reset();
    root->Destroy();
    engine.GetScene().FlushDestroyed();
    return 0;
}
