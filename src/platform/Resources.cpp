/*
 * Turns resource paths into files, and files into text, textures, sprites, sounds and templates.
 * Loading a texture, clip or template looks in that kind's map first; on a miss it resolves the
 * path, reads the whole file, decodes it and stores the result under the path. A load that returns
 * null stores nothing, so the next call tries again. Changing a path's file drops what was cached
 * for it, while objects already handed out live on with their holders.
 */
#include "platform/Resources.h"

#include "platform/Engine.h"
#include "platform/ResourcesCache.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace eng {

namespace {

// An empty file gives an empty vector; nullopt means it is not a regular file or could not be
// read.
std::optional<std::vector<unsigned char>> ReadBytes(const std::filesystem::path& aFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(aFile, ec)) {
        return std::nullopt;
    }
    std::ifstream in(aFile, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // In blocks rather than a character at a time: every start of the game reads the scene, the fonts and
    // the pictures through here.
    std::vector<unsigned char> bytes;
    // The size only reserves memory. The loop reads to the real end, so a file that changes size
    // meanwhile still works.
    const uintmax_t size = std::filesystem::file_size(aFile, ec);
    if (!ec) {
        bytes.reserve(static_cast<size_t>(size));
    }
    std::vector<char> block(64 * 1024);
    while (in) {
        // The last read comes up short and sets the fail bit, yet gcount still tells what arrived:
        // 100000 bytes come as 65536 and then 34464.
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        bytes.insert(bytes.end(), block.begin(), block.begin() + in.gcount());
    }
    // Only bad() marks an error here, since fail() is also set by reaching the end normally.
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

void LogLine(const std::string& aLine) {
    if (Engine* engine = Engine::Current()) {
        engine->Log(aLine);
    }
}

template <class Map>
void DropUnused(Map& aMap) {
    for (auto it = aMap.begin(); it != aMap.end();) {
        // A count of 1 is the map's own reference, so nobody else holds the object.
        if (it->second.use_count() <= 1) {
            it = aMap.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

void Resources::AddFile(const std::string& aPath, std::filesystem::path aFile) {
    mFiles[aPath] = std::move(aFile);
    mTextures.erase(aPath);
    mClips.erase(aPath);
    mTemplates.erase(aPath);
}

// A texture put here is found before any file is looked for. Once nobody else holds it,
// UnloadUnused drops it, and the path then leads to a file again.
void Resources::PutTexture(const std::string& aPath, std::shared_ptr<Texture> aTexture) {
    if (aTexture != nullptr) {
        mTextures[aPath] = std::move(aTexture);
    }
}

void Resources::RemoveFile(const std::string& aPath) {
    mFiles.erase(aPath);
    mTextures.erase(aPath);
    mClips.erase(aPath);
    mTemplates.erase(aPath);
}

std::optional<std::filesystem::path> Resources::Resolve(const std::string& aPath, const std::string& aExtension) const {
    // A registered file wins and is returned as it is, without the extension or the checks below.
    if (auto it = mFiles.find(aPath); it != mFiles.end()) {
        return it->second;
    }
    if (aPath.empty() || aPath.find('\0') != std::string::npos || aPath.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    const std::filesystem::path relative(aPath);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        return std::nullopt;
    }
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    // The extension is appended, not substituted: "v1.2" with ".png" becomes "v1.2.png". Whether
    // the file exists is left to the reader of it.
    return mRoot / std::filesystem::path(aPath + aExtension);
}

std::optional<std::string> Resources::LoadText(const std::string& aPath) {
    const auto file = Resolve(aPath, ".txt");
    if (!file) {
        return std::nullopt;
    }
    auto bytes = ReadBytes(*file);
    if (!bytes) {
        return std::nullopt;
    }
    std::string text(bytes->begin(), bytes->end());
    // A byte-order mark is not part of the text.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    return text;
}

std::shared_ptr<Texture> Resources::LoadTexture(const std::string& aPath) {
    if (auto it = mTextures.find(aPath); it != mTextures.end()) {
        return it->second;
    }
    const auto file = Resolve(aPath, ".png");
    if (!file) {
        return nullptr;
    }
    auto bytes = ReadBytes(*file);
    if (!bytes && mFetcher) {
        // Not there yet: the platform may bring it (and then reads it from where it put it).
        if (const auto fetched = mFetcher(aPath)) {
            bytes = ReadBytes(*fetched);
        }
    }
    if (!bytes) {
        return nullptr;
    }
    std::string why;
    std::shared_ptr<Texture> texture = DecodedImages::Load(*bytes, &why);
    if (!texture) {
        LogLine("Resources: not a readable picture: " + aPath + " (" + why + ")");
        return nullptr;
    }
    mTextures[aPath] = texture;
    return texture;
}

std::shared_ptr<Texture> Resources::LoadTextureWhenDrawn(const std::string& aPath) {
    if (auto it = mTextures.find(aPath); it != mTextures.end()) {
        return it->second;
    }
    const auto file = Resolve(aPath, ".png");
    const auto bytes = file ? ReadBytes(*file) : std::nullopt;
    int width = 0;
    int height = 0;
    // The order matters: width and height count only once ReadImageSize has succeeded, and the
    // product is taken in 64 bits so that it cannot overflow an int.
    if (!bytes || !ReadImageSize(bytes->data(), bytes->size(), width, height) || width > MAX_PICTURE_SIDE ||
        height > MAX_PICTURE_SIDE || int64_t{width} * int64_t{height} > MAX_PICTURE_PIXELS) {
        return LoadTexture(aPath);  // a file to fetch, or one refused with its reason: decided now
    }
    auto texture = std::make_shared<Texture>(width, height);
    // The path is captured by value and the store not at all, so the source does not depend on
    // this object's lifetime. The file is read again when the pixels are asked for.
    texture->SetPixelSource([aPath, path = *file]() -> std::shared_ptr<const Texture> {
        const auto now = ReadBytes(path);
        std::string why = "the file is gone";
        std::shared_ptr<Texture> decoded = now ? DecodedImages::Load(*now, &why) : nullptr;
        if (decoded == nullptr) {
            LogLine("Resources: not a readable picture: " + aPath + " (" + why + "); it stays blank");
        }
        return decoded;
    });
    texture->Apply();
    // Cached before its pixels are decoded, so LoadTexture also returns this same texture for the
    // path.
    mTextures[aPath] = texture;
    return texture;
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& aPath) {
    std::shared_ptr<Texture> texture = LoadTextureWhenDrawn(aPath);
    if (!texture) {
        return nullptr;
    }
    // The size must be read before the texture is moved into the sprite. Each call makes a new
    // sprite around the shared texture.
    const Rect rect{0.0f, 0.0f, float(texture->GetWidth()), float(texture->GetHeight())};
    std::shared_ptr<Sprite> sprite = Sprite::Create(std::move(texture), rect, {0.5f, 0.5f});
    sprite->path = aPath;
    return sprite;
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(const std::string& aPath) {
    if (auto it = mClips.find(aPath); it != mClips.end()) {
        return it->second;
    }
    const auto file = Resolve(aPath, ".wav");
    if (!file) {
        return nullptr;
    }
    auto bytes = ReadBytes(*file);
    if (!bytes) {
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip = AudioClip::FromWav(*bytes);
    if (!clip) {
        LogLine("Resources: not a readable sound: " + aPath);
        return nullptr;
    }
    mClips[aPath] = clip;
    return clip;
}

std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& aPath) {
    if (auto it = mTemplates.find(aPath); it != mTemplates.end()) {
        return it->second;
    }
    const auto file = Resolve(aPath, ".json");
    if (!file) {
        return nullptr;
    }
    auto bytes = ReadBytes(*file);
    if (!bytes) {
        return nullptr;
    }
    // With exceptions switched off, bad JSON comes back as a discarded value. Valid JSON that is
    // not an object, such as a list, is refused too.
    auto tree = std::make_shared<nlohmann::json>(nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false));
    if (tree->is_discarded() || !tree->is_object()) {
        LogLine("Resources: not a readable template: " + aPath);
        return nullptr;
    }
    auto result = std::make_shared<const Template>(std::move(tree));
    mTemplates[aPath] = result;
    return result;
}

void Resources::UnloadUnused() {
    DropUnused(mTextures);
    DropUnused(mClips);
    DropUnused(mTemplates);
    DecodedImages::Trim();
}

// The list shares ownership: while it lives, UnloadUnused keeps every texture in it.
std::vector<std::shared_ptr<Texture>> Resources::GetCachedTextures() const {
    std::vector<std::shared_ptr<Texture>> textures;
    textures.reserve(mTextures.size());
    for (const auto& [path, texture] : mTextures) {
        textures.push_back(texture);
    }
    return textures;
}

} // namespace eng
