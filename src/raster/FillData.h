#pragma once
// One entry of the flood-fill stack: a pixel and the neighbour it examines next.

#include <cstdint>

struct FillData {
    int16_t mX = 0;
    int16_t mY = 0;
    // Next neighbour to look at: 0 right (x + 1), 1 left (x - 1), 2 next row (y + 1), 3 previous row (y - 1).
    int16_t mPhase = 0;

    void set(int aX, int aY, int aPhase) {
        mX = static_cast<int16_t>(aX);
        mY = static_cast<int16_t>(aY);
        mPhase = static_cast<int16_t>(aPhase);
    }
};
