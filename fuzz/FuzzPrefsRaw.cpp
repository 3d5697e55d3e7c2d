// The preference file as raw bytes: it reads as a store or as nothing, and a store that was read writes
// back to bytes that read as the same store. The save data then loads from it.
#include "FuzzCheck.h"
#include "SaveState.h"
#include "platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    QuietEngine engine;
    eng::PrefStore store;
    store.SetInt("stale", 1);
    if (!store.Parse(FuzzText(aData, aSize))) {
        ZK_FUZZ_CHECK(!store.HasKey("stale") && store.Serialize() == eng::PrefStore().Serialize(),
                      "a damaged file reads as an empty store");
        return 0;
    }
    const std::string bytes = store.Serialize();
    eng::PrefStore again;
    ZK_FUZZ_CHECK(again.Parse(bytes), "a store that was read writes back readable bytes");
    ZK_FUZZ_CHECK(again.Serialize() == bytes, "and reads back as the same store");
    LoadFresh(store);
    SaveData::mSavedGameBuffer.reset();
    return 0;
}
