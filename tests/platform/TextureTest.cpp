#include "platform/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Storage given to the pool comes back, for the same size only, at full size; a dropped texture's storage
// never shows in a new texture, which reads blank; the pool keeps no more than MAX_BYTES.
TEST(TextureTest, PixelPoolReusesStorageWithoutShowingIt) {
    std::vector<Color32> given(96, Color32{1, 2, 3, 4});
    const Color32* const storage = given.data();
    eng::PixelPool::Give(std::move(given));
    EXPECT_TRUE(given.empty());
    const std::vector<Color32> other = eng::PixelPool::Take(95);
    EXPECT_EQ(other, std::vector<Color32>(95));  // no storage of that size kept: fresh and blank
    const std::vector<Color32> back = eng::PixelPool::Take(96);
    EXPECT_EQ(back.size(), 96u);
    EXPECT_EQ(back.data(), storage);

    for (const TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
        {
            Texture old(7, 5, format);
            std::fill(old.Data(), old.Data() + 35, Color32{9, 9, 9, 9});
            Texture copied(7, 5, format);
            copied.SharePixels(old);
            copied.Data()[0] = Color32{8, 8, 8, 8};  // its own copy, also given back below
        }
        const Color32 blank = format == TextureFormat::RGB24 ? Color32{0, 0, 0, 255} : Color32{0, 0, 0, 0};
        Texture fresh(7, 5, format);
        EXPECT_EQ(std::vector<Color32>(fresh.GetPixels().begin(), fresh.GetPixels().end()),
                  std::vector<Color32>(35, blank));
        Texture second(7, 5, format);
        EXPECT_EQ(second.Data()[34], blank);
    }

    const size_t count = eng::PixelPool::MAX_BYTES / sizeof(Color32) / 4 + 1;
    for (int k = 0; k < 5; ++k) {
        eng::PixelPool::Give(std::vector<Color32>(count));
    }
    EXPECT_LE(eng::PixelPool::KeptBytes(), eng::PixelPool::MAX_BYTES);
    for (int k = 0; k < 5; ++k) {
        eng::PixelPool::Take(count);  // leaves the pool as it was
    }
}

// A picture from a file may let go of its pixels once the device has them; they come back from the source
// when read again. A texture that was written, or has no source, keeps its pixels.
TEST(TextureTest, PixelsFromASourceAreReleasedAndMadeAgain) {
    auto picture = std::make_shared<Texture>(2, 2);
    picture->SetPixels(std::vector<Color32>(4, Color32{10, 20, 30, 255}));
    int asked = 0;
    Texture texture(2, 2);
    texture.SetPixelSource([&]() -> std::shared_ptr<const Texture> {
        ++asked;
        return picture;
    });
    EXPECT_FALSE(texture.HasPixels());
    EXPECT_EQ(texture.GetPixels()[3], (Color32{10, 20, 30, 255}));
    EXPECT_EQ(texture.GetPixels().data(), picture->GetPixels().data());
    texture.ReleaseRemadePixels();
    EXPECT_FALSE(texture.HasPixels());
    EXPECT_EQ(texture.GetPixels()[0], (Color32{10, 20, 30, 255}));
    EXPECT_EQ(asked, 2);

    texture.Data()[0] = Color32{1, 1, 1, 1};
    texture.ReleaseRemadePixels();
    EXPECT_EQ(texture.GetPixels()[0], (Color32{1, 1, 1, 1}));
    EXPECT_EQ(picture->GetPixels()[0], (Color32{10, 20, 30, 255}));

    // A source that gives nothing, or another size, is asked once and leaves the texture blank.
    Texture wrong(3, 2);
    wrong.SetPixelSource([&]() -> std::shared_ptr<const Texture> {
        ++asked;
        return picture;
    });
    EXPECT_EQ(wrong.GetPixels()[5], (Color32{0, 0, 0, 0}));
    wrong.ReleaseRemadePixels();
    EXPECT_TRUE(wrong.HasPixels());
    EXPECT_EQ(asked, 3);
}
