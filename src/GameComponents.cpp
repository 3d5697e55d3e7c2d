/*
 * Fills the scene system's component registry with the game's own types, so that scene data naming
 * one of them can be turned into an object. The relay types go through one shared template, which
 * supplies both a factory and a field reader, while the others bring their own Register.
 */
#include "GameComponents.h"

#include "pages/OwnPictureBox.h"
#include "pages/PageGame.h"
#include "pages/PageMain.h"
#include "pages/PageOption.h"
#include "pages/PageSelect.h"
#include "pages/PictureInbox.h"
#include "pages/PicturePreview.h"
#include "platform/JsonFields.h"
#include "platform/Scene.h"
#include "shell/Page.h"
#include "shell/Relays.h"
#include "shell/ShearedImage.h"
#include "shell/Zelkor.h"

#include <nlohmann/json.hpp>

namespace {

// The relays share their two fields.
template <class T>
void RegisterRelay(const char* aName) {
    eng::Scene::RegisterComponent(
        aName, [] { return std::make_unique<T>(); },
        [](eng::Component& aComponent, const nlohmann::json& aFields, eng::LoadContext& aContext) {
            auto& relay = static_cast<T&>(aComponent);
            eng::ReadInt(aFields, "mId", relay.mId);
            // Receiver is optional: without the entry the field keeps its default. A present entry
            // goes through the load context, which binds the node to the field.
            if (auto it = aFields.find("Receiver"); it != aFields.end()) {
                aContext.BindNode(*it, relay.Receiver);
            }
        });
}

} // namespace

void RegisterGameComponents() {
    ShearedImage::Register();
    Page::Register();
    Zelkor::Register();
    RegisterRelay<ButtonClicked>("ButtonClicked");
    RegisterRelay<Itemclicked>("Itemclicked");
    RegisterRelay<ItemDragDrop>("ItemDragDrop");
    PageMain::Register();
    PageOption::Register();
    PageSelect::Register();
    PageGame::Register();
    OwnPictureBox::Register();
    PictureInbox::Register();
    PicturePreview::Register();
}
