#pragma once
// The board's seeded pseudo-random generator. Its whole state is one integer, so a stored seed cuts and
// scatters a board again identically; the arithmetic is fixed bit for bit.

#include <cstdint>

class Rnd {
public:
    static constexpr int32_t RNDMAX = 0x7FFF;

    // Starts from the platform's random source: a state in 4661540 .. 4665635.
    Rnd();
    explicit Rnd(int32_t aRndSeed) : mRndSeed(aRndSeed) {}

    void SetRndSeed(int32_t aRndSeed) { mRndSeed = aRndSeed; }
    int32_t GetRndSeed() const { return mRndSeed; }

    // 0 .. 32767; the state becomes the high 16 bits (sign-extended) of seed * 214013 + 2531011.
    int32_t URnd();
    // -32766 .. 32766; the state becomes (seed * 214013 + 2531011) % RNDMAX.
    int32_t SRnd();
    // URnd / RNDMAX: 0 .. 1, both ends included.
    float FRnd();
    float FRnd(float aSize);
    // -aSize .. aSize.
    float FSRnd(float aSize);

    int32_t mRndSeed = 0;
};
