#include "platform/Prefs.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// File format (text header, length-prefixed entries, so keys and values may hold any bytes):
//   ZKPREFS 1\n
//   i <key length>:<key> <decimal value>\n
//   s <key length>:<key> <value length>:<value>\n
//   end <entry count> <FNV-1a 64 of every byte before this line, 16 hex digits>\n
// Anything that does not parse exactly, or a checksum that does not match, is a damaged store.
// Beside the file: "<file>.bak", the store before the last save; "<file>.damaged-<UTC time>", damaged
// files moved aside; "<file>.tmp" and "<file>.bak.tmp" while a save runs.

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

namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& aFile, std::string_view aSuffix) {
    std::filesystem::path out = aFile;
    out += std::string(aSuffix);
    return out;
}

PrefSaveProblem ProblemOf(int aErrno) {
    switch (aErrno) {
    case EROFS:
    case EACCES:
    case EPERM:
        return PrefSaveProblem::ReadOnly;
    case ENOSPC:
    case EDQUOT:
        return PrefSaveProblem::Full;
    case ENOTDIR:
        return PrefSaveProblem::NotAFolder;
    default:
        return PrefSaveProblem::Failed;
    }
}

// Writes aBytes to a new file aFile and makes it durable; errno tells why not.
bool WriteDurable(const std::filesystem::path& aFile, const std::string& aBytes) {
    const int fd = ::open(aFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, aBytes) && ::fsync(fd) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        if (!written) {
            errno = error;
        }
        const int kept = errno;
        ::unlink(aFile.c_str());
        errno = kept;
        return false;
    }
    return true;
}

} // namespace

std::filesystem::path PrefStore::ResolvedFile() const {
    // Each link is followed (relative targets from the link's folder), so a save replaces the file the link
    // points to and leaves the link itself in place. A loop of links ends after a bounded number of steps.
    std::filesystem::path file = mFile;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
            break;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) {
            break;
        }
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

std::filesystem::path PrefStore::GenerationFile() const { return WithSuffix(ResolvedFile(), ".bak"); }

PrefStore::ReadResult PrefStore::ReadFile(const std::filesystem::path& aFile, std::string& aBytes) {
    aBytes.clear();
    // Without O_NONBLOCK, opening a pipe would wait for a writer that never comes.
    const int fd = ::open(aFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No file, or a part of its folder's path is not a folder: nothing was ever stored there.
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    }
    struct stat info {};
    ReadResult result = ReadResult::Read;
    if (::fstat(fd, &info) != 0) {
        result = ReadResult::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        result = ReadResult::NotAFile;
    } else if (uintmax_t(info.st_size) > MAX_FILE_SIZE) {
        result = ReadResult::TooLarge;
    } else {
        // The file may grow while it is read: never more than the limit is read.
        char buffer[65536];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                result = ReadResult::Unreadable;
                break;
            }
            if (n == 0) {
                break;
            }
            aBytes.append(buffer, size_t(n));
            if (aBytes.size() > MAX_FILE_SIZE) {
                result = ReadResult::TooLarge;
                break;
            }
        }
    }
    ::close(fd);
    if (result != ReadResult::Read) {
        aBytes.clear();
    }
    return result;
}

std::filesystem::path PrefStore::MoveAside(const std::filesystem::path& aFile) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, ".damaged-%Y%m%d-%H%M%S", &utc);
    for (int n = 1; n < 100; ++n) {
        std::filesystem::path aside = WithSuffix(aFile, stamp);
        if (n > 1) {
            aside += "-" + std::to_string(n);
        }
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) {
            continue;
        }
        return std::rename(aFile.c_str(), aside.c_str()) == 0 ? aside : std::filesystem::path();
    }
    return {};
}

bool PrefStore::Load() {
    mValues.clear();
    mLoadOutcome = PrefLoadOutcome::NoFile;
    mDamagedCopy.clear();
    mRefused = false;
    if (mFile.empty()) {
        return false;
    }
    const std::filesystem::path file = ResolvedFile();
    // A temporary file is only ever complete once it has been renamed over its target, so one still lying
    // next to it is what a save killed half-way left behind: remove it (unless another copy of the game is
    // saving right now).
    if (!mShared) {
        std::error_code ec;
        std::filesystem::remove(WithSuffix(file, ".tmp"), ec);
        std::filesystem::remove(WithSuffix(GenerationFile(), ".tmp"), ec);
    }
    std::string bytes;
    switch (ReadFile(file, bytes)) {
    case ReadResult::Missing:
        return false;
    case ReadResult::NotAFile:
        mLoadOutcome = PrefLoadOutcome::NotAFile;
        mRefused = true;
        return false;
    case ReadResult::TooLarge:
        mLoadOutcome = PrefLoadOutcome::TooLarge;
        mRefused = true;
        return false;
    case ReadResult::Unreadable:
        mLoadOutcome = PrefLoadOutcome::Unreadable;
        mRefused = true;
        return false;
    case ReadResult::Read:
        break;
    }
    if (Parse(bytes)) {
        mLoadOutcome = PrefLoadOutcome::Loaded;
        return true;
    }
    // Damaged: the file is kept, under a name of its own, and never overwritten; the second generation is
    // the progress of the save before.
    if (!mShared) {
        mDamagedCopy = MoveAside(file);
        if (mDamagedCopy.empty()) {
            // It could not be moved: it stays where it is, and no save may replace it.
            mDamagedCopy = file;
            mRefused = true;
        }
    }
    std::string older;
    if (ReadFile(GenerationFile(), older) == ReadResult::Read && Parse(older)) {
        mLoadOutcome = PrefLoadOutcome::Recovered;
        // The store's own file again at once, so a kill before the next save finds it.
        if (!mShared && !mRefused) {
            Save();
        }
        return true;
    }
    mLoadOutcome = PrefLoadOutcome::Damaged;
    // A damaged second generation goes aside as well, so that the next save does not replace it.
    std::error_code ec;
    if (!mShared && std::filesystem::exists(std::filesystem::symlink_status(GenerationFile(), ec))) {
        MoveAside(GenerationFile());
    }
    return false;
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

void PrefStore::KeepGeneration(const std::filesystem::path& aFile, const std::string& aBytes) const {
    PrefStore check;
    if (!check.Parse(aBytes)) {
        // Damaged since it was read: it is kept aside rather than replaced, and the generation stays.
        MoveAside(aFile);
        return;
    }
    // The file on disk becomes the second generation: a second name for it where the file system has
    // hard links, else a copy; either way made under a temporary name and renamed into place.
    const std::filesystem::path generation = GenerationFile();
    const std::filesystem::path temp = WithSuffix(generation, ".tmp");
    ::unlink(temp.c_str());
    if (::link(aFile.c_str(), temp.c_str()) != 0 && !WriteDurable(temp, aBytes)) {
        return;
    }
    if (std::rename(temp.c_str(), generation.c_str()) != 0) {
        ::unlink(temp.c_str());
    }
}

bool PrefStore::Save() const {
    mSaveProblem = PrefSaveProblem::None;
    if (mFile.empty()) {
        return false;
    }
    if (mShared || mRefused) {
        mSaveProblem = mShared ? PrefSaveProblem::Shared : PrefSaveProblem::Refused;
        return false;
    }
    const std::string out = Serialize();
    const std::filesystem::path file = ResolvedFile();

    // The file on disk holds these very entries already: nothing to write, and the generation before stays.
    std::string current;
    const bool exists = ReadFile(file, current) == ReadResult::Read;
    if (exists && current == out) {
        return true;
    }

    // Write a temporary file next to the real one, make it durable, then rename it over the old file:
    // whatever happens before the rename leaves the old file as it was.
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const std::filesystem::path temp = WithSuffix(file, ".tmp");
    if (!WriteDurable(temp, out)) {
        mSaveProblem = ProblemOf(errno);
        return false;
    }
    if (exists) {
        KeepGeneration(file, current);
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        mSaveProblem = ProblemOf(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (mAfterWrite && !mAfterWrite()) {
        mSaveProblem = PrefSaveProblem::Failed;
        return false;
    }
    return true;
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
