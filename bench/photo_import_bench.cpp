// A 40-megapixel photo (7744 x 5164 JPEG) dropped on the running game, on the selection page: the longest
// frame while it is made into a picture, the time until it is added, and the peak memory the import takes
// (the process's peak resident size, reset after the photo's file is written). The same for a photo of the
// picture's own size (600 x 800), for what any added picture costs the frame.

#include "catalogue/OwnPictures.h"
#include "autoplay/HeadlessRun.h"
#include "GameComponents.h"
#include "shell/Page.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;


// Resident-size figures of this process in MB: "VmHWM" (the peak) or "VmRSS".
double StatusMb(const std::string& aKey) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(aKey + ":", 0) == 0) {
            return std::stod(line.substr(aKey.size() + 1)) / 1024.0;
        }
    }
    return 0.0;
}

void ResetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void WritePhoto(const fs::path& aFile, int aWidth, int aHeight) {
    std::vector<unsigned char> rgb(size_t(aWidth) * size_t(aHeight) * 3);
    for (int y = 0; y < aHeight; ++y) {
        for (int x = 0; x < aWidth; ++x) {
            unsigned char* p = &rgb[(size_t(y) * size_t(aWidth) + size_t(x)) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / aWidth);
            p[1] = static_cast<unsigned char>(y * 255 / aHeight);
            p[2] = static_cast<unsigned char>((x / 97 + y / 89) % 2 ? 210 : 50);
        }
    }
    stbi_write_jpg(aFile.string().c_str(), aWidth, aHeight, 3, rgb.data(), 90);
}

void BM_PhotoDropped(benchmark::State& aState) {
    const fs::path dir = fs::temp_directory_path() / "zk-bench-photo";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path photo = dir / "forty.jpg";
    WritePhoto(photo, int(aState.range(0)), int(aState.range(1)));
    RegisterGameComponents();
    double longest = 0.0;
    double total = 0.0;
    double peak = 0.0;
    double before = 0.0;
    for (auto _ : aState) {
        eng::HeadlessRun run(540, 960, ZK_ASSET_DIR, dir / "prefs");
        if (!run.IsOk() || !run.LoadScene("scene")) {
            aState.SkipWithError("no game");
            return;
        }
        Page::SetPage("Page_Select");
        run.Step(30);
        ResetPeak();
        before = StatusMb("VmRSS");
        run.PushDrop(photo.string());
        const auto start = std::chrono::steady_clock::now();
        while (OwnPictures::mPictures.empty() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            const auto t0 = std::chrono::steady_clock::now();
            run.Step(1);
            const auto t1 = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double>(t1 - t0).count());
            // At most 30 frames a second, as the game runs.
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(33333));
        }
        total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = StatusMb("VmHWM");
        if (OwnPictures::mPictures.empty()) {
            aState.SkipWithError("the photo was not added");
        }
    }
    aState.counters["longest_frame_ms"] = longest * 1000.0;
    aState.counters["added_after_s"] = total;
    aState.counters["peak_above_start_mb"] = peak - before;
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(BM_PhotoDropped)->Args({7744, 5164})->Args({600, 800})->Iterations(1)->Unit(benchmark::kMillisecond);
