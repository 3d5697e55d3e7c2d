#include "raster/PixelStore.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

struct StoreState {
    std::mutex mutex;
    std::unordered_map<size_t, std::vector<std::vector<Pixel>>> byCapacity;
    size_t bytes = 0;
};

// Made once and never destroyed, so that buffers released during program exit can still give back.
StoreState& Store() {
    static StoreState* const store = new StoreState;
    return *store;
}

} // namespace

std::vector<Pixel> PixelStore::Take(size_t aCount) {
    if (aCount != 0) {
        StoreState& store = Store();
        const std::lock_guard<std::mutex> lock(store.mutex);
        const auto found = store.byCapacity.find(aCount);
        if (found != store.byCapacity.end() && !found->second.empty()) {
            std::vector<Pixel> out = std::move(found->second.back());
            found->second.pop_back();
            store.bytes -= out.capacity() * sizeof(Pixel);
            return out;  // kept at its full capacity, aCount
        }
    }
    return std::vector<Pixel>(aCount);
}

void PixelStore::Give(std::vector<Pixel>&& aPixels) {
    std::vector<Pixel> pixels = std::move(aPixels);
    const size_t bytes = pixels.capacity() * sizeof(Pixel);
    if (bytes == 0) {
        return;
    }
    // Kept at full size, so that a Take hands it out without touching the pixels.
    pixels.resize(pixels.capacity());
    StoreState& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    if (store.bytes + bytes > MAX_BYTES) {
        return;  // freed when pixels goes out of scope
    }
    store.bytes += bytes;
    store.byCapacity[pixels.capacity()].push_back(std::move(pixels));
}

size_t PixelStore::KeptBytes() {
    StoreState& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    return store.bytes;
}

void PixelStore::Release() {
    std::unordered_map<size_t, std::vector<std::vector<Pixel>>> kept;
    {
        StoreState& store = Store();
        const std::lock_guard<std::mutex> lock(store.mutex);
        kept.swap(store.byCapacity);
        store.bytes = 0;
    }
}  // freed here, outside the lock
