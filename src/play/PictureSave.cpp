// The stored game: the settings and cut seed (so the board can be cut again identically) and one record
// per piece with its place, frame and group links. A stored game comes from outside the program (the
// preference file), so it is checked before anything is built from it.

#include "catalogue/OwnPictures.h"
#include "catalogue/PuzzleLoader.h"
#include "catalogue/SaveData.h"
#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "play/KeptGames.h"
#include "play/Piece.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

constexpr int HEADER_WORDS = 4;
constexpr float POS_SCALE = 10000.0f;

struct StoredSettings {
    int picture = 0;
    int shape = 0;
    int level = 0;
    bool quadratic = false;
    bool slanting = false;
    bool shading = false;
    bool rotating = false;
};

StoredSettings DecodeSettings(int aWord) {
    StoredSettings s;
    s.picture = aWord >> 24;  // arithmetic shift: the sign comes back
    s.shape = (aWord >> 16) & 0xFF;
    s.level = (aWord >> 8) & 0xFF;
    s.quadratic = (aWord & 1) != 0;
    s.slanting = (aWord & 2) != 0;
    s.shading = (aWord & 4) != 0;
    s.rotating = (aWord & 8) != 0;
    return s;
}

// The identifier of the piece at position aIndex of the board list: the list holds the pieces newest
// first, and they are cut row by row.
int IdAtListIndex(int aIndex, int aResX, int aResY) {
    const int created = aResX * aResY - 1 - aIndex;
    return (created % aResX) | ((created / aResX) << 16);
}

int SavedCoordinate(float aValue, float aFallback) {
    const float v = std::isfinite(aValue) ? aValue : aFallback;
    const double scaled = double(v) * double(POS_SCALE);
    return int(std::clamp(scaled, double(INT_MIN), double(INT_MAX)));
}

} // namespace

int Piece::Save(std::vector<int>& aStream, int aNdx) const {
    const size_t i = size_t(aNdx);
    // A piece still in flight (the board was tidied just now) is kept where it lands.
    const eng::Vec2 at = mToMixedPos ? eng::Vec2{mFlightFrom.x + mMixedPos.x, mFlightFrom.y + mMixedPos.y} : mPos;
    aStream[i] = SavedCoordinate(at.x, mIniPos.x);
    aStream[i + 1] = SavedCoordinate(at.y, mIniPos.y);
    aStream[i + 2] = mToMixedPos && mFlightFrame >= 0 ? mFlightFrame : mFrame;
    aStream[i + 3] = mGroupNext != nullptr ? mGroupNext->mId : NO_LINK;
    aStream[i + 4] = mGroupPrev != nullptr ? mGroupPrev->mId : NO_LINK;
    return GetSaveSize();
}

int Piece::Load(const std::vector<int>& aStream, int aNdx) {
    const size_t i = size_t(aNdx);
    mPos = eng::Vec2{float(aStream[i]) / POS_SCALE, float(aStream[i + 1]) / POS_SCALE};
    mV = eng::Vec3{0.0f, 0.0f, 0.0f};
    SetFrame(aStream[i + 2]);
    mGroupNext = aStream[i + 3] == NO_LINK ? nullptr : FoundById(aStream[i + 3]);
    mGroupPrev = aStream[i + 4] == NO_LINK ? nullptr : FoundById(aStream[i + 4]);
    mToMixedPos = false;
    mFlightFrame = -1;
    SetPos(mPos.x, mPos.y);
    return GetSaveSize();
}

void Piece::Regroup() { Joined(); }

void Picture::RestackGroups() {
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        if (p->mGroupPrev == nullptr && p->mGroupNext != nullptr) {
            p->Regroup();
        }
    }
}

void Picture::Save() {
    if (mGamePhase != GamePhase::Playing) {
        // A game that has not reached Playing (a new one left during its scatter, a continued one before
        // its first frame) keeps the stored game it found: a slip onto another puzzle loses nothing. A game
        // left after Playing is finished, and its stored game is gone.
        if (mReachedPlaying) {
            SaveData::mSavedGameBuffer.reset();
        }
        SaveData::Save();
        return;
    }
    mJoinedSinceStore = false;
    if (const eng::Engine* engine = eng::Engine::Current()) {
        mLastStoreTime = engine->PeekTime();  // the next timed store asks for its own wake-up (Execute)
    }
    const int pieces = mResX * mResY;
    std::vector<int> buffer(size_t(HEADER_WORDS + Piece::GetSaveSize() * pieces), 0);
    const BoardSettings& s = mSettings;
    const uint32_t settings = (uint32_t(s.mShape) & 0xFFu) << 16 | (uint32_t(s.mPictureNdx) & 0xFFu) << 24 |
                              (uint32_t(s.mLevel) & 0xFFu) << 8 | (s.mIsQuadratic ? 1u : 0u) |
                              (s.mIsSlanting ? 2u : 0u) | (s.mIsShading ? 4u : 0u) | (s.mIsRotating ? 8u : 0u);
    buffer[0] = int(settings);
    buffer[1] = s.mPuzzleId;
    buffer[2] = mDivRndSeed;
    buffer[3] = 0;
    int index = HEADER_WORDS;
    bool fits = true;
    for (const Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        if (index + Piece::GetSaveSize() > int(buffer.size())) {
            fits = false;
            break;
        }
        index += p->Save(buffer, index);
    }
    if (fits) {
        KeptGames::Store(std::move(buffer));
    } else {
        SaveData::mSavedGameBuffer.reset();
    }
    SaveData::Save();
}

bool Picture::CheckStoredSettings(const std::vector<int>& aBuffer, std::string& aWhy) {
    if (aBuffer.size() < size_t(HEADER_WORDS)) {
        aWhy = "fewer than 4 words";
        return false;
    }
    const StoredSettings s = DecodeSettings(aBuffer[0]);
    if (s.level < RES_MIN || s.level > RES_MAX) {
        aWhy = "level " + std::to_string(s.level) + " outside 3 to 13";
        return false;
    }
    if (s.shape < 0 || s.shape >= STYLE_COUNT) {
        aWhy = "style " + std::to_string(s.shape) + " outside 0 to " + std::to_string(STYLE_COUNT - 1);
        return false;
    }
    // A puzzle of the catalogue, or an own picture's puzzle played with that very picture.
    const bool inCatalogue = PuzzleLoader::GetPuzzleDesc(aBuffer[1]) != nullptr;
    const OwnPicture* own = inCatalogue ? nullptr : OwnPictures::FindByPuzzle(aBuffer[1]);
    if (!inCatalogue && own == nullptr) {
        aWhy = "puzzle " + std::to_string(aBuffer[1]) + " is not in the catalogue";
        return false;
    }
    if (own != nullptr && own->mNumber != s.picture) {
        aWhy = "own puzzle " + std::to_string(aBuffer[1]) + " is not picture " + std::to_string(s.picture);
        return false;
    }
    eng::Engine* engine = eng::Engine::Current();
    if (engine == nullptr || s.picture < 0 ||
        engine->GetResources().LoadTexture(OwnPictures::PicturePath(s.picture)) == nullptr) {
        aWhy = "picture " + std::to_string(s.picture) + " does not load";
        return false;
    }
    return true;
}

bool Picture::CheckStoredPieces(const std::vector<int>& aBuffer, int aResX, int aResY, bool aRotating,
                                std::string& aWhy) {
    const int pieces = aResX * aResY;
    const int size = Piece::GetSaveSize();
    if (pieces <= 0 || aBuffer.size() != size_t(HEADER_WORDS + size * pieces)) {
        aWhy = std::to_string(aBuffer.size()) + " words for " + std::to_string(pieces) + " pieces";
        return false;
    }
    std::unordered_map<int, int> indexOf;  // piece identifier -> its record
    for (int k = 0; k < pieces; ++k) {
        indexOf[IdAtListIndex(k, aResX, aResY)] = k;
    }
    auto word = [&](int aRecord, int aField) { return aBuffer[size_t(HEADER_WORDS + aRecord * size + aField)]; };
    auto link = [&](int aRecord, int aField, int& aTarget) {
        const int id = word(aRecord, aField);
        if (id == Piece::NO_LINK) {
            aTarget = -1;
            return true;
        }
        auto it = indexOf.find(id);
        if (it == indexOf.end()) {
            return false;
        }
        aTarget = it->second;
        return true;
    };
    std::vector<int> next(size_t(pieces), -1), prev(size_t(pieces), -1);
    for (int k = 0; k < pieces; ++k) {
        const int frame = word(k, 2);
        if (frame < 0 || frame > 3 || (!aRotating && frame != 0)) {
            aWhy = "piece " + std::to_string(k) + " has frame " + std::to_string(frame);
            return false;
        }
        if (!link(k, 3, next[size_t(k)]) || !link(k, 4, prev[size_t(k)])) {
            aWhy = "piece " + std::to_string(k) + " links to a piece this board does not have";
            return false;
        }
    }
    for (int k = 0; k < pieces; ++k) {
        const int n = next[size_t(k)];
        const int p = prev[size_t(k)];
        if ((n >= 0 && prev[size_t(n)] != k) || (p >= 0 && next[size_t(p)] != k)) {
            aWhy = "the group links of piece " + std::to_string(k) + " disagree";
            return false;
        }
    }
    // Links that agree both ways form chains or cycles; a chain from a group's first member ends.
    for (int k = 0; k < pieces; ++k) {
        int steps = 0;
        for (int at = k; at >= 0; at = next[size_t(at)]) {
            if (++steps > pieces) {
                aWhy = "the group of piece " + std::to_string(k) + " is a cycle";
                return false;
            }
        }
    }
    return true;
}

void Picture::DropStoredGame(const std::string& aWhy) {
    SaveData::mSavedGameBuffer.reset();
    SaveData::Save();
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->Log("stored game dropped: " + aWhy);
    }
}

namespace {

// The stored game's settings when it has a stored game whose settings pass their check; a game that fails is
// dropped (saved, logged).
std::optional<StoredSettings> CheckedSettings() {
    if (!SaveData::mSavedGameBuffer) {
        return std::nullopt;
    }
    std::string why;
    if (!Picture::CheckStoredSettings(*SaveData::mSavedGameBuffer, why)) {
        Picture::DropStoredGame(why);
        return std::nullopt;
    }
    return DecodeSettings((*SaveData::mSavedGameBuffer)[0]);
}

} // namespace

bool Picture::CheckStoredGame() {
    const std::optional<StoredSettings> settings = CheckedSettings();
    if (!settings) {
        return false;
    }
    const std::vector<int>& buffer = *SaveData::mSavedGameBuffer;
    std::string why;
    const StoredSettings& s = *settings;
    const auto image = eng::Engine::Current()->GetResources().LoadTexture(OwnPictures::PicturePath(s.picture));
    int resX = 0;
    int resY = 0;
    if (!GetGrid(image->GetWidth(), image->GetHeight(), s.level, s.level, s.quadratic, resX, resY)) {
        DropStoredGame("the picture cannot be cut into that grid");
        return false;
    }
    if (!CheckStoredPieces(buffer, resX, resY, s.rotating, why)) {
        DropStoredGame(why);
        return false;
    }
    return true;
}

bool Picture::LoadGameSettings(BoardSettings& aSettings) {
    const std::optional<StoredSettings> settings = CheckedSettings();
    if (!settings) {
        return false;
    }
    const std::vector<int>& buffer = *SaveData::mSavedGameBuffer;
    const StoredSettings& s = *settings;
    aSettings = BoardSettings{};
    aSettings.mPictureNdx = s.picture;
    aSettings.mShape = STYLE(s.shape);
    aSettings.mLevel = s.level;
    aSettings.mColumns = s.level;
    aSettings.mRows = s.level;
    aSettings.mIsQuadratic = s.quadratic;
    aSettings.mIsSlanting = s.slanting;
    aSettings.mIsShading = s.shading;
    aSettings.mIsRotating = s.rotating;
    aSettings.mPuzzleId = buffer[1];
    aSettings.mLoaded = true;
    aSettings.mSeed = buffer[2];
    return true;
}

bool Picture::Load() {
    if (!SaveData::mSavedGameBuffer) {
        return false;
    }
    const std::vector<int>& buffer = *SaveData::mSavedGameBuffer;
    std::string why;
    if (!CheckStoredPieces(buffer, mResX, mResY, mSettings.mIsRotating, why)) {
        DropStoredGame(why);
        return false;
    }
    int index = HEADER_WORDS;
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        if (index + Piece::GetSaveSize() > int(buffer.size())) {
            break;
        }
        index += p->Load(buffer, index);
    }
    // A piece stored far off the board (any place a word holds) is brought back where it can be reached.
    BringGroupsIntoReach();
    RestackGroups();
    return true;
}
