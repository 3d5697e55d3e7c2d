#include "platform/sdl/SdlFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace eng {

SdlFonts::SdlFonts(const Resources& aResources) : mResources(aResources) {
    mTtfReady = TTF_Init() == 0;
}

SdlFonts::~SdlFonts() {
    for (auto& [size, font] : mFonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    if (mTtfReady) {
        TTF_Quit();
    }
}

TTF_Font* SdlFonts::GetFont(int aPixelSize) {
    if (!mTtfReady || aPixelSize <= 0) {
        return nullptr;
    }
    auto it = mFonts.find(aPixelSize);
    if (it != mFonts.end()) {
        return it->second;
    }
    TTF_Font* font = nullptr;
    if (auto file = mResources.Resolve(FONT_PATH, ".ttf")) {
        font = TTF_OpenFont(file->string().c_str(), aPixelSize);
    }
    if (font == nullptr) {
        if (!mReportedMissing && Engine::Current() != nullptr) {
            Engine::Current()->Log(std::string("font not found: ") + FONT_PATH + ".ttf");
        }
        mReportedMissing = true;
        return nullptr;  // not cached: the asset root may be set later
    }
    mFonts.emplace(aPixelSize, font);
    return font;
}

std::shared_ptr<Texture> SdlFonts::RenderText(std::string_view aUtf8, int aPixelSize) {
    if (aUtf8.empty()) {
        return nullptr;
    }
    TTF_Font* font = GetFont(aPixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    const std::string text(aUtf8);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (glyphs == nullptr) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (rgba == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Texture> texture;
    if (rgba->w > 0 && rgba->h > 0 && SDL_LockSurface(rgba) == 0) {
        texture = std::make_shared<Texture>(rgba->w, rgba->h, TextureFormat::RGBA32);
        Color32* out = texture->Data();
        const auto* bytes = static_cast<const unsigned char*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            // The surface's row 0 is the top; the texture's is the bottom.
            const auto* src = reinterpret_cast<const Color32*>(bytes + static_cast<size_t>(rgba->h - 1 - y) *
                                                                           static_cast<size_t>(rgba->pitch));
            Color32* dst = out + static_cast<size_t>(y) * static_cast<size_t>(rgba->w);
            for (int x = 0; x < rgba->w; ++x) {
                dst[x] = Color32{255, 255, 255, src[x].a};
            }
        }
        SDL_UnlockSurface(rgba);
        texture->SetWrapMode(WrapMode::Clamp);
        texture->Apply();
    }
    SDL_FreeSurface(rgba);
    return texture;
}

float SdlFonts::MeasureText(std::string_view aUtf8, int aPixelSize) {
    if (aUtf8.empty()) {
        return 0.0f;
    }
    TTF_Font* font = GetFont(aPixelSize);
    if (font == nullptr) {
        return 0.0f;
    }
    const std::string text(aUtf8);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        return 0.0f;
    }
    return static_cast<float>(w);
}

float SdlFonts::LineHeight(int aPixelSize) {
    TTF_Font* font = GetFont(aPixelSize);
    return font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) : 0.0f;
}

} // namespace eng
