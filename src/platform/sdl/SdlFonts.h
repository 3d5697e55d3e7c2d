#pragma once
// Text through SDL2_ttf with the game's font ("Fonts/DejaVuSans.ttf" below the asset root): one open font
// per pixel size, white glyphs with coverage in alpha. Characters the game's font lacks (a file name in
// another script) are drawn with an installed font that has them, found through fontconfig where the build
// has it, on the game font's baseline.

#include "platform/Engine.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class SdlFonts : public IFontService {
public:
    // The font file is looked up below the resources' root when first needed, so the root may be set later.
    explicit SdlFonts(const Resources& aResources);
    ~SdlFonts() override;
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    std::shared_ptr<Texture> RenderText(std::string_view aUtf8, int aPixelSize) override;
    float MeasureText(std::string_view aUtf8, int aPixelSize) override;
    float LineHeight(int aPixelSize) override;
    bool CanDraw(char32_t aCodepoint) override;

    static constexpr const char* FONT_PATH = "Fonts/DejaVuSans";

private:
    // A piece of a line drawn with one font.
    struct Run {
        TTF_Font* font = nullptr;
        std::string text;
    };

    // The font at that size, or null when the file is missing or the size is not positive.
    TTF_Font* GetFont(int aPixelSize);
    // The installed font file that has the character, or an empty path (looked up once per character).
    const std::string& FallbackFile(char32_t aCodepoint);
    // The fallback font file at that size, or null.
    TTF_Font* GetFallback(const std::string& aFile, int aPixelSize);
    // aUtf8 cut where the font changes: the game's font wherever it has the glyph (or no other font has).
    std::vector<Run> Runs(std::string_view aUtf8, int aPixelSize);

    const Resources& mResources;
    bool mTtfReady = false;
    bool mReportedMissing = false;
    [[maybe_unused]] bool mFontconfigReady = false;  // unused in a build without fontconfig (the web)
    std::map<int, TTF_Font*> mFonts;
    std::map<char32_t, std::string> mFallbackFiles;
    std::map<std::pair<std::string, int>, TTF_Font*> mFallbacks;
};

} // namespace eng
