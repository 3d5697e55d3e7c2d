// One engine frame over a board-sized scene (13 x 13 pieces with their shadows under a zoomed board node),
// without and with the mouse resting over it (hover), hit testing over that scene, and mixing nine sounds.
#include "platform/Engine.h"
#include "platform/Ui.h"

#include <benchmark/benchmark.h>

using namespace eng;

namespace {

// Stands in for both the renderer and the font service, so a timed step covers the engine's own
// work and no drawing. Captures and text textures come back null.
class NullBackend : public IBackend, public IFontService {
public:
    // Marks the vertex data as used, so the compiler cannot drop the work of building it.
    void Render(const DrawList& aList) override { benchmark::DoNotOptimize(aList.vertices.data()); }
    std::shared_ptr<Texture> CaptureFrame() override { return nullptr; }
    void Present() override {}
    IFontService& Fonts() override { return *this; }
    std::shared_ptr<Texture> RenderText(std::string_view, int) override { return nullptr; }
    // Every byte counts as half the font size wide: 4 bytes at size 20 measure 40.
    float MeasureText(std::string_view aText, int aSize) override { return float(aText.size() * size_t(aSize)) * 0.5f; }
    float LineHeight(int aSize) override { return float(aSize); }
};

void BuildBoard(Engine& aEngine) {
    Node* canvas = aEngine.GetScene().CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    Node* board = aEngine.GetScene().CreateNode("Board");
    board->SetParent(canvas);
    board->SetLocalScale({1.2f, 1.2f, 1.0f});
    auto texture = std::make_shared<Texture>(128, 128);
    for (int i = 0; i < 128 * 128; ++i) {
        // The row width is even, so the parity of i is that of the column: even columns are
        // opaque, odd ones fully transparent.
        texture->Data()[i] = {200, 100, 50, static_cast<uint8_t>(i % 2 == 0 ? 255 : 0)};
    }
    auto sprite = Sprite::Create(texture, {0, 0, 128, 128}, {0, 0});
    for (int i = 0; i < 169; ++i) {
        Node* piece = aEngine.GetScene().CreateNode("Piece");
        piece->SetParent(board);
        // Columns run from -260 to 220 and rows from -320 to 280. The steps of 40 and 50 are
        // smaller than the 128 unit images, so neighbours overlap deeply.
        piece->SetLocalPosition({float(i % 13) * 40.0f - 260.0f, float(i / 13) * 50.0f - 320.0f, 0.0f});
        for (int layer = 0; layer < 2; ++layer) {
            Node* n = aEngine.GetScene().CreateNode(layer == 0 ? "Shadow" : "Frame");
            n->SetParent(piece);
            n->Layout().pivot = {0, 0};
            n->Layout().sizeDelta = {128, 128};
            auto* image = n->AddComponent<Image>();
            image->sprite = sprite;
            // With alpha either 0 or 1, this threshold separates the two kinds of column, so a hit
            // test has to look at the texture and not just the rectangle.
            image->alphaHitTestMinimumThreshold = 0.5f;
        }
    }
}

void BM_FrameStep(benchmark::State& aState) {
    Engine engine;
    engine.SetLogToStderr(false);
    NullBackend backend;
    engine.SetBackend(&backend);
    BuildBoard(engine);
    for (auto _ : aState) {
        engine.RequestRedraw();  // a drawn frame: the list goes to the backend every iteration
        engine.Step(1.0f / 30);
    }
    aState.counters["vertices"] = double(engine.GetDrawList().vertices.size());
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

// The same frame with the desktop mouse resting over the board: each frame looks up what it hovers.
void BM_FrameStepMouseOver(benchmark::State& aState) {
    Engine engine;
    engine.SetLogToStderr(false);
    NullBackend backend;
    engine.SetBackend(&backend);
    BuildBoard(engine);
    InputEvent move;
    move.type = InputEvent::Type::MouseMove;
    move.position = {200.0f, 300.0f};
    // Pushed once, before timing: no further input arrives, so the loop measures a resting mouse
    // and not a moving one.
    engine.PushEvent(move);
    for (auto _ : aState) {
        engine.RequestRedraw();
        engine.Step(1.0f / 30);
    }
}
BENCHMARK(BM_FrameStepMouseOver)->Unit(benchmark::kMicrosecond);

// Needs no backend and never steps the engine; only the lookup is timed, at the same point the
// hover case uses.
void BM_PressHitTest(benchmark::State& aState) {
    Engine engine;
    engine.SetLogToStderr(false);
    BuildBoard(engine);
    for (auto _ : aState) {
        benchmark::DoNotOptimize(engine.HitTest({200.0f, 300.0f}));
    }
}
BENCHMARK(BM_PressHitTest)->Unit(benchmark::kMicrosecond);

void BM_MixNineSources(benchmark::State& aState) {
    Engine engine;
    engine.SetLogToStderr(false);
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 22050;
    clip->samples.assign(22050 * 10, 0.1f);
    for (int i = 0; i < 9; ++i) {
        auto* s = engine.GetScene().CreateNode()->AddComponent<AudioSource>();
        s->clip = clip;
        s->pitch = 1.0f + 0.1f * float(i);
        // At pitch 1.8 the 10 s clip lasts about 5.6 s, some 239 mixes of 1024 frames; looping
        // keeps all nine sources sounding however many iterations run.
        s->loop = true;
        s->Play();
    }
    // Room for 1024 frames of two channels, matching the arguments to Mix below.
    std::vector<float> out(1024 * 2);
    for (auto _ : aState) {
        engine.GetMixer().Mix(out.data(), 1024, 2, 44100);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixNineSources)->Unit(benchmark::kMicrosecond);

} // namespace
