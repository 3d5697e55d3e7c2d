// Building a whole board from a loaded 600 x 800 picture: the constructor (set-up and first cutting pass),
// every CreatePieces (fills, masked copies, shadows, rotation frames, shading, node and texture set-up,
// second pass and hint picture) and CreateNeighbourhood, per style and grid.

#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Texture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<eng::Texture> BenchPicture() {
    static std::shared_ptr<eng::Texture> picture = [] {
        auto texture = std::make_shared<eng::Texture>(600, 800);
        std::vector<eng::Color32> pixels(600 * 800);
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 600; ++x) {
                pixels[static_cast<size_t>(x + y * 600)] = eng::Color32{
                    static_cast<uint8_t>(x * 255 / 599), static_cast<uint8_t>(y * 255 / 799),
                    static_cast<uint8_t>((x ^ y) & 255), 255};
            }
        }
        texture->SetPixels(pixels);
        texture->Apply();
        return texture;
    }();
    return picture;
}

// Arguments: style, columns and rows asked, shading, rotation frames.
void BuildBoard(benchmark::State& aState) {
    const STYLE style = static_cast<STYLE>(aState.range(0));
    const int grid = static_cast<int>(aState.range(1));
    BoardSettings settings;
    settings.mShape = style;
    settings.mColumns = grid;
    settings.mRows = grid;
    settings.mIsShading = aState.range(2) != 0;
    settings.mIsRotating = aState.range(3) != 0;
    settings.mIsSlanting = true;
    settings.mLoaded = true;
    settings.mSeed = 4661540;
    eng::Engine engine;
    engine.SetLogToStderr(false);
    const auto picture = BenchPicture();
    for (auto _ : aState) {
        eng::Node* root = engine.GetScene().CreateNode("Root");
        auto board = Picture::Create(picture, -300, -400, settings);
        for (int n = 0; n < board->mResX * board->mResY; ++n) {
            board->CreatePieces(false, root);
        }
        board->CreateNeighbourhood();
        benchmark::DoNotOptimize(board->GetPieceRoot());
        aState.PauseTiming();
        board.reset();
        root->Destroy();
        engine.GetScene().FlushDestroyed();
        aState.ResumeTiming();
    }
}

void AllStyles(benchmark::internal::Benchmark* aBench) {
    for (int style = LINE; style < STYLE_COUNT; ++style) {
        for (int grid : {3, 13}) {
            for (int rotating : {0, 1}) {
                aBench->Args({style, grid, 1, rotating});
            }
        }
        aBench->Args({style, 13, 0, 0});  // cut and extraction alone
    }
}

} // namespace

BENCHMARK(BuildBoard)
    ->ArgNames({"style", "grid", "shading", "rotating"})
    ->Apply(AllStyles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    // The fastest repetition as well: on a machine shared with other work it is the steadiest figure.
    ->ComputeStatistics("min", [](const std::vector<double>& aTimes) { return *std::min_element(aTimes.begin(), aTimes.end()); })
    ->ReportAggregatesOnly(true);
