/*
 * Runs the main menu and keeps its continue button in step with the game held in
 * SaveData::mSavedGameBuffer. PageStart fills the labels, has PageGame check the stored game and
 * then draws the button. Update repeats the button and notice checks each frame, so a change made
 * by another page shows without a restart of this one. Start, continue and options begin a fade,
 * and the page switch itself happens in the callback handed to the Fader. Notices wait in
 * SaveData::mNotices and are taken out one by one as the panel becomes free.
 */
#include "pages/PageMain.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/SaveData.h"
#include "pages/PageGame.h"
#include "pages/PageFields.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "play/KeptGames.h"
#include "shell/Fader.h"
#include "shell/Localizer.h"
#include "shell/MyTools.h"
#include "shell/Sfx.h"

PageMain::PageMain() {
    AddHandler("StartPressed", [this](int) { StartPressed(); });
    AddHandler("ContinuePressed", [this](int) { ContinuePressed(); });
    AddHandler("OptionPressed", [this](int) { OptionPressed(); });
    AddHandler("StoreMessagePressed", [this](int) { StoreMessagePressed(); });
}

bool PageMain::HasStoredGame() { return SaveData::mSavedGameBuffer.has_value(); }

void PageMain::SetContinueButton() {
    eng::Node* button = ButtonContinue.Get();
    if (button == nullptr) {
        return;
    }
    // This runs every frame, so the button is touched only when its state differs from what is
    // wanted.
    const bool stored = HasStoredGame();
    const eng::Button* b = button->GetComponent<eng::Button>();
    if (b != nullptr && b->interactable != stored) {
        MyTools::SetButtonOnOff(button, stored);
    }
}

void PageMain::ShowContinueGame() {
    // Stands for "no game", so that a missing buffer and an empty one are treated alike. It is a
    // named local because the reference below may bind to it for the rest of the call.
    const std::vector<int> none;
    const std::vector<int>& game = HasStoredGame() ? *SaveData::mSavedGameBuffer : none;
    // The whole buffer is compared, which spares the thumbnail load and the progress count on
    // frames without a change. mShownValid is needed because an empty mShownGame equals "no game"
    // before anything has been drawn.
    if (game == mShownGame && mShownValid) {
        return;
    }
    mShownGame = game;
    mShownValid = true;
    const bool shown = !game.empty();
    if (eng::Node* thumb = ContinueThumb.Get()) {
        if (auto* image = thumb->GetComponent<eng::RawImage>(); image != nullptr && shown) {
            // A shown game is not empty and so came from the buffer, which therefore holds a value
            // here.
            const int picture = KeptGames::PictureOf(*SaveData::mSavedGameBuffer);
            image->texture = GetEngine().GetResources().LoadTexture(OwnPictures::ThumbnailPath(picture));
        }
        thumb->SetActive(shown);
    }
    // With a game shown the caption moves up and right, beside the thumbnail and over the progress.
    if (eng::Node* caption = LabelContinue.Get()) {
        // The laid-out place and size are kept once, before the first move. Reading them again at
        // a later redraw would add the shift to a caption already shifted.
        if (!mCaptionKept) {
            mCaptionKept = true;
            mCaptionAt = caption->GetLocalPosition();
            const auto* text = caption->GetComponent<eng::Text>();
            mCaptionSize = text != nullptr ? text->fontSize : 0;
        }
        caption->SetLocalPosition(shown ? eng::Vec3{mCaptionAt.x + CAPTION_SHIFT.x, mCaptionAt.y + CAPTION_SHIFT.y, mCaptionAt.z}
                                        : mCaptionAt);
        if (auto* text = caption->GetComponent<eng::Text>(); text != nullptr && mCaptionSize > 0) {
            // Multiplied before dividing, as 11 / 12 alone is 0 in integers: size 48 becomes 528 /
            // 12 = 44.
            text->fontSize = shown ? mCaptionSize * 11 / 12 : mCaptionSize;
        }
    }
    if (eng::Node* label = ContinueProgress.Get()) {
        if (shown) {
            const GameProgress progress = KeptGames::OfBuffer(*SaveData::mSavedGameBuffer);
            MyTools::SetLabel(label, std::to_string(progress.mMade) + " / " + std::to_string(progress.mNeeded));
        }
        label->SetActive(shown);
    }
}

void PageMain::PageStart() {
    GetEngine().GetResources().UnloadUnused();
    MyTools::SetLabel(LabelOption.Get(), Localizer::GetString(15));
    MyTools::SetLabel(LabelContinue.Get(), Localizer::GetString(22));
    MyTools::SetLabel(LabelStart.Get(), Localizer::GetString(27));
    // Continue is offered only for a stored game that can be continued; a damaged one is dropped here.
    PageGame::CheckStoredGame();
    SetContinueButton();
    // Forces one full redraw, even if the same game was shown at the last visit.
    mShownValid = false;
    ShowContinueGame();
    // Hidden first, because ShowStoreNotice does nothing while the panel is active.
    if (eng::Node* panel = StoreMessage.Get()) {
        panel->SetActive(false);
    }
    ShowStoreNotice();
}

// Copies the path piece by piece, each folder name with its slash, and puts line breaks between
// pieces only. "saves/old/game.dat" becomes "saves/old/" and "game.dat" on two lines; a path
// without a slash stays on one line.
std::string PageMain::BreakPath(const std::string& aPath) {
    // A path has no spaces to wrap at: it breaks after a folder name wherever a line would grow longer
    // than the label holds, and always before the file's own name, which so stands whole on the last line.
    constexpr size_t LINE = 44;
    const size_t last = aPath.find_last_of('/');
    std::string out;
    size_t lineStart = 0;
    size_t from = 0;
    while (from < aPath.size()) {
        size_t slash = aPath.find('/', from);
        const size_t end = slash == std::string::npos ? aPath.size() : slash + 1;
        const bool fileName = last != std::string::npos && from == last + 1;
        // The first test prevents an empty line, so a piece longer than LINE stands alone and
        // uncut. With 40 bytes on the line, a piece of 4 still fits and one of 5 moves down.
        if (out.size() > lineStart && (fileName || out.size() - lineStart + (end - from) > LINE)) {
            out += '\n';
            lineStart = out.size();
        }
        out.append(aPath, from, end - from);
        from = end;
    }
    return out;
}

void PageMain::ShowStoreNotice() {
    eng::Node* panel = StoreMessage.Get();
    if (panel == nullptr || panel->IsActiveSelf() || SaveData::mNotices.empty()) {
        return;
    }
    // Copied, since pop_front destroys the element that front refers to.
    const SaveData::Notice notice = SaveData::mNotices.front();
    SaveData::mNotices.pop_front();
    // The kind's number picks the text: kind 3 reads 263. Kinds have to stay below 10, as 260 + 10
    // is already STORE_TEXT_CLOSE.
    MyTools::SetLabel(LabelStoreMessage.Get(), Localizer::GetString(STORE_TEXT_FIRST + int(notice.kind)));
    MyTools::SetLabel(LabelStoreDetail.Get(), BreakPath(notice.detail));
    MyTools::SetLabel(LabelStoreClose.Get(), Localizer::GetString(STORE_TEXT_CLOSE));
    panel->SetActive(true);
}

void PageMain::StoreMessagePressed() {
    Sfx::playSFX(SFX::Button);
    if (eng::Node* panel = StoreMessage.Get()) {
        panel->SetActive(false);
    }
    ShowStoreNotice();
}

void PageMain::Update() {
    // The game page may store or drop its game after this page started: look again every frame.
    SetContinueButton();
    ShowContinueGame();
    // A save may fail while this page is shown (the options page writes, then returns here).
    ShowStoreNotice();
    if (BackPressed()) {
        GetEngine().Quit();
    }
}

void PageMain::StartPressed() {
    Sfx::playSFX(SFX::Button);
    // The callback holds this page's pointer, so the page has to exist until the fade calls it.
    Fader::Begin([this] { OnFaderReadyCallbackStart(); });
}

void PageMain::ContinuePressed() {
    Sfx::playSFX(SFX::Button);
    if (!HasStoredGame()) {
        return;
    }
    Fader::Begin([this] { OnFaderReadyCallbackCont(); });
}

void PageMain::OptionPressed() {
    Sfx::playSFX(SFX::Button);
    Fader::Begin([this] { OnFaderReadyCallback(); });
}

void PageMain::OnFaderReadyCallbackStart() { Page::SetPage("Page_Select"); }

void PageMain::OnFaderReadyCallbackCont() {
    // Set before the switch, because the game page reads its static settings when it starts.
    PageGame::mContinue = true;
    Page::SetPage("Page_Game");
}

void PageMain::OnFaderReadyCallback() { Page::SetPage("Page_Option"); }

void PageMain::Register() {
    // The strings are the field names looked up in the page's JSON data, so renaming one here
    // means renaming it there too.
    RegisterPage<PageMain>("PageMain", [](PageMain& aPage, const nlohmann::json& aFields, eng::LoadContext& aCtx) {
        BindField(aFields, aCtx, "LabelOption", aPage.LabelOption);
        BindField(aFields, aCtx, "LabelContinue", aPage.LabelContinue);
        BindField(aFields, aCtx, "LabelStart", aPage.LabelStart);
        BindField(aFields, aCtx, "ButtonContinue", aPage.ButtonContinue);
        BindField(aFields, aCtx, "StoreMessage", aPage.StoreMessage);
        BindField(aFields, aCtx, "LabelStoreMessage", aPage.LabelStoreMessage);
        BindField(aFields, aCtx, "LabelStoreDetail", aPage.LabelStoreDetail);
        BindField(aFields, aCtx, "LabelStoreClose", aPage.LabelStoreClose);
        BindField(aFields, aCtx, "ContinueThumb", aPage.ContinueThumb);
        BindField(aFields, aCtx, "ContinueProgress", aPage.ContinueProgress);
    });
}
