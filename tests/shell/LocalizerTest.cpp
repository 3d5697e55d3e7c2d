#include "TestDir.h"
#include "shell/Localizer.h"
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(LocalizerFormat, TextsAndFallbacks) {
    struct Lookup {
        int id;
        const char* text;
    };
    struct Case {
        const char* resource;
        std::vector<Lookup> lookups;
    };
    const std::vector<Case> cases = {
        {"0,x,\n5,Hello,\n", {{5, "Hello"}, {6, ""}, {0, "x"}}},
        {"", {{5, "No Language"}, {6, "No Language"}}},
        // Ids with leading line breaks, blanks and tabs, and a sign.
        {"\n  0 ,x,\r\n\t+5\t,Hello,\n -7,Minus,", {{5, "Hello"}, {-7, "Minus"}}},
        // Texts are taken exactly: blanks and a line break without a comma stay in the text.
        {"0,x,5, Hello there \n6,World,", {{5, " Hello there \n6"}, {6, ""}}},
        // An empty text piece is a text like any other.
        {"0,x,3,,4,y,", {{3, ""}, {4, "y"}}},
        // Two pieces load nothing; with the trailing comma there are three.
        {"1,A", {{1, "No Language"}}},
        {"1,A,", {{1, "A"}, {2, "No Language"}}},
        // A last piece without a partner is ignored.
        {"0,x,1,A,2", {{1, "A"}, {2, ""}}},
        // An id that is no number loses only its own entry; a repeated id keeps its last text.
        {"0,x,one,A,2,B,2,C,99999999999,D,", {{2, "C"}, {1, ""}}},
    };
    eng::Engine engine;
    engine.SetLogToStderr(false);
    for (const Case& c : cases) {
        Localizer::LoadFromText(c.resource);
        for (const Lookup& l : c.lookups) {
            EXPECT_EQ(Localizer::GetString(l.id), l.text) << "resource \"" << c.resource << "\" id " << l.id;
        }
    }
}

class LocalizerLoad : public ::testing::Test {
protected:
    void SetUp() override {
        mEngine.SetLogToStderr(false);
        mRoot = FreshScratchDir("localizer", "Localization");
        mEngine.GetResources().SetRoot(mRoot);
    }
    void Write(const std::string& aCode, const std::string& aText) {
        std::ofstream(mRoot / "Localization" / (aCode + "_lang.txt"), std::ios::binary) << aText;
    }

    eng::Engine mEngine;
    std::filesystem::path mRoot;
};

TEST_F(LocalizerLoad, LoadsTheLanguageResourceAndReplacesTheTable) {
    Write("en", "0,en,15,Options,");
    Write("de", "0,de,15,Optionen,");
    Localizer::Load(Localizer::German);
    EXPECT_EQ(Localizer::mActLanguage, Localizer::German);
    EXPECT_EQ(Localizer::GetString(15), "Optionen");
    // Italian is missing: the table is emptied all the same.
    Localizer::Load(Localizer::Italian);
    EXPECT_EQ(Localizer::mActLanguage, Localizer::Italian);
    EXPECT_EQ(Localizer::GetString(15), "No Language");
    Localizer::Load(Localizer::English);
    EXPECT_EQ(Localizer::GetString(15), "Options");
}

TEST_F(LocalizerLoad, AValueOutsideTheFourLoadsEnglish) {
    Write("en", "0,en,15,Options,");
    Write("de", "0,de,15,Optionen,");
    for (int value : {4, -1, 1000}) {
        Localizer::Load(Localizer::German);
        Localizer::Load(value);
        EXPECT_EQ(Localizer::mActLanguage, Localizer::English) << value;
        EXPECT_EQ(Localizer::GetString(15), "Options") << value;
    }
}

} // namespace
