// The preference file with a valid checksum: the input is the entries (what lies between the header line
// and the "end" line); the harness adds the header and an end line with the right entry count and checksum,
// so the fuzzer gets past the checksum to the entries themselves. Entries are counted as lines that start
// like one ("i " or "s "); a value that holds such a line makes the count wrong, and the file is refused,
// which is one more case. A store that was read writes back the same store, and the save data loads from it.
#include "FuzzCheck.h"
#include "SaveState.h"
#include "platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    QuietEngine engine;
    const std::string_view entries = FuzzText(aData, aSize);
    std::string file(eng::PrefStore::HEADER);
    file += entries;
    size_t count = 0;
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        if ((i == 0 || entries[i - 1] == '\n') && (entries[i] == 'i' || entries[i] == 's') && entries[i + 1] == ' ') {
            ++count;
        }
    }
    file += eng::PrefStore::EndLine(file, count);

    eng::PrefStore store;
    if (!store.Parse(file)) {
        return 0;
    }
    const std::string bytes = store.Serialize();
    eng::PrefStore again;
    ZK_FUZZ_CHECK(again.Parse(bytes), "a store that was read writes back readable bytes");
    ZK_FUZZ_CHECK(again.Serialize() == bytes, "and reads back as the same store");
    const SaveState first = LoadFresh(store);
    eng::PrefStore saved;
    SaveData::Save(saved);
    ZK_FUZZ_CHECK(LoadFresh(saved) == first, "load, save, load again keeps what the first load took");
    SaveData::mSavedGameBuffer.reset();
    return 0;
}
