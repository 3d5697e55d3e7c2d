#include "catalogue/PictureImport.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/SaveData.h"
#include "platform/Engine.h"
#include "platform/ImageImport.h"
#include "platform/Resources.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void Log(const std::string& aLine) {
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->Log(aLine);
    }
}

std::string NameOf(const fs::path& aFile) { return aFile.filename().string(); }

// Writes aImage as PNG at aFile through a temporary file, so no half-written picture is ever under its name.
bool WriteWhole(const fs::path& aFile, const eng::PixelImage& aImage) {
    fs::path part = aFile;
    part += ".part";
    std::error_code ec;
    if (!eng::WritePng(part, aImage.width, aImage.height, aImage.pixels.data())) {
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, aFile, ec);
    if (ec) {
        fs::remove(part, ec);
        return false;
    }
    return true;
}

} // namespace

uint64_t PictureImport::Fingerprint(std::span<const unsigned char> aBytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : aBytes) {
        hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

ImportOutcome PictureImport::ImportFile(const fs::path& aFile, bool aFromInbox) {
    ImportOutcome outcome;
    outcome.name = NameOf(aFile);
    std::error_code ec;
    // Only plain files are read: a folder, a device or a pipe is no picture (and a pipe would never end).
    if (!fs::is_regular_file(aFile, ec)) {
        return outcome;
    }
    const uintmax_t size = fs::file_size(aFile, ec);
    if (ec) {
        return outcome;
    }
    if (size > MAX_FILE_BYTES) {
        outcome.result = ImportResult::TooLarge;
        return outcome;
    }
    std::ifstream in(aFile, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        return outcome;
    }
    return ImportBytes(bytes, outcome.name, aFromInbox);
}

ImportOutcome PictureImport::ImportBytes(std::span<const unsigned char> aBytes, const std::string& aName,
                                         bool aFromInbox) {
    ImportOutcome outcome;
    outcome.name = aName;
    if (OwnPictures::GetDataFolder().empty()) {
        outcome.result = ImportResult::NoDataFolder;
        return outcome;
    }
    const uint64_t source = Fingerprint(aBytes);
    const bool known = OwnPictures::IsKnownSource(source);
    if (aFromInbox && (known || OwnPictures::IsSeen(source))) {
        outcome.result = ImportResult::Skipped;
        return outcome;
    }
    if (known) {
        outcome.result = ImportResult::Duplicate;
        return outcome;
    }
    // The header first: nothing is decoded from a file that is cut short, too small or too large.
    const std::optional<eng::ImageInfo> info = eng::ProbeImage(aBytes);
    if (!info || !info->complete) {
        outcome.result = ImportResult::NotAPicture;
        return outcome;
    }
    if (int64_t(info->width) * int64_t(info->height) > MAX_PIXELS || info->width > MAX_SIDE ||
        info->height > MAX_SIDE) {
        outcome.result = ImportResult::TooLarge;
        return outcome;
    }
    if (info->width < MIN_WIDTH || info->height < MIN_HEIGHT) {
        outcome.result = ImportResult::TooSmall;
        return outcome;
    }
    const int number = OwnPictures::FreeNumber();
    if (number < 0) {
        outcome.result = ImportResult::Full;
        return outcome;
    }
    const std::optional<eng::PixelImage> decoded = eng::DecodeUpright(aBytes, info->orientation);
    if (!decoded) {
        outcome.result = ImportResult::NotAPicture;
        return outcome;
    }
    const eng::PixelImage picture =
        eng::Resample(eng::CropToAspect(*decoded, 3, 4), PICTURE_WIDTH, PICTURE_HEIGHT);
    const eng::PixelImage thumbnail = eng::Resample(picture, THUMB_WIDTH, THUMB_HEIGHT);
    std::error_code ec;
    fs::create_directories(OwnPictures::StoreFolder(), ec);
    if (picture.IsEmpty() || thumbnail.IsEmpty() || !WriteWhole(OwnPictures::PictureFile(number), picture) ||
        !WriteWhole(OwnPictures::ThumbnailFile(number), thumbnail)) {
        fs::remove(OwnPictures::PictureFile(number), ec);
        Log("own pictures: cannot write into " + OwnPictures::StoreFolder().string());
        outcome.result = ImportResult::CannotSave;
        return outcome;
    }
    OwnPicture record;
    record.mNumber = number;
    record.mLevel = OwnPictures::DEFAULT_LEVEL;
    record.mShape = OwnPictures::DEFAULT_SHAPE;
    record.mSource = source;
    OwnPictures::Add(record);
    SaveData::Save();
    outcome.result = ImportResult::Added;
    outcome.number = number;
    return outcome;
}

std::vector<fs::path> PictureImport::NewInboxFiles() {
    std::vector<fs::path> files;
    const fs::path inbox = OwnPictures::InboxFolder();
    if (inbox.empty()) {
        return files;
    }
    std::error_code ec;
    fs::create_directories(inbox, ec);
    for (fs::directory_iterator it(inbox, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        const std::string name = NameOf(file);
        std::error_code fileEc;
        if (name.empty() || name[0] == '.' || !fs::is_regular_file(file, fileEc)) {
            continue;  // hidden files (a file manager's notes) and folders are not the player's pictures
        }
        const uintmax_t size = fs::file_size(file, fileEc);
        const auto time = fs::last_write_time(file, fileEc).time_since_epoch().count();
        const std::string key = name + "\n" + std::to_string(size) + "\n" +
                                std::to_string(static_cast<long long>(time));
        if (mLookedAt.insert(key).second) {
            files.push_back(file);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}
