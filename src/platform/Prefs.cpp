#include "platform/Prefs.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

// File format (text header, length-prefixed entries, so keys and values may hold any bytes):
//   ZKPREFS 1\n
//   i <key length>:<key> <decimal value>\n
//   s <key length>:<key> <value length>:<value>\n
//   end <entry count> <FNV-1a 64 of every byte before this line, 16 hex digits>\n
// Anything that does not parse exactly, or a checksum that does not match, reads as an empty store.

namespace eng {

namespace {

uint64_t Fnv1a(std::string_view aBytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : aBytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

class Reader {
public:
    explicit Reader(std::string_view aText) : mText(aText) {}
    bool Expect(std::string_view aWord) {
        if (mText.substr(mPos, aWord.size()) != aWord) {
            return false;
        }
        mPos += aWord.size();
        return true;
    }
    template <class T>
    bool Number(T& aOut) {
        const char* begin = mText.data() + mPos;
        const char* end = mText.data() + mText.size();
        auto [ptr, ec] = std::from_chars(begin, end, aOut);
        if (ec != std::errc() || ptr == begin) {
            return false;
        }
        mPos += static_cast<size_t>(ptr - begin);
        return true;
    }
    bool Hex(uint64_t& aOut) {
        const char* begin = mText.data() + mPos;
        const char* end = mText.data() + mText.size();
        auto [ptr, ec] = std::from_chars(begin, end, aOut, 16);
        if (ec != std::errc() || ptr - begin != 16) {
            return false;
        }
        mPos += 16;
        return true;
    }
    // "<length>:<bytes>"
    bool Chunk(std::string& aOut) {
        size_t length = 0;
        if (!Number(length) || !Expect(":") || length > mText.size() - mPos) {
            return false;
        }
        aOut.assign(mText.substr(mPos, length));
        mPos += length;
        return true;
    }
    char Peek() const { return mPos < mText.size() ? mText[mPos] : '\0'; }
    size_t Pos() const { return mPos; }
    bool AtEnd() const { return mPos == mText.size(); }

private:
    std::string_view mText;
    size_t mPos = 0;
};

bool WriteAll(int aFd, const std::string& aBytes) {
    size_t done = 0;
    while (done < aBytes.size()) {
        const ssize_t n = ::write(aFd, aBytes.data() + done, aBytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::filesystem::path PrefStore::TempFile() const {
    std::filesystem::path temp = mFile;
    temp += ".tmp";
    return temp;
}

bool PrefStore::Load() {
    mValues.clear();
    // A temporary file is only ever complete once it has been renamed over the store, so one still lying
    // next to it is what a save killed half-way left behind: remove it.
    if (!mFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(TempFile(), ec);
    }
    std::ifstream in(mFile, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return false;
    }
    return Parse(text);
}

bool PrefStore::Parse(std::string_view aBytes) {
    mValues.clear();
    Reader r(aBytes);
    if (!r.Expect(HEADER)) {
        return false;
    }
    std::map<std::string, std::variant<int32_t, std::string>> values;
    size_t entries = 0;
    while (true) {
        const char kind = r.Peek();
        if (kind == 'e') {
            break;
        }
        std::string key;
        if (kind == 'i') {
            int32_t value = 0;
            if (!r.Expect("i ") || !r.Chunk(key) || !r.Expect(" ") || !r.Number(value) || !r.Expect("\n")) {
                return false;
            }
            values[key] = value;
        } else if (kind == 's') {
            std::string value;
            if (!r.Expect("s ") || !r.Chunk(key) || !r.Expect(" ") || !r.Chunk(value) || !r.Expect("\n")) {
                return false;
            }
            values[key] = std::move(value);
        } else {
            return false;
        }
        ++entries;
    }
    const size_t bodyEnd = r.Pos();
    size_t count = 0;
    uint64_t checksum = 0;
    if (!r.Expect("end ") || !r.Number(count) || !r.Expect(" ") || !r.Hex(checksum) || !r.Expect("\n") ||
        !r.AtEnd()) {
        return false;
    }
    if (count != entries || count != values.size() || checksum != Fnv1a(aBytes.substr(0, bodyEnd))) {
        return false;
    }
    mValues = std::move(values);
    return true;
}

std::string PrefStore::Serialize() const {
    std::string out(HEADER);
    for (const auto& [key, value] : mValues) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            out += "i " + std::to_string(key.size()) + ":" + key + " " + std::to_string(*i) + "\n";
        } else {
            const auto& s = std::get<std::string>(value);
            out += "s " + std::to_string(key.size()) + ":" + key + " " + std::to_string(s.size()) + ":" + s + "\n";
        }
    }
    out += EndLine(out, mValues.size());
    return out;
}

std::string PrefStore::EndLine(std::string_view aBody, size_t aCount) {
    char line[64];
    std::snprintf(line, sizeof(line), "end %zu %016llx\n", aCount, static_cast<unsigned long long>(Fnv1a(aBody)));
    return line;
}

bool PrefStore::Save() const {
    if (mFile.empty()) {
        return false;
    }
    const std::string out = Serialize();

    // Write a temporary file next to the real one, make it durable, then rename it over the old file:
    // whatever happens before the rename leaves the old file as it was.
    std::error_code ec;
    if (mFile.has_parent_path()) {
        std::filesystem::create_directories(mFile.parent_path(), ec);
    }
    const std::filesystem::path temp = TempFile();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, out) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), mFile.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::filesystem::path folder = mFile.has_parent_path() ? mFile.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return mAfterWrite ? mAfterWrite() : true;
}

bool PrefStore::HasKey(const std::string& aKey) const { return mValues.find(aKey) != mValues.end(); }

int32_t PrefStore::GetInt(const std::string& aKey, int32_t aDefault) const {
    auto it = mValues.find(aKey);
    if (it == mValues.end()) {
        return aDefault;
    }
    const auto* value = std::get_if<int32_t>(&it->second);
    return value != nullptr ? *value : aDefault;
}

void PrefStore::SetInt(const std::string& aKey, int32_t aValue) { mValues[aKey] = aValue; }

std::string PrefStore::GetString(const std::string& aKey, const std::string& aDefault) const {
    auto it = mValues.find(aKey);
    if (it == mValues.end()) {
        return aDefault;
    }
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : aDefault;
}

void PrefStore::SetString(const std::string& aKey, std::string aValue) { mValues[aKey] = std::move(aValue); }

void PrefStore::DeleteKey(const std::string& aKey) { mValues.erase(aKey); }

void PrefStore::DeleteAll() { mValues.clear(); }

} // namespace eng
