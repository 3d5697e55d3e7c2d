// artgen OUTDIR [--pic N]... [--no-pictures] [--no-sprites] [--no-sounds]
// Writes Pic/picN.png and Pic/picN_b.png (N = 1..50), Ui/*.png and Sfx/*.wav below OUTDIR.

#include "Pictures.h"
#include "Sounds.h"
#include "Sprites.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int PICTURE_COUNT = 50;
constexpr int THUMB_FACTOR = 4; // 600 x 800 -> 150 x 200
constexpr unsigned MAX_THREADS = 6;

bool WritePictures(const std::filesystem::path& aDir, const std::vector<int>& aNumbers)
{
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&]() {
        for (size_t i = next++; i < aNumbers.size(); i = next++) {
            int n = aNumbers[i];
            art::Image img = art::PaintPicture(n);
            std::string base = "pic" + std::to_string(n);
            if (!img.SavePng(aDir / (base + ".png"), true) ||
                !img.Downscale(THUMB_FACTOR).SavePng(aDir / (base + "_b.png"), true)) {
                std::fprintf(stderr, "artgen: cannot write %s\n", base.c_str());
                ok = false;
            }
        }
    };
    unsigned count = std::max(1U, std::min(MAX_THREADS, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t) {
        threads.emplace_back(work);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return ok;
}

} // namespace

int main(int aArgc, char** aArgv)
{
    if (aArgc < 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR [--pic N]... [--no-pictures] [--no-sprites] [--no-sounds]\n");
        return 2;
    }
    std::filesystem::path out = aArgv[1];
    std::vector<int> numbers;
    bool pictures = true, sprites = true, sounds = true;
    for (int i = 2; i < aArgc; ++i) {
        if (std::strcmp(aArgv[i], "--pic") == 0 && i + 1 < aArgc) {
            int n = std::atoi(aArgv[++i]);
            if (n < 1 || n > PICTURE_COUNT) {
                std::fprintf(stderr, "artgen: picture number out of range: %d\n", n);
                return 2;
            }
            numbers.push_back(n);
        } else if (std::strcmp(aArgv[i], "--no-pictures") == 0) {
            pictures = false;
        } else if (std::strcmp(aArgv[i], "--no-sprites") == 0) {
            sprites = false;
        } else if (std::strcmp(aArgv[i], "--no-sounds") == 0) {
            sounds = false;
        } else {
            std::fprintf(stderr, "artgen: unknown argument %s\n", aArgv[i]);
            return 2;
        }
    }
    if (numbers.empty()) {
        for (int n = 1; n <= PICTURE_COUNT; ++n) {
            numbers.push_back(n);
        }
    }
    std::error_code ec;
    for (const char* sub : {"Pic", "Ui", "Sfx"}) {
        std::filesystem::create_directories(out / sub, ec);
        if (ec) {
            std::fprintf(stderr, "artgen: cannot create %s\n", (out / sub).string().c_str());
            return 1;
        }
    }
    bool ok = true;
    if (sounds) {
        ok = art::WriteSounds(out / "Sfx") && ok;
    }
    if (sprites) {
        ok = art::WriteSprites(out / "Ui") && ok;
    }
    if (pictures) {
        ok = WritePictures(out / "Pic", numbers) && ok;
    }
    return ok ? 0 : 1;
}
