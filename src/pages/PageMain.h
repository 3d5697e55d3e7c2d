#pragma once
// The main page: start (to the selection page), continue (straight into the stored game) and options.
// On a phone the back key ends the application from here.

#include "platform/Node.h"
#include "shell/Page.h"

class PageMain : public PageAction {
public:
    eng::NodeRef LabelOption;
    eng::NodeRef LabelContinue;
    eng::NodeRef LabelStart;
    eng::NodeRef ButtonContinue;

    PageMain();
    void PageStart() override;
    void PageStop() override {}
    void Update() override;

    void StartPressed();
    void ContinuePressed();
    void OptionPressed();
    void OnFaderReadyCallbackStart();
    void OnFaderReadyCallbackCont();
    void OnFaderReadyCallback();

    static void Register();

private:
    static bool HasStoredGame();
    // Continue is offered exactly while a game is stored.
    void SetContinueButton();
};
