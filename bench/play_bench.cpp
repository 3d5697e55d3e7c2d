// Board play on the largest board, 13 x 13 pieces: one frame of every piece's motion, and the snap test
// of a group of 168 pieces against the last loose one.

#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Texture.h"
#include "play/BoardView.h"
#include "play/Piece.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int PIC_W = 600;
constexpr int PIC_H = 800;
constexpr int GRID = 13;

std::shared_ptr<eng::Texture> MakePicture() {
    auto texture = std::make_shared<eng::Texture>(PIC_W, PIC_H);
    std::vector<eng::Color32> pixels(static_cast<size_t>(PIC_W * PIC_H));
    for (int y = 0; y < PIC_H; ++y) {
        for (int x = 0; x < PIC_W; ++x) {
            pixels[static_cast<size_t>(x + y * PIC_W)] = eng::Color32{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                                                     static_cast<uint8_t>(x + y), 255};
        }
    }
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

// The page's part: the board node, and nothing else.
struct BenchView : BoardView {
    eng::Node* GetBoardNode() override { return root; }
    eng::Node* GetHintNode() override { return nullptr; }
    void InitScore() override {}
    void SetNumLabel(int, int) override {}
    void ShowLine(int) override {}
    void ShowLock(bool) override {}
    void ShowUnlocked(int, bool) override {}
    void InitPicture() override {}
    bool DoPicture() override { return true; }
    void CloseButtonPressed() override {}
    eng::Node* root = nullptr;
};

// An engine whose frame time is 1/30 s and a 13 x 13 board in play, its pieces at their solved places.
struct Board {
    Board() {
        engine.SetLogToStderr(false);
        root = engine.GetScene().CreateNode("Root");
        view.root = root;
        eng::Node* hint = engine.GetScene().CreateNode("Hint");
        hint->SetActive(false);
        BoardSettings settings;
        settings.mShape = JIGSAW;
        settings.mColumns = GRID;
        settings.mRows = GRID;
        settings.mIsShading = true;
        settings.mLoaded = true;
        settings.mSeed = 4711;
        picture = Picture::Create(MakePicture(), -PIC_W / 2, -PIC_H / 2, settings, &view);
        for (int n = 0; n < GRID * GRID; ++n) {
            picture->CreatePieces(true, root);
        }
        picture->FinishCut(hint);
        picture->CreateNeighbourhood();
        for (Piece* p = picture->GetPieceRoot(); p != nullptr; p = p->mPNext) {
            p->SetPos(p->mIniPos.x, p->mIniPos.y);
            p->SetFrame(0);
        }
        picture->SetGamePhase(GamePhase::Playing);
        engine.Step(1.0f / 30.0f);
    }

    Piece* At(int aColumn, int aRow) const { return picture->FoundById(aColumn | (aRow << 16)); }

    eng::Engine engine;
    eng::Node* root = nullptr;
    BenchView view;
    std::unique_ptr<Picture> picture;
};

// Every piece loose and still: the common frame.
void BM_ExecuteAtRest(benchmark::State& aState) {
    Board board;
    for (auto _ : aState) {
        board.picture->ExecutePieces();
    }
}
BENCHMARK(BM_ExecuteAtRest);

// Every piece flashing and gliding, the busiest frame there is.
void BM_ExecuteAllGlidingAndFlashing(benchmark::State& aState) {
    Board board;
    for (auto _ : aState) {
        aState.PauseTiming();
        for (Piece* p = board.picture->GetPieceRoot(); p != nullptr; p = p->mPNext) {
            p->mPos = p->mIniPos;
            p->mV = {1.5f, -1.25f, 0.0f};
            p->mVLength = 2.0f;
            p->mFlashTime = 0.3f;
        }
        aState.ResumeTiming();
        board.picture->ExecutePieces();
    }
}
BENCHMARK(BM_ExecuteAllGlidingAndFlashing);

// 168 pieces in one group (in solved relation) and the middle piece loose.
struct BigGroup : Board {
    BigGroup() {
        loose = At(GRID / 2, GRID / 2);
        Piece* last = nullptr;
        for (Piece* p = picture->GetPieceRoot(); p != nullptr; p = p->mPNext) {
            if (p == loose) {
                continue;
            }
            if (last != nullptr) {
                last->mGroupNext = p;
                p->mGroupPrev = last;
            } else {
                head = p;
            }
            last = p;
        }
        tail = last;
    }
    Piece* loose = nullptr;
    Piece* head = nullptr;
    Piece* tail = nullptr;
};

// The group is released with the loose piece far away: every member and side is tested, no join.
void BM_SnapTestGroupOf168NoFit(benchmark::State& aState) {
    BigGroup board;
    board.loose->Move({900.0f, 0.0f});
    Piece* member = board.At(0, 0);
    for (auto _ : aState) {
        member->Dropped();
    }
}
BENCHMARK(BM_SnapTestGroupOf168NoFit);

// The group is released beside the loose piece: the join, the restacking of 169 pieces and the gathering
// of their shadows.
void BM_SnapTestGroupOf168Join(benchmark::State& aState) {
    BigGroup board;
    Piece* member = board.At(0, 0);
    for (auto _ : aState) {
        aState.PauseTiming();
        // The join put the loose piece in front of the group's list: take it out again.
        board.loose->mGroupNext = nullptr;
        board.head->mGroupPrev = nullptr;
        member->ReposGroup({3.0f, -2.0f}, false);
        aState.ResumeTiming();
        member->Dropped();
        benchmark::DoNotOptimize(member->GetGroupCount());
    }
}
BENCHMARK(BM_SnapTestGroupOf168Join);

} // namespace
