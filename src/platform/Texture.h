#pragma once
// Textures hold their pixels in memory, row 0 at the BOTTOM of the displayed image. The renderer copies a
// texture to the display device when its version changes (after Apply). The pixel storage is made on first
// use: a texture that is never filled or read costs no pixel memory, and one that is filled gets the given
// pixels written once, without blanking them first. Textures with equal pixels can share one storage
// (SharePixels); it is copied for the one that is written next, so sharing is never seen from outside.

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

// Pixel storage kept for reuse. A board's buffers and textures are made and dropped together, all of a few
// sizes; storage taken from here has been written before, so the memory is already mapped and the kernel
// does not hand out (and clear) fresh pages for every board. Storage is kept by exact capacity, up to
// MAX_BYTES in all; anything past that is simply freed. Safe to use from any thread.
class PixelPool {
public:
    static constexpr size_t MAX_BYTES = size_t{64} << 20;

    // A vector of aCount pixels for the caller to overwrite whole: kept storage of exactly that capacity
    // when there is one (holding whatever was last written to it), else fresh storage, transparent black.
    static std::vector<Color32> Take(size_t aCount);
    // Keeps aPixels' storage for a later Take (aPixels is left empty).
    static void Give(std::vector<Color32>&& aPixels);
    // Bytes of storage kept now.
    static size_t KeptBytes();
    // Frees all storage kept now (a board is complete: what it did not take is of other sizes).
    static void Release();
};

enum class TextureFormat { RGBA32, RGB24 };

// A part of a texture that holds an image of its own (an image of an atlas page), and in it the box of
// texels that are not wholly transparent: a quad showing the image can be drawn trimmed to that box.
// Texture pixels, row 0 at the bottom; ends exclusive; an empty box (x1 <= x0) when all is transparent.
struct TextureRegion {
    int x = 0, y = 0, w = 0, h = 0;
    int usedX0 = 0, usedY0 = 0, usedX1 = 0, usedY1 = 0;
};
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    Texture(int aWidth, int aHeight, TextureFormat aFormat = TextureFormat::RGBA32, bool aMipChain = false);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    TextureFormat GetFormat() const { return mFormat; }
    WrapMode GetWrapMode() const { return mWrap; }
    void SetWrapMode(WrapMode aWrap) { mWrap = aWrap; }

    // The pixels, width x height, row 0 at the bottom. RGB24 textures keep alpha at 255. The view is valid
    // until this texture is next written (SetPixels, Data, SharePixels).
    std::span<const Color32> GetPixels() const {
        EnsurePixels();
        return *mPixels;
    }
    // Replaces all pixels (aPixels.size() must equal width x height); visible after Apply. Giving a shared
    // texture the pixels it already holds keeps the sharing.
    void SetPixels(std::span<const Color32> aPixels);
    // The same from raw bytes, four per pixel in the order r, g, b, a (a pixel buffer of the game's own).
    void SetPixelBytes(std::span<const std::byte> aRgba);
    // Writable pixels (a shared storage is copied first); valid until the next SetPixels or SharePixels.
    Color32* Data();
    // This texture takes aOther's pixels, sharing aOther's storage until either of them is written; visible
    // after Apply. Nothing happens when the two differ in size or format.
    void SharePixels(const Texture& aOther);
    // Pixels made when they are first needed (a picture decoded when it is first drawn or read): aSource
    // gives a texture of this size and format, whose pixels this one then shares; null or any other size
    // leaves it blank. Writing the texture drops the source.
    using PixelSource = std::function<std::shared_ptr<const Texture>()>;
    void SetPixelSource(PixelSource aSource) { mSource = std::move(aSource); }
    // Whether the pixels are there now (made, filled or taken from the source).
    bool HasPixels() const { return mPixels != nullptr; }
    // A texture whose pixels come from its source lets go of them (the device copy, once made, is all that
    // drawing needs); they are asked of the source again when next read. Nothing happens to any other.
    void ReleaseRemadePixels() {
        if (mSource) {
            mPixels.reset();
        }
    }
    // Makes the current pixels the ones shown.
    void Apply() {
        ++mVersion;
        mChangedFrom = 0;
    }
    // Makes the current pixels the ones shown after only the aW x aH rectangle at (aX, aY) (texture pixels,
    // row 0 at the bottom) was written: a device copy that was current before needs only that part again.
    void ApplyRect(int aX, int aY, int aW, int aH);
    // The part written since version aVersion (x0, y0 inclusive, x1, y1 exclusive, row 0 at the bottom),
    // when only rectangles were written since then; false when the whole texture may have changed.
    bool GetChangedSince(uint64_t aVersion, int& aX0, int& aY0, int& aX1, int& aY1) const;
    uint64_t GetVersion() const { return mVersion; }
    // Unique among all textures of the run: a texture made where a released one lived never passes for it.
    uint64_t GetSerial() const { return mSerial; }
    // The images this texture holds as parts of its own (see TextureRegion), in the order they came.
    void AddRegion(const TextureRegion& aRegion) { mRegions.push_back(aRegion); }
    const std::vector<TextureRegion>& GetRegions() const { return mRegions; }
    // How many textures hold this one's pixel storage, this one included (0 before it has any).
    long GetPixelUsers() const { return mPixels.use_count(); }

    // Backend-owned device copy of this texture (opaque to the core), released with the texture.
    std::shared_ptr<void> mDeviceTexture;
    uint64_t mDeviceVersion = 0;

private:
    static uint64_t NextSerial();
    // Makes the storage, blank (transparent black, or opaque black for RGB24), if it is not there yet.
    void EnsurePixels() const;
    Color32 Blank() const { return mFormat == TextureFormat::RGB24 ? Color32{0, 0, 0, 255} : Color32{0, 0, 0, 0}; }

    int mWidth;
    int mHeight;
    TextureFormat mFormat;
    WrapMode mWrap = WrapMode::Repeat;
    uint64_t mVersion = 1;
    uint64_t mSerial = NextSerial();
    // Rectangles written (ApplyRect) since version mChangedFrom, united; 0: the whole texture counts as changed.
    uint64_t mChangedFrom = 0;
    int mChangedX0 = 0, mChangedY0 = 0, mChangedX1 = 0, mChangedY1 = 0;
    // Null until first use (see EnsurePixels); reading a texture is not a change of it, hence mutable.
    // Shared with other textures only through SharePixels, and then never written in place.
    mutable std::shared_ptr<std::vector<Color32>> mPixels;
    // Asked by EnsurePixels whenever there are no pixels (see SetPixelSource).
    mutable PixelSource mSource;
    std::vector<TextureRegion> mRegions;
};

// A rectangle of a texture (in texture pixels, origin bottom-left) with a pivot (normalised, (0, 0) =
// lower-left corner).
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect{};
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // The resource path it was loaded from (Resources::LoadSprite); empty for a sprite made in code.
    std::string path;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> aTexture, Rect aRect, Vec2 aPivot,
                                          float aPixelsPerUnit = 100.0f);
};

} // namespace eng
