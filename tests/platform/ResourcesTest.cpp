#include "TestDir.h"
#include "autoplay/HeadlessRun.h"
#include "GameComponents.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/ResourcesCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace eng;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        mEngine.SetLogToStderr(false);
        mRoot = FreshScratchDir("resources", "Pic");
        mEngine.GetResources().SetRoot(mRoot);
    }
    Engine mEngine;
    fs::path mRoot;
};

} // namespace

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
    Resources& r = mEngine.GetResources();
    for (const char* bad : {"", "../secret", "Pic/../../x", "/etc/passwd", "a\\..\\b", ".."}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(r.Resolve(bad, ".txt").has_value());
    }
    EXPECT_EQ(*r.Resolve("Localization/en_lang", ".txt"), mRoot / "Localization/en_lang.txt");
    {
        std::ofstream(mRoot / "puzzles.txt", std::ios::binary) << "\xEF\xBB\xBFline1\nline2";
    }
    EXPECT_EQ(r.LoadText("puzzles").value_or("?"), "line1\nline2");
    EXPECT_FALSE(r.LoadText("absent").has_value());
    EXPECT_EQ(r.LoadTexture("absent"), nullptr);
    EXPECT_EQ(r.LoadTemplate("absent"), nullptr);
}

TEST_F(ResourcesTest, AMissingPictureIsAskedOfTheFetcher) {
    std::vector<Color32> pixels(4, Color32{10, 20, 30, 255});
    Resources& r = mEngine.GetResources();
    std::vector<std::string> asked;
    r.SetFetcher([&](const std::string& aPath) -> std::optional<fs::path> {
        asked.push_back(aPath);
        if (aPath != "Pic/pic7") {
            return std::nullopt;
        }
        const fs::path file = mRoot / "fetched.png";
        EXPECT_TRUE(WritePng(file, 2, 2, pixels.data()));
        r.AddFile(aPath, file);
        return file;
    });
    EXPECT_EQ(r.LoadTexture("Pic/pic8"), nullptr);
    const auto texture = r.LoadTexture("Pic/pic7");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixels()[3], pixels[3]);
    // Found in the cache, and from the file put in place, without asking again.
    EXPECT_EQ(r.LoadTexture("Pic/pic7"), texture);
    r.UnloadUnused();
    EXPECT_NE(r.LoadTexture("Pic/pic7"), nullptr);
    // A picture that is there is never asked for; unsafe paths neither.
    ASSERT_TRUE(WritePng(mRoot / "Pic/pic1.png", 2, 2, pixels.data()));
    EXPECT_NE(r.LoadTexture("Pic/pic1"), nullptr);
    EXPECT_EQ(r.LoadTexture("../outside"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"Pic/pic8", "Pic/pic7"}));
}

TEST_F(ResourcesTest, PngRoundTripKeepsTheBottomRowFirstAndIsCached) {
    // 2 x 3: row 0 (bottom) red, row 2 (top) blue.
    std::vector<Color32> pixels(6, Color32{0, 255, 0, 255});
    pixels[0] = pixels[1] = {255, 0, 0, 255};
    pixels[4] = pixels[5] = {0, 0, 255, 128};
    ASSERT_TRUE(WritePng(mRoot / "Pic/pic1.png", 2, 3, pixels.data()));

    // The file's first row (the top of the picture) is blue.
    std::ifstream in(mRoot / "Pic/pic1.png", std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto decoded = DecodeImage(bytes.data(), bytes.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), decoded->GetPixels().begin()));

    Resources& r = mEngine.GetResources();
    auto texture = r.LoadTexture("Pic/pic1");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 2);
    EXPECT_EQ(texture->GetPixels()[5], (Color32{0, 0, 255, 128}));
    EXPECT_EQ(r.LoadTexture("Pic/pic1"), texture);
    auto sprite = r.LoadSprite("Pic/pic1");
    EXPECT_FLOAT_EQ(sprite->rect.h, 3.0f);
    EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);

    // Released only once nobody holds it.
    std::weak_ptr<Texture> watch = texture;
    r.UnloadUnused();
    EXPECT_FALSE(watch.expired());
    texture.reset();
    sprite.reset();
    r.UnloadUnused();
    EXPECT_TRUE(watch.expired());

    const unsigned char junk[] = {1, 2, 3, 4};
    EXPECT_EQ(DecodeImage(junk, sizeof(junk)), nullptr);
    EXPECT_EQ(DecodeImage(bytes.data(), bytes.size() / 2), nullptr);
}

TEST_F(ResourcesTest, DecodedPicturesAreSharedAcrossEnginesAndKeptPastTheCleanUp) {
    DecodedImages::Clear();
    std::vector<Color32> pixels(6, Color32{200, 100, 50, 255});
    ASSERT_TRUE(WritePng(mRoot / "Pic/pic1.png", 2, 3, pixels.data()));
    auto first = mEngine.GetResources().LoadTexture("Pic/pic1");
    ASSERT_NE(first, nullptr);

    // A second engine (a restarted game) gets a texture of its own over the same decoded pixels.
    Engine other;
    other.SetLogToStderr(false);
    other.GetResources().SetRoot(mRoot);
    auto second = other.GetResources().LoadTexture("Pic/pic1");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetPixels().data(), first->GetPixels().data());

    // Nobody holds it and the engines clean up: the pixels stay kept, within the budget.
    first.reset();
    second.reset();
    mEngine.GetResources().UnloadUnused();
    other.GetResources().UnloadUnused();
    EXPECT_EQ(DecodedImages::UnusedBytes(), 6 * sizeof(Color32));

    // Writing a texture never changes what the cache keeps.
    auto written = mEngine.GetResources().LoadTexture("Pic/pic1");
    written->Data()[0] = Color32{1, 2, 3, 4};
    mEngine.GetResources().UnloadUnused();
    EXPECT_EQ(other.GetResources().LoadTexture("Pic/pic1")->GetPixels()[0], pixels[0]);

    // Other bytes at the same path are another picture.
    pixels[0] = Color32{9, 9, 9, 255};
    ASSERT_TRUE(WritePng(mRoot / "Pic/pic2.png", 2, 3, pixels.data()));
    mEngine.GetResources().AddFile("Pic/pic1", mRoot / "Pic/pic2.png");
    EXPECT_EQ(mEngine.GetResources().LoadTexture("Pic/pic1")->GetPixels()[0], pixels[0]);
}

TEST_F(ResourcesTest, UnusedDecodedPicturesAreDroppedOldestFirstPastTheBudget) {
    DecodedImages::Clear();
    // 1024 x 1024 pictures of 4 MB each, one colour apiece (small files, quick to decode).
    constexpr int SIDE = 1024;
    constexpr size_t BYTES = size_t{SIDE} * SIDE * sizeof(Color32);
    constexpr int COUNT = static_cast<int>(DecodedImages::UNUSED_BUDGET / BYTES) + 3;
    for (int i = 0; i < COUNT; ++i) {
        std::vector<Color32> pixels(size_t{SIDE} * SIDE, Color32{static_cast<uint8_t>(i), 0, 0, 255});
        ASSERT_TRUE(WritePng(mRoot / ("Pic/big" + std::to_string(i) + ".png"), SIDE, SIDE, pixels.data()));
    }
    Resources& r = mEngine.GetResources();
    // The first one stays in use all along: it is never dropped and never counted as unused.
    const auto held = r.LoadTexture("Pic/big0");
    for (int i = 1; i < COUNT; ++i) {
        EXPECT_NE(r.LoadTexture("Pic/big" + std::to_string(i)), nullptr);
        r.UnloadUnused();
        EXPECT_LE(DecodedImages::UnusedBytes(), DecodedImages::UNUSED_BUDGET);
    }
    EXPECT_EQ(DecodedImages::UnusedBytes(), (DecodedImages::UNUSED_BUDGET / BYTES) * BYTES);
    EXPECT_EQ(DecodedImages::Count(), DecodedImages::UNUSED_BUDGET / BYTES + 1);

    Engine other;
    other.SetLogToStderr(false);
    other.GetResources().SetRoot(mRoot);
    EXPECT_EQ(other.GetResources().LoadTexture("Pic/big0")->GetPixels().data(), held->GetPixels().data());
    // The oldest unused one went first: loading it again decodes it anew, and the count stays in budget.
    EXPECT_EQ(other.GetResources().LoadTexture("Pic/big1")->GetPixels()[0], (Color32{1, 0, 0, 255}));
    other.GetResources().UnloadUnused();
    EXPECT_LE(DecodedImages::UnusedBytes(), DecodedImages::UNUSED_BUDGET);
}

TEST_F(ResourcesTest, SpritesAreDecodedWhenFirstNeeded) {
    std::vector<Color32> pixels(6, Color32{40, 50, 60, 255});
    ASSERT_TRUE(WritePng(mRoot / "Pic/pic1.png", 3, 2, pixels.data()));
    Resources& r = mEngine.GetResources();
    const auto sprite = r.LoadSprite("Pic/pic1");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->rect.w, 3.0f);
    EXPECT_FALSE(sprite->texture->HasPixels());
    EXPECT_EQ(sprite->texture->GetPixels()[5], pixels[5]);
    // The same texture for a later load of either kind.
    EXPECT_EQ(r.LoadTexture("Pic/pic1"), sprite->texture);

    // A header that cannot be read is refused at once; damage past the header leaves a blank texture.
    std::ofstream(mRoot / "Pic/pic2.png", std::ios::binary) << "not a picture";
    EXPECT_EQ(r.LoadSprite("Pic/pic2"), nullptr);
    std::ifstream in(mRoot / "Pic/pic1.png", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream(mRoot / "Pic/pic3.png", std::ios::binary) << bytes.substr(0, bytes.size() - 20);
    const auto damaged = r.LoadSprite("Pic/pic3");
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->texture->GetPixels()[0], (Color32{0, 0, 0, 0}));
}

// The first frame of the game decodes the main page's images, not those of the pages not shown yet.
TEST(StartUpImages, PagesNotShownYetAreNotDecoded) {
    RegisterGameComponents();
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    ASSERT_TRUE(run.LoadScene("scene"));
    run.Step(2);
    ASSERT_TRUE(run.IsDrawing());
    Resources& r = run.GetEngine().GetResources();
    // Drawn: on the device, where the pixels of a picture from a file are all that drawing needs.
    const auto shown = r.LoadTextureWhenDrawn("Ui/bg_main");
    EXPECT_NE(shown->mDeviceTexture, nullptr);
    EXPECT_FALSE(shown->HasPixels());
    for (const char* page : {"Ui/bg_select", "Ui/bg_option", "Ui/bg_game"}) {
        SCOPED_TRACE(page);
        const auto hidden = r.LoadTextureWhenDrawn(page);
        EXPECT_FALSE(hidden->HasPixels());
        EXPECT_EQ(hidden->mDeviceTexture, nullptr);
    }
}
