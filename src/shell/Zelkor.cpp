/*
 * Reads the root component's fields from scene data, then runs the game's start-up, in which the
 * page nodes bound while loading are handed to Page.
 */
#include "shell/Zelkor.h"

#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "platform/Engine.h"
#include "platform/JsonFields.h"
#include "platform/Scene.h"
#include "shell/Localizer.h"
#include "shell/Page.h"
#include "shell/Sfx.h"

#include <nlohmann/json.hpp>

void Zelkor::Awake() {
    eng::Engine& engine = GetEngine();
    engine.SetTargetFrameRate(30);
    // On the web only the frame rate is set; no orientation is requested there.
    if (engine.GetPlatformKind() != eng::PlatformKind::Web) {
        engine.SetOrientation(eng::Orientation::Portrait);
    }
}

void Zelkor::Start() {
    mZelkor = this;
    SaveData::Init();
    SaveData::Load();
    // Needs the saved settings loaded first, since the language comes from them.
    Localizer::Load(SaveData::mLanguage);
    Sfx::CreateSfxPlayer(GetNode());
    PuzzleLoader::Init();
    std::vector<eng::Node*> pages;
    for (const eng::NodeRef& page : Pages) {
        pages.push_back(page.Get());
    }
    Page::Init(pages);
    Page::SetPage("Page_Main");
}

void Zelkor::Register() {
    eng::Scene::RegisterComponent(
        "Zelkor", [] { return std::make_unique<Zelkor>(); },
        [](eng::Component& aComponent, const nlohmann::json& aFields, eng::LoadContext& aContext) {
            // The cast holds because the factory above makes nothing but Zelkor objects.
            auto& root = static_cast<Zelkor&>(aComponent);
            // A node field absent from the scene data is skipped, so its reference stays unbound;
            // without "Pages", Start passes Page an empty list.
            if (auto it = aFields.find("CameraRoot"); it != aFields.end()) {
                aContext.BindNode(*it, root.CameraRoot);
            }
            if (auto it = aFields.find("mCanvasUUI"); it != aFields.end()) {
                aContext.BindNode(*it, root.mCanvasUUI);
            }
            eng::ReadString(aFields, "mShadowMaterial", root.mShadowMaterial);
            if (auto it = aFields.find("Pages"); it != aFields.end()) {
                aContext.BindNodes(*it, root.Pages);
            }
        });
}
