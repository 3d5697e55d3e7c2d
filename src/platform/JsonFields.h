#pragma once
// Tolerant readers for component fields in scene and template files: each reads aFields[aKey] into aOut
// when it is present and of the right kind, leaves aOut alone otherwise, and returns whether it read.
// They never throw, so a field of the wrong kind keeps its default instead of breaking the load.

#include "platform/Types.h"

#include <nlohmann/json.hpp>

#include <string>

namespace eng {

inline bool ReadFloat(const nlohmann::json& aFields, const char* aKey, float& aOut) {
    if (!aFields.is_object()) {
        return false;
    }
    auto it = aFields.find(aKey);
    if (it == aFields.end() || !it->is_number()) {
        return false;
    }
    aOut = it->get<float>();
    return true;
}

inline bool ReadInt(const nlohmann::json& aFields, const char* aKey, int& aOut) {
    if (!aFields.is_object()) {
        return false;
    }
    auto it = aFields.find(aKey);
    if (it == aFields.end() || !it->is_number()) {
        return false;
    }
    const double value = it->get<double>();
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
        return false;
    }
    aOut = static_cast<int>(value);
    return true;
}

inline bool ReadBool(const nlohmann::json& aFields, const char* aKey, bool& aOut) {
    if (!aFields.is_object()) {
        return false;
    }
    auto it = aFields.find(aKey);
    if (it == aFields.end() || !it->is_boolean()) {
        return false;
    }
    aOut = it->get<bool>();
    return true;
}

inline bool ReadString(const nlohmann::json& aFields, const char* aKey, std::string& aOut) {
    if (!aFields.is_object()) {
        return false;
    }
    auto it = aFields.find(aKey);
    if (it == aFields.end() || !it->is_string()) {
        return false;
    }
    aOut = it->get<std::string>();
    return true;
}

// An array of aCount numbers into aOut[0 .. aCount-1].
inline bool ReadFloats(const nlohmann::json& aValue, float* aOut, size_t aCount) {
    if (!aValue.is_array() || aValue.size() != aCount) {
        return false;
    }
    for (size_t i = 0; i < aCount; ++i) {
        if (!aValue[i].is_number()) {
            return false;
        }
    }
    for (size_t i = 0; i < aCount; ++i) {
        aOut[i] = aValue[i].get<float>();
    }
    return true;
}

inline bool ReadVec2(const nlohmann::json& aFields, const char* aKey, Vec2& aOut) {
    if (!aFields.is_object() || !aFields.contains(aKey)) {
        return false;
    }
    float v[2];
    if (!ReadFloats(aFields[aKey], v, 2)) {
        return false;
    }
    aOut = {v[0], v[1]};
    return true;
}

// [x, y, z] or [x, y] (z kept).
inline bool ReadVec3(const nlohmann::json& aFields, const char* aKey, Vec3& aOut) {
    if (!aFields.is_object() || !aFields.contains(aKey)) {
        return false;
    }
    const nlohmann::json& value = aFields[aKey];
    float v[3] = {0.0f, 0.0f, aOut.z};
    if (!ReadFloats(value, v, 3) && !ReadFloats(value, v, 2)) {
        return false;
    }
    aOut = {v[0], v[1], v[2]};
    return true;
}

// [r, g, b, a] or [r, g, b] (alpha 1), channels 0..1.
inline bool ReadColor(const nlohmann::json& aFields, const char* aKey, Color& aOut) {
    if (!aFields.is_object() || !aFields.contains(aKey)) {
        return false;
    }
    const nlohmann::json& value = aFields[aKey];
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!ReadFloats(value, v, 4) && !ReadFloats(value, v, 3)) {
        return false;
    }
    aOut = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace eng
