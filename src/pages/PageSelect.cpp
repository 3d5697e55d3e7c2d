/*
 * Builds a horizontal row of cells from the save data, the puzzle catalogue and the player's own
 * pictures, and turns a click or key press on a cell into a game start. BuildRow sizes the row and
 * adds the cells. From then on a cell's place is its index times CELL_PITCH, and scrolling,
 * gliding and playing all work from that offset. Each frame Update runs the keys' glide first and
 * lets the magnet move the row only when no glide is under way. Cells carry their puzzle id in a
 * ButtonClicked relay, where the sign selects continuing or starting afresh, and ButtonClicked
 * passes the choice to PageGame's static settings before the fade leads to the game page.
 */
#include "pages/PageSelect.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "pages/PageFields.h"
#include "platform/JsonFields.h"
#include "pages/OwnPictureBox.h"
#include "pages/PageGame.h"
#include "pages/PictureInbox.h"
#include "cutting/Picture.h"
#include "play/KeptGames.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "shell/Fader.h"
#include "shell/Localizer.h"
#include "shell/MyTools.h"
#include "shell/Relays.h"
#include "shell/Sfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Null when the node is unset or has no scroll view, so callers test one pointer for both cases.
eng::ScrollView* ScrollOf(const eng::NodeRef& aNode) {
    return aNode ? aNode->GetComponent<eng::ScrollView>() : nullptr;
}

// Keys into the Localizer's string table. They must match the numbering of the language data.
constexpr int TEXT_MY_PICTURES = 60;
constexpr int TEXT_HOW_TO_ADD = 61;
constexpr int TEXT_OPENS_NEXT = 221;
constexpr int TEXT_HOW_TO_PICK = 300;
constexpr int TEXT_PIECES = 70;
constexpr int TEXT_EASY = 223;  // 224 medium, 225 hard follow
constexpr int TEXT_IN_PROGRESS = 226;
constexpr int TEXT_NEW_GAME = 227;
// The "+" of My pictures, where the platform has a file picker: no puzzle has this id.
constexpr int ADD_PICTURE_ID = 0;

// A folder path in lines that fit aLabel's width, broken after a separator.
std::string BreakPath(eng::Node* aLabel, const std::string& aPath) {
    // Without a Text component nothing can be measured, so the path comes back unbroken.
    auto* text = aLabel->GetComponent<eng::Text>();
    if (text == nullptr) {
        return aPath;
    }
    const float width = aLabel->GetRect().w;
    // Measures by writing the trial line into the label itself, so the label holds a leftover
    // trial afterwards. The caller has to set the returned text, as AddOwnCover does.
    auto fits = [&](const std::string& aLine) {
        text->text = aLine;
        return text->GetPreferredWidth() <= width;
    };
    std::string lines;
    std::string current;
    size_t start = 0;
    while (start < aPath.size()) {
        size_t end = aPath.find_first_of("/\\", start);
        // The separator stays with the piece before it: "/home/pics" is taken as "/", "home/" and
        // "pics". The last piece, which has no separator after it, runs to the end of the path.
        end = end == std::string::npos ? aPath.size() : end + 1;
        const std::string piece = aPath.substr(start, end - start);
        start = end;
        // The first piece is taken without measuring, which avoids an empty first line. A single
        // piece wider than the label is never split: it gets a line to itself and sticks out.
        if (current.empty() || fits(current + piece)) {
            current += piece;
        } else {
            lines += current + "\n";
            current = piece;
        }
    }
    return lines + current;
}

} // namespace

// The handler names are the strings by which the page's buttons reach it, so they have to match
// the names used in the page's data. MenuPressed ignores the id it is sent.
PageSelect::PageSelect() {
    AddHandler("ButtonClicked", [this](int aId) { ButtonClicked(aId); });
    AddHandler("MenuPressed", [this](int) { MenuPressed(); });
}

float PageSelect::GetGridWidth() const { return Grid ? Grid->Layout().sizeDelta.x : 0.0f; }

// The offset is in layout units, with 0 at the first cell and CELL_PITCH more for each following
// one. It reads 0 when there is no scroll view or no grid.
float PageSelect::GetScrollOffset() const {
    const eng::ScrollView* view = ScrollOf(ScrollView);
    return view != nullptr ? view->GetHorizontalNormalizedPosition() * GetGridWidth() : 0.0f;
}

void PageSelect::SetScrollOffset(float aOffset) {
    eng::ScrollView* view = ScrollOf(ScrollView);
    const float width = GetGridWidth();
    // The width is the divisor, so a row that has not been given its width yet leaves the position
    // untouched.
    if (view != nullptr && width > 0.0f) {
        view->SetHorizontalNormalizedPosition(aOffset / width);
    }
}

// The row can only be scrolled once BuildRow has set its width, so both scroll requests come after
// it. The own picture's request comes last and wins over the default position.
void PageSelect::PageStart() {
    GetEngine().GetResources().UnloadUnused();
    SetLabels();
    // Pictures the player put into the data folder since the last look are made into puzzles.
    PictureInbox::EnqueueInbox();
    // The cells show the games going: damaged ones are dropped first, each on its own.
    PageGame::CheckStoredGame();
    KeptGames::CheckAll();
    BuildRow();
    // No puzzle has been chosen yet: puzzle 1 becomes the current one and the row shows its first
    // cell. In other cases this step leaves the scroll position alone.
    if (PageGame::mPuzzleId <= 0) {
        PageGame::mPuzzleId = 1;
        ScrollTo(1);
    }
    // The request is cleared before it is used, so it serves one start only.
    if (mScrollToPicture > 0) {
        const int number = mScrollToPicture;
        mScrollToPicture = 0;
        ScrollToOwnPicture(number);
    }
}

// Collects the ids first and creates the nodes afterwards, because the row's width depends on how
// many cells there will be. It only adds cells: old ones have to be destroyed beforehand, as
// RebuildRow and PageStop do.
void PageSelect::BuildRow() {
    const int n = SaveData::GetActivePuzzleCount();
    const int m = SaveData::GetPacksForSaleCount();
    std::vector<int> packs;
    int packHandle = 0;
    for (int i = 0; i < m; ++i) {
        packs.push_back(SaveData::GetNextPackNdx(packHandle));
    }
    std::vector<int> puzzles;
    int puzzleHandle = 0;
    for (int i = 0; i < n; ++i) {
        puzzles.push_back(SaveData::GetNextPuzzleId(puzzleHandle));
    }
    // The cells in row order: the listed puzzles, the two bonus puzzles after the fourth, then the locked
    // packs. Puzzles the catalogue does not know get no cell and leave no gap.
    std::vector<int> cells;
    for (size_t j = 0; j < puzzles.size(); ++j) {
        if (PuzzleLoader::GetPuzzleDesc(puzzles[j]) != nullptr) {
            cells.push_back(puzzles[j]);
        }
        // Counts listed puzzles, including ones the catalogue does not know. With fewer than four
        // listed puzzles the bonus cells do not appear at all.
        if (j == 3) {
            for (int bonus : {41, 42}) {
                if (PuzzleLoader::GetPuzzleDesc(bonus) != nullptr) {
                    cells.push_back(bonus);
                }
            }
        }
    }
    // The row gets its width before the cells: they are placed against the row's centre, which moves
    // with its width. "My pictures" adds its cover and one cell per own picture.
    const int cellCount = int(cells.size() + packs.size() + 1 + OwnPictures::mPictures.size());
    if (Grid) {
        // Ten cells give 384 + 7680 - 921 = 7143 units.
        Grid->Layout().sizeDelta = {float(FIRST_CELL_X + int(CELL_PITCH) * cellCount - GRID_END_TRIM), 0.0f};
    }
    int x = FIRST_CELL_X;
    // Every id in cells was found in the catalogue above, so the description can be dereferenced
    // here without another test.
    for (int id : cells) {
        AddPuzzle(*PuzzleLoader::GetPuzzleDesc(id), id, x);
        x += int(CELL_PITCH);
    }
    for (int pack : packs) {
        AddPack(pack, x);
        x += int(CELL_PITCH);
    }
    AddOwnCover(x);
    x += int(CELL_PITCH);
    for (const OwnPicture& picture : OwnPictures::mPictures) {
        AddOwnPicture(picture.mNumber, x);
        x += int(CELL_PITCH);
    }
}

// The offset is read before anything changes, because it is computed from the row's present width.
// Destroyed cells can remain among the children for a while, marked as pending, which is why the
// methods that count cells skip those.
void PageSelect::RebuildRow() {
    const float offset = GetScrollOffset();
    MyTools::DestroyChildren(Grid.Get());
    BuildRow();
    // The same place in the row, or its last cell when the row got shorter.
    const float last = std::max(0.0f, GetGridWidth() + float(GRID_END_TRIM - FIRST_CELL_X) - CELL_PITCH);
    if (eng::ScrollView* view = ScrollOf(ScrollView)) {
        // Leftover scrolling speed would otherwise carry the row away from the position set next.
        view->StopMovement();
    }
    SetScrollOffset(std::min(offset, last));
}

void PageSelect::ShowOwnPicture(int aNumber) {
    // Drops a scroll request still waiting for the next page start, since the row is scrolled
    // right here.
    mScrollToPicture = 0;
    RebuildRow();
    ScrollToOwnPicture(aNumber);
}

// Finds the cell by the name AddOwnPicture gave it. If there is no such cell the row stays where
// it is.
void PageSelect::ScrollToOwnPicture(int aNumber) {
    if (!Grid) {
        return;
    }
    const std::string name = "MyPicture_" + std::to_string(aNumber);
    int index = 0;
    for (int i = 0; i < Grid->GetChildCount(); ++i) {
        eng::Node* cell = Grid->GetChild(i);
        // Cells about to go take up no place in the new row. Counting them after a rebuild would
        // shift the index by the whole old row.
        if (cell->IsDestroyPending()) {
            continue;
        }
        if (cell->GetName() == name) {
            // The index counts from 0 and ScrollTo from 1.
            ScrollTo(index + 1);
            return;
        }
        ++index;
    }
}

// Besides the cells, the glide and the partly turned wheel are dropped, so the next visit does not
// start by moving towards an old target.
void PageSelect::PageStop() {
    MyTools::DestroyChildren(Grid.Get());
    mGlideTarget = -1.0f;
    mWheelRest = 0.0f;
}

// DoKeys can start, advance or end a glide, so the glide is tested after it. Running both in one
// frame would have the magnet pull against the keys' target.
void PageSelect::Update() {
    if (BackPressed()) {
        MenuPressed();
    }
    DoKeys();
    if (!IsGliding()) {
        DoMagnet();
    }
}

// Uses the same counting as GetCellCount and ScrollToOwnPicture, leaving out cells pending
// destruction, so indices agree between them. An index past the end gives null.
eng::Node* PageSelect::CellNode(int aIndex) const {
    if (!Grid || aIndex < 0) {
        return nullptr;
    }
    int index = 0;
    for (int i = 0; i < Grid->GetChildCount(); ++i) {
        eng::Node* cell = Grid->GetChild(i);
        if (cell->IsDestroyPending()) {
            continue;
        }
        if (index == aIndex) {
            return cell;
        }
        ++index;
    }
    return nullptr;
}

int PageSelect::GetCellCount() const {
    int count = 0;
    // The grid is part of the loop condition, so a page without one counts 0 cells.
    for (int i = 0; Grid && i < Grid->GetChildCount(); ++i) {
        count += Grid->GetChild(i)->IsDestroyPending() ? 0 : 1;
    }
    return count;
}

// Rounds to the nearest cell: offset 1200 is 1.56 pitches and gives cell 2. The result stays
// within the row, and an empty row gives 0, for which CellNode returns null.
int PageSelect::CellAt(float aOffset) const {
    const int last = std::max(GetCellCount() - 1, 0);
    return std::clamp(int(std::lround(aOffset / CELL_PITCH)), 0, last);
}

// Only sets the target; DoKeys moves the row there over the following frames. A target is never
// negative, which is what lets -1 stand for no glide.
void PageSelect::GlideToCell(int aIndex) {
    const int last = std::max(GetCellCount() - 1, 0);
    mGlideTarget = float(std::clamp(aIndex, 0, last)) * CELL_PITCH;
    if (eng::ScrollView* view = ScrollOf(ScrollView)) {
        view->StopMovement();
    }
}

// The step shrinks as the target nears: from 0 to 768 it is 38.4 units, while from 760 to 768 the
// 0.4 is raised to 1.5. Without the minimum the row would creep ever more slowly. The step is per
// call and does not depend on the frame time.
float PageSelect::GlideStep(float aFrom, float aTo) {
    float e = (aTo - aFrom) * 0.05f;
    if (e < 0.0f && e > -1.5f) {
        e = -1.5f;
    } else if (e >= 0.0f && e < 1.5f) {
        e = 1.5f;
    }
    // When the rest of the way is no longer than the step, the exact target is returned. This
    // prevents overshooting and lets DoKeys recognise arrival by plain equality.
    return std::abs(aTo - aFrom) <= std::abs(e) ? aTo : aFrom + e;
}

// Gathers wheel and keys into one count of cells, sets the target, handles Enter, then advances
// the glide by one step. A glide started by a key therefore already moves in the same frame.
void PageSelect::DoKeys() {
    const eng::Input& input = GetEngine().GetInput();
    // From where a glide under way is going, so that quick presses add up.
    const int at = CellAt(IsGliding() ? mGlideTarget : GetScrollOffset());
    // Fractions of a notch are kept for later frames: a wheel value of 2.5 moves two cells back
    // and leaves 0.5.
    mWheelRest += input.GetMouseWheel();
    int steps = 0;
    while (mWheelRest >= 1.0f) {  // away from the player: back along the row
        mWheelRest -= 1.0f;
        --steps;
    }
    while (mWheelRest <= -1.0f) {
        mWheelRest += 1.0f;
        ++steps;
    }
    for (eng::Key key : {eng::Key::Right, eng::Key::Down, eng::Key::PageDown}) {
        steps += input.GetKeyDown(key) ? 1 : 0;
    }
    for (eng::Key key : {eng::Key::Left, eng::Key::Up, eng::Key::PageUp}) {
        steps -= input.GetKeyDown(key) ? 1 : 0;
    }
    // Home takes precedence over End, and either one discards the steps collected in this frame.
    if (input.GetKeyDown(eng::Key::Home)) {
        GlideToCell(0);
    } else if (input.GetKeyDown(eng::Key::End)) {
        GlideToCell(GetCellCount() - 1);
    } else if (steps != 0) {
        GlideToCell(at + steps);
    }
    // Alt with Enter switches fullscreen; Enter alone plays.
    if (input.GetKeyDown(eng::Key::Return) && !input.GetKey(eng::Key::Alt)) {
        // The cell is worked out again, because a key in this same frame may have set a new
        // target. During a glide Enter plays the cell the row is heading for, not the one passing
        // by.
        PlayCellAt(CellAt(IsGliding() ? mGlideTarget : GetScrollOffset()));
    }
    if (!IsGliding()) {
        return;
    }
    // A finger or a button on the row takes it back.
    if (input.GetMouseButton(0) || input.GetTouchCount() > 0) {
        mGlideTarget = -1.0f;
        return;
    }
    const float next = GlideStep(GetScrollOffset(), mGlideTarget);
    SetScrollOffset(next);
    // Compares the computed step, not the offset read back from the scroll view, whose conversion
    // to a normalised position and back may round.
    if (next == mGlideTarget) {
        mGlideTarget = -1.0f;
    }
}

// Takes the id from the cell's node name, so the prefixes must stay the same as those in AddPuzzle
// and AddOwnPicture, and the lengths 7 and 10 must follow them. "Puzzle_41" plays puzzle 41. The
// cover's name "MyPictures" differs from "MyPicture_" in its last character and is passed over.
void PageSelect::PlayCellAt(int aIndex) {
    const eng::Node* cell = CellNode(aIndex);
    if (cell == nullptr) {
        return;
    }
    // The cell's own play button says which puzzle it plays; packs and the cover have none.
    const std::string& name = cell->GetName();
    if (name.rfind("Puzzle_", 0) == 0) {
        int id = 0;
        if (SaveData::ParseInt(std::string_view(name).substr(7), id)) {
            ButtonClicked(id);
        }
    } else if (name.rfind("MyPicture_", 0) == 0) {
        int number = 0;
        if (SaveData::ParseInt(std::string_view(name).substr(10), number)) {
            ButtonClicked(OwnPictures::PuzzleIdOf(number));
        }
    }
}

void PageSelect::SetLabels() {
    MyTools::SetLabel(LabelTitle.Get(), Localizer::GetString(11));
    MyTools::SetLabel(LabelDesc.Get(), Localizer::GetString(12));
    MyTools::SetLabel(LabelMenu.Get(), Localizer::GetString(14));
    MyTools::SetLabel(LabelPoints.Get(), Localizer::GetString(40) + " " + std::to_string(SaveData::mScore));
    // The sign stands 7 units after the points text, so it is placed once the text is set and its
    // width can be measured.
    if (eng::Node* sign = PointsSign.Get(); sign != nullptr && LabelPoints) {
        MyTools::SetLocalX(sign, LabelPoints->GetLocalPosition().x + float(MyTools::GetLabelWidth(LabelPoints.Get())) + 7.0f);
    }
    if (eng::Node* line = Line.Get(); line != nullptr && LabelDesc) {
        // The label's width is measured unscaled; multiplying by the label's scale makes the line
        // as long as the text appears.
        line->Layout().sizeDelta.x = LabelDesc->GetLocalScale().x * float(MyTools::GetLabelWidth(LabelDesc.Get()));
    }
}

// A cell is made of two templates: the box with picture, details and times, and below it the base
// with the play button. A missing box still leaves a playable cell, while a missing base or relay
// is logged and leaves a cell that cannot be clicked.
void PageSelect::AddPuzzle(const PuzzleDesc& aDesc, int aId, int aX) {
    if (!Grid) {
        return;
    }
    const bool played = SaveData::IsPuzzlePlayed(aId);
    bool going = false;
    eng::Node* cell = MyTools::AddChild(Grid.Get(), "Puzzle_" + std::to_string(aId));
    cell->SetLocalPosition({float(aX), 0.0f, 0.0f});
    eng::Node* box = MyTools::AddChildPrefab(cell, played ? "Prefabs/BoxOpenedUUI" : "Prefabs/BoxClosedUUI");
    if (box != nullptr) {
        ColorizeBox(aDesc.mDifficulty, box);
        SetPicture(aDesc.mPictureNdx, box);
        ShowPuzzleInfo(aDesc, box);
        going = ShowGameGoing(aId, box);
        eng::Node* panel = MyTools::FindObjectReq(box, "TimePanel");
        if (played && SaveData::mShowTimes != 0) {
            eng::Node* best = MyTools::FindObjectReq(box, "LabelBest");
            eng::Node* time = MyTools::FindObjectReq(box, "LabelTime");
            MyTools::SetLabel(best, Localizer::GetString(3));
            MyTools::SetLabel(time, Localizer::GetString(4));
            // The two words stand either side of the middle: the pair is centred under the stars as a
            // whole, however unequal the words ("Legjobb idő").
            if (best != nullptr && time != nullptr) {
                // Half the difference of the widths: words 100 and 60 wide both move 20 units
                // right, which puts the middle of the pair at the centre.
                const float shift = float(MyTools::GetLabelWidth(best) - MyTools::GetLabelWidth(time)) * 0.5f;
                MyTools::SetLocalX(best, best->GetLocalPosition().x + shift);
                MyTools::SetLocalX(time, time->GetLocalPosition().x + shift);
            }
            const int t = SaveData::GetPuzzleTime(aId);
            MyTools::SetLabel(MyTools::FindObjectReq(box, "LabelNumber"), MyTools::FormatTime(t));
            const int stars = PuzzleLoader::GetStarCount(aDesc.mBaseTime, t);
            // Only the stars earned are switched to the bright sprite; the others keep the
            // template's look.
            for (int i = 1; i <= stars; ++i) {
                MyTools::SetSprite(MyTools::FindObjectReq(box, "Star" + std::to_string(i)), mStarHigh);
            }
        } else if (panel != nullptr) {
            // The times are hidden for a puzzle not yet finished and also when the player has
            // turned times off.
            panel->SetActive(false);
        }
    }
    eng::Node* base = MyTools::AddChildPrefab(cell, "Prefabs/BoxBaseUUI");
    if (base == nullptr) {
        GetEngine().Log("PageSelect: no template Prefabs/BoxBaseUUI");
        return;
    }
    base->SetLocalPosition({0.0f, -110.0f, 0.0f});
    eng::Node* button = MyTools::FindObjectReq(base, "Button");
    ::ButtonClicked* relay = button != nullptr ? button->GetComponent<::ButtonClicked>() : nullptr;
    if (relay == nullptr) {
        GetEngine().Log("PageSelect: Prefabs/BoxBaseUUI has no Button with a ButtonClicked relay");
        return;
    }
    // The relay sends this id to the receiver's ButtonClicked handler, so each cell's button
    // reaches the one page with its own puzzle.
    relay->mId = aId;
    relay->Receiver = GetNode();
    ShowNewGame(base, aId, going);
}

void PageSelect::ShowNewGame(eng::Node* aRoot, int aId, bool aGoing) {
    eng::Node* fresh = MyTools::FindObjectReq(aRoot, "NewGame");
    if (fresh == nullptr) {
        return;
    }
    fresh->SetActive(aGoing);
    MyTools::SetLabel(MyTools::FindObjectReq(fresh, "Label"), Localizer::GetString(TEXT_NEW_GAME));
    if (::ButtonClicked* relay = fresh->GetComponent<::ButtonClicked>()) {
        // The negated id is the sign to start afresh: puzzle 12 sends -12. This needs ids above 0,
        // as 0 is kept for adding a picture.
        relay->mId = -aId;
        relay->Receiver = GetNode();
    }
}

// The level asks for the same number of columns and rows, and GetGrid decides the actual ones from
// the picture's proportions and the piece shape. Six columns by four rows give 24. Where no grid
// is possible the count is 0.
int PageSelect::PieceCount(const PuzzleDesc& aDesc) {
    const int asked = aDesc.mLevel + Picture::RES_MIN;
    int columns = 0;
    int rows = 0;
    if (!Picture::GetGrid(Picture::PIC_X, Picture::PIC_Y, asked, asked, aDesc.mIsQuadratic, columns, rows)) {
        return 0;
    }
    return columns * rows;
}

void PageSelect::ShowPuzzleInfo(const PuzzleDesc& aDesc, eng::Node* aBox) {
    // The difficulty in a word as well as by the box's colour, which not every player tells apart.
    const int difficulty = aDesc.mDifficulty == 1 ? 0 : aDesc.mDifficulty == 2 ? 1 : 2;
    MyTools::SetLabel(MyTools::FindObjectReq(aBox, "LabelInfo"),
                      std::to_string(PieceCount(aDesc)) + " " + Localizer::GetString(TEXT_PIECES) + " \u00b7 " +
                          Localizer::GetString(TEXT_EASY + difficulty));
}

// Fills in the progress band and tells the caller whether a game is going, which decides if the
// new game control shows.
bool PageSelect::ShowGameGoing(int aId, eng::Node* aBox) {
    eng::Node* band = MyTools::FindObjectReq(aBox, "Progress");
    const std::optional<GameProgress> progress = KeptGames::ProgressOf(aId);
    if (band != nullptr) {
        band->SetActive(progress.has_value());
    }
    if (!progress || band == nullptr) {
        // The answer depends on the stored game alone, so a template without the band still gets
        // its new game control.
        return progress.has_value();
    }
    MyTools::SetLabel(MyTools::FindObjectReq(band, "LabelState"), Localizer::GetString(TEXT_IN_PROGRESS));
    MyTools::SetLabel(MyTools::FindObjectReq(band, "LabelJoins"),
                      std::to_string(progress->mMade) + " / " + std::to_string(progress->mNeeded));
    eng::Node* fill = MyTools::FindObjectReq(band, "Fill");
    if (fill != nullptr && fill->GetParent() != nullptr) {
        // A game that needs no joins counts as complete, which also avoids dividing by zero.
        // Otherwise 30 of 120 joins fill a quarter of the parent's width, and the clamp keeps the
        // bar inside its frame.
        const float part = progress->mNeeded > 0 ? float(progress->mMade) / float(progress->mNeeded) : 1.0f;
        fill->Layout().sizeDelta.x = fill->GetParent()->Layout().sizeDelta.x * std::clamp(part, 0.0f, 1.0f);
    }
    return true;
}

// A pack's cell has no relay to bind: it shows what is inside and the score that unlocks it, and
// cannot be played.
void PageSelect::AddPack(int aId, int aX) {
    const ShopDesc* shop = PuzzleLoader::GetShopDesc(aId);
    if (shop == nullptr || !Grid) {
        return;
    }
    eng::Node* cell = MyTools::AddChild(Grid.Get(), "Pack_" + std::to_string(aId));
    eng::Node* pack = MyTools::AddChildPrefab(cell, "Prefabs/PackUUI");
    cell->SetLocalPosition({float(aX), 0.0f, 0.0f});
    if (pack == nullptr) {
        return;
    }
    for (int i = 0; i < SaveData::PUZZLEINPACK; ++i) {
        eng::Node* slot = MyTools::FindObjectReq(pack, "Box_" + std::to_string(i + 1));
        if (slot == nullptr) {
            continue;
        }
        const PuzzleDesc* desc = PuzzleLoader::GetPuzzleDesc(shop->mPuzzle[size_t(i)]);
        if (desc == nullptr) {
            slot->SetActive(false);  // an empty slot of the pack shows as a gap
            continue;
        }
        ColorizeBox(desc->mDifficulty, slot);
        SetPicture(desc->mPictureNdx, slot);
    }
    SetPackName(pack, Localizer::GetString(shop->mNameId));
    MyTools::SetLabel(MyTools::FindObjectReq(pack, "LabelUnlock"), std::to_string(shop->mUnlock));
    // One pack opens per finished puzzle: when the total has reached the threshold of the pack that opens
    // next, its cell says that the next finished puzzle opens it.
    const ShopDesc* next = PuzzleLoader::GetShopDesc(SaveData::GetUnlockedCount());
    // Holds for at most one pack, the one next in line. Later packs stay without the notice even
    // if the score has already reached their thresholds.
    const bool opensNext = aId == SaveData::GetPackToBuy() && next != nullptr && SaveData::mScore >= next->mUnlock;
    if (eng::Node* soon = MyTools::FindObjectReq(pack, "LabelSoon")) {
        MyTools::SetLabel(soon, opensNext ? Localizer::GetString(TEXT_OPENS_NEXT) : "");
        soon->SetActive(opensNext);
    }
}

void PageSelect::AddOwnCover(int aX) {
    if (!Grid) {
        return;
    }
    eng::Node* cell = MyTools::AddChild(Grid.Get(), "MyPictures");
    cell->SetLocalPosition({float(aX), 0.0f, 0.0f});
    eng::Node* cover = MyTools::AddChildPrefab(cell, "Prefabs/OwnCoverUUI");
    if (cover == nullptr) {
        return;
    }
    SetPackName(cover, Localizer::GetString(TEXT_MY_PICTURES));
    ColorizeBox(2, MyTools::FindObjectReq(cover, "Box"));
    eng::Node* plus = MyTools::FindObjectReq(cover, "Plus");
    // The two branches share the cover's title and colour. With a picker the "+" becomes a button
    // that sends ADD_PICTURE_ID; without one the cover explains where to put the files.
    if (GetEngine().HasFilePicker()) {
        // A platform with a file picker (the browser): the "+" opens it, and no folder is shown.
        MyTools::SetLabel(MyTools::FindObjectReq(cover, "LabelHow"), Localizer::GetString(TEXT_HOW_TO_PICK));
        if (eng::Node* folder = MyTools::FindObjectReq(cover, "LabelFolder")) {
            folder->SetActive(false);
        }
        if (::ButtonClicked* relay = plus != nullptr ? plus->GetComponent<::ButtonClicked>() : nullptr) {
            relay->mId = ADD_PICTURE_ID;
            relay->Receiver = GetNode();
        }
        return;
    }
    if (eng::Image* image = plus != nullptr ? plus->GetComponent<eng::Image>() : nullptr) {
        image->raycastTarget = false;  // the "+" is only a sign here
    }
    MyTools::SetLabel(MyTools::FindObjectReq(cover, "LabelHow"), Localizer::GetString(TEXT_HOW_TO_ADD));
    const std::filesystem::path inbox = OwnPictures::InboxFolder();
    // With no inbox folder known, the label keeps what the template gave it.
    if (eng::Node* folder = MyTools::FindObjectReq(cover, "LabelFolder"); folder != nullptr && !inbox.empty()) {
        MyTools::SetLabel(folder, BreakPath(folder, inbox.string()));
    }
}

// Unlike a catalogue puzzle, the whole cell comes from one template that holds its own play button
// and controls. The picture's number names the cell and its thumbnail, while PuzzleIdOf turns it
// into the id used for playing and for kept games.
void PageSelect::AddOwnPicture(int aNumber, int aX) {
    if (!Grid) {
        return;
    }
    eng::Node* cell = MyTools::AddChild(Grid.Get(), "MyPicture_" + std::to_string(aNumber));
    cell->SetLocalPosition({float(aX), 0.0f, 0.0f});
    eng::Node* box = MyTools::AddChildPrefab(cell, "Prefabs/BoxOwnUUI");
    if (box == nullptr) {
        return;
    }
    SetPicture(aNumber, box);
    if (auto* controls = box->GetComponent<OwnPictureBox>()) {
        // The controls get the page itself, so they can act on the row this cell belongs to.
        controls->Bind(aNumber, this);
    }
    eng::Node* button = MyTools::FindObjectReq(box, "ButtonPlay");
    if (::ButtonClicked* relay = button != nullptr ? button->GetComponent<::ButtonClicked>() : nullptr) {
        relay->mId = OwnPictures::PuzzleIdOf(aNumber);
        relay->Receiver = GetNode();
    }
    // A game going continues at the pieces it was cut in; the new game control cuts the chosen ones.
    const int id = OwnPictures::PuzzleIdOf(aNumber);
    // ShowGameGoing runs first, as the argument, and its result decides whether the new game
    // control is visible.
    ShowNewGame(box, id, ShowGameGoing(id, box));
}

void PageSelect::SetPackName(eng::Node* aPack, const std::string& aName) {
    eng::Node* name = MyTools::FindObjectReq(aPack, "LabelName");
    if (name == nullptr) {
        return;
    }
    MyTools::SetLabel(name, aName);
    const int w = MyTools::GetLabelWidth(name);
    eng::Node* left = MyTools::FindObjectReq(aPack, "RectLeft");
    if (left != nullptr && left->GetComponent<eng::Image>() != nullptr) {
        MyTools::SetLocalX(left, float(-(w / 2) - 12));
    }
    eng::Node* right = MyTools::FindObjectReq(aPack, "RectRight");
    if (right != nullptr && right->GetComponent<eng::Image>() != nullptr) {
        MyTools::SetLocalX(right, float(w / 2 + 12));
    }
    if (eng::Node* line = MyTools::FindObjectReq(aPack, "Line")) {
        line->Layout().sizeDelta.x = float(w + 2);
    }
}

// Any difficulty other than 1 or 2 is shown in red. Both layers of the box have to change together
// to keep one colour.
void PageSelect::ColorizeBox(int aDiff, eng::Node* aRoot) const {
    const bool green = aDiff == 1;
    const bool blue = aDiff == 2;
    MyTools::SetSprite(MyTools::FindObjectReq(aRoot, "BoxA"), green ? mBOX_Base_Green : blue ? mBOX_Base_Blue : mBOX_Base_Red);
    MyTools::SetSprite(MyTools::FindObjectReq(aRoot, "BoxB"), green ? mBOX_Top_Green : blue ? mBOX_Top_Blue : mBOX_Top_Red);
}

void PageSelect::SetPicture(int aNdx, eng::Node* aRoot) {
    eng::Node* picture = MyTools::FindObjectReq(aRoot, "Picture");
    auto* image = picture != nullptr ? picture->GetComponent<eng::RawImage>() : nullptr;
    if (image == nullptr) {
        return;
    }
    image->texture = picture->GetScene().GetEngine().GetResources().LoadTexture(OwnPictures::ThumbnailPath(aNdx));
}

// Counts cells from 1: cell 1 is offset 0 and cell 3 is offset 1536.
void PageSelect::ScrollTo(int aNdx) { SetScrollOffset(float(aNdx) * CELL_PITCH - CELL_PITCH); }

// Moves the row by one small step per call once nothing has been held for 0.75 seconds. The timer
// goes on running past that, so the steps follow in each frame until a boundary is reached.
void PageSelect::DoMagnet() {
    eng::Engine& engine = GetEngine();
    if (engine.GetInput().AnyKey()) {
        if (mMagnetTime > 0.0f) {
            mMagnetTime = 0.0f;
        }
        return;
    }
    mMagnetTime += engine.GetDeltaTime();
    if (mMagnetTime <= 0.75f) {
        return;
    }
    const float width = GetGridWidth();
    if (width <= 0.0f || ScrollOf(ScrollView) == nullptr) {
        return;
    }
    const int b = int(GetScrollOffset());
    // How far the row is past the last cell boundary. Below 300 it goes back to that boundary, and
    // from 469 on it goes forward to the next one at 768.
    const int c = b % int(CELL_PITCH);
    int d = 0;
    if (c < 300) {
        d = 0;
    } else if (c < 469) {
        return;  // near the middle of a cell: the row stays where it is
    } else {
        d = int(CELL_PITCH);
    }
    // Only a remainder of 0 gets here with equal values, so this is the end of the glide. Cutting
    // the offset to whole units lets it end: from 767 the smallest step leads to 768.5, which is
    // read as 768 and stops.
    if (d == c) {
        return;
    }
    // At offset 868 the remainder is 100, so the row moves 5 units back to 863. At 1268 it is 500,
    // and the row moves 13.4 forward.
    float e = float(d - c) * 0.05f;
    if (e < 0.0f && e > -1.5f) {
        e = -1.5f;
    } else if (e >= 0.0f && e < 1.5f) {
        e = 1.5f;
    }
    // Stopped before every step, so that the scroll view's own motion does not add to the
    // magnet's.
    ScrollOf(ScrollView)->StopMovement();
    SetScrollOffset(float(b) + e);
}

// The one entry for all play controls, and for PlayCellAt. Zero opens the file picker and leaves
// the page in place, and any other id starts the fade to the game.
void PageSelect::ButtonClicked(int mId) {
    Sfx::playSFX(SFX::Button);
    if (mId == ADD_PICTURE_ID) {
        GetEngine().OpenFilePicker();
        return;
    }
    // The game's settings change only for a fade that happens: a refused one leaves them as they are.
    if (Fader::Begin([this] { OnFaderReadyGameCallback(); })) {
        // An id of -12 selects puzzle 12 with mFresh set; 12 selects the same puzzle with mFresh
        // off. All three settings are written each time, so nothing remains from an earlier start.
        PageGame::mPuzzleId = mId < 0 ? -mId : mId;
        PageGame::mContinue = false;
        PageGame::mFresh = mId < 0;
    }
}

void PageSelect::OnFaderReadyGameCallback() { Page::SetPage("Page_Game"); }

void PageSelect::MenuPressed() {
    Sfx::playSFX(SFX::Button);
    Fader::Begin([this] { OnFaderReadyCallback(); });
}

void PageSelect::OnFaderReadyCallback() { Page::SetPage("Page_Main"); }

// Ties the page type to its name in the page data and fills its node references and sprites from
// the fields. Each key has to match the data exactly.
void PageSelect::Register() {
    RegisterPage<PageSelect>("PageSelect", [](PageSelect& aPage, const nlohmann::json& aFields,
                                              eng::LoadContext& aCtx) {
        BindField(aFields, aCtx, "LabelTitle", aPage.LabelTitle);
        BindField(aFields, aCtx, "LabelDesc", aPage.LabelDesc);
        BindField(aFields, aCtx, "LabelPoints", aPage.LabelPoints);
        BindField(aFields, aCtx, "LabelMenu", aPage.LabelMenu);
        BindField(aFields, aCtx, "Line", aPage.Line);
        BindField(aFields, aCtx, "PointsSign", aPage.PointsSign);
        BindField(aFields, aCtx, "Grid", aPage.Grid);
        BindField(aFields, aCtx, "ScrollView", aPage.ScrollView);
        BindField(aFields, aCtx, "UIRoot", aPage.UIRoot);
        aPage.mStarHigh = aCtx.ReadSprite(aFields, "mStarHigh");
        aPage.mBOX_Base_Green = aCtx.ReadSprite(aFields, "mBOX_Base_Green");
        aPage.mBOX_Base_Blue = aCtx.ReadSprite(aFields, "mBOX_Base_Blue");
        aPage.mBOX_Base_Red = aCtx.ReadSprite(aFields, "mBOX_Base_Red");
        aPage.mBOX_Top_Green = aCtx.ReadSprite(aFields, "mBOX_Top_Green");
        aPage.mBOX_Top_Blue = aCtx.ReadSprite(aFields, "mBOX_Top_Blue");
        aPage.mBOX_Top_Red = aCtx.ReadSprite(aFields, "mBOX_Top_Red");
        eng::ReadFloat(aFields, "mCellCount", aPage.mCellCount);
    });
}
