#pragma once
// The cell of one own picture on the selection page: its thumbnail with the play button, a chooser for the
// number of pieces (the eleven levels) and one for the cut style, the best time at the chosen level, and a
// remove button that asks before the picture goes. Every choice is stored at once.

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Texture.h"

#include <memory>
#include <string>

class PageSelect;

class OwnPictureBox : public eng::Component {
public:
    OwnPictureBox();

    // Shows picture aNumber; aPage rebuilds its row when the picture is removed.
    void Bind(int aNumber, PageSelect* aPage);
    int GetNumber() const { return mNumber; }
    // Writes the chooser labels and the best time from the picture's record.
    void Refresh();

    void LevelDown() { StepLevel(-1); }
    void LevelUp() { StepLevel(1); }
    void StyleDown() { StepStyle(-1); }
    void StyleUp() { StepStyle(1); }
    void RemovePressed();
    void ConfirmRemove();
    void KeepPressed();

    // "20 pieces": the pieces a 600 x 800 own picture is cut into at aLevel.
    static std::string PiecesText(int aLevel);
    static int PieceCount(int aLevel);

    static void Register();

private:
    void StepLevel(int aBy);
    void StepStyle(int aBy);
    void ShowConfirm(bool aOn);

    int mNumber = 0;
    eng::Ref<PageSelect> mPage;  // the selection page's controller
    std::shared_ptr<eng::Sprite> mStarOn;  // the stars of the best time, lit and unlit
    std::shared_ptr<eng::Sprite> mStarOff;
};
