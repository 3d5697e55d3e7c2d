#pragma once
// What the board needs of the page that shows it: the two nodes it lives under, the score table, the
// finished picture and the way out. The game page implements it; tests fake it; a board without one (the
// cut inspector, the cutting's tests) skips all of it.

namespace eng {
class Node;
}

class BoardView {
public:
    virtual ~BoardView() = default;

    // The board node (pan offset as its position, zoom as its scale) and the hint frame's node; null when
    // the page has none.
    virtual eng::Node* GetBoardNode() = 0;
    virtual eng::Node* GetHintNode() = 0;

    // The score table: its texts and zeros, the number of line aNdx (0 to 5), a line shown, the lock of the
    // last line (on: the unlock animation plays).
    virtual void InitScore() = 0;
    virtual void SetNumLabel(int aNdx, int aValue) = 0;
    virtual void ShowLine(int aNdx) = 0;
    virtual void ShowLock(bool aOnOff) = 0;
    // The pack this game unlocked (aPack, or -1 for none), and whether the next threshold is reached already.
    virtual void ShowUnlocked(int aPack, bool aNextReached) = 0;
    // The finished picture: set up, then one step a frame (true when it stands complete).
    virtual void InitPicture() = 0;
    virtual bool DoPicture() = 0;
    // The game is over: the page closes.
    virtual void CloseButtonPressed() = 0;
};
