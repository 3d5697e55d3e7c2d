/*
 * Ties a component type to its name in scene files, with a factory that makes the component and a
 * loader that fills its fields.
 */
#pragma once
// Scene-file registration shared by the page controllers: a node reference field is bound by its id.

#include "platform/Node.h"
#include "platform/Scene.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

inline void BindField(const nlohmann::json& aFields, eng::LoadContext& aContext, const char* aKey,
                      eng::NodeRef& aField) {
    // A missing key is no error: the field stays as it was.
    if (auto it = aFields.find(aKey); it != aFields.end()) {
        aContext.BindNode(*it, aField);
    }
}

template <class T>
void RegisterPage(const char* aTypeName,
                  std::function<void(T&, const nlohmann::json&, eng::LoadContext&)> aLoad) {
    eng::Scene::RegisterComponent(
        aTypeName, [] { return std::make_unique<T>(); },
        [load = std::move(aLoad)](eng::Component& aComponent, const nlohmann::json& aFields,
                                  eng::LoadContext& aContext) {
            // The loader is skipped unless the fields form an object. The cast holds because the
            // factory above makes a T.
            if (aFields.is_object()) {
                load(static_cast<T&>(aComponent), aFields, aContext);
            }
        });
}
