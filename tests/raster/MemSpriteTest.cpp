#include "RasterTestUtil.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class MemSpriteTest : public ::testing::Test {
protected:
    MemSpriteTest() {
        mEngine.SetLogToStderr(false);
        mEngine.SetScreenSize(768, 1024);  // one pixel per layout unit, world origin at screen (384, 512)
        // One folder per test: ctest runs the tests of this fixture in parallel processes.
        mRoot = fs::path(ZK_TEST_TMP) / "raster" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "Pic");
        mEngine.GetResources().SetRoot(mRoot);
    }
    eng::Node* Root(const std::string& aName = "Board") { return mEngine.GetScene().CreateNode(aName); }

    eng::Engine mEngine;
    fs::path mRoot;
};

std::vector<eng::Color32> TexturePixels(const MemSprite& aSprite) {
    const auto pixels = aSprite.mTexture->GetPixels();
    return {pixels.begin(), pixels.end()};
}

} // namespace

TEST_F(MemSpriteTest, SizeAndArrayConstructors) {
    MemSprite blank(5, 3);
    EXPECT_EQ(blank.GetSizeX(), 5);
    EXPECT_EQ(blank.GetSizeY(), 3);
    EXPECT_EQ(blank.GetSizeXL(), 4);
    EXPECT_EQ(blank.GetSizeYL(), 2);
    EXPECT_EQ(blank.mBuffer, std::vector<eng::Color32>(15, MemSprite::mZeroColor));
    EXPECT_EQ(blank.mTexture->GetWidth(), 5);
    EXPECT_EQ(blank.mTexture->GetHeight(), 3);
    EXPECT_EQ(TexturePixels(blank), blank.mBuffer);
    EXPECT_FALSE(blank.mSpriteObj);
    EXPECT_FALSE(blank.mUITexture);

    // The pixel array is adopted, not copied, and uploaded.
    std::vector<eng::Color32> pixels(6, eng::Color32{1, 2, 3, 4});
    const eng::Color32* storage = pixels.data();
    MemSprite adopted(3, 2, std::move(pixels));
    EXPECT_EQ(adopted.mBuffer.data(), storage);
    EXPECT_EQ(TexturePixels(adopted), adopted.mBuffer);
}

// A PNG stores its top row first; the buffer keeps the bottom row first, so the picture shows upright.
TEST_F(MemSpriteTest, PictureLoadsTheRightWayUp) {
    // 2 x 3 file: top row red, middle green, bottom blue (rows in file order).
    const unsigned char file[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255,
                                  0, 255, 0, 255, 0, 0, 255, 200, 0, 0, 255, 200};
    ASSERT_NE(stbi_write_png((mRoot / "Pic/pic77.png").string().c_str(), 2, 3, 4, file, 2 * 4), 0);
    MemSprite picture("Pic/pic77");
    ASSERT_EQ(picture.GetSizeX(), 2);
    ASSERT_EQ(picture.GetSizeY(), 3);
    EXPECT_EQ(At(picture, 0, 0), (eng::Color32{0, 0, 255, 200}));
    EXPECT_EQ(At(picture, 1, 1), (eng::Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(picture, 1, 2), (eng::Color32{255, 0, 0, 255}));
    EXPECT_EQ(TexturePixels(picture), picture.mBuffer);

    // The loaded texture is copied, never written.
    auto loaded = mEngine.GetResources().LoadTexture("Pic/pic77");
    MemSprite copy(loaded);
    EXPECT_NE(copy.mTexture, loaded);
    copy.SetAllAlpha(0);
    copy.ApplyChanges();
    EXPECT_EQ(loaded->GetPixels()[0], (eng::Color32{0, 0, 255, 200}));

    // No picture at the path: one transparent pixel.
    MemSprite missing("Pic/none");
    EXPECT_EQ(missing.GetSizeX(), 1);
    EXPECT_EQ(missing.mBuffer, std::vector<eng::Color32>{MemSprite::mZeroColor});
}

TEST_F(MemSpriteTest, EditsReachTheTextureOnlyOnApply) {
    MemSprite sprite(3, 3);
    for (eng::Color32& p : sprite.mBuffer) {
        p = {10, 20, 30, 1 + 16};
    }
    EXPECT_EQ(TexturePixels(sprite), std::vector<eng::Color32>(9, MemSprite::mZeroColor));
    const uint64_t version = sprite.mTexture->GetVersion();
    sprite.SetAllAlpha(255);  // erases the mask bits, keeps the colours, does not upload
    EXPECT_EQ(sprite.mBuffer, std::vector<eng::Color32>(9, eng::Color32{10, 20, 30, 255}));
    EXPECT_EQ(sprite.mTexture->GetVersion(), version);
    sprite.ApplyChanges();
    EXPECT_EQ(TexturePixels(sprite), sprite.mBuffer);
    EXPECT_GT(sprite.mTexture->GetVersion(), version);
}

TEST_F(MemSpriteTest, CreateSpriteShowsTheBuffer) {
    eng::Node* root = Root();
    MemSprite sprite(4, 2);
    At(sprite, 1, 1) = {9, 9, 9, 255};
    eng::Image* image = sprite.CreateSprite(root, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(sprite.mUITexture.Get(), image);
    eng::Node* node = sprite.mSpriteObj.Get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "MemSprite");
    EXPECT_EQ(node->GetParent(), root);
    EXPECT_EQ(image->GetNode(), node);
    EXPECT_FLOAT_EQ(node->Layout().sizeDelta.x, 4.0f);
    EXPECT_FLOAT_EQ(node->Layout().sizeDelta.y, 2.0f);
    EXPECT_FLOAT_EQ(node->Layout().pivot.x, 0.0f);
    EXPECT_FLOAT_EQ(node->Layout().pivot.y, 0.0f);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->texture, sprite.mTexture);
    EXPECT_FLOAT_EQ(image->sprite->rect.w, 4.0f);
    EXPECT_FLOAT_EQ(image->sprite->rect.h, 2.0f);
    EXPECT_FLOAT_EQ(image->sprite->pivot.x, 0.0f);
    EXPECT_FLOAT_EQ(image->sprite->pivot.y, 0.0f);
    EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold, 0.5f);
    EXPECT_EQ(sprite.mTexture->GetWrapMode(), eng::WrapMode::Clamp);
    // Shown as it was at the call.
    EXPECT_EQ(TexturePixels(sprite), sprite.mBuffer);

    MemSprite named(1, 1);
    named.CreateSprite(root, "Shadow");
    EXPECT_EQ(named.mSpriteObj->GetName(), "Shadow");
}

TEST_F(MemSpriteTest, PositionAndStacking) {
    MemSprite hidden(2, 2);
    hidden.SetPos(5.0f, 6.0f);  // no node yet: nothing happens
    hidden.SetZ(1.0f);
    EXPECT_FALSE(hidden.mSpriteObj);

    // Three piece roots under a board; the sprite lives in the middle one.
    eng::Node* board = Root("Board");
    std::vector<eng::Node*> pieces;
    for (const char* name : {"P0", "P1", "P2"}) {
        pieces.push_back(Root(name));
        pieces.back()->SetParent(board);
    }
    MemSprite sprite(2, 2);
    sprite.CreateSprite(pieces[1], nullptr);
    sprite.SetPos(12.0f, -7.0f, 3.0f);
    const eng::Vec3 pos = sprite.mSpriteObj->GetLocalPosition();
    EXPECT_FLOAT_EQ(pos.x, 12.0f);
    EXPECT_FLOAT_EQ(pos.y, -7.0f);
    EXPECT_FLOAT_EQ(pos.z, 0.0f);
    sprite.SetZ(1.0f);
    EXPECT_EQ(board->GetChild(2), pieces[1]);
    sprite.SetZ(0.0f);  // 0 is not above 0: to the bottom
    EXPECT_EQ(board->GetChild(0), pieces[1]);
    sprite.SetZ(0.5f);
    EXPECT_EQ(board->GetChild(2), pieces[1]);
    EXPECT_EQ(sprite.mSpriteObj->GetSiblingIndex(), 0);  // the sprite node itself stays in place
}

// Pointer hits through the engine land only on the buffer's pixels of alpha 0.5 and more.
TEST_F(MemSpriteTest, PointerHitsOnlyOpaquePixels) {
    eng::Node* root = Root();
    MemSprite sprite(4, 4);
    At(sprite, 0, 0) = {200, 0, 0, 255};
    At(sprite, 3, 2) = {0, 200, 0, 128};
    At(sprite, 1, 3) = {0, 0, 200, 127};
    eng::Image* image = sprite.CreateSprite(root, "Piece");
    sprite.SetPos(0.0f, 0.0f);
    auto hitAt = [&](int aX, int aY) {
        return mEngine.HitTest({384.0f + static_cast<float>(aX) + 0.5f, 512.0f + static_cast<float>(aY) + 0.5f});
    };
    EXPECT_EQ(hitAt(0, 0), image);
    EXPECT_EQ(hitAt(3, 2), image);
    EXPECT_EQ(hitAt(1, 3), nullptr);
    EXPECT_EQ(hitAt(2, 2), nullptr);
    EXPECT_EQ(hitAt(5, 0), nullptr);
    // Edits count once applied.
    At(sprite, 2, 2).a = 255;
    EXPECT_EQ(hitAt(2, 2), nullptr);
    sprite.ApplyChanges();
    EXPECT_EQ(hitAt(2, 2), image);
}
