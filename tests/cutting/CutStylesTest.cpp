// The style table: one row per style at its own number, named in every language, and the slant of each
// style's lines as the cut has always drawn it.

#include "cutting/CutStyles.h"
#include "platform/Engine.h"
#include "shell/Localizer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

TEST(CutStylesTest, OneRowPerStyleAndNothingOutside) {
    ASSERT_EQ(CutStyles::All().size(), static_cast<size_t>(STYLE_COUNT));
    for (int style = 0; style < STYLE_COUNT; ++style) {
        const CutStyle* row = CutStyles::Find(style);
        ASSERT_NE(row, nullptr) << style;
        EXPECT_EQ(row->mStyle, style);
        EXPECT_EQ(&CutStyles::All()[static_cast<size_t>(style)], row);
        // The crystal divider cuts the whole board at once; every other style draws lines.
        const bool crystal = row->mDivider == CutStyle::Divider::Crystal;
        EXPECT_EQ(crystal, style == CRYSTAL) << row->mName;
        EXPECT_EQ(row->mDrawLine == nullptr, crystal) << row->mName;
        EXPECT_NE(row->mSlant, nullptr) << row->mName;
    }
    for (int outside : {-1, int(STYLE_COUNT), 255, 1 << 20}) {
        EXPECT_EQ(CutStyles::Find(outside), nullptr) << outside;
    }
}

// Every style's name is a text of its own in all four languages, the right one for the style.
TEST(CutStylesTest, EveryStyleIsNamedInEveryLanguage) {
    eng::Engine engine;
    engine.SetLogToStderr(false);
    Localizer::Load(Localizer::English);
    const char* const english[] = {"Straight lines", "Zigzag tabs", "Saw teeth", "Waves",    "Bulbs",
                                   "Classic knobs",  "S swirls",    "Hooks",     "Crystals", "Long curves"};
    ASSERT_EQ(std::size(english), CutStyles::All().size());
    for (const CutStyle& row : CutStyles::All()) {
        EXPECT_EQ(Localizer::GetString(row.mNameText), english[row.mStyle]) << row.mName;
    }
    for (int language = Localizer::English; language <= Localizer::Italian; ++language) {
        Localizer::Load(language);
        std::set<std::string> names;
        for (const CutStyle& row : CutStyles::All()) {
            const std::string name = Localizer::GetString(row.mNameText);
            EXPECT_FALSE(name.empty()) << row.mName << " in language " << language;
            names.insert(name);
        }
        EXPECT_EQ(names.size(), CutStyles::All().size()) << "language " << language;
    }
    Localizer::Load(Localizer::English);
}

// The slant amplitude from a piece's width w, a = w >> 3 adjusted per style; a value outside the table
// slants as the knob styles do.
TEST(CutStylesTest, SlantPerStyle) {
    struct Case {
        int style;
        int w200;
        int w130;
    };
    const Case cases[] = {
        {LINE, 75, 48},    {ZIGZAG, 31, 20}, {JIGSAW, 17, 11}, {WAVE, 28, 18}, {BABY, 22, 14},
        {CLASSIC, 22, 14}, {S, 22, 14},      {HOOK, 22, 14},   {CRYSTAL, 22, 14}, {CURVE, 22, 14},
        {STYLE_COUNT, 22, 14}, {-3, 22, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutStyles::Slant(c.style, 200), c.w200) << c.style;
        EXPECT_EQ(CutStyles::Slant(c.style, 130), c.w130) << c.style;
    }
}
