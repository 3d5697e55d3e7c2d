// The score of a finished puzzle: a piece bonus, a difficulty bonus and a time bonus, added to the player's
// total; the next locked pack unlocks when the total reaches its threshold (at most one per game). The
// game page's table then counts each line up with a ticking sound.

#include "catalogue/OwnPictures.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "cutting/Picture.h"
#include "play/BoardView.h"
#include "platform/Engine.h"
#include "shell/Sfx.h"

#include <climits>
#include <cstdint>

namespace {

int SaturatingAdd(int aA, int aB) {
    const int64_t sum = int64_t(aA) + int64_t(aB);
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}

} // namespace

void Picture::AwardScore() {
    if (mScoreAwarded) {
        return;
    }
    mScoreAwarded = true;
    mQuantityBonus = mResX * mResY;
    // A puzzle the catalogue does not know counts as the easiest: difficulty 1, not rotating; an own
    // picture gets the par time of the catalogue's puzzles with as many pieces, any other none.
    // A game played with turning pieces (the options' switch) earns the rotation bonus as well.
    const PuzzleDesc* desc = PuzzleLoader::GetPuzzleDesc(mSettings.mPuzzleId);
    const int difficulty = desc != nullptr ? desc->mDifficulty : 1;
    const bool rotating = (desc != nullptr && desc->mIsRotating) || mSettings.mIsRotating;
    const int baseTime = desc != nullptr                                 ? desc->mBaseTime
                         : OwnPictures::IsOwnPuzzle(mSettings.mPuzzleId) ? GetParTime(mResX * mResY)
                                                                         : 0;
    mDifficultyBonus = difficulty == 1 ? 0 : difficulty == 2 ? 50 : 100;
    if (rotating) {
        mDifficultyBonus += 100;
    }
    const int64_t timeBonus = int64_t(double(baseTime) * 1.25) - int64_t(SaveData::mPlayTime);
    mTimeBonus = timeBonus < 0 ? 0 : timeBonus > INT_MAX ? INT_MAX : int(timeBonus);
    mScore = SaturatingAdd(SaturatingAdd(mDifficultyBonus, mQuantityBonus), mTimeBonus);
    SaveData::mScore = SaturatingAdd(SaveData::mScore, mScore);

    mUnlock = -1;
    const int pack = SaveData::GetPackToBuy();
    if (pack > 0) {
        const ShopDesc* next = PuzzleLoader::GetShopDesc(SaveData::GetUnlockedCount());
        if (next != nullptr && SaveData::mScore < next->mUnlock) {
            mUnlock = next->mUnlock;
        } else if (next != nullptr) {
            SaveData::SetPackUnlocked(pack);
            mPackUnlocked = 1;
            mUnlockedPack = pack;
            if (SaveData::GetPackToBuy() > 0) {
                if (const ShopDesc* after = PuzzleLoader::GetShopDesc(SaveData::GetUnlockedCount())) {
                    mUnlock = after->mUnlock;
                }
            }
        }
    }
}

void Picture::StartScoreCounting() {
    if (BoardView* page = mView) {
        page->InitScore();
    }
    AwardScore();
    BeginCount(mQuantityBonus);
    mScorePhase = 0;
    mGOCnt = 0.0f;
}

void Picture::BeginCount(int aTo) {
    mCountFrom = 0.0f;
    mICountTo = aTo;
    mCountTo = float(aTo);
    mCountStep = 0.05f;
    mIPrev = 0;
}

bool Picture::Count(int& aResult) {
    mCountFrom += mCountStep;
    mCountStep += 0.01f;
    if (int(mCountFrom) > mIPrev) {
        mIPrev = int(mCountFrom) + 1;
        Sfx::playSFX(SFX::Count);
    }
    aResult = int(mCountFrom + 0.5f);
    if (mCountFrom >= mCountTo) {
        aResult = mICountTo;
        return true;
    }
    return false;
}

bool Picture::DotScoreCounting() {
    const eng::Engine* engine = eng::Engine::Current();
    mGOCnt -= engine != nullptr ? engine->GetDeltaTime() : 0.0f;
    if (mGOCnt > 0.0f) {
        return false;
    }
    BoardView* page = mView;
    // A counting step: the number runs up every frame; at its end the next count begins after a pause.
    auto countInto = [&](int aLine, int aNext, bool aBegin) {
        int value = 0;
        const bool done = Count(value);
        if (page != nullptr) {
            page->SetNumLabel(aLine, value);
        }
        if (done) {
            if (aBegin) {
                BeginCount(aNext);
            }
            ++mScorePhase;
            mGOCnt = WAITLINES;
            Sfx::playSFX(SFX::CountEnd);
        }
    };
    switch (mScorePhase) {
    case 0:
        countInto(0, mDifficultyBonus, true);
        return false;
    case 2:
        countInto(1, mTimeBonus, true);
        return false;
    case 4:
        countInto(2, mScore, true);
        return false;
    case 6:
        countInto(3, 0, false);
        return false;
    case 1:
    case 3:
    case 5:
        if (page != nullptr) {
            page->ShowLine(mScorePhase / 2 + 1);
        }
        ++mScorePhase;
        return false;
    case 7:
        if (page != nullptr) {
            page->ShowLock(mPackUnlocked == 1);
            page->SetNumLabel(4, SaveData::mScore);
            page->ShowLine(4);
            if (mUnlock > 0) {
                page->SetNumLabel(5, mUnlock);
                page->ShowLine(5);
            }
            // Which pack opened, and whether the next one opens with the next finished puzzle already
            // (one pack a game: the total may have passed its threshold too).
            page->ShowUnlocked(mUnlockedPack, mUnlock > 0 && SaveData::mScore >= mUnlock);
        }
        Sfx::playSFX(SFX::CountEnd);
        mScorePhase = 8;
        return false;
    default:
        return true;
    }
}
