#include "ImageFiles.h"
#include "PagesFixture.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/PictureImport.h"
#include "pages/OwnPictureBox.h"
#include "pages/PageMain.h"
#include "pages/PictureInbox.h"
#include "catalogue/PuzzleLoader.h"
#include "pages/PageGame.h"
#include "pages/PageOption.h"
#include "pages/PageSelect.h"
#include "shell/Fader.h"
#include "shell/Localizer.h"
#include "shell/Relays.h"

#include <cmath>
#include <vector>

using eng::Node;

TEST_F(PagesFixture, FreshStoreStartsOnTheMainPageInEnglishWithoutContinue) {
    EXPECT_EQ(Page::GetShownName(), "Page_Main");
    EXPECT_EQ(TextOf(MyTools::FindObjectReq(FindIn("Page_Main", "ButtonPlay"), "Label")), "Play");
    EXPECT_FALSE(Interactable(Find("ButtonContinue")));
    EXPECT_TRUE(Interactable(Find("ButtonPlay")));
    EXPECT_EQ(SaveData::mSfx, 1);
    EXPECT_EQ(SaveData::mShowTimes, 0);
}

TEST_F(PagesFixture, ContinueFollowsTheStoredGameEveryFrame) {
    SaveData::mSavedGameBuffer = std::vector<int>{1, 2, 3, 4};
    mRun->Step(1);
    EXPECT_TRUE(Interactable(Find("ButtonContinue")));
    SaveData::mSavedGameBuffer.reset();
    mRun->Step(1);
    EXPECT_FALSE(Interactable(Find("ButtonContinue")));
}

TEST_F(PagesFixture, ButtonsLeadWhereTheySayWithAFade) {
    Click(Find("ButtonOptions"));
    EXPECT_TRUE(Fader::mIsWorking);
    Settle();
    EXPECT_FALSE(Fader::mIsWorking);
    EXPECT_EQ(Page::GetShownName(), "Page_Option");
    Click(FindIn("Page_Option", "ButtonMenu"));
    Settle();
    EXPECT_EQ(Page::GetShownName(), "Page_Main");
    Click(Find("ButtonPlay"));
    Settle();
    EXPECT_EQ(Page::GetShownName(), "Page_Select");
    Click(FindIn("Page_Select", "ButtonMenu"));
    Settle();
    EXPECT_EQ(Page::GetShownName(), "Page_Main");
}

TEST_F(PagesFixture, OptionsChangeTextsOfEveryPageAndSurviveARestart) {
    Click(Find("ButtonOptions"));
    Settle();
    Click(Find("ButtonSfx"));   // sound off
    Click(Find("ButtonTime"));  // times on
    EXPECT_EQ(TextOf(MyTools::FindObjectReq(Find("ButtonRotation"), "Label")), "Rotation: Off");
    Click(Find("ButtonRotation"));  // turning pieces on
    EXPECT_EQ(TextOf(MyTools::FindObjectReq(Find("ButtonSfx"), "Label")), "Sound: Off");
    EXPECT_EQ(TextOf(MyTools::FindObjectReq(Find("ButtonTime"), "Label")), "Timer: On");
    EXPECT_EQ(TextOf(MyTools::FindObjectReq(Find("ButtonRotation"), "Label")), "Rotation: On");
    Click(Find("ButtonLRight"));  // English -> Hungarian
    Click(Find("ButtonLRight"));  // -> German
    EXPECT_EQ(TextOf(Find("LabelActLang")), "Deutsch");
    EXPECT_TRUE(Interactable(Find("ButtonLLeft")));
    Click(Find("ButtonLRight"));  // -> Italian, the last
    EXPECT_FALSE(Interactable(Find("ButtonLRight")));
    Click(Find("ButtonLRight"));  // only clicks
    EXPECT_EQ(SaveData::mLanguage, 3);
    EXPECT_EQ(TextOf(FindIn("Page_Option", "LabelTitle")), Localizer::GetString(15));

    Restart();
    EXPECT_EQ(SaveData::mLanguage, 3);
    EXPECT_EQ(SaveData::mSfx, 0);
    EXPECT_EQ(SaveData::mShowTimes, 1);
    EXPECT_EQ(SaveData::mRotation, 1);
    EXPECT_EQ(TextOf(MyTools::FindObjectReq(FindIn("Page_Main", "ButtonPlay"), "Label")), Localizer::GetString(27));
    EXPECT_NE(Localizer::GetString(27), "Play");
    Click(Find("ButtonPlay"));
    Settle();
    EXPECT_EQ(TextOf(FindIn("Page_Select", "LabelTitle")), Localizer::GetString(11));
}

namespace {

std::vector<std::string> CellNames(Node* aGrid) {
    std::vector<std::string> names;
    for (int i = 0; i < aGrid->GetChildCount(); ++i) {
        if (!aGrid->GetChild(i)->IsDestroyPending()) {
            names.push_back(aGrid->GetChild(i)->GetName());
        }
    }
    return names;
}

} // namespace

TEST_F(PagesFixture, SelectionListsUnlockedPuzzlesTheBonusPairAndLockedPacks) {
    SaveData::SetPackUnlocked(1);
    SaveData::SetPuzzlePlayed(2);
    SaveData::mPuzzleTime[1] = 3725;
    SaveData::mShowTimes = 1;
    Page::SetPage("Page_Select");
    mRun->Step(1);
    Node* grid = Find("Grid");
    std::vector<std::string> expected{"Puzzle_1", "Puzzle_2", "Puzzle_3", "Puzzle_4", "Puzzle_41", "Puzzle_42",
                                      "Puzzle_5", "Puzzle_6", "Puzzle_7", "Puzzle_8"};
    for (int pack = 2; pack < PuzzleLoader::GetPackCount(); ++pack) {
        expected.push_back("Pack_" + std::to_string(pack));
    }
    expected.push_back("MyPictures");  // the cover of the player's own pictures, always last but for them
    EXPECT_EQ(CellNames(grid), expected);
    for (int i = 0; i < grid->GetChildCount(); ++i) {
        EXPECT_FLOAT_EQ(grid->GetChild(i)->GetLocalPosition().x, 384.0f + 768.0f * float(i)) << i;
    }
    EXPECT_FLOAT_EQ(grid->Layout().sizeDelta.x, 768.0f * float(expected.size()) - 537.0f);

    // The played puzzle shows its best time and stars; the others no time panel.
    Node* played = MyTools::FindObjectReq(grid, "Puzzle_2");
    EXPECT_TRUE(MyTools::FindObjectReq(played, "TimePanel")->IsActiveSelf());
    EXPECT_EQ(TextOf(MyTools::FindObjectReq(played, "LabelNumber")), "01:02:05");
    EXPECT_FALSE(MyTools::FindObjectReq(MyTools::FindObjectReq(grid, "Puzzle_1"), "TimePanel")->IsActiveSelf());
    // A locked pack shows its threshold and name.
    Node* pack = MyTools::FindObjectReq(grid, "Pack_2");
    EXPECT_EQ(TextOf(MyTools::FindObjectReq(pack, "LabelUnlock")),
              std::to_string(PuzzleLoader::GetShopDesc(2)->mUnlock));
    EXPECT_EQ(TextOf(MyTools::FindObjectReq(pack, "LabelName")), Localizer::GetString(PuzzleLoader::GetShopDesc(2)->mNameId));
}

TEST_F(PagesFixture, PuzzlesWithoutACatalogueEntryLeaveNoCellAndNoGap) {
    PuzzleLoader::mPuzzleDesc.erase(PuzzleLoader::mPuzzleDesc.begin() + 1);  // puzzle 2
    for (auto it = PuzzleLoader::mPuzzleDesc.begin(); it != PuzzleLoader::mPuzzleDesc.end();) {
        it = it->mId == 41 ? PuzzleLoader::mPuzzleDesc.erase(it) : it + 1;
    }
    PuzzleLoader::mShopDesc[2].mPuzzle[1] = 999;  // a pack slot naming no puzzle
    Page::SetPage("Page_Select");
    mRun->Step(1);
    Node* grid = Find("Grid");
    const std::vector<std::string> names = CellNames(grid);
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"Puzzle_1", "Puzzle_3", "Puzzle_4", "Puzzle_42", "Pack_1"}));
    for (int i = 0; i < grid->GetChildCount(); ++i) {
        EXPECT_FLOAT_EQ(grid->GetChild(i)->GetLocalPosition().x, 384.0f + 768.0f * float(i)) << i;
    }
    Node* pack = MyTools::FindObjectReq(grid, "Pack_2");
    EXPECT_FALSE(MyTools::FindObjectReq(pack, "Box_2")->IsActiveSelf());
    EXPECT_TRUE(MyTools::FindObjectReq(pack, "Box_1")->IsActiveSelf());
}

TEST_F(PagesFixture, APuzzleTapSetsTheGameAndShowsTheGamePage) {
    Click(Find("ButtonPlay"));
    Settle();
    EXPECT_EQ(PageGame::mPuzzleId, 1);  // the first visit scrolls to the start
    Node* cell = MyTools::FindObjectReq(Find("Grid"), "Puzzle_1");
    Click(MyTools::FindObjectReq(cell, "Button"));
    EXPECT_TRUE(Fader::mIsWorking);
    Settle();
    EXPECT_EQ(Page::GetShownName(), "Page_Game");
    EXPECT_EQ(PageGame::mPuzzleId, 1);
    EXPECT_FALSE(PageGame::mContinue);
}

TEST_F(PagesFixture, ATapRefusedByABusyFaderChangesNoSetting) {
    Page::SetPage("Page_Select");
    mRun->Step(1);
    PageGame::mPuzzleId = 7;
    PageGame::mContinue = true;
    ASSERT_TRUE(Fader::Begin({}));
    auto* page = Find("Page_Select")->GetComponent<PageSelect>();
    page->ButtonClicked(3);
    EXPECT_EQ(PageGame::mPuzzleId, 7);
    EXPECT_TRUE(PageGame::mContinue);
    Settle();
    EXPECT_EQ(Page::GetShownName(), "Page_Select");
}

TEST_F(PagesFixture, MagnetGlidesToTheNearerCellBoundary) {
    Page::SetPage("Page_Select");
    mRun->Step(1);
    auto* page = Find("Page_Select")->GetComponent<PageSelect>();
    struct Case {
        float remainder;
        float firstStep;  // 0: the row stays
    };
    for (const Case c : {Case{270.0f, -13.5f}, Case{20.0f, -1.5f}, Case{400.0f, 0.0f}, Case{700.0f, 3.4f}}) {
        const float start = 768.0f * 2.0f + c.remainder;
        page->SetScrollOffset(start);
        PageSelect::mMagnetTime = 0.0f;
        float before = page->GetScrollOffset();
        int frames = 0;
        while (std::fabs(page->GetScrollOffset() - before) < 1e-3f && frames < 40) {
            before = page->GetScrollOffset();
            mRun->Step(1);
            ++frames;
        }
        if (c.firstStep == 0.0f) {
            EXPECT_EQ(frames, 40) << c.remainder;
            EXPECT_NEAR(page->GetScrollOffset(), start, 0.01f);
        } else {
            EXPECT_EQ(frames, 23) << c.remainder;  // the first frame past 0.75 s without a touch
            EXPECT_NEAR(page->GetScrollOffset() - before, c.firstStep, 0.01f) << c.remainder;
        }
    }
}

// Every caption fits its button or box in every language, on every page, cells included. With
// ZK_TEST_SHOTS=1 the pages' screenshots are left in the test's scratch folder for a look.
TEST_F(PagesFixture, EveryTextFitsInEveryLanguage) {
    for (int pack = 0; pack < 3; ++pack) {
        SaveData::SetPackUnlocked(pack);
    }
    for (int id : {1, 2, 5, 41}) {
        SaveData::SetPuzzlePlayed(id);
    }
    SaveData::mShowTimes = 1;
    SaveData::mScore = 123456;
    // An own picture at its largest number of pieces and longest style name, with a best time, its removal
    // question open; the messages about files in the banner.
    const auto photo = testimg::Jpeg(testimg::Pattern(600, 800));
    ASSERT_EQ(PictureImport::ImportBytes(photo, "photo.jpg").result, ImportResult::Added);
    OwnPictures::SetLevel(OwnPictures::FIRST_NUMBER, 10);
    OwnPictures::RecordFinish(OwnPictures::PuzzleIdOf(OwnPictures::FIRST_NUMBER), 10, 3725);
    auto check = [&](const std::string& aWhere) {
        std::vector<Node*> nodes;
        Engine().GetScene().CollectNodes(nodes, true);
        for (Node* n : nodes) {
            const auto* text = n->GetComponent<eng::Text>();
            if (text == nullptr || text->text.empty()) {
                continue;
            }
            if (text->wrap) {
                EXPECT_LE(text->GetPreferredHeight(), n->GetRect().h)
                    << aWhere << ": \"" << text->text << "\" in " << n->GetName();
            } else {
                EXPECT_LE(text->GetPreferredWidth(), n->GetRect().w)
                    << aWhere << ": \"" << text->text << "\" in " << n->GetName();
            }
        }
    };
    for (int language = 0; language < 4; ++language) {
        SaveData::mLanguage = language;
        Localizer::Load(language);
        for (const char* name : {"Page_Main", "Page_Option", "Page_Select"}) {
            Page::SetPage(name);
            mRun->Step(1);
            mRun->WriteShot(mDir / (std::string(name) + "_" + std::to_string(language) + ".png"));
            check(std::string(name) + " language " + std::to_string(language));
        }
        // Every table's name beside its swatch.
        Page::SetPage("Page_Option");
        PageOption* options = Find("Page_Option")->GetComponent<PageOption>();
        for (int table = 1; table < SaveData::TABLE_COUNT; ++table) {
            options->TableRightPressed();
            mRun->Step(1);
            check("table " + std::to_string(table) + ", language " + std::to_string(language));
        }
        mRun->WriteShot(mDir / ("Page_Option_table_" + std::to_string(language) + ".png"));
        for (int table = 1; table < SaveData::TABLE_COUNT; ++table) {
            options->TableLeftPressed();
        }
        Page::SetPage("Page_Select");
        mRun->Step(1);
        for (int style = 0; style < STYLE_COUNT; ++style) {
            OwnPictures::SetShape(OwnPictures::FIRST_NUMBER, style);
            Find("BoxOwn")->GetComponent<OwnPictureBox>()->Refresh();
            Find("BoxOwn")->GetComponent<OwnPictureBox>()->RemovePressed();
            mRun->Step(1);
            check("own picture, style " + std::to_string(style) + ", language " + std::to_string(language));
        }
        for (int result = int(ImportResult::Added); result <= int(ImportResult::NoDataFolder); ++result) {
            const int id = PictureInbox::TextFor(ImportResult(result));
            if (id >= 0) {
                Find("Inbox")->GetComponent<PictureInbox>()->Display(
                    id, PictureInbox::DisplayName(std::string(60, 'W') + ".jpg"));
                mRun->Step(1);
                check("banner " + std::to_string(id) + ", language " + std::to_string(language));
            }
        }
        // A picture's progress, and a hundred refusals told together.
        auto withNumber = [](std::string aText, const std::string& aNumber) {
            return aText.replace(aText.find('#'), 1, aNumber);
        };
        for (int id : {281, 282}) {
            Find("Inbox")->GetComponent<PictureInbox>()->Display(
                id, withNumber(Localizer::GetString(283), "100") + " " + std::string(60, 'W') + ".jpg",
                withNumber(Localizer::GetString(id), "100"));
            mRun->Step(1);
            check("banner " + std::to_string(id) + ", language " + std::to_string(language));
            mRun->WriteShot(mDir / ("Banner_" + std::to_string(id) + "_" + std::to_string(language) + ".png"));
        }
        mRun->WriteShot(mDir / ("Banner_" + std::to_string(language) + ".png"));
        // The score table with every line, the next pack's note, every pack's name as the one unlocked,
        // and the hint under the table.
        Page::SetPage("Page_Game");
        mRun->Step(1);
        PageGame* game = Find("Page_Game")->GetComponent<PageGame>();
        game->InitScore();
        for (int line = 1; line < 6; ++line) {
            game->ShowLine(line);
        }
        MyTools::SetLabel(Find("TapHint"), Localizer::GetString(222));
        Find("TapHint")->SetActive(true);
        for (int pack = 1; pack < PuzzleLoader::GetPackCount(); ++pack) {
            game->ShowUnlocked(pack, true);
            check("score table, pack " + std::to_string(pack) + ", language " + std::to_string(language));
        }
        mRun->WriteShot(mDir / ("Score_" + std::to_string(language) + ".png"));
        Page::SetPage("Page_Main");
        mRun->Step(1);
        // The main page's messages about the progress file, with a long path as their detail.
        Page::SetPage("Page_Main");
        mRun->Step(1);
        for (int kind = 0; kind <= int(SaveData::StoreNotice::SaveFailed); ++kind) {
            SaveData::mNotices.push_back(
                {SaveData::StoreNotice(kind), "/home/a-player-with-a-long-name/.local/share/Zelkor/Jigsaw/"
                                              "prefs.damaged-20261225-101530"});
            Find("Page_Main")->GetComponent<PageMain>()->StoreMessagePressed();
            mRun->Step(1);
            ASSERT_TRUE(Find("StoreMessage")->IsActiveInHierarchy());
            check("store message " + std::to_string(kind) + ", language " + std::to_string(language));
            mRun->WriteShot(mDir / ("StoreMessage_" + std::to_string(language) + "_" + std::to_string(kind) + ".png"));
        }
        Find("Page_Main")->GetComponent<PageMain>()->StoreMessagePressed();
        mRun->Step(1);
        EXPECT_FALSE(Find("StoreMessage")->IsActiveInHierarchy());
    }
}

// File names as banners show them: whole when short; over 40 characters shortened in the middle, the
// extension kept; bytes that are no UTF-8, and characters no installed font has, written out as bytes;
// control characters left out.
TEST(PictureInboxNames, NamesAreShortenedInTheMiddleAndShownLegibly) {
    const std::string ellipsis = "\xE2\x80\xA6";
    const auto noHan = [](char32_t aC) { return aC < 0x4E00 || aC > 0x9FFF; };
    struct Case {
        std::string name;
        bool withFonts;  // every character drawable, else none of the Han ones
        std::string shown;
    };
    const std::vector<Case> cases{
        {"lake.jpg", true, "lake.jpg"},
        {std::string(40, 'a'), true, std::string(40, 'a')},
        {std::string(36, 'a') + "b.jpg", true, std::string(20, 'a') + ellipsis + std::string(14, 'a') + "b.jpg"},
        {"Holiday " + std::string(50, 'x') + " final.jpeg", true,
         "Holiday " + std::string(12, 'x') + ellipsis + std::string(8, 'x') + " final.jpeg"},
        {"tab\there.png", true, "tabhere.png"},
        {"caf\xE9.jpg", true, "caf\\xE9.jpg"},
        {"\xE6\xB9\x96.jpg", true, "\xE6\xB9\x96.jpg"},
        {"\xE6\xB9\x96.jpg", false, "\\xE6\\xB9\\x96.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureInbox::DisplayName(c.name, c.withFonts ? std::function<bool(char32_t)>() : noHan), c.shown)
            << c.name;
    }
    // A long name of characters no font has: still its start, an ellipsis, its end with the extension.
    std::string han;
    for (int i = 0; i < 30; ++i) {
        han += "\xE6\xB9\x96";
    }
    const std::string shown = PictureInbox::DisplayName(han + ".png", noHan);
    EXPECT_EQ(shown.rfind("\\xE6", 0), 0u);
    EXPECT_NE(shown.find(ellipsis), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 4), ".png");
    EXPECT_LE(shown.size(), 40u + 3u);
}

// "Best" and "Time" stand either side of the stars' middle as one centred pair, however unequal the words
// of the language ("Legjobb idő").
TEST_F(PagesFixture, BestTimeStandsCentredUnderTheStarsInEveryLanguage) {
    SaveData::mShowTimes = 1;
    SaveData::SetPuzzlePlayed(1);
    SaveData::mPlayTime = 75;
    SaveData::SetPuzzleTime(1);
    for (int language = 0; language < 4; ++language) {
        Localizer::Load(language);
        Page::SetPage("Page_Select");
        mRun->Step(1);
        Node* cell = Find("Puzzle_1");
        Node* best = MyTools::FindObjectReq(cell, "LabelBest");
        Node* time = MyTools::FindObjectReq(cell, "LabelTime");
        ASSERT_NE(best, nullptr);
        ASSERT_NE(time, nullptr);
        // "LabelBest" ends at its x, "LabelTime" begins at its x.
        const float left = best->GetLocalPosition().x - float(MyTools::GetLabelWidth(best));
        const float right = time->GetLocalPosition().x + float(MyTools::GetLabelWidth(time));
        EXPECT_NEAR((left + right) * 0.5f, MyTools::FindObjectReq(cell, "Star2")->GetLocalPosition().x, 1.0f)
            << TextOf(best) << " " << TextOf(time);
        EXPECT_NEAR(time->GetLocalPosition().x - best->GetLocalPosition().x, 12.0f, 0.01f);
        Page::SetPage("Page_Main");
        mRun->Step(1);
    }
}

// A desktop mouse resting on a button lights it; a touch, a held button, a disabled button or the mouse
// leaving the window do not.
TEST_F(PagesFixture, TheMouseLightsTheButtonItRestsOnAndTouchesNever) {
    Node* play = FindIn("Page_Main", "ButtonPlay");
    Node* options = FindIn("Page_Main", "ButtonOptions");
    Node* cont = FindIn("Page_Main", "ButtonContinue");
    ASSERT_FALSE(Interactable(cont));
    auto lit = [](Node* aButton) { return MyTools::FindObjectReq(aButton, "Hover")->IsActiveSelf(); };
    auto centre = [&](Node* aNode) {
        const eng::Rect r = aNode->GetRect();
        return Engine().WorldToScreen(aNode->LocalToWorld({r.x + r.w / 2, r.y + r.h / 2}));
    };
    EXPECT_FALSE(lit(play));
    Pointer(eng::InputEvent::Type::MouseMove, centre(play));
    mRun->Step(1);
    EXPECT_TRUE(lit(play));
    EXPECT_FALSE(lit(options));
    Pointer(eng::InputEvent::Type::MouseMove, centre(options));
    mRun->Step(1);
    EXPECT_FALSE(lit(play));
    EXPECT_TRUE(lit(options));
    Pointer(eng::InputEvent::Type::MouseMove, centre(cont));
    mRun->Step(1);
    EXPECT_FALSE(lit(cont));
    EXPECT_FALSE(lit(options));
    // Pressed, the button shows its pressed look instead.
    Pointer(eng::InputEvent::Type::MouseMove, centre(play));
    Pointer(eng::InputEvent::Type::MouseDown, centre(play));
    mRun->Step(1);
    EXPECT_FALSE(lit(play));
    Pointer(eng::InputEvent::Type::MouseMove, {1.0f, 1.0f});
    mRun->Step(1);
    Pointer(eng::InputEvent::Type::MouseUp, {1.0f, 1.0f});
    mRun->Step(1);
    EXPECT_EQ(Page::GetShownName(), "Page_Main");
    Pointer(eng::InputEvent::Type::MouseMove, centre(play));
    mRun->Step(1);
    ASSERT_TRUE(lit(play));
    // A touch (even away from the button) ends the hover until the mouse moves again.
    Pointer(eng::InputEvent::Type::TouchDown, {2.0f, 2.0f});
    mRun->Step(1);
    EXPECT_FALSE(lit(play));
    Pointer(eng::InputEvent::Type::TouchUp, {2.0f, 2.0f});
    mRun->Step(1);
    EXPECT_FALSE(lit(play));
    Pointer(eng::InputEvent::Type::MouseMove, centre(play));
    mRun->Step(1);
    EXPECT_TRUE(lit(play));
    Pointer(eng::InputEvent::Type::MouseLeave, centre(play));
    mRun->Step(1);
    EXPECT_FALSE(lit(play));
}

// On a phone the back key goes back: options and selection to the main page, the main page out of the game.
// On the desktop it does nothing on these pages.
TEST_F(PagesFixture, BackKeyOnPhoneAndDesktopGoesBack) {
    auto back = [&] {
        mRun->PushKey(eng::InputEvent::Type::KeyDown, eng::Key::Escape);
        mRun->Step(1);
        mRun->PushKey(eng::InputEvent::Type::KeyUp, eng::Key::Escape);
        mRun->Step(1);
        Settle();
    };
    // In a browser Escape belongs to the browser (it leaves fullscreen): the pages leave it alone.
    Engine().SetPlatformKind(eng::PlatformKind::Web);
    Page::SetPage("Page_Option");
    mRun->Step(1);
    back();
    EXPECT_EQ(Page::GetShownName(), "Page_Option");

    for (eng::PlatformKind platform : {eng::PlatformKind::Desktop, eng::PlatformKind::Android}) {
        Engine().SetPlatformKind(platform);
        for (const char* page : {"Page_Option", "Page_Select"}) {
            Page::SetPage(page);
            mRun->Step(1);
            back();
            EXPECT_EQ(Page::GetShownName(), "Page_Main") << page;
        }
    }
    EXPECT_FALSE(Engine().IsQuitRequested());
    back();
    EXPECT_TRUE(Engine().IsQuitRequested());
}

// My pictures' "+": where the platform has a file picker (the web page) it opens it and the cover says so,
// with no folder; elsewhere it is only a sign, and the cover names the folder.
TEST_F(PagesFixture, ThePlusOfMyPicturesOpensAFilePickerWhereThereIsOne) {
    for (const bool picker : {false, true}) {
        SCOPED_TRACE(picker ? "with a picker" : "without");
        int opened = 0;
        if (picker) {
            Engine().SetFilePicker([&opened] { ++opened; });
        }
        Page::SetPage("Page_Select");
        mRun->Step(1);
        Node* cover = Find("MyPictures");
        ASSERT_NE(cover, nullptr);
        Node* plus = MyTools::FindObjectReq(cover, "Plus");
        ASSERT_NE(plus, nullptr);
        EXPECT_EQ(plus->GetComponent<eng::Image>()->raycastTarget, picker);
        EXPECT_EQ(TextOf(MyTools::FindObjectReq(cover, "LabelHow")), Localizer::GetString(picker ? 300 : 61));
        EXPECT_EQ(MyTools::FindObjectReq(cover, "LabelFolder")->IsActiveSelf(), !picker);
        plus->GetComponent<::ButtonClicked>()->Clicked();
        mRun->Step(2);
        EXPECT_EQ(opened, picker ? 1 : 0);
        EXPECT_FALSE(Fader::mIsWorking) << "the \"+\" starts no game";
        EXPECT_EQ(Page::GetShownName(), "Page_Select");
        Restart();
    }
}
