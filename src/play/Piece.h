#pragma once
// One cut-out part of the picture: its images (one per quarter-turn frame, and a shadow), its place on the
// board, its four grid neighbours with their solved offsets, and its links in the board's piece list and
// in its group. The board owns its pieces; the links between pieces are plain pointers that live exactly
// as long as the board.

#include "platform/Node.h"
#include "platform/Ref.h"
#include "platform/Types.h"

#include <array>
#include <memory>

class MemSprite;

class Piece {
public:
    static constexpr int ROTPHASES = 4;     // frames: 0 to 3 quarter turns
    static constexpr int NF_UP = 1;         // row - 1 side resolved
    static constexpr int NF_DOWN = 2;       // row + 1 side resolved
    static constexpr int NF_LEFT = 4;       // column - 1 side resolved
    static constexpr int NF_RIGHT = 8;      // column + 1 side resolved
    static constexpr int NF_FULL = 15;      // all four sides resolved
    static constexpr int NF_GROUPED = 65536;// the piece belongs to a group of two or more
    static constexpr float DCNT = 0.33f;    // seconds from the last drag movement to the delayed snap test
    static constexpr float mTrashold = 10.0f;  // snapping tolerance in board units, per axis
    static inline bool mNeedShadow = false;
    static inline int mRenderIdSeed = 0;
    static inline Piece* mSelected = nullptr;

    // x, y: board position of the buffer's lower-left pixel; bmp: the piece's masked copy (becomes
    // frame 0); magn: magnification, 0 for none; aSizeX, aSizeY: the pixel box inside bmp.
    // On rotating puzzles builds the turned frames from the unshaded copy, shades frame 0 when shading is
    // on (PageGame::mIsRotating, PageGame::mIsShading), and makes the shadow: the unturned cut, shaded
    // like frame 0.
    Piece(float x, float y, std::unique_ptr<MemSprite> bmp, float magn, int aSizeX, int aSizeY);
    ~Piece();
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    // The piece node "Piece-<row>_<column>" under aRoot, with the shadow ("Shadow", at (8, -8), black at
    // 30 %, no pointer hits) and frame 0 ("MemSprite", at (0, 0)) under it.
    void CreateSprite(eng::Node* aRoot);
    // Moves the piece node to the top of its siblings when aZ > 0, else to the bottom.
    void SetZ(float aZ);

    MemSprite* GetFrame(int aFrame) const { return mBMP[static_cast<size_t>(aFrame)].get(); }
    MemSprite* GetShadow() const { return mShadow.get(); }

    int mId = 0;                  // column in bits 0 to 15, row in bits 16 to 31
    eng::Vec2 mIniPos;            // solved position
    eng::Vec2 mPos;               // current position (lower-left corner of the box)
    eng::Vec2 mSize;              // size of the current frame
    std::array<eng::Vec2, ROTPHASES> mSizeBuff{};  // box size of each frame
    std::array<std::unique_ptr<MemSprite>, ROTPHASES> mBMP;  // frame 0 as cut, 1 to 3 turned
    std::unique_ptr<MemSprite> mShadow;                       // silhouette drawn as the shadow
    float mFlashTime = 0.0f;
    int mFrame = 0;
    int mStatus = 0;
    int mOrigSizeX = 0;
    int mOrigSizeY = 0;
    int mNFlag = 0;               // NF_ bits
    Piece* mPNext = nullptr;      // next piece in the board's list
    Piece* mNUp = nullptr;        // same column, row - 1
    Piece* mNDown = nullptr;      // same column, row + 1
    Piece* mNLeft = nullptr;      // same row, column - 1
    Piece* mNRight = nullptr;     // same row, column + 1
    Piece* mGroupNext = nullptr;
    Piece* mGroupPrev = nullptr;
    eng::Vec2 mDistUp;            // solved offsets: neighbour's position minus this piece's
    eng::Vec2 mDistDown;
    eng::Vec2 mDistLeft;
    eng::Vec2 mDistRight;
    float mMovedCnt = 0.0f;
    bool mMoving = false;
    int mTouchCnt = -99999;
    eng::Vec3 mV;
    float mVLength = 0.0f;
    bool mFadeOn = true;
    float mFadeAlpha = 0.0f;
    bool mToMixedPos = false;
    eng::Vec2 mMixedPos;
    float mMixedCnt = 0.0f;
    int mMarker = 0;
    float MixDelay = 0.0f;
    eng::NodeRef mRoot;           // the piece's own node, child of the board node
};
