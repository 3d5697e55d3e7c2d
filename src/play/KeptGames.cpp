/*
 * Moves games between the one stored slot (mSavedGameBuffer, with its clock in mPlayTime) and the
 * list of kept games, and reads their progress. A game of another puzzle that takes the slot sends
 * the stored one to the list, with the time noted in mStoredTime. The list holds one game a
 * puzzle, the oldest first. Resume and CheckAll write their changes with SaveData::Save; Store and
 * Finish leave that to the caller.
 */
#include "play/KeptGames.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/SaveData.h"
#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "play/Piece.h"

#include <algorithm>

namespace {

// Word 0 packs the settings, word 1 is the puzzle; the piece records follow the header.
constexpr int HEADER_WORDS = 4;

void Log(const std::string& aLine) {
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->Log(aLine);
    }
}

int PuzzleOf(const std::vector<int>& aBuffer) { return aBuffer.size() > 1 ? aBuffer[1] : -1; }

} // namespace

// Progress is the number of joins made: the piece without a predecessor stands for its group, and
// each join leaves one group fewer. 100 loose pieces give 0 of 99, a single group 99 of 99, and an
// empty board 0 of 0.
GameProgress KeptGames::OfBoard(const Picture& aBoard) {
    int pieces = 0;
    int groups = 0;
    for (const Piece* p = aBoard.GetPieceRoot(); p != nullptr; p = p->mPNext) {
        ++pieces;
        if (p->mGroupPrev == nullptr) {
            ++groups;
        }
    }
    return GameProgress{pieces - groups, std::max(pieces - 1, 0)};
}

GameProgress KeptGames::OfBuffer(const std::vector<int>& aBuffer) {
    const int size = Piece::GetSaveSize();
    // The size is tested first because the subtraction is unsigned and would wrap on a short
    // buffer. An incomplete record at the end is not counted.
    const int pieces = aBuffer.size() > size_t(HEADER_WORDS) ? int(aBuffer.size() - HEADER_WORDS) / size : 0;
    int groups = 0;
    for (int k = 0; k < pieces; ++k) {
        // Word 4 of a record plays the part mGroupPrev has in OfBoard.
        if (aBuffer[size_t(HEADER_WORDS + k * size + 4)] == Piece::NO_LINK) {
            ++groups;
        }
    }
    return GameProgress{pieces - groups, std::max(pieces - 1, 0)};
}

std::optional<GameProgress> KeptGames::ProgressOf(int aPuzzleId) {
    if (IsStoredGameOf(aPuzzleId)) {
        return OfBuffer(*SaveData::mSavedGameBuffer);
    }
    const int kept = SaveData::FindKeptGame(aPuzzleId);
    if (kept < 0) {
        return std::nullopt;
    }
    return OfBuffer(SaveData::mKeptGames[size_t(kept)].mBuffer);
}

bool KeptGames::IsStoredGameOf(int aPuzzleId) {
    return SaveData::mSavedGameBuffer && PuzzleOf(*SaveData::mSavedGameBuffer) == aPuzzleId;
}

int KeptGames::PictureOf(const std::vector<int>& aBuffer) { return aBuffer.empty() ? -1 : aBuffer[0] >> 24; }

// The order matters: the settings give the grid, and the pieces are checked against that grid.
// aWhy tells the reason when the answer is false.
bool KeptGames::Check(const std::vector<int>& aBuffer, std::string& aWhy) {
    if (!Picture::CheckStoredSettings(aBuffer, aWhy)) {
        return false;
    }
    const int word = aBuffer[0];
    // For example, 0x03000509 is picture 3, level 5, quadratic and rotating.
    const int level = (word >> 8) & 0xFF;
    const bool quadratic = (word & 1) != 0;
    const bool rotating = (word & 8) != 0;
    const auto image = eng::Engine::Current()->GetResources().LoadTexture(OwnPictures::PicturePath(PictureOf(aBuffer)));
    int resX = 0;
    int resY = 0;
    if (image == nullptr || !Picture::GetGrid(image->GetWidth(), image->GetHeight(), level, level, quadratic, resX, resY)) {
        aWhy = "the picture cannot be cut into that grid";
        return false;
    }
    return Picture::CheckStoredPieces(aBuffer, resX, resY, rotating, aWhy);
}

void KeptGames::CheckAll() {
    bool dropped = false;
    for (size_t i = 0; i < SaveData::mKeptGames.size();) {
        std::string why;
        SaveData::KeptGame& game = SaveData::mKeptGames[i];
        // The flag is asked first, which spares loading the picture again.
        if (game.mChecked || Check(game.mBuffer, why)) {
            // Checked once a run: a kept game does not change while it is kept.
            game.mChecked = true;
            ++i;
            continue;
        }
        Log("kept game of puzzle " + std::to_string(PuzzleOf(SaveData::mKeptGames[i].mBuffer)) + " dropped: " + why);
        // The index stays, as the next game moves into this place.
        SaveData::mKeptGames.erase(SaveData::mKeptGames.begin() + std::ptrdiff_t(i));
        dropped = true;
    }
    if (dropped) {
        SaveData::Save();
    }
}

// Has to run before the new game's time reaches mPlayTime, which both games use.
void KeptGames::NoteNewGame() { mStoredTime = SaveData::mSavedGameBuffer ? SaveData::mPlayTime : -1; }

void KeptGames::Keep(std::vector<int> aBuffer, int aPlayTime) {
    // Removing an older game of the same puzzle first keeps the list free of duplicates and puts
    // this one at the end, as the newest. The trimming below drops from the front.
    Forget(PuzzleOf(aBuffer));
    // The stored game was checked when it was read, or written by a board in play.
    SaveData::mKeptGames.push_back(SaveData::KeptGame{std::move(aBuffer), aPlayTime, true});
    while (SaveData::mKeptGames.size() > size_t(SaveData::MAX_KEPT_GAMES)) {
        SaveData::mKeptGames.erase(SaveData::mKeptGames.begin());
    }
}

void KeptGames::Forget(int aPuzzleId) {
    std::erase_if(SaveData::mKeptGames,
                  [aPuzzleId](const SaveData::KeptGame& aGame) { return PuzzleOf(aGame.mBuffer) == aPuzzleId; });
}

// After the move mSavedGameBuffer still counts as set but its content is gone, so a caller must
// assign or reset it straight afterwards, as Resume, Store and Finish do.
void KeptGames::KeepStoredUnless(int aPuzzleId) {
    if (SaveData::mSavedGameBuffer && PuzzleOf(*SaveData::mSavedGameBuffer) != aPuzzleId) {
        // The stored game's clock was noted when the game that replaces it began (it ran on since).
        Keep(std::move(*SaveData::mSavedGameBuffer), mStoredTime >= 0 ? mStoredTime : 0);
    }
    // A note serves one replacement; without a new one the next game moved to the list gets time
    // 0.
    mStoredTime = -1;
}

bool KeptGames::Resume(int aPuzzleId) {
    const int kept = SaveData::FindKeptGame(aPuzzleId);
    if (kept < 0) {
        return false;
    }
    std::string why;
    if (!Check(SaveData::mKeptGames[size_t(kept)].mBuffer, why)) {
        Log("kept game of puzzle " + std::to_string(aPuzzleId) + " dropped: " + why);
        SaveData::mKeptGames.erase(SaveData::mKeptGames.begin() + kept);
        SaveData::Save();
        return false;
    }
    // Taken out before the stored game goes in: Keep may trim the list, which would shift the
    // index or drop this very game as the oldest.
    SaveData::KeptGame game = std::move(SaveData::mKeptGames[size_t(kept)]);
    SaveData::mKeptGames.erase(SaveData::mKeptGames.begin() + kept);
    // mPlayTime is taken as the stored game's clock here, and must be noted before the resumed
    // game's time overwrites it.
    mStoredTime = SaveData::mPlayTime;
    KeepStoredUnless(aPuzzleId);
    SaveData::mSavedGameBuffer = std::move(game.mBuffer);
    SaveData::mPlayTime = game.mPlayTime;
    SaveData::Save();
    return true;
}

void KeptGames::Store(std::vector<int> aBuffer) {
    const int puzzle = PuzzleOf(aBuffer);
    KeepStoredUnless(puzzle);
    // The buffer coming in replaces any kept game of its puzzle, so a puzzle is not both stored
    // and kept.
    Forget(puzzle);
    SaveData::mSavedGameBuffer = std::move(aBuffer);
}

// A stored game of another puzzle moves to the list before the slot is cleared; the finished
// puzzle's own games are discarded from both places.
void KeptGames::Finish(int aPuzzleId) {
    KeepStoredUnless(aPuzzleId);
    Forget(aPuzzleId);
    SaveData::mSavedGameBuffer.reset();
}
