// A language file: any text loads a table (or none) and every look-up answers.
#include "FuzzCheck.h"
#include "shell/Localizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    QuietEngine engine;
    const std::string_view text = FuzzText(aData, aSize);
    Localizer::LoadFromText(text);
    // Id 0 marks a loaded table: with it a missing id must answer an empty text, without it "No
    // Language".
    const bool loaded = Localizer::mTable.count(0) != 0;
    for (const auto& [id, entry] : Localizer::mTable) {
        ZK_FUZZ_CHECK(entry.size() <= text.size(), "a text is a piece of the file");
        ZK_FUZZ_CHECK(Localizer::GetString(id) == entry, "a loaded id answers its own text");
    }
    for (int32_t id : {-1, 1, 15, 46, INT32_MIN, INT32_MAX}) {
        // Ids the input itself defines were checked in the loop above.
        if (Localizer::mTable.count(id) == 0) {
            ZK_FUZZ_CHECK(Localizer::GetString(id) == (loaded ? "" : "No Language"), "a missing id's fallback");
        }
    }
    // The table is static and would otherwise carry this input's entries past the return.
    Localizer::mTable = {};
    return 0;
}
