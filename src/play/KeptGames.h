#pragma once
// The games of started puzzles: the stored game (the most recent one, which the main page continues) and
// the kept games of up to SaveData::MAX_KEPT_GAMES other puzzles. A puzzle's game moves between the two:
// storing a game of another puzzle keeps the earlier stored game, and continuing a kept game makes it the
// stored game. Kept games come from outside (the preference file) and pass the stored game's checks.

#include <optional>
#include <string>
#include <vector>

class Picture;

// How far a puzzle is: joins made of the joins needed (pieces - 1).
struct GameProgress {
    int mMade = 0;
    int mNeeded = 0;
};

class KeptGames {
public:
    // The progress of a board, and of a stored game's words (checked before).
    static GameProgress OfBoard(const Picture& aBoard);
    static GameProgress OfBuffer(const std::vector<int>& aBuffer);
    // The progress of puzzle aPuzzleId's game, stored or kept; none when it has no game.
    static std::optional<GameProgress> ProgressOf(int aPuzzleId);
    // Whether the stored game is one of puzzle aPuzzleId.
    static bool IsStoredGameOf(int aPuzzleId);
    // The picture number of a stored game's words.
    static int PictureOf(const std::vector<int>& aBuffer);

    // The stored game's checks (settings, grid, records) on aBuffer; aWhy says what is wrong.
    static bool Check(const std::vector<int>& aBuffer, std::string& aWhy);
    // Drops every kept game that fails Check, one by one (each logged); saves when any went. Each is checked
    // once a run.
    static void CheckAll();

    // A new game is about to start: the clock of the stored game is noted, as the new game's clock will
    // run in its place.
    static void NoteNewGame();
    // Makes the kept game of aPuzzleId the stored game (its clock the play time), keeping the stored
    // game in its place. False when there is none, or it fails Check (it is dropped then).
    static bool Resume(int aPuzzleId);
    // Stores aBuffer as the stored game: a stored game of another puzzle is kept, a kept game of the
    // same puzzle goes.
    static void Store(std::vector<int> aBuffer);
    // The game of aPuzzleId is finished: no stored game is left, a stored game of another puzzle is kept,
    // and a kept game of aPuzzleId goes.
    static void Finish(int aPuzzleId);

private:
    // Keeps aBuffer as the newest kept game (any kept game of its puzzle goes); the oldest goes beyond the
    // limit.
    static void Keep(std::vector<int> aBuffer, int aPlayTime);
    static void Forget(int aPuzzleId);
    // Moves the stored game into the kept games when it belongs to another puzzle than aPuzzleId.
    static void KeepStoredUnless(int aPuzzleId);
    static inline int mStoredTime = -1;  // the stored game's clock when a new game began; -1: not noted
};
