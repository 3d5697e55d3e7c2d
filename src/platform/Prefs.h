#pragma once
// The preference store: ints and strings by key, one file written atomically on Save. Every save keeps the
// store it replaces as a second generation beside it; a file that fails its checks at start is moved aside
// and the last good generation is read instead.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// What reading the store's file found.
enum class PrefLoadOutcome {
    NoFile,      // no file was given, or none was there yet: a new player
    Loaded,      // the file was read
    Recovered,   // the file was damaged: it was moved aside and the second generation was read
    Damaged,     // the file was damaged and no good generation was left: moved aside, a new player
    NotAFile,    // the path is a folder, a pipe, a device...: not read, and the store is not saved
    TooLarge,    // the file is larger than any store: not read, and the store is not saved
    Unreadable,  // the file is there but cannot be read: it is left alone, and the store is not saved
};

// Why the last Save did not reach the disk.
enum class PrefSaveProblem {
    None,        // saved, or the store keeps its values in memory only (no file)
    ReadOnly,    // the folder or the file may not be written
    Full,        // no space left
    NotAFolder,  // a part of the folder's path is not a folder
    Refused,     // the path held no store this run could read (see PrefLoadOutcome): it is left as it is
    Shared,      // another copy of the game writes this store
    Failed,      // any other error
};

class PrefStore {
public:
    // The file's first line, and its last: the entry count and a checksum of every byte before it (aBody,
    // the header and the entry lines).
    static constexpr std::string_view HEADER = "ZKPREFS 1\n";
    static std::string EndLine(std::string_view aBody, size_t aCount);
    // No store is this large; a file over it is not read.
    static constexpr uintmax_t MAX_FILE_SIZE = 4u * 1024u * 1024u;

    // The store's file; nothing is read until Load.
    void SetFile(std::filesystem::path aFile) { mFile = std::move(aFile); }
    const std::filesystem::path& GetFile() const { return mFile; }
    // Reads the file. A missing file leaves the store empty (returns false). A file that does not parse is
    // moved aside (GetDamagedCopy) and the second generation is read instead (and written back as the
    // store); without one the store is empty (returns false). A path that is not a plain file, or a file
    // over MAX_FILE_SIZE, is not read and stops every later Save. Temporary files left next to the store by
    // an interrupted save are removed. While saving is switched off (SetShared) no file is changed.
    bool Load();
    // Writes every entry: temp file, flush, rename; a symbolic link is written through (the temporary file
    // lies beside its target). The store replaced becomes the second generation. Returns false on failure
    // (GetSaveProblem says why); the old file stays intact.
    bool Save() const;
    // Runs after every successful write of the file, before Save returns; its false makes the save a failed
    // one. A platform whose files live in memory until copied elsewhere (the browser's storage) copies them
    // there. Unset: the written file is the save.
    void SetAfterWrite(std::function<bool()> aHook) { mAfterWrite = std::move(aHook); }
    // The file's bytes for the entries held now, and the reverse: Parse replaces the entries by those of
    // aBytes, or leaves the store empty (returns false) when they do not parse exactly.
    std::string Serialize() const;
    bool Parse(std::string_view aBytes);

    // Another copy of the game writes this store: this one reads it but never writes or moves a file.
    void SetShared() { mShared = true; }
    bool IsShared() const { return mShared; }
    PrefLoadOutcome GetLoadOutcome() const { return mLoadOutcome; }
    // Where Load moved a damaged file; empty when it moved none.
    const std::filesystem::path& GetDamagedCopy() const { return mDamagedCopy; }
    PrefSaveProblem GetSaveProblem() const { return mSaveProblem; }

    // The file a save writes: the store's path with its symbolic links followed.
    std::filesystem::path ResolvedFile() const;
    // The second generation: the resolved file's name with ".bak" appended.
    std::filesystem::path GenerationFile() const;

    bool HasKey(const std::string& aKey) const;
    int32_t GetInt(const std::string& aKey, int32_t aDefault = 0) const;
    void SetInt(const std::string& aKey, int32_t aValue);
    std::string GetString(const std::string& aKey, const std::string& aDefault = "") const;
    void SetString(const std::string& aKey, std::string aValue);
    void DeleteKey(const std::string& aKey);
    void DeleteAll();

private:
    enum class ReadResult { Missing, Read, NotAFile, TooLarge, Unreadable };
    // Reads aFile whole into aBytes without blocking on a pipe and without reading more than
    // MAX_FILE_SIZE.
    static ReadResult ReadFile(const std::filesystem::path& aFile, std::string& aBytes);
    // Moves a damaged file aside under a name of its own; the new name, or empty when it cannot.
    static std::filesystem::path MoveAside(const std::filesystem::path& aFile);
    // Makes the file on disk, aBytes, the second generation when it is a good store; a damaged one is moved
    // aside instead of being replaced.
    void KeepGeneration(const std::filesystem::path& aFile, const std::string& aBytes) const;

    std::filesystem::path mFile;
    std::function<bool()> mAfterWrite;
    std::map<std::string, std::variant<int32_t, std::string>> mValues;
    PrefLoadOutcome mLoadOutcome = PrefLoadOutcome::NoFile;
    mutable PrefSaveProblem mSaveProblem = PrefSaveProblem::None;  // of the last Save
    std::filesystem::path mDamagedCopy;
    bool mShared = false;
    bool mRefused = false;  // the path held something Load would not read: never written
};

} // namespace eng
