#include "platform/Prefs.h"
#include "platform/StoreLock.h"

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

#include <sys/stat.h>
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

namespace {

// The damaged copies Load moved aside in aDir.
std::vector<fs::path> DamagedCopies(const fs::path& aDir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(aDir)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            out.push_back(entry.path());
        }
    }
    return out;
}

} // namespace

// Each save keeps the store it replaces beside it; a save of what the file holds already writes nothing, so
// the generation before stays.
TEST_F(PrefsTest, ASaveKeepsTheStoreItReplacesAsTheSecondGeneration) {
    PrefStore store;
    store.SetFile(mFile);
    store.SetInt("mScore", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(store.GenerationFile()));
    const std::string first = ReadFile();
    store.SetInt("mScore", 2);
    ASSERT_TRUE(store.Save());
    const std::string second = ReadFile();
    EXPECT_EQ(store.GenerationFile(), mDir / "prefs.txt.bak");
    std::ifstream in(store.GenerationFile(), std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(kept, first);
    ASSERT_TRUE(store.Save());
    std::ifstream again(store.GenerationFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), first);
    EXPECT_EQ(ReadFile(), second);
    EXPECT_FALSE(fs::exists(mDir / "prefs.txt.bak.tmp"));
}

// Every length the store can be cut to, and a changed digit of the checksum or of a value: the file is moved
// aside as it is, the second generation is read and written back as the store.
TEST_F(PrefsTest, EveryTruncationAndAnyChangedDigitRecoversTheLastGoodGeneration) {
    PrefStore store;
    store.SetFile(mFile);
    store.SetInt("mScore", 228);
    store.SetString("mPuzzleFlag", "1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    ASSERT_TRUE(store.Save());
    const std::string older = ReadFile();
    store.SetInt("mScore", 342);
    ASSERT_TRUE(store.Save());
    const std::string good = ReadFile();
    std::vector<std::string> damaged;
    for (size_t length = 0; length < good.size(); ++length) {
        damaged.push_back(good.substr(0, length));
    }
    std::string checksum = good;
    checksum[good.size() - 5] = checksum[good.size() - 5] == 'a' ? 'b' : 'a';
    damaged.push_back(checksum);
    std::string score = good;
    score[score.find("342")] = '4';
    damaged.push_back(score);
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        WriteFile(bytes);
        {
            std::ofstream generation(mDir / "prefs.txt.bak", std::ios::binary | std::ios::trunc);
            generation << older;
        }
        PrefStore loaded;
        loaded.SetFile(mFile);
        ASSERT_TRUE(loaded.Load());
        EXPECT_EQ(loaded.GetLoadOutcome(), PrefLoadOutcome::Recovered);
        EXPECT_EQ(loaded.GetInt("mScore"), 228);
        const std::vector<fs::path> aside = DamagedCopies(mDir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(loaded.GetDamagedCopy(), aside[0]);
        std::ifstream in(aside[0], std::ios::binary);
        ASSERT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes);
        ASSERT_EQ(ReadFile(), older);
        fs::remove(aside[0]);
    }
    // Without a good generation the store starts empty; a damaged generation is moved aside as well.
    WriteFile(checksum);
    {
        std::ofstream generation(mDir / "prefs.txt.bak", std::ios::binary | std::ios::trunc);
        generation << "ZKPREFS 1\nhalf";
    }
    PrefStore lost;
    lost.SetFile(mFile);
    EXPECT_FALSE(lost.Load());
    EXPECT_EQ(lost.GetLoadOutcome(), PrefLoadOutcome::Damaged);
    EXPECT_EQ(DamagedCopies(mDir).size(), 2u);
    EXPECT_FALSE(fs::exists(mFile));
    EXPECT_FALSE(fs::exists(mDir / "prefs.txt.bak"));
}

// A path that holds no plain file, or one larger than any store, is neither read whole nor ever written:
// the game plays on with an empty store.
TEST_F(PrefsTest, APathThatIsNoPlainFileOrTooLargeIsRefused) {
    struct Case {
        const char* name;
        PrefLoadOutcome outcome;
    };
    const Case cases[] = {{"folder", PrefLoadOutcome::NotAFile}, {"pipe", PrefLoadOutcome::NotAFile},
                          {"device", PrefLoadOutcome::NotAFile}, {"too large", PrefLoadOutcome::TooLarge},
                          {"largest", PrefLoadOutcome::NoFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(mFile);
        const std::string kind = c.name;
        if (kind == "folder") {
            fs::create_directory(mFile);
        } else if (kind == "pipe") {
            ASSERT_EQ(::mkfifo(mFile.c_str(), 0644), 0);
        } else if (kind == "device") {
            fs::create_symlink("/dev/zero", mFile);
        } else {
            // One byte over the limit is refused; the limit itself is read (and found damaged).
            WriteFile(std::string(PrefStore::MAX_FILE_SIZE + (kind == "too large" ? 1 : 0), 'x'));
        }
        PrefStore store;
        store.SetFile(mFile);
        store.SetInt("mScore", 5);
        EXPECT_FALSE(store.Load());
        if (kind == "largest") {
            EXPECT_EQ(store.GetLoadOutcome(), PrefLoadOutcome::Damaged);
            continue;
        }
        EXPECT_EQ(store.GetLoadOutcome(), c.outcome);
        store.SetInt("mScore", 5);
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.GetSaveProblem(), PrefSaveProblem::Refused);
        EXPECT_FALSE(fs::exists(mDir / "prefs.txt.tmp"));
        EXPECT_TRUE(DamagedCopies(mDir).empty());
    }
}

// A store reached through symbolic links is written through them: the links stay, the file they lead to is
// replaced, and the temporary file and the second generation lie beside it.
TEST_F(PrefsTest, ALinkedStoreIsWrittenThroughTheLink) {
    fs::create_directories(mDir / "real");
    fs::create_symlink("real/store", mDir / "middle");
    fs::create_symlink(mDir / "middle", mFile);  // a chain: absolute, then relative
    PrefStore store;
    store.SetFile(mFile);
    EXPECT_FALSE(store.Load());  // the link leads nowhere yet
    EXPECT_EQ(store.ResolvedFile(), mDir / "real" / "store");
    store.SetInt("mScore", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("mScore", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(fs::is_symlink(mFile));
    EXPECT_TRUE(fs::is_symlink(mDir / "middle"));
    EXPECT_TRUE(fs::is_regular_file(mDir / "real" / "store"));
    EXPECT_TRUE(fs::is_regular_file(mDir / "real" / "store.bak"));
    EXPECT_FALSE(fs::exists(mDir / "prefs.txt.tmp"));
    EXPECT_FALSE(fs::exists(mDir / "prefs.txt.bak"));
    PrefStore again;
    again.SetFile(mFile);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetInt("mScore"), 2);
}

// Where a save fails, the store says why: the folder's path holds a file, or another copy writes the store.
TEST_F(PrefsTest, AFailedSaveSaysWhy) {
    WriteFile("not a folder");
    PrefStore inside;
    inside.SetFile(mFile / "prefs");
    EXPECT_FALSE(inside.Load());
    EXPECT_EQ(inside.GetLoadOutcome(), PrefLoadOutcome::NoFile);
    EXPECT_FALSE(inside.Save());
    EXPECT_EQ(inside.GetSaveProblem(), PrefSaveProblem::NotAFolder);

    PrefStore shared;
    shared.SetFile(mDir / "other");
    shared.SetShared();
    EXPECT_FALSE(shared.Save());
    EXPECT_EQ(shared.GetSaveProblem(), PrefSaveProblem::Shared);
    EXPECT_FALSE(fs::exists(mDir / "other"));

    PrefStore memory;  // no file: nothing to tell
    EXPECT_FALSE(memory.Save());
    EXPECT_EQ(memory.GetSaveProblem(), PrefSaveProblem::None);
}

// One holder at a time; the holder tells who it is, and whether a window of it can be brought forward.
TEST_F(PrefsTest, OneCopyHoldsTheStoresLock) {
    StoreLock first;
    StoreLock second;
    pid_t pid = 0;
    bool window = true;
    EXPECT_FALSE(StoreLock::ReadHolder(mFile, pid, window));
    ASSERT_EQ(first.Acquire(mFile), StoreLock::Result::Taken);
    EXPECT_EQ(second.Acquire(mFile), StoreLock::Result::Held);
    ASSERT_TRUE(StoreLock::ReadHolder(mFile, pid, window));
    EXPECT_EQ(pid, ::getpid());
    EXPECT_FALSE(window);
    first.SetWindow();
    ASSERT_TRUE(StoreLock::ReadHolder(mFile, pid, window));
    EXPECT_TRUE(window);
    first.Release();
    EXPECT_FALSE(StoreLock::ReadHolder(mFile, pid, window)) << "a lock nobody holds names nobody";
    EXPECT_EQ(second.Acquire(mFile), StoreLock::Result::Taken);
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
    store.SetInt("mScore", 1235);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetSaveProblem(), PrefSaveProblem::Failed);
    EXPECT_EQ(calls, 2);
    PrefStore again;
    again.SetFile(mFile);
    EXPECT_TRUE(again.Load()) << "the file itself stays whole";

    // No step after a write that failed (the folder named is a file).
    copied = true;
    store.SetFile(mFile / "prefs");
    EXPECT_FALSE(store.Save());
    EXPECT_NE(store.GetSaveProblem(), PrefSaveProblem::None);
    EXPECT_EQ(calls, 2);
}
