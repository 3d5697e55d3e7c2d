// The atlas packs images into pages with a border that repeats their edges, tells only the part written
// since the device copy was made, and sizes its pages for the images they are to hold.

#include "platform/TextureAtlas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using eng::Color32;

std::vector<Color32> Image(int aW, int aH, int aSeed) {
    std::vector<Color32> px(static_cast<size_t>(aW * aH));
    for (int y = 0; y < aH; ++y) {
        for (int x = 0; x < aW; ++x) {
            px[static_cast<size_t>(y * aW + x)] = Color32{static_cast<uint8_t>(x + 1), static_cast<uint8_t>(y + 1),
                                                          static_cast<uint8_t>(aSeed), static_cast<uint8_t>(100 + x)};
        }
    }
    return px;
}

Color32 At(const eng::AtlasRegion& aRegion, int aX, int aY) {
    const eng::Texture& page = *aRegion.texture;
    const int x = int(aRegion.rect.x) + aX;
    const int y = int(aRegion.rect.y) + aY;
    return page.GetPixels()[static_cast<size_t>(y * page.GetWidth() + x)];
}

} // namespace

TEST(TextureAtlasTest, ImagesWithBordersOnShelvesAndPages) {
    eng::TextureAtlas atlas(20, 12);
    const auto a = Image(5, 4, 1);
    const auto b = Image(6, 3, 2);
    const eng::AtlasRegion ra = atlas.Add(a.data(), 5, 4);
    const eng::AtlasRegion rb = atlas.Add(b.data(), 6, 3);
    ASSERT_NE(ra.texture, nullptr);
    EXPECT_EQ(ra.texture, rb.texture);
    EXPECT_EQ(ra.rect.w, 5.0f);
    EXPECT_EQ(ra.rect.h, 4.0f);
    // Side by side on the first shelf, each inside its own border.
    EXPECT_GE(rb.rect.x, ra.rect.x + ra.rect.w + 2.0f);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(At(ra, x, y), a[static_cast<size_t>(y * 5 + x)]);
        }
    }
    // The border repeats the edge texels, corners included.
    EXPECT_EQ(At(ra, -1, 0), a[0]);
    EXPECT_EQ(At(ra, 5, 2), a[2 * 5 + 4]);
    EXPECT_EQ(At(ra, -1, -1), a[0]);
    EXPECT_EQ(At(ra, 5, 4), a[3 * 5 + 4]);
    EXPECT_EQ(At(rb, 2, 3), b[2 * 6 + 2]);

    // No room left on the shelf: the next shelf above the tallest image; no room above: a new page.
    const auto c = Image(9, 4, 3);
    const eng::AtlasRegion rc = atlas.Add(c.data(), 9, 4);
    EXPECT_EQ(rc.texture, ra.texture);
    EXPECT_EQ(rc.rect.y, ra.rect.y + 6.0f);
    const eng::AtlasRegion rd = atlas.Add(c.data(), 9, 4);
    EXPECT_NE(rd.texture, ra.texture);
    EXPECT_EQ(atlas.GetPages().size(), 2u);
    // Larger than a page: a page of its own size.
    const auto big = Image(30, 2, 4);
    const eng::AtlasRegion re = atlas.Add(big.data(), 30, 2);
    EXPECT_EQ(re.texture->GetWidth(), 32);
    EXPECT_EQ(At(re, 29, 1), big[1 * 30 + 29]);
    EXPECT_EQ(atlas.Add(nullptr, 3, 3).texture, nullptr);
}

TEST(TextureAtlasTest, OnlyWhatWasAddedSinceTheDeviceCopyIsToldChanged) {
    eng::TextureAtlas atlas(32, 32);
    const auto a = Image(4, 4, 1);
    const eng::AtlasRegion ra = atlas.Add(a.data(), 4, 4);
    eng::Texture& page = *ra.texture;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    EXPECT_FALSE(page.GetChangedSince(page.mDeviceVersion, x0, y0, x1, y1));  // never copied: all of it
    page.mDeviceVersion = page.GetVersion();                                  // as a backend does
    const eng::AtlasRegion rb = atlas.Add(a.data(), 4, 4);
    const eng::AtlasRegion rc = atlas.Add(a.data(), 4, 4);
    ASSERT_TRUE(page.GetChangedSince(page.mDeviceVersion, x0, y0, x1, y1));
    EXPECT_EQ(x0, int(rb.rect.x) - 1);
    EXPECT_EQ(x1, int(rc.rect.x + rc.rect.w) + 1);
    EXPECT_EQ(y0, int(rb.rect.y) - 1);
    EXPECT_EQ(y1, int(rb.rect.y + rb.rect.h) + 1);
    // A whole new picture counts as all of it again.
    page.Apply();
    EXPECT_FALSE(page.GetChangedSince(page.mDeviceVersion, x0, y0, x1, y1));
}

TEST(TextureAtlasTest, PagesSizedForTheirImages) {
    int w = 0;
    int h = 0;
    // About square, all of them when they fit, as many as fit when not (no device limit: the atlas's own).
    eng::TextureAtlas::PageSizeFor(64, 64, 169, 4096, w, h);
    EXPECT_LE(w, 4096);
    EXPECT_GE((w / 66) * (h / 66), 169);
    EXPECT_LT(std::abs(w - h), 2 * 66);
    eng::TextureAtlas::PageSizeFor(126, 126, 400, 2048, w, h);
    EXPECT_LE(w, 2048);
    EXPECT_LE(h, 2048);
    EXPECT_EQ((w / 128) * (h / 128), 256);
    eng::TextureAtlas::PageSizeFor(1022, 2046, 50, 0, w, h);
    EXPECT_EQ(w, eng::TextureAtlas::MAX_PAGE_SIDE);
    EXPECT_EQ(h, eng::TextureAtlas::MAX_PAGE_SIDE);
}
