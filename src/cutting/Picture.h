#pragma once
// The board: the puzzle picture with its cut, the generator the cut is drawn from, and the pieces cut out
// of it. Construction loads the picture, chooses the grid and draws every cut line into the mask plane of
// the picture buffer (the alpha bytes); CreatePieces then cuts one cell per call and, after the last one,
// draws the same lines once more into the colours, which makes the hint picture.
//
// A board can be built without a window: textures are plain memory until a backend uploads them, and the
// scene nodes only need an eng::Engine.

#include "catalogue/Rnd.h"
#include "cutting/BoardSettings.h"
#include "cutting/CutPiece.h"
#include "cutting/Divide.h"
#include "cutting/GamePhase.h"
#include "cutting/I2Vect.h"
#include "catalogue/Style.h"
#include "platform/Types.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Node;
class Texture;
struct InputEvent;
}
class BoardGestures;
class BoardView;
class HomeView;
class CutObserver;
class MemSprite;
class TexturedSprite;
class Piece;

// Deletes a board's piece. Pieces are play objects, made by the board's play code, which hands its own
// deletion along with each piece: the cutting code holds them without knowing their type.
struct PieceDeleter {
    void (*mDelete)(Piece*) = nullptr;
    void operator()(Piece* aPiece) const {
        if (mDelete != nullptr) {
            mDelete(aPiece);
        }
    }
};

class Picture {
public:
    // ---- Class constants --------------------------------------------------------------------------
    static constexpr int PIC_X = 600;         // nominal picture width; the board origin is at -PIC_X / 2
    static constexpr int PIC_Y = 800;         // nominal picture height; origin y at -PIC_Y / 2
    static constexpr float RECT_MIN = 0.5f;   // crystal cells: base factor of the inner corners
    static constexpr float RECT_RND = 0.17f;  // crystal cells: random part of that factor
    static constexpr int RES_MIN = 3;         // columns and rows of catalogue level 0
    static constexpr int RES_MAX = 13;        // most columns or rows of any board
    static constexpr int SL_LEN = 52;         // slanting offsets, 4 x RES_MAX
    static constexpr float J_HWIDTH = 8.0f;   // half width of a JIGSAW tooth
    static constexpr int SRES = 16;           // points per WAVE segment
    static constexpr int SRES2 = 22;          // points per S or HOOK swirl
    static constexpr int CRES = 28;           // points per BABY or CLASSIC knob
    static constexpr int NF_UP = 1;           // neighbour flags: link to row - 1 resolved
    static constexpr int NF_DOWN = 2;         // row + 1
    static constexpr int NF_LEFT = 4;         // column - 1
    static constexpr int NF_RIGHT = 8;        // column + 1
    static constexpr int NF_FULL = 15;        // all four
    static constexpr float WAITLINES = 0.5f;  // pause in the score table's counting
    static constexpr float mZMin = 10.0f;     // depth value that puts a new piece on top
    static constexpr float ZOOM_MIN = 0.5f;   // the board's zoom stays between these
    static constexpr float ZOOM_MAX = 1.7f;
    // Cells narrower or lower than this are not cut: the knobs would leave the picture.
    static constexpr int MIN_CELL = 8;

    // ---- Class variables ----------------------------------------------------------------------------
    static inline Picture* mPicture = nullptr;  // the current board (the newest one alive)
    static inline int mPackUnlocked = 0;        // 1 when this game unlocked a pack
    static inline int mGroupMarker = 1;         // last marker used for stacking

    // Builds the board for the picture at resource path pname ("Pic/pic" + number), its pixel (0, 0) at
    // board position (x, y), cut and played as aSettings say. aView is the page that shows it (null for
    // none: no score table, no hint frame). Null when the picture is missing or too small for the grid
    // asked for (see GetGrid); the caller tests it.
    static std::unique_ptr<Picture> Create(const std::string& pname, int x, int y, const BoardSettings& aSettings,
                                           BoardView* aView = nullptr, CutObserver* aObserver = nullptr);
    // The same for a picture already in memory (the cut inspector decodes its own file).
    static std::unique_ptr<Picture> Create(const std::shared_ptr<eng::Texture>& aImage, int x, int y,
                                           const BoardSettings& aSettings, BoardView* aView = nullptr,
                                           CutObserver* aObserver = nullptr);

    // The grid for a picture of aSizeX x aSizeY pixels asked to have dx columns and dy rows: with
    // aQuadratic the longer side gets more cells so that they are about square, clamped to RES_MAX.
    // False (and no grid) when dx or dy lies outside 1 to RES_MAX or a cell would be under MIN_CELL
    // pixels wide or high.
    static bool GetGrid(int aSizeX, int aSizeY, int dx, int dy, bool aQuadratic, int& aResX, int& aResY);

    // The par time in seconds of a puzzle of aPieces pieces that the catalogue does not time (an own
    // picture): the mean base time of the catalogue's puzzles with as many pieces (their pictures are
    // PIC_X x PIC_Y); between two such counts the time follows the pieces in a straight line, and outside
    // them it keeps the seconds per piece of the nearest count. 0 when the catalogue has no puzzles.
    static int GetParTime(int aPieces);

    // The smallest power of two not below aSize; 1 for aSize of 1 or less.
    static int Get2Pow(int aSize);

    // Takes a loaded picture buffer whose size fits the grid (Create checks that).
    Picture(std::unique_ptr<TexturedSprite> aBMP, int x, int y, const BoardSettings& aSettings,
            BoardView* aView = nullptr, CutObserver* aObserver = nullptr);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Cuts out the cell (mI, mJ) as a piece with its nodes under aRoot and moves to the next cell.
    // Returns -1 while cells remain and 1 after the last one, which also finishes the cut (FinishCut).
    // With aGiveThePieceOnly it returns the new piece's mId instead and never finishes the cut.
    int CreatePieces(bool aGiveThePieceOnly, eng::Node* aRoot);
    // The cutting's part of that: fills the cell (mI, mJ) from its centre, copies it out with its frames
    // and shadow, and moves to the next cell (after the last one, back to the first column).
    CutPiece ExtractPiece();
    // Whether the next ExtractPiece cuts the last cell.
    bool AtLastCell() const { return mI == mResX - 1 && mJ == mResY - 1; }
    // The second cutting pass (the cut lines inverted into the picture's colours) and the hint picture
    // under aRoot. Run by the last CreatePieces; callers that cut with aGiveThePieceOnly call it themselves.
    void FinishCut(eng::Node* aRoot);
    // The cutting's part of that: the second pass alone.
    void CutSecondPass();
    // Links every piece to its four grid neighbours and records their solved offsets.
    void CreateNeighbourhood();
    // Shows the picture buffer, now opaque, as the hint picture under aRoot.
    void CreateMemSprite(eng::Node* aRoot);

    // ---- Play (src/play/) --------------------------------------------------------------------------
    // Once per frame: in Playing the play time, the completion test, pan and zoom, and every piece.
    void Execute();
    // Piece::Execute for every piece, in list order, with the engine's frame time.
    void ExecutePieces();
    // Whether any piece is still flying to its scattered place.
    bool IsMixing() const;
    // Each frame in Playing: a group at rest (not held, flying or gliding) that lies partly outside the
    // part of the board some pan and zoom shows glides back inside it.
    void KeepGroupsInReach();
    // At once, for a restored game: every group inside that part (and every member, should a damaged
    // stored group be spread wider than it).
    void BringGroupsIntoReach();
    // Whether all pieces form one group.
    bool IsDone() const;
    // Gives every piece its drag relay, with aReceiver as the receiver of its messages.
    void AddColliders(eng::Node* aReceiver);
    // The piece with identifier aId, or null.
    Piece* FoundById(int aId) const;

    // Piece input from the relays, taken only in Playing while no pan or zoom gesture is active and no piece
    // flies (and ignored for an unknown identifier). Select: press (flash, restack); Drag: aOffset is the
    // pointer movement in screen pixels, y up; Drop: release of a drag and snap test; Tap: release of a press
    // that never became a drag (two of them on a piece in quick succession turn it on rotating boards).
    void Select(int aId);
    void Drag(int aId, eng::Vec2 aOffset);
    // A frame drawn before the pointer's newest movement aOffset (screen pixels, y up) reaches Drag: the
    // dragged group is drawn that far ahead, where the pointer is (the pieces' state stays as it is).
    void DrawDragAhead(int aId, eng::Vec2 aOffset);
    void Drop(int aId);
    void Tap(int aId);
    // Pan and zoom gestures, recognised from the input events (BoardGestures): two fingers, and the mouse
    // (drag pans, Z pan and X zoom while dragging, the wheel), wherever they come from. Execute feeds every
    // frame's events with FeedGestures and, in Playing, applies the gestures with CheckInput.
    void FeedGestures(const std::vector<eng::InputEvent>& aEvents);
    void CheckInput();
    // Moves the board node by aMovement canvas units, within one canvas size of the centre.
    void DoPan(eng::Vec2 aMovement);
    // Changes the zoom by aZoom x 0.005, within 0.5 to 1.7, about the board node's origin.
    void DoZoom(float aZoom);
    // The mouse wheel: multiplies the zoom by 1.1 per notch (within the same limits) about the board
    // point under aScreen (screen pixels), which stays where it is on the screen.
    void ZoomAt(float aNotches, eng::Vec2 aScreen);
    // The largest group that still comes to the top when pressed: 35 % of the pieces, rounded.
    int MoveUpGroupLimit() const;
    // Puts the group of piece aId over, or under, all other pieces.
    void GoTopGroup(int aId);
    void GoBottomGroup(int aId);
    // A pressed or joined group: to the top, or to the bottom when it is larger than MoveUpGroupLimit.
    void RestackPressed(Piece& aPiece);

    // ---- The game (src/play/) ----------------------------------------------------------------------
    // Every piece at its solved place in frame 0: the picture shown assembled.
    void SetIniPos();
    // Starts the scatter: after a short pause every piece flies to a random place on the canvas.
    void MixPieces();
    // The tidy button, in Playing while no piece flies: every piece not joined to any other (and not held)
    // flies from where it lies into a grid over the part of the board the screen shows, edge pieces first
    // in the top rows, around the groups, which stay. False when nothing was started.
    bool Tidy();

    // The hint frame: the whole picture in a frame under the game page's hint node, out of sight above
    // the screen until the hint button slides it down. Built once when the cut is finished.
    void InitHelp();
    void SetHelpPos();
    // Advances the slide; any press while it is shown sends it back.
    void DoHelp();
    // The hint button: shows a hidden frame, sends a showing one back (only in Playing).
    void SwapHelp();
    int GetHelpPhase() const { return mHelpPhase; }
    float GetHelpCnt() const { return mHelpCnt; }

    // The score of a finished game, its count into the game page's table, and the pack it unlocks.
    // AwardScore computes the score, adds it to the total and unlocks a pack (at most once per board);
    // StartScoreCounting does that and begins the table's count, DotScoreCounting runs it (true when the
    // table is complete).
    void AwardScore();
    void StartScoreCounting();
    bool DotScoreCounting();
    void BeginCount(int aTo);
    bool Count(int& aResult);
    int GetScore() const { return mScore; }
    int GetQuantityBonus() const { return mQuantityBonus; }
    int GetDifficultyBonus() const { return mDifficultyBonus; }
    int GetTimeBonus() const { return mTimeBonus; }
    int GetUnlock() const { return mUnlock; }
    // The pack this game unlocked (its position in the catalogue), or -1.
    int GetUnlockedPack() const { return mUnlockedPack; }
    int GetScorePhase() const { return mScorePhase; }
    // The score table shows its last lines: a press now goes on to the finished picture.
    bool IsTableComplete() const { return mScorePhase >= 8; }
    bool IsScoreAwarded() const { return mScoreAwarded; }

    // The stored game. Save stores a game in Playing and writes the save data; a game left before it
    // reached Playing (a new game during its scatter, a continued one before its first frame) keeps the
    // stored game it found, and one left after Playing (finished) drops it. While Playing the game is
    // stored after every join and at least every STORE_INTERVAL seconds. LoadGameSettings gives the
    // settings and the cut seed of a stored game that passes CheckStoredSettings; Load restores the pieces
    // after CheckStoredPieces.
    void Save();
    static constexpr double STORE_INTERVAL = 30.0;
    // A join happened: the game is stored at the end of this frame's play.
    void NoteJoin() { mJoinedSinceStore = true; }
    static bool LoadGameSettings(BoardSettings& aSettings);
    bool Load();
    // Checks of a stored game read from outside: its settings (before building), and its records against
    // a board of aResX x aResY pieces (before the pieces are touched). aWhy says what is wrong.
    static bool CheckStoredSettings(const std::vector<int>& aBuffer, std::string& aWhy);
    static bool CheckStoredPieces(const std::vector<int>& aBuffer, int aResX, int aResY, bool aRotating,
                                  std::string& aWhy);
    // Both checks on SaveData::mSavedGameBuffer without cutting (the grid follows from the settings and
    // the picture's size). A stored game that fails is dropped, the save data written, one line logged.
    static bool CheckStoredGame();
    // Drops the stored game as a damaged one: cleared, saved, logged with aWhy.
    static void DropStoredGame(const std::string& aWhy);

    GamePhase GetGamePhase() const { return mGamePhase; }
    void SetGamePhase(GamePhase aPhase) { mGamePhase = aPhase; }
    bool IsLoaded() const { return mLoaded; }
    // Seconds on the play clock now (fraction included); the stored whole seconds outside Playing.
    double GetPlayClock() const;
    // Before the game is stored outside a step (a quit, the application going to the background): a board
    // that has not stepped for a while (the frame loop waited for input, its clock hidden) counts its play
    // time up to now; one that stepped within the last frames keeps what that step counted.
    void CatchUpPlayTime();
    bool HasReachedPlaying() const { return mReachedPlaying; }
    float GetZoom() const { return mZoom; }
    eng::Vec2 GetOffset() const { return mOffset; }
    // 1 while a pan or zoom gesture is active, else 0.
    int GetInputState() const;
    // The view glides back to its start (no pan, zoom 1): the Home key or a double tap on the empty board
    // (CheckInput tells them), or a caller.
    void GoHome();
    bool IsGoingHome() const;

    // ---- Read access for the board's users --------------------------------------------------------
    const BoardSettings& GetSettings() const { return mSettings; }
    // The generator state the cut was drawn from: a stored game's, or the one a new board drew.
    int GetDivRndSeed() const { return mDivRndSeed; }
    // The page's board node and hint node, or null.
    eng::Node* GetBoardNode() const;
    eng::Node* GetHintNode() const;
    Piece* GetPieceRoot() const { return mPieceRoot; }
    const TexturedSprite& GetBMP() const { return *mBMP; }
    const std::array<int, SL_LEN>& GetSLines() const { return SLines; }
    const Divide& GetDivideData() const { return mDivideData; }
    const Rnd& GetRnd() const { return mRnd; }
    int GetPuzzleRndSeed() const { return mPuzzleRndSeed; }
    int GetSX() const { return mSX; }
    int GetSY() const { return mSY; }
    int GetAX() const { return mAX; }
    int GetAY() const { return mAY; }
    int GetI() const { return mI; }
    int GetJ() const { return mJ; }
    STYLE GetType() const { return mTYPE; }
    I2Vect GetPos() const { return mPos; }
    int GetPSizeX() const { return mPSizeX; }
    int GetPSizeY() const { return mPSizeY; }

    // For the tests of the cutting: fills the parameter record, draws one cut line, cuts a crystal board.
    void SetDividerData(STYLE type, int mode);
    void Divider(MemSprite& bmp, int x0, int y0, int x1, int y1, int mode);
    void Divide2(MemSprite& bmp, int mode);
    static void GetIntersection(I2Vect& ip, I2Vect l10, I2Vect l11, I2Vect l20, I2Vect l21);
    Rnd& GetRndForTest() { return mRnd; }

    int mResX = 0;  // number of columns
    int mResY = 0;  // number of rows

private:
    // Both cutting passes: mode 0 marks the lines in the mask plane, mode 1 inverts the colours.
    void CutAllLines(int aPass);
    // Hands one finished point list to the raster (and the observer).
    void DrawCut(MemSprite& bmp, bool aSecondPass, int aLen, const int* aPoints);
    // Finds the pixels no fill can ever reach: not yet owned, with a line pixel on each of their four
    // sides. Where lines cross at an angle, or two lines touch, they would stay holes in the picture.
    void FindOrphans();
    // Gives the orphans next to a line pixel that the last fill claimed with aBit to that piece, and
    // widens mBMP's bounding box over them.
    void ClaimOrphans(int aBit);

    std::array<int, SL_LEN> SLines{};  // slanting offsets of the cut lines' ends, in pixels

    // Piece input is taken only in Playing without a pan or zoom gesture, and not while pieces fly.
    bool TakesPieceInput() const;
    BoardGestures& Gestures();
    // Puts every member of piece aId's group at the top (aZ > 0) or the bottom of the pile.
    void RestackGroup(int aId, float aZ);

    // The phases after Playing.
    void ExecuteToCenter(float aDt);
    // Restacks every group and gathers its shadows, as a join does (after a stored game is restored).
    void RestackGroups();

    // Score (see AwardScore).
    int mQuantityBonus = 0;
    int mDifficultyBonus = 0;
    int mTimeBonus = 0;
    int mScore = 0;
    int mScorePhase = 0;
    float mGOCnt = 0.0f;
    int mUnlock = -1;
    int mUnlockedPack = -1;
    float mCountFrom = 0.0f;
    float mCountTo = 0.0f;
    int mICountTo = 0;
    float mCountStep = 0.05f;
    int mIPrev = 0;
    bool mScoreAwarded = false;  // AwardScore ran for this board

    // Hint frame.
    float mHelpY0 = 0.0f;  // the hint node's y when hidden
    float mHelpY1 = 0.0f;  // ... when shown
    int mHelpPhase = 0;    // 0 hidden, 1 sliding down, 2 shown, 3 sliding up
    float mHelpCnt = 0.0f; // 0 hidden .. 1 shown

    // Play state the constructor sets up; the phases themselves are run by the board's play code.
    double mStartTime = 0.0;  // engine time at which the play clock reads 0
    double mPlayCountedAt = 0.0;  // engine time of the last step that counted the play time
    bool mReachedPlaying = false;  // the board has been in Playing
    bool mJoinedSinceStore = false;  // a join since the game was last stored
    double mLastStoreTime = 0.0;     // engine time the game was last stored
    GamePhase mGamePhase = GamePhase::Mixing;
    float mStartMixSfx = 1.0f;
    // The pan and zoom gestures, made by the play code on first use. Shared ownership only so that the
    // cutting code, which just destroys the board, needs no definition of it.
    std::shared_ptr<BoardGestures> mGestures;
    std::shared_ptr<HomeView> mHomeView;  // the glide back to the start of the view (play code's type)
    HomeView& Home();
    float mZoom = 1.0f;
    eng::Vec2 mOffset{};
    float mCnt = 0.0f;
    bool mLoaded = false;

    Rnd mRnd;                        // the board's generator: the cut and the scattering
    std::unique_ptr<TexturedSprite> mBMP; // the picture, with the mask plane in its alpha bytes while cutting
    int mPSizeX = 0;
    int mPSizeY = 0;
    int mI = 0;   // column of the next cell to cut out
    int mJ = 0;   // row of the next cell
    int mSX = 0;  // cell width, pixels x 256
    int mSY = 0;  // cell height, pixels x 256
    int mAX = 0;  // pixels x 256: the current line while cutting, then the current cell's centre
    int mAY = 0;
    STYLE mTYPE = LINE;
    I2Vect mPos;              // board position of the picture's pixel (0, 0)
    int mPuzzleRndSeed = 0;   // generator state at the start of the first cutting pass
    Divide mDivideData;       // style parameters of the current direction

    Piece* mPieceRoot = nullptr;  // head of the piece list, newest first
    float mPieceZ = mZMin;        // depth value given to each new piece

    std::vector<std::unique_ptr<Piece, PieceDeleter>> mPieces;  // owns the pieces (the list above links them)
    std::vector<int> mOrphans;                    // pixel indices of the holes FindOrphans found
    CutObserver* mObserver = nullptr;
    BoardSettings mSettings;
    BoardView* mView = nullptr;
    int mDivRndSeed = 0;  // generator state the cut is drawn from
};
