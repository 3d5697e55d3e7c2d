#pragma once
// One pixel of a buffer: a 32-bit colour of four unsigned bytes in memory order r, g, b, a. While a board
// is cut, the alpha byte carries mask bits instead of opacity.

#include <cstdint>
#include <type_traits>

struct Pixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    friend bool operator==(const Pixel&, const Pixel&) = default;
};
// Buffers are moved into textures byte for byte: a pixel must be exactly its four bytes.
static_assert(sizeof(Pixel) == 4 && std::is_trivially_copyable_v<Pixel>, "Pixel must be four packed bytes");
