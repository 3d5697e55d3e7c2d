#pragma once
// What the harnesses share: a property check that aborts (libFuzzer then keeps the input as a crash), the
// input as text, and a quiet engine for the readers that log through eng::Engine::Current().

#include "platform/Engine.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define ZK_FUZZ_CHECK(aCondition, aWhat)                                                         \
    do {                                                                                          \
        if (!(aCondition)) {                                                                      \
            std::fprintf(stderr, "fuzz check failed: %s (%s)\n", aWhat, #aCondition);            \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

inline std::string_view FuzzText(const uint8_t* aData, size_t aSize) {
    return {reinterpret_cast<const char*>(aData), aSize};
}

// An engine that logs into its bounded in-memory log only. A harness makes one per input, or keeps one for
// the whole run where starting it is costly, and clears what an input left in static state before it
// returns: libFuzzer looks for leaks after every input that allocated more than it freed, and a heap that
// only grows would make that check run, and cost, every time.
class QuietEngine : public eng::Engine {
public:
    QuietEngine() { SetLogToStderr(false); }
};

inline eng::Engine& SharedQuietEngine() {
    static QuietEngine* engine = new QuietEngine();
    return *engine;
}
