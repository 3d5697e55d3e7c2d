// Groups of joined pieces and the small operations that place, show and mark a piece or its group.

#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Texture.h"
#include "platform/TextureAtlas.h"
#include "platform/Ui.h"
#include "play/Piece.h"

#include "shell/TexturedSprite.h"
#include "shell/Relays.h"
#include "shell/Sfx.h"

#include <cmath>
#include <utility>

namespace {

// Where the shadow lies relative to its piece.
constexpr eng::Vec2 SHADOW_OFFSET{8.0f, -8.0f};
// The flash phase that starts a flash (Execute runs it from there).
constexpr float FLASH_START = 0.001f;

} // namespace

const Piece* Piece::GetGroupRoot() const {
    const Piece* p = this;
    while (p->mGroupPrev != nullptr) {
        p = p->mGroupPrev;
    }
    return p;
}

Piece* Piece::GetGroupRoot() { return const_cast<Piece*>(std::as_const(*this).GetGroupRoot()); }

bool Piece::IsInGroup(const Piece* pit) const {
    for (const Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        if (p == pit) {
            return true;
        }
    }
    return false;
}

int Piece::GetGroupCount() const {
    int count = 0;
    for (const Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        ++count;
    }
    return count;
}

void Piece::MarkGroup(int aMarker) {
    for (Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        p->mMarker = aMarker;
    }
}

void Piece::AddToGroup(Piece* pit) {
    Piece* last = this;
    if (mGroupNext != nullptr) {
        while (last->mGroupNext != nullptr) {
            last = last->mGroupNext;
        }
        last->mGroupNext = pit;
    } else {
        mGroupNext = pit;
        mNFlag |= NF_GROUPED;
    }
    pit->mGroupPrev = last;
    pit->mNFlag |= NF_GROUPED;
}

bool Piece::AddGroup(Piece* pto, Piece* pit) {
    pit = pit->GetGroupRoot();
    pto = pto->GetGroupRoot();
    if (pto->IsInGroup(pit)) {
        return false;
    }
    pto->AddToGroup(pit);
    PlayMatchSfx();
    pto->FlashGroup(false);
    return true;
}

void Piece::FlashGroup(bool aBlack) {
    for (Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        Flash(p, aBlack);
    }
}

void Piece::Flash(Piece* it, bool) { it->mFlashTime = FLASH_START; }

void Piece::ReposGroup(eng::Vec2 offs, bool aSetV) {
    if (aSetV && (offs.x != 0.0f || offs.y != 0.0f)) {
        mV = eng::Vec3{offs.x, offs.y, mV.z};
        mVLength = std::sqrt(mV.x * mV.x + mV.y * mV.y + mV.z * mV.z);
    }
    for (Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        p->mPos.x += offs.x;
        p->mPos.y += offs.y;
        p->SetPos(p->mPos.x, p->mPos.y);
    }
}

void Piece::Move(eng::Vec2 aOffs) {
    mPos.x += aOffs.x;
    mPos.y += aOffs.y;
    SetPos(mPos.x, mPos.y);
}

void Piece::SetPos(float aX, float aY) {
    if (eng::Node* node = mRoot.Get()) {
        node->SetLocalPosition(eng::Vec3{aX, aY, node->GetLocalPosition().z});
    }
}

void Piece::SetFrame(int aFrame) {
    mFrame = aFrame;
    mSize = mSizeBuff[static_cast<size_t>(aFrame & (ROTPHASES - 1))];
    ShowFrame();
}

void Piece::ShowShadow(bool aOnOff) {
    if (eng::Node* shadow = mShadow->mSpriteObj.Get()) {
        shadow->SetActive(aOnOff);
    }
}

void Piece::AddCollider(eng::Node* aReceiver) {
    eng::Node* node = mRoot.Get();
    if (node == nullptr) {
        return;
    }
    auto* relay = node->AddComponent<ItemDragDrop>();
    relay->mId = mId;
    relay->Receiver = aReceiver;
}

Piece* Piece::FoundById(int aId) const { return mBoard != nullptr ? mBoard->FoundById(aId) : nullptr; }

void Piece::PlayMatchSfx() {
    eng::Engine* engine = eng::Engine::Current();
    const float v = engine != nullptr ? engine->RandomValue() : 0.0f;
    if (v < 0.333f) {
        Sfx::playSFX(SFX::Match1);
    } else if (v < 0.666f) {
        Sfx::playSFX(SFX::Match2);
    } else {
        Sfx::playSFX(SFX::Match3);
    }
}

// ---- The shown frame and the shadow ---------------------------------------------------------------------

eng::Vec2 Piece::FrameOffset() const { return FrameOffset(mShownFrame); }

eng::Vec2 Piece::FrameOffset(int aFrame) const {
    // Frame k is the whole power-of-two buffer turned k quarter turns counter-clockwise, so the box that
    // sat at the buffer's lower-left corner ends up at another corner of the turned buffer.
    const MemSprite& cut = *mBMP[0];
    const float bw = static_cast<float>(cut.GetSizeX());
    const float bh = static_cast<float>(cut.GetSizeY());
    const float w = mSizeBuff[0].x;
    const float h = mSizeBuff[0].y;
    switch (aFrame) {
    case 1: return {bh - h, 0.0f};
    case 2: return {bw - w, bh - h};
    case 3: return {0.0f, bw - w};
    default: return {0.0f, 0.0f};
    }
}

void Piece::PlaceShadow() {
    eng::Node* shadow = mShadow->mSpriteObj.Get();
    eng::Node* own = mRoot.Get();
    if (shadow == nullptr || own == nullptr) {
        return;
    }
    // A shadow gathered under another piece of the group keeps its board place: the difference of the
    // two piece nodes' places is added to the usual offset.
    const eng::Node* host = shadow->GetParent();
    const eng::Vec2 corner = FrameOffset();
    eng::Vec2 local{SHADOW_OFFSET.x - corner.x, SHADOW_OFFSET.y - corner.y};
    if (host != nullptr && host != own) {
        const eng::Vec3 o = own->GetLocalPosition();
        const eng::Vec3 hp = host->GetLocalPosition();
        local.x += o.x - hp.x;
        local.y += o.y - hp.y;
    }
    shadow->SetLocalPosition(eng::Vec3{local.x, local.y, 0.0f});
}

void Piece::ShowFrame() {
    // Puzzles without rotation have frame 0 only, whatever frame number the model holds.
    const int frame = mBMP[static_cast<size_t>(mFrame & (ROTPHASES - 1))] != nullptr ? (mFrame & (ROTPHASES - 1)) : 0;
    eng::Image* image = mBMP[0]->mUITexture.Get();
    if (frame == mShownFrame || image == nullptr) {
        return;
    }
    if (mFrameSprite[0] == nullptr) {
        mFrameSprite[0] = image->sprite;
    }
    TexturedSprite& shown = *mBMP[static_cast<size_t>(frame)];
    auto& sprite = mFrameSprite[static_cast<size_t>(frame)];
    if (sprite == nullptr) {
        // A turned frame joins the atlas (or fills its texture) when it is first shown.
        const eng::AtlasRegion region = Show(shown);
        sprite = eng::Sprite::Create(region.texture, region.rect, eng::Vec2{0.0f, 0.0f});
        // From now on the frame's pixels are read where it is drawn from.
        shown.LetGoOfPixels(region, false);
    }
    mShownFrame = frame;
    const eng::Vec2 size{static_cast<float>(shown.GetSizeX()), static_cast<float>(shown.GetSizeY())};
    // The box's corner in the turned buffer goes to the piece's position.
    const eng::Vec2 corner = FrameOffset();
    image->sprite = sprite;
    if (eng::Node* node = mBMP[0]->mSpriteObj.Get()) {
        node->Layout().sizeDelta = size;
        node->SetLocalPosition(eng::Vec3{-corner.x, -corner.y, 0.0f});
    }
    // The shadow shows only its alpha, which every frame shares with the shadow of the same turn.
    if (eng::Image* shadowImage = mShadow->mUITexture.Get()) {
        shadowImage->sprite = sprite;
    }
    if (eng::Node* shadow = mShadow->mSpriteObj.Get()) {
        shadow->Layout().sizeDelta = size;
    }
    PlaceShadow();
}
