// One frame of 200 textured 128 x 128 quads with alpha, tint and rotation, built by the engine and drawn
// by the software renderer headless (540 x 960), in full every iteration. And one step of the game page
// with a 13 x 13 board without drawing: what a step costs the engine and the game themselves.

#include "BoardBench.h"
#include "autoplay/HeadlessRun.h"

#include "platform/Ui.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

std::shared_ptr<eng::Texture> RoundTile() {
    // A soft disc: opaque centre, alpha falling to 0 at the rim, so blending is exercised.
    const int n = 128;
    auto t = std::make_shared<eng::Texture>(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = (float(x) - 63.5f) / 64.0f;
            const float dy = (float(y) - 63.5f) / 64.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.5f - 1.5f * r, 0.0f, 1.0f);
            t->Data()[y * n + x] = eng::Color32{static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2), 180,
                                                static_cast<uint8_t>(a * 255.0f)};
        }
    }
    t->Apply();
    return t;
}

// aState.range(0): 1 = every quad turned by its own angle, 0 = all upright (SDL's software renderer draws
// upright quads with its rectangle blitter, turned ones with its triangle rasteriser).
void BM_Frame200Quads(benchmark::State& aState) {
    const bool turned = aState.range(0) != 0;
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    if (!run.IsOk()) {
        aState.SkipWithError("no renderer");
        return;
    }
    auto sprite = eng::Sprite::Create(RoundTile(), {0.0f, 0.0f, 128.0f, 128.0f}, {0.5f, 0.5f});
    const float unitsPerPixel = 768.0f / 540.0f;
    for (int i = 0; i < 200; ++i) {
        eng::Node* n = run.GetScene().CreateNode("Quad");
        // 128 x 128 screen pixels each, spread over the screen on a fixed pattern.
        n->Layout().sizeDelta = {128.0f * unitsPerPixel, 128.0f * unitsPerPixel};
        n->SetLocalPosition({float((i * 37) % 700) - 350.0f, float((i * 53) % 1300) - 650.0f, 0.0f});
        n->SetLocalRotation(turned ? float(i * 7 % 360) : 0.0f);
        auto* image = n->AddComponent<eng::Image>();
        image->sprite = sprite;
        image->color = {1.0f, float(i % 5) / 5.0f + 0.2f, 0.8f, 0.75f};
    }
    run.Step();  // uploads the texture once
    for (auto _ : aState) {
        run.GetEngine().RequestRedraw();  // the scene stands still: without it nothing would be drawn
        run.GetApp().GetBackend().DropKeptFrame();
        run.Step();
    }
    aState.SetItemsProcessed(aState.iterations() * 200);
}
BENCHMARK(BM_Frame200Quads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One step of the game page with a scattered 13 x 13 board (169 pieces and their shadows), in a run that
// lays out and builds the draw list as always but presents nothing, as the whole-game tests step: the
// scene's layout and matrices, the component walks, the board's update and the draw list.
void BM_GameStepUndrawn(benchmark::State& aState) {
    RegisterGameComponents();
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR, {}, eng::HeadlessRun::Drawing::Off);
    run.GetEngine().SetLogToStderr(false);
    if (!boardbench::StartBoard(run.GetApp())) {
        aState.SkipWithError("the 13 x 13 board did not start");
        return;
    }
    for (auto _ : aState) {
        run.GetEngine().RequestRedraw();
        run.Step();
    }
    aState.SetItemsProcessed(aState.iterations());
}
BENCHMARK(BM_GameStepUndrawn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
