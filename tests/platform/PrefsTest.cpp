#include "platform/Prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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

    // A leftover temp file from a save that died before its rename is ignored, and removed by the next Load.
    {
        std::ofstream junk(mDir / "prefs.txt.tmp", std::ios::binary);
        junk << "half a file";
    }
    PrefStore loaded;
    loaded.SetFile(mFile);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetInt("mScore"), 1234);
    EXPECT_FALSE(fs::exists(mDir / "prefs.txt.tmp"));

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

namespace {

// The store of save number aN: its number, and a value large enough that writing it takes a while, made from
// the number so that a store mixing two saves shows.
void FillStore(PrefStore& aStore, int aN) {
    aStore.SetInt("save", aN);
    aStore.SetString("payload", std::string(256 * 1024, static_cast<char>('a' + aN % 26)) + std::to_string(aN));
    aStore.SetInt("check", aN * 7);
}

} // namespace

// A child process saves the store in a loop, telling the parent through a pipe after each completed save,
// and is killed with SIGKILL at a random moment, 200 times. After every kill the store reads as the last
// completed save or as the one that was in progress, never damaged or empty, and a temporary file the kill
// left behind is removed by the next Load.
TEST_F(PrefsTest, SavesKilledAtRandomMomentsLeaveAWholeStore) {
    constexpr int KILLS = 200;
    PrefStore first;
    first.SetFile(mFile);
    FillStore(first, 0);
    // Kills land anywhere within the first two saves or so of the child (a save takes as long as the disk
    // needs to make it durable).
    std::vector<long> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(first.Save());
        times.push_back(static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count()));
    }
    std::sort(times.begin(), times.end());
    std::mt19937 random(4661540);
    std::uniform_int_distribution<long> delay(0, 2 * times[2] + 300);

    int onDisk = 0;
    int inProgress = 0;  // kills after the rename, before the child could report the save
    int tempsLeft = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            PrefStore store;
            store.SetFile(mFile);
            for (int n = onDisk + 1;; ++n) {
                FillStore(store, n);
                if (!store.Save() || ::write(pipeFds[1], &n, sizeof(n)) != sizeof(n)) {
                    ::_exit(3);
                }
            }
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself";
        int completed = onDisk;
        for (int n = 0; ::read(pipeFds[0], &n, sizeof(n)) == sizeof(n);) {
            completed = n;
        }
        ::close(pipeFds[0]);

        tempsLeft += fs::exists(mDir / "prefs.txt.tmp") ? 1 : 0;
        PrefStore store;
        store.SetFile(mFile);
        ASSERT_TRUE(store.Load()) << "kill " << kill << ": the store does not read";
        const int n = store.GetInt("save", -1);
        ASSERT_TRUE(n == completed || n == completed + 1) << "kill " << kill << ": save " << n << " after " << completed;
        PrefStore expected;
        FillStore(expected, n);
        ASSERT_EQ(store.Serialize(), expected.Serialize()) << "kill " << kill << ": a mixed store";
        ASSERT_FALSE(fs::exists(mDir / "prefs.txt.tmp"));
        inProgress += n == completed + 1 ? 1 : 0;
        onDisk = n;
    }
    RecordProperty("kills", KILLS);
    RecordProperty("temp_files_left", tempsLeft);
    RecordProperty("saves_in_progress", inProgress);
    std::printf("kill test: %d kills, %d saves reached, %d left a temporary file, %d ended after the rename\n",
                KILLS, onDisk, tempsLeft, inProgress);
}

TEST_F(PrefsTest, TheStepAfterAWriteDecidesTheSave) {
    // The web build copies the written file to the browser's storage; a refused copy is a failed save.
    PrefStore store = SavedStore();
    int calls = 0;
    bool copied = true;
    store.SetAfterWrite([&]() {
        ++calls;
        EXPECT_FALSE(ReadFile().empty()) << "the step runs after the file is written";
        return copied;
    });
    EXPECT_TRUE(store.Save());
    copied = false;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(calls, 2);
    PrefStore again;
    again.SetFile(mFile);
    EXPECT_TRUE(again.Load()) << "the file itself stays whole";

    // No step after a write that failed (the folder named is a file).
    copied = true;
    store.SetFile(mFile / "prefs");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(calls, 2);
}
