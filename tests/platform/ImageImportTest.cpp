#include "ImageFiles.h"

#include "platform/ImageImport.h"

#include <gtest/gtest.h>

namespace {

using eng::Color32;
using eng::PixelImage;

PixelImage Numbered(int aWidth, int aHeight) {
    PixelImage img{aWidth, aHeight, std::vector<Color32>(size_t(aWidth) * size_t(aHeight))};
    for (int y = 0; y < aHeight; ++y) {
        for (int x = 0; x < aWidth; ++x) {
            img.At(x, y) = Color32{uint8_t(x), uint8_t(y), 0, 255};
        }
    }
    return img;
}

} // namespace

TEST(ImageImport, ProbeTellsKindSizeAndWhetherTheFileIsWhole) {
    const testimg::Rgb picture = testimg::Pattern(320, 200);
    const auto png = testimg::Png(picture);
    const auto jpeg = testimg::Jpeg(picture);
    for (const auto& [bytes, kind] : {std::pair{png, eng::ImageKind::Png}, std::pair{jpeg, eng::ImageKind::Jpeg}}) {
        const auto info = eng::ProbeImage(bytes);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->kind, kind);
        EXPECT_EQ(info->width, 320);
        EXPECT_EQ(info->height, 200);
        EXPECT_TRUE(info->complete);
        // Cut short during a copy: the header still reads, the end is missing.
        const std::vector<unsigned char> half(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
        const auto cut = eng::ProbeImage(half);
        ASSERT_TRUE(cut);
        EXPECT_FALSE(cut->complete);
    }
    const std::string text = "just some text, no picture";
    EXPECT_FALSE(eng::ProbeImage(std::vector<unsigned char>(text.begin(), text.end())));
    EXPECT_FALSE(eng::ProbeImage(std::vector<unsigned char>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}));
    EXPECT_FALSE(eng::ProbeImage(std::vector<unsigned char>(png.begin(), png.begin() + 12)));
}

// A phone stores a portrait photo as landscape pixels with a mark saying how to turn it.
TEST(ImageImport, OrientationMarkTurnsThePictureUpright) {
    const testimg::Rgb stored = testimg::Pattern(240, 160);
    const auto marked = testimg::WithOrientation(testimg::Jpeg(stored), 6);
    const auto info = eng::ProbeImage(marked);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->orientation, 6);
    EXPECT_EQ(info->width, 160);
    EXPECT_EQ(info->height, 240);
    const auto upright = eng::DecodeUpright(marked);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->width, 160);
    EXPECT_EQ(upright->height, 240);
    // Turned right: the stored left edge (no red) is now the top, the stored top (no green) the right.
    const Color32 top = upright->At(80, upright->height - 3);
    const Color32 right = upright->At(upright->width - 3, 120);
    EXPECT_LT(top.r, 20);
    EXPECT_LT(right.g, 20);
}

TEST(ImageImport, EveryOrientationMapsTheCornersAsMarked) {
    const PixelImage img = Numbered(3, 2);  // row 0 is the bottom; top-left is (0, 1)
    struct Case {
        int orientation;
        int width;
        Color32 topLeft;  // stored pixel (x, y) that shows at the top-left afterwards, as r = x, g = y
    };
    for (const Case c : {Case{1, 3, {0, 1, 0, 255}}, Case{2, 3, {2, 1, 0, 255}}, Case{3, 3, {2, 0, 0, 255}},
                         Case{4, 3, {0, 0, 0, 255}}, Case{5, 2, {0, 1, 0, 255}}, Case{6, 2, {0, 0, 0, 255}},
                         Case{7, 2, {2, 0, 0, 255}}, Case{8, 2, {2, 1, 0, 255}}}) {
        const PixelImage out = eng::ApplyOrientation(img, c.orientation);
        ASSERT_EQ(out.width, c.width) << c.orientation;
        const Color32 got = out.At(0, out.height - 1);
        EXPECT_EQ(got.r, c.topLeft.r) << c.orientation;
        EXPECT_EQ(got.g, c.topLeft.g) << c.orientation;
    }
}

TEST(ImageImport, CropKeepsTheMiddleAtThreeToFour) {
    struct Case {
        int width, height, cropWidth, cropHeight, firstX, firstY;
    };
    for (const Case c : {Case{1600, 900, 675, 900, 462, 0}, Case{300, 1000, 300, 400, 0, 300},
                         Case{600, 800, 600, 800, 0, 0}, Case{301, 401, 301, 401, 0, 0}}) {
        PixelImage img{c.width, c.height, std::vector<Color32>(size_t(c.width) * size_t(c.height))};
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                img.At(x, y) = Color32{uint8_t(x & 0xFF), uint8_t(x >> 8), uint8_t(y & 0xFF), uint8_t(y >> 8)};
            }
        }
        const PixelImage out = eng::CropToAspect(img, 3, 4);
        EXPECT_EQ(out.width, c.cropWidth) << c.width << "x" << c.height;
        EXPECT_EQ(out.height, c.cropHeight) << c.width << "x" << c.height;
        const Color32 first = out.At(0, 0);
        EXPECT_EQ(first.r | first.g << 8, c.firstX);
        EXPECT_EQ(first.b | first.a << 8, c.firstY);
    }
}

TEST(ImageImport, ResampleKeepsFlatColoursAndEdgesAndFlattensTransparency) {
    PixelImage img{400, 300, std::vector<Color32>(400 * 300)};
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            img.At(x, y) = x < 200 ? Color32{200, 40, 10, 255} : Color32{0, 0, 0, 0};
        }
    }
    const PixelImage out = eng::Resample(img, 100, 75);
    ASSERT_EQ(out.width, 100);
    ASSERT_EQ(out.height, 75);
    for (int y = 0; y < 75; ++y) {
        const Color32 left = out.At(10, y);
        const Color32 right = out.At(90, y);
        EXPECT_EQ(left.r, 200);
        EXPECT_EQ(left.g, 40);
        EXPECT_EQ(left.a, 255);
        // Transparent parts come out opaque white, whatever colour they hid.
        EXPECT_EQ(right.r, 255);
        EXPECT_EQ(right.b, 255);
        EXPECT_EQ(right.a, 255);
    }
    // Enlarging keeps the edge where it was.
    const PixelImage big = eng::Resample(img, 800, 600);
    EXPECT_EQ(big.At(390, 300).r, 200);
    EXPECT_EQ(big.At(410, 300).g, 255);
}

// A photo far larger than the picture is decoded shrunk by the JPEG decoder (a quarter of each side here) and
// comes out as the whole decoding would give it; the progress ends at its end. A photo only a little larger is
// decoded whole.
TEST(ImageImport, LargePhotosAreDecodedShrunkToWhatThePictureNeeds) {
    const auto jpeg = testimg::Jpeg(testimg::Landscape(testimg::Generated("Pic/pic14")));  // 1200 x 800
    const auto big = testimg::Jpeg(testimg::Pattern(2560, 3400));
    for (const auto* bytes : {&jpeg, &big}) {
        const auto info = eng::ProbeImage(*bytes);
        ASSERT_TRUE(info.has_value());
        eng::DecodeProgress progress;
        const auto fitted = eng::FitPicture(*bytes, *info, 600, 800, &progress);
        ASSERT_TRUE(fitted.has_value());
        EXPECT_EQ(fitted->width, 600);
        EXPECT_EQ(fitted->height, 800);
        EXPECT_GE(progress.done.load(), 0.9f);
        const auto whole = eng::Resample(eng::CropToAspect(*eng::DecodeUpright(*bytes), 3, 4), 600, 800);
        double error = 0.0;
        for (size_t i = 0; i < whole.pixels.size(); ++i) {
            error += std::abs(whole.pixels[i].r - fitted->pixels[i].r) + std::abs(whole.pixels[i].g - fitted->pixels[i].g);
        }
        EXPECT_LE(error / double(whole.pixels.size() * 2), 3.0);
    }
    eng::PixelImage shrunk;
    ASSERT_TRUE(eng::DecodePixels(big, 4, shrunk));
    EXPECT_EQ(shrunk.width, 640);
    EXPECT_EQ(shrunk.height, 850);
    // Asked to stop, the work fails.
    eng::DecodeProgress stop;
    stop.cancel.store(true);
    EXPECT_FALSE(eng::FitPicture(big, *eng::ProbeImage(big), 600, 800, &stop).has_value());
}
