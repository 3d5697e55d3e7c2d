/*
 * Keeps one cell of the selection page in step with the stored record of an own picture. The
 * chooser buttons write the new level or style through OwnPictures, save, and then call Refresh,
 * which reads the record again and rewrites labels, stars, done mark and box colour. The box holds
 * only the picture's number, no copy of the record, so Bind has to run before the buttons mean
 * anything. Removal takes two presses: the first only shows a question, the second deletes the
 * record and has the page rebuild its row.
 */
#include "pages/OwnPictureBox.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/PictureImport.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "cutting/CutStyles.h"
#include "cutting/Picture.h"
#include "pages/PageFields.h"
#include "pages/PageSelect.h"
#include "shell/Localizer.h"
#include "shell/MyTools.h"
#include "shell/Sfx.h"

namespace {

// Text ids of the cell.
constexpr int TEXT_BEST = 3;
constexpr int TEXT_TIME = 4;
constexpr int TEXT_PIECES = 70;
constexpr int TEXT_REMOVE_QUESTION = 71;
constexpr int TEXT_REMOVE = 72;
constexpr int TEXT_KEEP = 73;

// The row of stars before the best time.
constexpr float STAR_PITCH = 42.0f;
constexpr float STARS_WIDTH = 3.0f * STAR_PITCH;
constexpr float STARS_GAP = 6.0f;

} // namespace

OwnPictureBox::OwnPictureBox() {
    AddHandler("LevelDown", [this](int) { LevelDown(); });
    AddHandler("LevelUp", [this](int) { LevelUp(); });
    AddHandler("StyleDown", [this](int) { StyleDown(); });
    AddHandler("StyleUp", [this](int) { StyleUp(); });
    AddHandler("RemovePressed", [this](int) { RemovePressed(); });
    AddHandler("ConfirmRemove", [this](int) { ConfirmRemove(); });
    AddHandler("KeepPressed", [this](int) { KeepPressed(); });
}

int OwnPictureBox::PieceCount(int aLevel) {
    int columns = 0;
    int rows = 0;
    // A stored level counts from 0, while GetGrid wants a resolution that begins at RES_MIN.
    // PageGame::PageStart adds the same offset when it starts a puzzle.
    const int asked = aLevel + Picture::RES_MIN;
    if (!Picture::GetGrid(PictureImport::PICTURE_WIDTH, PictureImport::PICTURE_HEIGHT, asked, asked, true, columns,
                          rows)) {
        return 0;
    }
    return columns * rows;
}

std::string OwnPictureBox::PiecesText(int aLevel) {
    return std::to_string(PieceCount(aLevel)) + " " + Localizer::GetString(TEXT_PIECES);
}

void OwnPictureBox::Bind(int aNumber, PageSelect* aPage) {
    mNumber = aNumber;
    mPage = aPage;
    eng::Node* root = GetNode();
    MyTools::SetLabel(MyTools::FindObjectReq(root, "LabelQuestion"), Localizer::GetString(TEXT_REMOVE_QUESTION));
    MyTools::SetLabel(MyTools::FindObjectReq(MyTools::FindObjectReq(root, "ButtonYes"), "Label"),
                      Localizer::GetString(TEXT_REMOVE));
    MyTools::SetLabel(MyTools::FindObjectReq(MyTools::FindObjectReq(root, "ButtonNo"), "Label"),
                      Localizer::GetString(TEXT_KEEP));
    // The question starts hidden whatever state the node was in, so a box bound again does not
    // keep an open one.
    ShowConfirm(false);
    Refresh();
}

void OwnPictureBox::Refresh() {
    const OwnPicture* picture = OwnPictures::Find(mNumber);
    // Without a record the cell keeps what it showed before.
    if (picture == nullptr) {
        return;
    }
    eng::Node* root = GetNode();
    MyTools::SetLabel(MyTools::FindObjectReq(root, "LabelPieces"), PiecesText(picture->mLevel));
    const CutStyle* style = CutStyles::Find(picture->mShape);
    MyTools::SetLabel(MyTools::FindObjectReq(root, "LabelStyle"),
                      style != nullptr ? Localizer::GetString(style->mNameText) : std::string());
    // Best times are kept per level, so a step of the level chooser also changes the time shown.
    // The level must stay inside the array, which the wrap in StepLevel takes care of. A value of
    // 0 or less counts as no time yet.
    const int best = picture->mBestTime[size_t(picture->mLevel)];
    std::string bestText;
    const bool timed = SaveData::mShowTimes != 0 && best > 0;
    if (timed) {
        bestText = Localizer::GetString(TEXT_BEST) + " " + Localizer::GetString(TEXT_TIME) + " " +
                   MyTools::FormatTime(best);
    }
    eng::Node* label = MyTools::FindObjectReq(root, "LabelBest");
    MyTools::SetLabel(label, bestText);
    // The stars of the best time against the par time of as many pieces, left of the time; the pair
    // centred in the cell.
    if (eng::Node* stars = MyTools::FindObjectReq(root, "Stars")) {
        stars->SetActive(timed);
        if (timed && label != nullptr) {
            const int lit = PuzzleLoader::GetStarCount(Picture::GetParTime(PieceCount(picture->mLevel)), best);
            // Measured only after the label has its new text, since the layout below depends on
            // that width.
            const float width = float(MyTools::GetLabelWidth(label));
            // A label 100 wide gives 126 + 6 + 100 = 232 in total, so left is -116. The stars are
            // then centred at -95, -53 and -11 and the label at 66, which puts its right end at
            // 116.
            const float left = -(STARS_WIDTH + STARS_GAP + width) * 0.5f;
            for (int i = 1; i <= 3; ++i) {
                eng::Node* star = MyTools::FindObjectReq(stars, "Star" + std::to_string(i));
                MyTools::SetSprite(star, i <= lit ? mStarOn : mStarOff);
                MyTools::SetLocalX(star, left + STAR_PITCH * (float(i) - 0.5f));
            }
            MyTools::SetLocalX(label, left + STARS_WIDTH + STARS_GAP + width * 0.5f);
        } else {
            MyTools::SetLocalX(label, 0.0f);
        }
    }
    // A finished puzzle's mark, for the number of pieces chosen now.
    if (eng::Node* done = MyTools::FindObjectReq(root, "Done")) {
        // One bit per level: a value of 5 has bits 0 and 2 set and shows the mark at levels 0 and
        // 2 only.
        done->SetActive((picture->mPlayed & (1 << picture->mLevel)) != 0);
    }
    // The box's colour follows the number of pieces, as the shipped puzzles' follows their difficulty.
    if (PageSelect* page = mPage.Get()) {
        page->ColorizeBox(picture->mLevel <= 2 ? 1 : picture->mLevel <= 6 ? 2 : 3, root);
    }
}

void OwnPictureBox::StepLevel(int aBy) {
    Sfx::playSFX(SFX::Button);
    if (const OwnPicture* picture = OwnPictures::Find(mNumber)) {
        // The added LEVELS keeps the left side of % from going negative, as C++ would then give a
        // negative level. With eleven levels a step down from 0 gives 10, and a step up from 10
        // gives 0.
        OwnPictures::SetLevel(mNumber, (picture->mLevel + aBy + OwnPicture::LEVELS) % OwnPicture::LEVELS);
        SaveData::Save();
        Refresh();
    }
}

void OwnPictureBox::StepStyle(int aBy) {
    Sfx::playSFX(SFX::Button);
    if (const OwnPicture* picture = OwnPictures::Find(mNumber)) {
        // Wraps like the level: down from style 0 leads to the last style.
        OwnPictures::SetShape(mNumber, (picture->mShape + aBy + STYLE_COUNT) % STYLE_COUNT);
        SaveData::Save();
        Refresh();
    }
}

void OwnPictureBox::ShowConfirm(bool aOn) {
    if (eng::Node* confirm = MyTools::FindObjectReq(GetNode(), "Confirm")) {
        confirm->SetActive(aOn);
    }
}

void OwnPictureBox::RemovePressed() {
    Sfx::playSFX(SFX::Button);
    ShowConfirm(true);
}

void OwnPictureBox::KeepPressed() {
    Sfx::playSFX(SFX::Button);
    ShowConfirm(false);
}

void OwnPictureBox::ConfirmRemove() {
    Sfx::playSFX(SFX::Button);
    ShowConfirm(false);
    // When nothing was removed there is nothing to save and the row stays; the question is closed
    // already.
    if (!OwnPictures::Remove(mNumber)) {
        return;
    }
    SaveData::Save();
    if (PageSelect* page = mPage.Get()) {
        // Comes after Remove so that the new row is made without this picture, and last, so that
        // nothing of this box is used once the row has been rebuilt.
        page->RebuildRow();
    }
}

void OwnPictureBox::Register() {
    RegisterPage<OwnPictureBox>("OwnPictureBox", [](OwnPictureBox& aBox, const nlohmann::json& aFields,
                                                    eng::LoadContext& aCtx) {
        aBox.mStarOn = aCtx.ReadSprite(aFields, "mStarOn");
        aBox.mStarOff = aCtx.ReadSprite(aFields, "mStarOff");
    });
}
