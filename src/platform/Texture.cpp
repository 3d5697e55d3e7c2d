#include "platform/Texture.h"

#include <algorithm>
#include <cstring>

namespace eng {

Texture::Texture(int aWidth, int aHeight, TextureFormat aFormat, bool aMipChain)
    : mWidth(std::max(0, aWidth)), mHeight(std::max(0, aHeight)), mFormat(aFormat) {
    (void)aMipChain;  // textures are drawn at about their own size; no mip levels are kept
}

void Texture::EnsurePixels() const {
    if (mPixels == nullptr) {
        mPixels = std::make_shared<std::vector<Color32>>(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight),
                                                         Blank());
    }
}

Color32* Texture::Data() {
    EnsurePixels();
    if (mPixels.use_count() > 1) {
        mPixels = std::make_shared<std::vector<Color32>>(*mPixels);  // the others keep the old pixels
    }
    return mPixels->data();
}

void Texture::SetPixels(std::span<const Color32> aPixels) {
    if (aPixels.size() != static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight)) {
        return;
    }
    const bool rgb = mFormat == TextureFormat::RGB24;
    if (mPixels != nullptr && mPixels.use_count() > 1) {
        if (!rgb && std::memcmp(static_cast<const void*>(aPixels.data()), static_cast<const void*>(mPixels->data()),
                                aPixels.size_bytes()) == 0) {
            return;  // the shared storage already holds these pixels
        }
        mPixels.reset();
    }
    if (mPixels == nullptr) {
        // Copied straight into fresh storage: a texture filled for the first time is never blanked before.
        mPixels = std::make_shared<std::vector<Color32>>(aPixels.begin(), aPixels.end());
    } else {
        std::copy(aPixels.begin(), aPixels.end(), mPixels->begin());
    }
    if (rgb) {
        for (Color32& p : *mPixels) {
            p.a = 255;
        }
    }
}

void Texture::SharePixels(const Texture& aOther) {
    if (&aOther == this || aOther.mWidth != mWidth || aOther.mHeight != mHeight || aOther.mFormat != mFormat) {
        return;
    }
    aOther.EnsurePixels();
    mPixels = aOther.mPixels;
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
