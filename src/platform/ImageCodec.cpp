// Picture decoding and PNG encoding through stb_image / stb_image_write (the one place their code is compiled).
#include "platform/Resources.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
// Only the formats the game reads: PNG for its own pictures, JPEG for the player's photos. Every other
// decoder is one more parser of outside data, and some of them believe any size a header claims.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace eng {

namespace {

uint32_t ReadBe32(const unsigned char* aP) {
    return (uint32_t(aP[0]) << 24) | (uint32_t(aP[1]) << 16) | (uint32_t(aP[2]) << 8) | uint32_t(aP[3]);
}

// stb copies each image-data (IDAT) chunk into a buffer that it allocates for the first chunk with data;
// an empty chunk before that one is copied as zero bytes to a null pointer, which is harmless but
// undefined. Empty IDAT chunks add nothing to the image data, so they are dropped before decoding: the
// copy without them, or nothing when the file has none (or is no PNG, or its chunks do not line up, which
// stb then reports itself).
std::optional<std::vector<unsigned char>> WithoutEmptyImageData(const unsigned char* aBytes, size_t aSize) {
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (aSize < sizeof(SIGNATURE) || std::memcmp(aBytes, SIGNATURE, sizeof(SIGNATURE)) != 0) {
        return std::nullopt;
    }
    // Chunks: 4 bytes length, 4 bytes type, the data, 4 bytes CRC.
    std::vector<std::pair<size_t, size_t>> empty;  // offset and size of each empty IDAT chunk
    size_t pos = sizeof(SIGNATURE);
    while (aSize - pos >= 12) {
        const size_t length = ReadBe32(aBytes + pos);
        if (length > aSize - pos - 12) {
            break;
        }
        if (length == 0 && std::memcmp(aBytes + pos + 4, "IDAT", 4) == 0) {
            empty.emplace_back(pos, 12);
        }
        pos += 12 + length;
    }
    if (empty.empty()) {
        return std::nullopt;
    }
    std::vector<unsigned char> out;
    out.reserve(aSize);
    size_t from = 0;
    for (const auto& [offset, size] : empty) {
        out.insert(out.end(), aBytes + from, aBytes + offset);
        from = offset + size;
    }
    out.insert(out.end(), aBytes + from, aBytes + aSize);
    return out;
}

// stb's JPEG reader (the version the system ships) trusts the code counts of a Huffman table: counts that add
// up to more than the 256 symbols a table holds make it write past the table, into the rest of the decoder's
// state. So every table of every DHT segment is checked before stb sees the file. The walk over the segments
// finds every segment stb reads, and more: segments are skipped by their length as stb does, the coded data
// after a scan header is read up to the next marker (past stuffed bytes and restart markers) as stb does,
// and where stb stops at bytes that are no marker (with an error), the walk searches on for one. It ends at
// the end of the image, as stb does, so data after it (a phone's motion clip) is never taken for tables.
// True when every table fits or the file is no JPEG at all.
bool JpegTablesFit(const unsigned char* aBytes, size_t aSize) {
    // stb takes a file for a JPEG when it starts with the start-of-image marker, after any fill bytes.
    if (aSize < 2 || aBytes[0] != 0xFF) {
        return true;
    }
    constexpr unsigned char DHT = 0xC4;
    constexpr unsigned char EOI = 0xD9;
    size_t pos = 0;
    while (pos < aSize) {
        if (aBytes[pos] != 0xFF) {
            ++pos;  // coded data of a scan, or bytes that are no marker
            continue;
        }
        size_t at = pos + 1;
        while (at < aSize && aBytes[at] == 0xFF) {
            ++at;  // fill bytes
        }
        if (at >= aSize) {
            return true;
        }
        const unsigned char marker = aBytes[at];
        pos = at + 1;
        if (marker == EOI) {
            return true;
        }
        // A stuffed byte in coded data, a restart marker, the start of the image: no segment follows.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue;
        }
        if (aSize - pos < 2) {
            return true;
        }
        const size_t length = (size_t{aBytes[pos]} << 8) | aBytes[pos + 1];
        if (marker == DHT) {
            // Tables follow one another while the segment's length lasts: a class and slot byte, sixteen
            // counts of codes by length, then that many symbols. stb reads bytes past the end as zeros.
            long left = static_cast<long>(length) - 2;
            size_t table = pos + 2;
            while (left > 0 && table < aSize) {
                size_t codes = 0;
                for (size_t i = table + 1; i <= table + 16 && i < aSize; ++i) {
                    codes += aBytes[i];
                }
                if (codes > 256) {
                    return false;
                }
                left -= static_cast<long>(17 + codes);
                table += 17 + codes;
            }
        }
        // The segment's own bytes are skipped, as stb skips them; after a scan header the coded data follows,
        // which the byte search above walks through.
        pos += std::max<size_t>(length, 2);
    }
    return true;
}

std::shared_ptr<Texture> Refuse(std::string* aWhy, std::string aReason) {
    if (aWhy != nullptr) {
        *aWhy = std::move(aReason);
    }
    return nullptr;
}

} // namespace

bool ReadImageSize(const unsigned char* aBytes, size_t aSize, int& aWidth, int& aHeight) {
    if (aBytes == nullptr || aSize == 0 || aSize > size_t(INT_MAX)) {
        return false;
    }
    if (!JpegTablesFit(aBytes, aSize)) {
        return false;
    }
    int channels = 0;
    return stbi_info_from_memory(aBytes, static_cast<int>(aSize), &aWidth, &aHeight, &channels) != 0 &&
           aWidth > 0 && aHeight > 0;
}

std::shared_ptr<Texture> DecodeImage(const unsigned char* aBytes, size_t aSize, std::string* aWhy) {
    if (aBytes == nullptr || aSize == 0) {
        return Refuse(aWhy, "the file is empty");
    }
    if (aSize > size_t(INT_MAX)) {
        return Refuse(aWhy, "the file is larger than 2 GB");
    }
    // The size comes from the header, before anything is decoded: a damaged header may claim a size whose
    // pixels would fill all memory, and a decoder fills what the data does not cover.
    if (!JpegTablesFit(aBytes, aSize)) {
        return Refuse(aWhy, "damaged: a JPEG code table holds more than 256 codes");
    }
    int width = 0, height = 0;
    if (!ReadImageSize(aBytes, aSize, width, height)) {
        return Refuse(aWhy, "not a PNG or JPEG picture");
    }
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        int64_t{width} * int64_t{height} > MAX_PICTURE_PIXELS) {
        return Refuse(aWhy, "too large: " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels, where a picture may have " + std::to_string(MAX_PICTURE_SIDE) +
                                " a side and " + std::to_string(MAX_PICTURE_PIXELS / 1000000) +
                                " megapixels at most");
    }
    const std::optional<std::vector<unsigned char>> cleaned = WithoutEmptyImageData(aBytes, aSize);
    const unsigned char* bytes = cleaned ? cleaned->data() : aBytes;
    const int size = static_cast<int>(cleaned ? cleaned->size() : aSize);
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
    if (data == nullptr) {
        const char* reason = stbi_failure_reason();
        return Refuse(aWhy, std::string("damaged: ") + (reason != nullptr ? reason : "unknown fault"));
    }
    if (width <= 0 || height <= 0 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        int64_t{width} * int64_t{height} > MAX_PICTURE_PIXELS) {
        stbi_image_free(data);
        return Refuse(aWhy, "damaged: the size changed while decoding");
    }
    auto texture = std::make_shared<Texture>(width, height);
    // stb gives the top row first; textures keep the bottom row first.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    auto* out = reinterpret_cast<unsigned char*>(texture->Data());
    for (int y = 0; y < height; ++y) {
        std::memcpy(out + static_cast<size_t>(y) * rowBytes, data + static_cast<size_t>(height - 1 - y) * rowBytes,
                    rowBytes);
    }
    stbi_image_free(data);
    texture->Apply();
    return texture;
}

bool WritePng(const std::filesystem::path& aFile, int aWidth, int aHeight, const Color32* aPixels) {
    if (aPixels == nullptr || aWidth <= 0 || aHeight <= 0 || aWidth > INT_MAX / 4) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(aWidth) * 4;
    std::vector<unsigned char> flipped(rowBytes * static_cast<size_t>(aHeight));
    const auto* in = reinterpret_cast<const unsigned char*>(aPixels);
    for (int y = 0; y < aHeight; ++y) {
        std::memcpy(flipped.data() + static_cast<size_t>(y) * rowBytes,
                    in + static_cast<size_t>(aHeight - 1 - y) * rowBytes, rowBytes);
    }
    return stbi_write_png(aFile.string().c_str(), aWidth, aHeight, 4, flipped.data(), static_cast<int>(rowBytes)) != 0;
}

} // namespace eng
