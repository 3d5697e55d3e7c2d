#include "shell/TexturedSprite.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class TexturedSpriteTest : public ::testing::Test {
protected:
    TexturedSpriteTest() {
        mEngine.SetLogToStderr(false);
        mEngine.SetScreenSize(768, 1024);  // one pixel per layout unit, world origin at screen (384, 512)
        // One folder per test: ctest runs the tests of this fixture in parallel processes.
        mRoot = fs::path(ZK_TEST_TMP) / "shell-sprite" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "Pic");
        mEngine.GetResources().SetRoot(mRoot);
    }
    eng::Node* Root(const std::string& aName = "Board") { return mEngine.GetScene().CreateNode(aName); }

    eng::Engine mEngine;
    fs::path mRoot;
};

std::vector<eng::Color32> TexturePixels(const TexturedSprite& aSprite) {
    const auto pixels = aSprite.mTexture->GetPixels();
    return {pixels.begin(), pixels.end()};
}

// What the texture shows when it shows the buffer.
std::vector<eng::Color32> BufferPixels(const MemSprite& aSprite) { return TexturedSprite::ColorsOf(aSprite); }

bool Blank(const eng::Texture& aTexture) {
    const auto shown = aTexture.GetPixels();
    return std::all_of(shown.begin(), shown.end(), [](eng::Color32 p) { return p == eng::Color32{0, 0, 0, 0}; });
}

Pixel& At(MemSprite& aSprite, int aX, int aY) {
    return aSprite.mBuffer[static_cast<size_t>(aX + aY * aSprite.GetSizeX())];
}

} // namespace

TEST_F(TexturedSpriteTest, SizeAndArrayConstructors) {
    TexturedSprite blank(5, 3);
    EXPECT_EQ(blank.GetSizeX(), 5);
    EXPECT_EQ(blank.GetSizeY(), 3);
    EXPECT_EQ(blank.GetSizeXL(), 4);
    EXPECT_EQ(blank.GetSizeYL(), 2);
    EXPECT_EQ(blank.mBuffer, std::vector<Pixel>(15, MemSprite::mZeroColor));
    EXPECT_EQ(blank.mTexture->GetWidth(), 5);
    EXPECT_EQ(blank.mTexture->GetHeight(), 3);
    EXPECT_EQ(TexturePixels(blank), BufferPixels(blank));
    EXPECT_FALSE(blank.mSpriteObj);
    EXPECT_FALSE(blank.mUITexture);

    // The pixel array is adopted, not copied, and uploaded.
    std::vector<Pixel> pixels(6, Pixel{1, 2, 3, 4});
    const Pixel* storage = pixels.data();
    TexturedSprite adopted(3, 2, std::move(pixels));
    EXPECT_EQ(adopted.mBuffer.data(), storage);
    EXPECT_EQ(TexturePixels(adopted), BufferPixels(adopted));
}

// A PNG stores its top row first; the buffer keeps the bottom row first, so the picture shows upright.
TEST_F(TexturedSpriteTest, PictureLoadsTheRightWayUp) {
    // 2 x 3 file: top row red, middle green, bottom blue (rows in file order).
    const unsigned char file[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255,
                                  0, 255, 0, 255, 0, 0, 255, 200, 0, 0, 255, 200};
    ASSERT_NE(stbi_write_png((mRoot / "Pic/pic77.png").string().c_str(), 2, 3, 4, file, 2 * 4), 0);
    TexturedSprite picture("Pic/pic77");
    ASSERT_EQ(picture.GetSizeX(), 2);
    ASSERT_EQ(picture.GetSizeY(), 3);
    EXPECT_EQ(At(picture, 0, 0), (Pixel{0, 0, 255, 200}));
    EXPECT_EQ(At(picture, 1, 1), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(picture, 1, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(TexturePixels(picture), BufferPixels(picture));

    // The loaded texture is copied, never written.
    auto loaded = mEngine.GetResources().LoadTexture("Pic/pic77");
    TexturedSprite copy(loaded);
    EXPECT_NE(copy.mTexture, loaded);
    copy.SetAllAlpha(0);
    copy.ApplyChanges();
    EXPECT_EQ(loaded->GetPixels()[0], (eng::Color32{0, 0, 255, 200}));

    // No picture at the path: one transparent pixel.
    TexturedSprite missing("Pic/none");
    EXPECT_EQ(missing.GetSizeX(), 1);
    EXPECT_EQ(missing.mBuffer, std::vector<Pixel>{MemSprite::mZeroColor});
}

TEST_F(TexturedSpriteTest, EditsReachTheTextureOnlyOnApply) {
    TexturedSprite sprite(3, 3);
    for (Pixel& p : sprite.mBuffer) {
        p = {10, 20, 30, 1 + 16};
    }
    EXPECT_TRUE(Blank(*sprite.mTexture));
    const uint64_t version = sprite.mTexture->GetVersion();
    sprite.SetAllAlpha(255);  // erases the mask bits, keeps the colours, does not upload
    EXPECT_EQ(sprite.mBuffer, std::vector<Pixel>(9, Pixel{10, 20, 30, 255}));
    EXPECT_EQ(sprite.mTexture->GetVersion(), version);
    sprite.ApplyChanges();
    EXPECT_EQ(TexturePixels(sprite), BufferPixels(sprite));
    EXPECT_GT(sprite.mTexture->GetVersion(), version);
}

TEST_F(TexturedSpriteTest, CreateSpriteShowsTheBuffer) {
    eng::Node* root = Root();
    TexturedSprite sprite(4, 2);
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
    EXPECT_EQ(TexturePixels(sprite), BufferPixels(sprite));

    TexturedSprite named(1, 1);
    named.CreateSprite(root, "Shadow");
    EXPECT_EQ(named.mSpriteObj->GetName(), "Shadow");
}

TEST_F(TexturedSpriteTest, PositionAndStacking) {
    TexturedSprite hidden(2, 2);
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
    TexturedSprite sprite(2, 2);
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
TEST_F(TexturedSpriteTest, PointerHitsOnlyOpaquePixels) {
    eng::Node* root = Root();
    TexturedSprite sprite(4, 4);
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

// Turned frames and masked copies are computed whole: their textures are made transparent and applied as
// the size constructor leaves them, with no node, and show the pixels only once they are applied.
TEST_F(TexturedSpriteTest, ComputedBuffersStartWithABlankTexture) {
    TexturedSprite source(6, 4);
    for (size_t i = 0; i < source.mBuffer.size(); ++i) {
        source.mBuffer[i] = {static_cast<uint8_t>(i), 50, 60, static_cast<uint8_t>(i % 2 == 0 ? 8 : 16)};
    }
    const TexturedSprite sized(4, 6);
    const auto turned = TexturedSprite::CreateFrom(source, 1, false);
    const auto masked = TexturedSprite::CreateMasked(source, 1, 1, 8, 8, 4, 5, 3);
    for (const TexturedSprite* made : {turned.get(), masked.get()}) {
        EXPECT_EQ(made->mTexture->GetWidth(), made->GetSizeX());
        EXPECT_EQ(made->mTexture->GetHeight(), made->GetSizeY());
        EXPECT_EQ(made->mTexture->GetVersion(), sized.mTexture->GetVersion());
        EXPECT_TRUE(Blank(*made->mTexture));
        EXPECT_FALSE(made->mSpriteObj);
        EXPECT_FALSE(made->mUITexture);
    }
    // The pixels are MemSprite's own results.
    EXPECT_EQ(turned->GetSizeX(), 4);
    EXPECT_EQ(turned->mBuffer, MemSprite::CreateFrom(source, 1, false)->mBuffer);
    EXPECT_EQ(masked->mBuffer, MemSprite::CreateMasked(source, 1, 1, 8, 8, 4, 5, 3)->mBuffer);
    turned->ApplyChanges();
    EXPECT_EQ(TexturePixels(*turned), BufferPixels(*turned));

    // Storage left dirty by dropped buffers and textures never shows in a new texture.
    for (int k = 0; k < 3; ++k) {
        TexturedSprite junk(4, 6);
        std::fill(junk.mBuffer.begin(), junk.mBuffer.end(), Pixel{0xAB, 0xCD, 0xEF, 0xFF});
        junk.ApplyChanges();
    }
    EXPECT_TRUE(Blank(*TexturedSprite(4, 6).mTexture));
    EXPECT_TRUE(Blank(*TexturedSprite::CreateFrom(source, 3, false)->mTexture));
}
