#include "platform/Texture.h"

#include <algorithm>

namespace eng {

Texture::Texture(int aWidth, int aHeight, TextureFormat aFormat, bool aMipChain)
    : mWidth(std::max(0, aWidth)), mHeight(std::max(0, aHeight)), mFormat(aFormat) {
    (void)aMipChain;  // textures are drawn at about their own size; no mip levels are kept
}

void Texture::EnsurePixels() const {
    const size_t count = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    if (mPixels.size() != count) {
        mPixels.assign(count, Blank());
    }
}

void Texture::SetPixels(std::span<const Color32> aPixels) {
    if (aPixels.size() != static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight)) {
        return;
    }
    // Copied straight into the storage: a texture filled for the first time is never blanked before.
    mPixels.assign(aPixels.begin(), aPixels.end());
    if (mFormat == TextureFormat::RGB24) {
        for (Color32& p : mPixels) {
            p.a = 255;
        }
    }
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> aTexture, Rect aRect, Vec2 aPivot,
                                       float aPixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(aTexture);
    sprite->rect = aRect;
    sprite->pivot = aPivot;
    sprite->pixelsPerUnit = aPixelsPerUnit;
    return sprite;
}

} // namespace eng
