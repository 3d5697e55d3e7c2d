// Scene and template files in the headless engine (the SDL dummy drivers and the software renderer): a file
// with a "nodes" array loads as a scene, anything else is instantiated as a template; then three frames run
// with a click and a drag across the middle of the window, so that layout, buttons, scroll views, texts and
// drawing all meet the file's values. Everything it made is destroyed again before the next input.
#include "FuzzCheck.h"
#include "platform/Scene.h"
#include "autoplay/HeadlessRun.h"
#include "GameComponents.h"

#include <nlohmann/json.hpp>

namespace {

// A small window keeps the software renderer quick.
constexpr int WIDTH = 135;
constexpr int HEIGHT = 240;

eng::HeadlessRun& Run() {
    static eng::HeadlessRun* run = [] {
        RegisterGameComponents();
        auto* r = new eng::HeadlessRun(WIDTH, HEIGHT, ZK_ASSET_DIR);
        ZK_FUZZ_CHECK(r->IsOk(), "the headless engine starts");
        return r;
    }();
    return *run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    eng::HeadlessRun& run = Run();
    // Resources::LoadTemplate reads the files this way.
    auto tree = std::make_shared<nlohmann::json>(nlohmann::json::parse(aData, aData + aSize, nullptr, false));
    if (tree->is_discarded()) {
        return 0;
    }
    eng::Scene& scene = run.GetScene();
    const eng::Template file(tree);
    if (tree->is_object() && tree->contains("nodes")) {
        scene.Load(file);
    } else {
        scene.Instantiate(file);
    }
    run.PushMouse(eng::InputEvent::Type::MouseDown, WIDTH / 2.0f, HEIGHT / 2.0f);
    run.Step();
    run.PushMouse(eng::InputEvent::Type::MouseMove, WIDTH / 4.0f, HEIGHT / 2.0f);
    run.PushMouse(eng::InputEvent::Type::MouseUp, WIDTH / 4.0f, HEIGHT / 2.0f);
    run.Step(2);
    for (int i = 0; i < scene.GetRootCount(); ++i) {
        scene.GetRoot(i)->Destroy();
    }
    run.Step();
    ZK_FUZZ_CHECK(scene.GetRootCount() == 0, "everything the file made is gone again");
    return 0;
}
