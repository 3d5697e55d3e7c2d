// The raster engine's hot loops, each reported as nanoseconds per pixel (counter "ns_per_px"): the flood
// fill of a whole 600 x 800 region from its centre, bevel shading of a 256 x 256 piece, a quarter turn of it,
// and the masked copy of a 128 x 128 box out of a picture, into an existing buffer and into a new one.

#include "raster/MemSprite.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Times the operation of one iteration; the total gives the nanoseconds per pixel.
class PixelTimer {
public:
    template <class F>
    void Run(F&& aOperation) {
        const Clock::time_point start = Clock::now();
        aOperation();
        mNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        ++mRuns;
    }
    void Report(benchmark::State& aState, double aPixels) const {
        aState.counters["ns_per_px"] = mRuns > 0 ? mNs / (static_cast<double>(mRuns) * aPixels) : 0.0;
    }

private:
    double mNs = 0.0;
    int64_t mRuns = 0;
};

// A picture-like pattern so that colours vary from pixel to pixel.
void Paint(MemSprite& aSprite) {
    for (int y = 0; y < aSprite.GetSizeY(); ++y) {
        for (int x = 0; x < aSprite.GetSizeX(); ++x) {
            aSprite.mBuffer[static_cast<size_t>(x + y * aSprite.GetSizeX())] = {
                static_cast<uint8_t>(x * 3 + y), static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(y * 5), 255};
        }
    }
}

// A piece-shaped mask: an opaque blob with round knobs inside a transparent 256 x 256 buffer.
std::unique_ptr<MemSprite> PieceShape() {
    auto piece = std::make_unique<MemSprite>(256, 256);
    Paint(*piece);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const bool body = x >= 40 && x < 216 && y >= 40 && y < 216;
            const int kx = x - 128;
            const int ky = y - 228;
            const int lx = x - 28;
            const int ly = y - 128;
            const bool knob = kx * kx + ky * ky < 26 * 26 || lx * lx + ly * ly < 26 * 26;
            const bool hole = (x - 228) * (x - 228) + (y - 128) * (y - 128) < 30 * 30;
            piece->mBuffer[static_cast<size_t>(x + y * 256)].a = (body || knob) && !hole ? 255 : 0;
        }
    }
    return piece;
}

void BM_FloodFill600x800(benchmark::State& aState) {
    MemSprite picture(600, 800);
    Paint(picture);
    PixelTimer timer;
    for (auto _ : aState) {
        aState.PauseTiming();
        picture.SetAllAlpha(0);
        aState.ResumeTiming();
        timer.Run([&] { picture.Fill(300, 400, 16 + 1, 16); });
        benchmark::DoNotOptimize(picture.mBuffer.data());
    }
    timer.Report(aState, 600.0 * 800.0);
}
BENCHMARK(BM_FloodFill600x800)->Unit(benchmark::kMillisecond);

void BM_Shade256(benchmark::State& aState) {
    auto piece = PieceShape();
    PixelTimer timer;
    for (auto _ : aState) {
        timer.Run([&] { piece->Shade(0); });
        benchmark::DoNotOptimize(piece->mBuffer.data());
    }
    timer.Report(aState, 256.0 * 256.0);
}
BENCHMARK(BM_Shade256)->Unit(benchmark::kMicrosecond);

// aState.range(0): quarter turns; range(1): shaded after turning.
void BM_CreateFrom256(benchmark::State& aState) {
    auto piece = PieceShape();
    const int rot = static_cast<int>(aState.range(0));
    const bool shade = aState.range(1) != 0;
    PixelTimer timer;
    for (auto _ : aState) {
        std::unique_ptr<MemSprite> turned;
        timer.Run([&] { turned = MemSprite::CreateFrom(*piece, rot, shade); });
        benchmark::DoNotOptimize(turned->mBuffer.data());
    }
    timer.Report(aState, 256.0 * 256.0);
}
BENCHMARK(BM_CreateFrom256)->Args({1, 0})->Args({1, 1})->Args({3, 0})->Unit(benchmark::kMicrosecond);

void BM_MaskedCopy128(benchmark::State& aState) {
    MemSprite picture(600, 800);
    Paint(picture);
    // Half the box carries the piece bit, the rest another piece's.
    for (size_t i = 0; i < picture.mBuffer.size(); ++i) {
        picture.mBuffer[i].a = (i / 7) % 2 == 0 ? 8 : 16;
    }
    MemSprite piece(128, 128);
    PixelTimer timer;
    for (auto _ : aState) {
        timer.Run([&] { piece.Fill(picture, 200, 300, 8, 128, 128); });
        benchmark::DoNotOptimize(piece.mBuffer.data());
    }
    timer.Report(aState, 128.0 * 128.0);
}
BENCHMARK(BM_MaskedCopy128)->Unit(benchmark::kMicrosecond);

// A piece's first buffer as extraction makes it: a new 128 x 128 buffer holding a 100 x 90 box.
void BM_CreateMasked128(benchmark::State& aState) {
    MemSprite picture(600, 800);
    Paint(picture);
    for (size_t i = 0; i < picture.mBuffer.size(); ++i) {
        picture.mBuffer[i].a = (i / 7) % 2 == 0 ? 8 : 16;
    }
    PixelTimer timer;
    for (auto _ : aState) {
        std::unique_ptr<MemSprite> piece;
        timer.Run([&] { piece = MemSprite::CreateMasked(picture, 200, 300, 8, 128, 128, 100, 90); });
        benchmark::DoNotOptimize(piece->mBuffer.data());
    }
    timer.Report(aState, 128.0 * 128.0);
}
BENCHMARK(BM_CreateMasked128)->Unit(benchmark::kMicrosecond);

} // namespace
