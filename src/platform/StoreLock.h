#pragma once
// One copy of the game writes a preference store at a time. The copy that holds the lock (an advisory lock
// on "<store>.lock" beside the store's file, released by the system however the copy ends) writes its
// process id into it, and whether it has a window that a second copy may ask to come forward.

#include <filesystem>

#include <sys/types.h>

namespace eng {

class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    enum class Result {
        Taken,        // this copy writes the store
        Held,         // another copy holds the lock
        Unavailable,  // no lock file can be made there (a read-only folder): nobody can write anyway
    };
    // aStoreFile: the store's file with its links followed.
    Result Acquire(const std::filesystem::path& aStoreFile);
    // This copy's window is up (and can be brought forward): from now on the lock says so.
    void SetWindow();
    void Release();
    bool IsHeld() const { return mFd >= 0; }

    // The copy holding the lock of aStoreFile: its process id, and whether it has a window. False when no
    // copy holds it, or it has not written who it is.
    static bool ReadHolder(const std::filesystem::path& aStoreFile, pid_t& aPid, bool& aWindow);
    static std::filesystem::path LockFile(const std::filesystem::path& aStoreFile);

private:
    int mFd = -1;
};

} // namespace eng
