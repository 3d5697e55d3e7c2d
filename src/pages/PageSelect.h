#pragma once
// The selection page: one horizontally scrolling row with a cell for every puzzle the player may play and,
// after them, a cell for every pack still locked. A puzzle's cell starts it on the game page. Shortly after
// the player lets go, the row glides to the nearer cell boundary unless it rests near the middle of a cell.
// The row is built afresh at every start and torn down at every stop. After the shipped packs comes the
// pack "My pictures", always open: its cover tells how to add a picture, and each own picture has a cell.

#include "platform/Node.h"
#include "platform/Texture.h"
#include "shell/Page.h"

#include <memory>
#include <string>

struct PuzzleDesc;

class PageSelect : public PageAction {
public:
    static constexpr float CELL_PITCH = 768.0f;  // layout units from one cell to the next
    static constexpr int FIRST_CELL_X = 384;     // the first cell's x in the row
    static constexpr int GRID_END_TRIM = 921;    // the row's width is the last cell's end minus this

    eng::NodeRef LabelTitle;
    eng::NodeRef LabelDesc;
    eng::NodeRef LabelPoints;
    eng::NodeRef LabelMenu;
    eng::NodeRef Line;
    eng::NodeRef PointsSign;
    eng::NodeRef Grid;
    eng::NodeRef ScrollView;
    eng::NodeRef UIRoot;
    std::shared_ptr<eng::Sprite> mStarHigh;
    std::shared_ptr<eng::Sprite> mBOX_Base_Green;
    std::shared_ptr<eng::Sprite> mBOX_Base_Blue;
    std::shared_ptr<eng::Sprite> mBOX_Base_Red;
    std::shared_ptr<eng::Sprite> mBOX_Top_Green;
    std::shared_ptr<eng::Sprite> mBOX_Top_Blue;
    std::shared_ptr<eng::Sprite> mBOX_Top_Red;
    float mCellCount = 0.0f;
    static inline float mMagnetTime = 0.0f;  // seconds since anything (key, button, touch) was last held

    PageSelect();
    // The own picture aNumber is the one the row scrolls to when the page starts next (0: none).
    void ScrollOnStart(int aNumber) { mScrollToPicture = aNumber; }
    void PageStart() override;
    void PageStop() override;
    void Update() override;

    // A puzzle cell's button: mId is the puzzle to play (its game going is continued); a negative mId is the
    // cell's "new game" control, which starts puzzle -mId afresh.
    void ButtonClicked(int mId);
    void MenuPressed();
    void OnFaderReadyGameCallback();
    void OnFaderReadyCallback();

    // The scroll offset (normalised position x the row's width), and setting it.
    float GetScrollOffset() const;
    void SetScrollOffset(float aOffset);
    void DoMagnet();
    // The row on the desktop: the wheel and the arrow and page keys move it by one cell, Home and End to
    // the first and the last, with the magnet's glide; Enter plays the puzzle in the middle.
    void DoKeys();
    // The cell whose place in the row the offset aOffset is nearest (0 for the first).
    int CellAt(float aOffset) const;
    int GetCellCount() const;
    // Glides the row to cell aIndex (clamped to the row).
    void GlideToCell(int aIndex);
    bool IsGliding() const { return mGlideTarget >= 0.0f; }
    // Plays the puzzle of cell aIndex, as its button would (nothing for a pack or the cover).
    void PlayCellAt(int aIndex);
    // Builds the row again (after an own picture came or went), keeping the scroll position where it can.
    void RebuildRow();
    // Builds the row again, scrolled to own picture aNumber.
    void ShowOwnPicture(int aNumber);
    // Scrolls the row to own picture aNumber's cell, when it has one.
    void ScrollToOwnPicture(int aNumber);
    void ColorizeBox(int aDiff, eng::Node* aRoot) const;

    static void Register();

private:
    int mScrollToPicture = 0;  // an own picture the next row is scrolled to; 0 = none
    float mGlideTarget = -1.0f;  // the offset the keys' glide goes to; -1 = none
    float mWheelRest = 0.0f;     // wheel notches not yet turned into cells
    // The cell at aIndex (not counting cells about to go), or null.
    eng::Node* CellNode(int aIndex) const;
    // One step of the magnet's glide from aFrom to aTo: 5 % of the way, at least 1.5 units.
    static float GlideStep(float aFrom, float aTo);
    void SetLabels();
    // The cell of puzzle aId (described by aDesc) at aX.
    void AddPuzzle(const PuzzleDesc& aDesc, int aId, int aX);
    void AddPack(int aId, int aX);
    // The cells of the row (puzzles, locked packs, the own pictures' cover and cells).
    void BuildRow();
    void AddOwnCover(int aX);
    void AddOwnPicture(int aNumber, int aX);
    // A pack's name between its two ornaments, with the line under it as wide as the name.
    static void SetPackName(eng::Node* aPack, const std::string& aName);
    static void SetPicture(int aNdx, eng::Node* aRoot);
    // The cell's pieces and difficulty in words, and, for a puzzle with a game going, how far it is; the
    // cell's "new game" control shows with it.
    static void ShowPuzzleInfo(const PuzzleDesc& aDesc, eng::Node* aBox);
    static bool ShowGameGoing(int aId, eng::Node* aBox);
    // The "new game" control under aRoot, shown with a game going, starts puzzle aId afresh.
    void ShowNewGame(eng::Node* aRoot, int aId, bool aGoing);
    static int PieceCount(const PuzzleDesc& aDesc);
    void ScrollTo(int aNdx);
    float GetGridWidth() const;
};
