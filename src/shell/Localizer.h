#pragma once
// The language table: every text the game shows is looked up here by integer id. One language is loaded
// at a time from "Localization/<code>_lang".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class Localizer {
public:
    enum Languages : int { English = 0, Hungarian = 1, German = 2, Italian = 3 };

    static constexpr std::array<const char*, 4> mFileNames{"en", "hu", "de", "it"};
    static Languages mActLanguage;
    static std::unordered_map<int32_t, std::string> mTable;

    // Replaces the table by the texts of aLanguage (a Languages value; anything else loads English).
    static void Load(int aLanguage);
    // Replaces the table by the entries of a language text, as Load does with the resource.
    static void LoadFromText(std::string_view aText);
    // The text of aId; "No Language" when no table is loaded; empty when the loaded table lacks aId.
    static std::string GetString(int32_t aId);
};
