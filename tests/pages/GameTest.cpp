#include "GameFixture.h"

#include "catalogue/PuzzleLoader.h"
#include "platform/Prefs.h"
#include "shell/Fader.h"
#include "shell/Sfx.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

struct PieceState {
    int id;
    float x, y;
    int frame;
    int groupRoot;
};

std::vector<PieceState> Snapshot(Picture* aBoard) {
    std::vector<PieceState> out;
    for (Piece* p = aBoard->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        out.push_back({p->mId, p->mPos.x, p->mPos.y, p->mFrame, p->GetGroupRoot()->mId});
    }
    return out;
}

// The component a press on aHit would reach (a piece's relay, a button, the hint frame), or null: a press on
// the page's background, or on nothing, is a press on the empty board.
const eng::Component* PressTaker(const eng::Graphic* aHit) {
    for (const eng::Node* n = aHit != nullptr ? aHit->GetNode() : nullptr; n != nullptr; n = n->GetParent()) {
        for (const auto& c : n->GetComponents()) {
            if (dynamic_cast<const eng::IPointerDownHandler*>(c.get()) != nullptr ||
                dynamic_cast<const eng::IDragHandler*>(c.get()) != nullptr ||
                dynamic_cast<const eng::IPointerClickHandler*>(c.get()) != nullptr) {
                return c.get();
            }
        }
    }
    return nullptr;
}

} // namespace

TEST_F(GameFixture, ANewGameShowsThePictureThenScattersAndPlays) {
    PageGame::mPuzzleId = 1;
    Page::SetPage("Page_Game");
    mRun->Step(1);
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(Board()->GetGamePhase(), GamePhase::Mixing);
    // The assembled picture stays for at least 0.95 s before the first piece moves.
    mRun->Step(27);
    for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        EXPECT_EQ(p->mPos.x, p->mIniPos.x);
        EXPECT_EQ(p->mPos.y, p->mIniPos.y);
    }
    WaitForPlaying();
    EXPECT_FALSE(PageGame::mIsRotating);
    EXPECT_TRUE(PageGame::mIsShading);
    // Every piece landed on the canvas (its lower-left corner at least).
    const eng::Vec2 canvas = Engine().GetCanvasSize();
    for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        EXPECT_GE(p->mPos.x, -canvas.x / 2);
        EXPECT_LT(p->mPos.x, canvas.x / 2);
        EXPECT_GE(p->mPos.y, -canvas.y / 2);
        EXPECT_LT(p->mPos.y, canvas.y / 2);
    }
}

TEST_F(GameFixture, SolvingByDragsCountsTheScoreAndMarksThePuzzle) {
    SaveData::mShowTimes = 1;
    StartPuzzle(1);
    Solve();
    EXPECT_EQ(GroupOfFirst(), 9);
    mRun->Step(1);
    EXPECT_EQ(Board()->GetGamePhase(), GamePhase::ToCenter);
    EXPECT_TRUE(SaveData::IsPuzzlePlayed(1));
    const int played = SaveData::mPlayTime;
    EXPECT_EQ(SaveData::GetPuzzleTime(1), played);
    // 0.4 s of glide, 2 s of pause, then the count: the score is added and no game stays stored.
    mRun->Step(13);
    EXPECT_EQ(Board()->GetGamePhase(), GamePhase::StartShowResult);
    mRun->Step(62);
    ASSERT_EQ(Board()->GetGamePhase(), GamePhase::DoShowResult);
    const PuzzleDesc* desc = PuzzleLoader::GetPuzzleDesc(1);
    const int expected = 9 + (desc->mDifficulty == 1 ? 0 : desc->mDifficulty == 2 ? 50 : 100) +
                         std::max(0, int(double(desc->mBaseTime) * 1.25) - played);
    EXPECT_EQ(Board()->GetScore(), expected);
    EXPECT_EQ(SaveData::mScore, expected);
    EXPECT_FALSE(SaveData::mSavedGameBuffer.has_value());
    // The table runs to its end; a press then shows the picture, and another closes the page.
    for (int i = 0; i < 2000 && Board()->GetScorePhase() < 8; ++i) {
        mRun->Step(1);
    }
    EXPECT_EQ(Board()->GetScorePhase(), 8);
    mRun->Step(1);
    Pointer(eng::InputEvent::Type::MouseDown, {10, 10});
    mRun->Step(1);
    Pointer(eng::InputEvent::Type::MouseUp, {10, 10});
    mRun->Step(40);
    EXPECT_EQ(Board()->GetGamePhase(), GamePhase::EndShowPicture);
    Pointer(eng::InputEvent::Type::MouseDown, {10, 10});
    mRun->Step(1);
    Pointer(eng::InputEvent::Type::MouseUp, {10, 10});
    Settle();
    EXPECT_EQ(Page::GetShownName(), "Page_Main");

    Restart();  // all of it was written to the store
    EXPECT_EQ(SaveData::mScore, expected);
    EXPECT_TRUE(SaveData::IsPuzzlePlayed(1));
}

TEST_F(GameFixture, LeavingMidGameIsContinuedExactlyInTheNextRun) {
    StartPuzzle(5);
    Solve(Board()->mResX * Board()->mResY - 3);  // a group of three
    mRun->Step(40);
    const std::vector<PieceState> before = Snapshot(Board());
    const int time = SaveData::mPlayTime;
    Click(Find("ButtonClose"));
    Settle();
    EXPECT_EQ(Page::GetShownName(), "Page_Main");
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    EXPECT_EQ(SaveData::mSavedGameBuffer->size(), size_t(4 + 5 * before.size()));

    Restart();
    EXPECT_TRUE(Interactable(Find("ButtonContinue")));
    Click(Find("ButtonContinue"));
    Settle(2);
    ASSERT_NE(Board(), nullptr);
    const std::vector<PieceState> after = Snapshot(Board());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_NEAR(after[i].x, before[i].x, 1e-4f);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-4f);
        EXPECT_EQ(after[i].groupRoot, before[i].groupRoot);
    }
    mRun->Step(31);
    EXPECT_EQ(Board()->GetGamePhase(), GamePhase::Playing);
    EXPECT_GE(SaveData::mPlayTime, time + 1);  // the clock goes on from the stored time
    EXPECT_LE(SaveData::mPlayTime, time + 2);
}

TEST_F(GameFixture, QuittingMidGameKeepsTheGame) {
    StartPuzzle(2);
    mRun->Step(10);
    Engine().Quit();
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    Restart();
    EXPECT_TRUE(Interactable(Find("ButtonContinue")));
}

TEST_F(GameFixture, ANewGameLeftDuringItsScatterKeepsTheStoredGame) {
    StartPuzzle(2);
    Click(Find("ButtonClose"));
    Settle();
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    const std::vector<int> stored = *SaveData::mSavedGameBuffer;
    // A slip: another puzzle tapped, and left at once.
    PageGame::mPuzzleId = 3;
    Page::SetPage("Page_Game");
    mRun->Step(5);
    ASSERT_EQ(Board()->GetGamePhase(), GamePhase::Mixing);
    Page::SetPage("Page_Main");
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    EXPECT_EQ(*SaveData::mSavedGameBuffer, stored);
    EXPECT_TRUE(Interactable(Find("ButtonContinue")));
    // Once the new game is played, it replaces the stored one.
    PageGame::mPuzzleId = 3;
    Page::SetPage("Page_Game");
    mRun->Step(90);
    ASSERT_EQ(Board()->GetGamePhase(), GamePhase::Playing);
    Page::SetPage("Page_Main");
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    EXPECT_EQ((*SaveData::mSavedGameBuffer)[1], 3);
}

TEST_F(GameFixture, LeavingBeforeTheCountStillAddsTheScore) {
    StartPuzzle(1);
    Solve();
    mRun->Step(5);  // finished, gliding to the centre
    ASSERT_EQ(Board()->GetGamePhase(), GamePhase::ToCenter);
    Page::SetPage("Page_Main");
    EXPECT_GT(SaveData::mScore, 0);
    EXPECT_FALSE(SaveData::mSavedGameBuffer.has_value());
}

TEST_F(GameFixture, TheHintSlidesDownAndAnyPressSendsItBack) {
    StartPuzzle(1);
    Board()->SwapHelp();
    mRun->Step(13);
    EXPECT_EQ(Board()->GetHelpPhase(), 2);
    const float shownY = PageGame::mHelpRoot->GetLocalPosition().y;
    EXPECT_NEAR(shownY, Engine().GetCanvasSize().y / 2 - 434.0f, 0.01f);
    Pointer(eng::InputEvent::Type::MouseDown, {5, 5});
    mRun->Step(1);
    Pointer(eng::InputEvent::Type::MouseUp, {5, 5});
    EXPECT_EQ(Board()->GetHelpPhase(), 3);
    mRun->Step(14);
    EXPECT_EQ(Board()->GetHelpPhase(), 0);
    // Turning back halfway: the slide returns from where it is.
    Board()->SwapHelp();
    mRun->Step(5);
    Board()->SwapHelp();
    EXPECT_EQ(Board()->GetHelpPhase(), 3);
    mRun->Step(6);
    EXPECT_EQ(Board()->GetHelpPhase(), 0);
}

// A stored game that cannot be continued starts the main page without continue, and nothing crashes.
TEST_F(GameFixture, DamagedStoredGamesAreDropped) {
    // A sound 3 x 3 game to damage: puzzle 1, picture 1, style and level from the catalogue.
    StartPuzzle(1);
    Click(Find("ButtonClose"));
    Settle();
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    const std::vector<int> good = *SaveData::mSavedGameBuffer;
    auto with = [&](size_t aWord, int aValue) {
        std::vector<int> v = good;
        v[aWord] = aValue;
        return v;
    };
    const int firstLink = 4 + 3;
    struct Case {
        const char* what;
        std::vector<int> words;
    };
    const std::vector<Case> cases{
        {"three words", {good[0], good[1], good[2]}},
        {"level 2", with(0, (good[0] & ~0xFF00) | (2 << 8))},
        {"level 14", with(0, (good[0] & ~0xFF00) | (14 << 8))},
        {"style 10", with(0, (good[0] & ~0xFF0000) | (10 << 16))},
        {"no such picture", with(0, (good[0] & 0x00FFFFFF) | (99 << 24))},
        {"no such puzzle", with(1, 777)},
        {"one word short", std::vector<int>(good.begin(), good.end() - 1)},
        {"frame 1 on a board that does not turn", with(4 + 2, 1)},
        {"frame 7", with(4 + 2, 7)},
        {"a link to no piece", with(firstLink, 0x50005)},
        {"a link to itself", with(firstLink, good.size() > 0 ? 2 | (2 << 16) : 0)},
    };
    for (const Case& c : cases) {
        eng::PrefStore store;
        store.SetFile(mDir / "prefs");
        store.Load();
        store.SetString("mSavedGameBuffer", SaveData::IntArray2String(c.words));
        ASSERT_TRUE(store.Save());
        Restart();
        EXPECT_FALSE(Interactable(Find("ButtonContinue"))) << c.what;
        EXPECT_FALSE(SaveData::mSavedGameBuffer.has_value()) << c.what;
        // The same game reaching the game page's continue: it is dropped there, back to the main page.
        SaveData::mSavedGameBuffer = c.words;
        PageGame::mContinue = true;
        Page::SetPage("Page_Game");
        Settle(40);
        EXPECT_EQ(Page::GetShownName(), "Page_Main") << c.what;
        EXPECT_FALSE(SaveData::mSavedGameBuffer.has_value()) << c.what;
        EXPECT_FALSE(Interactable(Find("ButtonContinue"))) << c.what;
    }
}

namespace {

// The starts of an effect since the last call.
int CountStarts(SFX aSFX) {
    static int seen = 0;
    const eng::AudioSource* source = Sfx::mAudioSource[static_cast<size_t>(aSFX)].Get();
    const int now = source != nullptr ? source->GetStartCount() : 0;
    const int starts = now - seen;
    seen = now;
    return starts;
}

} // namespace

TEST_F(GameFixture, TheScatterSoundPlaysOnceAboutASecondIn) {
    PageGame::mPuzzleId = 3;
    Page::SetPage("Page_Game");
    int starts = 0;
    int firstFrame = -1;
    for (int frame = 1; frame <= 90; ++frame) {
        mRun->Step(1);
        const int n = CountStarts(SFX::Mix);
        if (n > 0 && firstFrame < 0) {
            firstFrame = frame;
        }
        starts += n;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_GE(firstFrame, 29);  // 1 s at 30 frames a second
    EXPECT_LE(firstFrame, 32);
}

TEST_F(GameFixture, ACompletedPuzzleSendsTheHintAway) {
    StartPuzzle(1);
    Solve(1);
    Board()->SwapHelp();
    mRun->Step(5);
    ASSERT_EQ(Board()->GetHelpPhase(), 1);  // sliding down
    // The last piece joins without a press (so only the completion can send the hint back).
    Piece* last = nullptr;
    for (Piece* p = Board()->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        if (!p->IsInGroup(Board()->GetPieceRoot())) {
            last = p;
        }
    }
    ASSERT_NE(last, nullptr);
    Piece::AddGroup(Board()->GetPieceRoot(), last);
    mRun->Step(1);
    EXPECT_EQ(Board()->GetGamePhase(), GamePhase::ToCenter);
    EXPECT_EQ(Board()->GetHelpPhase(), 3);
    mRun->Step(14);
    EXPECT_EQ(Board()->GetHelpPhase(), 0);
}

TEST_F(GameFixture, AContinuedGamePlaysFromItsFirstFrame) {
    StartPuzzle(2);
    mRun->Step(45);
    Page::SetPage("Page_Main");
    const int stored = SaveData::mPlayTime;
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
    PageGame::mContinue = true;
    Page::SetPage("Page_Game");
    EXPECT_EQ(Board()->GetGamePhase(), GamePhase::Mixing);
    mRun->Step(1);
    EXPECT_EQ(Board()->GetGamePhase(), GamePhase::Playing);
    mRun->Step(30);
    EXPECT_EQ(SaveData::mPlayTime, stored + 1);
}

// The real game's board takes both devices on every platform: two fingers zoom and pan it on a desktop
// with a touch screen as on a phone, and a mouse drags the empty board on a phone as on a desktop.
TEST_F(GameFixture, FingersAndTheMousePanAndZoomTheBoardOnPhonesAndDesktops) {
    using Type = eng::InputEvent::Type;
    for (eng::PlatformKind platform : {eng::PlatformKind::Desktop, eng::PlatformKind::Android}) {
        const char* name = platform == eng::PlatformKind::Desktop ? "desktop" : "phone";
        Restart();
        Engine().SetPlatformKind(platform);
        StartPuzzle(1);
        auto touch = [&](Type aType, int aFinger, eng::Vec2 aAt) {
            eng::InputEvent e;
            e.type = aType;
            e.id = aFinger;
            e.position = aAt;
            Engine().PushEvent(e);
        };
        // Apart by 30 pixels each: the zoom grows by their 60 pixels in canvas units x 0.005.
        touch(Type::TouchDown, 0, {150.0f, 480.0f});
        touch(Type::TouchDown, 1, {390.0f, 480.0f});
        mRun->Step(1);
        touch(Type::TouchMove, 0, {120.0f, 480.0f});
        touch(Type::TouchMove, 1, {420.0f, 480.0f});
        mRun->Step(1);
        const float scale = Engine().GetCanvasScale();
        EXPECT_NEAR(Board()->GetZoom(), 1.0f + 60.0f / scale * 0.005f, 1e-5f) << name;
        touch(Type::TouchUp, 0, {120.0f, 480.0f});
        touch(Type::TouchUp, 1, {420.0f, 480.0f});
        mRun->Step(2);
        ASSERT_EQ(Board()->GetInputState(), 0) << name;

        // A point of the board where no piece or control takes the press.
        std::optional<eng::Vec2> empty;
        for (float y = 200.0f; y < 800.0f && !empty; y += 10.0f) {
            for (float x = 20.0f; x < 520.0f && !empty; x += 10.0f) {
                if (PressTaker(Engine().HitTest({x, y})) == nullptr) {
                    empty = eng::Vec2{x, y};
                }
            }
        }
        ASSERT_TRUE(empty.has_value()) << name;
        const std::vector<PieceState> pieces = Snapshot(Board());
        const eng::Vec2 origin = ToScreen({0.0f, 0.0f});
        Pointer(Type::MouseDown, *empty);
        mRun->Step(1);
        Pointer(Type::MouseMove, {empty->x + 33.0f, empty->y - 21.0f});
        mRun->Step(1);
        Pointer(Type::MouseUp, {empty->x + 33.0f, empty->y - 21.0f});
        mRun->Step(1);
        const eng::Vec2 moved = ToScreen({0.0f, 0.0f});
        EXPECT_NEAR(moved.x - origin.x, 33.0f, 0.01f) << name;
        EXPECT_NEAR(moved.y - origin.y, -21.0f, 0.01f) << name;
        const std::vector<PieceState> after = Snapshot(Board());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(after[i].x, pieces[i].x) << name << " piece " << pieces[i].id;
            EXPECT_EQ(after[i].y, pieces[i].y) << name << " piece " << pieces[i].id;
        }
    }
}

// A slow frame (a loaded phone or browser) takes a whole touch drag's press and moves at once: the piece
// still goes exactly as far as the finger did once the finger rests before it lifts.
TEST_F(GameFixture, ATouchDragWhoseEventsComeBunchedIntoFewFramesLandsWhereTheFingerWent) {
    StartPuzzle(1);
    for (int perFrame : {1, 3, 9}) {
        SCOPED_TRACE("events per frame " + std::to_string(perFrame));
        Piece* piece = Board()->GetPieceRoot()->mPNext;
        const eng::Vec2 before = piece->mPos;
        const eng::Vec2 grab = piece->GetGrabPoint();
        const eng::Vec2 from = ToScreen(grab);
        const eng::Vec2 to = ToScreen({grab.x + 60.0f, grab.y + 40.0f});
        int queued = 0;
        auto push = [&](eng::InputEvent::Type aType, eng::Vec2 aAt) {
            eng::InputEvent e;
            e.type = aType;
            e.position = aAt;
            Engine().PushEvent(e);
            if (++queued % perFrame == 0) {
                mRun->Step(1);
            }
        };
        push(eng::InputEvent::Type::TouchDown, from);
        for (int k = 1; k <= 8; ++k) {
            const float t = float(k) / 8.0f;
            push(eng::InputEvent::Type::TouchMove, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        mRun->Step(3);
        push(eng::InputEvent::Type::TouchUp, to);
        mRun->Step(10);
        EXPECT_NEAR(piece->mPos.x - before.x, 60.0f, 0.01f);
        EXPECT_NEAR(piece->mPos.y - before.y, 40.0f, 0.01f);
    }
}
