#pragma once
// Pictures from outside the asset tree (a player's photos): what a file's header says before anything is
// decoded, decoding upright (a camera's orientation mark applied), cropping to an aspect ratio around the
// middle, and resampling with a good filter. Pixels are kept as textures keep them: row 0 at the bottom.

#include "platform/Types.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

enum class ImageKind { Unknown, Png, Jpeg };

struct ImageInfo {
    ImageKind kind = ImageKind::Unknown;
    // The size as the picture is shown: a quarter turn of the orientation mark swaps the stored sides.
    int width = 0;
    int height = 0;
    // The camera's orientation mark (1 to 8, 1 = as stored); 1 when the file has none.
    int orientation = 1;
    // The data reach the format's end marker (a file cut short during a copy does not).
    bool complete = false;
};

// A picture's pixels, width x height, row 0 at the bottom.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    Color32& At(int aX, int aY) { return pixels[size_t(aY) * size_t(width) + size_t(aX)]; }
    const Color32& At(int aX, int aY) const { return pixels[size_t(aY) * size_t(width) + size_t(aX)]; }
};

// How far a long decoding is, for another thread to show, and a way for that thread to stop it.
struct DecodeProgress {
    std::atomic<float> done{0.0f};     // 0 to 1
    std::atomic<bool> cancel{false};   // set to stop the work; it then fails
};

// Reads the kind, size, orientation and completeness of a PNG or JPEG without decoding its pixels; nothing
// for data of any other kind or a header that cannot be read.
std::optional<ImageInfo> ProbeImage(std::span<const unsigned char> aBytes);

// Decodes a PNG or JPEG and turns it upright by its orientation mark; nothing when it cannot be decoded
// (the decoder's own limits apply).
std::optional<PixelImage> DecodeUpright(std::span<const unsigned char> aBytes);
// The same for a caller that probed the file already: aOrientation is its ImageInfo::orientation.
std::optional<PixelImage> DecodeUpright(std::span<const unsigned char> aBytes, int aOrientation);

// Decodes a PNG or JPEG (not turned upright) into aOut, row 0 at the bottom, within the limits DecodeImage
// keeps. A JPEG is shrunk by its decoder to 1 / aReduce of its size (aReduce 1, 2, 4 or 8; the sides rounded
// up), which costs a fraction of the time and memory; a PNG is decoded whole. aProgress may be null.
// False with the reason in aWhy (when given).
bool DecodePixels(std::span<const unsigned char> aBytes, int aReduce, PixelImage& aOut, std::string* aWhy = nullptr,
                  DecodeProgress* aProgress = nullptr);

// A probed PNG or JPEG made into an aWidth x aHeight picture: decoded (a JPEG no larger than the result
// needs), turned upright, its middle cropped to aWidth : aHeight and resampled. Nothing when it cannot be
// decoded or aProgress asked it to stop. Safe to run on another thread (it touches no shared state).
std::optional<PixelImage> FitPicture(std::span<const unsigned char> aBytes, const ImageInfo& aInfo, int aWidth,
                                     int aHeight, DecodeProgress* aProgress = nullptr);

// The largest middle part of aImage with the aspect ratio aAspectX : aAspectY.
PixelImage CropToAspect(const PixelImage& aImage, int aAspectX, int aAspectY);

// aImage resampled to aWidth x aHeight in linear light, weighted by alpha (Mitchell filter when shrinking,
// Catmull-Rom when enlarging), then laid opaque over aBackground where it was transparent.
PixelImage Resample(const PixelImage& aImage, int aWidth, int aHeight, Color32 aBackground = {255, 255, 255, 255});

// A copy turned as the orientation mark aOrientation (1 to 8) asks; other values leave it as it is.
PixelImage ApplyOrientation(const PixelImage& aImage, int aOrientation);

} // namespace eng
