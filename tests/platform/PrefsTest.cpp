#include "platform/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

using namespace eng;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() {
        mDir = fs::path(ZK_TEST_TMP) / "prefs" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        mFile = mDir / "prefs.txt";
    }
    ~PrefsTest() override {
        std::error_code ec;
        fs::permissions(mDir, fs::perms::owner_all, ec);
        fs::remove_all(mDir, ec);
    }
    std::string ReadFile() const {
        std::ifstream in(mFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteFile(const std::string& aBytes) const {
        std::ofstream out(mFile, std::ios::binary | std::ios::trunc);
        out << aBytes;
    }
    PrefStore SavedStore() const {
        PrefStore store;
        store.SetFile(mFile);
        store.SetInt("mScore", 1234);
        store.SetInt("big", std::numeric_limits<int32_t>::max());
        store.SetInt("small", std::numeric_limits<int32_t>::min());
        store.SetString("mSavedGameBuffer", std::string(200000, 'x') + "end");
        store.SetString("odd\nkey=1 s 3:", "line1\nline2=\r\n\0zero");
        store.SetString(std::string("nul\0key", 7), std::string("a\0b", 3));
        store.SetString("empty", "");
        return store;
    }
    fs::path mDir;
    fs::path mFile;
};

} // namespace

TEST_F(PrefsTest, RoundTripOfEveryKindOfValue) {
    const PrefStore saved = SavedStore();
    ASSERT_TRUE(saved.Save());
    PrefStore loaded;
    loaded.SetFile(mFile);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetInt("mScore"), 1234);
    EXPECT_EQ(loaded.GetInt("big"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(loaded.GetInt("small"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(loaded.GetString("mSavedGameBuffer"), saved.GetString("mSavedGameBuffer"));
    EXPECT_EQ(loaded.GetString("odd\nkey=1 s 3:"), saved.GetString("odd\nkey=1 s 3:"));
    EXPECT_EQ(loaded.GetString(std::string("nul\0key", 7)), std::string("a\0b", 3));
    EXPECT_TRUE(loaded.HasKey("empty"));
    // Defaults for absent keys and for a key of the other kind.
    EXPECT_EQ(loaded.GetInt("absent", -1), -1);
    EXPECT_EQ(loaded.GetInt("empty", 7), 7);
    EXPECT_EQ(loaded.GetString("mScore", "d"), "d");
    loaded.DeleteKey("mScore");
    EXPECT_FALSE(loaded.HasKey("mScore"));
    loaded.DeleteAll();
    EXPECT_FALSE(loaded.HasKey("big"));
}

TEST_F(PrefsTest, DamagedOrTruncatedFilesReadAsEmpty) {
    ASSERT_TRUE(SavedStore().Save());
    const std::string good = ReadFile();
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x20;
    const std::string cases[] = {
        "",
        "garbage",
        good.substr(0, good.size() - 1),
        good.substr(0, good.size() / 2),
        good.substr(0, 12),
        flipped,
        good + "extra",
        "ZKPREFS 1\ns 99999999999999999999:k 1:v\nend 1 0000000000000000\n",
        "ZKPREFS 1\ni 3:abc 99999999999\nend 1 0000000000000000\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        WriteFile(bytes);
        PrefStore store;
        store.SetFile(mFile);
        store.SetInt("stale", 1);
        EXPECT_FALSE(store.Load());
        EXPECT_FALSE(store.HasKey("stale"));
        EXPECT_FALSE(store.HasKey("mScore"));
    }
    PrefStore missing;
    missing.SetFile(mDir / "none.txt");
    EXPECT_FALSE(missing.Load());
}

TEST_F(PrefsTest, AnInterruptedSaveLeavesTheOldFileIntact) {
    ASSERT_TRUE(SavedStore().Save());
    const std::string before = ReadFile();

    // A leftover temp file from a save that died before its rename is ignored and replaced.
    {
        std::ofstream junk(mDir / "prefs.txt.tmp", std::ios::binary);
        junk << "half a file";
    }
    PrefStore loaded;
    loaded.SetFile(mFile);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetInt("mScore"), 1234);

    // The temp file cannot be written: the save fails and the old file stays as it was.
    fs::remove(mDir / "prefs.txt.tmp");
    fs::create_directory(mDir / "prefs.txt.tmp");
    loaded.SetInt("mScore", 99);
    EXPECT_FALSE(loaded.Save());
    EXPECT_EQ(ReadFile(), before);
    fs::remove(mDir / "prefs.txt.tmp");
    ASSERT_TRUE(loaded.Save());
    PrefStore again;
    again.SetFile(mFile);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetInt("mScore"), 99);
    EXPECT_FALSE(fs::exists(mDir / "prefs.txt.tmp"));
}
