// Checks the generated content in the build's asset tree: every picture, thumbnail, sprite and sound the
// game loads exists with the expected format, pictures have detail in every piece of the finest cut, and
// a fresh run of artgen reproduces the files byte for byte.

#include "DecodeAhead.h"
#include "TestDir.h"
#include "platform/Audio.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::filesystem::path AssetDir() { return ZK_ASSET_DIR; }

std::vector<char> ReadAll(const std::filesystem::path& aFile)
{
    std::ifstream f(aFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct CellStats {
    double mMean[3];
    double mDev; // standard deviation of luma
};

// Mean colour and luma spread of a rectangle of pixels.
CellStats Stats(const eng::Texture& aT, int aX0, int aY0, int aW, int aH)
{
    auto px = aT.GetPixels();
    double sum[3] = {0, 0, 0}, l = 0, l2 = 0;
    for (int y = aY0; y < aY0 + aH; ++y) {
        for (int x = aX0; x < aX0 + aW; ++x) {
            const eng::Color32& c = px[size_t(y) * size_t(aT.GetWidth()) + size_t(x)];
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
            double lu = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            l += lu;
            l2 += lu * lu;
        }
    }
    double n = double(aW * aH);
    double mean = l / n;
    return {{sum[0] / n, sum[1] / n, sum[2] / n}, std::sqrt(std::max(0.0, l2 / n - mean * mean))};
}

TEST(Artgen, PicturesAreOpaqueFullSizeWithThumbnails)
{
    const auto ahead = DecodeAhead(AssetDir(), PicturePaths(50, true));
    eng::Resources res;
    res.SetRoot(AssetDir());
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE(n);
        auto pic = res.LoadTexture("Pic/pic" + std::to_string(n));
        auto thumb = res.LoadTexture("Pic/pic" + std::to_string(n) + "_b");
        ASSERT_TRUE(pic && thumb);
        EXPECT_EQ(pic->GetWidth(), 600);
        EXPECT_EQ(pic->GetHeight(), 800);
        EXPECT_EQ(thumb->GetWidth(), 150);
        EXPECT_EQ(thumb->GetHeight(), 200);
        // The cutting uses the alpha bytes as its mask plane: the picture must arrive fully opaque.
        auto px = pic->GetPixels();
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](const eng::Color32& c) { return c.a == 255; }));
        // The thumbnail is the picture scaled down: its mean colour matches.
        CellStats a = Stats(*pic, 0, 0, 600, 800), b = Stats(*thumb, 0, 0, 150, 200);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(a.mMean[c], b.mMean[c], 1.5);
        }
        res.UnloadUnused();
    }
}

// Every piece of a 13 x 13 cut must show some texture, and no two pieces of a picture may look the same.
TEST(Artgen, EveryPieceOfTheFinestCutHasDetail)
{
    const auto ahead = DecodeAhead(AssetDir(), PicturePaths(50, false));
    eng::Resources res;
    res.SetRoot(AssetDir());
    const int cols = 13, rows = 13, cw = 600 / cols, ch = 800 / rows;
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE(n);
        auto pic = res.LoadTexture("Pic/pic" + std::to_string(n));
        ASSERT_TRUE(pic);
        std::vector<CellStats> cells;
        int flat = 0;
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < cols; ++i) {
                cells.push_back(Stats(*pic, i * cw, j * ch, cw, ch));
                flat += cells.back().mDev < 1.0 ? 1 : 0;
            }
        }
        EXPECT_EQ(flat, 0) << "pieces without texture";
        int twins = 0;
        for (size_t a = 0; a < cells.size(); ++a) {
            for (size_t b = a + 1; b < cells.size(); ++b) {
                double d = std::fabs(cells[a].mMean[0] - cells[b].mMean[0]) + std::fabs(cells[a].mMean[1] - cells[b].mMean[1]) +
                           std::fabs(cells[a].mMean[2] - cells[b].mMean[2]) + std::fabs(cells[a].mDev - cells[b].mDev);
                twins += d < 0.05 ? 1 : 0;
            }
        }
        EXPECT_EQ(twins, 0) << "pieces that look identical";
        res.UnloadUnused();
    }
}

TEST(Artgen, PicturesOfAPackDiffer)
{
    eng::Resources res;
    res.SetRoot(AssetDir());
    for (int first = 1; first <= 49; first += 4) {
        for (int k = 0; k < 4 && first + k <= 50; ++k) {
            for (int m = k + 1; m < 4 && first + m <= 50; ++m) {
                auto a = res.LoadTexture("Pic/pic" + std::to_string(first + k) + "_b");
                auto b = res.LoadTexture("Pic/pic" + std::to_string(first + m) + "_b");
                ASSERT_TRUE(a && b);
                double diff = 0;
                auto pa = a->GetPixels(), pb = b->GetPixels();
                for (size_t i = 0; i < pa.size(); ++i) {
                    diff += std::abs(pa[i].r - pb[i].r) + std::abs(pa[i].g - pb[i].g) + std::abs(pa[i].b - pb[i].b);
                }
                EXPECT_GT(diff / double(pa.size() * 3), 20.0) << first + k << " vs " << first + m;
            }
        }
    }
}

TEST(Artgen, SoundsAreMono44kAtEqualLoudnessBelowMinusOneDb)
{
    eng::Resources res;
    res.SetRoot(AssetDir());
    const char* names[] = {"Sfx/match1", "Sfx/match2", "Sfx/match3", "Sfx/countdown", "Sfx/Endcount",
                           "Sfx/Puzzlemix", "Sfx/victory", "Sfx/knock", "Sfx/button"};
    std::vector<double> loud;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto clip = res.LoadAudioClip(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_EQ(clip->channels, 1);
        ASSERT_GT(clip->samples.size(), 1000u);
        EXPECT_LT(clip->samples.size(), size_t(44100 * 2));
        float peak = 0.0f;
        for (float s : clip->samples) {
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 0.891f); // -1 dBFS
        EXPECT_GT(peak, 0.2f);
        // Loudness over the active part: 10 ms frames within 30 dB of the loudest.
        std::vector<double> ms;
        for (size_t i = 0; i + 441 <= clip->samples.size(); i += 441) {
            double s = 0;
            for (size_t k = 0; k < 441; ++k) {
                s += double(clip->samples[i + k]) * clip->samples[i + k];
            }
            ms.push_back(s / 441.0);
        }
        double mx = *std::max_element(ms.begin(), ms.end()), sum = 0;
        int cnt = 0;
        for (double m : ms) {
            if (m >= mx * 0.001) {
                sum += m;
                ++cnt;
            }
        }
        loud.push_back(10.0 * std::log10(sum / cnt));
        // Starts and ends silently: no click at either end.
        EXPECT_LT(std::fabs(clip->samples.front()), 0.01f);
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
    }
    auto [lo, hi] = std::minmax_element(loud.begin(), loud.end());
    EXPECT_LT(*hi - *lo, 1.0) << "loudness spread in dB";
}

TEST(Artgen, SpritesHaveTheirShapesAndAlpha)
{
    eng::Resources res;
    res.SetRoot(AssetDir());
    auto alphaAt = [](const eng::Texture& aT, int aX, int aY) { return aT.GetPixels()[size_t(aY) * size_t(aT.GetWidth()) + size_t(aX)].a; };
    for (const char* tone : {"green", "blue", "red"}) {
        SCOPED_TRACE(tone);
        auto base = res.LoadTexture(std::string("Ui/box_base_") + tone);
        auto top = res.LoadTexture(std::string("Ui/box_top_") + tone);
        ASSERT_TRUE(base && top);
        EXPECT_EQ(top->GetWidth(), 256);
        EXPECT_EQ(top->GetHeight(), 320);
        EXPECT_EQ(alphaAt(*top, 128, 160), 0);    // the window shows the thumbnail
        EXPECT_EQ(alphaAt(*top, 16, 160), 255);   // the frame
        EXPECT_EQ(alphaAt(*base, 128, 160), 255); // the base is solid behind it
        EXPECT_EQ(alphaAt(*base, 0, 0), 0);       // rounded corner
    }
    for (const char* name : {"Ui/star_on", "Ui/star_off", "Ui/icon_back", "Ui/icon_close", "Ui/icon_sound_on", "Ui/icon_sound_off",
                             "Ui/icon_timer", "Ui/icon_hint", "Ui/icon_play", "Ui/icon_left", "Ui/icon_right", "Ui/icon_tidy", "Ui/icon_preview", "Ui/btn_wide",
                             "Ui/btn_wide_pressed", "Ui/btn_square", "Ui/btn_square_pressed", "Ui/btn_toggle_on", "Ui/btn_toggle_off", "Ui/btn_square_on",
                             "Ui/ornament", "Ui/points_sign", "Ui/logo"}) {
        SCOPED_TRACE(name);
        auto t = res.LoadTexture(name);
        ASSERT_TRUE(t);
        EXPECT_EQ(alphaAt(*t, 0, 0), 0);
        auto px = t->GetPixels();
        long opaque = std::count_if(px.begin(), px.end(), [](const eng::Color32& c) { return c.a == 255; });
        long clear = std::count_if(px.begin(), px.end(), [](const eng::Color32& c) { return c.a == 0; });
        EXPECT_GT(opaque, long(px.size() / 20)) << "a visible shape";
        EXPECT_GT(clear, long(px.size() / 20)) << "transparent around it";
    }
    auto frame = res.LoadTexture("Ui/help_frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetWidth(), 640);
    EXPECT_EQ(alphaAt(*frame, 320, 420), 0);
    EXPECT_EQ(alphaAt(*frame, 10, 420), 255);
    for (const char* bg : {"Ui/bg_main", "Ui/bg_select", "Ui/bg_game", "Ui/bg_option"}) {
        auto t = res.LoadTexture(bg);
        ASSERT_TRUE(t) << bg;
        EXPECT_EQ(t->GetWidth(), 768);
        EXPECT_EQ(t->GetHeight(), 1366);
    }
    // The lock opens step by step: each frame differs from the one before.
    std::shared_ptr<eng::Texture> prev;
    for (int k = 0; k < 8; ++k) {
        auto t = res.LoadTexture("Ui/lock" + std::to_string(k));
        ASSERT_TRUE(t) << k;
        if (prev) {
            EXPECT_FALSE(std::equal(t->GetPixels().begin(), t->GetPixels().end(), prev->GetPixels().begin())) << k;
        }
        prev = t;
    }
}

// The background music: a loop of more than a minute, seamless where it wraps, calm and well below the
// effects, and not one bar (3.2 s at 75 beats a minute) the same as another.
TEST(Artgen, MusicLoopsSeamlesslyWellBelowTheEffects)
{
    eng::Resources res;
    res.SetRoot(AssetDir());
    auto clip = res.LoadAudioClip("Sfx/music");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 1);
    const std::vector<float>& x = clip->samples;
    const size_t rate = size_t(clip->sampleRate);
    ASSERT_GE(x.size(), 60 * rate) << "at least a minute before it repeats";
    auto db = [](double aPower) { return 10.0 * std::log10(aPower + 1e-20); };
    double power = 0.0, peak = 0.0, mean = 0.0;
    for (float s : x) {
        power += double(s) * s;
        peak = std::max(peak, double(std::fabs(s)));
        mean += s;
    }
    power /= double(x.size());
    // The effects stand at -20 dBFS over their active part; the music 10 to 20 dB under them.
    EXPECT_LT(db(power), -30.0);
    EXPECT_GT(db(power), -40.0);
    EXPECT_LT(20.0 * std::log10(peak), -12.0);
    EXPECT_LT(std::fabs(mean / double(x.size())), 1e-3) << "no offset";

    // Where it wraps: the step from the last sample to the first is like any other step, and the loudness
    // of the 0.4 s before and after changes no more than between any two neighbouring windows elsewhere.
    std::vector<double> steps;
    for (size_t i = 1; i < x.size(); ++i) {
        steps.push_back(std::fabs(double(x[i]) - x[i - 1]));
    }
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(std::fabs(double(x.front()) - x.back()), steps[steps.size() * 999 / 1000]);
    const size_t w = rate * 2 / 5;
    auto windowDb = [&](size_t aStart) {
        double s = 0.0;
        for (size_t k = 0; k < w; ++k) {
            const double v = x[(aStart + k) % x.size()];
            s += v * v;
        }
        return db(s / double(w));
    };
    double largest = 0.0, quietest = 0.0;
    for (size_t i = w; i + w <= x.size(); i += w) {
        largest = std::max(largest, std::fabs(windowDb(i) - windowDb(i - w)));
        quietest = std::min(quietest, windowDb(i));
    }
    EXPECT_LE(std::fabs(windowDb(0) - windowDb(x.size() - w)), largest);
    EXPECT_GT(quietest, db(power) - 15.0) << "no gap of silence";

    // Variety: no bar correlates closely with another.
    const size_t bar = rate * 16 / 5;
    double most = 0.0;
    for (size_t i = 0; (i + 1) * bar <= x.size(); ++i) {
        for (size_t j = i + 1; (j + 1) * bar <= x.size(); ++j) {
            double ab = 0.0, aa = 0.0, bb = 0.0;
            for (size_t k = 0; k < bar; ++k) {
                const double a = x[i * bar + k], b = x[j * bar + k];
                ab += a * b;
                aa += a * a;
                bb += b * b;
            }
            most = std::max(most, ab / std::sqrt(aa * bb));
        }
    }
    EXPECT_LT(most, 0.95);
}

// Pieces stand out on a table when most of their area differs from it clearly in colour (brightness weighing
// most, as the eye does). Dark pictures (the fireworks at night) vanish on the dark table; every pack needs a
// table on which all its pictures show.
TEST(Artgen, EveryPackHasATableItsPiecesStandOutOn)
{
    eng::Resources res;
    res.SetRoot(AssetDir());
    struct Colour {
        double r = 0.0, g = 0.0, b = 0.0;
    };
    auto luma = [](const Colour& aC) { return 0.299 * aC.r + 0.587 * aC.g + 0.114 * aC.b; };
    auto of = [](const eng::Color32& aC) { return Colour{aC.r / 255.0, aC.g / 255.0, aC.b / 255.0}; };
    // Distance in RGB with each channel weighted by its share of brightness, 0 to 1.
    auto distance = [](const Colour& aA, const Colour& aB) {
        return std::sqrt(0.299 * (aA.r - aB.r) * (aA.r - aB.r) + 0.587 * (aA.g - aB.g) * (aA.g - aB.g) +
                         0.114 * (aA.b - aB.b) * (aA.b - aB.b));
    };
    const char* tables[] = {"Ui/bg_game", "Ui/table_wood", "Ui/table_felt", "Ui/table_grey", "Ui/table_linen"};
    std::vector<Colour> tableColour;
    for (const char* name : tables) {
        auto t = res.LoadTexture(name);
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(t->GetWidth(), 768) << name;
        EXPECT_EQ(t->GetHeight(), 1366) << name;
        Colour sum;
        for (const eng::Color32& c : t->GetPixels()) {
            sum.r += c.r / 255.0;
            sum.g += c.g / 255.0;
            sum.b += c.b / 255.0;
        }
        const double n = double(t->GetPixels().size());
        tableColour.push_back(Colour{sum.r / n, sum.g / n, sum.b / n});
    }
    // The tables span the range from dark to pale, each clearly apart from the others.
    for (size_t i = 1; i < tableColour.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            EXPECT_GT(distance(tableColour[i], tableColour[j]), 0.1) << tables[i] << " and " << tables[j];
        }
    }
    EXPECT_LT(luma(tableColour[0]), 0.2);
    EXPECT_GT(luma(tableColour[4]), 0.75);
    // Share of a picture's pixels at least 0.15 (of full scale) away from each table's colour.
    auto standsOut = [&](int aPicture) {
        auto t = res.LoadTexture("Pic/pic" + std::to_string(aPicture));
        std::vector<double> share(tableColour.size(), 0.0);
        if (!t) {
            ADD_FAILURE() << "no picture " << aPicture;
            return share;
        }
        const auto px = t->GetPixels();
        size_t n = 0;
        for (size_t k = 0; k < px.size(); k += 7, ++n) {
            const Colour c = of(px[k]);
            for (size_t i = 0; i < tableColour.size(); ++i) {
                share[i] += distance(c, tableColour[i]) >= 0.15 ? 1.0 : 0.0;
            }
        }
        for (double& s : share) {
            s /= double(n);
        }
        return share;
    };
    std::ifstream csv(std::filesystem::path(__FILE__).parent_path().parent_path() / "content" / "picture_packs.csv");
    ASSERT_TRUE(csv.good());
    std::map<int, std::vector<int>> pictures;  // by pack
    std::map<int, std::string> theme;
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
        int picture = 0, puzzle = 0, pack = 0;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "%d,%d,%d,%63[^\n]", &picture, &puzzle, &pack, name) == 4) {
            pictures[pack].push_back(picture);
            theme[pack] = name;
        }
    }
    ASSERT_GE(pictures.size(), 12U);
    for (const auto& [pack, list] : pictures) {
        // The table on which the pack's least visible picture shows best.
        std::vector<double> worst(tableColour.size(), 1.0);
        for (int picture : list) {
            const std::vector<double> share = standsOut(picture);
            for (size_t i = 0; i < share.size(); ++i) {
                worst[i] = std::min(worst[i], share[i]);
            }
        }
        const size_t best = size_t(std::max_element(worst.begin(), worst.end()) - worst.begin());
        EXPECT_GE(worst[best], 0.6) << "pack " << pack << " (" << theme[pack] << "): best on " << tables[best];
        std::printf("pack %2d %-16s", pack, theme[pack].c_str());
        for (double w : worst) {
            std::printf(" %5.2f", w);
        }
        std::printf("  best %s\n", tables[best]);
    }
}

// A second run of the generator (a picture, every sound and sprite) writes exactly the same bytes.
TEST(Artgen, OutputIsReproducible)
{
    std::filesystem::path exe = AssetDir().parent_path() / "bin" / "artgen";
    ASSERT_TRUE(std::filesystem::exists(exe));
    std::filesystem::path out = TestScratchDir("artgen");
    std::filesystem::remove_all(out);
    // Built piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal + string chain here.
    std::string cmd = "\"";
    cmd += exe.string();
    cmd += "\" \"";
    cmd += out.string();
    cmd += "\" --pic 7 --pic 26 > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* f : {"Pic/pic7.png", "Pic/pic26_b.png", "Sfx/Puzzlemix.wav", "Sfx/victory.wav", "Sfx/music.wav", "Ui/lock3.png", "Ui/bg_select.png", "Ui/table_linen.png", "Ui/swatch_wood.png",
                          "Icons/zelkor-jigsaw-256.png", "Icons/zelkor-jigsaw-48.png", "Icons/zelkor-jigsaw.svg"}) {
        SCOPED_TRACE(f);
        std::vector<char> a = ReadAll(out / f), b = ReadAll(AssetDir() / f);
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == b);
    }
}

} // namespace
