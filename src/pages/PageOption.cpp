/*
 * Lets the player change the settings for sound, times, music, rotation, language and table. The
 * settings live in SaveData and the page keeps no copy: a press changes the value there, redraws
 * what depends on it and saves at once, so leaving the page has nothing left to store. The Set
 * methods draw from SaveData and therefore have to run after the change. Apart from that,
 * FitSwitches scales the block of switches to the window in every frame.
 */
#include "pages/PageOption.h"

#include "catalogue/SaveData.h"
#include "pages/PageFields.h"
#include "platform/Engine.h"
#include "platform/JsonFields.h"
#include "platform/Ui.h"
#include "shell/Fader.h"
#include "shell/Localizer.h"
#include "shell/MyTools.h"
#include "shell/Sfx.h"

#include <algorithm>

namespace {

constexpr int TEXT_TABLE = 240;
constexpr int TEXT_TABLE_NAME = 241;  // 241 to 245: the tables' names in SaveData::mTable order
// Follows the table names directly: a table with index 5 would read 241 + 5 = 246, which is this
// text.
constexpr int TEXT_MUSIC_OFF = 246;
constexpr int TEXT_MUSIC_ON = 247;

} // namespace

PageOption::PageOption() {
    AddHandler("MenuPressed", [this](int) { MenuPressed(); });
    AddHandler("SfxPressed", [this](int) { SfxPressed(); });
    AddHandler("TimePressed", [this](int) { TimePressed(); });
    AddHandler("MusicPressed", [this](int) { MusicPressed(); });
    AddHandler("RotationPressed", [this](int) { RotationPressed(); });
    AddHandler("LangLeftPressed", [this](int) { LangLeftPressed(); });
    AddHandler("LangRightPressed", [this](int) { LangRightPressed(); });
    AddHandler("TableLeftPressed", [this](int) { TableLeftPressed(); });
    AddHandler("TableRightPressed", [this](int) { TableRightPressed(); });
}

void PageOption::PageStart() {
    GetEngine().GetResources().UnloadUnused();
    SetLabels();
    FitSwitches();
}

// Fits the block between a margin at the top and one at the bottom of the canvas. Heights count
// from the canvas middle, upwards positive; mContentTop and mContentBottom give the block's extent
// in its own unscaled units.
void PageOption::FitSwitches() {
    eng::Node* block = Switches.Get();
    const float need = mContentTop - mContentBottom;
    // Written as a negation so that a NaN is turned away as well as zero or a negative height,
    // before the division below.
    if (block == nullptr || !(need > 0.0f)) {
        return;
    }
    const float height = GetEngine().GetCanvasSize().y;
    const float top = height * 0.5f - mFitTop;
    const float bottom = -height * 0.5f + mFitBottom;
    // Never below half size: texts stay legible on the oddest window.
    const float scale = std::clamp((top - bottom) / need, 0.5f, 1.0f);
    // Puts the middle of the scaled content on the middle of the free band. With a band from 300
    // to -400 and content from 600 to -400, the scale is 0.7 and the position -50 - 70 = -120; the
    // content's top then lies at 420 - 120 = 300 and its bottom at -280 - 120 = -400.
    block->SetAnchoredPosition({0.0f, (top + bottom) * 0.5f - scale * (mContentTop + mContentBottom) * 0.5f});
    block->SetLocalScale({scale, scale, 1.0f});
}

void PageOption::Update() {
    // The window may change its shape at any time.
    FitSwitches();
    if (BackPressed()) {
        // The back key takes the button's own path, with the same click and fade.
        MenuPressed();
    }
}

void PageOption::MenuPressed() {
    Sfx::playSFX(SFX::Button);
    Fader::Begin([this] { OnFaderReadyCallback(); });
}

void PageOption::OnFaderReadyCallback() { Page::SetPage("Page_Main"); }

// Draws every text of the page from the language now loaded, at the page's start and again after a
// change of language.
void PageOption::SetLabels() {
    MyTools::SetLabel(LabelTitle.Get(), Localizer::GetString(15));
    MyTools::SetLabel(LabelDesc.Get(), Localizer::GetString(7));
    MyTools::SetLabel(LabelMenu.Get(), Localizer::GetString(14));
    MyTools::SetLabel(LabelLang.Get(), Localizer::GetString(26));
    MyTools::SetLabel(LabelTable.Get(), Localizer::GetString(TEXT_TABLE));
    if (eng::Node* line = Line.Get(); line != nullptr && LabelDesc.Get() != nullptr) {
        // Measured after the label got its text, as the width depends on the language. The label's
        // scale is multiplied in: a width of 300 at scale 0.5 gives a line of 150.
        const float width = LabelDesc->GetLocalScale().x * float(MyTools::GetLabelWidth(LabelDesc.Get()));
        line->Layout().sizeDelta.x = width;
    }
    SetSfxButton();
    SetTimeButton();
    SetMusicButton();
    SetRotationButton();
    SetLang();
    SetTable();
}

void PageOption::SetSfxButton() {
    // Any value but 0 counts as on, here and for the other three switches.
    const bool on = SaveData::mSfx != 0;
    MyTools::SetLabel(LabelSfx.Get(), Localizer::GetString(on ? 9 : 8));
    MyTools::SetSprite(BgSfx.Get(), on ? mSfx_On_spr : mSfx_Off_spr);
}

void PageOption::SetTimeButton() {
    const bool on = SaveData::mShowTimes != 0;
    MyTools::SetLabel(LabelTime.Get(), Localizer::GetString(on ? 2 : 1));
    MyTools::SetSprite(BgTime.Get(), on ? mTime_On_spr : mTime_Off_spr);
}

void PageOption::SetMusicButton() {
    const bool on = SaveData::mMusic != 0;
    MyTools::SetLabel(LabelMusic.Get(), Localizer::GetString(on ? TEXT_MUSIC_ON : TEXT_MUSIC_OFF));
    MyTools::SetSprite(BgMusic.Get(), on ? mMusic_On_spr : mMusic_Off_spr);
}

void PageOption::SetRotationButton() {
    const bool on = SaveData::mRotation != 0;
    MyTools::SetLabel(LabelRotation.Get(), Localizer::GetString(on ? 51 : 50));
    MyTools::SetSprite(BgRotation.Get(), on ? mRotation_On_spr : mRotation_Off_spr);
}

void PageOption::SetLang() {
    // The languages are numbered 0 to 3 and their names follow in that order from text 30, so
    // language 2 reads 32. The arrow at the end reached is switched off.
    MyTools::SetLabel(LabelActLang.Get(), Localizer::GetString(30 + SaveData::mLanguage));
    MyTools::SetButtonOnOff(ButtonLLeft.Get(), SaveData::mLanguage != 0);
    MyTools::SetButtonOnOff(ButtonLRight.Get(), SaveData::mLanguage != 3);
}

void PageOption::SetTable() {
    const int table = SaveData::mTable;
    MyTools::SetLabel(LabelActTable.Get(), Localizer::GetString(TEXT_TABLE_NAME + table));
    // A table without a swatch leaves the swatch picture as it was.
    if (table >= 0 && size_t(table) < mTableSwatches.size()) {
        MyTools::SetSprite(TableSwatch.Get(), mTableSwatches[size_t(table)]);
    }
    MyTools::SetButtonOnOff(ButtonTLeft.Get(), table > 0);
    // The last table has index TABLE_COUNT - 1; with five tables the right arrow goes off at index
    // 4.
    MyTools::SetButtonOnOff(ButtonTRight.Get(), table < SaveData::TABLE_COUNT - 1);
}

// Stores aTable unchecked, so the callers keep it within 0 to TABLE_COUNT - 1. SetTable reads the
// value back from SaveData and so comes after the assignment.
void PageOption::ChangeTable(int aTable) {
    SaveData::mTable = aTable;
    SetTable();
    SaveData::Save();
}

// Like the language, the choice stops at either end.
void PageOption::TableLeftPressed() {
    Sfx::playSFX(SFX::Button);
    // The limit is tested here too, not left to the arrow's state: a press at the end clicks but
    // changes and saves nothing.
    if (SaveData::mTable > 0) {
        ChangeTable(SaveData::mTable - 1);
    }
}

void PageOption::TableRightPressed() {
    Sfx::playSFX(SFX::Button);
    if (SaveData::mTable < SaveData::TABLE_COUNT - 1) {
        ChangeTable(SaveData::mTable + 1);
    }
}

void PageOption::SfxPressed() {
    // Turns 0 into 1 and any other value into 0, so the setting is 0 or 1 after a press.
    SaveData::mSfx = SaveData::mSfx == 0 ? 1 : 0;
    SetSfxButton();
    SaveData::Save();
    // Played with the new setting: heard when sound was just switched on, not when switched off.
    Sfx::playSFX(SFX::Button);
}

void PageOption::TimePressed() {
    Sfx::playSFX(SFX::Button);
    SaveData::mShowTimes = SaveData::mShowTimes == 0 ? 1 : 0;
    SetTimeButton();
    SaveData::Save();
}

// The music has a switch of its own: the click follows the sound effects' setting, the music starts or
// stops at once.
void PageOption::MusicPressed() {
    Sfx::playSFX(SFX::Button);
    SaveData::mMusic = SaveData::mMusic == 0 ? 1 : 0;
    SetMusicButton();
    SaveData::Save();
    // Takes no argument, so the new setting has to be in SaveData before this call.
    Sfx::UpdateMusic();
}

void PageOption::RotationPressed() {
    Sfx::playSFX(SFX::Button);
    SaveData::mRotation = SaveData::mRotation == 0 ? 1 : 0;
    SetRotationButton();
    SaveData::Save();
}

void PageOption::ChangeLanguage(int aLanguage) {
    SaveData::mLanguage = aLanguage;
    // Has to come before SetLabels, which would otherwise fetch the texts of the former language
    // again.
    Localizer::Load(aLanguage);
    SetLabels();
    SaveData::Save();
}

void PageOption::LangLeftPressed() {
    Sfx::playSFX(SFX::Button);
    if (SaveData::mLanguage > 0) {
        ChangeLanguage(SaveData::mLanguage - 1);
    }
}

void PageOption::LangRightPressed() {
    Sfx::playSFX(SFX::Button);
    // The same limit as the test against 3 in SetLang; a further language needs both changed, and
    // a name at text 34.
    if (SaveData::mLanguage <= 2) {
        ChangeLanguage(SaveData::mLanguage + 1);
    }
}

void PageOption::Register() {
    RegisterPage<PageOption>("PageOption", [](PageOption& aPage, const nlohmann::json& aFields,
                                              eng::LoadContext& aCtx) {
        BindField(aFields, aCtx, "LabelTitle", aPage.LabelTitle);
        BindField(aFields, aCtx, "LabelDesc", aPage.LabelDesc);
        BindField(aFields, aCtx, "LabelMenu", aPage.LabelMenu);
        BindField(aFields, aCtx, "Line", aPage.Line);
        BindField(aFields, aCtx, "LabelSfx", aPage.LabelSfx);
        BindField(aFields, aCtx, "LabelTime", aPage.LabelTime);
        BindField(aFields, aCtx, "BgSfx", aPage.BgSfx);
        BindField(aFields, aCtx, "BgTime", aPage.BgTime);
        BindField(aFields, aCtx, "LabelLang", aPage.LabelLang);
        BindField(aFields, aCtx, "LabelActLang", aPage.LabelActLang);
        BindField(aFields, aCtx, "ButtonLLeft", aPage.ButtonLLeft);
        BindField(aFields, aCtx, "ButtonLRight", aPage.ButtonLRight);
        // Each switch has an On and an Off sprite, from which its Set method picks.
        aPage.mSfx_On_spr = aCtx.ReadSprite(aFields, "mSfx_On_spr");
        aPage.mSfx_Off_spr = aCtx.ReadSprite(aFields, "mSfx_Off_spr");
        aPage.mTime_On_spr = aCtx.ReadSprite(aFields, "mTime_On_spr");
        aPage.mTime_Off_spr = aCtx.ReadSprite(aFields, "mTime_Off_spr");
        BindField(aFields, aCtx, "LabelRotation", aPage.LabelRotation);
        BindField(aFields, aCtx, "BgRotation", aPage.BgRotation);
        aPage.mRotation_On_spr = aCtx.ReadSprite(aFields, "mRotation_On_spr");
        aPage.mRotation_Off_spr = aCtx.ReadSprite(aFields, "mRotation_Off_spr");
        BindField(aFields, aCtx, "LabelMusic", aPage.LabelMusic);
        BindField(aFields, aCtx, "BgMusic", aPage.BgMusic);
        aPage.mMusic_On_spr = aCtx.ReadSprite(aFields, "mMusic_On_spr");
        aPage.mMusic_Off_spr = aCtx.ReadSprite(aFields, "mMusic_Off_spr");
        BindField(aFields, aCtx, "LabelTable", aPage.LabelTable);
        BindField(aFields, aCtx, "LabelActTable", aPage.LabelActTable);
        BindField(aFields, aCtx, "TableSwatch", aPage.TableSwatch);
        BindField(aFields, aCtx, "ButtonTLeft", aPage.ButtonTLeft);
        BindField(aFields, aCtx, "ButtonTRight", aPage.ButtonTRight);
        // Listed in the order of SaveData::mTable, which SetTable uses as the index.
        aPage.mTableSwatches = aCtx.ReadSprites(aFields, "mTableSwatches");
        BindField(aFields, aCtx, "Switches", aPage.Switches);
        eng::ReadFloat(aFields, "mFitTop", aPage.mFitTop);
        eng::ReadFloat(aFields, "mFitBottom", aPage.mFitBottom);
        // FitSwitches leaves the block as laid out unless mContentTop is greater than
        // mContentBottom.
        eng::ReadFloat(aFields, "mContentTop", aPage.mContentTop);
        eng::ReadFloat(aFields, "mContentBottom", aPage.mContentBottom);
    });
}
