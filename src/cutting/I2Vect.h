#pragma once
// A pair of 32-bit integers: board positions in pixels and crystal-cut geometry in quarter pixels.

struct I2Vect {
    int x = 0;
    int y = 0;

    friend bool operator==(const I2Vect&, const I2Vect&) = default;
};
