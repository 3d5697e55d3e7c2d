#pragma once
// Resources by path without extension, below one asset root: "Pic/pic3" is Pic/pic3.png, "Sfx/match1" is
// Sfx/match1.wav, "puzzles" is puzzles.txt, "Prefabs/PackUUI" is Prefabs/PackUUI.json.
// A missing or unreadable resource is null. Paths that try to leave the asset root are refused.
// Files outside the asset tree (a writable data folder) can be added under a resource path of their own:
// that path then reads the added file, whatever the asset tree holds.

#include "platform/Audio.h"
#include "platform/Scene.h"
#include "platform/Texture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {

class Resources {
public:
    void SetRoot(std::filesystem::path aRoot) { mRoot = std::move(aRoot); }
    const std::filesystem::path& GetRoot() const { return mRoot; }

    std::optional<std::string> LoadText(const std::string& aPath);
    // PNG, row 0 at the bottom. Cached until UnloadUnused.
    std::shared_ptr<Texture> LoadTexture(const std::string& aPath);
    // A sprite over the whole texture, pivot at the centre.
    std::shared_ptr<Sprite> LoadSprite(const std::string& aPath);
    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& aPath);
    std::shared_ptr<const Template> LoadTemplate(const std::string& aPath);
    // Drops cached resources nobody else holds.
    void UnloadUnused();

    // Resource path aPath reads the file aFile from now on (the extension is part of aFile); a cached
    // resource of that path is dropped, so the next load reads the new file.
    void AddFile(const std::string& aPath, std::filesystem::path aFile);
    // aPath reads the asset tree again.
    void RemoveFile(const std::string& aPath);

    // Resolves aPath + aExtension below the root; empty when the path is unsafe.
    std::optional<std::filesystem::path> Resolve(const std::string& aPath, const std::string& aExtension) const;

private:
    std::filesystem::path mRoot;
    std::map<std::string, std::filesystem::path> mFiles;
    std::map<std::string, std::shared_ptr<Texture>> mTextures;
    std::map<std::string, std::shared_ptr<AudioClip>> mClips;
    std::map<std::string, std::shared_ptr<const Template>> mTemplates;
};

// Decodes a PNG (or any image stb reads) into a texture, row 0 at the bottom; null on failure.
std::shared_ptr<Texture> DecodeImage(const unsigned char* aBytes, size_t aSize);
// Encodes pixels (row 0 at the bottom) as PNG; false on failure.
bool WritePng(const std::filesystem::path& aFile, int aWidth, int aHeight, const Color32* aPixels);

} // namespace eng
