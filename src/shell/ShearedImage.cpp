/*
 * Replaces the image's rectangle by a four-cornered mesh slanted by two shear amounts, and lets
 * scene files create and fill the component by type name.
 */
#include "shell/ShearedImage.h"

#include "platform/Scene.h"

#include <nlohmann/json.hpp>

void ShearedImage::PopulateMesh(eng::Mesh& aMesh) const {
    aMesh.Clear();
    const eng::Rect r = GetPixelAdjustedRect();
    const float left = r.x;
    const float bottom = r.y;
    const float right = r.x + r.w;
    const float top = r.y + r.h;
    // Clamped to 0..1, scaled to 255, rounded half to even.
    const eng::Color32 c = ToColor32(color);
    // With a rectangle 100 wide and 50 high at 0,0 and the default shears of 34 and 0, the corners
    // are (-34,0), (34,50), (134,50) and (66,0): bottom and top stay level and the sides lean.
    aMesh.vertices.push_back({{left - shearX, bottom - shearY, 0.0f}, c, {0.0f, 0.0f}});
    aMesh.vertices.push_back({{left + shearX, top - shearY, 0.0f}, c, {0.0f, 1.0f}});
    aMesh.vertices.push_back({{right + shearX, top + shearY, 0.0f}, c, {1.0f, 1.0f}});
    aMesh.vertices.push_back({{right - shearX, bottom + shearY, 0.0f}, c, {1.0f, 0.0f}});
    aMesh.indices.insert(aMesh.indices.end(), {0, 1, 2, 2, 3, 0});
}

void ShearedImage::Register() {
    eng::Scene::RegisterComponent(
        "ShearedImage", [] { return std::make_unique<ShearedImage>(); },
        [](eng::Component& aComponent, const nlohmann::json& aFields, eng::LoadContext& aContext) {
            // The Image loader is looked up when a component is loaded, not at registration, and
            // fills the inherited fields first.
            if (const eng::ComponentLoader* image = eng::Scene::FindLoader("Image")) {
                (*image)(aComponent, aFields, aContext);
            }
            auto& sheared = static_cast<ShearedImage&>(aComponent);
            // A missing or non-numeric shear keeps the member's default.
            if (auto it = aFields.find("shearX"); it != aFields.end() && it->is_number()) {
                sheared.shearX = it->get<float>();
            }
            if (auto it = aFields.find("shearY"); it != aFields.end() && it->is_number()) {
                sheared.shearY = it->get<float>();
            }
        });
}
