#pragma once
// Small helpers for the raster tests: pixel access by (x, y) and the set of pixels carrying an alpha bit.

#include "raster/MemSprite.h"

#include <set>
#include <utility>

using Pt = std::pair<int, int>;

inline Pixel& At(MemSprite& aSprite, int aX, int aY) {
    return aSprite.mBuffer[static_cast<size_t>(aX + aY * aSprite.GetSizeX())];
}

inline std::set<Pt> PixelsWithAlpha(const MemSprite& aSprite, uint8_t aBits) {
    std::set<Pt> out;
    for (int y = 0; y < aSprite.GetSizeY(); ++y) {
        for (int x = 0; x < aSprite.GetSizeX(); ++x) {
            if ((aSprite.mBuffer[static_cast<size_t>(x + y * aSprite.GetSizeX())].a & aBits) != 0) {
                out.insert({x, y});
            }
        }
    }
    return out;
}
