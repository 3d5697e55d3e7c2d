// The snap test that joins a released group to a fitting neighbour, and quarter turns of a group.

#include "cutting/Picture.h"
#include "platform/Node.h"
#include "play/Piece.h"
#include "shell/TexturedSprite.h"

#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// Taps closer together than this many counts turn the group.
constexpr int DOUBLE_TAP = 20;

} // namespace

bool Piece::Near(eng::Vec2 baseVector, eng::Vec2 v0, int dist) {
    const float d = static_cast<float>(dist);
    return std::fabs(v0.x - baseVector.x) < d && std::fabs(v0.y - baseVector.y) < d;
}

eng::Vec2 Piece::RotatedSub(const Piece* pp, eng::Vec2& corr, eng::Vec2 dist) const {
    return RotatedSubAt(mPos, pp, pp->mPos, corr, dist);
}

eng::Vec2 Piece::RotatedSubAt(eng::Vec2 aSelf, const Piece* pp, eng::Vec2 aOther, eng::Vec2& corr,
                              eng::Vec2 dist) const {
    // With both pieces in frame k the layout is turned by k quarter turns: the neighbour's offset is read
    // back in the unturned frame, and corr is the move of this piece, in board units, that makes it dist.
    const eng::Vec2 s = aSelf;
    const eng::Vec2 p = aOther;
    eng::Vec2 v;
    switch (mFrame) {
    case 1:
        v = {p.y - s.y, (s.x + mSize.x) - (p.x + pp->mSizeBuff[0].y)};
        corr = {dist.y - v.y, v.x - dist.x};
        break;
    case 2:
        v = {(s.x + mSizeBuff[0].x) - (p.x + pp->mSizeBuff[0].x), (s.y + mSize.y) - (p.y + pp->mSizeBuff[0].y)};
        corr = {dist.x - v.x, dist.y - v.y};
        break;
    case 3:
        v = {(s.y + mSizeBuff[0].x) - (p.y + pp->mSizeBuff[0].x), (p.x + pp->mSize.x) - (s.x + pp->mSizeBuff[0].y)};
        corr = {v.y - dist.y, dist.x - v.x};
        break;
    default:
        v = {p.x - s.x, p.y - s.y};
        corr = {v.x - dist.x, v.y - dist.y};
        break;
    }
    return v;
}

void Piece::Dropped() {
    // Members of the own group are told apart by a fresh marker. A neighbour in the own group fits by
    // construction: its correction is float noise that moves the whole group, so it is summed in shift
    // and applied once, instead of moving every member once per inner side.
    const int marker = ++Picture::mGroupMarker;
    MarkGroup(marker);
    eng::Vec2 shift{};
    const int tolerance = static_cast<int>(mTrashold);
    for (Piece* m = GetGroupRoot(); m != nullptr; m = m->mGroupNext) {
        const std::array<std::pair<Piece*, eng::Vec2>, 4> sides{
            {{m->mNUp, m->mDistUp}, {m->mNDown, m->mDistDown}, {m->mNLeft, m->mDistLeft}, {m->mNRight, m->mDistRight}}};
        for (const auto& [n, dist] : sides) {
            if (n == nullptr || n->mFrame != mFrame) {
                continue;
            }
            eng::Vec2 corr;
            if (n->mMarker == marker) {
                if (Near(m->RotatedSub(n, corr, dist), dist, tolerance)) {
                    shift.x += corr.x;
                    shift.y += corr.y;
                }
                continue;
            }
            const eng::Vec2 self{m->mPos.x + shift.x, m->mPos.y + shift.y};
            if (!Near(m->RotatedSubAt(self, n, n->mPos, corr, dist), dist, tolerance)) {
                continue;
            }
            // The moved group goes onto the neighbour, whose group keeps its place.
            ReposGroup(eng::Vec2{shift.x + corr.x, shift.y + corr.y}, false);
            AddGroup(n, m);
            Joined();
            return;
        }
    }
    if (shift.x != 0.0f || shift.y != 0.0f) {
        ReposGroup(shift, false);
    }
}

void Piece::Joined() {
    // The joined group lies where the join put it: a glide of the moved group would carry the neighbour's
    // group away with it.
    for (Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        p->mV = eng::Vec3{};
        p->mVLength = 0.0f;
    }
    if (Picture* board = mBoard) {
        board->RestackPressed(*this);
        board->NoteJoin();
    }
    GatherShadows();
}

void Piece::GatherShadows() {
    // Under the member lowest in the pile, the group's shadows are drawn below all of its images.
    Piece* lowest = nullptr;
    int lowestIndex = INT_MAX;
    for (Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        if (const eng::Node* node = p->mRoot.Get()) {
            const int index = node->GetSiblingIndex();
            if (index < lowestIndex) {
                lowestIndex = index;
                lowest = p;
            }
        }
    }
    if (lowest == nullptr) {
        return;
    }
    eng::Node* host = lowest->mRoot.Get();
    for (Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        eng::Node* shadow = p->mShadow->mSpriteObj.Get();
        if (shadow == nullptr) {
            continue;
        }
        if (shadow->GetParent() != host) {
            shadow->SetParent(host);
        }
        shadow->SetAsFirstSibling();
        p->PlaceShadow();
    }
}

void Piece::Rotate(float aX, float aY, bool aRight) {
    if (mBoard == nullptr || !mBoard->GetSettings().mIsRotating) {
        return;
    }
    for (Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        const float x = p->mPos.x;
        const float y = p->mPos.y;
        const float w = p->mSize.x;
        const float h = p->mSize.y;
        // A quarter turn counter-clockwise takes the offset (dx, dy) from the pivot to (-dy, dx): the new
        // lower-left corner is the image of the old upper-left one.
        eng::Vec2 pos;
        int frame;
        if (aRight) {
            pos = {aX - (y + h - aY), aY + (x - aX)};
            frame = (p->mFrame + 1) % ROTPHASES;
        } else {
            pos = {aX + (y - aY), aY - (x + w - aX)};
            frame = p->mFrame == 0 ? ROTPHASES - 1 : p->mFrame - 1;
        }
        p->SetFrame(frame);
        p->mPos = pos;
        p->SetPos(pos.x, pos.y);
    }
    // Shadows gathered under another member follow the new places.
    for (Piece* p = GetGroupRoot(); p != nullptr; p = p->mGroupNext) {
        p->PlaceShadow();
    }
}

bool Piece::CountsTime(int aFrame) const {
    return mToMixedPos || mFlashTime > 0.0f || mMovedCnt > 0.0f ||
           (mTouchCnt != NO_TAP && aFrame - mTouchCnt < DOUBLE_TAP);
}

void Piece::SetlastTouchedCnt(int aCnt, float aX, float aY) {
    if (mBoard == nullptr || !mBoard->GetSettings().mIsRotating) {
        return;
    }
    if (aCnt - mTouchCnt < DOUBLE_TAP) {
        Rotate(aX, aY, true);
        mTouchCnt = NO_TAP;
        return;
    }
    mTouchCnt = aCnt;
}

void Piece::Help() {
    for (Piece* n : {mNUp, mNDown, mNLeft, mNRight}) {
        if (n != nullptr) {
            Flash(n, false);
        }
    }
}
