#pragma once
// The options page: sound effects, music, play times and turning pieces on or off, the board's table and the
// interface language. Every change is stored at once and shown at once; a new language relabels the page
// immediately.

#include "platform/Node.h"
#include "platform/Texture.h"
#include "shell/Page.h"

#include <memory>
#include <vector>

class PageOption : public PageAction {
public:
    eng::NodeRef LabelTitle;
    eng::NodeRef LabelDesc;
    eng::NodeRef LabelMenu;
    eng::NodeRef Line;
    eng::NodeRef LabelSfx;
    eng::NodeRef LabelTime;
    eng::NodeRef BgSfx;
    eng::NodeRef BgTime;
    eng::NodeRef LabelLang;
    eng::NodeRef LabelActLang;
    eng::NodeRef ButtonLLeft;
    eng::NodeRef ButtonLRight;
    std::shared_ptr<eng::Sprite> mSfx_On_spr;
    std::shared_ptr<eng::Sprite> mSfx_Off_spr;
    std::shared_ptr<eng::Sprite> mTime_On_spr;
    std::shared_ptr<eng::Sprite> mTime_Off_spr;
    // The rotation switch: new games with pieces to turn.
    eng::NodeRef LabelRotation;
    eng::NodeRef BgRotation;
    std::shared_ptr<eng::Sprite> mRotation_On_spr;
    std::shared_ptr<eng::Sprite> mRotation_Off_spr;
    // The table chooser: the board's background on the game page, its name and a swatch of it.
    eng::NodeRef LabelTable;
    eng::NodeRef LabelActTable;
    eng::NodeRef TableSwatch;
    eng::NodeRef ButtonTLeft;
    eng::NodeRef ButtonTRight;
    std::vector<std::shared_ptr<eng::Sprite>> mTableSwatches;  // one per table, in SaveData::mTable order
    // The block of switches and choosers, scaled down where the screen is too short for it and centred
    // between the header and the menu button: the free space's limits from the canvas's top and bottom, and
    // the block's reach above and below its middle, in layout units.
    eng::NodeRef Switches;
    float mFitTop = 0.0f;
    float mFitBottom = 0.0f;
    float mContentTop = 0.0f;
    float mContentBottom = 0.0f;
    // The music switch.
    eng::NodeRef LabelMusic;
    eng::NodeRef BgMusic;
    std::shared_ptr<eng::Sprite> mMusic_On_spr;
    std::shared_ptr<eng::Sprite> mMusic_Off_spr;

    PageOption();
    void PageStart() override;
    void PageStop() override {}
    void Update() override;

    void MenuPressed();
    void SfxPressed();
    void TimePressed();
    void MusicPressed();
    void RotationPressed();
    void LangLeftPressed();
    void LangRightPressed();
    void TableLeftPressed();
    void TableRightPressed();
    void OnFaderReadyCallback();

    static void Register();

private:
    void SetLabels();
    void SetSfxButton();
    void SetTimeButton();
    void SetMusicButton();
    void SetRotationButton();
    void SetLang();
    void SetTable();
    void FitSwitches();
    void ChangeTable(int aTable);
    // Loads and stores a new language and shows the page in it.
    void ChangeLanguage(int aLanguage);
};
