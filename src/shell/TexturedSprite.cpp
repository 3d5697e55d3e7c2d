/*
 * Couples a pixel buffer in memory with a texture and the scene node that shows it. The pixels
 * live in the inherited mBuffer; ApplyChanges uploads them, and CreateSprite makes a node with an
 * image from the whole texture or from an atlas region such as AddTo returns. The buffer can be
 * given up in two ways: LetGoOfPixels relies on the shown texture as the copy, PackPixels keeps
 * one rectangle. RestorePixels undoes either, and a method that needs the pixels in mBuffer must
 * call it first.
 */
#include "shell/TexturedSprite.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "raster/PixelStore.h"
#include "shell/MyTools.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace {

std::shared_ptr<eng::Texture> LoadPicture(const std::string& aName) {
    eng::Engine* engine = eng::Engine::Current();
    return engine != nullptr ? engine->GetResources().LoadTexture(aName) : nullptr;
}

static_assert(sizeof(Pixel) == sizeof(eng::Color32), "a buffer pixel and a texture pixel are the same four bytes");

// The loaded picture's pixels (row 0, the bottom row, first, like the buffer), or one transparent pixel.
MemSprite PictureBuffer(const std::shared_ptr<eng::Texture>& aImage) {
    if (aImage == nullptr || aImage->GetWidth() <= 0 || aImage->GetHeight() <= 0) {
        // No picture there: a single transparent pixel keeps every later operation well defined.
        return MemSprite(1, 1);
    }
    const std::span<const eng::Color32> pixels = aImage->GetPixels();
    std::vector<Pixel> buffer = PixelStore::Take(pixels.size());
    if (!pixels.empty()) {
        std::memcpy(static_cast<void*>(buffer.data()), static_cast<const void*>(pixels.data()), pixels.size_bytes());
    }
    return MemSprite(aImage->GetWidth(), aImage->GetHeight(), std::move(buffer));
}

} // namespace

TexturedSprite::TexturedSprite(const std::string& aName) : TexturedSprite(LoadPicture(aName)) {}

TexturedSprite::TexturedSprite(const std::shared_ptr<eng::Texture>& aImage) : MemSprite(PictureBuffer(aImage)) {
    MakeTexture();
    // The new texture starts out sharing the loaded one's pixels, which are also the buffer's, so the upload
    // below copies nothing; the first upload of other pixels gives it storage of its own, and the loaded
    // texture is never written.
    if (aImage != nullptr) {
        mTexture->SharePixels(*aImage);
    }
    ApplyChanges();
}

TexturedSprite::TexturedSprite(int aSizeX, int aSizeY) : MemSprite(aSizeX, aSizeY) {
    MakeTexture();
    // A new texture is already transparent black like the buffer: applying it needs no copy.
    mTexture->Apply();
}

TexturedSprite::TexturedSprite(int aSizeX, int aSizeY, std::vector<Pixel> aPixels)
    : MemSprite(aSizeX, aSizeY, std::move(aPixels)) {
    MakeTexture();
    ApplyChanges();
}

TexturedSprite::TexturedSprite(MemSprite&& aPixels) : MemSprite(std::move(aPixels)) {
    MakeTexture();
    // The size constructor would have applied its blank pixels: the texture shows nothing, as there.
    mTexture->Apply();
}

std::vector<eng::Color32> TexturedSprite::ColorsOf(const MemSprite& aSprite) {
    std::vector<eng::Color32> colors(aSprite.mBuffer.size());
    if (!colors.empty()) {
        std::memcpy(static_cast<void*>(colors.data()), static_cast<const void*>(aSprite.mBuffer.data()),
                    colors.size() * sizeof(eng::Color32));
    }
    return colors;
}

void TexturedSprite::MakeTexture() {
    mTexture = std::make_shared<eng::Texture>(GetSizeX(), GetSizeY(), eng::TextureFormat::RGBA32, false);
}

void TexturedSprite::ApplyChanges() {
    // A let-go or packed sprite has an empty buffer, so the pixels must come back before the
    // upload reads them. They stay restored afterwards.
    RestorePixels();
    mTexture->SetPixelBytes(std::as_bytes(std::span<const Pixel>(mBuffer)));
    mTexture->Apply();
}

eng::Image* TexturedSprite::CreateSprite(eng::Node* aRoot, const char* aName) {
    ApplyChanges();
    mTexture->SetWrapMode(eng::WrapMode::Clamp);
    const float w = static_cast<float>(mTexture->GetWidth());
    const float h = static_cast<float>(mTexture->GetHeight());
    return CreateSprite(aRoot, aName, eng::AtlasRegion{mTexture, eng::Rect{0.0f, 0.0f, w, h}});
}

// Shows aRegion without uploading mBuffer, so the region must already hold this sprite's pixels.
// The node is remembered in mSpriteObj for SetPos and SetZ; after a second call those two act on
// the newer node.
eng::Image* TexturedSprite::CreateSprite(eng::Node* aRoot, const char* aName, const eng::AtlasRegion& aRegion) {
    eng::Node* node = MyTools::AddChild(aRoot, aName != nullptr ? std::string(aName) : std::string("MemSprite"));
    if (node == nullptr) {
        return nullptr;
    }
    mSpriteObj = node;
    eng::Image* image = node->AddComponent<eng::Image>();
    mUITexture = image;
    image->sprite = eng::Sprite::Create(aRegion.texture, aRegion.rect, eng::Vec2{0.0f, 0.0f});
    // Pieces are grabbed on their own pixels only, not on the transparent rest of the buffer.
    image->alphaHitTestMinimumThreshold = 0.5f;
    // The size comes from the sprite, not from the region. With the layout pivot at 0,0, a
    // position given to SetPos is that of the lower left corner.
    node->Layout().sizeDelta = eng::Vec2{static_cast<float>(GetSizeX()), static_cast<float>(GetSizeY())};
    node->Layout().pivot = eng::Vec2{0.0f, 0.0f};
    return image;
}

eng::AtlasRegion TexturedSprite::AddTo(eng::TextureAtlas& aAtlas) {
    RestorePixels();
    return aAtlas.Add(mBuffer.data(), GetSizeX(), GetSizeY());
}

// Gives up the buffer when aShown can supply the pixels later. RestorePixels reads the region back
// without checks, so it has to match the sprite's size and lie wholly inside the texture: a sprite
// 64 wide fits a texture 256 wide at x = 192 but is refused at x = 200, as 264 exceeds 256.
// Whether the texture really holds the same pixels is not tested; the caller must see to it. A
// refused call changes nothing.
void TexturedSprite::LetGoOfPixels(const eng::AtlasRegion& aShown, bool aReuse) {
    const eng::Texture* texture = aShown.texture.get();
    if (texture == nullptr || PixelsLetGo() || PixelsPacked() || mBuffer.empty() ||
        static_cast<int>(aShown.rect.w) != GetSizeX() || static_cast<int>(aShown.rect.h) != GetSizeY() ||
        aShown.rect.x < 0.0f || aShown.rect.y < 0.0f ||
        static_cast<int>(aShown.rect.x) + GetSizeX() > texture->GetWidth() ||
        static_cast<int>(aShown.rect.y) + GetSizeY() > texture->GetHeight()) {
        return;
    }
    mShownAt = aShown;
    std::vector<Pixel> pixels = std::move(mBuffer);
    mBuffer = std::vector<Pixel>();
    if (aReuse) {
        PixelStore::Give(std::move(pixels));
    }
}

// Keeps just the given rectangle and hands the full buffer to PixelStore. What lies outside comes
// back transparent, so the rectangle must cover all visible pixels. For a 100 by 100 sprite and a
// 20 by 30 rectangle at 10,40, 600 pixels remain of 10000, and the first row is copied from index
// 40 * 100 + 10 = 4010.
void TexturedSprite::PackPixels(int aX, int aY, int aW, int aH) {
    if (PixelsLetGo() || PixelsPacked() || mBuffer.empty() || aX < 0 || aY < 0 || aW <= 0 || aH <= 0 ||
        aX + aW > GetSizeX() || aY + aH > GetSizeY()) {
        return;
    }
    const size_t w = static_cast<size_t>(aW);
    const size_t stride = static_cast<size_t>(GetSizeX());
    std::vector<Pixel> packed(w * static_cast<size_t>(aH));
    for (size_t row = 0; row < static_cast<size_t>(aH); ++row) {
        std::memcpy(static_cast<void*>(packed.data() + row * w),
                    static_cast<const void*>(mBuffer.data() + (static_cast<size_t>(aY) + row) * stride +
                                             static_cast<size_t>(aX)),
                    w * sizeof(Pixel));
    }
    mPacked = std::move(packed);
    mPackX = aX;
    mPackY = aY;
    mPackW = aW;
    mPackH = aH;
    PixelStore::Give(std::move(mBuffer));
    mBuffer = std::vector<Pixel>();
}

// Brings mBuffer back to full size from whichever copy is kept, and does nothing when there is
// none. LetGoOfPixels and PackPixels each refuse a sprite that is in either state, so the two
// never apply together.
void TexturedSprite::RestorePixels() {
    if (PixelsPacked()) {
        const size_t w = static_cast<size_t>(mPackW);
        const size_t stride = static_cast<size_t>(GetSizeX());
        std::vector<Pixel> pixels = PixelStore::Take(stride * static_cast<size_t>(GetSizeY()));
        // The rows below fill just the packed rectangle, so the rest must be cleared first. The
        // other path needs no fill because its rows cover the whole buffer.
        std::fill(pixels.begin(), pixels.end(), Pixel{0, 0, 0, 0});
        for (size_t row = 0; row < static_cast<size_t>(mPackH); ++row) {
            std::memcpy(static_cast<void*>(pixels.data() + (static_cast<size_t>(mPackY) + row) * stride +
                                           static_cast<size_t>(mPackX)),
                        static_cast<const void*>(mPacked.data() + row * w), w * sizeof(Pixel));
        }
        mBuffer = std::move(pixels);
        mPacked = std::vector<Pixel>();
        mPackW = 0;
        mPackH = 0;
        return;
    }
    if (!PixelsLetGo()) {
        return;
    }
    const eng::Texture& texture = *mShownAt.texture;
    const std::span<const eng::Color32> shown = texture.GetPixels();
    const size_t w = static_cast<size_t>(GetSizeX());
    const size_t h = static_cast<size_t>(GetSizeY());
    const size_t x = static_cast<size_t>(mShownAt.rect.x);
    const size_t y = static_cast<size_t>(mShownAt.rect.y);
    const size_t stride = static_cast<size_t>(texture.GetWidth());
    std::vector<Pixel> pixels = PixelStore::Take(w * h);
    for (size_t row = 0; row < h; ++row) {
        // The source steps by the texture's width, the target by the sprite's: in a texture 256
        // wide, row 2 of a region at 8,16 starts at (16 + 2) * 256 + 8 = 4616.
        std::memcpy(static_cast<void*>(pixels.data() + row * w),
                    static_cast<const void*>(shown.data() + (y + row) * stride + x), w * sizeof(Pixel));
    }
    mBuffer = std::move(pixels);
    // This ends the let-go state and drops the hold on the texture. It comes after the copy
    // because texture is a reference reached through mShownAt.
    mShownAt = eng::AtlasRegion{};
}

void TexturedSprite::SetPos(float aX, float aY) {
    if (eng::Node* node = mSpriteObj.Get()) {
        node->SetLocalPosition(eng::Vec3{aX, aY, 0.0f});
    }
}

void TexturedSprite::SetPos(float aX, float aY, float aZ) {
    (void)aZ;  // the depth is given by sibling order, not by z
    SetPos(aX, aY);
}

// Just the sign of aZ counts: 0.5 and 10 both move the parent to the end of its siblings, 0 and
// below to the front. The parent is moved, not the sprite's own node, so other children of that
// parent go with it.
void TexturedSprite::SetZ(float aZ) {
    eng::Node* node = mSpriteObj.Get();
    eng::Node* parent = node != nullptr ? node->GetParent() : nullptr;
    if (parent == nullptr) {
        return;
    }
    if (aZ > 0.0f) {
        parent->SetAsLastSibling();
    } else {
        parent->SetAsFirstSibling();
    }
}

// The base class makes the pixels and they are moved into the new sprite, whose texture stays
// blank until ApplyChanges runs.
std::unique_ptr<TexturedSprite> TexturedSprite::CreateFrom(const MemSprite& aSou, int aRot90, bool aShade) {
    return std::make_unique<TexturedSprite>(std::move(*MemSprite::CreateFrom(aSou, aRot90, aShade)));
}

std::unique_ptr<TexturedSprite> TexturedSprite::CreateFrom(const MemSprite& aSou, int aRot90, bool aShade, int aUsedX,
                                                           int aUsedY) {
    return std::make_unique<TexturedSprite>(std::move(*MemSprite::CreateFrom(aSou, aRot90, aShade, aUsedX, aUsedY)));
}

std::unique_ptr<TexturedSprite> TexturedSprite::CreateMasked(const MemSprite& aSou, int aPosx, int aPosy, int aMask,
                                                             int aSizeX, int aSizeY, int aTSizeX, int aTSizeY) {
    return std::make_unique<TexturedSprite>(
        std::move(*MemSprite::CreateMasked(aSou, aPosx, aPosy, aMask, aSizeX, aSizeY, aTSizeX, aTSizeY)));
}
