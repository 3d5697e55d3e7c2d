#pragma once
// Resources by path without extension, below one asset root: "Pic/pic3" is Pic/pic3.png, "Sfx/match1" is
// Sfx/match1.wav, "puzzles" is puzzles.txt, "Prefabs/PackUUI" is Prefabs/PackUUI.json.
// A missing or unreadable resource is null. Paths that try to leave the asset root are refused.
// Files outside the asset tree (a writable data folder) can be added under a resource path of their own:
// that path then reads the added file, whatever the asset tree holds.

#include "platform/Audio.h"
#include "platform/Scene.h"
#include "platform/Texture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Resources {
public:
    void SetRoot(std::filesystem::path aRoot) { mRoot = std::move(aRoot); }
    const std::filesystem::path& GetRoot() const { return mRoot; }

    std::optional<std::string> LoadText(const std::string& aPath);
    // A PNG (DecodeImage), row 0 at the bottom. Cached until UnloadUnused; the decoded pixels stay longer,
    // within a budget, for every engine of the process (DecodedImages).
    std::shared_ptr<Texture> LoadTexture(const std::string& aPath);
    // The same texture, whose pixels are decoded only when they are first needed (drawn, read, written): its
    // size comes from the file's header. A file whose header is unreadable or over the limits is refused
    // at once, as LoadTexture does; damage found later leaves the texture blank, with a log line.
    std::shared_ptr<Texture> LoadTextureWhenDrawn(const std::string& aPath);
    // A sprite over the whole texture (LoadTextureWhenDrawn), pivot at the centre: the images of pages not
    // shown yet are not decoded.
    std::shared_ptr<Sprite> LoadSprite(const std::string& aPath);
    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& aPath);
    std::shared_ptr<const Template> LoadTemplate(const std::string& aPath);
    // Drops cached resources nobody else holds.
    void UnloadUnused();
    // The textures cached now (a tool that holds them keeps them across UnloadUnused).
    std::vector<std::shared_ptr<Texture>> GetCachedTextures() const;

    // Resource path aPath reads the file aFile from now on (the extension is part of aFile); a cached
    // resource of that path is dropped, so the next load reads the new file.
    void AddFile(const std::string& aPath, std::filesystem::path aFile);
    // aPath reads the asset tree again.
    void RemoveFile(const std::string& aPath);
    // Caches aTexture as what aPath loads (a picture just written from memory need not be read back).
    void PutTexture(const std::string& aPath, std::shared_ptr<Texture> aTexture);

    // A picture whose file is not there is asked of aFetcher (resource path in, the file it put in place
    // out, or nothing): the web build's puzzle pictures arrive after the start, and one needed sooner is
    // fetched at once. Unset: a missing file is a missing resource.
    using Fetcher = std::function<std::optional<std::filesystem::path>(const std::string& aPath)>;
    void SetFetcher(Fetcher aFetcher) { mFetcher = std::move(aFetcher); }

    // Resolves aPath + aExtension below the root; empty when the path is unsafe.
    std::optional<std::filesystem::path> Resolve(const std::string& aPath, const std::string& aExtension) const;

private:
    std::filesystem::path mRoot;
    std::map<std::string, std::filesystem::path> mFiles;
    Fetcher mFetcher;
    std::map<std::string, std::shared_ptr<Texture>> mTextures;
    std::map<std::string, std::shared_ptr<AudioClip>> mClips;
    std::map<std::string, std::shared_ptr<const Template>> mTemplates;
};

// The largest picture that is decoded: at most MAX_PICTURE_SIDE pixels a side and MAX_PICTURE_PIXELS in all
// (a 40-megapixel photo is 160 MB of pixels).
constexpr int MAX_PICTURE_SIDE = 16384;
constexpr int64_t MAX_PICTURE_PIXELS = 40000000;
// Decodes a PNG or JPEG into a texture, row 0 at the bottom. Null when the bytes are no such picture, are
// damaged, or claim a size over the limits above (read from the header, before decoding); aWhy then says
// why, for a message to the player or the log.
std::shared_ptr<Texture> DecodeImage(const unsigned char* aBytes, size_t aSize, std::string* aWhy = nullptr);
// The width and height a PNG or JPEG header claims, without decoding; false when it is neither.
bool ReadImageSize(const unsigned char* aBytes, size_t aSize, int& aWidth, int& aHeight);
// Pixels (row 0 at the bottom) as the bytes of a PNG file; empty on failure.
std::vector<unsigned char> EncodePng(int aWidth, int aHeight, const Color32* aPixels);
// Writes aBytes as the whole of aFile; false when any write, the flush or the close fails (a full disk).
bool WriteFileBytes(const std::filesystem::path& aFile, std::span<const unsigned char> aBytes);
// Encodes pixels (row 0 at the bottom) as PNG into aFile; false on failure.
bool WritePng(const std::filesystem::path& aFile, int aWidth, int aHeight, const Color32* aPixels);

} // namespace eng
