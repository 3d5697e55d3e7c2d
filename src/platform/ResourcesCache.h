#pragma once
// Decoded pictures kept for the whole process, found by the bytes of their file. Decoding a PNG costs far
// more than reading it, and the same pictures come back all the time: the next game's hint frame, the page
// that was left and is shown again, a restarted engine. A picture in use costs nothing extra here (its
// textures share the kept pixels); pictures nobody uses are kept too, the least recently used dropped
// first, up to UNUSED_BUDGET bytes of pixels. Safe to use from any thread.

#include "platform/Texture.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace eng {

class DecodedImages {
public:
    static constexpr size_t UNUSED_BUDGET = size_t{8} << 20;

    // A new texture holding the picture of the file aBytes (DecodeImage), sharing the kept pixels when the
    // same bytes were decoded before. Null when they are no readable picture; aWhy then says why.
    static std::shared_ptr<Texture> Load(std::span<const unsigned char> aBytes, std::string* aWhy = nullptr);
    // Drops the least recently used pictures that no texture shares until those left unused fit the budget.
    static void Trim();
    // Bytes of pixels kept that no texture outside this cache shares.
    static size_t UnusedBytes();
    // Pictures kept, used or not.
    static size_t Count();
    // Drops every kept picture (textures that share one keep their pixels).
    static void Clear();
};

} // namespace eng
