// The hint frame: the whole picture (with the cut lines drawn inverted into it) in a decorative frame,
// waiting above the top edge of the screen. The hint button slides it down; the next press of anything
// slides it back. Pieces stay playable while it shows: neither the picture nor the frame takes hits.

#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "play/CanvasMetrics.h"
#include "shell/TexturedSprite.h"
#include "shell/MyTools.h"
#include "shell/Sfx.h"

#include <vector>

namespace {

// The picture lies 389 units below the hint node and is 800 tall: 434 past the node's y keeps the hidden
// frame wholly above the canvas and puts the shown picture's top 23 units below the top edge.
constexpr float HELP_SHIFT = 434.0f;
constexpr float HELP_SPEED = 2.5f;  // slide per second: 0.4 s each way

// Decoration only: the frame must not catch the presses meant for the pieces under it.
void NoHits(eng::Node* aNode) {
    if (aNode == nullptr) {
        return;
    }
    for (const auto& c : aNode->GetComponents()) {
        if (auto* g = dynamic_cast<eng::Graphic*>(c.get())) {
            g->raycastTarget = false;
        }
    }
    for (int i = 0; i < aNode->GetChildCount(); ++i) {
        NoHits(aNode->GetChild(i));
    }
}

} // namespace

void Picture::InitHelp() {
    eng::Node* help = GetHintNode();
    CreateMemSprite(help);
    if (help != nullptr) {
        NoHits(help);
        eng::Node* frame = MyTools::AddChildPrefab(help, "HelpFrameUUI");
        NoHits(frame);
    }
    mHelpPhase = 0;
    mHelpCnt = 0.0f;
    SetHelpPos();
}

void Picture::SetHelpPos() {
    // From the canvas as it is now: a window resized mid-game moves the slide's ends with it.
    const float h = CanvasMetrics::Size().y;
    mHelpY0 = h * 0.5f + HELP_SHIFT;
    mHelpY1 = h * 0.5f - HELP_SHIFT;
    eng::Node* help = GetHintNode();
    if (help == nullptr) {
        return;
    }
    eng::Vec3 p = help->GetLocalPosition();
    p.y = mHelpY0 * (1.0f - mHelpCnt) + mHelpCnt * mHelpY1;
    help->SetLocalPosition(p);
}

void Picture::SwapHelp() {
    if (mGamePhase != GamePhase::Playing) {
        return;
    }
    if (mHelpPhase == 0) {
        mHelpPhase = 1;
    } else if (mHelpPhase == 1 || mHelpPhase == 2) {
        mHelpPhase = 3;
    }
}

void Picture::DoHelp() {
    eng::Engine* engine = eng::Engine::Current();
    // The frame time only while the hint frame moves in or out: a frame that stands asks for no steps.
    const bool moving = mHelpPhase == 1 || mHelpPhase == 3;
    const float dt = engine != nullptr && moving ? engine->GetDeltaTime() : 0.0f;
    switch (mHelpPhase) {
    case 1:
        mHelpCnt += HELP_SPEED * dt;
        if (mHelpCnt >= 1.0f) {
            mHelpCnt = 1.0f;
            mHelpPhase = 2;
        }
        SetHelpPos();
        break;
    case 2:
        if (engine != nullptr && engine->GetInput().AnyKeyDown()) {
            // The press closes the hint frame; a back key's release then does not close the game too.
            engine->GetInput().UseHeldKeys();
            mHelpPhase = 3;
            Sfx::playSFX(SFX::Button);
        } else {
            SetHelpPos();  // stays shown; follows a resized window
        }
        break;
    case 3:
        mHelpCnt -= HELP_SPEED * dt;
        if (mHelpCnt <= 0.0f) {
            mHelpCnt = 0.0f;
            mHelpPhase = 0;
        }
        SetHelpPos();
        break;
    default:
        SetHelpPos();  // hidden; follows a resized window
        break;
    }
}
