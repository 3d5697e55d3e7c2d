/*
 * Turns a picture and its board settings into a board with its cut lines drawn, ready for cells to
 * be taken out one at a time. Create turns away a missing or oversized image and an impossible
 * grid, because the constructor can only assert. The constructor then seeds the generator, draws
 * the slants and cuts the lines in that fixed order, since slants and cut draw from the same
 * generator. CutAllLines picks the divider from the style table, and DrawCut puts each finished
 * point list into the buffer. GetParTime stands apart and uses GetGrid to count the pieces of
 * catalogue puzzles.
 */
#include "cutting/Picture.h"

#include "catalogue/PuzzleLoader.h"
#include "cutting/CutObserver.h"
#include "platform/Engine.h"
#include "cutting/CutStyles.h"
#include "shell/TexturedSprite.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <map>

namespace {

// Largest side of a buffer MemSprite::Fill works on.
constexpr int MAX_FILL_SIDE = 32768;

} // namespace

std::unique_ptr<Picture> Picture::Create(const std::string& pname, int x, int y, const BoardSettings& aSettings,
                                         BoardView* aView, CutObserver* aObserver) {
    eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr) {
        return nullptr;
    }
    return Create(engine->GetResources().LoadTexture(pname), x, y, aSettings, aView, aObserver);
}

std::unique_ptr<Picture> Picture::Create(const std::shared_ptr<eng::Texture>& aImage, int x, int y,
                                         const BoardSettings& aSettings, BoardView* aView, CutObserver* aObserver) {
    if (aImage == nullptr) {
        return nullptr;
    }
    // The flood fill that cuts out the pieces works on buffers of at most MAX_FILL_SIDE pixels a side;
    // on a larger picture every piece would come out empty.
    if (aImage->GetWidth() > MAX_FILL_SIDE || aImage->GetHeight() > MAX_FILL_SIDE) {
        return nullptr;
    }
    int resX = 0;
    int resY = 0;
    if (!GetGrid(aImage->GetWidth(), aImage->GetHeight(), aSettings.mColumns, aSettings.mRows,
                 aSettings.mIsQuadratic, resX, resY)) {
        return nullptr;
    }
    return std::make_unique<Picture>(std::make_unique<TexturedSprite>(aImage), x, y, aSettings, aView, aObserver);
}

bool Picture::GetGrid(int aSizeX, int aSizeY, int dx, int dy, bool aQuadratic, int& aResX, int& aResY) {
    // The slanting offsets serve at most RES_MAX columns and rows, and a cell under MIN_CELL pixels
    // would let the knobs reach out of the picture (and would stall the square-cell search below).
    if (dx < 1 || dy < 1 || dx > RES_MAX || dy > RES_MAX) {
        return false;
    }
    // Whole-pixel division: at 13 columns a width of 104 passes (8 pixels), while 103 gives 7 and
    // is refused.
    if (aSizeX / dx < MIN_CELL || aSizeY / dy < MIN_CELL) {
        return false;
    }
    int columns = dx;
    int rows = dy;
    if (aQuadratic) {
        if (aSizeX < aSizeY) {
            // Portrait: the most rows whose height is not below the column width.
            const int w = aSizeX / dx;
            // A 600 x 800 picture asked as 3 x 3 has w = 200: 800 / 4 = 200 still passes and 800 /
            // 5 = 160 does not, so it gets 4 rows.
            while (aSizeY / (rows + 1) >= w) {
                ++rows;
            }
        } else {
            const int h = aSizeY / dy;
            while (aSizeX / (columns + 1) >= h) {
                ++columns;
            }
        }
        // The search has no upper limit of its own: 100 x 2000 asked as 3 x 3 reaches 60 rows and
        // is cut back to 13 here.
        columns = std::min(columns, RES_MAX);
        rows = std::min(rows, RES_MAX);
    }
    aResX = columns;
    aResY = rows;
    return true;
}

int Picture::GetParTime(int aPieces) {
    // Base times summed per number of pieces.
    std::map<int, std::pair<int64_t, int>> byPieces;
    for (const PuzzleDesc& desc : PuzzleLoader::mPuzzleDesc) {
        int columns = 0;
        int rows = 0;
        const int asked = desc.mLevel + RES_MIN;
        if (desc.mBaseTime > 0 && GetGrid(PIC_X, PIC_Y, asked, asked, desc.mIsQuadratic, columns, rows)) {
            // A new entry starts with sum and count at 0. Puzzles with equal piece counts share
            // one entry, whatever their grids.
            auto& [sum, count] = byPieces[columns * rows];
            sum += desc.mBaseTime;
            ++count;
        }
    }
    if (byPieces.empty() || aPieces <= 0) {
        return 0;
    }
    auto mean = [](const std::pair<int64_t, int>& aSum) { return double(aSum.first) / double(aSum.second); };
    // The first count not below aPieces. The map is not empty here, so when this is not an exact
    // match, either it or its predecessor exists.
    const auto above = byPieces.lower_bound(aPieces);
    double seconds = 0.0;
    if (above != byPieces.end() && above->first == aPieces) {
        seconds = mean(above->second);
    } else if (above == byPieces.begin()) {
        seconds = mean(above->second) * double(aPieces) / double(above->first);
    } else if (above == byPieces.end()) {
        const auto last = std::prev(above);
        seconds = mean(last->second) * double(aPieces) / double(last->first);
    } else {
        const auto below = std::prev(above);
        // With means of 100 s at 12 pieces and 180 s at 20, 16 pieces give t = 0.5 and 140 s.
        const double t = double(aPieces - below->first) / double(above->first - below->first);
        seconds = mean(below->second) + (mean(above->second) - mean(below->second)) * t;
    }
    return int(seconds + 0.5);
}

int Picture::Get2Pow(int aSize) {
    int size = 1;
    while (size < aSize) {
        size <<= 1;
    }
    return size;
}

Picture::Picture(std::unique_ptr<TexturedSprite> aBMP, int x, int y, const BoardSettings& aSettings, BoardView* aView,
                 CutObserver* aObserver)
    : mBMP(std::move(aBMP)), mObserver(aObserver), mSettings(aSettings), mView(aView) {
    assert(mBMP != nullptr);
    mPackUnlocked = 0;
    mPicture = this;

    mGamePhase = GamePhase::Mixing;
    mStartMixSfx = 1.0f;
    mZoom = 1.0f;
    mLoaded = aSettings.mLoaded;
    const STYLE type = aSettings.mShape;
    mPieceZ = mZMin;

    mPSizeX = mBMP->GetSizeX();
    mPSizeY = mBMP->GetSizeY();
    mBMP->SetAllAlpha(0);  // an empty mask plane

    // A refused grid leaves mResX and mResY at 0, and the cell sizes below divide by them.
    const bool gridOk =
        GetGrid(mPSizeX, mPSizeY, aSettings.mColumns, aSettings.mRows, aSettings.mIsQuadratic, mResX, mResY);
    assert(gridOk && "the picture is too small for the grid; Picture::Create checks this");
    (void)gridOk;

    // From here on every draw is reproducible from mDivRndSeed.
    if (mLoaded) {
        mDivRndSeed = aSettings.mSeed;
        mRnd.mRndSeed = mDivRndSeed;
    } else {
        mDivRndSeed = mRnd.mRndSeed;
    }

    if (aSettings.mIsSlanting) {
        const int a = CutStyles::Slant(type, mBMP->GetSizeX() / mResX);
        // Fills all 52 offsets whatever the grid, so the number of draws taken before the cut does
        // not depend on it.
        for (int i = 0; i < SL_LEN; ++i) {
            SLines[i] = static_cast<int>(mRnd.FSRnd(static_cast<float>(a)));
        }
    }

    mSX = (mBMP->GetSizeX() * 256) / mResX;
    mSY = (mBMP->GetSizeY() * 256) / mResY;
    // Taken after the slant draws, so it differs from mDivRndSeed on slanting boards.
    mPuzzleRndSeed = mRnd.mRndSeed;
    mTYPE = type;
    CutAllLines(0);
    FindOrphans();

    mI = 0;
    mJ = 0;
    mPos = I2Vect{x, y};
    // Set only now because CutAllLines uses mAX and mAY as its running line positions.
    mAX = mSX >> 1;
    mAY = mSY >> 1;
}

Picture::~Picture() {
    // A newer board may already have taken mPicture over, and its pointer must survive this one's
    // end.
    if (mPicture == this) {
        mPicture = nullptr;
    }
}

void Picture::CutAllLines(int aPass) {
    const CutStyle* style = CutStyles::Find(mTYPE);
    if (style != nullptr && style->mDivider == CutStyle::Divider::Crystal) {
        Divide2(*mBMP, aPass);
        return;
    }
    SetDividerData(mTYPE, 0);
    mAX = 0;
    // Starts at 1 because the picture's outer edges are not cut. Columns come before rows, and
    // changing that order would change the cut a stored seed gives.
    for (int i = 1; i < mResX; ++i) {
        mAX += mSX;
        Divider(*mBMP, SLines[2 * i] + (mAX >> 8), 0, SLines[2 * i + 1] + (mAX >> 8), mBMP->GetSizeYL(),
                16 + aPass);
    }
    SetDividerData(mTYPE, 1);
    mAY = 0;
    for (int j = 1; j < mResY; ++j) {
        mAY += mSY;
        // Row offsets follow the 2 * mResX column offsets. On a 13 x 13 board the last index is 26
        // + 24 + 1 = 51, the end of SLines.
        Divider(*mBMP, 0, SLines[2 * mResX + 2 * j] + (mAY >> 8), mBMP->GetSizeXL(),
                SLines[2 * mResX + 2 * j + 1] + (mAY >> 8), aPass);
    }
}

void Picture::DrawCut(MemSprite& bmp, bool aSecondPass, int aLen, const int* aPoints) {
    if (mObserver != nullptr) {
        // aLen counts points, each an x and a y, so the span holds 2 * aLen integers.
        mObserver->OnCutLine(aSecondPass, std::span<const int>(aPoints, static_cast<size_t>(2 * aLen)));
    }
    if (aSecondPass) {
        bmp.DrawLineXor(aLen, aPoints);
    } else {
        bmp.DrawLine(aLen, aPoints, 1);
    }
}
