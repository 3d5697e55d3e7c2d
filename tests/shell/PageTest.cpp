#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using PageTest = ShellTest;

// The names of the registered pages that are shown, in registry order.
std::vector<std::string> ShownPages() {
    std::vector<std::string> shown;
    for (const PageDesc& desc : Page::mPageDesc) {
        if (desc.mRoot.Get() != nullptr && desc.mRoot->IsActiveSelf()) {
            shown.push_back(desc.mName);
        }
    }
    return shown;
}

TEST_F(PageTest, InitRegistersInOrderAndHidesWithoutStopping) {
    eng::Node* main = AddPage("Page_Main");
    eng::Node* plain = mEngine.GetScene().CreateNode("NotAPage");
    eng::Node* option = AddPage("Page_Option", false);
    // An ActionObject without a PageAction gives an entry without controller.
    option->GetComponent<Page>()->ActionObject = plain;
    mJournal.clear();

    // Nodes without a Page component, and empty entries, are skipped.
    Page::Init({main, plain, nullptr, option});
    ASSERT_EQ(Page::mPageDesc.size(), 2u);
    EXPECT_EQ(Page::mPageDesc[0].mName, "Page_Main");
    EXPECT_EQ(Page::mPageDesc[0].mRoot.Get(), main);
    EXPECT_NE(Page::mPageDesc[0].mPageAction.Get(), nullptr);
    EXPECT_EQ(Page::mPageDesc[1].mName, "Page_Option");
    EXPECT_EQ(Page::mPageDesc[1].mPageAction.Get(), nullptr);
    EXPECT_FALSE(main->IsActiveSelf());
    EXPECT_FALSE(option->IsActiveSelf());
    EXPECT_TRUE(plain->IsActiveSelf());  // not a page: left alone
    EXPECT_TRUE(mJournal.empty());

    // A second Init replaces the registry.
    Page::Init({option});
    ASSERT_EQ(Page::mPageDesc.size(), 1u);
    EXPECT_EQ(Page::mPageDesc[0].mName, "Page_Option");
    EXPECT_FALSE(Page::SetPage("Page_Main"));
}

TEST_F(PageTest, SetPageCases) {
    struct Case {
        const char* what;
        std::vector<std::string> registry;  // page names; a "~" prefix: the page has no controller
        std::string from;                   // shown before the switch
        std::string to;
        bool result;
        Journal calls;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> game = {"Page_Main", "Page_Option", "Page_Select", "Page_Game"};
    const std::vector<Case> cases = {
        {"new page before the old in registry order: started before the old one stops", game, "Page_Game",
         "Page_Main", true, {"+Page_Main", "-Page_Game"}, {"Page_Main"}},
        {"new page after the old", game, "Page_Main", "Page_Select", true, {"-Page_Main", "+Page_Select"},
         {"Page_Select"}},
        {"the page already shown starts again and is not stopped", game, "Page_Option", "Page_Option", true,
         {"+Page_Option"}, {"Page_Option"}},
        {"unknown name", game, "Page_Select", "Page_Nowhere", false, {"-Page_Select"}, {}},
        {"names are case-sensitive", game, "Page_Select", "page_main", false, {"-Page_Select"}, {}},
        {"empty name", game, "Page_Game", "", false, {"-Page_Game"}, {}},
        {"duplicates are all shown and started", {"Page_Main", "Page_Twin", "Page_Option", "Page_Twin"},
         "Page_Main", "Page_Twin", true, {"-Page_Main", "+Page_Twin#1", "+Page_Twin#3"}, {"Page_Twin", "Page_Twin"}},
        {"a page without controller is shown", {"~Page_Main", "Page_Option"}, "Page_Option", "Page_Main", true,
         {"-Page_Option"}, {"Page_Main"}},
        {"a page without controller is hidden", {"~Page_Main", "Page_Option"}, "Page_Main", "Page_Option", true,
         {"+Page_Option"}, {"Page_Option"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetStatics();
        mJournal.clear();
        std::vector<eng::Node*> roots;
        for (size_t i = 0; i < c.registry.size(); ++i) {
            const bool controller = c.registry[i][0] != '~';
            const std::string name = controller ? c.registry[i] : c.registry[i].substr(1);
            // The controllers of a repeated name are told apart by their registry index.
            const bool repeated = std::count(c.registry.begin(), c.registry.end(), c.registry[i]) > 1;
            roots.push_back(AddPage(name, controller, repeated ? name + "#" + std::to_string(i) : name));
        }
        Page::Init(roots);
        ASSERT_TRUE(Page::SetPage(c.from));
        mJournal.clear();
        EXPECT_EQ(Page::SetPage(c.to), c.result);
        EXPECT_EQ(mJournal, c.calls);
        EXPECT_EQ(ShownPages(), c.shown);
    }
}

// Journals like PageRecorder and destroys its page's content in PageStop; PageStart notes how many
// children the page has when it builds again.
class RebuildingPage : public PageAction {
public:
    RebuildingPage(Journal* aJournal, eng::Node* aRoot) : mJournal(aJournal), mRoot(aRoot) {}
    void PageStart() override {
        mJournal->push_back("+children " + std::to_string(mRoot->GetChildCount()) +
                            (mRoot->IsActiveSelf() ? "" : " hidden"));
    }
    void PageStop() override {
        mJournal->push_back(std::string("-") + (mRoot->IsActiveSelf() ? "" : " hidden"));
        for (int i = 0; i < mRoot->GetChildCount(); ++i) {
            if (mRoot->GetChild(i) != GetNode()) {
                mRoot->GetChild(i)->Destroy();
            }
        }
    }

private:
    Journal* mJournal;
    eng::Node* mRoot;
};

TEST_F(PageTest, ReloadStopsAtOnceAndStartsAtTheEndOfTheSameFrame) {
    eng::Node* main = mEngine.GetScene().CreateNode("Page_Main");
    auto* page = main->AddComponent<Page>();
    page->Name = "Page_Main";
    eng::Node* action = mEngine.GetScene().CreateNode("Action");
    action->SetParent(main);
    action->AddComponent<RebuildingPage>(&mJournal, main);
    page->ActionObject = action;
    mEngine.GetScene().CreateNode("Content")->SetParent(main);
    eng::Node* hidden = AddPage("Page_Option");
    Page::Init({main, hidden});
    Page::SetPage("Page_Main");
    mJournal.clear();

    Page::ReloadActualPage();
    EXPECT_EQ(mJournal, (Journal{"-"}));  // the hidden page is not reloaded
    EXPECT_TRUE(main->IsActiveSelf());
    Step();
    // The content destroyed in PageStop is gone when PageStart runs, and the root stayed active.
    EXPECT_EQ(mJournal, (Journal{"-", "+children 1"}));
    EXPECT_TRUE(main->IsActiveSelf());
    EXPECT_FALSE(hidden->IsActiveSelf());
    Step();
    EXPECT_EQ(mJournal.size(), 2u);
}

} // namespace
