#pragma once
// The game page. Its static settings say which puzzle to play and how it is cut: the selection page and
// the main page's continue button set them before switching here. When the page starts it builds the board
// for a new or a stored game; each frame it runs the board, shows the play time and plays the lock
// animation of the score table; it relays piece input to the board, fills the score table and shows the
// finished picture. When the page stops (or the application quits or goes to the background) it stores
// the game.

#include "cutting/BoardSettings.h"
#include "platform/Node.h"
#include "platform/Ref.h"
#include "platform/Texture.h"
#include "play/BoardView.h"
#include "shell/Page.h"
#include "shell/Relays.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Picture;

class PageGame : public PageAction, public BoardView, public DragReceiver {
public:
    static inline PageGame* mPageGame = nullptr;  // the game page; set when the page starts
    static inline bool mContinue = false;         // continue the stored game instead of mPuzzleId
    static inline bool mFresh = false;            // start mPuzzleId afresh even when it has a game going
    static inline eng::NodeRef mRoot;             // the board node "Root"
    static inline eng::NodeRef mHelpRoot;         // the hint frame's node "HelpRoot"
    static inline int mPictureNdx = 0;            // picture resource "Pic/pic" + number
    static inline int mShape = 0;                 // cut style (STYLE)
    static inline int mLevel = 0;                 // columns and rows asked for
    static inline int mPuzzleId = -1;             // catalogue identifier of the puzzle
    static inline bool mIsQuadratic = false;      // cells kept close to square
    static inline bool mIsSlanting = false;       // slanted cut lines
    static inline bool mIsRotating = false;       // pieces can be turned (rotation frames are built)
    static inline bool mIsShading = false;        // pieces are bevel-shaded

    static constexpr float mLockAnimSpeed = 0.2f;  // seconds per step of the lock animation
    static constexpr std::array<int, 11> mLockAnimSeq{1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8};

    // Scene references.
    eng::NodeRef mTimerRoot;
    eng::NodeRef mTimerLabel;
    eng::NodeRef mScoreRoot;
    eng::NodeRef mLabelGrats;
    eng::NodeRef mLabelDesc;
    eng::NodeRef mSquareLeft;
    eng::NodeRef mSquareRight;
    eng::NodeRef mLine;
    eng::NodeRef mLabelBonusPiece, mLabelBonusDiff, mLabelBonusTime, mLabelSum, mLabelNewPoints, mLabelNext;
    eng::NodeRef mNumPiece, mNumDiff, mNumTime, mNumSum, mNumNewPoints, mNumNextPoints;
    std::vector<eng::NodeRef> mStep;  // the table's lines 0 to 5; line 5 holds the node "Lock"
    eng::NodeRef mLabelUnlocked;      // the score table's word for a pack this game unlocked, and its name
    eng::NodeRef mLabelUnlockedName;
    eng::NodeRef mLabelNextNote;      // under the next threshold: the total reaches it already
    eng::NodeRef mTapHint;            // "Tap to continue", once a press goes on
    eng::NodeRef mResultPicture;      // raw image of the finished picture; its parent is the result display
    eng::NodeRef mGameRoot;           // parent of the board node and the hint node
    eng::NodeRef mProgressRoot;       // the top bar's progress: joins made of joins needed, and a bar
    eng::NodeRef mProgressLabel;
    eng::NodeRef mProgressBar;
    std::vector<std::shared_ptr<eng::Sprite>> mLockFrames;
    eng::NodeRef mBackground;                            // the table behind the board
    // The sprite path of each table, by SaveData::mTable; only the chosen one is loaded, when a game starts.
    std::vector<std::string> mTables;
    eng::NodeRef mPreview;                    // the small preview of the picture (a PicturePreview)
    eng::NodeRef mButtonPreview;              // the top bar's switch of the preview
    std::shared_ptr<eng::Sprite> mPreview_On_spr;
    std::shared_ptr<eng::Sprite> mPreview_Off_spr;

    PageGame();
    ~PageGame() override;

    void PageStart() override;
    void PageStop() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool aPaused) override;

    void CloseButtonPressed() override;
    void HelpButtonPressed();
    // The tidy button: loose pieces fly into a grid over the view (in Playing, once their flight is over).
    void TidyButtonPressed();
    // The preview button: the small preview of the picture on or off (kept for later games).
    void PreviewButtonPressed();
    void OnPressStart(int mId);
    void OnPressStop(int mId);
    // A drag step of piece mId by aMovement screen pixels (from its drag relay).
    void OnDragStep(int mId, eng::Vec2 aMovement) override;
    // Drawn between steps: the dragged group where the pointer is now.
    void OnDragAhead(int mId, eng::Vec2 aMovement) override;
    void OnTap(int mId);
    void OnFaderReadyCallbackStart();

    // The board's nodes: the board node "Root" and the hint node "HelpRoot".
    eng::Node* GetBoardNode() override { return mRoot.Get(); }
    eng::Node* GetHintNode() override { return mHelpRoot.Get(); }
    // The score table (the board's score count drives it).
    void InitScore() override;
    void SetNumLabel(int aNdx, int aValue) override;
    void ShowLine(int aNdx) override;
    void ShowLock(bool aOnOff) override;
    // Names the pack this game unlocked (aPack, or -1 for none) and says whether the next threshold, shown
    // on the last line, is reached already, so that its pack opens with the next finished puzzle.
    void ShowUnlocked(int aPack, bool aNextReached) override;
    // The finished picture: grows from nothing to full size while making one turn.
    void InitPicture() override;
    bool DoPicture() override;

    static std::string GetPicName(int aNdx);
    // The board's settings from the page's settings above; a new game's cut draws a new seed.
    static BoardSettings GetBoardSettings();
    // Checks the stored game as the main page is about to offer it; a damaged one is dropped.
    static bool CheckStoredGame();

    Picture* GetPicture() const { return mPicture.get(); }
    static void Register();

private:
    // Builds the board for aSettings; false when the picture or the grid is refused.
    bool BuildBoard(const BoardSettings& aSettings);
    // The page's end of a game: a finished game whose count has not begun gets its score, then the game
    // is stored (or dropped) and the save data written.
    void StoreGame();
    void SetLockFrame();
    // The lock of the score table's last line, if the scene has it.
    eng::Node* LockNode() const;
    void ShowPlayTime(int aSeconds);
    // Puzzle mPuzzleId picked on the selection page: whether its game going (stored or kept) is to be
    // continued; the kept one then became the stored game. Unless mFresh asks for a new game.
    static bool ResumeStartedGame();
    // The progress figure and bar of the top bar, redrawn when the joins change.
    void ShowProgress();
    // Lays the table the player chose (options page) behind the board.
    void ShowTable();
    // The preview stands while the board is in play and the hint frame is hidden, if the player wants it.
    void UpdatePreview();
    void HidePreview();
    // The preview button is lit while the preview is on.
    void SetPreviewButton();

    std::unique_ptr<Picture> mPicture;
    int mPlayTime = -1;
    int mPicX = 770;
    int mPicY = 1026;
    float mPicTime = 0.0f;
    float mLockCnt = 0.0f;
    bool mLockAnim = false;
    int mLockFrame = 0;
    bool mClosing = false;  // the close fade has begun: no more presses
    int mShownJoins = -1;   // joins the progress shows; -1 forces the next display
    bool mPreviewSet = false;  // the preview shows this game's picture
};
