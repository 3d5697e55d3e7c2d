#pragma once
// Decodes pictures of an asset tree on a few threads before a test loads them one by one. They stay in the
// process's cache of decoded pictures while the returned textures are held, so the test's own loads (the
// same calls, the same pixels, the same checks) find them there instead of decoding fifty in a row.

#include "platform/Resources.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

inline std::vector<std::shared_ptr<eng::Texture>> DecodeAhead(const std::filesystem::path& aRoot,
                                                               const std::vector<std::string>& aPaths) {
    std::vector<std::shared_ptr<eng::Texture>> decoded(aPaths.size());
    std::atomic<size_t> next{0};
    const auto work = [&]() {
        eng::Resources resources;
        resources.SetRoot(aRoot);
        for (size_t i = next++; i < aPaths.size(); i = next++) {
            decoded[i] = resources.LoadTexture(aPaths[i]);
        }
    };
#ifdef __EMSCRIPTEN__
    work();  // the wasm build has no threads
#else
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t) {
        threads.emplace_back(work);
    }
    for (std::thread& t : threads) {
        t.join();
    }
#endif
    return decoded;
}

// "Pic/pic1" ... "Pic/picN" and, with aThumbnails, each one's "_b" after it.
inline std::vector<std::string> PicturePaths(int aCount, bool aThumbnails) {
    std::vector<std::string> paths;
    for (int n = 1; n <= aCount; ++n) {
        paths.push_back("Pic/pic" + std::to_string(n));
        if (aThumbnails) {
            paths.push_back("Pic/pic" + std::to_string(n) + "_b");
        }
    }
    return paths;
}
