#include "shell/Localizer.h"

#include "catalogue/SaveData.h"
#include "catalogue/TextTools.h"
#include "platform/Engine.h"

#include <optional>
#include <vector>

Localizer::Languages Localizer::mActLanguage = Localizer::English;
std::unordered_map<int32_t, std::string> Localizer::mTable;

namespace {

using text::Trim;

} // namespace

void Localizer::Load(int aLanguage) {
    // A damaged setting must not leave the game without texts: English is always shipped.
    if (aLanguage < English || aLanguage > Italian) {
        aLanguage = English;
    }
    mActLanguage = static_cast<Languages>(aLanguage);
    mTable.clear();
    eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    const std::string path =
        std::string("Localization/") + mFileNames[static_cast<size_t>(aLanguage)] + "_lang";
    const std::optional<std::string> text = engine->GetResources().LoadText(path);
    if (text && !text->empty()) {
        LoadFromText(*text);
    }
}

void Localizer::LoadFromText(std::string_view aText) {
    mTable.clear();
    // Cut at every comma; empty pieces count like any other.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t comma = aText.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.push_back(aText.substr(start));
            break;
        }
        pieces.push_back(aText.substr(start, comma - start));
        start = comma + 1;
    }
    if (pieces.size() < 3) {
        return;
    }
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        int id = 0;
        if (!SaveData::ParseInt(Trim(pieces[i]), id)) {
            // Only this pair is lost; report it so the broken resource gets noticed.
            if (eng::Engine* engine = eng::Engine::Current()) {
                engine->Log("Localizer: id is not a number, entry skipped: " + std::string(Trim(pieces[i])));
            }
            continue;
        }
        // A repeated id keeps its last text.
        mTable[id] = std::string(pieces[i + 1]);
    }
}

std::string Localizer::GetString(int32_t aId) {
    const auto entry = mTable.find(aId);
    if (entry != mTable.end()) {
        return entry->second;
    }
    if (mTable.find(0) == mTable.end()) {
        return "No Language";
    }
    return std::string();
}
