// A piece's frames and shadow as built from its cut: the shadow is the unturned cut shaded like frame 0,
// each turned frame is the unshaded cut turned and then shaded, and only frame 0 and the shadow are
// put in the atlas when the piece is shown.

#include "platform/Engine.h"
#include "platform/Texture.h"
#include "platform/Ui.h"
#include "play/Piece.h"
#include "shell/TexturedSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// An 8 x 4 cut: a 5 x 3 box with a notch, colours varying per pixel.
std::unique_ptr<TexturedSprite> Cut() {
    auto cut = std::make_unique<TexturedSprite>(8, 4);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool notch = x == 2 && y == 2;
            cut->mBuffer[static_cast<size_t>(x + y * 8)] = {static_cast<uint8_t>(20 * x + 10), static_cast<uint8_t>(60 * y + 5),
                                                            200, static_cast<uint8_t>(notch ? 0 : 255)};
        }
    }
    return cut;
}

// The pixels of a sprite's rectangle in its texture, row 0 at the bottom.
std::vector<eng::Color32> Shown(const eng::Sprite& aSprite) {
    const auto px = aSprite.texture->GetPixels();
    const int w = aSprite.texture->GetWidth();
    std::vector<eng::Color32> out;
    for (int y = int(aSprite.rect.y); y < int(aSprite.rect.y + aSprite.rect.h); ++y) {
        for (int x = int(aSprite.rect.x); x < int(aSprite.rect.x + aSprite.rect.w); ++x) {
            out.push_back(px[static_cast<size_t>(y * w + x)]);
        }
    }
    return out;
}

} // namespace

TEST(PieceFramesTest, FramesAndShadowFromTheCut) {
    eng::Engine engine;
    engine.SetLogToStderr(false);
    for (bool shading : {false, true}) {
        const auto reference = Cut();
        Piece piece(1.0f, 2.0f, Cut(), 0.0f, 5, 3, true, shading);

        auto shaded0 = MemSprite::CreateFrom(*reference, 0, shading);
        EXPECT_EQ(piece.GetFrame(0)->mBuffer, shaded0->mBuffer) << shading;
        EXPECT_EQ(piece.GetShadow()->mBuffer, shaded0->mBuffer) << shading;
        for (int k = 1; k < Piece::ROTPHASES; ++k) {
            EXPECT_EQ(piece.GetFrame(k)->mBuffer, MemSprite::CreateFrom(*reference, k, shading)->mBuffer) << k;
        }

        for (const bool atlas : {true, false}) {
            Piece::mUseAtlas = atlas ? Piece::AtlasUse::Always : Piece::AtlasUse::Never;
            Piece piece2(1.0f, 2.0f, Cut(), 0.0f, 5, 3, true, shading);
            eng::Node* root = engine.GetScene().CreateNode("Board");
            piece2.CreateSprite(root);
            // Frame 0 and the shadow show one image, frame 0's pixels: a part of an atlas page (the buffers'
            // own textures stay empty) or frame 0's texture. A turned frame is added only when shown.
            const eng::Image* image = piece2.GetFrame(0)->mUITexture.Get();
            const eng::Image* shadow = piece2.GetShadow()->mUITexture.Get();
            ASSERT_NE(image, nullptr);
            ASSERT_NE(shadow, nullptr);
            EXPECT_EQ(shadow->sprite->texture, image->sprite->texture);
            EXPECT_EQ(shadow->sprite->rect.x, image->sprite->rect.x);
            EXPECT_EQ(shadow->sprite->rect.y, image->sprite->rect.y);
            EXPECT_EQ(Shown(*image->sprite), TexturedSprite::ColorsOf(*piece2.GetFrame(0)));
            EXPECT_EQ(image->sprite->texture == piece2.GetFrame(0)->mTexture, !atlas);
            EXPECT_FALSE(piece2.GetShadow()->mTexture->HasPixels());
            for (int k = 1; k < Piece::ROTPHASES; ++k) {
                EXPECT_FALSE(piece2.GetFrame(k)->mTexture->HasPixels()) << k;
            }
            const eng::Texture* page = image->sprite->texture.get();
            piece2.SetFrame(1);
            EXPECT_EQ(Shown(*image->sprite), TexturedSprite::ColorsOf(*piece2.GetFrame(1)));
            EXPECT_EQ(shadow->sprite, image->sprite);
            // From an atlas the turned frame lies on the same page: the pieces stay one batch.
            EXPECT_EQ(image->sprite->texture.get() == page, atlas);
            root->Destroy();
            engine.GetScene().FlushDestroyed();
        }
        Piece::mUseAtlas = Piece::AtlasUse::ByDevice;
    }
}

namespace {

// Where aImage answers a press, pixel by pixel of its node (row 0 at the bottom), from its hit test.
std::vector<bool> HitMap(const eng::Image& aImage, int aW, int aH) {
    std::vector<bool> hits;
    for (int y = 0; y < aH; ++y) {
        for (int x = 0; x < aW; ++x) {
            hits.push_back(aImage.HitTest(eng::Vec2{float(x) + 0.5f, float(y) + 0.5f}));
        }
    }
    return hits;
}

// Where a press should land on aPixels: on alpha 0.5 or more.
std::vector<bool> OpaqueMap(const MemSprite& aPixels) {
    std::vector<bool> hits;
    for (const Pixel& p : aPixels.mBuffer) {
        hits.push_back(float(p.a) / 255.0f >= 0.5f);
    }
    return hits;
}

} // namespace

// Once shown, a piece keeps its pixels only where they are drawn from: the frame and shadow buffers are let
// go, and the hit test, a turn and a buffer asked for again all give what the buffers held.
TEST(PieceFramesTest, ShownPieceKeepsOnePixelCopy) {
    eng::Engine engine;
    engine.SetLogToStderr(false);
    const auto reference = Cut();
    const auto shaded0 = MemSprite::CreateFrom(*reference, 0, true);
    const auto turned1 = MemSprite::CreateFrom(*reference, 1, true);
    for (const bool atlas : {true, false}) {
        SCOPED_TRACE(atlas ? "atlas" : "own textures");
        Piece::mUseAtlas = atlas ? Piece::AtlasUse::Always : Piece::AtlasUse::Never;
        Piece piece(1.0f, 2.0f, Cut(), 0.0f, 5, 3, true, true);
        eng::Node* root = engine.GetScene().CreateNode("Board");
        piece.CreateSprite(root);
        // Read through the members: the getters would make the buffers again.
        EXPECT_TRUE(piece.mBMP[0]->PixelsLetGo());
        EXPECT_TRUE(piece.mBMP[0]->mBuffer.empty());
        EXPECT_TRUE(piece.mShadow->PixelsLetGo());
        EXPECT_TRUE(piece.mShadow->mBuffer.empty());
        // Not shown yet: only its turned box is kept.
        EXPECT_TRUE(piece.mBMP[1]->PixelsPacked());
        EXPECT_TRUE(piece.mBMP[1]->mBuffer.empty());

        const eng::Image* image = piece.mBMP[0]->mUITexture.Get();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Shown(*image->sprite), TexturedSprite::ColorsOf(*shaded0));
        EXPECT_EQ(HitMap(*image, 8, 4), OpaqueMap(*shaded0));

        // The turned frame is shown from its buffer, which is let go then as well.
        piece.SetFrame(1);
        EXPECT_TRUE(piece.mBMP[1]->PixelsLetGo());
        EXPECT_FALSE(piece.mBMP[1]->PixelsPacked());
        EXPECT_EQ(Shown(*image->sprite), TexturedSprite::ColorsOf(*turned1));
        EXPECT_EQ(HitMap(*image, 4, 8), OpaqueMap(*turned1));
        piece.SetFrame(0);
        EXPECT_EQ(HitMap(*image, 8, 4), OpaqueMap(*shaded0));

        // A device copy made again (a lost device) reads the texture, which still holds every pixel.
        const eng::Texture& texture = *image->sprite->texture;
        EXPECT_EQ(texture.GetPixels().size(), size_t(texture.GetWidth()) * size_t(texture.GetHeight()));
        EXPECT_EQ(Shown(*image->sprite), TexturedSprite::ColorsOf(*shaded0));

        // Asked for again, the buffers come back from where they are drawn from, the same pixels.
        EXPECT_EQ(piece.GetFrame(0)->mBuffer, shaded0->mBuffer);
        EXPECT_EQ(piece.GetShadow()->mBuffer, shaded0->mBuffer);
        EXPECT_EQ(piece.GetFrame(1)->mBuffer, turned1->mBuffer);
        EXPECT_EQ(piece.GetFrame(3)->mBuffer, MemSprite::CreateFrom(*reference, 3, true)->mBuffer);
        EXPECT_FALSE(piece.mBMP[0]->PixelsLetGo());
        root->Destroy();
        engine.GetScene().FlushDestroyed();
    }
    Piece::mUseAtlas = Piece::AtlasUse::ByDevice;
}
