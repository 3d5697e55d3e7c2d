#pragma once
// Text through SDL2_ttf with the game's font ("Fonts/DejaVuSans.ttf" below the asset root): one open font
// per pixel size, white glyphs with coverage in alpha.

#include "platform/Engine.h"

#include <map>
#include <string>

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

    static constexpr const char* FONT_PATH = "Fonts/DejaVuSans";

private:
    // The font at that size, or null when the file is missing or the size is not positive.
    TTF_Font* GetFont(int aPixelSize);

    const Resources& mResources;
    bool mTtfReady = false;
    bool mReportedMissing = false;
    std::map<int, TTF_Font*> mFonts;
};

} // namespace eng
