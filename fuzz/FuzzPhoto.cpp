// A player's photo made into an own picture, as PictureImport::ImportBytes does it up to the point where it
// writes files: the header probe (kind, size, orientation mark, completeness), the same limits, decoding
// upright, the middle crop to 3:4 and the resampling to the picture and its thumbnail; and the import's own
// path, FitPicture, which decodes a large JPEG shrunk.
#include "FuzzCheck.h"
#include "catalogue/PictureImport.h"
#include "platform/ImageImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    const std::span<const unsigned char> bytes(aData, aSize);
    const std::optional<eng::ImageInfo> info = eng::ProbeImage(bytes);
    if (!info || !info->complete) {
        return 0;
    }
    ZK_FUZZ_CHECK(info->orientation >= 1 && info->orientation <= 8, "an orientation mark from 1 to 8");
    if (int64_t{info->width} * info->height > PictureImport::MAX_PIXELS || info->width > PictureImport::MAX_SIDE ||
        info->height > PictureImport::MAX_SIDE || info->width < PictureImport::MIN_WIDTH ||
        info->height < PictureImport::MIN_HEIGHT) {
        return 0;
    }
    const std::optional<eng::PixelImage> decoded = eng::DecodeUpright(bytes, info->orientation);
    if (!decoded) {
        return 0;
    }
    ZK_FUZZ_CHECK(decoded->width == info->width && decoded->height == info->height,
                  "decoded upright at the size the probe said");
    const eng::PixelImage cropped = eng::CropToAspect(*decoded, 3, 4);
    ZK_FUZZ_CHECK(cropped.width <= decoded->width && cropped.height <= decoded->height && !cropped.IsEmpty(),
                  "the crop lies inside the picture");
    const eng::PixelImage picture =
        eng::Resample(cropped, PictureImport::PICTURE_WIDTH, PictureImport::PICTURE_HEIGHT);
    const eng::PixelImage thumbnail = eng::Resample(picture, PictureImport::THUMB_WIDTH, PictureImport::THUMB_HEIGHT);
    ZK_FUZZ_CHECK(picture.width == PictureImport::PICTURE_WIDTH && thumbnail.height == PictureImport::THUMB_HEIGHT,
                  "the picture and its thumbnail have the game's sizes");
    for (const eng::Color32& p : thumbnail.pixels) {
        ZK_FUZZ_CHECK(p.a == 255, "resampled pictures are opaque");
    }
    const std::optional<eng::PixelImage> fitted =
        eng::FitPicture(bytes, *info, PictureImport::PICTURE_WIDTH, PictureImport::PICTURE_HEIGHT);
    ZK_FUZZ_CHECK(!fitted || (fitted->width == PictureImport::PICTURE_WIDTH &&
                              fitted->height == PictureImport::PICTURE_HEIGHT &&
                              fitted->pixels.size() == size_t(fitted->width) * size_t(fitted->height)),
                  "a fitted picture has the picture's size");
    return 0;
}
