#pragma once
// The whole game headless (the real scene, pages and templates) with its preferences in the test's own
// scratch folder. Restart() starts it again on the same preferences, as a player starting the game again.
// The game steps and lays out without drawing (the tests read nodes, not pixels), unless ZK_TEST_SHOTS asks
// for the screenshots some tests leave for a look (TestDir.h).

#include "TestDir.h"

#include "catalogue/SaveData.h"
#include "pages/PageGame.h"
#include "pages/PageSelect.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "autoplay/HeadlessRun.h"
#include "GameComponents.h"
#include "shell/MyTools.h"
#include "shell/Page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class PagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mDir = FreshScratchDir("pages");
        // Each test is a game started afresh: no puzzle chosen by an earlier test of this program (the
        // order of the tests differs between builds).
        PageGame::mPuzzleId = -1;
        RegisterGameComponents();
        Start();
    }
    void TearDown() override { mRun.reset(); }

    void Start() {
        mRun = std::make_unique<eng::HeadlessRun>(540, 960, ZK_ASSET_DIR, mDir / "prefs", mDrawing);
        ASSERT_TRUE(mRun->IsOk());
        ASSERT_TRUE(mRun->LoadScene("scene"));
        mRun->Step(2);
    }
    void Restart() {
        mRun.reset();
        Start();
    }

    eng::Engine& Engine() { return mRun->GetEngine(); }
    // The first node of that name in the scene, searched from every top-level node.
    eng::Node* Find(const std::string& aName) {
        eng::Scene& scene = Engine().GetScene();
        for (int i = 0; i < scene.GetRootCount(); ++i) {
            if (eng::Node* n = MyTools::FindObjectReq(scene.GetRoot(i), aName)) {
                return n;
            }
        }
        return nullptr;
    }
    eng::Node* FindIn(const std::string& aPage, const std::string& aName) {
        eng::Node* page = Find(aPage);
        return page != nullptr ? MyTools::FindObjectReq(page, aName) : nullptr;
    }
    std::string TextOf(eng::Node* aNode) {
        const eng::Text* text = aNode != nullptr ? aNode->GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->text : "<no label>";
    }
    bool Interactable(eng::Node* aNode) {
        const eng::Button* button = aNode != nullptr ? aNode->GetComponent<eng::Button>() : nullptr;
        return button != nullptr && button->interactable;
    }
    // A pointer event at aScreen (engine screen pixels).
    void Pointer(eng::InputEvent::Type aType, eng::Vec2 aScreen) {
        eng::InputEvent e;
        e.type = aType;
        e.position = aScreen;
        Engine().PushEvent(e);
    }
    // Clicks the node's button the way a pointer does: press and release over its centre.
    void Click(eng::Node* aNode) {
        ASSERT_NE(aNode, nullptr);
        const eng::Rect r = aNode->GetRect();
        const eng::Vec2 screen = Engine().WorldToScreen(aNode->LocalToWorld({r.x + r.w / 2, r.y + r.h / 2}));
        Pointer(eng::InputEvent::Type::MouseDown, screen);
        mRun->Step(1);
        Pointer(eng::InputEvent::Type::MouseUp, screen);
        mRun->Step(1);
    }
    // Runs frames until the fade that a click began is over.
    void Settle(int aFrames = 30) { mRun->Step(aFrames); }

    std::filesystem::path mDir;
    std::unique_ptr<eng::HeadlessRun> mRun;
    eng::HeadlessRun::Drawing mDrawing = TestShotsWanted() ? eng::HeadlessRun::Drawing::On : eng::HeadlessRun::Drawing::Off;
};
