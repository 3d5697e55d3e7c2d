#include "GameFixture.h"
#include "ImageFiles.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/PuzzleLoader.h"
#include "pages/PageSelect.h"
#include "pages/PictureInbox.h"
#include "shell/Localizer.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class OwnPicturesGame : public GameFixture {
protected:
    void Drop(const fs::path& aFile) {
        mRun->PushDrop(aFile.string());
        mRun->Step(1);
        SettleImports();
    }
    // Runs frames until every file waiting to be made a picture is done and told, each frame only once the
    // work on the file has finished (so that the frames counted stay those of a fast machine).
    void SettleImports() {
        PictureInbox* inbox = Find("Inbox")->GetComponent<PictureInbox>();
        for (int i = 0; i < 3000 && inbox->IsBusy(); ++i) {
            while (!inbox->IsWorkReady()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            mRun->Step(1);
        }
        mRun->Step(1);
    }
    // The selection page, with the files of the inbox made into pictures.
    void OpenSelection() {
        Page::SetPage("Page_Select");
        mRun->Step(2);
        SettleImports();
    }
    eng::Node* Cell(int aNumber) { return Find("MyPicture_" + std::to_string(aNumber)); }
    eng::Node* In(eng::Node* aRoot, const std::string& aPath) {
        eng::Node* at = aRoot;
        size_t start = 0;
        while (at != nullptr && start <= aPath.size()) {
            const size_t end = std::min(aPath.find('/', start), aPath.size());
            at = MyTools::FindObjectReq(at, aPath.substr(start, end - start));
            start = end + 1;
        }
        return at;
    }
    // The selection page scrolled to own picture aNumber.
    void ShowCell(int aNumber) {
        Find("Page_Select")->GetComponent<PageSelect>()->ShowOwnPicture(aNumber);
        mRun->Step(1);
    }
    std::string Banner() { return TextOf(Find("LabelMessage")); }
    std::vector<unsigned char> Prefs() { return testimg::ReadFile(mDir / "prefs"); }
};

// A disk that fills up while a picture is written into aFolder: a tmpfs of 64 KiB mounted there where the test
// may mount, else the next picture's temporary file stands on /dev/full, where every write fails as on a full
// disk.
class FullDisk {
public:
    explicit FullDisk(const fs::path& aFolder) : mFolder(aFolder) {
        fs::create_directories(aFolder);
#ifndef __EMSCRIPTEN__
        mMounted = mount("tmpfs", aFolder.c_str(), "tmpfs", 0, "size=64k") == 0;
#endif
        if (!mMounted) {
            fs::path part = OwnPictures::PictureFile(51);
            part += ".part";
            fs::create_symlink("/dev/full", part);
        }
    }
    ~FullDisk() {
#ifndef __EMSCRIPTEN__
        if (mMounted) {
            umount2(mFolder.c_str(), MNT_DETACH);
        }
#endif
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    fs::path mFolder;
    bool mMounted = false;
};

std::vector<fs::path> FilesIn(const fs::path& aFolder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(aFolder, ec), end; !ec && it != end; it.increment(ec)) {
        files.push_back(it->path().filename());
    }
    return files;
}

} // namespace

// A photo dropped while the disk is full: nothing of it stays on the disk, no picture is recorded, and the
// player is told it could not be saved. Once there is room the same photo comes in.
TEST_F(OwnPicturesGame, APhotoOnAFullDiskLeavesNothingAndIsToldItCouldNotBeSaved) {
    OpenSelection();
    testimg::WriteFile(mDir / "drops" / "lake.jpg", testimg::Jpeg(testimg::Generated("Pic/pic14")));
    {
        FullDisk full(OwnPictures::StoreFolder());
        Drop(mDir / "drops" / "lake.jpg");
        EXPECT_EQ(Banner(), Localizer::GetString(69));
        EXPECT_EQ(TextOf(Find("LabelDetail")), "lake.jpg");
        EXPECT_TRUE(FilesIn(OwnPictures::StoreFolder()).empty());
        EXPECT_TRUE(OwnPictures::mPictures.empty());
        EXPECT_EQ(Cell(51), nullptr);
        Restart();  // nothing was recorded either
        EXPECT_TRUE(OwnPictures::mPictures.empty());
        OpenSelection();
    }
    fs::remove_all(OwnPictures::StoreFolder());
    mRun->Step(int(PictureInbox::MESSAGE_TIME * 30.0f) + 2);
    Drop(mDir / "drops" / "lake.jpg");
    EXPECT_EQ(Banner(), Localizer::GetString(63));
    EXPECT_NE(Cell(51), nullptr);
}

// A photo dropped while the main page shows opens the selection page, its row scrolled to the new box.
TEST_F(OwnPicturesGame, ADropOnTheMainPageOpensTheSelectionAtTheNewPicture) {
    Page::SetPage("Page_Main");
    mRun->Step(2);
    testimg::WriteFile(mDir / "drops" / "lake.jpg", testimg::Jpeg(testimg::Generated("Pic/pic14")));
    Drop(mDir / "drops" / "lake.jpg");
    SettleImports();
    Settle();
    ASSERT_EQ(Page::GetShownName(), "Page_Select");
    ASSERT_NE(Cell(51), nullptr);
    PageSelect* page = Find("Page_Select")->GetComponent<PageSelect>();
    const float shown = page->GetScrollOffset();
    ShowCell(51);
    EXPECT_GT(page->GetScrollOffset(), 0.0f);
    EXPECT_NEAR(shown, page->GetScrollOffset(), 1.0f);
    // The target was taken: the next visit starts where the row is, not at the picture again.
    page->SetScrollOffset(0.0f);
    Page::SetPage("Page_Main");
    mRun->Step(2);
    Page::SetPage("Page_Select");
    mRun->Step(2);
    EXPECT_LT(page->GetScrollOffset(), shown - 1.0f);
}

// A hundred files in the folder that the game cannot take (too small, or no pictures) are told in one
// banner with their count. The next run tells nothing of them; one of them changed since is looked at again.
TEST_F(OwnPicturesGame, ManyRefusedFilesAreToldOnceInOneBanner) {
    const std::string text = "shopping list";
    const auto tiny = testimg::Png(testimg::Pattern(200, 300));
    for (int i = 0; i < 100; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), i < 60 ? "tiny%02d.png" : "notes%02d.txt", i);
        testimg::WriteFile(mDir / "pictures" / name,
                           i < 60 ? tiny : std::vector<unsigned char>(text.begin(), text.end()));
    }
    // Counts the banners shown while the folder is looked at and for a while after.
    auto bannersWhileOpening = [&] {
        Page::SetPage("Page_Select");
        PictureInbox* inbox = Find("Inbox")->GetComponent<PictureInbox>();
        int shown = 0;
        bool was = false;
        std::string last;
        for (int frame = 0; frame < 3000 && (inbox->IsBusy() || frame < 400); ++frame) {
            while (!inbox->IsWorkReady()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            mRun->Step(1);
            const bool is = Find("Banner")->IsActiveSelf();
            if (is && (!was || Banner() != last)) {
                ++shown;
                last = Banner();
                EXPECT_EQ(Banner(), "100 files in the pictures folder were not added");
                EXPECT_EQ(TextOf(Find("LabelDetail")).rfind("100 files: ", 0), 0u) << TextOf(Find("LabelDetail"));
            }
            was = is;
        }
        return shown;
    };
    EXPECT_EQ(bannersWhileOpening(), 1);
    EXPECT_TRUE(OwnPictures::mPictures.empty());

    Restart();
    EXPECT_EQ(bannersWhileOpening(), 0);

    // A file changed since it was refused is a new file.
    testimg::WriteFile(mDir / "pictures" / "tiny07.png", testimg::Png(testimg::Pattern(600, 800)));
    Restart();
    OpenSelection();
    EXPECT_EQ(Banner(), Localizer::GetString(63));
    EXPECT_EQ(TextOf(Find("LabelDetail")), "tiny07.png");
    EXPECT_NE(Cell(51), nullptr);
}

// A 40-megapixel photo is made into a picture while the frames go on, the banner telling how far it is; then it
// is added as any other.
TEST_F(OwnPicturesGame, ALargePhotoIsMadeIntoAPictureWhileTheFramesGoOn) {
    OpenSelection();
    testimg::WriteFile(mDir / "drops" / "DSC_0042.jpg", testimg::Jpeg(testimg::Pattern(7744, 5164), 80));
    PictureInbox* inbox = Find("Inbox")->GetComponent<PictureInbox>();
    mRun->PushDrop((mDir / "drops" / "DSC_0042.jpg").string());
    int framesDuringWork = 0;
    std::vector<std::string> progress;
    mRun->Step(1);  // the drop arrives and the work begins
    while (inbox->IsBusy() && !inbox->IsWorkReady()) {
        mRun->Step(1);
        ++framesDuringWork;
        if (Find("Banner")->IsActiveSelf() && (progress.empty() || progress.back() != Banner())) {
            progress.push_back(Banner());
            EXPECT_EQ(TextOf(Find("LabelDetail")), "DSC_0042.jpg");
        }
    }
    EXPECT_GT(framesDuringWork, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().rfind("Adding the picture", 0), 0u) << progress.front();
    SettleImports();
    EXPECT_EQ(Banner(), Localizer::GetString(63));
    EXPECT_NE(Cell(51), nullptr);
}

// One photo put into the folder, a landscape one dropped on the window: both become puzzles. The first is
// played at the fewest pieces and finished (its best time kept at that level), the second left midway and
// continued after a restart.
TEST_F(OwnPicturesGame, PicturesFromTheFolderAndFromADropArePlayedFinishedAndContinued) {
    SaveData::mShowTimes = 1;
    testimg::WriteFile(mDir / "pictures" / "lake.jpg", testimg::Jpeg(testimg::Generated("Pic/pic14")));
    testimg::WriteFile(mDir / "elsewhere" / "wide.jpg",
                       testimg::Jpeg(testimg::Landscape(testimg::Generated("Pic/pic22"))));
    OpenSelection();
    ASSERT_NE(Cell(51), nullptr);
    EXPECT_EQ(Banner(), Localizer::GetString(63));
    EXPECT_EQ(TextOf(Find("LabelDetail")), "lake.jpg");
    Drop(mDir / "elsewhere" / "wide.jpg");
    ASSERT_NE(Cell(52), nullptr);
    mRun->Step(int(PictureInbox::QUEUED_TIME * 30.0f) + 1);  // the first message gives way to the second
    EXPECT_EQ(TextOf(Find("LabelDetail")), "wide.jpg");

    // The fewest pieces and another style, chosen at the box.
    ShowCell(51);
    eng::Node* box = Cell(51);
    EXPECT_EQ(TextOf(In(box, "Pieces/LabelPieces")), "30 " + Localizer::GetString(70));
    Click(In(box, "Pieces/ButtonLess"));
    Click(In(box, "Pieces/ButtonLess"));
    Click(In(box, "Style/ButtonMore"));
    EXPECT_EQ(TextOf(In(box, "Pieces/LabelPieces")), "12 " + Localizer::GetString(70));
    EXPECT_EQ(TextOf(In(box, "Style/LabelStyle")), Localizer::GetString(86));
    Click(In(box, "ButtonPlay"));
    Settle();
    ASSERT_EQ(Page::GetShownName(), "Page_Game");
    WaitForPlaying();
    EXPECT_EQ(PageGame::mPictureNdx, 51);
    EXPECT_EQ(Board()->mResX * Board()->mResY, 12);
    EXPECT_EQ(Board()->GetType(), STYLE(6));
    Solve();
    mRun->Step(1);
    EXPECT_EQ(Board()->GetGamePhase(), GamePhase::ToCenter);
    const int time = SaveData::mPlayTime;
    EXPECT_GT(time, 0);
    mRun->Step(80);  // the count has begun: everything is stored
    mRun->WriteShot(mDir / "finished.png");  // left in the scratch folder for a look
    // The par time of the catalogue's puzzles with as many pieces gives it a time bonus.
    const int par = Picture::GetParTime(12);
    EXPECT_GT(par, 0);
    EXPECT_EQ(Board()->GetTimeBonus(), int(double(par) * 1.25) - time);

    // The landscape picture, left midway.
    StartPuzzle(OwnPictures::PuzzleIdOf(52));
    EXPECT_EQ(PageGame::mPictureNdx, 52);
    const int pieces = Board()->mResX * Board()->mResY;
    Solve(pieces - 3);
    Page::SetPage("Page_Main");
    mRun->Step(2);
    ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());

    Restart();
    const OwnPicture* first = OwnPictures::Find(51);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mBestTime[0], time);
    EXPECT_TRUE(first->IsPlayed());
    ASSERT_TRUE(Interactable(Find("ButtonContinue")));
    Click(Find("ButtonContinue"));
    Settle(2);
    WaitForPlaying();
    EXPECT_EQ(PageGame::mPictureNdx, 52);
    EXPECT_EQ(Board()->mResX * Board()->mResY, pieces);
    EXPECT_EQ(GroupOfFirst(), 3);

    // The first picture's box shows its best time at its level.
    Page::SetPage("Page_Select");
    mRun->Step(1);
    ShowCell(51);
    EXPECT_EQ(TextOf(In(Cell(51), "LabelBest")),
              Localizer::GetString(3) + " " + Localizer::GetString(4) + " " + MyTools::FormatTime(time));
    // With its stars against that par time, and the finished mark of that level.
    const int lit = PuzzleLoader::GetStarCount(par, time);
    EXPECT_GT(lit, 0);
    for (int i = 1; i <= 3; ++i) {
        const auto* star = In(Cell(51), "Stars/Star" + std::to_string(i))->GetComponent<eng::Image>();
        EXPECT_EQ(star->sprite->path, i <= lit ? "Ui/star_on" : "Ui/star_off") << i;
    }
    EXPECT_TRUE(In(Cell(51), "Stars")->IsActiveInHierarchy());
    EXPECT_TRUE(In(Cell(51), "Done")->IsActiveInHierarchy());
    // Another number of pieces has neither yet.
    Click(In(Cell(51), "Pieces/ButtonMore"));
    EXPECT_FALSE(In(Cell(51), "Done")->IsActiveInHierarchy());
    EXPECT_FALSE(In(Cell(51), "Stars")->IsActiveInHierarchy());
}

// Removing asks first; a removed picture's files go, and the folder's file does not bring it back.
TEST_F(OwnPicturesGame, RemovingAPictureAsksFirstAndItStaysGone) {
    testimg::WriteFile(mDir / "pictures" / "lake.jpg", testimg::Jpeg(testimg::Pattern(900, 1200)));
    OpenSelection();
    ShowCell(51);
    eng::Node* box = Cell(51);
    ASSERT_NE(box, nullptr);
    Click(In(box, "ButtonRemove"));
    EXPECT_TRUE(In(box, "Confirm")->IsActiveSelf());
    Click(In(box, "Confirm/ButtonNo"));
    EXPECT_FALSE(In(box, "Confirm")->IsActiveSelf());
    EXPECT_NE(OwnPictures::Find(51), nullptr);
    Click(In(box, "ButtonRemove"));
    Click(In(box, "Confirm/ButtonYes"));
    mRun->Step(1);
    EXPECT_EQ(Cell(51), nullptr);
    EXPECT_FALSE(fs::exists(OwnPictures::PictureFile(51)));
    EXPECT_FALSE(fs::exists(OwnPictures::ThumbnailFile(51)));

    Restart();
    OpenSelection();
    EXPECT_EQ(Cell(51), nullptr);
    EXPECT_TRUE(OwnPictures::mPictures.empty());
    EXPECT_NE(Find("MyPictures"), nullptr);  // the cover still tells how to add one
}

// Damaged, cut-short, tiny and non-picture files each give their message and change nothing stored.
TEST_F(OwnPicturesGame, RefusedDropsTellWhyAndChangeNothing) {
    Page::SetPage("Page_Select");
    mRun->Step(2);
    SaveData::Save();
    const std::vector<unsigned char> before = Prefs();
    const auto jpeg = testimg::Jpeg(testimg::Pattern(600, 800));
    auto damaged = testimg::Png(testimg::Pattern(600, 800));
    for (size_t i = testimg::FindChunk(damaged, "IDAT") + 4; i < damaged.size() - 20; i += 7) {
        damaged[i] = 0xFF;
    }
    const std::string text = "not a picture";
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int message;
    };
    const std::vector<Case> cases{
        {"damaged.png", damaged, 64},
        {"cut.jpg", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)), 64},
        {"tiny.png", testimg::Png(testimg::Pattern(200, 300)), 65},
        {"notes.txt", std::vector<unsigned char>(text.begin(), text.end()), 64},
        // Few pixels, but a side over 16384: told about the side, not about megapixels.
        {"panorama.png", testimg::Png(testimg::Pattern(16385, 400)), 280},
    };
    for (const Case& c : cases) {
        testimg::WriteFile(mDir / "drops" / c.name, c.bytes);
        Drop(mDir / "drops" / c.name);
        EXPECT_EQ(Banner(), Localizer::GetString(c.message)) << c.name;
        EXPECT_EQ(TextOf(Find("LabelDetail")), c.name);
        mRun->Step(int(PictureInbox::MESSAGE_TIME * 30.0f) + 2);  // the banner goes
        EXPECT_FALSE(Find("Banner")->IsActiveSelf()) << c.name;
    }
    Drop(mDir / "drops");  // a folder is no picture either
    EXPECT_EQ(Banner(), Localizer::GetString(64));
    EXPECT_TRUE(OwnPictures::mPictures.empty());
    EXPECT_FALSE(fs::exists(OwnPictures::StoreFolder()));
    EXPECT_EQ(Prefs(), before);
    EXPECT_EQ(Find("MyPicture_51"), nullptr);
}
