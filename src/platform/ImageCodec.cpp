// Picture decoding and PNG encoding: PNG through stb_image / stb_image_write (the one place their code is
// compiled), JPEG through libjpeg-turbo.
#include "platform/Resources.h"

#include "platform/ImageImport.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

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
// stb decodes the game's PNGs and nothing else: every other decoder is one more parser of outside data, some
// believe any size a header claims, and its JPEG decoder (in the version the system ships) writes past its
// code tables and shifts past the width of its bit buffer on damaged files. The player's JPEGs go to
// libjpeg-turbo instead, which is hardened against hostile files and fuzzed continuously where it is made.
#define STBI_ONLY_PNG
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace eng {

namespace {

uint32_t ReadBe32(const unsigned char* aP) {
    return (uint32_t(aP[0]) << 24) | (uint32_t(aP[1]) << 16) | (uint32_t(aP[2]) << 8) | uint32_t(aP[3]);
}

bool IsPng(const unsigned char* aBytes, size_t aSize) {
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return aSize >= sizeof(SIGNATURE) && std::memcmp(aBytes, SIGNATURE, sizeof(SIGNATURE)) == 0;
}

bool IsJpeg(const unsigned char* aBytes, size_t aSize) { return aSize >= 3 && aBytes[0] == 0xFF && aBytes[1] == 0xD8; }

// What the walk over a PNG's chunks found.
struct PngChunks {
    bool runsPastTheEnd = false;                     // a chunk before the end chunk claims more bytes than follow
    std::vector<std::pair<size_t, size_t>> empty;    // offset and size of each empty image-data (IDAT) chunk
};

// Walks a PNG's chunks (4 bytes length, 4 bytes type, the data, 4 bytes CRC) up to its end chunk, as stb
// reads them. Two things stb does not survive well are found first:
// - stb makes room for an IDAT chunk's claimed length before it reads the bytes, so a chunk claiming up to
//   2 GB in a file of a few hundred bytes is an allocation of 2 GB;
// - stb allocates its buffer for the first IDAT chunk with data, and copies an empty chunk before that one as
//   zero bytes to a null pointer, which is harmless but undefined. Empty IDAT chunks add nothing to the
//   image data, so they are dropped before decoding.
// Nothing for data that is no PNG.
std::optional<PngChunks> WalkPngChunks(const unsigned char* aBytes, size_t aSize) {
    if (!IsPng(aBytes, aSize)) {
        return std::nullopt;
    }
    PngChunks chunks;
    size_t pos = 8;  // after the signature
    while (aSize - pos >= 8) {
        const size_t length = ReadBe32(aBytes + pos);
        const unsigned char* type = aBytes + pos + 4;
        if (length > aSize - pos - 8) {
            chunks.runsPastTheEnd = true;
            break;
        }
        if (length == 0 && std::memcmp(type, "IDAT", 4) == 0) {
            chunks.empty.emplace_back(pos, 8 + std::min<size_t>(4, aSize - pos - 8));  // the CRC may be cut off
        }
        if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += 8 + length + std::min<size_t>(4, aSize - pos - 8 - length);
    }
    return chunks;
}

// aBytes without the chunks at aSkip (offset and size each, in order).
std::vector<unsigned char> Without(const unsigned char* aBytes, size_t aSize,
                                   const std::vector<std::pair<size_t, size_t>>& aSkip) {
    std::vector<unsigned char> out;
    out.reserve(aSize);
    size_t from = 0;
    for (const auto& [offset, size] : aSkip) {
        out.insert(out.end(), aBytes + from, aBytes + offset);
        from = offset + size;
    }
    out.insert(out.end(), aBytes + from, aBytes + aSize);
    return out;
}

// A progressive JPEG may hold any number of scans, and each makes the decoder pass over the whole picture
// again; a few hundred bytes can hold thousands. Real files have about ten.
constexpr int MAX_JPEG_SCANS = 500;

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back into the function
// that called libjpeg, which then releases the decoder. Warnings (a file cut short is decoded as far as it
// goes) are not printed.
struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegFail(j_common_ptr aInfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(aInfo->err);
    (*aInfo->err->format_message)(aInfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void JpegQuiet(j_common_ptr) {}

// The progress monitor: refuses files of too many scans, reports how far the decoding is, and stops it when
// asked to.
struct JpegProgress {
    jpeg_progress_mgr manager;  // first: libjpeg hands back a pointer to it
    DecodeProgress* report = nullptr;
};

void JpegMonitor(j_common_ptr aInfo) {
    const auto* info = reinterpret_cast<j_decompress_ptr>(aInfo);
    auto* errors = reinterpret_cast<JpegErrors*>(aInfo->err);
    if (info->is_decompressor && info->input_scan_number > MAX_JPEG_SCANS) {
        std::snprintf(errors->message, sizeof(errors->message), "more than %d scans", MAX_JPEG_SCANS);
        std::longjmp(errors->jump, 1);
    }
    const auto* progress = reinterpret_cast<const JpegProgress*>(aInfo->progress);
    if (progress->report == nullptr) {
        return;
    }
    if (progress->report->cancel.load()) {
        std::snprintf(errors->message, sizeof(errors->message), "stopped");
        std::longjmp(errors->jump, 1);
    }
    const jpeg_progress_mgr& m = progress->manager;
    if (m.total_passes > 0 && m.pass_limit > 0) {
        const double done = (double(m.completed_passes) + double(m.pass_counter) / double(m.pass_limit)) /
                            double(m.total_passes);
        progress->report->done.store(float(std::clamp(done, 0.0, 1.0)));
    }
}

// A CMYK (or YCCK, which the decoder turns into CMYK) row, 4 bytes a pixel, made RGBA in place. Files written by
// the usual photo programs (an Adobe marker) store the inks inverted.
void CmykToRgba(unsigned char* aRow, size_t aPixels, bool aInverted) {
    for (size_t i = 0; i < aPixels; ++i) {
        unsigned char* p = aRow + i * 4;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!aInverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // c, m, y, k now hold how much light each ink lets through.
        p[0] = static_cast<unsigned char>((c * k + 127) / 255);
        p[1] = static_cast<unsigned char>((m * k + 127) / 255);
        p[2] = static_cast<unsigned char>((y * k + 127) / 255);
        p[3] = 255;
    }
}

// Reads a JPEG's header and, unless aPixels is null, decodes it as RGBA, bottom row first, into aPixels (which
// must hold aWidth x aHeight pixels of the size the header and aReduce give: call it once for the size, then
// again). aReduce (1, 2, 4 or 8) has the decoder shrink the picture to that part of its size, rounded up, which
// costs a fraction of the time and memory. CMYK files are turned into RGB. False with the reason in
// aErrors.message. Only plain values live in this function, so the jump from libjpeg skips no destructor.
bool ReadJpeg(const unsigned char* aBytes, size_t aSize, JpegErrors& aErrors, int& aWidth, int& aHeight,
              unsigned char* aPixels, int aReduce = 1, DecodeProgress* aProgress = nullptr) {
    jpeg_decompress_struct info;
    JpegProgress progress;
    info.err = jpeg_std_error(&aErrors.manager);
    aErrors.manager.error_exit = JpegFail;
    aErrors.manager.output_message = JpegQuiet;
    aErrors.message[0] = '\0';
    if (setjmp(aErrors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    progress.manager.progress_monitor = JpegMonitor;
    progress.report = aProgress;
    info.progress = &progress.manager;
    jpeg_mem_src(&info, aBytes, static_cast<unsigned long>(aSize));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(aReduce == 2 || aReduce == 4 || aReduce == 8 ? aReduce : 1);
    if (aPixels == nullptr) {
        jpeg_calc_output_dimensions(&info);
        aWidth = static_cast<int>(info.output_width);
        aHeight = static_cast<int>(info.output_height);
        jpeg_destroy_decompress(&info);
        return true;
    }
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != aWidth || static_cast<int>(info.output_height) != aHeight ||
        info.output_components != 4) {
        std::snprintf(aErrors.message, sizeof(aErrors.message), "the size changed while decoding");
        jpeg_destroy_decompress(&info);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(aWidth) * 4;
    while (info.output_scanline < info.output_height) {
        // The file holds the top row first; textures keep the bottom row first.
        JSAMPROW row = aPixels + static_cast<size_t>(aHeight - 1 - static_cast<int>(info.output_scanline)) * rowBytes;
        if (jpeg_read_scanlines(&info, &row, 1) == 1 && cmyk) {
            CmykToRgba(row, static_cast<size_t>(aWidth), info.saw_Adobe_marker != 0);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::shared_ptr<Texture> Refuse(std::string* aWhy, std::string aReason) {
    if (aWhy != nullptr) {
        *aWhy = std::move(aReason);
    }
    return nullptr;
}

} // namespace

namespace {

// The size a PNG or JPEG header claims; false with the reason in aWhy.
bool ReadSize(const unsigned char* aBytes, size_t aSize, int& aWidth, int& aHeight, std::string& aWhy) {
    int width = 0, height = 0;
    if (IsPng(aBytes, aSize)) {
        int channels = 0;
        if (stbi_info_from_memory(aBytes, static_cast<int>(aSize), &width, &height, &channels) == 0) {
            const char* reason = stbi_failure_reason();
            aWhy = std::string("damaged: ") + (reason != nullptr ? reason : "unknown fault");
            return false;
        }
    } else if (IsJpeg(aBytes, aSize)) {
        JpegErrors errors;
        if (!ReadJpeg(aBytes, aSize, errors, width, height, nullptr)) {
            aWhy = std::string("damaged: ") + errors.message;
            return false;
        }
    } else {
        aWhy = "not a PNG or JPEG picture";
        return false;
    }
    if (width <= 0 || height <= 0) {
        aWhy = "damaged: the picture has no pixels";
        return false;
    }
    aWidth = width;
    aHeight = height;
    return true;
}

} // namespace

bool ReadImageSize(const unsigned char* aBytes, size_t aSize, int& aWidth, int& aHeight) {
    std::string why;
    return aBytes != nullptr && aSize > 0 && aSize <= size_t(INT_MAX) && ReadSize(aBytes, aSize, aWidth, aHeight, why);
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
    int width = 0, height = 0;
    std::string why;
    if (!ReadSize(aBytes, aSize, width, height, why)) {
        return Refuse(aWhy, why);
    }
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        int64_t{width} * int64_t{height} > MAX_PICTURE_PIXELS) {
        return Refuse(aWhy, "too large: " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels, where a picture may have " + std::to_string(MAX_PICTURE_SIDE) +
                                " a side and " + std::to_string(MAX_PICTURE_PIXELS / 1000000) +
                                " megapixels at most");
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    auto texture = std::make_shared<Texture>(width, height);
    auto* out = reinterpret_cast<unsigned char*>(texture->Data());
    if (IsJpeg(aBytes, aSize)) {
        JpegErrors errors;
        if (!ReadJpeg(aBytes, aSize, errors, width, height, out)) {
            return Refuse(aWhy, std::string("damaged: ") + errors.message);
        }
        texture->Apply();
        return texture;
    }
    const std::optional<PngChunks> chunks = WalkPngChunks(aBytes, aSize);
    if (chunks && chunks->runsPastTheEnd) {
        return Refuse(aWhy, "damaged: a chunk runs past the end of the file");
    }
    std::vector<unsigned char> cleaned;
    if (chunks && !chunks->empty.empty()) {
        cleaned = Without(aBytes, aSize, chunks->empty);
    }
    const unsigned char* bytes = cleaned.empty() ? aBytes : cleaned.data();
    const int size = static_cast<int>(cleaned.empty() ? aSize : cleaned.size());
    int decodedWidth = 0, decodedHeight = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes, size, &decodedWidth, &decodedHeight, &channels, 4);
    if (data == nullptr) {
        const char* reason = stbi_failure_reason();
        return Refuse(aWhy, std::string("damaged: ") + (reason != nullptr ? reason : "unknown fault"));
    }
    if (decodedWidth != width || decodedHeight != height) {
        stbi_image_free(data);
        return Refuse(aWhy, "damaged: the size changed while decoding");
    }
    // stb gives the top row first; textures keep the bottom row first.
    for (int y = 0; y < height; ++y) {
        std::memcpy(out + static_cast<size_t>(y) * rowBytes, data + static_cast<size_t>(height - 1 - y) * rowBytes,
                    rowBytes);
    }
    stbi_image_free(data);
    texture->Apply();
    return texture;
}

bool DecodePixels(std::span<const unsigned char> aBytes, int aReduce, PixelImage& aOut, std::string* aWhy,
                  DecodeProgress* aProgress) {
    aOut = PixelImage{};
    const unsigned char* bytes = aBytes.data();
    const size_t size = aBytes.size();
    if (bytes == nullptr || size == 0 || size > size_t(INT_MAX)) {
        Refuse(aWhy, size == 0 ? "the file is empty" : "the file is larger than 2 GB");
        return false;
    }
    int width = 0, height = 0;
    std::string why;
    if (!ReadSize(bytes, size, width, height, why)) {
        Refuse(aWhy, why);
        return false;
    }
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE || int64_t{width} * int64_t{height} > MAX_PICTURE_PIXELS) {
        Refuse(aWhy, "too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        return false;
    }
    if (!IsJpeg(bytes, size)) {
        // stb decodes PNGs whole; the texture path holds the limits and the chunk checks.
        std::shared_ptr<Texture> texture = DecodeImage(bytes, size, aWhy);
        if (texture == nullptr) {
            return false;
        }
        aOut.width = texture->GetWidth();
        aOut.height = texture->GetHeight();
        const std::span<const Color32> pixels = texture->GetPixels();
        aOut.pixels.assign(pixels.begin(), pixels.end());
        return true;
    }
    JpegErrors errors;
    if (!ReadJpeg(bytes, size, errors, width, height, nullptr, aReduce)) {
        Refuse(aWhy, std::string("damaged: ") + errors.message);
        return false;
    }
    aOut.width = width;
    aOut.height = height;
    aOut.pixels.resize(size_t(width) * size_t(height));
    if (!ReadJpeg(bytes, size, errors, width, height, reinterpret_cast<unsigned char*>(aOut.pixels.data()), aReduce,
                  aProgress)) {
        aOut = PixelImage{};
        Refuse(aWhy, std::string("damaged: ") + errors.message);
        return false;
    }
    return true;
}

std::vector<unsigned char> EncodePng(int aWidth, int aHeight, const Color32* aPixels) {
    std::vector<unsigned char> png;
    if (aPixels == nullptr || aWidth <= 0 || aHeight <= 0 || aWidth > INT_MAX / 4) {
        return png;
    }
    const size_t rowBytes = static_cast<size_t>(aWidth) * 4;
    // A negative stride hands stb the rows from the top one down without a flipped copy.
    const auto* top = reinterpret_cast<const unsigned char*>(aPixels) + static_cast<size_t>(aHeight - 1) * rowBytes;
    auto append = [](void* aContext, void* aData, int aSize) {
        auto* out = static_cast<std::vector<unsigned char>*>(aContext);
        out->insert(out->end(), static_cast<unsigned char*>(aData), static_cast<unsigned char*>(aData) + aSize);
    };
    if (stbi_write_png_to_func(append, &png, aWidth, aHeight, 4, top, -static_cast<int>(rowBytes)) == 0) {
        png.clear();
    }
    return png;
}

bool WriteFileBytes(const std::filesystem::path& aFile, std::span<const unsigned char> aBytes) {
    // Every step is checked: on a full disk the open succeeds and the writes, the flush or the close fail.
    std::FILE* file = std::fopen(aFile.string().c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(aBytes.data(), 1, aBytes.size(), file) == aBytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && flushed && closed;
}

bool WritePng(const std::filesystem::path& aFile, int aWidth, int aHeight, const Color32* aPixels) {
    const std::vector<unsigned char> png = EncodePng(aWidth, aHeight, aPixels);
    return !png.empty() && WriteFileBytes(aFile, png);
}

} // namespace eng
