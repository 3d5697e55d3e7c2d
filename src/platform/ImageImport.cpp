#include "platform/ImageImport.h"

#include "platform/Resources.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
// The resampler is compiled here, its one user.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include "stb_image_resize.h"
#pragma GCC diagnostic pop

namespace eng {

namespace {

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(std::span<const unsigned char> aBytes) {
    return aBytes.size() >= 8 && std::memcmp(aBytes.data(), PNG_SIGNATURE, 8) == 0;
}

bool IsJpeg(std::span<const unsigned char> aBytes) {
    return aBytes.size() >= 3 && aBytes[0] == 0xFF && aBytes[1] == 0xD8 && aBytes[2] == 0xFF;
}

// The last place of aNeedle in aBytes at or after aFrom, or npos.
size_t FindLast(std::span<const unsigned char> aBytes, std::string_view aNeedle, size_t aFrom = 0) {
    const std::string_view hay(reinterpret_cast<const char*>(aBytes.data()), aBytes.size());
    const size_t at = hay.rfind(aNeedle);
    return at != std::string_view::npos && at >= aFrom ? at : std::string_view::npos;
}

// A PNG is whole when its end chunk follows its last data chunk.
bool PngComplete(std::span<const unsigned char> aBytes) {
    const size_t data = FindLast(aBytes, "IDAT");
    return data != std::string_view::npos && FindLast(aBytes, "IEND", data) != std::string_view::npos;
}

// A JPEG is whole when an end-of-image marker follows the start of its last scan. Inside the compressed
// data a 0xFF byte is always followed by 0x00 or a restart marker, so neither marker can appear there.
bool JpegComplete(std::span<const unsigned char> aBytes) {
    const size_t scan = FindLast(aBytes, "\xFF\xDA");
    return scan != std::string_view::npos && FindLast(aBytes, "\xFF\xD9", scan + 2) != std::string_view::npos;
}

uint32_t Read16(const unsigned char* aAt, bool aBigEndian) {
    return aBigEndian ? uint32_t(aAt[0]) << 8 | aAt[1] : uint32_t(aAt[1]) << 8 | aAt[0];
}

uint32_t Read32(const unsigned char* aAt, bool aBigEndian) {
    return aBigEndian ? (Read16(aAt, true) << 16 | Read16(aAt + 2, true))
                      : (Read16(aAt + 2, false) << 16 | Read16(aAt, false));
}

// The orientation tag (0x0112) of the first image directory of an Exif block; 1 when there is none.
int ExifOrientation(std::span<const unsigned char> aTiff) {
    if (aTiff.size() < 8) {
        return 1;
    }
    const bool big = aTiff[0] == 'M' && aTiff[1] == 'M';
    if (!big && !(aTiff[0] == 'I' && aTiff[1] == 'I')) {
        return 1;
    }
    if (Read16(aTiff.data() + 2, big) != 42) {
        return 1;
    }
    const uint32_t ifd = Read32(aTiff.data() + 4, big);
    if (ifd > aTiff.size() - 2) {
        return 1;
    }
    const uint32_t count = Read16(aTiff.data() + ifd, big);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = size_t(ifd) + 2 + size_t(i) * 12;
        if (entry + 12 > aTiff.size()) {
            return 1;
        }
        const unsigned char* e = aTiff.data() + entry;
        if (Read16(e, big) == 0x0112 && Read16(e + 2, big) == 3) {
            const uint32_t value = Read16(e + 8, big);
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

// Walks the marker segments before the first scan for an Exif block.
int JpegOrientation(std::span<const unsigned char> aBytes) {
    size_t at = 2;
    while (at + 4 <= aBytes.size()) {
        if (aBytes[at] != 0xFF) {
            return 1;
        }
        const unsigned char marker = aBytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            return 1;
        }
        const size_t length = Read16(aBytes.data() + at + 2, true);
        if (length < 2 || at + 2 + length > aBytes.size()) {
            return 1;
        }
        const auto body = aBytes.subspan(at + 4, length - 2);
        if (marker == 0xE1 && body.size() >= 6 && std::memcmp(body.data(), "Exif\0\0", 6) == 0) {
            return ExifOrientation(body.subspan(6));
        }
        at += 2 + length;
    }
    return 1;
}

bool SwapsSides(int aOrientation) { return aOrientation >= 5 && aOrientation <= 8; }

} // namespace

std::optional<ImageInfo> ProbeImage(std::span<const unsigned char> aBytes) {
    ImageInfo info;
    if (IsPng(aBytes)) {
        info.kind = ImageKind::Png;
        info.complete = PngComplete(aBytes);
    } else if (IsJpeg(aBytes)) {
        info.kind = ImageKind::Jpeg;
        info.complete = JpegComplete(aBytes);
        info.orientation = JpegOrientation(aBytes);
    } else {
        return std::nullopt;
    }
    if (aBytes.size() > size_t(INT_MAX)) {
        return std::nullopt;
    }
    // Through the codec's own size reader, which refuses what stb's header reader would mishandle.
    int width = 0, height = 0;
    if (!ReadImageSize(aBytes.data(), aBytes.size(), width, height)) {
        return std::nullopt;
    }
    info.width = SwapsSides(info.orientation) ? height : width;
    info.height = SwapsSides(info.orientation) ? width : height;
    return info;
}

std::optional<PixelImage> DecodeUpright(std::span<const unsigned char> aBytes) {
    const std::optional<ImageInfo> info = ProbeImage(aBytes);
    if (!info) {
        return std::nullopt;
    }
    return DecodeUpright(aBytes, info->orientation);
}

std::optional<PixelImage> DecodeUpright(std::span<const unsigned char> aBytes, int aOrientation) {
    const std::shared_ptr<Texture> texture = DecodeImage(aBytes.data(), aBytes.size());
    if (texture == nullptr) {
        return std::nullopt;
    }
    PixelImage image;
    image.width = texture->GetWidth();
    image.height = texture->GetHeight();
    const std::span<const Color32> pixels = texture->GetPixels();
    image.pixels.assign(pixels.begin(), pixels.end());
    return aOrientation == 1 ? image : ApplyOrientation(image, aOrientation);
}

PixelImage ApplyOrientation(const PixelImage& aImage, int aOrientation) {
    if (aOrientation < 2 || aOrientation > 8 || aImage.IsEmpty()) {
        return aImage;
    }
    const int w = aImage.width;
    const int h = aImage.height;
    PixelImage out;
    out.width = SwapsSides(aOrientation) ? h : w;
    out.height = SwapsSides(aOrientation) ? w : h;
    out.pixels.resize(aImage.pixels.size());
    // In top-left coordinates (as the mark is defined): the shown pixel (x, y) is the stored pixel (sx, sy).
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sx = x;
            int sy = y;
            switch (aOrientation) {
            case 2: sx = w - 1 - x; break;                  // mirrored left to right
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;  // half turn
            case 4: sy = h - 1 - y; break;                  // mirrored top to bottom
            case 5: sx = y; sy = x; break;                  // mirrored along the main diagonal
            case 6: sx = y; sy = h - 1 - x; break;          // stored a quarter turn left: turn right
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;  // mirrored along the other diagonal
            case 8: sx = w - 1 - y; sy = x; break;          // stored a quarter turn right: turn left
            default: break;
            }
            out.At(x, out.height - 1 - y) = aImage.At(sx, h - 1 - sy);
        }
    }
    return out;
}

namespace {

struct Region {
    int x0 = 0, y0 = 0, w = 0, h = 0;
};

// The largest middle part of a aWidth x aHeight picture with the aspect ratio aAspectX : aAspectY.
Region MiddleAtAspect(int aWidth, int aHeight, int aAspectX, int aAspectY) {
    int64_t w = aWidth;
    int64_t h = aHeight;
    if (w * aAspectY > h * aAspectX) {
        w = std::max<int64_t>(1, (h * aAspectX + aAspectY / 2) / aAspectY);  // too wide: keep the height
    } else {
        h = std::max<int64_t>(1, (w * aAspectY + aAspectX / 2) / aAspectX);  // too tall: keep the width
    }
    return Region{int((aWidth - w) / 2), int((aHeight - h) / 2), int(w), int(h)};
}

// aRegion of aImage resampled to aWidth x aHeight (see Resample), read in place.
PixelImage ResampleRegion(const PixelImage& aImage, const Region& aRegion, int aWidth, int aHeight,
                          Color32 aBackground) {
    PixelImage out;
    if (aImage.IsEmpty() || aRegion.w <= 0 || aRegion.h <= 0 || aWidth <= 0 || aHeight <= 0 ||
        aImage.width > INT_MAX / 4) {
        return out;
    }
    out.width = aWidth;
    out.height = aHeight;
    out.pixels.resize(size_t(aWidth) * size_t(aHeight));
    const auto* in = reinterpret_cast<const unsigned char*>(&aImage.At(aRegion.x0, aRegion.y0));
    auto* dst = reinterpret_cast<unsigned char*>(out.pixels.data());
    if (stbir_resize_uint8_srgb(in, aRegion.w, aRegion.h, aImage.width * 4, dst, aWidth, aHeight, aWidth * 4, 4, 3,
                                0) == 0) {
        return PixelImage{};
    }
    for (Color32& p : out.pixels) {
        const int a = p.a;
        if (a == 255) {
            continue;
        }
        auto over = [a](uint8_t aFront, uint8_t aBack) {
            return uint8_t((int(aFront) * a + int(aBack) * (255 - a) + 127) / 255);
        };
        p = Color32{over(p.r, aBackground.r), over(p.g, aBackground.g), over(p.b, aBackground.b), 255};
    }
    return out;
}

} // namespace

PixelImage CropToAspect(const PixelImage& aImage, int aAspectX, int aAspectY) {
    if (aImage.IsEmpty() || aAspectX <= 0 || aAspectY <= 0) {
        return aImage;
    }
    const Region r = MiddleAtAspect(aImage.width, aImage.height, aAspectX, aAspectY);
    PixelImage out;
    out.width = r.w;
    out.height = r.h;
    out.pixels.resize(size_t(r.w) * size_t(r.h));
    for (int y = 0; y < out.height; ++y) {
        const Color32* row = &aImage.At(r.x0, r.y0 + y);
        std::copy(row, row + out.width, &out.At(0, y));
    }
    return out;
}

PixelImage Resample(const PixelImage& aImage, int aWidth, int aHeight, Color32 aBackground) {
    return ResampleRegion(aImage, Region{0, 0, aImage.width, aImage.height}, aWidth, aHeight, aBackground);
}

std::optional<PixelImage> FitPicture(std::span<const unsigned char> aBytes, const ImageInfo& aInfo, int aWidth,
                                     int aHeight, DecodeProgress* aProgress) {
    if (aWidth <= 0 || aHeight <= 0) {
        return std::nullopt;
    }
    // The largest shrink that still leaves the middle part at least the size asked for: both sides at
    // least that many times the result's.
    int reduce = 1;
    for (int d : {8, 4, 2}) {
        if (int64_t(aInfo.width) >= int64_t(aWidth) * d && int64_t(aInfo.height) >= int64_t(aHeight) * d) {
            reduce = d;
            break;
        }
    }
    PixelImage decoded;
    if (!DecodePixels(aBytes, aInfo.kind == ImageKind::Jpeg ? reduce : 1, decoded, nullptr, aProgress)) {
        return std::nullopt;
    }
    if (aInfo.orientation != 1) {
        decoded = ApplyOrientation(decoded, aInfo.orientation);
    }
    if (aProgress != nullptr) {
        aProgress->done.store(0.9f);
    }
    const Region middle = MiddleAtAspect(decoded.width, decoded.height, aWidth, aHeight);
    PixelImage picture = ResampleRegion(decoded, middle, aWidth, aHeight, Color32{255, 255, 255, 255});
    if (picture.IsEmpty()) {
        return std::nullopt;
    }
    return picture;
}

} // namespace eng
