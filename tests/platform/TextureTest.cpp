#include "platform/Texture.h"

#include <gtest/gtest.h>

#include <vector>

using eng::Color32;
using eng::Texture;
using eng::TextureFormat;

// A texture's storage is made on first use; until something is written it reads blank.
TEST(TextureTest, FreshTexturesReadBlank) {
    Texture rgba(3, 2);
    EXPECT_EQ(std::vector<Color32>(rgba.GetPixels().begin(), rgba.GetPixels().end()),
              std::vector<Color32>(6, Color32{0, 0, 0, 0}));
    Texture rgb(2, 2, TextureFormat::RGB24);
    EXPECT_EQ(std::vector<Color32>(rgb.GetPixels().begin(), rgb.GetPixels().end()),
              std::vector<Color32>(4, Color32{0, 0, 0, 255}));

    Texture written(2, 1);
    written.Data()[1] = {1, 2, 3, 4};
    EXPECT_EQ(written.GetPixels()[0], (Color32{0, 0, 0, 0}));
    EXPECT_EQ(written.GetPixels()[1], (Color32{1, 2, 3, 4}));

    // A first SetPixels fills the whole texture; a wrong size changes nothing.
    Texture set(2, 1);
    const std::vector<Color32> two{{5, 5, 5, 5}, {6, 6, 6, 6}};
    set.SetPixels(two);
    set.SetPixels(std::vector<Color32>(3, Color32{9, 9, 9, 9}));
    EXPECT_EQ(std::vector<Color32>(set.GetPixels().begin(), set.GetPixels().end()), two);
}

// Shared pixels behave as two copies: whichever texture is written, the other keeps what it had.
TEST(TextureTest, SharedPixelsAreCopiedOnWrite) {
    const std::vector<Color32> pixels{{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 0}, {4, 4, 4, 9}};
    Texture a(2, 2);
    a.SetPixels(pixels);
    Texture b(2, 2);
    b.SharePixels(a);
    EXPECT_EQ(b.GetPixels().data(), a.GetPixels().data());

    // The same pixels again keep the sharing; other pixels give b storage of its own.
    b.SetPixels(pixels);
    EXPECT_EQ(b.GetPixels().data(), a.GetPixels().data());
    std::vector<Color32> other = pixels;
    other[3] = {7, 7, 7, 7};
    b.SetPixels(other);
    EXPECT_EQ(a.GetPixels()[3], pixels[3]);
    EXPECT_EQ(b.GetPixels()[3], other[3]);

    // Writing through Data() of the owner leaves a sharer untouched, and the other way round.
    Texture c(2, 2);
    c.SharePixels(a);
    a.Data()[0] = {50, 50, 50, 50};
    EXPECT_EQ(c.GetPixels()[0], pixels[0]);
    c.Data()[1] = {60, 60, 60, 60};
    EXPECT_EQ(a.GetPixels()[1], pixels[1]);

    // Sharing a blank texture shares blank pixels; sizes or formats that differ are refused.
    Texture blank(2, 2);
    Texture d(2, 2);
    d.SharePixels(blank);
    EXPECT_EQ(d.GetPixels()[0], (Color32{0, 0, 0, 0}));
    Texture wide(4, 1);
    wide.SharePixels(a);
    EXPECT_NE(wide.GetPixels().data(), a.GetPixels().data());
    Texture rgb(2, 2, TextureFormat::RGB24);
    rgb.SharePixels(a);
    EXPECT_EQ(rgb.GetPixels()[2], (Color32{0, 0, 0, 255}));
}
