// zk_fuzz_seeds ASSET_DIR COMMITTED_DIR OUT_DIR: writes the seed corpus of every harness into OUT_DIR/<name>.
// Seeds come from the built asset tree (language and catalogue texts, scene and template files, sounds,
// pictures), from real stores written by the save data, and from the hand-written files in COMMITTED_DIR
// (COMMITTED_DIR/<name>/*). Harnesses whose input starts with a few option bytes get those put in front.
#include "SaveState.h"
#include "catalogue/SaveData.h"
#include "catalogue/Style.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Texture.h"

#include "stb_image_write.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadAll(const fs::path& aFile) {
    std::ifstream in(aFile, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& aFile, const void* aData, size_t aSize) {
    std::ofstream out(aFile, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    if (!out) {
        std::cerr << "zk_fuzz_seeds: cannot write " << aFile << "\n";
        std::exit(1);
    }
}

void WriteAll(const fs::path& aFile, const Bytes& aBytes) { WriteAll(aFile, aBytes.data(), aBytes.size()); }
void WriteAll(const fs::path& aFile, const std::string& aText) { WriteAll(aFile, aText.data(), aText.size()); }

// Files below aDir (recursively) whose name ends in aExtension and that are at most aMaxBytes long.
std::vector<fs::path> Find(const fs::path& aDir, const std::string& aExtension, uintmax_t aMaxBytes) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(aDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == aExtension && it->file_size() <= aMaxBytes) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A seed name from the asset's path below the asset root ("Pic/pic3_b.png" -> "Pic_pic3_b.png").
std::string SeedName(const fs::path& aAssets, const fs::path& aFile) {
    std::string name = fs::relative(aFile, aAssets).generic_string();
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return name;
}

void CopyAssets(const fs::path& aAssets, const fs::path& aOut, const std::string& aExtension, uintmax_t aMaxBytes,
                const Bytes& aPrefix = {}) {
    for (const fs::path& file : Find(aAssets, aExtension, aMaxBytes)) {
        Bytes bytes = aPrefix;
        const Bytes body = ReadAll(file);
        bytes.insert(bytes.end(), body.begin(), body.end());
        WriteAll(aOut / SeedName(aAssets, file), bytes);
    }
}

void AppendBytes(void* aContext, void* aData, int aSize) {
    auto* out = static_cast<Bytes*>(aContext);
    const auto* bytes = static_cast<const unsigned char*>(aData);
    out->insert(out->end(), bytes, bytes + aSize);
}

// aTexture's pixels with the top row first and aComponents (1 to 4) channels, as the encoders take them.
Bytes TopRowFirst(const eng::Texture& aTexture, int aComponents) {
    const int w = aTexture.GetWidth();
    const int h = aTexture.GetHeight();
    const auto pixels = aTexture.GetPixels();
    Bytes out;
    out.reserve(static_cast<size_t>(w * h * aComponents));
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const eng::Color32& p = pixels[static_cast<size_t>(x + y * w)];
            const unsigned char channels[4] = {p.r, p.g, p.b, p.a};
            if (aComponents == 1 || aComponents == 2) {
                out.push_back(static_cast<unsigned char>((p.r * 3 + p.g * 6 + p.b) / 10));
                if (aComponents == 2) {
                    out.push_back(p.a);
                }
            } else {
                out.insert(out.end(), channels, channels + aComponents);
            }
        }
    }
    return out;
}

Bytes EncodePng(int aWidth, int aHeight, int aComponents, const Bytes& aPixels) {
    Bytes out;
    stbi_write_png_to_func(AppendBytes, &out, aWidth, aHeight, aComponents, aPixels.data(), aWidth * aComponents);
    return out;
}

Bytes EncodeJpeg(int aWidth, int aHeight, int aComponents, const Bytes& aPixels, int aQuality) {
    Bytes out;
    stbi_write_jpg_to_func(AppendBytes, &out, aWidth, aHeight, aComponents, aPixels.data(), aQuality);
    return out;
}

uint32_t Crc32(const unsigned char* aData, size_t aSize) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < aSize; ++i) {
        crc ^= aData[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// aPng with an empty image-data chunk right after its header chunk (the signature and IHDR are 33 bytes).
Bytes WithEmptyFirstImageData(const Bytes& aPng) {
    const unsigned char chunk[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
    const uint32_t crc = Crc32(chunk + 4, 4);
    Bytes out(aPng.begin(), aPng.begin() + 33);
    out.insert(out.end(), chunk, chunk + 8);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(crc >> shift));
    }
    out.insert(out.end(), aPng.begin() + 33, aPng.end());
    return out;
}

void PictureSeeds(const fs::path& aAssets, const fs::path& aOut) {
    CopyAssets(aAssets, aOut, ".png", 64 * 1024);
    // Other encodings of a few thumbnails: grey, grey and alpha, RGB PNGs and baseline JPEGs.
    for (int n : {1, 14, 27}) {
        const fs::path file = aAssets / "Pic" / ("pic" + std::to_string(n) + "_b.png");
        const Bytes bytes = ReadAll(file);
        const auto texture = eng::DecodeImage(bytes.data(), bytes.size());
        if (texture == nullptr) {
            continue;
        }
        const int w = texture->GetWidth();
        const int h = texture->GetHeight();
        const std::string stem = "thumb" + std::to_string(n);
        for (int components = 1; components <= 3; ++components) {
            WriteAll(aOut / (stem + "_c" + std::to_string(components) + ".png"),
                     EncodePng(w, h, components, TopRowFirst(*texture, components)));
        }
        WriteAll(aOut / (stem + "_q90.jpg"), EncodeJpeg(w, h, 3, TopRowFirst(*texture, 3), 90));
        WriteAll(aOut / (stem + "_q40_grey.jpg"), EncodeJpeg(w, h, 1, TopRowFirst(*texture, 1), 40));
        if (n == 1) {
            WriteAll(aOut / (stem + "_empty_idat.png"),
                     WithEmptyFirstImageData(EncodePng(w, h, 4, TopRowFirst(*texture, 4))));
        }
    }
}

// A JPEG's APP1 segment with an Exif block whose first directory holds the orientation mark aOrientation,
// in Intel or Motorola byte order.
Bytes ExifSegment(int aOrientation, bool aBigEndian) {
    Bytes tiff = aBigEndian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    auto put = [&](uint32_t aValue, int aBytes) {
        for (int i = 0; i < aBytes; ++i) {
            const int shift = aBigEndian ? 8 * (aBytes - 1 - i) : 8 * i;
            tiff.push_back(static_cast<unsigned char>(aValue >> shift));
        }
    };
    put(42, 2);
    put(8, 4);  // the first directory right after the header
    put(1, 2);  // one entry: the orientation, a SHORT, one value padded to four bytes
    put(0x0112, 2);
    put(3, 2);
    put(1, 4);
    put(static_cast<uint32_t>(aOrientation), 2);
    put(0, 2);
    put(0, 4);  // no next directory
    Bytes segment = {0xFF, 0xE1};
    const size_t length = 2 + 6 + tiff.size();
    segment.insert(segment.end(), {static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)});
    segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    return segment;
}

// Photos for the own-picture import: at least 300 x 400 as shown, PNG and JPEG, upright and turned by an
// orientation mark. Made from a thumbnail scaled up, so the files stay small.
void PhotoSeeds(const fs::path& aAssets, const fs::path& aOut) {
    const Bytes bytes = ReadAll(aAssets / "Pic" / "pic14_b.png");
    const auto thumb = eng::DecodeImage(bytes.data(), bytes.size());
    if (thumb == nullptr) {
        return;
    }
    const Bytes small = TopRowFirst(*thumb, 3);
    auto scaled = [&](int aWidth, int aHeight) {
        Bytes out(static_cast<size_t>(aWidth * aHeight * 3));
        for (int y = 0; y < aHeight; ++y) {
            for (int x = 0; x < aWidth; ++x) {
                const int sx = x * thumb->GetWidth() / aWidth;
                const int sy = y * thumb->GetHeight() / aHeight;
                for (int c = 0; c < 3; ++c) {
                    out[static_cast<size_t>((y * aWidth + x) * 3 + c)] =
                        small[static_cast<size_t>((sy * thumb->GetWidth() + sx) * 3 + c)];
                }
            }
        }
        return out;
    };
    WriteAll(aOut / "portrait_600x800.png", EncodePng(600, 800, 3, scaled(600, 800)));
    WriteAll(aOut / "landscape_640x480.jpg", EncodeJpeg(640, 480, 3, scaled(640, 480), 30));
    const Bytes turned = EncodeJpeg(400, 300, 3, scaled(400, 300), 30);
    for (const auto& [orientation, big] : {std::pair{6, false}, std::pair{8, true}, std::pair{3, true}}) {
        Bytes seed(turned.begin(), turned.begin() + 2);
        const Bytes exif = ExifSegment(orientation, big);
        seed.insert(seed.end(), exif.begin(), exif.end());
        seed.insert(seed.end(), turned.begin() + 2, turned.end());
        WriteAll(aOut / ("exif_orientation" + std::to_string(orientation) + ".jpg"), seed);
    }
}

// Cut seeds: the option bytes (style, level, switches, seed) and a picture. The thumbnails cover every style
// and every level between them; flat pictures of the game's own 600 x 800 (and turned) size are small files.
void CutSeeds(const fs::path& aAssets, const fs::path& aOut) {
    for (int n = 0; n < 11; ++n) {
        const Bytes picture = ReadAll(aAssets / "Pic" / ("pic" + std::to_string(n + 1) + "_b.png"));
        if (picture.empty()) {
            continue;
        }
        Bytes seed = {static_cast<unsigned char>(n % STYLE_COUNT), static_cast<unsigned char>(n),
                      static_cast<unsigned char>(n * 5 % 16), static_cast<unsigned char>(n * 37)};
        seed.insert(seed.end(), picture.begin(), picture.end());
        WriteAll(aOut / ("style" + std::to_string(n % STYLE_COUNT) + "_level" + std::to_string(n) + ".bin"), seed);
    }
    for (const auto& [w, h, style] : {std::tuple{600, 800, 8}, std::tuple{800, 600, 9}}) {
        Bytes pixels(static_cast<size_t>(w * h * 3));
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<unsigned char>((i / 3 / static_cast<size_t>(w)) % 256);
        }
        Bytes seed = {static_cast<unsigned char>(style), 10, 15, 1};
        const Bytes png = EncodePng(w, h, 3, pixels);
        seed.insert(seed.end(), png.begin(), png.end());
        WriteAll(aOut / ("flat_" + std::to_string(w) + "x" + std::to_string(h) + ".bin"), seed);
    }
}

// A RIFF WAVE file of aFrames frames in the given format (tag 1 PCM, 3 float, 0xFFFE extensible).
Bytes Wav(uint16_t aTag, uint16_t aChannels, uint32_t aRate, uint16_t aBits, int aFrames) {
    auto u16 = [](Bytes& b, uint32_t v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto u32 = [&](Bytes& b, uint32_t v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    const uint32_t blockAlign = aChannels * (aBits / 8u);
    const uint32_t dataSize = blockAlign * static_cast<uint32_t>(aFrames);
    const uint32_t fmtSize = aTag == 0xFFFE ? 40 : 16;
    Bytes b = {'R', 'I', 'F', 'F'};
    u32(b, 4 + 8 + fmtSize + 8 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(b, fmtSize);
    u16(b, aTag);
    u16(b, aChannels);
    u32(b, aRate);
    u32(b, aRate * blockAlign);
    u16(b, blockAlign);
    u16(b, aBits);
    if (aTag == 0xFFFE) {
        u16(b, 22);
        u16(b, aBits);
        u32(b, aChannels == 2 ? 3 : 4);
        u16(b, aBits == 32 ? 3 : 1);  // the sub-format GUID starts with the format tag
        b.insert(b.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    }
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(b, dataSize);
    for (uint32_t i = 0; i < dataSize; ++i) {
        b.push_back(static_cast<unsigned char>(i * 37 % 251));
    }
    return b;
}

void WavSeeds(const fs::path& aAssets, const fs::path& aOut) {
    // Stereo output at 44.1 kHz, pitch 1, full volume, not looping.
    const Bytes options = {1, 0, 16, 32};
    CopyAssets(aAssets, aOut, ".wav", 256 * 1024, options);
    struct Format {
        uint16_t tag, channels;
        uint32_t rate;
        uint16_t bits;
        const char* name;
    };
    for (const Format& f : {Format{1, 1, 8000, 8, "pcm8_mono"}, Format{1, 2, 22050, 24, "pcm24_stereo"},
                            Format{1, 6, 48000, 32, "pcm32_6ch"}, Format{3, 2, 44100, 32, "float_stereo"},
                            Format{0xFFFE, 2, 96000, 16, "extensible16"}, Format{0xFFFE, 1, 44100, 32, "extensible_float"}}) {
        Bytes seed = {static_cast<unsigned char>(f.channels % 3), static_cast<unsigned char>(f.rate % 5), 200,
                      0x90};
        const Bytes wav = Wav(f.tag, f.channels, f.rate, f.bits, 64);
        seed.insert(seed.end(), wav.begin(), wav.end());
        WriteAll(aOut / (std::string(f.name) + ".bin"), seed);
    }
}

// Stores written by the save data itself: first start, and a player well into the game with a stored game.
std::vector<eng::PrefStore> RealStores() {
    std::vector<eng::PrefStore> stores;
    SaveData::Init();
    SaveData::mScore = 0;
    SaveData::mSavedGameBuffer.reset();
    stores.emplace_back();
    SaveData::Save(stores.back());

    SaveData::mLanguage = 2;
    SaveData::mShowTimes = 1;
    SaveData::mRotation = 1;
    SaveData::mPlayTime = 95;
    SaveData::mScore = 48210;
    for (int i = 0; i < SaveData::MAX_PUZZLES; ++i) {
        SaveData::SetPuzzleId(i, i < 44 ? i + 1 : -1);
        SaveData::mPuzzleFlag[static_cast<size_t>(i)] = i < 9 ? SaveData::Played : 0;
        SaveData::mPuzzleTime[static_cast<size_t>(i)] = i < 9 ? 60 + 17 * i : 0;
    }
    SaveData::SetPackUnlocked(1);
    SaveData::SetPackUnlocked(2);
    SaveData::mSavedGameBuffer = std::vector<int>{84018694, 17, 5, 4661540, 2, 95, 1, 0, 65537, -120, 233, 0, 1};
    stores.emplace_back();
    SaveData::Save(stores.back());
    return stores;
}

// The save data harness's input: one line per key, "i" before an int, "s" before a string.
std::string SaveDataLines(const eng::PrefStore& aStore) {
    std::string text;
    for (const char* key : SAVE_DATA_KEYS) {
        if (aStore.GetString(key, "\x01") != "\x01") {
            text += "s" + aStore.GetString(key);
        } else if (aStore.HasKey(key)) {
            text += "i" + std::to_string(aStore.GetInt(key));
        }
        text += "\n";
    }
    return text;
}

void StoreSeeds(const fs::path& aOut) {
    const std::vector<eng::PrefStore> stores = RealStores();
    for (size_t i = 0; i < stores.size(); ++i) {
        const std::string name = "store" + std::to_string(i);
        const std::string bytes = stores[i].Serialize();
        WriteAll(aOut / "prefs_raw" / name, bytes);
        // Between the header line and the end line.
        const size_t body = bytes.find('\n') + 1;
        const size_t end = bytes.rfind("end ");
        WriteAll(aOut / "prefs_checksum" / name, bytes.substr(body, end - body));
        WriteAll(aOut / "save_data" / name, SaveDataLines(stores[i]));
    }
    WriteAll(aOut / "prefs_raw" / "empty", eng::PrefStore().Serialize());
}

} // namespace

int main(int aArgc, char** aArgv) {
    if (aArgc != 4) {
        std::cerr << "usage: zk_fuzz_seeds ASSET_DIR COMMITTED_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path assets = aArgv[1];
    const fs::path committed = aArgv[2];
    const fs::path out = aArgv[3];
    if (!fs::is_directory(assets / "Pic")) {
        std::cerr << "zk_fuzz_seeds: no built asset tree at " << assets << "\n";
        return 1;
    }
    const char* names[] = {"language", "puzzles", "shop",  "save_data", "prefs_raw",    "prefs_checksum", "scene",
                           "wav",      "picture", "photo", "cut",       "own_pictures", "autoplay",
                           "stored_game"};
    for (const char* name : names) {
        fs::remove_all(out / name);
        fs::create_directories(out / name);
        std::error_code ec;
        if (fs::is_directory(committed / name)) {
            fs::copy(committed / name, out / name, fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
        }
    }
    CopyAssets(assets / "Localization", out / "language", ".txt", 1 << 20);
    fs::copy_file(assets / "puzzles.txt", out / "puzzles" / "puzzles.txt", fs::copy_options::overwrite_existing);
    fs::copy_file(assets / "shop.txt", out / "shop" / "shop.txt", fs::copy_options::overwrite_existing);
    CopyAssets(assets, out / "scene", ".json", 1 << 20);
    WavSeeds(assets, out / "wav");
    PictureSeeds(assets, out / "picture");
    PhotoSeeds(assets, out / "photo");
    CutSeeds(assets, out / "cut");
    StoreSeeds(out);
    return 0;
}
