#include "platform/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

uint64_t Texture::NextSerial() {
    static std::atomic<uint64_t> sNext{1};
    return sNext.fetch_add(1, std::memory_order_relaxed);
}

namespace {


struct PoolState {
    std::mutex mutex;
    std::unordered_map<size_t, std::vector<std::vector<Color32>>> byCapacity;
    size_t bytes = 0;
};

// glibc raises its threshold for giving a large block memory of its own to the largest block freed so far
// (up to 32 MB): once a board's pictures and buffers are freed, the next board's large buffers come from
// the heap, whose freed middle is never given back, and every game leaves the process larger. A fixed
// threshold keeps each large buffer in memory of its own, returned to the system when it is freed (the
// pools here and in the raster keep the buffers that are worth keeping).
#if defined(__GLIBC__)
constexpr int LARGE_BLOCK_BYTES = 128 * 1024;
#endif

// Made once and never destroyed, so that textures released during program exit can still give back.
PoolState& Pool() {
    static PoolState* const pool = [] {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK_BYTES);
#endif
        return new PoolState;
    }();
    return *pool;
}

// Texture storage whose memory goes back to the pool when its last texture lets go of it.
std::shared_ptr<std::vector<Color32>> MakeStore(std::vector<Color32>&& aPixels) {
    return std::shared_ptr<std::vector<Color32>>(new std::vector<Color32>(std::move(aPixels)),
                                                 [](std::vector<Color32>* aStore) {
                                                     PixelPool::Give(std::move(*aStore));
                                                     delete aStore;
                                                 });
}

} // namespace

std::vector<Color32> PixelPool::Take(size_t aCount) {
    if (aCount != 0) {
        PoolState& pool = Pool();
        const std::lock_guard<std::mutex> lock(pool.mutex);
        const auto found = pool.byCapacity.find(aCount);
        if (found != pool.byCapacity.end() && !found->second.empty()) {
            std::vector<Color32> out = std::move(found->second.back());
            found->second.pop_back();
            pool.bytes -= out.capacity() * sizeof(Color32);
            return out;  // kept at its full capacity, aCount
        }
    }
    return std::vector<Color32>(aCount);
}

void PixelPool::Give(std::vector<Color32>&& aPixels) {
    std::vector<Color32> pixels = std::move(aPixels);
    const size_t bytes = pixels.capacity() * sizeof(Color32);
    if (bytes == 0) {
        return;
    }
    // Kept at full size, so that a Take hands it out without touching the pixels.
    pixels.resize(pixels.capacity());
    PoolState& pool = Pool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.bytes + bytes > MAX_BYTES) {
        return;  // freed when pixels goes out of scope
    }
    pool.bytes += bytes;
    pool.byCapacity[pixels.capacity()].push_back(std::move(pixels));
}

size_t PixelPool::KeptBytes() {
    PoolState& pool = Pool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    return pool.bytes;
}

void PixelPool::Release() {
    std::unordered_map<size_t, std::vector<std::vector<Color32>>> kept;
    {
        PoolState& pool = Pool();
        const std::lock_guard<std::mutex> lock(pool.mutex);
        kept.swap(pool.byCapacity);
        pool.bytes = 0;
    }
    kept.clear();
}

Texture::Texture(int aWidth, int aHeight, TextureFormat aFormat, bool aMipChain)
    : mWidth(std::max(0, aWidth)), mHeight(std::max(0, aHeight)), mFormat(aFormat) {
    (void)aMipChain;  // textures are drawn at about their own size; no mip levels are kept
}

void Texture::EnsurePixels() const {
    if (mPixels == nullptr && mSource) {
        if (const std::shared_ptr<const Texture> made = mSource();
            made != nullptr && made.get() != this && made->mWidth == mWidth && made->mHeight == mHeight &&
            made->mFormat == mFormat) {
            made->EnsurePixels();
            mPixels = made->mPixels;
        } else {
            mSource = nullptr;  // asked once in vain: it stays blank
        }
    }
    if (mPixels == nullptr) {
        const size_t count = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
        std::vector<Color32> pixels = PixelPool::Take(count);
        std::fill(pixels.begin(), pixels.end(), Blank());
        mPixels = MakeStore(std::move(pixels));
    }
}

Color32* Texture::Data() {
    EnsurePixels();
    mSource = nullptr;  // written: these pixels can no longer be made again
    if (mPixels.use_count() > 1) {
        std::vector<Color32> pixels = PixelPool::Take(mPixels->size());
        std::copy(mPixels->begin(), mPixels->end(), pixels.begin());
        mPixels = MakeStore(std::move(pixels));  // the others keep the old pixels
    }
    return mPixels->data();
}

void Texture::SetPixels(std::span<const Color32> aPixels) { SetPixelBytes(std::as_bytes(aPixels)); }

void Texture::SetPixelBytes(std::span<const std::byte> aRgba) {
    const size_t count = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    if (aRgba.size() != count * sizeof(Color32)) {
        return;
    }
    const bool rgb = mFormat == TextureFormat::RGB24;
    if (mPixels != nullptr && mPixels.use_count() > 1) {
        if (!rgb && std::memcmp(static_cast<const void*>(aRgba.data()), static_cast<const void*>(mPixels->data()),
                                aRgba.size()) == 0) {
            return;  // the shared storage already holds these pixels
        }
        mPixels.reset();
    }
    mSource = nullptr;
    if (mPixels == nullptr) {
        // Copied straight into fresh storage: a texture filled for the first time is never blanked before.
        mPixels = MakeStore(PixelPool::Take(count));
    }
    if (count != 0) {
        std::memcpy(static_cast<void*>(mPixels->data()), static_cast<const void*>(aRgba.data()), aRgba.size());
    }
    if (rgb) {
        for (Color32& p : *mPixels) {
            p.a = 255;
        }
    }
}

void Texture::ApplyRect(int aX, int aY, int aW, int aH) {
    const int x0 = std::clamp(aX, 0, mWidth);
    const int y0 = std::clamp(aY, 0, mHeight);
    const int x1 = std::clamp(aX + std::max(0, aW), x0, mWidth);
    const int y1 = std::clamp(aY + std::max(0, aH), y0, mHeight);
    if (mDeviceVersion == mVersion) {
        // The device copy is current: what changes now is all it needs.
        mChangedFrom = mVersion;
        mChangedX0 = x0;
        mChangedY0 = y0;
        mChangedX1 = x1;
        mChangedY1 = y1;
    } else if (mChangedFrom != 0) {
        mChangedX0 = std::min(mChangedX0, x0);
        mChangedY0 = std::min(mChangedY0, y0);
        mChangedX1 = std::max(mChangedX1, x1);
        mChangedY1 = std::max(mChangedY1, y1);
    }
    ++mVersion;
}

bool Texture::GetChangedSince(uint64_t aVersion, int& aX0, int& aY0, int& aX1, int& aY1) const {
    if (mChangedFrom == 0 || aVersion != mChangedFrom) {
        return false;
    }
    aX0 = mChangedX0;
    aY0 = mChangedY0;
    aX1 = mChangedX1;
    aY1 = mChangedY1;
    return true;
}

void Texture::SharePixels(const Texture& aOther) {
    if (&aOther == this || aOther.mWidth != mWidth || aOther.mHeight != mHeight || aOther.mFormat != mFormat) {
        return;
    }
    aOther.EnsurePixels();
    mPixels = aOther.mPixels;
    mSource = nullptr;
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
