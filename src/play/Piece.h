#pragma once
// One cut-out part of the picture: its images (one per quarter-turn frame, and a shadow), its place on the
// board, its four grid neighbours with their solved offsets, and its links in the board's piece list and
// in its group. The board owns its pieces; the links between pieces are plain pointers that live exactly
// as long as the board.

#include "cutting/CutPiece.h"
#include "platform/Node.h"
#include "platform/Ref.h"
#include "platform/Types.h"

#include <array>
#include <memory>
#include <vector>

class TexturedSprite;
class Picture;
namespace eng {
struct Sprite;
struct AtlasRegion;
class TextureAtlas;
} // namespace eng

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

    // The piece of the cell aCut on aBoard, with the frames and the shadow cut for it, at its solved place.
    Piece(CutPiece aCut, Picture& aBoard);
    // A piece made alone, on no board: x, y: board position of the buffer's lower-left pixel; bmp: the
    // piece's masked copy (becomes frame 0); magn: magnification, 0 for none; aSizeX, aSizeY: the pixel box
    // inside bmp; its frames and shadow are made as the cutting makes them (CutPiece::Make).
    Piece(float x, float y, std::unique_ptr<TexturedSprite> bmp, float magn, int aSizeX, int aSizeY, bool aRotating,
          bool aShading);
    ~Piece();
    // The deletion a board holds its pieces with (PieceDeleter).
    static void Delete(Piece* aPiece);
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    // A new atlas for the images of the pieces made from now on (a board starts one for its pieces), with
    // pages that hold aCount images of aBufferW x aBufferH each, within the device's largest texture; null
    // where pieces are drawn from textures of their own (see mUseAtlas).
    static std::shared_ptr<eng::TextureAtlas> NewAtlas(int aBufferW, int aBufferH, int aCount);
    // Where the pieces' images go: into atlas pages where a graphics device draws them in few batches, into
    // a texture each (the shadow sharing frame 0's) under a software renderer, which copies quad by quad.
    enum class AtlasUse { ByDevice, Always, Never };
    static inline AtlasUse mUseAtlas = AtlasUse::ByDevice;

    // The piece node "Piece-<row>_<column>" under aRoot, with the shadow ("Shadow", at (8, -8), black at
    // 30 %, no pointer hits) and frame 0 ("MemSprite", at (0, 0)) under it.
    void CreateSprite(eng::Node* aRoot);
    // Moves the piece node to the top of its siblings when aZ > 0, else to the bottom.
    void SetZ(float aZ);

    // ---- Groups (a doubly linked list through mGroupNext / mGroupPrev that only grows) -----------------
    // The first member of this piece's group.
    Piece* GetGroupRoot();
    const Piece* GetGroupRoot() const;
    // Whether pit belongs to this piece's group.
    bool IsInGroup(const Piece* pit) const;
    // Members of this piece's group, at least 1.
    int GetGroupCount() const;
    // Writes aMarker into every member.
    void MarkGroup(int aMarker);
    // Called on a group root with a group root pit: appends pit's whole list to the tail of this one.
    void AddToGroup(Piece* pit);
    // Joins the groups of pto and pit (pto's list first) with the match sound and a flash of the joined
    // group. False, with nothing changed, when they are one group already.
    static bool AddGroup(Piece* pto, Piece* pit);
    // Starts a flash on every member (aBlack has no effect).
    void FlashGroup(bool aBlack);
    // Starts a flash on it alone.
    static void Flash(Piece* it, bool aBlack);
    // Moves the whole group by offs; with aSetV a non-zero offs also becomes this piece's glide velocity.
    void ReposGroup(eng::Vec2 offs, bool aSetV);
    // Moves this piece alone by aOffs.
    void Move(eng::Vec2 aOffs);
    // Puts the piece node at (aX, aY), keeping its depth; mPos is not written.
    void SetPos(float aX, float aY);
    // Current frame and its size; the frame's image is shown when it was built.
    void SetFrame(int aFrame);
    void ShowShadow(bool aOnOff);
    // The drag relay on the piece node: identifier mId, messages to aReceiver.
    void AddCollider(eng::Node* aReceiver);
    // The piece aId of this piece's board, or null.
    Piece* FoundById(int aId) const;
    // One of the three match sounds, chosen by the engine's random source (never by the board's
    // generator, whose sequence the scatter and stored games depend on).
    static void PlayMatchSfx();

    // ---- Snapping and turning ---------------------------------------------------------------------
    // The snap test after a release or a pause in the drag: joins this piece's group to the first
    // neighbour that lies within mTrashold of its solved offset, restacks it and gathers its shadows.
    void Dropped();
    // |v0 - baseVector| below dist on both axes.
    static bool Near(eng::Vec2 baseVector, eng::Vec2 v0, int dist);
    // The offset of neighbour pp from this piece, taken back to the unturned frame, and in corr the move
    // of this piece that makes it equal dist.
    eng::Vec2 RotatedSub(const Piece* pp, eng::Vec2& corr, eng::Vec2 dist) const;
    // Turns the group a quarter turn about (aX, aY): counter-clockwise with aRight, else clockwise.
    void Rotate(float aX, float aY, bool aRight);
    // Double tap: turns the group when this tap's count is fewer than 20 after the previous one's; a tap
    // that turned it is used up, so a third tap starts a new pair.
    void SetlastTouchedCnt(int aCnt, float aX, float aY);
    // mTouchCnt when no tap waits for its second: far enough back that the next tap never pairs.
    static constexpr int NO_TAP = -99999;
    // Starts a flash on each neighbour.
    void Help();

    // ---- The stored game -----------------------------------------------------------------------------
    // Words per piece record: x and y times 10000, the frame, the group's next and previous identifiers.
    static constexpr int GetSaveSize() { return 5; }
    static constexpr int NO_LINK = 0xFFFFFF;  // a link word naming no piece
    // Writes the record at aNdx (the caller has made room); returns GetSaveSize(). A piece in flight is
    // stored where the flight ends.
    int Save(std::vector<int>& aStream, int aNdx) const;
    // Reads the record at aNdx (checked by the caller) and puts the piece there; returns GetSaveSize().
    int Load(const std::vector<int>& aStream, int aNdx);
    // Restacks the group and gathers its shadows as a join does (for a restored game).
    void Regroup();
    // A board point inside the piece's own shape, in the frame shown: where its cut's fill started. A
    // press there reaches this piece unless another lies above it (tools and tests grab pieces there).
    eng::Vec2 GetGrabPoint() const;

    // ---- Motion, once per frame (aDt seconds since the last one) ------------------------------------
    // Flight (to the scattered place, or to the tidy grid), flash, glide with bounces, delayed snap test.
    void Execute(float aDt);
    // Whether the piece counts time now (a flight, a flash, the pause before the delayed snap test, the
    // frames of a double tap's window after frame aFrame): only then does Execute use its frame time.
    bool CountsTime(int aFrame) const;

    // A frame's buffer and the shadow's, with their pixels. Once shown, the pieces keep their pixels only
    // where they are drawn from (a texture or an atlas page); a buffer asked for here is made again from
    // there, the same pixels (the tools and tests read them; play itself needs only the sizes).
    TexturedSprite* GetFrame(int aFrame) const;
    TexturedSprite* GetShadow() const;

    Picture* const mBoard;        // the board it belongs to (null for a piece made alone)
    int mId = 0;                  // column in bits 0 to 15, row in bits 16 to 31
    eng::Vec2 mIniPos;            // solved position
    eng::Vec2 mFillStart;         // where its cut's fill started (its cell's centre), from the box's corner
    eng::Vec2 mPos;               // current position (lower-left corner of the box)
    eng::Vec2 mSize;              // size of the current frame
    std::array<eng::Vec2, ROTPHASES> mSizeBuff{};  // box size of each frame
    std::array<std::unique_ptr<TexturedSprite>, ROTPHASES> mBMP;  // frame 0 as cut, 1 to 3 turned
    std::unique_ptr<TexturedSprite> mShadow;                     // silhouette drawn as the shadow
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
    int mTouchCnt = NO_TAP;
    eng::Vec3 mV;
    float mVLength = 0.0f;
    bool mFadeOn = true;
    float mFadeAlpha = 0.0f;
    bool mToMixedPos = false;     // flying: to its scattered place, or to its place in a tidied board
    eng::Vec2 mMixedPos;          // the flight's whole displacement from mFlightFrom
    float mMixedCnt = 0.0f;
    eng::Vec2 mFlightFrom;        // where the flight starts: the solved place (scatter) or where it lay (tidy)
    int mFlightFrame = -1;        // the frame the piece turns to as its flight starts; -1 keeps its frame
    int mMarker = 0;
    float MixDelay = 0.0f;
    eng::NodeRef mRoot;           // the piece's own node, child of the board node
    // The atlas that holds the images of the frames shown so far (frame 0's also serves the shadow), one
    // device copy for all the board's pieces, drawn in few batches; shared by the pieces made after it.
    // Null: the frames are shown from their own textures.
    std::shared_ptr<eng::TextureAtlas> mAtlas;
    static inline std::weak_ptr<eng::TextureAtlas> mCurrentAtlas;
    // A drag step arrived since the last Execute: a finger that rests loses the throw.
    bool mDragStep = false;

private:
    // The lower-left corner of the piece's box in the buffer of the frame shown: a turn takes the box from
    // the buffer's lower-left corner to another one. The image is placed so that this corner lies at mPos.
    eng::Vec2 FrameOffset() const;
    eng::Vec2 FrameOffset(int aFrame) const;
    // The shadow node at this piece's place plus the shadow offset, in whichever piece node holds it.
    void PlaceShadow();
    // Shows frame mFrame's image and shadow.
    void ShowFrame();
    // Where aImage's pixels are drawn from: a part of an atlas page, or its own texture, filled now.
    eng::AtlasRegion Show(TexturedSprite& aImage);
    // The snap test of one side against positions shifted by aShift (this group) or not (other groups).
    eng::Vec2 RotatedSubAt(eng::Vec2 aSelf, const Piece* pp, eng::Vec2 aOther, eng::Vec2& corr,
                           eng::Vec2 dist) const;
    // After a join made by Dropped: stops the joined group, restacks it and gathers its shadows.
    void Joined();
    // Gathers every shadow of the group under the member lowest in the pile.
    void GatherShadows();
    // The piece of aCut on aBoard or on none.
    Piece(CutPiece aCut, Picture* aBoard);

    std::array<std::shared_ptr<eng::Sprite>, ROTPHASES> mFrameSprite{};  // sprites of the frames shown so far
    int mShownFrame = 0;  // the frame whose image the piece node shows
};
