#pragma once
// The main page: start (to the selection page), continue (straight into the stored game) and options.
// On a phone the back key ends the application from here.

#include "platform/Node.h"
#include "shell/Page.h"

#include <string>
#include <vector>

class PageMain : public PageAction {
public:
    eng::NodeRef LabelOption;
    eng::NodeRef LabelContinue;
    eng::NodeRef LabelStart;
    eng::NodeRef ButtonContinue;
    // The panel telling what became of the progress file, its two lines and its closing hint.
    eng::NodeRef StoreMessage;
    eng::NodeRef LabelStoreMessage;
    eng::NodeRef LabelStoreDetail;
    eng::NodeRef LabelStoreClose;
    // On the continue button: the stored game's thumbnail and how far it is.
    eng::NodeRef ContinueThumb;
    eng::NodeRef ContinueProgress;

    static constexpr int STORE_TEXT_FIRST = 260;  // text of StoreNotice 0; the others follow in order
    static constexpr int STORE_TEXT_CLOSE = 270;

    PageMain();
    void PageStart() override;
    void PageStop() override {}
    void Update() override;

    void StartPressed();
    void ContinuePressed();
    void OptionPressed();
    // A tap on the store's message closes it; the next one waiting, if any, follows.
    void StoreMessagePressed();
    void OnFaderReadyCallbackStart();
    void OnFaderReadyCallbackCont();
    void OnFaderReadyCallback();

    static void Register();

private:
    static bool HasStoredGame();
    // Continue is offered exactly while a game is stored.
    void SetContinueButton();
    // The stored game's thumbnail and progress on the continue button, redrawn when the stored game changes.
    void ShowContinueGame();
    // Shows the oldest store notice waiting, when none is shown.
    void ShowStoreNotice();
    // aPath in lines that fit the notice's detail label, broken after folder names.
    static std::string BreakPath(const std::string& aPath);

    std::vector<int> mShownGame;  // the stored game the continue button shows (empty for none)
    bool mShownValid = false;     // mShownGame is what the button shows
    // The continue caption's place and size as laid out, and how far it moves beside a thumbnail.
    static constexpr eng::Vec2 CAPTION_SHIFT{36.0f, 14.0f};
    bool mCaptionKept = false;
    eng::Vec3 mCaptionAt{};
    int mCaptionSize = 0;
};
