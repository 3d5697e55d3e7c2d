// A piece's frames and shadow as built from its cut: the shadow is the unturned cut shaded like frame 0,
// each turned frame is the unshaded cut turned and then shaded, and only frame 0 and the shadow are
// uploaded when the piece is shown.

#include "platform/Engine.h"
#include "platform/Texture.h"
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

bool Blank(const eng::Texture& aTexture) {
    const auto px = aTexture.GetPixels();
    return std::all_of(px.begin(), px.end(), [](eng::Color32 p) { return p == eng::Color32{0, 0, 0, 0}; });
}

std::vector<eng::Color32> Pixels(const eng::Texture& aTexture) {
    const auto px = aTexture.GetPixels();
    return {px.begin(), px.end()};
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

        eng::Node* root = engine.GetScene().CreateNode("Board");
        piece.CreateSprite(root);
        EXPECT_EQ(Pixels(*piece.GetFrame(0)->mTexture), TexturedSprite::ColorsOf(*piece.GetFrame(0)));
        EXPECT_EQ(Pixels(*piece.GetShadow()->mTexture), TexturedSprite::ColorsOf(*piece.GetShadow()));
        for (int k = 1; k < Piece::ROTPHASES; ++k) {
            EXPECT_TRUE(Blank(*piece.GetFrame(k)->mTexture)) << k;  // made, never uploaded
        }

        // Frame 0 and the shadow stay independent: an upload of one changes nothing of the other.
        const std::vector<eng::Color32> shadowBefore = Pixels(*piece.GetShadow()->mTexture);
        piece.GetFrame(0)->SetAllAlpha(0);
        piece.GetFrame(0)->ApplyChanges();
        EXPECT_EQ(Pixels(*piece.GetShadow()->mTexture), shadowBefore);
        EXPECT_EQ(Pixels(*piece.GetFrame(0)->mTexture), TexturedSprite::ColorsOf(*piece.GetFrame(0)));
        root->Destroy();
        engine.GetScene().FlushDestroyed();
    }
}
