// The engine's own component types, registered for scene and template files in this one place.
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/JsonFields.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {

// Gives Scene::RegisterComponent a factory for T. The lambda captures nothing and builds a new
// default-constructed T on each call, so T needs a default constructor and a pointer type that
// converts to what ComponentFactory returns.
template <class T>
ComponentFactory Make() {
    return [] { return std::make_unique<T>(); };
}

// The Image, RawImage and Text readers call this first for the fields they share through Graphic.
// A field added here is read for all three; the Button reader does not come through here.
void ReadGraphic(Graphic& aGraphic, const nlohmann::json& aFields) {
    ReadColor(aFields, "color", aGraphic.color);
    ReadBool(aFields, "raycastTarget", aGraphic.raycastTarget);
}

// Compares aName with each table entry in turn, exactly and with case. On a match it writes aOut
// and returns true; otherwise aOut stays untouched, so "middleCenter" returns false and the caller
// keeps the alignment it had.
bool AlignmentFromName(const std::string& aName, TextAlign& aOut) {
    static const std::pair<const char*, TextAlign> NAMES[] = {
        {"UpperLeft", TextAlign::UpperLeft},     {"UpperCenter", TextAlign::UpperCenter},
        {"UpperRight", TextAlign::UpperRight},   {"MiddleLeft", TextAlign::MiddleLeft},
        {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
        {"LowerLeft", TextAlign::LowerLeft},     {"LowerCenter", TextAlign::LowerCenter},
        {"LowerRight", TextAlign::LowerRight}};
    for (const auto& [name, value] : NAMES) {
        if (aName == name) {
            aOut = value;
            return true;
        }
    }
    return false;
}

} // namespace

void RegisterEngineComponents() {
    // The flag belongs to the process, not to one Engine, so a second call returns before it
    // registers a name again.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;

    // Fitted as soon as it is read, so the children below it resolve their positions against the screen.
    Scene::RegisterComponent("Canvas", Make<Canvas>(),
                             [](Component& aC, const nlohmann::json&, LoadContext&) { static_cast<Canvas&>(aC).Fit(); });

    Scene::RegisterComponent("Image", Make<Image>(), [](Component& aC, const nlohmann::json& aF, LoadContext& aCtx) {
        // The cast relies on the factory passed in the same call, Make<Image>(): the type made and
        // the type cast to must change together. The other readers here work the same way.
        auto& image = static_cast<Image&>(aC);
        ReadGraphic(image, aF);
        image.sprite = aCtx.ReadSprite(aF, "sprite");
        ReadFloat(aF, "alphaHitTestMinimumThreshold", image.alphaHitTestMinimumThreshold);
    });

    Scene::RegisterComponent("RawImage", Make<RawImage>(),
                             [](Component& aC, const nlohmann::json& aF, LoadContext& aCtx) {
                                 auto& raw = static_cast<RawImage&>(aC);
                                 ReadGraphic(raw, aF);
                                 std::string path;
                                 // An empty path counts as no texture: nothing is loaded and
                                 // raw.texture keeps its value.
                                 if (ReadString(aF, "texture", path) && !path.empty()) {
                                     raw.texture = aCtx.GetEngine().GetResources().LoadTexture(path);
                                 }
                                 if (aF.contains("uvRect")) {
                                     // Read into a local array first, so uvRect changes only when
                                     // ReadFloats succeeds for all four numbers and is never left
                                     // half updated.
                                     float v[4];
                                     if (ReadFloats(aF["uvRect"], v, 4)) {
                                         raw.uvRect = {v[0], v[1], v[2], v[3]};
                                     }
                                 }
                             });

    Scene::RegisterComponent("Text", Make<Text>(), [](Component& aC, const nlohmann::json& aF, LoadContext& aCtx) {
        auto& text = static_cast<Text&>(aC);
        ReadGraphic(text, aF);
        ReadString(aF, "text", text.text);
        ReadInt(aF, "fontSize", text.fontSize);
        ReadBool(aF, "wrap", text.wrap);
        std::string alignment;
        // The order of the tests matters: a missing alignment stops at ReadString and logs
        // nothing, while a name not in the table is logged and the text keeps its previous
        // alignment.
        if (ReadString(aF, "alignment", alignment) && !AlignmentFromName(alignment, text.alignment)) {
            aCtx.GetEngine().Log("Scene: unknown text alignment \"" + alignment + "\"");
        }
    });

    Scene::RegisterComponent("Button", Make<Button>(), [](Component& aC, const nlohmann::json& aF, LoadContext& aCtx) {
        auto& button = static_cast<Button&>(aC);
        ReadBool(aF, "interactable", button.interactable);
        // The key is tested first because operator[] on a const json object requires the key to
        // exist.
        if (aF.contains("targetGraphic")) {
            aCtx.BindNode(aF["targetGraphic"], button.targetGraphic);
        }
        if (aF.contains("hoverGraphic")) {
            aCtx.BindNode(aF["hoverGraphic"], button.hoverGraphic);
        }
        ReadColor(aF, "normalColor", button.normalColor);
        ReadColor(aF, "pressedColor", button.pressedColor);
        ReadColor(aF, "disabledColor", button.disabledColor);
        button.pressedSprite = aCtx.ReadSprite(aF, "pressedSprite");
        button.disabledSprite = aCtx.ReadSprite(aF, "disabledSprite");
        ReadBool(aF, "tintChildren", button.tintChildren);
        if (aF.contains("onClick")) {
            const nlohmann::json& bindings = aF["onClick"];
            // Leaving early skips nothing else, since onClick is the last field read and those
            // above are already set. A field read below this block would be lost when onClick is
            // malformed.
            if (!bindings.is_array()) {
                aCtx.GetEngine().Log("Scene: a button's \"onClick\" is not an array");
                return;
            }
            // Reserve first: the bindings keep pointers to the list's entries until the copy is complete.
            button.onClick.reserve(button.onClick.size() + bindings.size());
            // Each element gets its own entry, which must exist before BindHandler receives a
            // reference to it. With an empty list and three bindings, room for three is reserved,
            // so the third emplace_back does not move the first two entries.
            for (const nlohmann::json& b : bindings) {
                button.onClick.emplace_back();
                aCtx.BindHandler(b, button.onClick.back());
            }
        }
    });

    Scene::RegisterComponent("ScrollView", Make<ScrollView>(),
                             [](Component& aC, const nlohmann::json& aF, LoadContext& aCtx) {
                                 auto& scroll = static_cast<ScrollView&>(aC);
                                 // Without this key no binding is requested and scroll.content
                                 // stays as constructed.
                                 if (aF.contains("content")) {
                                     aCtx.BindNode(aF["content"], scroll.content);
                                 }
                                 ReadBool(aF, "inertia", scroll.inertia);
                                 ReadFloat(aF, "decelerationRate", scroll.decelerationRate);
                                 ReadFloat(aF, "elasticity", scroll.elasticity);
                             });

    Scene::RegisterComponent("AudioSource", Make<AudioSource>(),
                             [](Component& aC, const nlohmann::json& aF, LoadContext& aCtx) {
                                 auto& source = static_cast<AudioSource&>(aC);
                                 std::string path;
                                 // A missing or empty path leaves the source without a newly
                                 // loaded clip, yet volume, pitch and loop are still read. This
                                 // reader only fills fields and does not start playback.
                                 if (ReadString(aF, "clip", path) && !path.empty()) {
                                     source.clip = aCtx.GetEngine().GetResources().LoadAudioClip(path);
                                 }
                                 ReadFloat(aF, "volume", source.volume);
                                 ReadFloat(aF, "pitch", source.pitch);
                                 ReadBool(aF, "loop", source.loop);
                             });
}

} // namespace eng
