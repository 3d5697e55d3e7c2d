// The rules of a finished and of a stored game on boards built in-process: the score and its count, the
// pack unlock, and the stored game's words.

#include "cutting/BoardFixture.h"

#include "catalogue/OwnPictures.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "play/Piece.h"

#include <vector>

namespace {

class GameRulesTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        SaveData::Init();
        SaveData::mScore = 0;
        PuzzleLoader::Clear();
        mSettings.mPuzzleId = 900;
    }
    void TearDown() override {
        PuzzleLoader::Clear();
        BoardFixture::TearDown();
    }
    static void AddPuzzle(int aDifficulty, bool aRotating, int aBaseTime) {
        PuzzleDesc desc;
        desc.mId = 900;
        desc.mDifficulty = aDifficulty;
        desc.mIsRotating = aRotating;
        desc.mBaseTime = aBaseTime;
        PuzzleLoader::mPuzzleDesc.push_back(desc);
    }
    static void AddPacks(std::initializer_list<int> aThresholds) {
        for (int unlock : aThresholds) {
            ShopDesc shop;
            shop.mUnlock = unlock;
            PuzzleLoader::mShopDesc.push_back(shop);
        }
    }
};

} // namespace

TEST_F(GameRulesTest, ScoreIsPiecesPlusDifficultyPlusTimeLeft) {
    struct Case {
        int columns;
        int difficulty;
        bool rotating;      // the catalogue's flag
        bool gameRotating;  // the game was played with turning pieces (the options' switch)
        int baseTime;
        int played;
        bool inCatalogue;
        int difficultyBonus;
        int timeBonus;
    };
    const Case cases[] = {
        {4, 2, false, false, 200, 100, true, 50, 150},  // 16 + 50 + (250 - 100) = 216
        {3, 1, false, false, 90, 20, true, 0, 92},      // int(112.5) - 20
        {3, 3, false, false, 100, 130, true, 100, 0},   // no negative time bonus
        {3, 3, true, false, 100, 0, true, 200, 125},    // rotation adds 100
        {3, 1, false, true, 90, 20, true, 100, 92},     // so does a game played with turning pieces
        {3, 3, true, true, 100, 0, true, 200, 125},     // once
        {5, 2, false, false, 600, 0, false, 0, 0},      // a puzzle the catalogue lost: easiest, no par time
        {5, 2, false, true, 600, 0, false, 100, 0},     // ... turned all the same
    };
    for (const Case& c : cases) {
        PuzzleLoader::Clear();
        if (c.inCatalogue) {
            AddPuzzle(c.difficulty, c.rotating, c.baseTime);
        }
        mSettings.mIsRotating = c.gameRotating;
        SaveData::mScore = 1000;
        SaveData::mPlayTime = c.played;
        auto board = MakeBoard(600, 800, c.columns, c.columns, LINE, 7);
        ASSERT_NE(board, nullptr);
        board->AwardScore();
        const int pieces = board->mResX * board->mResY;
        EXPECT_EQ(board->GetQuantityBonus(), pieces);
        EXPECT_EQ(board->GetDifficultyBonus(), c.difficultyBonus) << c.columns << " " << c.difficulty << " " << c.gameRotating;
        EXPECT_EQ(board->GetTimeBonus(), c.timeBonus) << c.columns << " " << c.difficulty;
        EXPECT_EQ(board->GetScore(), pieces + c.difficultyBonus + c.timeBonus);
        EXPECT_EQ(SaveData::mScore, 1000 + board->GetScore());
        board->AwardScore();  // once per game, however often it is asked
        EXPECT_EQ(SaveData::mScore, 1000 + board->GetScore());
    }
    mSettings.mIsRotating = false;
    auto board = MakeBoard(600, 800, 4, 4, LINE, 7);
    SaveData::mScore = 2147483600;  // saturates instead of wrapping
    SaveData::mPlayTime = 0;
    AddPuzzle(3, true, 100000);
    board->AwardScore();
    EXPECT_EQ(SaveData::mScore, 2147483647);
}

// An own picture has no par time of its own: it takes the mean of the catalogue's puzzles with as many
// pieces (600 x 800 pictures), a straight line between two counts, the seconds per piece beyond the ends.
TEST_F(GameRulesTest, AnOwnPictureEarnsTheParTimeOfTheCataloguesPuzzlesWithAsManyPieces) {
    EXPECT_EQ(Picture::GetParTime(9), 0);  // no catalogue, no par time
    auto add = [](int aLevel, bool aQuadratic, int aBaseTime) {
        PuzzleDesc desc;
        desc.mId = 1 + int(PuzzleLoader::mPuzzleDesc.size());
        desc.mLevel = aLevel;
        desc.mIsQuadratic = aQuadratic;
        desc.mBaseTime = aBaseTime;
        PuzzleLoader::mPuzzleDesc.push_back(desc);
    };
    add(0, false, 90);   // 3 x 3
    add(1, false, 150);  // 4 x 4
    add(1, false, 130);  // 4 x 4: the mean is 140
    add(1, true, 170);   // square pieces: 4 x 5
    add(3, false, 360);  // 6 x 6
    add(2, false, 0);    // untimed: counts for nothing
    struct Case {
        int pieces;
        int seconds;
    };
    const Case cases[] = {{9, 90}, {16, 140}, {20, 170}, {12, 111}, {28, 265}, {4, 40}, {49, 490}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Picture::GetParTime(c.pieces), c.seconds) << c.pieces;
    }

    // Scored as an own picture: the time bonus is what is left of 1.25 times that par time.
    OwnPicture own;
    own.mNumber = OwnPictures::FIRST_NUMBER;
    OwnPictures::mPictures = {own};
    mSettings.mPuzzleId = OwnPictures::PuzzleIdOf(own.mNumber);
    SaveData::mPlayTime = 20;
    auto board = MakeBoard(600, 800, 3, 3, LINE, 7);
    ASSERT_NE(board, nullptr);
    board->AwardScore();
    EXPECT_EQ(board->GetTimeBonus(), 92);  // int(90 x 1.25) - 20
    EXPECT_EQ(board->GetDifficultyBonus(), 0);
    OwnPictures::Init();
}

TEST_F(GameRulesTest, OnePackUnlocksPerGameAndTheNextThresholdIsShown) {
    AddPuzzle(1, false, 0);
    AddPacks({0, 20, 30, 40});
    auto board = MakeBoard(600, 800, 4, 4, LINE, 7);  // scores 16
    SaveData::mScore = 30;                             // 46: past 20, 30 and 40
    board->AwardScore();
    EXPECT_EQ(Picture::mPackUnlocked, 1);
    EXPECT_TRUE(SaveData::IsPackUnlocked(1));
    EXPECT_FALSE(SaveData::IsPackUnlocked(2));
    EXPECT_EQ(board->GetUnlock(), 30);
    EXPECT_EQ(board->GetUnlockedPack(), 1);  // the table names it

    auto small = MakeBoard(600, 800, 3, 3, LINE, 7);  // scores 9: a total of 9 stays short of 20
    EXPECT_EQ(Picture::mPackUnlocked, 0);
    SaveData::mScore = 0;
    small->AwardScore();
    EXPECT_EQ(small->GetUnlock(), 30);
    EXPECT_EQ(Picture::mPackUnlocked, 0);
    EXPECT_EQ(small->GetUnlockedPack(), -1);

    for (int pack = 0; pack < 4; ++pack) {
        SaveData::SetPackUnlocked(pack);
    }
    auto all = MakeBoard(600, 800, 3, 3, LINE, 7);
    all->AwardScore();
    EXPECT_EQ(all->GetUnlock(), -1);
    EXPECT_EQ(Picture::mPackUnlocked, 0);
}

TEST_F(GameRulesTest, CountsTakeTheirFramesAndLandOnTheExactValue) {
    auto board = MakeBoard(600, 800, 3, 3, LINE, 7);
    for (const auto& [target, frames] : {std::pair{100, 137}, {16, 53}, {1000, 443}, {0, 1}}) {
        board->BeginCount(target);
        int value = -1;
        int n = 0;
        while (!board->Count(value) && n < 5000) {
            ++n;
        }
        EXPECT_EQ(n + 1, frames) << target;
        EXPECT_EQ(value, target);
    }
}

TEST_F(GameRulesTest, StoredGameWordsAndTheirRestore) {
    AddPuzzle(1, false, 0);  // the stored puzzle must be one the catalogue knows
    mSettings.mPictureNdx = 5;
    mSettings.mLevel = 6;
    mSettings.mIsSlanting = true;
    mSettings.mIsShading = true;
    for (const auto& [columns, words] : {std::pair{3, 49}, {4, 84}}) {
        auto board = MakeBoard(600, 800, columns, columns, JIGSAW, 4661540);
        CutAll(*board, mRoot);
        board->CreateNeighbourhood();
        board->SetGamePhase(GamePhase::Playing);
        board->Save();
        ASSERT_TRUE(SaveData::mSavedGameBuffer.has_value());
        EXPECT_EQ(int(SaveData::mSavedGameBuffer->size()), words);
        EXPECT_EQ((*SaveData::mSavedGameBuffer)[0], 84018694);
        EXPECT_EQ((*SaveData::mSavedGameBuffer)[2], board->GetDivRndSeed());
    }

    // A 3 x 3 board with the group A, B, C and lone pieces, pieces at odd places, stored and restored on a
    // board cut again from the same seed.
    mSettings.mIsSlanting = false;
    auto board = MakeBoard(600, 800, 3, 3, JIGSAW, 4661540);
    CutAll(*board, mRoot);
    board->CreateNeighbourhood();
    Piece* a = board->FoundById(0);
    Piece* b = board->FoundById(1);
    Piece* c = board->FoundById(2);
    Piece::AddGroup(a, b);
    Piece::AddGroup(b, c);
    Piece* lone = board->FoundById(1 << 16);
    lone->mPos = {12.34567f, -7.654321f};
    board->SetGamePhase(GamePhase::Playing);
    board->Save();
    const std::vector<int> stored = *SaveData::mSavedGameBuffer;
    int loneIndex = 4;
    for (Piece* p = board->GetPieceRoot(); p != lone; p = p->mPNext) {
        loneIndex += 5;
    }
    EXPECT_EQ(stored[size_t(loneIndex)], 123456);
    EXPECT_EQ(stored[size_t(loneIndex + 1)], -76543);
    EXPECT_EQ(stored[size_t(loneIndex + 3)], 0xFFFFFF);
    EXPECT_EQ(stored[size_t(loneIndex + 4)], 0xFFFFFF);

    board.reset();
    BoardSettings settings;
    ASSERT_TRUE(Picture::LoadGameSettings(settings));
    EXPECT_EQ(settings.mSeed, 4661540);
    EXPECT_TRUE(settings.mLoaded);
    EXPECT_EQ(settings.mPictureNdx, 5);
    EXPECT_EQ(settings.mShape, JIGSAW);
    EXPECT_EQ(settings.mLevel, 6);
    EXPECT_EQ(settings.mPuzzleId, 900);
    EXPECT_TRUE(settings.mIsShading);
    EXPECT_FALSE(settings.mIsSlanting);
    auto again = MakeBoard(600, 800, 3, 3, JIGSAW, settings.mSeed);
    CutAll(*again, mRoot);
    again->CreateNeighbourhood();
    again->SetIniPos();
    ASSERT_TRUE(again->Load());
    Piece* a2 = again->FoundById(0);
    Piece* b2 = again->FoundById(1);
    Piece* c2 = again->FoundById(2);
    EXPECT_EQ(a2->mGroupNext, b2);
    EXPECT_EQ(b2->mGroupPrev, a2);
    EXPECT_EQ(b2->mGroupNext, c2);
    EXPECT_EQ(c2->mGroupPrev, b2);
    EXPECT_EQ(c2->mGroupNext, nullptr);
    Piece* lone2 = again->FoundById(1 << 16);
    EXPECT_FLOAT_EQ(lone2->mPos.x, 12.3456f);
    EXPECT_FLOAT_EQ(lone2->mPos.y, -7.6543f);
    EXPECT_EQ(lone2->GetGroupCount(), 1);
}

TEST_F(GameRulesTest, OnlyAGameThatReachedPlayingReplacesOrDropsTheStoredGame) {
    const std::vector<int> stored{1, 2, 3, 4};
    auto board = Picture::Create(MakePicture(600, 800), -300, -400, CutSettings(3, 3, LINE, false, 0, mSettings));
    SaveData::mSavedGameBuffer = stored;
    board->Save();  // a new game left during the scatter
    EXPECT_EQ(SaveData::mSavedGameBuffer, stored);
    auto loaded = MakeBoard(600, 800, 3, 3, LINE, 7);  // built for a stored game (aLoaded)
    loaded->Save();  // the continued game has not reached Playing: its stored game stays
    EXPECT_EQ(SaveData::mSavedGameBuffer, stored);
    // A game left after Playing is finished: nothing of it is kept. (Without pieces, the scatter ends at
    // the first frame.)
    board->Execute();
    ASSERT_EQ(board->GetGamePhase(), GamePhase::Playing);
    board->SetGamePhase(GamePhase::ToCenter);
    board->Save();
    EXPECT_FALSE(SaveData::mSavedGameBuffer.has_value());
}
