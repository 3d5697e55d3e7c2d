#pragma once
// Pixel storage kept for reuse. A board's buffers are made and dropped together, all of a few sizes; storage
// taken from here has been written before, so its memory is already mapped and the kernel does not hand
// out (and clear) fresh pages for every board. Storage is kept by exact capacity, up to MAX_BYTES in all;
// anything past that is simply freed. Safe to use from any thread.

#include "raster/Pixel.h"

#include <cstddef>
#include <vector>

class PixelStore {
public:
    static constexpr size_t MAX_BYTES = size_t{64} << 20;

    // A vector of aCount pixels for the caller to overwrite whole: kept storage of exactly that capacity
    // when there is one (holding whatever was last written to it), else fresh storage, transparent black.
    static std::vector<Pixel> Take(size_t aCount);
    // Keeps aPixels' storage for a later Take (aPixels is left empty).
    static void Give(std::vector<Pixel>&& aPixels);
    // Bytes of storage kept now.
    static size_t KeptBytes();
    // Frees all storage kept now (a board is complete: what it did not take is of other sizes).
    static void Release();
};
