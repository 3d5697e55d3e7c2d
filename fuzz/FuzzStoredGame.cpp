// A stored game through the real continue path. The input is the text of the stored game as the preference
// file holds it. The whole game runs headless on its real scene: the text is read from the preference store
// as at start-up, the main page starts (and drops a game that cannot be continued), and when it offers
// Continue the button is pressed; the game page then builds the board from the stored settings, restores
// the pieces, runs a few frames and is left again. A second round continues the game it stored and drags
// across the board before leaving. A game the main page refuses is also handed to the game page directly,
// so that page's own checks meet every input too.
//
// What must hold: nothing crashes; whatever is stored afterwards passes the stored game's checks; a game
// left while in play is stored again (no progress is lost), with the same settings, seed, size and groups
// when nothing was moved; and what the preference store holds reads back as the same game.
#include "FuzzCheck.h"
#include "catalogue/SaveData.h"
#include "cutting/Picture.h"
#include "pages/PageGame.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "autoplay/HeadlessRun.h"
#include "play/Piece.h"
#include "shell/Fader.h"
#include "GameComponents.h"
#include "shell/MyTools.h"
#include "shell/Page.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// A small window keeps the software renderer quick; the pages lay themselves out for any size.
constexpr int WIDTH = 180;
constexpr int HEIGHT = 320;
constexpr int HEADER_WORDS = 4;
constexpr const char* KEY = "mSavedGameBuffer";

eng::HeadlessRun& Run() {
    static eng::HeadlessRun* run = [] {
        RegisterGameComponents();
        auto* r = new eng::HeadlessRun(WIDTH, HEIGHT, ZK_ASSET_DIR);  // preferences in memory only
        ZK_FUZZ_CHECK(r->IsOk(), "the headless engine starts");
        ZK_FUZZ_CHECK(r->LoadScene("scene"), "the game's scene loads");
        r->GetEngine().SetLogToStderr(false);
        r->Step(2);
        ZK_FUZZ_CHECK(Page::GetShownName() == "Page_Main", "the game starts on the main page");
        return r;
    }();
    return *run;
}

eng::Node* Find(const std::string& aName) {
    eng::Scene& scene = Run().GetScene();
    for (int i = 0; i < scene.GetRootCount(); ++i) {
        if (eng::Node* n = MyTools::FindObjectReq(scene.GetRoot(i), aName)) {
            return n;
        }
    }
    return nullptr;
}

bool ContinueOffered() {
    eng::Node* node = Find("ButtonContinue");
    const eng::Button* button = node != nullptr ? node->GetComponent<eng::Button>() : nullptr;
    return button != nullptr && button->interactable && node->IsActiveInHierarchy();
}

// Presses and releases the pointer over the centre of aNode, as a player's tap.
void Tap(eng::Node* aNode) {
    eng::HeadlessRun& run = Run();
    const eng::Rect r = aNode->GetRect();
    const eng::Vec2 screen = run.GetEngine().WorldToScreen(aNode->LocalToWorld({r.x + r.w / 2, r.y + r.h / 2}));
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::MouseDown;
    e.position = screen;
    run.GetEngine().PushEvent(e);
    run.Step();
    e.type = eng::InputEvent::Type::MouseUp;
    run.GetEngine().PushEvent(e);
    run.Step();
}

// Runs frames until aPage shows and its fade is over (a fade takes about 20), at most aFrames.
bool WaitForPage(const char* aPage, int aFrames = 90) {
    for (int i = 0; i < aFrames && (Page::GetShownName() != aPage || Fader::mIsWorking); ++i) {
        Run().Step();
    }
    return Page::GetShownName() == aPage;
}

Picture* Board() {
    eng::Node* page = Find("Page_Game");
    const PageGame* game = page != nullptr ? page->GetComponent<PageGame>() : nullptr;
    return game != nullptr ? game->GetPicture() : nullptr;
}

// The main page starts again, as after a fade back from another page.
void ShowMainPage() {
    WaitForPage("Page_Main");
    Page::SetPage("Page_Main");
    Run().Step();
}

// The stored game in memory passes both checks, and the preference store holds exactly it.
void CheckStored() {
    if (!SaveData::mSavedGameBuffer) {
        return;
    }
    const std::vector<int> stored = *SaveData::mSavedGameBuffer;
    ZK_FUZZ_CHECK(Picture::CheckStoredGame(), "a stored game passes the checks");
    SaveData::Save();
    const std::string text = Run().GetEngine().GetPrefs().GetString(KEY);
    SaveData::mSavedGameBuffer.reset();
    SaveData::String2IntArray(text, nullptr);
    ZK_FUZZ_CHECK(SaveData::mSavedGameBuffer == stored, "the stored text reads back as the same game");
}

bool SameLinks(const std::vector<int>& aA, const std::vector<int>& aB) {
    if (aA.size() != aB.size()) {
        return false;
    }
    for (size_t i = HEADER_WORDS; i + 4 < aA.size(); i += Piece::GetSaveSize()) {
        if (aA[i + 3] != aB[i + 3] || aA[i + 4] != aB[i + 4]) {
            return false;
        }
    }
    return true;
}

// Continue pressed on the main page: the game page with the restored board, or back on the main page when
// the game was dropped there.
void PressContinue() {
    Tap(Find("ButtonContinue"));
    WaitForPage("Page_Game");
    ZK_FUZZ_CHECK(Page::GetShownName() == "Page_Game" || !SaveData::mSavedGameBuffer.has_value(),
                  "a game offered for continue is continued, or dropped as one that cannot be");
}

// Drags from the middle of the window to the left and up: a piece under the pointer moves, else the board pans.
void DragAcross() {
    eng::HeadlessRun& run = Run();
    run.PushMouse(eng::InputEvent::Type::MouseDown, WIDTH / 2.0f, HEIGHT / 2.0f);
    run.Step();
    for (int k = 1; k <= 4; ++k) {
        run.PushMouse(eng::InputEvent::Type::MouseMove, WIDTH / 2.0f - 10.0f * float(k), HEIGHT / 2.0f - 6.0f * float(k));
        run.Step();
    }
    run.Step(2);
    run.PushMouse(eng::InputEvent::Type::MouseUp, WIDTH / 2.0f - 40.0f, HEIGHT / 2.0f - 24.0f);
    run.Step(3);
}

// Leaves the game page with its close button (the page's stop stores the game). Returns whether the board
// was in play when it was left.
bool LeaveGame() {
    if (Page::GetShownName() != "Page_Game") {
        return false;
    }
    const Picture* board = Board();
    const bool playing = board != nullptr && board->GetGamePhase() == GamePhase::Playing;
    Tap(Find("ButtonClose"));
    ZK_FUZZ_CHECK(WaitForPage("Page_Main"), "the close button leads back to the main page");
    ZK_FUZZ_CHECK(!playing || SaveData::mSavedGameBuffer.has_value(), "a game left in play is stored");
    return playing;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    eng::HeadlessRun& run = Run();
    eng::PrefStore& prefs = run.GetEngine().GetPrefs();

    // Start-up's read of the store: defaults, then the stored values, here only the stored game.
    prefs.DeleteAll();
    prefs.SetString(KEY, std::string(FuzzText(aData, aSize)));
    SaveData::Init();
    SaveData::mScore = 0;
    SaveData::mSavedGameBuffer.reset();
    SaveData::Load();
    const std::optional<std::vector<int>> read = SaveData::mSavedGameBuffer;

    ShowMainPage();
    if (ContinueOffered()) {
        const std::vector<int> original = *SaveData::mSavedGameBuffer;
        PressContinue();
        run.Step(2);
        if (LeaveGame()) {
            ZK_FUZZ_CHECK(SaveData::mSavedGameBuffer->size() == original.size(), "the same number of pieces");
            ZK_FUZZ_CHECK(std::equal(original.begin(), original.begin() + 3, SaveData::mSavedGameBuffer->begin()),
                          "the same settings, puzzle and seed");
            ZK_FUZZ_CHECK(SameLinks(original, *SaveData::mSavedGameBuffer), "the same groups when nothing moved");
        }
        CheckStored();
        ShowMainPage();
        if (ContinueOffered()) {
            PressContinue();
            run.Step(2);
            DragAcross();
            LeaveGame();
            CheckStored();
        }
    } else if (read) {
        // Refused by the main page: the game page's own checks must refuse it as well, without a board.
        SaveData::mSavedGameBuffer = read;
        PageGame::mContinue = true;
        Page::SetPage("Page_Game");
        run.Step(2);
        WaitForPage("Page_Main");
        ZK_FUZZ_CHECK(Page::GetShownName() == "Page_Main", "a game that cannot continue goes back to the main page");
        ZK_FUZZ_CHECK(!SaveData::mSavedGameBuffer.has_value(), "and is dropped");
    }

    ShowMainPage();
    PageGame::mContinue = false;
    SaveData::mSavedGameBuffer.reset();
    prefs.DeleteAll();
    // The pages drop unused textures when they start, so every input would decode its picture and the
    // page's sprites several times (most of a run's time under the sanitizers): the harness holds every
    // texture it has seen. The asset tree bounds what that keeps.
    static std::set<std::shared_ptr<eng::Texture>> held;
    for (std::shared_ptr<eng::Texture>& texture : run.GetEngine().GetResources().GetCachedTextures()) {
        held.insert(std::move(texture));
    }
    return 0;
}
