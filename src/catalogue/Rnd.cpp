#include "catalogue/Rnd.h"

#include "platform/Engine.h"

#include <random>

namespace {

// seed * 214013 + 2531011 with 32-bit wrap-around, done unsigned so the overflow is defined.
int32_t Step(int32_t aSeed) {
    const uint32_t x = static_cast<uint32_t>(aSeed) * 214013u + 2531011u;
    return static_cast<int32_t>(x);  // modular conversion (C++20)
}

float UniformStart() {
    if (eng::Engine* engine = eng::Engine::Current()) {
        return engine->RandomValue();
    }
    // No engine running (tools, tests): any uniform source will do for a start state.
    std::random_device device;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(device);
}

} // namespace

Rnd::Rnd() : mRndSeed(4661540 + static_cast<int32_t>(UniformStart() * 4095.0)) {}

int32_t Rnd::URnd() {
    mRndSeed = Step(mRndSeed) >> 16;  // arithmetic shift: the state keeps the sign of the sum
    return mRndSeed & RNDMAX;
}

int32_t Rnd::SRnd() {
    mRndSeed = Step(mRndSeed) % RNDMAX;  // truncating division: the remainder takes the sign of the sum
    return mRndSeed;
}

float Rnd::FRnd() { return static_cast<float>(URnd()) / static_cast<float>(RNDMAX); }

float Rnd::FRnd(float aSize) { return FRnd() * aSize; }

float Rnd::FSRnd(float aSize) { return (aSize + aSize) * FRnd() - aSize; }
