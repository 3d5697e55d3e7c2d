// Picture decoding of outside files: only PNG and JPEG, sizes checked before decoding, and damaged files
// that a decoder would mishandle refused or repaired first.
#include "ImageFiles.h"
#include "TestDir.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <jpeglib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace eng;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// aWidth x aHeight RGBA pixels (top row first, as the encoders take them): a gradient.
Bytes Gradient(int aWidth, int aHeight) {
    Bytes pixels;
    for (int y = 0; y < aHeight; ++y) {
        for (int x = 0; x < aWidth; ++x) {
            pixels.insert(pixels.end(), {static_cast<unsigned char>(x * 16), static_cast<unsigned char>(y * 32),
                                         100, 255});
        }
    }
    return pixels;
}

Bytes Png(int aWidth, int aHeight) {
    Bytes out;
    const Bytes pixels = Gradient(aWidth, aHeight);
    EXPECT_NE(stbi_write_png_to_func(testimg::Append, &out, aWidth, aHeight, 4, pixels.data(), aWidth * 4), 0);
    return out;
}

uint32_t Crc32(const unsigned char* aData, size_t aSize) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < aSize; ++i) {
        crc ^= aData[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void Be32(Bytes& aOut, uint32_t aValue) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        aOut.push_back(static_cast<unsigned char>(aValue >> shift));
    }
}

// One PNG chunk: length, type, data, CRC of type and data.
Bytes Chunk(const char* aType, const Bytes& aData) {
    Bytes typed(aType, aType + 4);
    typed.insert(typed.end(), aData.begin(), aData.end());
    Bytes out;
    Be32(out, static_cast<uint32_t>(aData.size()));
    out.insert(out.end(), typed.begin(), typed.end());
    Be32(out, Crc32(typed.data(), typed.size()));
    return out;
}

// A PNG that claims aWidth x aHeight and carries a few bytes of image data.
Bytes ClaimingPng(uint32_t aWidth, uint32_t aHeight) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Be32(header, aWidth);
    Be32(header, aHeight);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    for (const Bytes& chunk : {Chunk("IHDR", header), Chunk("IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01}),
                               Chunk("IEND", {})}) {
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

class ImageCodecTest : public ::testing::Test {
protected:
    ImageCodecTest() {
        mEngine.SetLogToStderr(false);
        mRoot = FreshScratchDir("image_codec", "Pic");
        mEngine.GetResources().SetRoot(mRoot);
    }
    void WriteAsset(const std::string& aName, const Bytes& aBytes) const {
        std::ofstream(mRoot / aName, std::ios::binary).write(reinterpret_cast<const char*>(aBytes.data()),
                                                             static_cast<std::streamsize>(aBytes.size()));
    }
    bool Logged(const std::string& aPart) const {
        for (const std::string& line : mEngine.GetLog()) {
            if (line.find(aPart) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    Engine mEngine;
    fs::path mRoot;
};

// aImage as a print shop's JPEG: four inks (cyan, magenta, yellow, black), stored as aSpace (CMYK, or YCCK
// made from them by the encoder); with aAdobe the inks are stored inverted behind an Adobe marker, as the usual
// photo programs write them, else plain and without the marker.
Bytes CmykJpeg(const testimg::Rgb& aImage, J_COLOR_SPACE aSpace, bool aAdobe) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(aImage.width);
    info.image_height = JDIMENSION(aImage.height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, aSpace);
    info.write_Adobe_marker = aAdobe ? TRUE : FALSE;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row(size_t(aImage.width) * 4);
    while (info.next_scanline < info.image_height) {
        const unsigned char* rgb = &aImage.bytes[size_t(info.next_scanline) * size_t(aImage.width) * 3];
        for (int x = 0; x < aImage.width; ++x) {
            const int r = rgb[x * 3], g = rgb[x * 3 + 1], b = rgb[x * 3 + 2];
            const int light = std::max({r, g, b});  // 255 - black ink
            auto ink = [&](int aChannel) { return light == 0 ? 0 : 255 - aChannel * 255 / light; };
            const int inks[4] = {ink(r), ink(g), ink(b), 255 - light};
            for (int k = 0; k < 4; ++k) {
                row[size_t(x) * 4 + size_t(k)] = static_cast<unsigned char>(aAdobe ? 255 - inks[k] : inks[k]);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace

TEST_F(ImageCodecTest, OnlyPngAndJpegAreDecoded) {
    const Bytes rgba = Gradient(4, 2);
    Bytes jpeg, bmp, tga;
    ASSERT_NE(stbi_write_jpg_to_func(testimg::Append, &jpeg, 4, 2, 4, rgba.data(), 95), 0);
    ASSERT_NE(stbi_write_bmp_to_func(testimg::Append, &bmp, 4, 2, 4, rgba.data()), 0);
    ASSERT_NE(stbi_write_tga_to_func(testimg::Append, &tga, 4, 2, 4, rgba.data()), 0);
    const std::string pnm = "P6\n2 2\n255\n" + std::string(12, '\x7F');
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 4, 1,
                       0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};

    const auto png = Png(4, 2);
    const auto fromPng = DecodeImage(png.data(), png.size());
    ASSERT_NE(fromPng, nullptr);
    EXPECT_EQ(fromPng->GetPixels()[0], (Color32{0, 32, 100, 255}));  // row 0 is the bottom row
    const auto fromJpeg = DecodeImage(jpeg.data(), jpeg.size());
    ASSERT_NE(fromJpeg, nullptr);
    EXPECT_EQ(fromJpeg->GetWidth(), 4);
    EXPECT_EQ(fromJpeg->GetHeight(), 2);

    for (const auto& [name, bytes] : {std::pair{"bmp", bmp}, std::pair{"tga", tga},
                                      std::pair{"pnm", Bytes(pnm.begin(), pnm.end())}, std::pair{"gif", gif}}) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_EQ(DecodeImage(bytes.data(), bytes.size(), &why), nullptr);
        EXPECT_EQ(why, "not a PNG or JPEG picture");
    }
}

// A 37-byte file whose header claims 18505 x 24644 pixels used to decode into 1.8 GB of pixels the data does
// not cover; now the size is read first and pictures over the limits are refused without decoding.
TEST_F(ImageCodecTest, SizesOverTheLimitsAreRefusedBeforeDecoding) {
    const std::string giant = "P6\n18505 24644\n255\n" + std::string(18, '\x01');
    ASSERT_EQ(giant.size(), 37u);
    WriteAsset("Pic/pic1.png", Bytes(giant.begin(), giant.end()));
    EXPECT_EQ(mEngine.GetResources().LoadTexture("Pic/pic1"), nullptr);
    EXPECT_TRUE(Logged("Resources: not a readable picture: Pic/pic1"));

    // The largest side decodes; one pixel more, or more than 40 megapixels in all, is refused by its header.
    const Bytes longest = Png(MAX_PICTURE_SIDE, 2);
    const auto decoded = DecodeImage(longest.data(), longest.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->GetWidth(), MAX_PICTURE_SIDE);
    const Bytes tooLong = Png(MAX_PICTURE_SIDE + 1, 1);
    for (const Bytes& bytes : {tooLong, ClaimingPng(1, 16385), ClaimingPng(8000, 5001), ClaimingPng(0xFFFFFF, 9)}) {
        std::string why;
        EXPECT_EQ(DecodeImage(bytes.data(), bytes.size(), &why), nullptr);
        EXPECT_EQ(why.rfind("too large: ", 0), 0u) << why;
    }
    std::string why;
    const Bytes justInside = ClaimingPng(8000, 5000);  // 40 megapixels exactly: decoded, and found damaged
    EXPECT_EQ(DecodeImage(justInside.data(), justInside.size(), &why), nullptr);
    EXPECT_EQ(why.rfind("damaged: ", 0), 0u) << why;

    WriteAsset("Pic/pic2.png", tooLong);
    EXPECT_EQ(mEngine.GetResources().LoadTexture("Pic/pic2"), nullptr);
    EXPECT_TRUE(Logged("Resources: not a readable picture: Pic/pic2 (too large: 16385 x 1 pixels"));
}

// An empty image-data chunk before the first one with data made the decoder copy zero bytes to a null
// pointer; such chunks are dropped first, and the picture decodes as without them.
TEST_F(ImageCodecTest, EmptyImageDataChunksAreDropped) {
    const Bytes plain = Png(5, 3);
    Bytes padded(plain.begin(), plain.begin() + 33);  // signature and header chunk
    const Bytes empty = Chunk("IDAT", {});
    padded.insert(padded.end(), empty.begin(), empty.end());
    padded.insert(padded.end(), plain.begin() + 33, plain.end() - 12);  // up to the end chunk
    padded.insert(padded.end(), empty.begin(), empty.end());
    padded.insert(padded.end(), plain.end() - 12, plain.end());
    const auto expected = DecodeImage(plain.data(), plain.size());
    const auto decoded = DecodeImage(padded.data(), padded.size());
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(std::equal(expected->GetPixels().begin(), expected->GetPixels().end(), decoded->GetPixels().begin(),
                           decoded->GetPixels().end()));
    // Also one that the end of the file cuts off after its type, before any image data: refused, as damaged.
    Bytes cut(plain.begin(), plain.begin() + 33);
    cut.insert(cut.end(), empty.begin(), empty.begin() + 8);
    std::string why;
    EXPECT_EQ(DecodeImage(cut.data(), cut.size(), &why), nullptr);
    EXPECT_EQ(why.rfind("damaged: ", 0), 0u) << why;
}

// An image-data chunk claiming 1.7 GB in a file of a few hundred bytes made the decoder allocate 2 GB before
// it found the bytes missing; a chunk that runs past the end of the file is refused first.
TEST_F(ImageCodecTest, ChunksRunningPastTheEndAreRefusedBeforeDecoding) {
    const Bytes plain = Png(5, 3);
    Bytes claiming(plain.begin(), plain.end() - 12);  // without the end chunk
    const Bytes chunk = Chunk("IDAT", {1, 2, 3, 4});
    claiming.insert(claiming.end(), chunk.begin(), chunk.end());
    claiming[claiming.size() - 16] = 0x69;  // the length's top byte: 0x69000004 bytes
    std::string why;
    EXPECT_EQ(DecodeImage(claiming.data(), claiming.size(), &why), nullptr);
    EXPECT_EQ(why, "damaged: a chunk runs past the end of the file");
    // Bytes after the end chunk are no chunks: the picture decodes.
    Bytes trailing = plain;
    trailing.insert(trailing.end(), {0x69, 0, 0, 0, 'I', 'D', 'A', 'T'});
    EXPECT_NE(DecodeImage(trailing.data(), trailing.size()), nullptr);
}

// A JPEG code table whose counts add up to more than 256 codes made the decoder write past the table; such
// files are refused, wherever the table stands (before the frame, or after the scan where the counts are cut
// off by the end of the file).
TEST_F(ImageCodecTest, JpegCodeTablesWithTooManyCodesAreRefused) {
    const Bytes rgba = Gradient(8, 8);
    Bytes jpeg;
    ASSERT_NE(stbi_write_jpg_to_func(testimg::Append, &jpeg, 8, 8, 4, rgba.data(), 90), 0);
    ASSERT_NE(DecodeImage(jpeg.data(), jpeg.size()), nullptr);

    // A table of 16 x 20 = 320 codes, in a segment of its own after the start of the image.
    Bytes table = {0xFF, 0xC4};
    const size_t length = 2 + 17 + 320;
    table.insert(table.end(), {static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length), 0x00});
    table.insert(table.end(), 16, 20);
    table.insert(table.end(), 320, 1);
    Bytes early(jpeg.begin(), jpeg.begin() + 2);
    early.insert(early.end(), table.begin(), table.end());
    early.insert(early.end(), jpeg.begin() + 2, jpeg.end());
    Bytes late(jpeg.begin(), jpeg.end() - 2);
    late.insert(late.end(), table.begin(), table.begin() + 5 + 16);
    int width = 0;
    int height = 0;
    EXPECT_FALSE(ReadImageSize(early.data(), early.size(), width, height));
    for (const Bytes& bytes : {early, late}) {
        std::string why;
        EXPECT_EQ(DecodeImage(bytes.data(), bytes.size(), &why), nullptr);
        EXPECT_EQ(why.rfind("damaged: ", 0), 0u) << why;
    }
}

// A progressive JPEG may repeat a scan any number of times, each one a pass over the whole picture: a few
// kilobytes can keep the decoder busy for minutes. More than 500 scans are refused.
TEST_F(ImageCodecTest, JpegsOfThousandsOfScansAreRefused) {
    const Bytes rgba = Gradient(8, 8);
    Bytes jpeg;
    ASSERT_NE(stbi_write_jpg_to_func(testimg::Append, &jpeg, 8, 8, 4, rgba.data(), 95), 0);
    // The same file made progressive: its header up to the scan, the frame marked progressive, then the
    // first scan of the DC coefficients (all three components, each block's difference 0) again and again.
    auto find = [&jpeg](unsigned char aMarker) {
        const unsigned char marker[2] = {0xFF, aMarker};
        return static_cast<size_t>(std::search(jpeg.begin(), jpeg.end(), marker, marker + 2) - jpeg.begin());
    };
    const size_t scan = find(0xDA);
    const size_t frame = find(0xC0);
    ASSERT_LT(frame, scan);
    Bytes progressive(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(scan));
    progressive[frame + 1] = 0xC2;
    const Bytes dcScan = {0xFF, 0xDA, 0, 12, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 0, 0, 0x03};
    for (int i = 0; i < 600; ++i) {
        progressive.insert(progressive.end(), dcScan.begin(), dcScan.end());
    }
    progressive.insert(progressive.end(), {0xFF, 0xD9});
    std::string why;
    EXPECT_EQ(DecodeImage(progressive.data(), progressive.size(), &why), nullptr);
    EXPECT_EQ(why, "damaged: more than 500 scans");
    // Ten such scans decode.
    progressive.resize(scan + 10 * dcScan.size());
    progressive.insert(progressive.end(), {0xFF, 0xD9});
    EXPECT_NE(DecodeImage(progressive.data(), progressive.size(), &why), nullptr) << why;
}

// Print shops' JPEGs (four inks) are decoded in colour, whichever way the inks are stored.
TEST_F(ImageCodecTest, CmykJpegsAreDecodedInColour) {
    const testimg::Rgb image = testimg::Pattern(96, 64);
    struct Case {
        const char* what;
        J_COLOR_SPACE space;
        bool adobe;
    };
    for (const Case& c : {Case{"CMYK, inverted behind an Adobe marker", JCS_CMYK, true},
                          Case{"YCCK, inverted behind an Adobe marker", JCS_YCCK, true},
                          Case{"plain CMYK", JCS_CMYK, false}}) {
        SCOPED_TRACE(c.what);
        const Bytes jpeg = CmykJpeg(image, c.space, c.adobe);
        const auto texture = DecodeImage(jpeg.data(), jpeg.size());
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->GetWidth(), 96);
        const auto pixels = texture->GetPixels();
        // On average as close as a JPEG keeps colours; an ink taken for another, or inks read the wrong way
        // round, are off by a hundred and more.
        double error = 0.0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 96; ++x) {
                const Color32 got = pixels[size_t(63 - y) * 96 + size_t(x)];
                const unsigned char* want = &image.bytes[(size_t(y) * 96 + size_t(x)) * 3];
                error += std::abs(got.r - want[0]) + std::abs(got.g - want[1]) + std::abs(got.b - want[2]);
                EXPECT_EQ(got.a, 255);
            }
        }
        EXPECT_LE(error / (96.0 * 64.0 * 3.0), 4.0);
    }
}
