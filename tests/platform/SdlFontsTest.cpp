// Text in scripts the game's font lacks: drawn with an installed font that has the characters (scripts/setup
// installs one for Chinese and Japanese), on the game font's line.
#include "platform/Resources.h"
#include "platform/sdl/SdlFonts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Pixels the glyphs cover, and the columns they reach.
struct Ink {
    int covered = 0;
    int width = 0;
};

Ink InkOf(const std::shared_ptr<eng::Texture>& aTexture) {
    Ink ink;
    if (aTexture == nullptr) {
        return ink;
    }
    ink.width = aTexture->GetWidth();
    for (const eng::Color32& c : aTexture->GetPixels()) {
        ink.covered += c.a > 128 ? 1 : 0;
    }
    return ink;
}

} // namespace

TEST(SdlFonts, CharactersTheGameFontLacksComeFromAnInstalledFont) {
    eng::Resources resources;
    resources.SetRoot(ZK_ASSET_DIR);
    eng::SdlFonts fonts(resources);
    EXPECT_TRUE(fonts.CanDraw(U'a'));
    EXPECT_TRUE(fonts.CanDraw(U'\u0151'));   // ő, the game's own font
    EXPECT_TRUE(fonts.CanDraw(U'\u6E56'));   // 湖, from the installed fallback
    EXPECT_TRUE(fonts.CanDraw(U'\u3042'));   // あ
    EXPECT_FALSE(fonts.CanDraw(U'\U0010FFFD'));  // a private character no font has

    const std::string lake = "\xE6\xB9\x96";         // 湖
    const std::string nothing = "\xF4\x8F\xBF\xBD";  // U+10FFFD: the game font's empty box
    const Ink han = InkOf(fonts.RenderText(lake, 40));
    const Ink box = InkOf(fonts.RenderText(nothing, 40));
    // A real glyph is drawn, with far more strokes than the box's outline.
    EXPECT_GT(han.covered, 2 * box.covered);
    // A name mixing both fonts is measured and drawn as its parts side by side.
    const float mixed = fonts.MeasureText("lake " + lake + ".jpg", 24);
    EXPECT_FLOAT_EQ(mixed, fonts.MeasureText("lake ", 24) + fonts.MeasureText(lake, 24) + fonts.MeasureText(".jpg", 24));
    const Ink line = InkOf(fonts.RenderText("lake " + lake + ".jpg", 24));
    EXPECT_EQ(float(line.width), mixed);
    EXPECT_GT(line.covered, InkOf(fonts.RenderText("lake .jpg", 24)).covered + InkOf(fonts.RenderText(lake, 24)).covered / 2);
}
