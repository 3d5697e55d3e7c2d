#pragma once
// What the shell's tests share: an engine with a recording backend at one screen pixel per layout unit,
// the shell's statics reset around every test, a page controller that journals its calls, and input
// helpers that push synthetic pointer events.

#include "platform/Engine.h"
#include "platform/FakeBackend.h"
#include "shell/Fader.h"
#include "shell/Page.h"
#include "shell/Relays.h"
#include "shell/Zelkor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Journal = std::vector<std::string>;

// Journals "+Tag" for PageStart and "-Tag" for PageStop, with " hidden" appended when the page's root is
// not active at that moment (the manager promises it always is).
class PageRecorder : public PageAction {
public:
    PageRecorder(Journal* aJournal, std::string aTag, eng::Node* aRoot)
        : mJournal(aJournal), mTag(std::move(aTag)), mRoot(aRoot) {}
    void PageStart() override { Note("+"); }
    void PageStop() override { Note("-"); }

private:
    void Note(const char* aSign) {
        const eng::Node* root = mRoot.Get();
        const bool shown = root != nullptr && root->IsActiveSelf();
        mJournal->push_back(aSign + mTag + (shown ? "" : " hidden"));
    }
    Journal* mJournal;
    std::string mTag;
    eng::NodeRef mRoot;
};

class ShellTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 30.0f;

    ShellTest() {
        ResetStatics();
        mEngine.SetLogToStderr(false);
        mEngine.SetScreenSize(768, 1024);  // one pixel per layout unit; the screen centre is (384, 512)
        mEngine.SetBackend(&mBackend);
    }
    ~ShellTest() override { ResetStatics(); }

    static void ResetStatics() {
        Fader::mIsWorking = false;
        Itemclicked::mEnabled = true;
        ItemDragDrop::mDrag = {};
        Page::mPageDesc.clear();
        Zelkor::mZelkor = nullptr;
    }

    // A page root named after the page carrying a Page component; with aController, a child "Action"
    // carrying a PageRecorder tagged aTag (the page's name when empty) is its ActionObject.
    eng::Node* AddPage(const std::string& aName, bool aController = true, std::string aTag = "") {
        eng::Node* root = mEngine.GetScene().CreateNode(aName);
        auto* page = root->AddComponent<Page>();
        page->Name = aName;
        if (aController) {
            eng::Node* action = mEngine.GetScene().CreateNode("Action");
            action->SetParent(root);
            action->AddComponent<PageRecorder>(&mJournal, aTag.empty() ? aName : aTag, root);
            page->ActionObject = action;
        }
        return root;
    }

    // A touch event of finger aFinger at aX, aY layout units from the screen centre.
    void Touch(eng::InputEvent::Type aType, float aX, float aY, int aFinger = 1) {
        eng::InputEvent e;
        e.type = aType;
        e.id = aFinger;
        e.position = {384.0f + aX, 512.0f + aY};
        mEngine.PushEvent(e);
    }
    void Step(int aFrames = 1) {
        for (int i = 0; i < aFrames; ++i) {
            mEngine.Step(DT);
        }
    }

    // The engine goes first: its scene's components may still reach the backend and the journal.
    FakeBackend mBackend;
    Journal mJournal;
    eng::Engine mEngine;
};
