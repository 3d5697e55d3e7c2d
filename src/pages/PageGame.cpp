/*
 * Runs a puzzle game from the opening of its page to the close. PageStart rebuilds the stored
 * board or cuts a new one; after that Update advances the board once a frame through
 * Picture::Execute and mirrors its phase in the preview, hint, progress and timer. Presses, drags
 * and taps go on to mPicture, which is null whenever no board stands, so these handlers test it
 * first. The score, lock and result picture methods only drive nodes of the page. PageStop stores
 * the game before it takes the board down.
 */
#include "pages/PageGame.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "cutting/Picture.h"
#include "pages/PageFields.h"
#include "pages/PicturePreview.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "play/KeptGames.h"
#include "shell/Fader.h"
#include "shell/Localizer.h"
#include "shell/MyTools.h"
#include "shell/Relays.h"
#include "shell/Sfx.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int TEXT_PACK_UNLOCKED = 220;
constexpr int TEXT_OPENS_NEXT = 221;
constexpr int TEXT_TAP_TO_CONTINUE = 222;
// The progress stands this far under the timer (layout units), or in its place when times are hidden.
constexpr float PROGRESS_BELOW_TIMER = 74.0f;

// A reference without a node is passed over, so callers need no test of their own.
void SetActive(const eng::NodeRef& aNode, bool aOn) {
    if (eng::Node* n = aNode.Get()) {
        n->SetActive(aOn);
    }
}

} // namespace

PageGame::PageGame() {
    AddHandler("CloseButtonPressed", [this](int) { CloseButtonPressed(); });
    AddHandler("HelpButtonPressed", [this](int) { HelpButtonPressed(); });
    AddHandler("TidyButtonPressed", [this](int) { TidyButtonPressed(); });
    AddHandler("PreviewButtonPressed", [this](int) { PreviewButtonPressed(); });
    AddHandler("OnPressStart", [this](int aId) { OnPressStart(aId); });
    AddHandler("OnPressStop", [this](int aId) { OnPressStop(aId); });
    AddHandler("OnTap", [this](int aId) { OnTap(aId); });
}

PageGame::~PageGame() {
    // Cleared only while it still names this page: another page that has taken the pointer over
    // keeps it.
    if (mPageGame == this) {
        mPageGame = nullptr;
    }
}

std::string PageGame::GetPicName(int aNdx) { return OwnPictures::PicturePath(aNdx); }

bool PageGame::CheckStoredGame() { return Picture::CheckStoredGame(); }

BoardSettings PageGame::GetBoardSettings() {
    BoardSettings settings;
    settings.mPictureNdx = mPictureNdx;
    settings.mShape = STYLE(mShape);
    settings.mLevel = mLevel;
    // The page's mLevel already includes RES_MIN, unlike the level in a PuzzleDesc. It is asked
    // for both across and down; BuildBoard takes the grid really cut from mResX and mResY.
    settings.mColumns = mLevel;
    settings.mRows = mLevel;
    settings.mPuzzleId = mPuzzleId;
    settings.mIsQuadratic = mIsQuadratic;
    settings.mIsSlanting = mIsSlanting;
    settings.mIsRotating = mIsRotating;
    settings.mIsShading = mIsShading;
    return settings;
}

bool PageGame::BuildBoard(const BoardSettings& aSettings) {
    const std::string picture = GetPicName(aSettings.mPictureNdx);
    // The offsets of minus half the size centre the picture on the origin of the root.
    mPicture = Picture::Create(picture, -Picture::PIC_X / 2, -Picture::PIC_Y / 2, aSettings, this);
    // On failure mPicture stays null. PageStart then drops a stored game, or leaves the page
    // without a board for a new one.
    if (mPicture == nullptr) {
        GetEngine().Log("PageGame: the picture " + picture + " cannot be cut");
        return false;
    }
    const int pieces = mPicture->mResX * mPicture->mResY;
    // One call for each cell of the grid. The neighbourhood, colliders and start positions come
    // after the loop so that they work on the full set of pieces.
    for (int i = 0; i < pieces; ++i) {
        mPicture->CreatePieces(false, mRoot.Get());
    }
    mPicture->CreateNeighbourhood();
    mPicture->AddColliders(GetNode());
    mPicture->SetIniPos();
    return true;
}

void PageGame::PageStart() {
    // Done before the new picture is loaded, and after PageStop has let go of the last game's
    // board and preview texture, so the two pictures need not be held together.
    GetEngine().GetResources().UnloadUnused();
    mPageGame = this;
    mRoot = MyTools::AddChild(mGameRoot.Get(), "Root");
    mHelpRoot = MyTools::AddChild(mGameRoot.Get(), "HelpRoot");
    // No real time equals -1, so the first frame that shows the timer writes its label.
    mPlayTime = -1;
    SetActive(mTimerRoot, SaveData::mShowTimes != 0);
    SetActive(mScoreRoot, false);
    SetActive(mTapHint, false);
    if (eng::Node* picture = mResultPicture.Get(); picture != nullptr && picture->GetParent() != nullptr) {
        picture->GetParent()->SetActive(false);
    }
    // A lock animation of the last game must not run on into this one.
    mLockAnim = false;
    if (eng::Node* lock = LockNode()) {
        lock->SetActive(false);
    }
    mClosing = false;
    mPicture.reset();
    ShowTable();
    HidePreview();
    SetPreviewButton();

    // No count of joins equals -1 either, which makes ShowProgress draw the first one.
    mShownJoins = -1;
    SetActive(mProgressRoot, false);
    // With mContinue set, ResumeStartedGame is not called at all: mFresh keeps its value and no
    // new game is noted.
    const bool resume = mContinue || ResumeStartedGame();
    // A wish to resume with an empty buffer falls through to the start of a new puzzle.
    if (resume && SaveData::mSavedGameBuffer) {
        BoardSettings stored;
        if (Picture::LoadGameSettings(stored)) {
            // The stored game's settings become the page's, which the other pages read.
            mPictureNdx = stored.mPictureNdx;
            mShape = stored.mShape;
            mLevel = stored.mLevel;
            mIsQuadratic = stored.mIsQuadratic;
            mIsSlanting = stored.mIsSlanting;
            mIsShading = stored.mIsShading;
            mIsRotating = stored.mIsRotating;
            mPuzzleId = stored.mPuzzleId;
            // Load puts the stored state on a finished board. The && matters: after a failed
            // BuildBoard there is no mPicture to load into.
            if (BuildBoard(stored) && mPicture->Load()) {
                return;
            }
        }
        // A stored game that cannot be continued is dropped: back to the main page, without continue.
        if (SaveData::mSavedGameBuffer) {
            Picture::DropStoredGame("it cannot be built");
        }
        mPicture.reset();
        // The page is not left from here: Update does it once the running fade is over.
        mClosing = true;
        return;
    }
    std::optional<PuzzleDesc> desc = OwnPictures::FindPuzzleDesc(mPuzzleId);  // the catalogue's, or an own one
    // An unknown id falls back to puzzle 1, and mPuzzleId changes with it so that the settings and
    // the board name the same puzzle.
    if (!desc) {
        mPuzzleId = 1;
        desc = OwnPictures::FindPuzzleDesc(mPuzzleId);
    }
    if (!desc) {
        GetEngine().Log("PageGame: the catalogue has neither the puzzle asked for nor puzzle 1");
        return;
    }
    mPictureNdx = desc->mPictureNdx;
    // From here on mLevel is a resolution: catalogue level 0 becomes RES_MIN.
    mLevel = desc->mLevel + Picture::RES_MIN;
    mShape = desc->mShape;
    mIsQuadratic = desc->mIsQuadratic;
    mIsSlanting = desc->mIsSlanting;
    // Rotation is the player's setting at the start of a new game; a resumed one keeps the value
    // it was stored with.
    mIsRotating = SaveData::mRotation != 0;
    mIsShading = true;
    if (BuildBoard(GetBoardSettings())) {
        mPicture->MixPieces();
    }
}

bool PageGame::ResumeStartedGame() {
    const bool fresh = mFresh;
    // The wish for a fresh start holds for one call only, so the next opening of the page may
    // resume again.
    mFresh = false;
    // The game in the buffer is tried first; only when it belongs to another puzzle is a kept game
    // of this one looked for. Either way the stored game is then ready for PageStart.
    if (!fresh && (KeptGames::IsStoredGameOf(mPuzzleId) || KeptGames::Resume(mPuzzleId))) {
        return true;
    }
    // Reached both when a fresh game was asked for and when this puzzle has no game to go on with.
    KeptGames::NoteNewGame();
    return false;
}

void PageGame::ShowProgress() {
    eng::Node* root = mProgressRoot.Get();
    if (root == nullptr) {
        return;
    }
    // mPicture is used without a test, so the method may only be called while a board stands;
    // Update makes sure of that.
    const GameProgress progress = KeptGames::OfBoard(*mPicture);
    // The label and bar are touched only when the count changes, not in each frame.
    if (progress.mMade == mShownJoins && root->IsActiveSelf()) {
        return;
    }
    mShownJoins = progress.mMade;
    // Without the timer the progress takes the timer's place in the top bar.
    if (const eng::Node* timer = mTimerRoot.Get()) {
        const eng::Vec3 at = root->GetLocalPosition();
        // With the timer at y 100 the progress stands at 26, or at 100 when times are hidden.
        const float y = timer->GetLocalPosition().y - (SaveData::mShowTimes != 0 ? PROGRESS_BELOW_TIMER : 0.0f);
        root->SetLocalPosition(eng::Vec3{at.x, y, at.z});
    }
    MyTools::SetLabel(mProgressLabel.Get(), std::to_string(progress.mMade) + " / " + std::to_string(progress.mNeeded));
    if (eng::Node* bar = mProgressBar.Get(); bar != nullptr && bar->GetParent() != nullptr) {
        const float full = bar->GetParent()->Layout().sizeDelta.x;
        // The parent's width is the full bar: 3 of 12 joins in a parent 200 wide give 50. A board
        // that needs no joins counts as complete, which also avoids a division by zero.
        const float part = progress.mNeeded > 0 ? float(progress.mMade) / float(progress.mNeeded) : 1.0f;
        bar->Layout().sizeDelta.x = full * std::clamp(part, 0.0f, 1.0f);
    }
    root->SetActive(true);
}

void PageGame::UpdatePreview() {
    eng::Node* node = mPreview.Get();
    if (node == nullptr) {
        return;
    }
    // Without a board the phase is set to one that shows no preview, so the test below ends before
    // it reaches mPicture->GetHelpPhase().
    const GamePhase phase = mPicture != nullptr ? mPicture->GetGamePhase() : GamePhase::EndShowPicture;
    const bool show = SaveData::mPreview != 0 && (phase == GamePhase::Mixing || phase == GamePhase::Playing) &&
                      mPicture->GetHelpPhase() == 0;
    if (show != node->IsActiveSelf()) {
        node->SetActive(show);
    }
    if (auto* preview = node->GetComponent<PicturePreview>(); preview != nullptr && show) {
        // The texture is loaded when the preview is first shown in a game, so a player who keeps
        // it off never loads it here. HidePreview resets the flag for the next game.
        if (!mPreviewSet) {
            preview->SetPicture(GetEngine().GetResources().LoadTexture(GetPicName(mPictureNdx)));
            mPreviewSet = true;
        }
        preview->KeepOnCanvas();
    }
}

void PageGame::SetPreviewButton() {
    MyTools::SetSprite(mButtonPreview.Get(), SaveData::mPreview != 0 ? mPreview_On_spr : mPreview_Off_spr);
}

void PageGame::HidePreview() {
    if (eng::Node* node = mPreview.Get()) {
        node->SetActive(false);
        // The picture's texture goes with the game.
        if (auto* preview = node->GetComponent<PicturePreview>()) {
            preview->SetPicture(nullptr);
        }
    }
    mPreviewSet = false;
}

void PageGame::PreviewButtonPressed() {
    Sfx::playSFX(SFX::Button);
    SaveData::mPreview = SaveData::mPreview == 0 ? 1 : 0;
    SaveData::Save();
    SetPreviewButton();
    UpdatePreview();
}

void PageGame::StoreGame() {
    if (mPicture == nullptr) {
        return;
    }
    const GamePhase phase = mPicture->GetGamePhase();
    // The IsScoreAwarded test keeps one game from being counted twice, as when a pause stores it
    // and the page is stopped afterwards.
    if ((phase == GamePhase::ToCenter || phase == GamePhase::StartShowResult) && !mPicture->IsScoreAwarded()) {
        // Finished, but the count has not begun: the points and the unlock are the player's all the same.
        mPicture->AwardScore();
        // A finished game leaves no stored board to continue. The save comes after both changes,
        // so points and emptied buffer are written together.
        SaveData::mSavedGameBuffer.reset();
        SaveData::Save();
        return;
    }
    mPicture->Save();
}

void PageGame::PageStop() {
    // Has to come first: it reads the board that the lines below take apart.
    StoreGame();
    if (eng::Node* root = mRoot.Get()) {
        root->Destroy();
    }
    if (eng::Node* help = mHelpRoot.Get()) {
        help->Destroy();
    }
    mRoot = nullptr;
    mHelpRoot = nullptr;
    mPicture.reset();
    mLockAnim = false;
    HidePreview();
}

void PageGame::OnApplicationQuit() {
    // Closing the window must not lose the game in progress nor a score not yet counted.
    if (mPicture != nullptr) {
        // Called before StoreGame so that the stored game includes the time caught up.
        mPicture->CatchUpPlayTime();
    }
    StoreGame();
}

void PageGame::OnApplicationPause(bool aPaused) {
    // A phone may end an application in the background without warning: store the game, keep playing.
    if (aPaused) {
        if (mPicture != nullptr) {
            mPicture->CatchUpPlayTime();
        }
        StoreGame();
    }
}

void PageGame::ShowTable() {
    const int table = SaveData::mTable;
    // An index outside the list leaves the background as it is.
    if (table < 0 || size_t(table) >= mTables.size()) {
        return;
    }
    // A table missing from the assets leaves the one shown before.
    if (std::shared_ptr<eng::Sprite> sprite = GetEngine().GetResources().LoadSprite(mTables[size_t(table)])) {
        MyTools::SetSprite(mBackground.Get(), sprite);
    } else {
        GetEngine().Log("PageGame: no table sprite " + mTables[size_t(table)]);
    }
}

void PageGame::ShowPlayTime(int aSeconds) { MyTools::SetLabel(mTimerLabel.Get(), MyTools::FormatTime(aSeconds)); }

void PageGame::Update() {
    if (BackPressed()) {
        CloseButtonPressed();
    }
    // CloseButtonPressed begins a fade of its own, so the close asked for by PageStart waits until
    // the current one has ended. The flag is cleared first to make it happen once.
    if (mClosing && !Fader::mIsWorking) {
        mClosing = false;
        CloseButtonPressed();
    }
    if (mPicture == nullptr) {
        return;
    }
    mPicture->Execute();
    // Execute works with a board that was given this page and may end the game through it, which
    // resets mPicture; hence the second test.
    if (mPicture == nullptr) {
        return;
    }
    UpdatePreview();
    // Once a press goes on (the count is complete, or the finished picture stands), the page says so.
    const GamePhase phase = mPicture->GetGamePhase();
    const bool waitsForPress = (phase == GamePhase::DoShowResult && mPicture->IsTableComplete()) ||
                               phase == GamePhase::EndShowPicture;
    // The node is changed only when the state flips, so the text is not set again in each frame.
    if (eng::Node* hint = mTapHint.Get(); hint != nullptr && hint->IsActiveSelf() != waitsForPress) {
        if (waitsForPress) {
            MyTools::SetLabel(hint, Localizer::GetString(TEXT_TAP_TO_CONTINUE));
        }
        hint->SetActive(waitsForPress);
    }
    ShowProgress();
    if (SaveData::mShowTimes != 0) {
        // A new game's clock starts when the pieces have landed: until then it reads 0.
        const bool waiting = mPicture->GetGamePhase() == GamePhase::Mixing && !mPicture->IsLoaded();
        const int t = waiting ? 0 : SaveData::mPlayTime;
        // SaveData holds the running time and the member the last one shown; the label is
        // rewritten only when they differ.
        if (t != mPlayTime) {
            mPlayTime = t;
            ShowPlayTime(t);
        }
    }
    if (mLockAnim) {
        mLockCnt += GetEngine().GetDeltaTime();
        if (mLockCnt >= mLockAnimSpeed) {
            // Subtracting the step instead of setting 0 carries the surplus of a long frame over
            // to the next picture. At most one picture is advanced per Update.
            mLockCnt -= mLockAnimSpeed;
            // The sound plays as the animation leaves its first picture, not when the lock
            // appears.
            if (mLockFrame == 0) {
                Sfx::playSFX(SFX::Match3);
            }
            mLockFrame += 1;
            if (mLockFrame < int(mLockAnimSeq.size())) {
                SetLockFrame();
            } else {
                // The last picture of the sequence stays on show.
                mLockAnim = false;
            }
        }
    }
}

void PageGame::CloseButtonPressed() {
    Sfx::playSFX(SFX::Button);
    // The page changes in the callback, when the fader reports ready, not at the press itself.
    Fader::Begin([this] { OnFaderReadyCallbackStart(); });
}

void PageGame::OnFaderReadyCallbackStart() { Page::SetPage("Page_Main"); }

void PageGame::HelpButtonPressed() {
    Sfx::playSFX(SFX::Button);
    if (mPicture != nullptr) {
        mPicture->SwapHelp();
    }
}

void PageGame::TidyButtonPressed() {
    Sfx::playSFX(SFX::Button);
    if (mPicture != nullptr) {
        mPicture->Tidy();
    }
}

void PageGame::OnPressStart(int mId) {
    if (mPicture != nullptr) {
        mPicture->Select(mId);
    }
}

// This and OnDragAhead are not among the handlers added in the constructor, which pass a single
// int; they need a movement too and are called directly.
void PageGame::OnDragStep(int mId, eng::Vec2 aMovement) {
    if (mPicture != nullptr) {
        mPicture->Drag(mId, aMovement);
    }
}

void PageGame::OnDragAhead(int mId, eng::Vec2 aMovement) {
    if (mPicture != nullptr) {
        mPicture->DrawDragAhead(mId, aMovement);
    }
}

void PageGame::OnPressStop(int mId) {
    if (mPicture != nullptr) {
        mPicture->Drop(mId);
    }
}

void PageGame::OnTap(int mId) {
    if (mPicture != nullptr) {
        mPicture->Tap(mId);
    }
}

void PageGame::InitScore() {
    MyTools::SetLabel(mLabelGrats.Get(), Localizer::GetString(24));
    MyTools::SetLabel(mLabelDesc.Get(), Localizer::GetString(25));
    const int g = MyTools::GetLabelWidth(mLabelGrats.Get());
    const int d = MyTools::GetLabelWidth(mLabelDesc.Get());
    if (eng::Node* line = mLine.Get()) {
        // The line is 2 wider than the wider of the two labels.
        line->Layout().sizeDelta.x = float(std::max(g, d) + 2);
    }
    // The squares stand 20 beyond the ends of the upper label. Integer halves are used: a width of
    // 101 gives -70 and 70.
    MyTools::SetLocalX(mSquareLeft.Get(), float(-(g / 2) - 20));
    MyTools::SetLocalX(mSquareRight.Get(), float(g / 2 + 20));
    const eng::NodeRef* captions[] = {&mLabelBonusPiece, &mLabelBonusDiff, &mLabelBonusTime,
                                      &mLabelSum,        &mLabelNewPoints, &mLabelNext};
    for (int i = 0; i < 6; ++i) {
        // Text ids 41 to 46 follow the order of the captions array, and SetNumLabel uses the same
        // order for the numbers, so all three must change together.
        MyTools::SetLabel(captions[i]->Get(), Localizer::GetString(41 + i));
        SetNumLabel(i, 0);
    }
    // Step 0 is left as it is; the others stay hidden until ShowLine reveals them one at a time.
    for (size_t i = 1; i < mStep.size(); ++i) {
        SetActive(mStep[i], false);
    }
    SetActive(mLabelUnlocked, false);
    SetActive(mLabelUnlockedName, false);
    SetActive(mLabelNextNote, false);
    SetActive(mScoreRoot, true);
}

void PageGame::SetNumLabel(int aNdx, int aValue) {
    const eng::NodeRef* numbers[] = {&mNumPiece, &mNumDiff, &mNumTime, &mNumSum, &mNumNewPoints, &mNumNextPoints};
    // Indexes 0 to 4 pick their own label and anything else the last one, so 5, 7 and -1 all write
    // to mNumNextPoints.
    const int index = aNdx >= 0 && aNdx < 5 ? aNdx : 5;
    MyTools::SetLabel(numbers[index]->Get(), std::to_string(aValue));
}

void PageGame::ShowLine(int aNdx) {
    if (aNdx >= 0 && aNdx < int(mStep.size())) {
        SetActive(mStep[size_t(aNdx)], true);
    }
}

eng::Node* PageGame::LockNode() const {
    // The lock hangs under step 5, so the order of mStep in the scene file matters. With fewer
    // steps there is no lock, and the callers accept null.
    return mStep.size() > 5 ? MyTools::FindObjectReq(mStep[5].Get(), "Lock") : nullptr;
}

void PageGame::ShowLock(bool aOnOff) {
    eng::Node* lock = LockNode();
    if (lock == nullptr) {
        return;
    }
    lock->SetActive(aOnOff);
    if (aOnOff) {
        // The negative start holds the first picture half a second longer: with a step of 0.1 the
        // second one comes after 0.6 seconds.
        mLockCnt = -0.5f;
        mLockAnim = true;
        mLockFrame = 0;
        SetLockFrame();
    }
}

void PageGame::ShowUnlocked(int aPack, bool aNextReached) {
    // A pack number of 0 or less means that none was unlocked. An unknown pack is treated the same
    // way, and both labels are hidden.
    const ShopDesc* pack = aPack > 0 ? PuzzleLoader::GetShopDesc(aPack) : nullptr;
    if (pack != nullptr) {
        MyTools::SetLabel(mLabelUnlocked.Get(), Localizer::GetString(TEXT_PACK_UNLOCKED));
        MyTools::SetLabel(mLabelUnlockedName.Get(), Localizer::GetString(pack->mNameId));
    }
    SetActive(mLabelUnlocked, pack != nullptr);
    SetActive(mLabelUnlockedName, pack != nullptr);
    if (aNextReached) {
        MyTools::SetLabel(mLabelNextNote.Get(), Localizer::GetString(TEXT_OPENS_NEXT));
    }
    SetActive(mLabelNextNote, aNextReached);
}

void PageGame::SetLockFrame() {
    eng::Node* lock = LockNode();
    auto* image = lock != nullptr ? lock->GetComponent<eng::Image>() : nullptr;
    if (image == nullptr || mLockFrame < 0 || mLockFrame >= int(mLockAnimSeq.size())) {
        return;
    }
    // The sequence counts pictures from 1: an entry of 3 shows mLockFrames[2]. An entry of 0 turns
    // into a huge index, which the range test below rejects.
    const size_t frame = size_t(mLockAnimSeq[size_t(mLockFrame)] - 1);
    if (frame >= mLockFrames.size() || mLockFrames[frame] == nullptr) {
        return;
    }
    image->sprite = mLockFrames[frame];
    const eng::Rect r = mLockFrames[frame]->rect;
    // The node takes the size of each picture, so pictures of different sizes are not stretched.
    lock->Layout().sizeDelta = {r.w, r.h};
}

void PageGame::InitPicture() {
    eng::Node* node = mResultPicture.Get();
    if (node == nullptr) {
        return;
    }
    if (auto* image = node->GetComponent<eng::RawImage>()) {
        image->texture = GetEngine().GetResources().LoadTexture(GetPicName(mPictureNdx));
        // The full size, close to 3 by 4, that DoPicture grows to from nothing.
        mPicX = 770;
        mPicY = 1026;
        node->Layout().sizeDelta = {0.0f, 0.0f};
        mPicTime = 0.0f;
    }
    if (node->GetParent() != nullptr) {
        node->GetParent()->SetActive(true);
    }
}

bool PageGame::DoPicture() {
    // Growth takes 1 / 1.2, about 0.83 seconds. The stored value is held at 1, while the unclamped
    // p tells the caller when it is done, even if there is no node to show.
    const float p = mPicTime + GetEngine().GetDeltaTime() * 1.2f;
    mPicTime = std::min(p, 1.0f);
    if (eng::Node* node = mResultPicture.Get()) {
        if (node->GetComponent<eng::RawImage>() != nullptr) {
            // Sizes are rounded to whole units. At mPicTime 0.5 the picture is 385 by 513 and
            // turned by 180 degrees; at 1 it has made one full turn and stands upright.
            node->Layout().sizeDelta = {float(int(float(mPicX) * mPicTime + 0.5f)),
                                        float(int(float(mPicY) * mPicTime + 0.5f))};
        }
        node->SetLocalRotation(mPicTime * 360.0f);
    }
    return p >= 1.0f;
}

void PageGame::Register() {
    RegisterPage<PageGame>("PageGame", [](PageGame& aPage, const nlohmann::json& aFields, eng::LoadContext& aCtx) {
        BindField(aFields, aCtx, "mTimerRoot", aPage.mTimerRoot);
        BindField(aFields, aCtx, "mTimerLabel", aPage.mTimerLabel);
        BindField(aFields, aCtx, "mScoreRoot", aPage.mScoreRoot);
        BindField(aFields, aCtx, "mLabelGrats", aPage.mLabelGrats);
        BindField(aFields, aCtx, "mLabelDesc", aPage.mLabelDesc);
        BindField(aFields, aCtx, "mSquareLeft", aPage.mSquareLeft);
        BindField(aFields, aCtx, "mSquareRight", aPage.mSquareRight);
        BindField(aFields, aCtx, "mLine", aPage.mLine);
        BindField(aFields, aCtx, "mLabelBonusPiece", aPage.mLabelBonusPiece);
        BindField(aFields, aCtx, "mLabelBonusDiff", aPage.mLabelBonusDiff);
        BindField(aFields, aCtx, "mLabelBonusTime", aPage.mLabelBonusTime);
        BindField(aFields, aCtx, "mLabelSum", aPage.mLabelSum);
        BindField(aFields, aCtx, "mLabelNewPoints", aPage.mLabelNewPoints);
        BindField(aFields, aCtx, "mLabelNext", aPage.mLabelNext);
        BindField(aFields, aCtx, "mNumPiece", aPage.mNumPiece);
        BindField(aFields, aCtx, "mNumDiff", aPage.mNumDiff);
        BindField(aFields, aCtx, "mNumTime", aPage.mNumTime);
        BindField(aFields, aCtx, "mNumSum", aPage.mNumSum);
        BindField(aFields, aCtx, "mNumNewPoints", aPage.mNumNewPoints);
        BindField(aFields, aCtx, "mNumNextPoints", aPage.mNumNextPoints);
        // A list of nodes, addressed by position in ShowLine and LockNode, so its order in the
        // scene file counts.
        if (auto it = aFields.find("mStep"); it != aFields.end()) {
            aCtx.BindNodes(*it, aPage.mStep);
        }
        BindField(aFields, aCtx, "mLabelUnlocked", aPage.mLabelUnlocked);
        BindField(aFields, aCtx, "mLabelUnlockedName", aPage.mLabelUnlockedName);
        BindField(aFields, aCtx, "mLabelNextNote", aPage.mLabelNextNote);
        BindField(aFields, aCtx, "mTapHint", aPage.mTapHint);
        BindField(aFields, aCtx, "mResultPicture", aPage.mResultPicture);
        BindField(aFields, aCtx, "mGameRoot", aPage.mGameRoot);
        BindField(aFields, aCtx, "mProgressRoot", aPage.mProgressRoot);
        BindField(aFields, aCtx, "mProgressLabel", aPage.mProgressLabel);
        BindField(aFields, aCtx, "mProgressBar", aPage.mProgressBar);
        aPage.mLockFrames = aCtx.ReadSprites(aFields, "mLockFrames");
        BindField(aFields, aCtx, "mBackground", aPage.mBackground);
        BindField(aFields, aCtx, "mPreview", aPage.mPreview);
        BindField(aFields, aCtx, "mButtonPreview", aPage.mButtonPreview);
        aPage.mPreview_On_spr = aCtx.ReadSprite(aFields, "mPreview_On_spr");
        aPage.mPreview_Off_spr = aCtx.ReadSprite(aFields, "mPreview_Off_spr");
        aPage.mTables.clear();
        if (auto it = aFields.find("mTables"); it != aFields.end() && it->is_array()) {
            for (const nlohmann::json& path : *it) {
                // An entry that is not a string still takes its place as an empty path, so the
                // tables after it keep the index stored in SaveData::mTable.
                aPage.mTables.push_back(path.is_string() ? path.get<std::string>() : std::string());
            }
        }
    });
}
