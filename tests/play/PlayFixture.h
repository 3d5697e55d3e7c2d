#pragma once
// A board in play for the tests: cut from a synthetic picture, its pieces at their solved places under a
// board node, each with its drag relay whose receiver (a stand-in for the game page) forwards the
// messages to the board and runs the board once per frame. The board's view is a stand-in as well: it
// has the board node and no hint node, and notes the score table's lines it is asked to show. Sounds play through real players, so a test
// can ask which effect was started.

#include "catalogue/SaveData.h"
#include "cutting/BoardFixture.h"
#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Ui.h"
#include "play/BoardView.h"
#include "play/Piece.h"
#include "shell/TexturedSprite.h"
#include "shell/MyTools.h"
#include "shell/Relays.h"
#include "shell/Sfx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The game page's part in play: the relays' messages go to the board, and the board runs every frame.
class BoardDriver : public eng::Component, public DragReceiver {
public:
    BoardDriver() {
        AddHandler("OnPressStart", [this](int aId) { Forward("OnPressStart", aId); });
        AddHandler("OnPressStop", [this](int aId) { Forward("OnPressStop", aId); });
    }
    void OnDragStep(int aId, eng::Vec2 aMovement) override {
        mMessages.push_back({"OnDrag", aId});
        if (mBoard != nullptr) {
            mBoard->Drag(aId, aMovement);
        }
    }
    void Update() override {
        if (mBoard != nullptr) {
            mBoard->Execute();
        }
    }

    struct Message {
        std::string name;
        int id = 0;
    };
    Picture* mBoard = nullptr;
    std::vector<Message> mMessages;

private:
    void Forward(const std::string& aName, int aId) {
        mMessages.push_back({aName, aId});
        if (mBoard == nullptr) {
            return;
        }
        if (aName == "OnPressStart") {
            mBoard->Select(aId);
        } else {
            mBoard->Drop(aId);
        }
    }
};

// The board's view of its page, with the board node aRoot and no hint node.
class FakeBoardView : public BoardView {
public:
    explicit FakeBoardView(eng::Node* aRoot) : mRoot(aRoot) {}
    eng::Node* GetBoardNode() override { return mRoot; }
    eng::Node* GetHintNode() override { return nullptr; }
    void InitScore() override { mLines = {0}; }
    void SetNumLabel(int aNdx, int aValue) override { mNumbers[size_t(aNdx >= 0 && aNdx < 5 ? aNdx : 5)] = aValue; }
    void ShowLine(int aNdx) override { mLines.push_back(aNdx); }
    void ShowLock(bool aOnOff) override { mLock = aOnOff; }
    void ShowUnlocked(int aPack, bool) override { mUnlockedPack = aPack; }
    void InitPicture() override { ++mPictureSteps; }
    bool DoPicture() override { return ++mPictureSteps > 3; }
    void CloseButtonPressed() override { ++mCloses; }

    eng::Node* mRoot = nullptr;
    std::vector<int> mLines;          // the score table's lines shown, in order
    std::array<int, 6> mNumbers{};    // the numbers of its lines
    bool mLock = false;
    int mUnlockedPack = -1;
    int mPictureSteps = 0;
    int mCloses = 0;
};

class PlayBoard {
public:
    // A aColumns x aRows board of a aWidth x aHeight picture centred on the board origin, in Playing.
    // aBase: the switches and the puzzle of the board.
    PlayBoard(eng::Engine& aEngine, int aWidth, int aHeight, int aColumns, int aRows, STYLE aStyle = JIGSAW,
              int aSeed = 1234, const BoardSettings& aBase = {})
        : mEngine(aEngine) {
        SaveData::mSfx = 1;
        mSound = aEngine.GetScene().CreateNode("Sound");
        Sfx::CreateSfxPlayer(mSound);
        mPage = aEngine.GetScene().CreateNode("Page");
        mDriver = mPage->AddComponent<BoardDriver>();
        mRoot = aEngine.GetScene().CreateNode("Root");
        mView = std::make_unique<FakeBoardView>(mRoot);
        // The hint picture is the next part of the game's; here it stays out of sight and out of reach.
        mHint = aEngine.GetScene().CreateNode("Hint");
        mHint->SetActive(false);

        mBoard = Picture::Create(MakePicture(aWidth, aHeight), -aWidth / 2, -aHeight / 2,
                                 CutSettings(aColumns, aRows, aStyle, true, aSeed, aBase), mView.get());
        EXPECT_NE(mBoard, nullptr);
        const int count = mBoard->mResX * mBoard->mResY;
        for (int n = 0; n < count; ++n) {
            mBoard->CreatePieces(true, mRoot);
        }
        mBoard->FinishCut(mHint);
        mBoard->CreateNeighbourhood();
        mBoard->AddColliders(mPage);
        for (Piece* p = mBoard->GetPieceRoot(); p != nullptr; p = p->mPNext) {
            p->SetPos(p->mIniPos.x, p->mIniPos.y);
            p->SetFrame(0);
        }
        mBoard->SetGamePhase(GamePhase::Playing);
        mDriver->mBoard = mBoard.get();
        StopSounds();
    }
    ~PlayBoard() {
        mDriver->mBoard = nullptr;
        for (eng::Node* node : {mSound, mPage, mRoot, mHint}) {
            node->Destroy();
        }
    }
    PlayBoard(const PlayBoard&) = delete;
    PlayBoard& operator=(const PlayBoard&) = delete;

    Picture& Board() { return *mBoard; }
    Piece& At(int aColumn, int aRow) {
        Piece* p = mBoard->FoundById(aColumn | (aRow << 16));
        EXPECT_NE(p, nullptr) << aColumn << "," << aRow;
        return *p;
    }

    // Pulls the pieces apart so that no two fit: each moves by 40 units per column and row.
    void Spread() {
        for (Piece* p = mBoard->GetPieceRoot(); p != nullptr; p = p->mPNext) {
            p->Move(eng::Vec2{40.0f * float(p->mId & 0xFFFF), 40.0f * float(p->mId >> 16)});
        }
    }
    // Puts aPiece's group so that aPiece lies at aNeighbour's solved offset plus aError.
    static void PlaceBeside(Piece& aPiece, const Piece& aNeighbour, eng::Vec2 aError) {
        const eng::Vec2 solved{aNeighbour.mIniPos.x - aPiece.mIniPos.x, aNeighbour.mIniPos.y - aPiece.mIniPos.y};
        const eng::Vec2 want{aNeighbour.mPos.x - solved.x + aError.x, aNeighbour.mPos.y - solved.y + aError.y};
        aPiece.ReposGroup(eng::Vec2{want.x - aPiece.mPos.x, want.y - aPiece.mPos.y}, false);
    }

    // Whether the effect was started since the last StopSounds (counted, so a short sound the audio device
    // has already played to its end on a slow machine still counts).
    static bool Sounding(SFX aSFX) {
        const eng::AudioSource* source = Sfx::mAudioSource[static_cast<size_t>(aSFX)].Get();
        return source != nullptr && source->GetStartCount() > StartsSeen()[static_cast<size_t>(aSFX)];
    }
    static bool AnyMatchSound() { return Sounding(SFX::Match1) || Sounding(SFX::Match2) || Sounding(SFX::Match3); }
    static void StopSounds() {
        for (int i = 0; i < Sfx::SFX_COUNT; ++i) {
            if (eng::AudioSource* source = Sfx::mAudioSource[static_cast<size_t>(i)].Get()) {
                source->Stop();
                StartsSeen()[static_cast<size_t>(i)] = source->GetStartCount();
            }
        }
    }
    static std::array<int, Sfx::SFX_COUNT>& StartsSeen() {
        static std::array<int, Sfx::SFX_COUNT> seen{};
        return seen;
    }


    // The names of aNode's children, in order (none for no node).
    static std::vector<std::string> ChildNames(const eng::Node* aNode) {
        std::vector<std::string> names;
        for (int i = 0; aNode != nullptr && i < aNode->GetChildCount(); ++i) {
            names.push_back(aNode->GetChild(i)->GetName());
        }
        return names;
    }
    // The names of aPiece's node's children, in order.
    static std::vector<std::string> Children(const Piece& aPiece) { return ChildNames(aPiece.mRoot.Get()); }
    // Where aPiece's shadow lies on the board.
    static eng::Vec2 ShadowPlace(const Piece& aPiece) {
        const eng::Node* shadow = aPiece.GetShadow()->mSpriteObj.Get();
        const eng::Node* host = shadow->GetParent();
        const eng::Vec3 s = shadow->GetLocalPosition();
        const eng::Vec3 h = host->GetLocalPosition();
        return {h.x + s.x, h.y + s.y};
    }
    static eng::Vec2 NodePlace(const Piece& aPiece) {
        const eng::Vec3 p = aPiece.mRoot.Get()->GetLocalPosition();
        return {p.x, p.y};
    }

    eng::Engine& mEngine;
    eng::Node* mSound = nullptr;
    eng::Node* mPage = nullptr;
    eng::Node* mRoot = nullptr;
    eng::Node* mHint = nullptr;
    BoardDriver* mDriver = nullptr;
    std::unique_ptr<FakeBoardView> mView;
    std::unique_ptr<Picture> mBoard;
};

// A headless engine (no window) at the default 540 x 960 screen with a board of 3 x 3 pieces of 40 x 40.
class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        mEngine = std::make_unique<eng::Engine>();
        mEngine->SetLogToStderr(false);
    }
    void TearDown() override { mPlay.reset(); }
    // A board with the switches of mSettings.
    PlayBoard& Make(int aColumns = 3, int aRows = 3, int aWidth = 120, int aHeight = 120) {
        mPlay.reset();
        mPlay = std::make_unique<PlayBoard>(*mEngine, aWidth, aHeight, aColumns, aRows, JIGSAW, 1234, mSettings);
        return *mPlay;
    }
    // One frame of the engine: input, pointer events, the board, drawing.
    void Step(int aFrames = 1) {
        for (int i = 0; i < aFrames; ++i) {
            mEngine->Step(1.0f / 30.0f);
        }
    }

    std::unique_ptr<eng::Engine> mEngine;
    std::unique_ptr<PlayBoard> mPlay;
    BoardSettings mSettings;  // the switches of the boards Make makes
};
