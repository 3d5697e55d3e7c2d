/*
 * Switches between screens by activating the root nodes of the wanted name and deactivating the
 * others, and tells their controllers about it. Init fills the static registry mPageDesc that the
 * other static functions walk, so it has to run before SetPage can find a page. The registry holds
 * references, which each walk resolves again, passing over a root that is gone.
 */
#include "shell/Page.h"

#include "platform/Engine.h"
#include "platform/JsonFields.h"
#include "platform/Scene.h"

#include <nlohmann/json.hpp>

bool PageAction::BackPressed() const {
    eng::Engine& engine = GetEngine();
    return engine.GetPlatformKind() != eng::PlatformKind::Web && engine.GetInput().GetKeyUpUnused(eng::Key::Escape);
}

void PageAction::DoReload() {
    PageStop();
    // The start is put off to the end of the frame; returning false ends the routine after one
    // run, where true would ask for another.
    StartEndOfFrame([this] {
        PageStart();
        return false;
    });
}

void Page::Init(const std::vector<eng::Node*>& aPages) {
    mPageDesc.clear();
    mPageDesc.reserve(aPages.size());
    for (eng::Node* node : aPages) {
        const Page* page = node != nullptr ? node->GetComponent<Page>() : nullptr;
        if (page == nullptr) {
            continue;  // not a page: nothing to switch
        }
        PageDesc desc;
        desc.mName = page->Name;
        desc.mRoot = node;
        if (eng::Node* action = page->ActionObject.Get()) {
            desc.mPageAction = action->GetComponent<PageAction>();
        }
        mPageDesc.push_back(std::move(desc));
    }
    DeactivateAllPages();
}

void Page::DeactivateAllPages() {
    for (const PageDesc& desc : mPageDesc) {
        if (eng::Node* root = desc.mRoot.Get()) {
            root->SetActive(false);
        }
    }
}

// The calls follow registry order: with A and B registered in that order and B shown, SetPage("A")
// runs A's PageStart before B's PageStop, while going back to B stops A first. An unknown name
// hides everything and returns false.
bool Page::SetPage(const std::string& aName) {
    bool found = false;
    // Index walk: a controller's PageStart may not change the registry, but a copy would hide that bug.
    for (size_t i = 0; i < mPageDesc.size(); ++i) {
        const PageDesc desc = mPageDesc[i];
        eng::Node* root = desc.mRoot.Get();
        if (root == nullptr) {
            continue;
        }
        if (desc.mName == aName) {
            // A key held now was pressed on the page before: its release is not this page's back press.
            if (eng::Engine* engine = eng::Engine::Current()) {
                engine->GetInput().UseHeldKeys();
            }
            // The page may be shown already; its controller then gets PageStart again with no
            // PageStop before it.
            root->SetActive(true);
            if (PageAction* action = desc.mPageAction.Get()) {
                action->PageStart();
            }
            found = true;
        } else if (root->IsActiveSelf()) {
            // Pages already hidden are passed over, so a controller is not stopped for a page that
            // was not shown.
            if (PageAction* action = desc.mPageAction.Get()) {
                action->PageStop();
            }
            root->SetActive(false);
        }
    }
    return found;
}

void Page::ReloadActualPage() {
    for (const PageDesc& desc : mPageDesc) {
        eng::Node* root = desc.mRoot.Get();
        PageAction* action = desc.mPageAction.Get();
        if (root != nullptr && root->IsActiveSelf() && action != nullptr) {
            action->DoReload();
        }
    }
}

std::string Page::GetShownName() {
    for (const PageDesc& desc : mPageDesc) {
        if (eng::Node* root = desc.mRoot.Get(); root != nullptr && root->IsActiveSelf()) {
            return desc.mName;
        }
    }
    return {};
}

void Page::Register() {
    eng::Scene::RegisterComponent(
        "Page", [] { return std::make_unique<Page>(); },
        [](eng::Component& aComponent, const nlohmann::json& aFields, eng::LoadContext& aContext) {
            auto& page = static_cast<Page&>(aComponent);
            eng::ReadString(aFields, "Name", page.Name);
            if (auto it = aFields.find("ActionObject"); it != aFields.end()) {
                aContext.BindNode(*it, page.ActionObject);
            }
        });
}
