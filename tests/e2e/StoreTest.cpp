// The player's progress file through the real programs, as a hostile world treats it: damaged, not a plain
// file, read-only or full, shared by two copies of the game, and the game killed or signalled at any moment.

#include "E2eFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadBytes(const fs::path& aFile) {
    std::ifstream in(aFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& aFile, const std::string& aBytes) {
    std::ofstream out(aFile, std::ios::binary | std::ios::trunc);
    out << aBytes;
}

// The files beside the store whose names start with aPrefix.
std::vector<fs::path> FilesStartingWith(const fs::path& aDir, const std::string& aPrefix) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(aDir, ec)) {
        if (entry.path().filename().string().rfind(aPrefix, 0) == 0) {
            out.push_back(entry.path());
        }
    }
    return out;
}

class Store : public E2eFixture {
protected:
    void SetUp() override { UseScratch("store", true); }
    fs::path Folder() const { return mDir / "prefs"; }
    fs::path File() const { return Folder() / "prefs"; }

    // A run that only writes these values into the store, as an earlier game would have.
    void Seed(const std::vector<std::string>& aValues) {
        std::vector<std::string> args{"--prefs", Folder().string()};
        args.insert(args.end(), aValues.begin(), aValues.end());
        args.push_back("-");
        EXPECT_EQ(autoplay_tool::Run(args, "quit\n").status, 0);
    }
    static const json* NodeEnding(const json& aDump, const std::string& aEnd) {
        for (const json& n : aDump["nodes"]) {
            const std::string path = n["path"].get<std::string>();
            if (path.size() >= aEnd.size() && path.compare(path.size() - aEnd.size(), aEnd.size(), aEnd) == 0) {
                return &n;
            }
        }
        return nullptr;
    }
    // The main page's message about the store as shown, "" while none is.
    static std::string Message(const json& aDump) {
        const json* n = NodeEnding(aDump, "StoreMessage/LabelStoreMessage");
        return n != nullptr ? (*n)["text"].get<std::string>() : "";
    }
    static std::string Detail(const json& aDump) {
        const json* n = NodeEnding(aDump, "StoreMessage/LabelStoreDetail");
        std::string text = n != nullptr ? (*n)["text"].get<std::string>() : "";
        std::erase(text, '\n');
        return text;
    }
    // One save through the options page (the time switch), back on the main page.
    void SaveOnce(autoplay_tool::Session& aSession) {
        Ok(aSession, "tap-node Canvas/Page_Main/Buttons/ButtonOptions");
        Ok(aSession, "wait 25");
        Ok(aSession, "tap-node Canvas/Page_Option/Switches/ButtonTime");
        Ok(aSession, "tap-node Canvas/Page_Option/ButtonMenu");
        Ok(aSession, "wait 25");
    }
};

// The game itself (not the autoplay tool), on the dummy video driver unless aEnv says otherwise, with its
// player's folder under aHome.
class GameProcess {
public:
    GameProcess(const fs::path& aHome, std::vector<std::string> aEnv = {}) {
        std::vector<std::string> env{"XDG_DATA_HOME=" + aHome.string(), "SDL_AUDIODRIVER=dummy"};
        bool video = false;
        for (const std::string& e : aEnv) {
            video = video || e.rfind("SDL_VIDEODRIVER=", 0) == 0;
            env.push_back(e);
        }
        if (!video) {
            env.emplace_back("SDL_VIDEODRIVER=dummy");
        }
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "XDG_DATA_HOME" && name != "SDL_VIDEODRIVER" && name != "SDL_AUDIODRIVER" && name != "DISPLAY") {
                env.push_back(entry);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string program = ZK_GAME;
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&mPid, ZK_GAME, &actions, nullptr, argv, envp.data()) != 0) {
            mPid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    pid_t GetPid() const { return mPid; }
    // The exit status once it has ended within aSeconds; -1 when it is still running (or was killed).
    int WaitExit(double aSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(aSeconds);
        while (mPid > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    bool IsRunning() {
        return mPid > 0 && waitpid(mPid, nullptr, WNOHANG) == 0;
    }

private:
    pid_t mPid = -1;
};

// Waits until a copy of the game holds the store of aFolder and its window is up (its lock says so).
bool WaitForLock(const fs::path& aFolder, double aSeconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(aSeconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ReadBytes(aFolder / "prefs.lock").find("window") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST_F(Store, ADamagedStoreIsMovedAsideAndTheLastGoodGenerationLoadsWithAMessage) {
    // Two runs: the second generation holds the first run's progress, the store the second's.
    std::string times = "mPuzzleTime=77";
    for (int i = 1; i < 50; ++i) {
        times += ",0";
    }
    Seed({"--pref-int", "mScore=342", "--pref-str", "mShopFlag=2,2,0,0,0,0,0,0,0,0,0,0", "--pref-str", times});
    Seed({"--pref-int", "mSfx=0"});
    const std::string good = ReadBytes(File());
    const std::string older = ReadBytes(Folder() / "prefs.bak");
    ASSERT_NE(good.find("mScore 342"), std::string::npos);
    ASSERT_NE(older, good);
    std::string checksum = good;
    checksum[checksum.size() - 2] = checksum[checksum.size() - 2] == '0' ? '1' : '0';  // one hex digit
    std::string score = good;
    score[score.find("mScore 342") + 9] = '3';
    struct Case {
        const char* name;
        std::string bytes;
        bool generation;  // the second generation is there
    };
    const Case cases[] = {
        {"one digit of the checksum", checksum, true},
        {"one digit of the score", score, true},
        {"cut to nothing", "", true},
        {"cut by one byte", good.substr(0, good.size() - 1), true},
        {"cut in half", good.substr(0, good.size() / 2), true},
        {"damaged, no generation", checksum, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& f : FilesStartingWith(Folder(), "prefs.damaged")) {
            fs::remove(f);
        }
        WriteBytes(File(), c.bytes);
        if (c.generation) {
            WriteBytes(Folder() / "prefs.bak", older);
        } else {
            fs::remove(Folder() / "prefs.bak");
        }
        auto s = Start();
        json d = Dump(*s);
        const std::vector<fs::path> aside = FilesStartingWith(Folder(), "prefs.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), c.bytes) << "the damaged file is kept as it was";
        EXPECT_EQ(Detail(d), aside[0].string()) << "the message says where it lies";
        if (c.generation) {
            EXPECT_EQ(d["save"]["mScore"], 342);
            EXPECT_EQ(d["save"]["mShopFlag"][1], 2);
            EXPECT_EQ(d["save"]["mPuzzleTime"][0], 77);
            EXPECT_EQ(d["save"]["mSfx"], 1) << "the generation before the last save";
            EXPECT_NE(Message(d).find("The last good copy has been loaded"), std::string::npos) << Message(d);
            EXPECT_EQ(ReadBytes(File()), older) << "the store is whole again at once";
        } else {
            EXPECT_EQ(d["save"]["mScore"], 0);
            EXPECT_NE(Message(d).find("no good copy was left"), std::string::npos) << Message(d);
        }
        // A tap closes the message; the game plays on and saves as ever.
        Ok(*s, "tap-node Canvas/Page_Main/StoreMessage");
        Ok(*s, "wait 2");
        EXPECT_EQ(Message(Dump(*s)), "");
        SaveOnce(*s);
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
        EXPECT_EQ(ReadBytes(aside[0]), c.bytes) << "no save touches the damaged copy";
        // Told once: the next start finds a good store and says nothing.
        auto again = Start();
        d = Dump(*again);
        EXPECT_EQ(Message(d), "");
        EXPECT_EQ(d["save"]["mScore"], c.generation ? 342 : 0);
        Ok(*again, "quit");
        EXPECT_EQ(again->Finish(), 0);
    }
}

TEST_F(Store, APathThatIsNoPlainFileOrTooLargeIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"a folder", "is not a plain file"},
        {"a pipe", "is not a plain file"},
        {"a link to /dev/zero", "is not a plain file"},
        {"4 MB and a byte", "is larger than 4 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        const std::string kind = c.name;
        if (kind == "a folder") {
            fs::create_directory(File());
        } else if (kind == "a pipe") {
            ASSERT_EQ(mkfifo(File().c_str(), 0644), 0);
        } else if (kind == "a link to /dev/zero") {
            fs::create_symlink("/dev/zero", File());
        } else {
            WriteBytes(File(), std::string(4 * 1024 * 1024 + 1, 'x'));
        }
        auto s = Start();
        json d = Dump(*s);
        EXPECT_EQ(d["page"], "Page_Main");
        EXPECT_NE(Message(d).find(c.message), std::string::npos) << Message(d);
        EXPECT_EQ(Detail(d), File().string());
        // The game plays without saving: a save leaves the path as it was, and says nothing more.
        Ok(*s, "tap-node Canvas/Page_Main/StoreMessage");
        SaveOnce(*s);
        EXPECT_EQ(Message(Dump(*s)), "");
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
        if (kind == "a folder") {
            EXPECT_TRUE(fs::is_directory(File()));
            EXPECT_TRUE(fs::is_empty(File()));
        } else if (kind == "a pipe") {
            EXPECT_TRUE(fs::is_fifo(File()));
        } else if (kind == "a link to /dev/zero") {
            EXPECT_TRUE(fs::is_symlink(File()));
        } else {
            EXPECT_EQ(fs::file_size(File()), 4u * 1024u * 1024u + 1u);
        }
        EXPECT_TRUE(FilesStartingWith(Folder(), "prefs.tmp").empty());
    }
}

// A read-only and a full store on a small file system of the test's own (a private mount namespace), and a
// file standing where the folder should be: the player is told once, and every later save tries again.
TEST_F(Store, AStoreThatCannotBeWrittenIsToldOnceAndRetriedAtEverySave) {
    const bool mounts = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    struct Case {
        const char* name;
        const char* message;
    };
    std::vector<Case> cases{{"a file for the folder", "a file stands where the data folder should be"}};
    if (mounts) {
        cases.push_back({"read-only", "the data folder is read-only"});
        cases.push_back({"full", "the disk is full"});
    } else {
        std::printf("no mount namespace here: only the folder that is a file is tried\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string kind = c.name;
        umount(Folder().c_str());
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        const fs::path filler = Folder() / "filler";
        std::vector<std::string> options;
        fs::path store = File();
        if (kind == "a file for the folder") {
            // The data folder is a plain file: the store inside it can never be made.
            WriteBytes(mDir / "notafolder", "x");
            options = {"--prefs", (mDir / "notafolder").string(), "-"};
            store = mDir / "notafolder" / "prefs";
        } else {
            ASSERT_EQ(mount("tmpfs", Folder().c_str(), "tmpfs", 0, "size=64k"), 0);
            Seed({"--pref-int", "mScore=342"});
            if (kind == "read-only") {
                ASSERT_EQ(mount(nullptr, Folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
            } else {
                std::ofstream fill(filler, std::ios::binary);
                const std::string block(4096, 'f');
                for (int i = 0; i < 64 && fill.write(block.data(), std::streamsize(block.size())); ++i) {
                    fill.flush();
                }
            }
            options = {"--prefs", Folder().string(), "-"};
        }
        autoplay_tool::Session s(options);
        EXPECT_EQ(Message(Dump(s)), "");
        SaveOnce(s);
        json d = Dump(s);
        EXPECT_NE(Message(d).find(c.message), std::string::npos) << Message(d);
        EXPECT_NE(Message(d).find("try again at every save"), std::string::npos);
        Ok(s, "tap-node Canvas/Page_Main/StoreMessage");
        SaveOnce(s);
        EXPECT_EQ(Message(Dump(s)), "") << "told once a run";
        if (kind == "a file for the folder") {
            EXPECT_FALSE(fs::exists(store));
        } else {
            EXPECT_EQ(ReadBytes(File()).find("mShowTimes"), std::string::npos) << "nothing reached the disk";
            // The disk is writable again: the next save reaches it.
            if (kind == "read-only") {
                ASSERT_EQ(mount(nullptr, Folder().c_str(), nullptr, MS_REMOUNT, nullptr), 0);
            } else {
                fs::remove(filler);
            }
            SaveOnce(s);
            EXPECT_NE(ReadBytes(File()).find("i 10:mShowTimes 1"), std::string::npos);
            EXPECT_NE(ReadBytes(File()).find("mScore 342"), std::string::npos);
        }
        Ok(s, "quit");
        EXPECT_EQ(s.Finish(), 0);
    }
    if (mounts) {
        umount(Folder().c_str());
    }
}

TEST_F(Store, TwoCopiesNeverOverwriteEachOther) {
    Seed({"--pref-int", "mScore=228"});
    auto first = Start();
    Ok(*first, "wait 2");
    auto second = Start();
    json d = Dump(*second);
    EXPECT_NE(Message(d).find("Another copy of the game"), std::string::npos) << Message(d);
    EXPECT_EQ(Message(Dump(*first)), "");
    // The first copy finishes a puzzle; the second, open since the start, saves and quits.
    StartGame(*first);
    d = SolveByDumps(*first, 0);
    ASSERT_NE(d["board"]["phase"], "Playing");
    const int points = d["save"]["mScore"].get<int>();
    ASSERT_GT(points, 228);
    Ok(*second, "tap-node Canvas/Page_Main/StoreMessage");
    SaveOnce(*second);
    Ok(*second, "quit");
    EXPECT_EQ(second->Finish(), 0);
    EXPECT_NE(ReadBytes(File()).find("mScore " + std::to_string(points)), std::string::npos);
    EXPECT_EQ(ReadBytes(File()).find("i 10:mShowTimes 1"), std::string::npos) << "the second copy wrote";
    Ok(*first, "quit");
    EXPECT_EQ(first->Finish(), 0);
    auto later = Start();
    EXPECT_EQ(Dump(*later)["save"]["mScore"], points);
    EXPECT_EQ(later->Finish(), 0);
}

TEST_F(Store, ASecondCopyOfTheDesktopGameBringsTheFirstForwardAndEnds) {
    GameProcess first(mDir);
    ASSERT_TRUE(WaitForLock(mDir / "Zelkor" / "Jigsaw"));
    GameProcess second(mDir);
    EXPECT_EQ(second.WaitExit(20.0), 0);
    EXPECT_TRUE(first.IsRunning()) << "the first copy was asked to come forward, not to end";
    kill(first.GetPid(), SIGTERM);
    EXPECT_EQ(first.WaitExit(20.0), 0);
}

TEST_F(Store, AKillKeepsTheLastJoinHalfAMinuteOfPlayAndAFinishedPuzzle) {
    // After a join.
    json before;
    {
        auto s = Start();
        StartGame(*s);
        before = SolveByDumps(*s, 6);  // a group of three
        s->Kill();
    }
    {
        auto s = Start();
        json d = Dump(*s);
        ASSERT_NE(NodeEnding(d, "ButtonContinue"), nullptr);
        EXPECT_TRUE((*NodeEnding(d, "ButtonContinue"))["interactable"].get<bool>());
        Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonContinue");
        Ok(*s, "wait 3");
        d = Dump(*s);
        ASSERT_TRUE(d["board"].is_object());
        ASSERT_EQ(d["board"]["pieces"].size(), before["board"]["pieces"].size());
        for (size_t i = 0; i < d["board"]["pieces"].size(); ++i) {
            EXPECT_EQ(d["board"]["pieces"][i]["group"], before["board"]["pieces"][i]["group"]) << i;
        }
        Ok(*s, "quit");
        EXPECT_EQ(s->Finish(), 0);
    }
    // Half a minute of play without a join, in a new game of another player.
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    {
        auto s = Start();
        StartGame(*s);
        Ok(*s, "wait 905");
        s->Kill();
    }
    {
        auto s = Start();
        json d = Dump(*s);
        EXPECT_TRUE((*NodeEnding(d, "ButtonContinue"))["interactable"].get<bool>());
        EXPECT_NE(d["save"]["mSavedGameBuffer"], "");
        EXPECT_GE(d["save"]["mPlayTime"].get<int>(), 29);
        EXPECT_EQ(s->Finish(), 0);
    }
    // Right after the last snap: the points, the played mark and the best time are kept.
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    {
        auto s = Start({"--pref-int", "mShowTimes=1"});
        StartGame(*s);
        before = SolveByDumps(*s, 0);
        ASSERT_EQ(before["board"]["phase"], "ToCenter");
        s->Kill();
    }
    auto s = Start();
    json d = Dump(*s);
    EXPECT_GT(d["save"]["mScore"].get<int>(), 9);
    EXPECT_EQ(d["save"]["mScore"], before["save"]["mScore"]);
    EXPECT_EQ(d["save"]["mPuzzleFlag"][0], 1);
    EXPECT_GT(d["save"]["mPuzzleTime"][0].get<int>(), 0);
    EXPECT_EQ(d["save"]["mSavedGameBuffer"], "");
    EXPECT_FALSE((*NodeEnding(d, "ButtonContinue"))["interactable"].get<bool>());
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(Store, AStoredGameSurvivesASlipOntoAnotherPuzzle) {
    auto s = Start();
    StartGame(*s);
    SolveByDumps(*s, 6);
    Ok(*s, "key Escape down");
    Ok(*s, "key Escape up");
    Ok(*s, "wait 30");
    const json stored = Dump(*s)["save"]["mSavedGameBuffer"];
    ASSERT_NE(stored, "");
    // A new puzzle (the second of the row) tapped by mistake, left with the back key while its pieces
    // still fly.
    Ok(*s, "tap-node Canvas/Page_Main/Buttons/ButtonPlay");
    Ok(*s, "wait 25");
    Ok(*s, "drag 420 500 60 500 12");
    Ok(*s, "wait 60");
    Ok(*s, "tap 270 500");
    Ok(*s, "wait 30");
    json d = Dump(*s);
    ASSERT_EQ(d["board"]["phase"], "Mixing");
    Ok(*s, "key Escape down");
    Ok(*s, "key Escape up");
    Ok(*s, "wait 30");
    d = Dump(*s);
    EXPECT_EQ(d["page"], "Page_Main");
    EXPECT_EQ(d["save"]["mSavedGameBuffer"], stored);
    EXPECT_TRUE((*NodeEnding(d, "ButtonContinue"))["interactable"].get<bool>());
    Ok(*s, "quit");
    EXPECT_EQ(s->Finish(), 0);
}

TEST_F(Store, HangupTerminateAndALostDisplayEndTheGameAsAQuit) {
    const fs::path folder = mDir / "Zelkor" / "Jigsaw";
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        fs::remove_all(folder);
        GameProcess game(mDir);
        ASSERT_TRUE(WaitForLock(folder));
        kill(game.GetPid(), sig);
        EXPECT_EQ(game.WaitExit(20.0), 0);
        EXPECT_NE(ReadBytes(folder / "prefs").find("WindowWidth"), std::string::npos) << "the quit stored nothing";
    }
    // The X display goes away under the game.
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no Xvfb";
    }
    fs::remove_all(folder);
    // Xvfb picks a free display itself and writes its number to the pipe once it accepts clients, so a
    // loaded machine or another server on a guessed number cannot make the game miss it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t xvfb = -1;
    std::string program = "Xvfb";
    std::string screen = "1366x768x24";
    std::string fdFlag = "-displayfd";
    std::string fdNumber = std::to_string(ready[1]);
    std::string screenFlag = "-screen";
    std::string screenNumber = "0";
    char* argv[] = {program.data(), fdFlag.data(), fdNumber.data(), screenFlag.data(), screenNumber.data(),
                    screen.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    ASSERT_EQ(posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string display = ":" + number;
    {
        GameProcess game(mDir, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display});
        const bool up = WaitForLock(folder);
        kill(xvfb, SIGKILL);
        waitpid(xvfb, nullptr, 0);
        ASSERT_TRUE(up);
        EXPECT_EQ(game.WaitExit(20.0), 0);
    }
    EXPECT_NE(ReadBytes(folder / "prefs").find("WindowWidth"), std::string::npos) << "the game ended without its quit";
}
