#include "platform/ResourcesCache.h"

#include "platform/Resources.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

namespace {

struct Kept {
    std::shared_ptr<Texture> picture;  // never handed out, never written: textures share its pixels
    uint64_t lastUse = 0;
};

// The file's size and a hash of its bytes: two files that agree on both are taken to be the same file.
using Key = std::pair<size_t, size_t>;

struct CacheState {
    std::mutex mutex;
    std::map<Key, Kept> kept;
    uint64_t clock = 0;
};

// Made once and never destroyed, so that textures released during program exit find it still there.
CacheState& State() {
    static CacheState* const state = new CacheState;
    return *state;
}

size_t PixelBytes(const Texture& aTexture) {
    return static_cast<size_t>(aTexture.GetWidth()) * static_cast<size_t>(aTexture.GetHeight()) * sizeof(Color32);
}

// Only the cache's own picture holds the pixels.
bool Unused(const Kept& aKept) { return aKept.picture->GetPixelUsers() <= 1; }

void TrimLocked(CacheState& aState) {
    std::vector<std::map<Key, Kept>::iterator> unused;
    size_t bytes = 0;
    for (auto it = aState.kept.begin(); it != aState.kept.end(); ++it) {
        if (Unused(it->second)) {
            unused.push_back(it);
            bytes += PixelBytes(*it->second.picture);
        }
    }
    if (bytes <= DecodedImages::UNUSED_BUDGET) {
        return;
    }
    std::sort(unused.begin(), unused.end(), [](const auto& aA, const auto& aB) {
        return aA->second.lastUse < aB->second.lastUse;
    });
    for (const auto& it : unused) {
        if (bytes <= DecodedImages::UNUSED_BUDGET) {
            break;
        }
        bytes -= PixelBytes(*it->second.picture);
        aState.kept.erase(it);
    }
}

std::shared_ptr<Texture> SharingCopy(const Texture& aPicture) {
    auto texture = std::make_shared<Texture>(aPicture.GetWidth(), aPicture.GetHeight(), aPicture.GetFormat());
    texture->SharePixels(aPicture);
    texture->Apply();
    return texture;
}

} // namespace

std::shared_ptr<Texture> DecodedImages::Load(std::span<const unsigned char> aBytes, std::string* aWhy) {
    const std::string_view view(reinterpret_cast<const char*>(aBytes.data()), aBytes.size());
    const Key key{aBytes.size(), std::hash<std::string_view>{}(view)};
    CacheState& state = State();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        if (auto found = state.kept.find(key); found != state.kept.end()) {
            found->second.lastUse = ++state.clock;
            return SharingCopy(*found->second.picture);
        }
    }
    // Decoded outside the lock: another thread may decode the same bytes meanwhile, and the first one in
    // stays kept.
    std::shared_ptr<Texture> decoded = DecodeImage(aBytes.data(), aBytes.size(), aWhy);
    if (decoded == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Texture> texture = SharingCopy(*decoded);
    const std::lock_guard<std::mutex> lock(state.mutex);
    Kept& kept = state.kept[key];
    if (kept.picture == nullptr) {
        kept.picture = std::move(decoded);
    }
    kept.lastUse = ++state.clock;
    TrimLocked(state);
    return texture;
}

void DecodedImages::Trim() {
    CacheState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    TrimLocked(state);
}

size_t DecodedImages::UnusedBytes() {
    CacheState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    size_t bytes = 0;
    for (const auto& [key, kept] : state.kept) {
        if (Unused(kept)) {
            bytes += PixelBytes(*kept.picture);
        }
    }
    return bytes;
}

size_t DecodedImages::Count() {
    CacheState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.kept.size();
}

void DecodedImages::Clear() {
    CacheState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.kept.clear();
}

} // namespace eng
