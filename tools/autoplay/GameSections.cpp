#include "GameSections.h"

#include "catalogue/SaveData.h"
#include "cutting/Picture.h"
#include "pages/PageGame.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "play/Piece.h"
#include "shell/Fader.h"
#include "shell/Page.h"
#include "shell/Sfx.h"

#include <cmath>

namespace {

// The save data as the game holds it now, by the names of its fields (the store's keys).
nlohmann::ordered_json SaveSection() {
    nlohmann::ordered_json save;
    save["mLanguage"] = SaveData::mLanguage;
    save["mSfx"] = SaveData::mSfx;
    save["mShowTimes"] = SaveData::mShowTimes;
    save["mRotation"] = SaveData::mRotation;
    save["mTable"] = SaveData::mTable;
    save["mPreview"] = SaveData::mPreview;
    save["mMusic"] = SaveData::mMusic;
    // Seconds, written as a number with a fraction so readers need not care that the game counts whole ones.
    save["mPlayTime"] = static_cast<double>(SaveData::mPlayTime);
    save["mScore"] = SaveData::mScore;
    save["mPuzzleId"] = SaveData::mPuzzleId;
    save["mPuzzleFlag"] = SaveData::mPuzzleFlag;
    save["mPuzzleTime"] = SaveData::mPuzzleTime;
    save["mShopFlag"] = SaveData::mShopFlag;
    save["mSavedGameBuffer"] =
        SaveData::mSavedGameBuffer ? SaveData::IntArray2String(*SaveData::mSavedGameBuffer) : std::string();
    // The games of other started puzzles, oldest first: each a stored game's text and its clock.
    nlohmann::ordered_json kept = nlohmann::ordered_json::array();
    for (const SaveData::KeptGame& game : SaveData::mKeptGames) {
        kept.push_back({{"game", SaveData::IntArray2String(game.mBuffer)}, {"playTime", game.mPlayTime}});
    }
    save["mKeptGames"] = kept;
    return save;
}

// The background music's player: whether it plays now, and whether it waits paused in the background.
nlohmann::ordered_json MusicSection() {
    nlohmann::ordered_json music;
    const eng::AudioSource* source = Sfx::mMusicSource.Get();
    music["playing"] = Sfx::IsMusicPlaying();
    music["paused"] = source != nullptr && source->paused;
    return music;
}

const char* PhaseName(GamePhase aPhase) {
    switch (aPhase) {
    case GamePhase::Mixing: return "Mixing";
    case GamePhase::Playing: return "Playing";
    case GamePhase::ToCenter: return "ToCenter";
    case GamePhase::StartShowResult: return "StartShowResult";
    case GamePhase::DoShowResult: return "DoShowResult";
    case GamePhase::ShowPicture: return "ShowPicture";
    case GamePhase::EndShowPicture: return "EndShowPicture";
    }
    return "Unknown";
}

double Round2(double aValue) { return std::round(aValue * 100.0) / 100.0; }

// The board as the game page holds it now; null while there is none.
nlohmann::ordered_json BoardSection() {
    const PageGame* page = PageGame::mPageGame;
    const Picture* board = page != nullptr ? page->GetPicture() : nullptr;
    eng::Engine* engine = eng::Engine::Current();
    eng::Node* root = PageGame::mRoot.Get();
    if (board == nullptr || engine == nullptr || root == nullptr) {
        return nullptr;
    }
    const float height = float(engine->GetScreenHeight());
    // Board point -> window pixels, origin top-left.
    auto toWindow = [&](eng::Vec2 aBoard) {
        const eng::Vec2 s = engine->WorldToScreen(root->LocalToWorld(aBoard));
        return eng::Vec2{s.x, height - s.y};
    };
    nlohmann::ordered_json out;
    out["phase"] = PhaseName(board->GetGamePhase());
    out["puzzle"] = PageGame::mPuzzleId;
    out["picture"] = PageGame::mPictureNdx;
    out["style"] = PageGame::mShape;
    out["columns"] = board->mResX;
    out["rows"] = board->mResY;
    const float zoom = root->GetLocalScale().x;
    out["zoom"] = Round2(zoom);
    const eng::Vec3 offset = root->GetLocalPosition();
    out["offset"] = {Round2(offset.x), Round2(offset.y)};
    out["playTime"] = Round2(board->GetPlayClock());
    out["scale"] = std::round(double(zoom * engine->GetCanvasScale()) * 10000.0) / 10000.0;
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const Piece* p = board->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        nlohmann::ordered_json piece;
        piece["id"] = p->mId;
        piece["column"] = p->mId & 0xFFFF;
        piece["row"] = p->mId >> 16;
        piece["pos"] = {Round2(p->mPos.x), Round2(p->mPos.y)};
        piece["size"] = {Round2(p->mSize.x), Round2(p->mSize.y)};
        piece["solved"] = {Round2(p->mIniPos.x), Round2(p->mIniPos.y)};
        const eng::Vec2 centre = toWindow({p->mPos.x + p->mSize.x / 2.0f, p->mPos.y + p->mSize.y / 2.0f});
        piece["screen"] = {Round2(centre.x), Round2(centre.y)};
        const eng::Vec2 grab = toWindow(p->GetGrabPoint());
        const float gx = std::floor(grab.x);
        const float gy = std::floor(grab.y);
        piece["grab"] = {int(gx), int(gy)};
        // What a press at that whole pixel would reach (the tool presses at pixel centres).
        const eng::Graphic* hit = engine->HitTest({gx + 0.5f, height - (gy + 0.5f)});
        piece["grabbable"] = hit != nullptr && hit->GetNode()->GetParent() == p->mRoot.Get();
        piece["group"] = p->GetGroupRoot()->mId;
        piece["frame"] = p->mFrame;
        pieces.push_back(std::move(piece));
    }
    out["pieces"] = std::move(pieces);
    return out;
}

} // namespace

eng::AutoplayGame GameSections() {
    eng::AutoplayGame game;
    game.page = [] { return Page::GetShownName(); };
    game.fading = [] { return Fader::mIsWorking; };
    game.save = SaveSection;
    game.board = BoardSection;
    game.music = MusicSection;
    return game;
}
