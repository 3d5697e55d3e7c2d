#pragma once
// Runs the built jigsaw-autoplay as a separate process, the way outside programs use it: a whole run with
// its status and output, or a session that sends standard-input lines one at a time and reads each answer.
// A test program that includes this defines ZK_AUTOPLAY_TOOL as the tool's path.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace autoplay_tool {

// How long a test waits for the tool before it counts as hung.
constexpr int TIMEOUT_MS = 60000;

class Session {
public:
    // Starts the tool with aArgs; standard input, output and error are pipes. Without aDrawing the tool
    // draws nothing (ZK_AUTOPLAY_DRAWING=off): the sessions read dumps, not pixels.
    explicit Session(const std::vector<std::string>& aArgs, bool aDrawing = false) {
        int in[2];
        int out[2];
        int err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
            ADD_FAILURE() << "pipe: " << errno;
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        std::vector<std::string> argv = {ZK_AUTOPLAY_TOOL};
        argv.insert(argv.end(), aArgs.begin(), aArgs.end());
        std::vector<char*> raw;
        for (std::string& a : argv) {
            raw.push_back(a.data());
        }
        raw.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string_view(*e).rfind("ZK_AUTOPLAY_DRAWING=", 0) != 0) {
                env.emplace_back(*e);
            }
        }
        if (!aDrawing) {
            env.emplace_back("ZK_AUTOPLAY_DRAWING=off");
        }
        std::vector<char*> rawEnv;
        for (std::string& e : env) {
            rawEnv.push_back(e.data());
        }
        rawEnv.push_back(nullptr);
        if (posix_spawn(&mPid, ZK_AUTOPLAY_TOOL, &actions, nullptr, raw.data(), rawEnv.data()) != 0) {
            ADD_FAILURE() << "cannot start " << ZK_AUTOPLAY_TOOL;
            mPid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        mIn = in[1];
        mOut = out[0];
        mErr = err[0];
        // A write after the tool has exited must fail with EPIPE, not end the test program.
        std::signal(SIGPIPE, SIG_IGN);
    }
    ~Session() {
        if (mPid > 0) {
            Finish();
        }
        for (int fd : {mIn, mOut, mErr}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Writes aText to the tool's standard input as it is.
    void Write(const std::string& aText) {
        size_t done = 0;
        while (mIn >= 0 && done < aText.size()) {
            const ssize_t n = write(mIn, aText.data() + done, aText.size() - done);
            if (n <= 0) {
                return;  // the tool has gone; its status tells why
            }
            done += static_cast<size_t>(n);
        }
    }
    // Sends one line and returns the line the tool answers ("" when it answers nothing in time).
    std::string Send(const std::string& aLine) {
        Write(aLine + "\n");
        return ReadLine();
    }
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (WaitReadable(mOut) && read(mOut, &c, 1) == 1) {
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return line;
    }
    // Closes standard input, reads what is left and waits for the exit status (-1 when it did not exit).
    int Finish() {
        if (mIn >= 0) {
            close(mIn);
            mIn = -1;
        }
        Drain();
        int status = 0;
        const pid_t pid = mPid;
        mPid = -1;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
    }
    // Sends aSignal to the tool (SIGKILL: a kill at this very moment) and waits for it to end.
    void Kill(int aSignal = SIGKILL) {
        if (mPid > 0) {
            kill(mPid, aSignal);
            int status = 0;
            waitpid(mPid, &status, 0);
            mPid = -1;
        }
    }
    const std::string& GetOut() const { return mOutText; }
    const std::string& GetErr() const { return mErrText; }

private:
    static bool WaitReadable(int aFd) {
        pollfd p{aFd, POLLIN, 0};
        return poll(&p, 1, TIMEOUT_MS) == 1;
    }
    // Reads standard output and error to their ends, whichever has data first.
    void Drain() {
        while (mOut >= 0 || mErr >= 0) {
            pollfd fds[2] = {{mOut, POLLIN, 0}, {mErr, POLLIN, 0}};
            if (poll(fds, 2, TIMEOUT_MS) <= 0) {
                ADD_FAILURE() << "jigsaw-autoplay did not finish";
                if (mPid > 0) {
                    kill(mPid, SIGKILL);
                }
                return;
            }
            for (int i = 0; i < 2; ++i) {
                int& fd = i == 0 ? mOut : mErr;
                if (fd < 0 || fds[i].revents == 0) {
                    continue;
                }
                char buffer[4096];
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0) {
                    close(fd);
                    fd = -1;
                } else {
                    (i == 0 ? mOutText : mErrText).append(buffer, static_cast<size_t>(n));
                }
            }
        }
    }

    pid_t mPid = -1;
    int mIn = -1;
    int mOut = -1;
    int mErr = -1;
    std::string mOutText;
    std::string mErrText;
};

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Sends "dump aFile" in a session and reads the dump back (a discarded value when it is not JSON).
inline nlohmann::json Dump(Session& aSession, const std::filesystem::path& aFile) {
    EXPECT_EQ(aSession.Send("dump " + aFile.string()), "ok");
    std::ifstream in(aFile);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// One whole run: aArgs, with aInput on standard input; aDrawing as for Session.
inline Result Run(const std::vector<std::string>& aArgs, const std::string& aInput = "", bool aDrawing = false) {
    Session session(aArgs, aDrawing);
    session.Write(aInput);
    Result result;
    result.status = session.Finish();
    result.out = session.GetOut();
    result.err = session.GetErr();
    return result;
}

} // namespace autoplay_tool
