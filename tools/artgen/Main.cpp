// artgen OUTDIR [--pic N]... [--no-pictures] [--no-sprites] [--no-sounds]
// Writes Pic/picN.png and Pic/picN_b.png (N = 1..50), Ui/*.png, Icons/* (the application's icon) and
// Sfx/*.wav (the effects and the music) below OUTDIR.

#include "Music.h"
#include "Pictures.h"
#include "Sounds.h"
#include "Sprites.h"
#include "Tables.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int PICTURE_COUNT = 50;
constexpr int THUMB_FACTOR = 4; // 600 x 800 -> 150 x 200
constexpr unsigned MAX_THREADS = 6;

// Runs the jobs on a few threads; each job reports success.
bool RunJobs(const std::vector<std::function<bool()>>& aJobs)
{
    // Shared by all workers. The atomic increment hands each index to exactly one of them, and a
    // worker stops once its index passes the end of the list.
    std::atomic<size_t> next{0};
    // Only ever goes from true to false, so it does not matter which thread writes it. A failed
    // job does not stop the others.
    std::atomic<bool> ok{true};
    auto work = [&]() {
        for (size_t i = next++; i < aJobs.size(); i = next++) {
            if (!aJobs[i]()) {
                ok = false;
            }
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound: 0 gives
    // 1 thread, 4 gives 4 and 16 gives 6.
    unsigned count = std::max(1U, std::min(MAX_THREADS, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t) {
        threads.emplace_back(work);
    }
    // The workers use this function's locals by reference, so all must finish before it returns.
    for (std::thread& t : threads) {
        t.join();
    }
    return ok;
}

// Paints the picture once and derives the thumbnail from it. If the full-size file cannot be
// written, the thumbnail is not attempted.
bool WritePicture(const std::filesystem::path& aDir, int aNumber)
{
    art::Image img = art::PaintPicture(aNumber);
    std::string base = "pic" + std::to_string(aNumber);
    if (!img.SavePng(aDir / (base + ".png"), true) || !img.Downscale(THUMB_FACTOR).SavePng(aDir / (base + "_b.png"), true)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", base.c_str());
        return false;
    }
    return true;
}

} // namespace

// Exits with 2 for bad arguments, 1 when a directory or a job fails, and 0 otherwise. Arguments
// are checked in full before anything is written.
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
        // A trailing --pic without a number fails this test and is reported as an unknown
        // argument.
        if (std::strcmp(aArgv[i], "--pic") == 0 && i + 1 < aArgc) {
            // atoi turns text that is not a number into 0, which the range check rejects.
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
    for (const char* sub : {"Pic", "Ui", "Icons", "Sfx"}) {
        // The error_code form reports failure without throwing, and a directory that already
        // exists is not an error. All four are made even when some content is switched off.
        std::filesystem::create_directories(out / sub, ec);
        if (ec) {
            std::fprintf(stderr, "artgen: cannot create %s\n", (out / sub).string().c_str());
            return 1;
        }
    }
    // The slowest jobs go first so the threads finish together: the music (which runs threads of its own),
    // the pictures, the page backgrounds and tables, then the small sprites, the icons and the effects.
    std::vector<std::function<bool()>> jobs;
    if (sounds) {
        jobs.push_back([&]() { return art::WriteMusic(out / "Sfx"); });
    }
    if (pictures) {
        for (int n : numbers) {
            // The number is copied because the loop variable is gone by the time the job runs. The
            // output path can be a reference, since main waits in RunJobs until all jobs are done.
            jobs.push_back([&out, n]() { return WritePicture(out / "Pic", n); });
        }
    }
    if (sprites) {
        // One job for each background lets the threads share them out, whereas the sprites below
        // form a single job.
        for (int b = 0; b < art::BACKGROUND_COUNT; ++b) {
            jobs.push_back([&out, b]() { return art::WriteBackground(out / "Ui", b); });
        }
        for (int t = 0; t < art::TABLE_COUNT; ++t) {
            jobs.push_back([&out, t]() { return art::WriteTable(out / "Ui", t); });
        }
        jobs.push_back([&]() { return art::WriteSprites(out / "Ui"); });
        jobs.push_back([&]() { return art::WriteAppIcons(out / "Icons"); });
    }
    if (sounds) {
        jobs.push_back([&]() { return art::WriteSounds(out / "Sfx"); });
    }
    // Nothing has been generated up to here; the list only runs now.
    return RunJobs(jobs) ? 0 : 1;
}
