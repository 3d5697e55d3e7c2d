#include "DecodeAhead.h"
#include "catalogue/OwnPictures.h"
#include "catalogue/PictureImport.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "platform/Engine.h"
#include "shell/Localizer.h"
#include "shell/Sfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int PUZZLE_COUNT = 50;
constexpr int PACK_COUNT = 12;
constexpr int BONUS_A = 41;
constexpr int BONUS_B = 42;

// The shipped catalogue, read through the engine's resources as start-up reads it.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        mEngine.SetLogToStderr(false);
        mEngine.GetResources().SetRoot(ZK_ASSET_DIR);
        PuzzleLoader::Clear();
        SaveData::Init();
        PuzzleLoader::Init();
    }
    void TearDown() override { PuzzleLoader::Clear(); }

    // Pieces of a board from the catalogue's level and square-cell switch on a 600 x 800 picture.
    static int Pieces(const PuzzleDesc& aDesc) {
        const int n = aDesc.mLevel + 3;
        if (!aDesc.mIsQuadratic) {
            return n * n;
        }
        const int w = 600 / n;
        int rows = n;
        while (800 / (rows + 1) >= w) {
            ++rows;
        }
        return std::min(n, 13) * std::min(rows, 13);
    }
    // Points of a completion without any time bonus.
    static int PointsWithoutTimeBonus(const PuzzleDesc& aDesc) {
        const int difficulty = aDesc.mDifficulty == 1 ? 0 : aDesc.mDifficulty == 2 ? 50 : 100;
        return Pieces(aDesc) + difficulty + (aDesc.mIsRotating ? 100 : 0);
    }

    eng::Engine mEngine;
};

TEST_F(ContentTest, CatalogueHoldsFiftyPuzzlesInTwelvePacks) {
    EXPECT_TRUE(mEngine.GetLog().empty()) << "the catalogue parses without complaint: " << mEngine.GetLog()[0];
    ASSERT_EQ(PuzzleLoader::mPuzzleDesc.size(), static_cast<size_t>(PUZZLE_COUNT));
    for (int slot = 0; slot < PUZZLE_COUNT; ++slot) {
        // Save slots must stay where they are across versions: puzzle id n sits in slot n - 1.
        const PuzzleDesc& desc = PuzzleLoader::mPuzzleDesc[static_cast<size_t>(slot)];
        EXPECT_EQ(desc.mId, slot + 1);
        EXPECT_EQ(desc.mPictureNdx, desc.mId);
        EXPECT_EQ(SaveData::mPuzzleId[static_cast<size_t>(slot)], slot + 1);
    }

    // The pack table in this folder (read by the picture generator) agrees with the shop.
    std::ifstream csv(std::filesystem::path(__FILE__).parent_path() / "picture_packs.csv");
    ASSERT_TRUE(csv.good());
    std::map<int, int> packOf;
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "picture,puzzle,pack,theme");
    while (std::getline(csv, line)) {
        std::istringstream fields(line);
        std::string picture, puzzle, pack;
        std::getline(fields, picture, ',');
        std::getline(fields, puzzle, ',');
        std::getline(fields, pack, ',');
        packOf[std::stoi(puzzle)] = std::stoi(pack);
    }
    EXPECT_EQ(packOf.size(), static_cast<size_t>(PUZZLE_COUNT));

    ASSERT_EQ(PuzzleLoader::GetPackCount(), PACK_COUNT);
    std::multiset<int> inPacks;
    for (int pack = 0; pack < PACK_COUNT; ++pack) {
        for (int ndx = 0; ndx < SaveData::PUZZLEINPACK; ++ndx) {
            const int id = PuzzleLoader::GetPuzzleId(pack, ndx);
            EXPECT_NE(PuzzleLoader::GetPuzzleDesc(id), nullptr) << "pack " << pack << " slot " << ndx;
            EXPECT_EQ(packOf[id], pack) << "puzzle " << id;
            inPacks.insert(id);
        }
    }
    EXPECT_EQ(inPacks.size(), 48u);
    EXPECT_EQ(std::set<int>(inPacks.begin(), inPacks.end()).size(), 48u) << "no puzzle in two packs";
    EXPECT_EQ(inPacks.count(BONUS_A) + inPacks.count(BONUS_B), 0u);
    EXPECT_EQ(packOf[BONUS_A], -1);
    EXPECT_EQ(packOf[BONUS_B], -1);
}

TEST_F(ContentTest, PuzzleSettingsCoverTheGame) {
    std::set<int> shapes;
    std::set<int> levels;
    int quadratic = 0;
    int slanting = 0;
    for (const PuzzleDesc& desc : PuzzleLoader::mPuzzleDesc) {
        EXPECT_GE(desc.mDifficulty, 1) << desc.mId;
        EXPECT_LE(desc.mDifficulty, 3) << desc.mId;
        EXPECT_GE(desc.mShape, 0) << desc.mId;
        EXPECT_LE(desc.mShape, 9) << desc.mId;
        EXPECT_GE(desc.mLevel, 0) << desc.mId;
        EXPECT_LE(desc.mLevel, 10) << desc.mId;
        // New games never rotate, so a rotation bonus would be points for nothing.
        EXPECT_FALSE(desc.mIsRotating) << desc.mId;
        // A par a good player can beat: several seconds per piece.
        EXPECT_GE(desc.mBaseTime, 5 * Pieces(desc)) << desc.mId;
        shapes.insert(desc.mShape);
        levels.insert(desc.mLevel);
        quadratic += desc.mIsQuadratic ? 1 : 0;
        slanting += desc.mIsSlanting ? 1 : 0;
    }
    EXPECT_EQ(shapes.size(), 10u) << "every cut style is used";
    EXPECT_EQ(levels.size(), 11u) << "every level from 0 to 10 is used";
    EXPECT_GT(quadratic, 0);
    EXPECT_GT(slanting, 0);

    // Difficulty rises across the packs.
    int previous = 0;
    for (int pack = 0; pack < PACK_COUNT; ++pack) {
        int sum = 0;
        for (int ndx = 0; ndx < SaveData::PUZZLEINPACK; ++ndx) {
            const PuzzleDesc* desc = PuzzleLoader::GetPuzzleDesc(PuzzleLoader::GetPuzzleId(pack, ndx));
            ASSERT_NE(desc, nullptr);
            sum += 10 * desc->mLevel + desc->mDifficulty;
        }
        EXPECT_GE(sum, previous) << "pack " << pack;
        previous = sum;
    }
}

TEST_F(ContentTest, EveryThresholdIsReachedByPlayingWhatIsListedBefore) {
    ASSERT_EQ(PuzzleLoader::GetPackCount(), PACK_COUNT);
    EXPECT_EQ(PuzzleLoader::GetShopDesc(0)->mUnlock, 0);
    for (int pack = 1; pack < PACK_COUNT; ++pack) {
        EXPECT_GT(PuzzleLoader::GetShopDesc(pack)->mUnlock, PuzzleLoader::GetShopDesc(pack - 1)->mUnlock) << pack;
        // Packs unlock in order: before this one, packs 0 .. pack - 1 are open. Collect what the selection
        // page lists then, as it does, and add one completion of each without any time bonus.
        SaveData::mShopFlag.fill(0);
        for (int open = 0; open < pack; ++open) {
            SaveData::SetPackUnlocked(open);
        }
        const int listed = SaveData::GetActivePuzzleCount();
        std::vector<int> ids{BONUS_A, BONUS_B};
        int handle = 0;
        for (int i = 0; i < listed; ++i) {
            ids.push_back(SaveData::GetNextPuzzleId(handle));
        }
        int points = 0;
        for (int id : ids) {
            const PuzzleDesc* desc = PuzzleLoader::GetPuzzleDesc(id);
            ASSERT_NE(desc, nullptr) << id;
            points += PointsWithoutTimeBonus(*desc);
        }
        EXPECT_LE(PuzzleLoader::GetShopDesc(pack)->mUnlock, points) << "pack " << pack;
    }
}

TEST_F(ContentTest, EveryLanguageHasEveryText) {
    std::vector<int> ids{0, 1, 2, 3, 4, 7, 8, 9, 11, 12, 14, 15, 22, 24, 25, 26, 27, 30, 31, 32, 33,
                         40, 41, 42, 43, 44, 45, 46};
    ids.insert(ids.end(), {50, 51});  // the rotation switch
    ids.insert(ids.end(), {220, 221, 222});  // the unlocked pack, the pack that opens next, "Tap to continue"
    ids.insert(ids.end(), {223, 224, 225, 226, 227});  // the three difficulties, a game going, "New game"
    ids.insert(ids.end(), {240, 241, 242, 243, 244, 245});  // the table chooser: its caption, the tables' names
    ids.insert(ids.end(), {246, 247});                      // the music switch
    for (int pack = 0; pack < PuzzleLoader::GetPackCount(); ++pack) {
        ids.push_back(PuzzleLoader::GetShopDesc(pack)->mNameId);
    }
    // "My pictures": the pack's name and how to add a picture, what came of a file, the word after the
    // number of pieces, the removal question and its answers, and the ten cut styles' names.
    for (int id : {60, 61, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89}) {
        ids.push_back(id);
    }
    // What became of the progress file, and the hint that closes its message.
    for (int id = 260; id <= 270; ++id) {
        ids.push_back(id);
    }
    // A side too long, a picture's progress, refusals told together and their count.
    ids.insert(ids.end(), {280, 281, 282, 283});
    ids.push_back(300);  // how to add a picture where the "+" opens a file picker (the web page)
    for (int language : {Localizer::English, Localizer::Hungarian, Localizer::German, Localizer::Italian}) {
        Localizer::Load(language);
        EXPECT_EQ(Localizer::mTable.size(), ids.size()) << Localizer::mFileNames[static_cast<size_t>(language)];
        for (int id : ids) {
            const std::string text = Localizer::GetString(id);
            EXPECT_TRUE(Localizer::mTable.count(id)) << Localizer::mFileNames[static_cast<size_t>(language)] << " " << id;
            EXPECT_FALSE(text.empty()) << id;
            // Line breaks belong between entries, never inside a text.
            EXPECT_EQ(text.find_first_of("\r\n\t"), std::string::npos) << id;
            EXPECT_NE(text.front(), ' ') << id;
            EXPECT_NE(text.back(), ' ') << id;
        }
        EXPECT_EQ(Localizer::GetString(31), "Magyar");
    }
    EXPECT_TRUE(mEngine.GetLog().empty());
}

TEST_F(ContentTest, EveryPictureAndThumbnailExists) {
    std::vector<std::string> paths;
    for (const PuzzleDesc& desc : PuzzleLoader::mPuzzleDesc) {
        paths.push_back("Pic/pic" + std::to_string(desc.mPictureNdx));
        paths.push_back("Pic/pic" + std::to_string(desc.mPictureNdx) + "_b");
    }
    const auto ahead = DecodeAhead(ZK_ASSET_DIR, paths);
    int thumbWidth = 0;
    int thumbHeight = 0;
    for (const PuzzleDesc& desc : PuzzleLoader::mPuzzleDesc) {
        const std::string path = "Pic/pic" + std::to_string(desc.mPictureNdx);
        const auto picture = mEngine.GetResources().LoadTexture(path);
        ASSERT_NE(picture, nullptr) << path;
        EXPECT_LT(desc.mPictureNdx, OwnPictures::FIRST_NUMBER) << "own pictures are numbered after the shipped ones";
        EXPECT_EQ(picture->GetWidth(), 600) << path;
        EXPECT_EQ(picture->GetHeight(), 800) << path;
        const auto thumb = mEngine.GetResources().LoadTexture(path + "_b");
        ASSERT_NE(thumb, nullptr) << path << "_b";
        if (thumbWidth == 0) {
            thumbWidth = thumb->GetWidth();
            thumbHeight = thumb->GetHeight();
            EXPECT_GT(thumbWidth, 0);
            EXPECT_LT(thumbWidth, 600);
            EXPECT_EQ(thumbWidth * 4, thumbHeight * 3) << "thumbnails keep the pictures' 3:4 shape";
        }
        EXPECT_EQ(thumb->GetWidth(), thumbWidth) << path << "_b";
        EXPECT_EQ(thumb->GetHeight(), thumbHeight) << path << "_b";
        mEngine.GetResources().UnloadUnused();
    }
    // Own pictures get thumbnails of the same size.
    EXPECT_EQ(thumbWidth, PictureImport::THUMB_WIDTH);
    EXPECT_EQ(thumbHeight, PictureImport::THUMB_HEIGHT);
}

TEST_F(ContentTest, EverySoundLoads) {
    for (const char* path : Sfx::CLIP_PATHS) {
        const auto clip = mEngine.GetResources().LoadAudioClip(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_FALSE(clip->samples.empty()) << path;
    }
}

} // namespace
