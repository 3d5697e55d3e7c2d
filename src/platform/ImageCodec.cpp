// PNG decoding and encoding through stb_image / stb_image_write (the one place their code is compiled).
#include "platform/Resources.h"

#include <climits>
#include <cstring>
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
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace eng {

std::shared_ptr<Texture> DecodeImage(const unsigned char* aBytes, size_t aSize) {
    if (aBytes == nullptr || aSize == 0 || aSize > size_t(INT_MAX)) {
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(aBytes, static_cast<int>(aSize), &width, &height, &channels, 4);
    if (data == nullptr) {
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        stbi_image_free(data);
        return nullptr;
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
