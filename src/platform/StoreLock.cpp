/*
 * Uses flock on a file beside the store to let one process at a time claim it. The open descriptor
 * in mFd carries the lock, so closing it gives the lock up. Acquire records the process id once
 * the lock is taken, SetWindow rewrites that record, and ReadHolder parses it from another
 * process.
 */
#include "platform/StoreLock.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace eng {

StoreLock::~StoreLock() { Release(); }

std::filesystem::path StoreLock::LockFile(const std::filesystem::path& aStoreFile) {
    std::filesystem::path lock = aStoreFile;
    // Appended, not swapped for the extension: "prefs.json" becomes "prefs.json.lock".
    lock += ".lock";
    return lock;
}

namespace {

void WriteHolder(int aFd, bool aWindow) {
    const std::string who = std::to_string(::getpid()) + (aWindow ? " window\n" : "\n");
    // Emptied first, so a shorter record leaves no tail of a longer one.
    if (::ftruncate(aFd, 0) == 0) {
        const ssize_t written = ::pwrite(aFd, who.data(), who.size(), 0);
        (void)written;
    }
}

} // namespace

StoreLock::Result StoreLock::Acquire(const std::filesystem::path& aStoreFile) {
    // An flock belongs to the open file, not the process: without this, a second Acquire on the
    // same store would meet its own lock and return Held.
    Release();
    std::error_code ec;
    if (aStoreFile.has_parent_path()) {
        std::filesystem::create_directories(aStoreFile.parent_path(), ec);
    }
    const std::filesystem::path file = LockFile(aStoreFile);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Result::Unavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // Read before close, which may change errno.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Result::Held : Result::Unavailable;
    }
    // Who holds it now; read by a second copy, which only ever reads it while the lock is held.
    WriteHolder(fd, false);
    mFd = fd;
    return Result::Taken;
}

void StoreLock::SetWindow() {
    if (mFd >= 0) {
        WriteHolder(mFd, true);
    }
}

void StoreLock::Release() {
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
}

bool StoreLock::ReadHolder(const std::filesystem::path& aStoreFile, pid_t& aPid, bool& aWindow) {
    aPid = 0;
    aWindow = false;
    const int fd = ::open(LockFile(aStoreFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Only a lock that is still held names a running copy.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) {
        ::flock(fd, LOCK_UN);
    }
    // One byte is held back, so the text stays zero-terminated for sscanf.
    char text[64] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    if (!held || n <= 0) {
        return false;
    }
    long pid = 0;
    char word[16] = {};
    // "4242 window" gives two fields, "4242" just one, which leaves aWindow false.
    const int fields = std::sscanf(text, "%ld %15s", &pid, word);
    if (fields < 1 || pid <= 0) {
        return false;
    }
    aPid = pid_t(pid);
    aWindow = fields == 2 && std::string(word) == "window";
    return true;
}

} // namespace eng
