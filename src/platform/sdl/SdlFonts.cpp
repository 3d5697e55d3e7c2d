/*
 * Turns UTF-8 text into white textures with the glyph coverage in alpha, and measures it with the
 * same fonts. GetFont opens the game's font per size on demand, and the public methods all start
 * from it, so without that font they return null, zero or false. Runs cuts a text into pieces by
 * font, asking FallbackFile and GetFallback for characters the game's font lacks; RenderText and
 * MeasureText both build on those pieces, which keeps drawn and measured widths in step. Fonts and
 * lookups stay cached until the destructor, and the caches have no lock, so calls must not overlap
 * between threads.
 */
#include "platform/sdl/SdlFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#ifdef ZK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <string>

namespace eng {

SdlFonts::SdlFonts(const Resources& aResources) : mResources(aResources) {
    // The result decides whether GetFont opens anything and whether the destructor has a TTF_Quit
    // to pair with this call.
    mTtfReady = TTF_Init() == 0;
}

SdlFonts::~SdlFonts() {
    // Fonts must be closed while SDL_ttf is still running, so both maps are emptied of open fonts
    // before TTF_Quit.
    for (auto& [size, font] : mFonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    for (auto& [key, font] : mFallbacks) {
        // A fallback file that did not open is kept in the map as null.
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    if (mTtfReady) {
        TTF_Quit();
    }
#ifdef ZK_HAVE_FONTCONFIG
    if (mFontconfigReady) {
        FcFini();
    }
#endif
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
        // A missing file and one that does not open both end here. Text may ask for the font again
        // and again, so the message is written at most once per object.
        if (!mReportedMissing && Engine::Current() != nullptr) {
            Engine::Current()->Log(std::string("font not found: ") + FONT_PATH + ".ttf");
        }
        mReportedMissing = true;
        return nullptr;  // not cached: the asset root may be set later
    }
    mFonts.emplace(aPixelSize, font);
    return font;
}

namespace {

// The next UTF-8 character of aText at aAt (advanced past it); a broken byte reads as itself.
char32_t NextCodepoint(std::string_view aText, size_t& aAt) {
    const unsigned char c = static_cast<unsigned char>(aText[aAt]);
    // The lead byte's high bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A stray
    // continuation byte counts as 1, and so does a character cut off by the end of the text, so
    // the caller's loop always moves on.
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (length == 1 || aAt + length > aText.size()) {
        ++aAt;
        return c;
    }
    // The mask keeps the lead byte's payload, and each further byte adds six bits. For C3 A9 the
    // length is 2, the mask 0x1F leaves 3, and 3 << 6 | 0x29 gives 0xE9.
    char32_t codepoint = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        codepoint = codepoint << 6 | (static_cast<unsigned char>(aText[aAt + k]) & 0x3F);
    }
    aAt += length;
    return codepoint;
}

// White glyphs of aSurface's alpha into aOut (aWidth wide, row 0 at the bottom) with the surface's top-left
// corner at (aX, aTop) counted from the top of aOut (aHeight rows).
void CopyGlyphs(SDL_Surface* aSurface, Color32* aOut, int aWidth, int aHeight, int aX, int aTop) {
    // In this format the bytes lie in memory as red, green, blue, alpha on any platform, which
    // lets the rows be read as Color32.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(aSurface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        return;
    }
    if (SDL_LockSurface(rgba) == 0) {
        const auto* bytes = static_cast<const unsigned char*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            const int row = aTop + y;  // from the top
            // Rows above or below the target are cut off; a fallback font taller than the game's
            // font reaches there.
            if (row < 0 || row >= aHeight) {
                continue;
            }
            const auto* src = reinterpret_cast<const Color32*>(bytes + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch));
            Color32* dst = aOut + static_cast<size_t>(aHeight - 1 - row) * static_cast<size_t>(aWidth);
            for (int x = 0; x < rgba->w; ++x) {
                const int at = aX + x;
                if (at >= 0 && at < aWidth) {
                    // A glyph may reach into its neighbour's columns, so the larger coverage wins:
                    // 200 already there and 0 arriving stays 200, where plain copying would erase
                    // it.
                    dst[at] = Color32{255, 255, 255, std::max(dst[at].a, src[x].a)};
                }
            }
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
}

} // namespace

// An empty answer is cached too, so a character no font has costs one search. The reference points
// into a std::map, whose entries stay in place when others are added. Without fontconfig in the
// build the answer is always empty.
const std::string& SdlFonts::FallbackFile(char32_t aCodepoint) {
    auto it = mFallbackFiles.find(aCodepoint);
    if (it != mFallbackFiles.end()) {
        return it->second;
    }
    std::string file;
#ifdef ZK_HAVE_FONTCONFIG
    mFontconfigReady = mFontconfigReady || FcInit() != 0;
    if (mFontconfigReady) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, FcChar32(aCodepoint));
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        // Fontconfig expects both substitutions before a match: they apply the user's
        // configuration and fill in what the pattern leaves open.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        // The best match is any font when none has the character: take it only when it does.
        FcCharSet* has = nullptr;
        FcChar8* path = nullptr;
        if (match != nullptr && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, FcChar32(aCodepoint)) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The path belongs to the match, so it is copied before the match is destroyed below.
            file = reinterpret_cast<const char*>(path);
        }
        if (match != nullptr) {
            FcPatternDestroy(match);
        }
        FcCharSetDestroy(wanted);
        FcPatternDestroy(pattern);
    }
#endif
    return mFallbackFiles.emplace(aCodepoint, std::move(file)).first->second;
}

// Characters that share a file and size get the same font pointer, which is what lets Runs join
// them into one piece.
TTF_Font* SdlFonts::GetFallback(const std::string& aFile, int aPixelSize) {
    const auto key = std::make_pair(aFile, aPixelSize);
    auto it = mFallbacks.find(key);
    if (it != mFallbacks.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(aFile.c_str(), aPixelSize);
    mFallbacks.emplace(key, font);  // a file that does not open stays null, and is not tried again
    return font;
}

bool SdlFonts::CanDraw(char32_t aCodepoint) {
    // Which glyphs a font has does not depend on the size; 24 only yields an open font to ask.
    TTF_Font* font = GetFont(24);
    if (font == nullptr) {
        return false;
    }
    if (TTF_GlyphIsProvided32(font, Uint32(aCodepoint)) != 0) {
        return true;
    }
    const std::string& file = FallbackFile(aCodepoint);
    // A file name alone is not enough: the font must also open, or Runs would fall back to the
    // game's font.
    return !file.empty() && GetFallback(file, 24) != nullptr;
}

std::vector<SdlFonts::Run> SdlFonts::Runs(std::string_view aUtf8, int aPixelSize) {
    std::vector<Run> runs;
    TTF_Font* primary = GetFont(aPixelSize);
    if (primary == nullptr) {
        return runs;
    }
    for (size_t at = 0; at < aUtf8.size();) {
        const size_t start = at;
        const char32_t c = NextCodepoint(aUtf8, at);
        TTF_Font* font = primary;
        // ASCII skips the lookup and stays in the game's font. Other characters go elsewhere only
        // if a fallback really opens; if not, the game's font draws its substitute for a missing
        // glyph.
        if (c > 0x7F && TTF_GlyphIsProvided32(primary, Uint32(c)) == 0) {
            const std::string& file = FallbackFile(c);
            if (TTF_Font* fallback = file.empty() ? nullptr : GetFallback(file, aPixelSize)) {
                font = fallback;
            }
        }
        // A new piece starts only when the font changes: two Latin letters, two characters from
        // one fallback font and another Latin letter make three pieces.
        if (runs.empty() || runs.back().font != font) {
            runs.push_back(Run{font, std::string()});
        }
        runs.back().text.append(aUtf8.substr(start, at - start));
    }
    return runs;
}

std::shared_ptr<Texture> SdlFonts::RenderText(std::string_view aUtf8, int aPixelSize) {
    if (aUtf8.empty()) {
        return nullptr;
    }
    TTF_Font* font = GetFont(aPixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    const std::vector<Run> runs = Runs(aUtf8, aPixelSize);
    // Text wholly in the game's font takes the shorter path below, where SDL_ttf renders it in one
    // go.
    if (runs.size() > 1 || (runs.size() == 1 && runs.front().font != font)) {
        // Pieces in other fonts, side by side on the game font's baseline.
        int width = 0;
        for (const Run& run : runs) {
            int w = 0, h = 0;
            width += TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0 ? w : 0;
        }
        // The height is the game font's, whatever the pieces need; CopyGlyphs cuts what sticks
        // out.
        const int height = TTF_FontHeight(font);
        if (width <= 0 || height <= 0) {
            return nullptr;
        }
        auto texture = std::make_shared<Texture>(width, height, TextureFormat::RGBA32);
        // CopyGlyphs compares with the alpha already there, so the texture has to start out
        // transparent. White under zero alpha keeps glyph edges from darkening when the texture is
        // filtered.
        std::fill(texture->Data(), texture->Data() + size_t(width) * size_t(height), Color32{255, 255, 255, 0});
        int x = 0;
        for (const Run& run : runs) {
            int w = 0, h = 0;
            // A piece that cannot be measured added nothing to the width above, so it must not
            // advance x here either.
            if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) != 0) {
                continue;
            }
            if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), SDL_Color{255, 255, 255, 255})) {
                // The difference in ascent lines up the baselines: with 22 for the game's font, a
                // fallback of 18 starts 4 rows down, and one of 26 starts at -4 and loses its top
                // 4 rows.
                CopyGlyphs(glyphs, texture->Data(), width, height, x, TTF_FontAscent(font) - TTF_FontAscent(run.font));
                SDL_FreeSurface(glyphs);
            }
            x += w;
        }
        texture->SetWrapMode(WrapMode::Clamp);
        texture->Apply();
        return texture;
    }
    // A string_view need not end in a zero byte, which SDL_ttf relies on, hence the copy.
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
    // Stays null when the surface is empty or cannot be locked, and the caller then gets no
    // texture.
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
    int width = 0;
    // Adds up piece widths as RenderText does for mixed text, with no kerning between pieces; one
    // that cannot be measured counts as 0. The text is cut anew on each call, as nothing is cached
    // per string.
    for (const Run& run : Runs(aUtf8, aPixelSize)) {
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0) {
            width += w;
        }
    }
    return static_cast<float>(width);
}

float SdlFonts::LineHeight(int aPixelSize) {
    TTF_Font* font = GetFont(aPixelSize);
    // This is the distance from one baseline to the next, which can differ from the font height
    // RenderText gives a mixed line.
    return font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) : 0.0f;
}

} // namespace eng
