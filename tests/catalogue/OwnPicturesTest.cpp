#include "ImageFiles.h"
#include "TestDir.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/PictureImport.h"
#include "catalogue/SaveData.h"
#include "platform/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class OwnPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDir = FreshScratchDir("ownpictures");
        SaveData::Init();
        OwnPictures::SetDataFolder(mDir);
    }
    // Every file below the data folder.
    std::vector<fs::path> Files() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(mDir)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    ImportOutcome Import(const std::vector<unsigned char>& aBytes) {
        return PictureImport::ImportBytes(aBytes, "photo.jpg");
    }

    fs::path mDir;
};

// A PNG header that claims aWidth x aHeight, with a token data chunk: the size is refused before any
// decoding could need the memory.
std::vector<unsigned char> ClaimedPng(int aWidth, int aHeight) {
    auto png = testimg::Png(testimg::Pattern(8, 8));
    const size_t ihdr = testimg::FindChunk(png, "IHDR");
    for (int k = 0; k < 4; ++k) {
        png[ihdr + 4 + size_t(k)] = static_cast<unsigned char>(uint32_t(aWidth) >> (24 - 8 * k));
        png[ihdr + 8 + size_t(k)] = static_cast<unsigned char>(uint32_t(aHeight) >> (24 - 8 * k));
    }
    return png;
}

} // namespace

// A file that is not a readable picture, too small or too large gets its reason, and nothing changes: no
// file is written, no picture is added.
TEST_F(OwnPicturesTest, RefusedFilesChangeNothing) {
    const auto goodJpeg = testimg::Jpeg(testimg::Pattern(600, 800));
    const auto goodPng = testimg::Png(testimg::Pattern(600, 800));
    auto damagedPng = goodPng;
    const size_t idat = testimg::FindChunk(damagedPng, "IDAT");
    for (size_t i = idat + 4; i < idat + 40; ++i) {
        damagedPng[i] = 0xA5;  // the compressed data's header and first blocks
    }
    auto damagedJpeg = goodJpeg;
    for (size_t i = 2; i < 200; ++i) {
        damagedJpeg[i] = 0x11;  // the tables before the frame
    }
    const std::string text = "holiday notes\n";
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        ImportResult result;
    };
    const std::vector<Case> cases{
        {"text", std::vector<unsigned char>(text.begin(), text.end()), ImportResult::NotAPicture},
        {"empty", {}, ImportResult::NotAPicture},
        {"damaged PNG", damagedPng, ImportResult::NotAPicture},
        {"damaged JPEG", damagedJpeg, ImportResult::NotAPicture},
        {"truncated JPEG", std::vector<unsigned char>(goodJpeg.begin(), goodJpeg.begin() + 3000), ImportResult::NotAPicture},
        {"truncated PNG", std::vector<unsigned char>(goodPng.begin(), goodPng.end() - 30), ImportResult::NotAPicture},
        {"tiny", testimg::Png(testimg::Pattern(299, 400)), ImportResult::TooSmall},
        {"low landscape", testimg::Jpeg(testimg::Pattern(800, 399)), ImportResult::TooSmall},
        {"huge", ClaimedPng(8000, 5001), ImportResult::TooLarge},
        {"a side too long", ClaimedPng(16385, 400), ImportResult::TooLong},
        {"too tall", ClaimedPng(400, 20000), ImportResult::TooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Import(c.bytes).result, c.result) << c.what;
    }
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(OwnPictures::mPictures.empty());
    EXPECT_TRUE(OwnPictures::mSeen.empty());

    // Just large enough, and just small enough, are taken.
    EXPECT_EQ(Import(testimg::Png(testimg::Pattern(300, 400))).result, ImportResult::Added);
    EXPECT_EQ(Import(ClaimedPng(8000, 5000)).result, ImportResult::NotAPicture);  // the size passes, the data not
}

TEST_F(OwnPicturesTest, APictureIsCroppedScaledAndNumberedAfterTheShippedOnes) {
    const testimg::Rgb landscape = testimg::Pattern(1600, 900);
    const ImportOutcome added = Import(testimg::Jpeg(landscape));
    ASSERT_EQ(added.result, ImportResult::Added);
    EXPECT_EQ(added.number, OwnPictures::FIRST_NUMBER);
    const std::vector<unsigned char> pictureFile = testimg::ReadFile(OwnPictures::PictureFile(added.number));
    const std::vector<unsigned char> thumbFile = testimg::ReadFile(OwnPictures::ThumbnailFile(added.number));
    const auto picture = eng::DecodeImage(pictureFile.data(), pictureFile.size());
    const auto thumb = eng::DecodeImage(thumbFile.data(), thumbFile.size());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(picture->GetWidth(), 600);
    EXPECT_EQ(picture->GetHeight(), 800);
    EXPECT_EQ(thumb->GetWidth(), 150);
    EXPECT_EQ(thumb->GetHeight(), 200);
    // The middle 675 of 1600 columns: red runs from about 255 x 462 / 1599 to 255 x 1137 / 1599.
    const auto px = picture->GetPixels();
    EXPECT_NEAR(px[400 * 600 + 0].r, 74, 4);
    EXPECT_NEAR(px[400 * 600 + 599].r, 181, 4);
    EXPECT_NEAR(px[400 * 600 + 300].r, 128, 4);

    // The same file again is refused; another takes the next number.
    EXPECT_EQ(Import(testimg::Jpeg(landscape)).result, ImportResult::Duplicate);
    EXPECT_EQ(Import(testimg::Png(testimg::Pattern(640, 480))).number, OwnPictures::FIRST_NUMBER + 1);
}

// The stored game's picture field ends at 127: a further picture is refused, and a removed one frees its
// number (and drops a stored game of it).
TEST_F(OwnPicturesTest, NumbersEndAtTheStoredFieldsLimit) {
    for (int n = OwnPictures::FIRST_NUMBER; n <= OwnPictures::LAST_NUMBER; ++n) {
        OwnPicture p;
        p.mNumber = n;
        p.mSource = uint64_t(n);
        OwnPictures::Add(p);
    }
    EXPECT_EQ(OwnPictures::mPictures.size(), size_t(OwnPictures::MAX_PICTURES));
    const auto photo = testimg::Jpeg(testimg::Pattern(600, 800));
    EXPECT_EQ(Import(photo).result, ImportResult::Full);
    EXPECT_TRUE(Files().empty());

    SaveData::mSavedGameBuffer = std::vector<int>{90 << 24, OwnPictures::PuzzleIdOf(90), 7, 0};
    EXPECT_TRUE(OwnPictures::Remove(90));
    EXPECT_FALSE(SaveData::mSavedGameBuffer);
    EXPECT_EQ(OwnPictures::FindByPuzzle(OwnPictures::PuzzleIdOf(90)), nullptr);
    const ImportOutcome added = Import(photo);
    EXPECT_EQ(added.result, ImportResult::Added);
    EXPECT_EQ(added.number, 90);
}

TEST_F(OwnPicturesTest, StoredRecordsRoundTripAndDamagedOnesAreLeftOut) {
    ASSERT_EQ(Import(testimg::Jpeg(testimg::Pattern(600, 800))).result, ImportResult::Added);
    ASSERT_EQ(Import(testimg::Jpeg(testimg::Pattern(700, 800))).result, ImportResult::Added);
    OwnPictures::SetLevel(51, 7);
    OwnPictures::SetShape(51, 8);
    OwnPictures::RecordFinish(OwnPictures::PuzzleIdOf(51), 7, 95);
    OwnPictures::RecordFinish(OwnPictures::PuzzleIdOf(51), 7, 120);  // slower: the best stays
    OwnPictures::RecordFinish(OwnPictures::PuzzleIdOf(51), 0, 0);    // times switched off: only played
    OwnPictures::RecordFinish(5, 7, 10);                             // a shipped puzzle: not an own one
    eng::PrefStore store;
    store.SetFile(mDir / "prefs");
    SaveData::Save(store);

    eng::PrefStore again;
    again.SetFile(mDir / "prefs");
    ASSERT_TRUE(again.Load());
    SaveData::Init();
    SaveData::Load(again);
    ASSERT_EQ(OwnPictures::mPictures.size(), 2u);
    const OwnPicture* p = OwnPictures::Find(51);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mLevel, 7);
    EXPECT_EQ(p->mShape, 8);
    EXPECT_EQ(p->mBestTime[7], 95);
    EXPECT_EQ(p->mBestTime[0], 0);
    EXPECT_EQ(p->mPlayed, (1 << 7) | 1);
    EXPECT_EQ(OwnPictures::mSeen.size(), 2u);
    const std::optional<PuzzleDesc> desc = OwnPictures::FindPuzzleDesc(OwnPictures::PuzzleIdOf(51));
    ASSERT_TRUE(desc.has_value());
    EXPECT_EQ(desc->mPictureNdx, 51);
    EXPECT_EQ(desc->mLevel, 7);
    EXPECT_EQ(desc->mShape, 8);
    // Each look-up is a value of its own: the next one leaves this one as it was.
    const std::optional<PuzzleDesc> other = OwnPictures::FindPuzzleDesc(OwnPictures::PuzzleIdOf(52));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->mPictureNdx, 52);
    EXPECT_EQ(desc->mPictureNdx, 51);
    EXPECT_EQ(desc->mShape, 8);

    // A record whose files are gone, a damaged record, a repeated number: left out; the rest loads.
    fs::remove(OwnPictures::PictureFile(52));
    const std::string times = ",0,0,0,0,0,0,0,0,0,0,0";
    again.SetString(OwnPictures::KEY_PICTURES, "51,2,5,0,1,2" + times + ",52,2,5,0,3,4" + times + ",51,2,5,0,5,6" +
                                                   times + ",60,11,5,0,7,8" + times);
    SaveData::Load(again);
    ASSERT_EQ(OwnPictures::mPictures.size(), 1u);
    EXPECT_EQ(OwnPictures::mPictures[0].mNumber, 51);
    // A damaged list is not read; the picture whose files are whole comes back from them.
    again.SetString(OwnPictures::KEY_PICTURES, "51,2,x");
    SaveData::Load(again);
    ASSERT_EQ(OwnPictures::mPictures.size(), 1u);
    EXPECT_EQ(OwnPictures::mPictures[0].mNumber, 51);
    EXPECT_EQ(OwnPictures::mPictures[0].mLevel, OwnPictures::DEFAULT_LEVEL);

    // A store of an earlier version has neither key and gets none.
    eng::PrefStore old;
    SaveData::Init();
    SaveData::Save(old);
    EXPECT_FALSE(old.HasKey(OwnPictures::KEY_PICTURES));
    EXPECT_FALSE(old.HasKey(OwnPictures::KEY_SEEN));
}

// Picture files no record lists (a store recovered from its generation before the pictures were added, or a
// store lost altogether): a whole pair comes back as a picture, what is left of a broken one is removed, and
// files the game does not write stay. A copy that does not own the store removes nothing.
TEST_F(OwnPicturesTest, PictureFilesWithoutARecordAreTakenBackOrRemoved) {
    for (int width : {600, 700, 800}) {
        ASSERT_EQ(Import(testimg::Jpeg(testimg::Pattern(width, 800))).result, ImportResult::Added);
    }
    eng::PrefStore store;
    store.SetFile(mDir / "prefs");
    SaveData::Save(store);
    const std::string onlyFirst = store.GetString(OwnPictures::KEY_PICTURES).substr(
        0, store.GetString(OwnPictures::KEY_PICTURES).find(",52,"));
    store.SetString(OwnPictures::KEY_PICTURES, onlyFirst);
    // Picture 53 cut short, a lone thumbnail 54, and files that are not the game's.
    const std::vector<unsigned char> whole = testimg::ReadFile(OwnPictures::PictureFile(53));
    testimg::WriteFile(OwnPictures::PictureFile(53), std::vector<unsigned char>(whole.begin(), whole.begin() + 500));
    fs::copy_file(OwnPictures::ThumbnailFile(51), OwnPictures::ThumbnailFile(54));
    testimg::WriteFile(OwnPictures::StoreFolder() / "notes.txt", {'h', 'i'});
    testimg::WriteFile(OwnPictures::StoreFolder() / "pic051.png", whole);

    eng::PrefStore shared = store;
    shared.SetShared();
    SaveData::Init();
    SaveData::Load(shared);
    EXPECT_EQ(OwnPictures::mPictures.size(), 2u);
    EXPECT_TRUE(fs::exists(OwnPictures::PictureFile(53)));
    EXPECT_TRUE(fs::exists(OwnPictures::ThumbnailFile(54)));

    SaveData::Init();
    SaveData::Load(store);
    ASSERT_EQ(OwnPictures::mPictures.size(), 2u);
    EXPECT_EQ(OwnPictures::mPictures[0].mNumber, 51);
    const OwnPicture* back = OwnPictures::Find(52);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mLevel, OwnPictures::DEFAULT_LEVEL);
    EXPECT_EQ(back->mShape, OwnPictures::DEFAULT_SHAPE);
    EXPECT_FALSE(back->IsPlayed());
    for (const fs::path& gone : {OwnPictures::PictureFile(53), OwnPictures::ThumbnailFile(53),
                                 OwnPictures::ThumbnailFile(54)}) {
        EXPECT_FALSE(fs::exists(gone)) << gone;
    }
    EXPECT_TRUE(fs::exists(OwnPictures::StoreFolder() / "notes.txt"));
    EXPECT_TRUE(fs::exists(OwnPictures::StoreFolder() / "pic051.png"));
    // Taken back for good: the next save lists it.
    SaveData::Save(store);
    EXPECT_NE(store.GetString(OwnPictures::KEY_PICTURES).find(",52,"), std::string::npos);
}
