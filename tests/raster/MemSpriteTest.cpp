#include "RasterTestUtil.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(MemSpriteTest, SizeAdoptAndMoveConstructors) {
    MemSprite blank(5, 3);
    EXPECT_EQ(blank.GetSizeX(), 5);
    EXPECT_EQ(blank.GetSizeY(), 3);
    EXPECT_EQ(blank.GetSizeXL(), 4);
    EXPECT_EQ(blank.GetSizeYL(), 2);
    EXPECT_EQ(blank.mBuffer, std::vector<Pixel>(15, MemSprite::mZeroColor));

    // The pixel array is adopted, not copied; a short one is padded with transparent black.
    std::vector<Pixel> pixels(6, Pixel{1, 2, 3, 4});
    const Pixel* storage = pixels.data();
    MemSprite adopted(3, 2, std::move(pixels));
    EXPECT_EQ(adopted.mBuffer.data(), storage);
    MemSprite padded(2, 2, std::vector<Pixel>(3, Pixel{9, 9, 9, 9}));
    EXPECT_EQ(padded.mBuffer, (std::vector<Pixel>{{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, MemSprite::mZeroColor}));

    // A move takes the pixels, the size and the last fill's box, and leaves an empty buffer behind.
    At(adopted, 1, 1).a = 0;
    adopted.Fill(1, 1, 4, 8);  // only the cleared pixel is free
    MemSprite moved(std::move(adopted));
    EXPECT_EQ(moved.mBuffer.data(), storage);
    EXPECT_EQ(moved.GetSizeX(), 3);
    EXPECT_EQ(moved.GetSizeYL(), 1);
    EXPECT_EQ(moved.mMin_X, 1);
    EXPECT_EQ(moved.mMax_Y, 1);
    EXPECT_EQ(adopted.GetSizeX(), 0);
    EXPECT_EQ(adopted.GetSizeXL(), -1);
    EXPECT_TRUE(adopted.mBuffer.empty());
}
