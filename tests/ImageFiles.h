#pragma once
// Picture files for tests of the own pictures: PNG and JPEG written with stb_image_write (compiled into the
// engine layer), from a pattern or from one of the generated pictures, plus ways to spoil them.

#include "platform/Resources.h"
#include "platform/Types.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testimg {

// Pixels top row first, as the encoder takes them.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;  // 3 per pixel
};

// A pattern that shows where it came from: red grows to the right, green downward, blue in bands.
inline Rgb Pattern(int aWidth, int aHeight) {
    Rgb img{aWidth, aHeight, std::vector<unsigned char>(size_t(aWidth) * size_t(aHeight) * 3)};
    for (int y = 0; y < aHeight; ++y) {
        for (int x = 0; x < aWidth; ++x) {
            unsigned char* p = &img.bytes[(size_t(y) * size_t(aWidth) + size_t(x)) * 3];
            p[0] = static_cast<unsigned char>(255 * x / std::max(1, aWidth - 1));
            p[1] = static_cast<unsigned char>(255 * y / std::max(1, aHeight - 1));
            p[2] = static_cast<unsigned char>((x / 37 + y / 53) % 2 ? 220 : 40);
        }
    }
    return img;
}

inline std::vector<unsigned char> ReadFile(const std::filesystem::path& aFile) {
    std::ifstream in(aFile, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A generated picture of the built asset tree (600 x 800), e.g. "Pic/pic14".
inline Rgb Generated(const std::string& aResource) {
    const std::vector<unsigned char> file = ReadFile(std::filesystem::path(ZK_ASSET_DIR) / (aResource + ".png"));
    const auto texture = eng::DecodeImage(file.data(), file.size());
    Rgb img;
    if (texture == nullptr) {
        return img;
    }
    img.width = texture->GetWidth();
    img.height = texture->GetHeight();
    img.bytes.resize(size_t(img.width) * size_t(img.height) * 3);
    const auto pixels = texture->GetPixels();
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const eng::Color32 c = pixels[size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)];
            unsigned char* p = &img.bytes[(size_t(y) * size_t(img.width) + size_t(x)) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return img;
}

// aImage side by side with its mirror image: a landscape picture twice as wide.
inline Rgb Landscape(const Rgb& aImage) {
    Rgb img{aImage.width * 2, aImage.height, std::vector<unsigned char>(aImage.bytes.size() * 2)};
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const int sx = x < aImage.width ? x : 2 * aImage.width - 1 - x;
            for (int k = 0; k < 3; ++k) {
                img.bytes[(size_t(y) * size_t(img.width) + size_t(x)) * 3 + size_t(k)] =
                    aImage.bytes[(size_t(y) * size_t(aImage.width) + size_t(sx)) * 3 + size_t(k)];
            }
        }
    }
    return img;
}

inline void Append(void* aContext, void* aData, int aSize) {
    auto* out = static_cast<std::vector<unsigned char>*>(aContext);
    out->insert(out->end(), static_cast<unsigned char*>(aData), static_cast<unsigned char*>(aData) + aSize);
}

inline std::vector<unsigned char> Jpeg(const Rgb& aImage, int aQuality = 90) {
    std::vector<unsigned char> out;
    stbi_write_jpg_to_func(Append, &out, aImage.width, aImage.height, 3, aImage.bytes.data(), aQuality);
    return out;
}

inline std::vector<unsigned char> Png(const Rgb& aImage) {
    std::vector<unsigned char> out;
    stbi_write_png_to_func(Append, &out, aImage.width, aImage.height, 3, aImage.bytes.data(), aImage.width * 3);
    return out;
}

// A JPEG with a camera's orientation mark: an Exif block (big-endian TIFF, one tag) after the start marker.
inline std::vector<unsigned char> WithOrientation(std::vector<unsigned char> aJpeg, int aOrientation) {
    const std::vector<unsigned char> exif{
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,                        // APP1, length 34
        'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,                             // TIFF header
        0x00, 0x01,                                                               // one entry
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01,                           // orientation, SHORT, 1
        0x00, static_cast<unsigned char>(aOrientation), 0x00, 0x00,               // its value
        0x00, 0x00, 0x00, 0x00};                                                  // no next directory
    aJpeg.insert(aJpeg.begin() + 2, exif.begin(), exif.end());
    return aJpeg;
}

inline void WriteFile(const std::filesystem::path& aFile, const std::vector<unsigned char>& aBytes) {
    std::filesystem::create_directories(aFile.parent_path());
    std::ofstream out(aFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(aBytes.data()), std::streamsize(aBytes.size()));
}

// The first place of a 4-letter PNG chunk type, or npos.
inline size_t FindChunk(const std::vector<unsigned char>& aPng, const char* aType) {
    const std::string text(aPng.begin(), aPng.end());
    return text.find(aType);
}

} // namespace testimg
