#pragma once
// The preference store: ints and strings by key, one file written atomically on Save.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class PrefStore {
public:
    // The file's first line, and its last: the entry count and a checksum of every byte before it (aBody,
    // the header and the entry lines).
    static constexpr std::string_view HEADER = "ZKPREFS 1\n";
    static std::string EndLine(std::string_view aBody, size_t aCount);

    // The store's file; nothing is read until Load.
    void SetFile(std::filesystem::path aFile) { mFile = std::move(aFile); }
    const std::filesystem::path& GetFile() const { return mFile; }
    // Reads the file. A missing, damaged or truncated file leaves the store empty (returns false). A
    // temporary file left next to it by an interrupted save is removed.
    bool Load();
    // Writes every entry: temp file, flush, rename. Returns false on failure; the old file stays intact.
    bool Save() const;
    // Runs after every successful write of the file, before Save returns; its false makes the save a failed
    // one. A platform whose files live in memory until copied elsewhere (the browser's storage) copies them
    // there. Unset: the written file is the save.
    void SetAfterWrite(std::function<bool()> aHook) { mAfterWrite = std::move(aHook); }
    // The file's bytes for the entries held now, and the reverse: Parse replaces the entries by those of
    // aBytes, or leaves the store empty (returns false) when they do not parse exactly.
    std::string Serialize() const;
    bool Parse(std::string_view aBytes);

    bool HasKey(const std::string& aKey) const;
    int32_t GetInt(const std::string& aKey, int32_t aDefault = 0) const;
    void SetInt(const std::string& aKey, int32_t aValue);
    std::string GetString(const std::string& aKey, const std::string& aDefault = "") const;
    void SetString(const std::string& aKey, std::string aValue);
    void DeleteKey(const std::string& aKey);
    void DeleteAll();

private:
    // Where Save writes before renaming over the store: the store's name with ".tmp" appended.
    std::filesystem::path TempFile() const;

    std::filesystem::path mFile;
    std::function<bool()> mAfterWrite;
    std::map<std::string, std::variant<int32_t, std::string>> mValues;
};

} // namespace eng
