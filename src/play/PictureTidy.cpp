// The tidy button's board side: every piece that is not joined to any other flies from where it lies into
// an orderly grid over the part of the board the screen shows, edge pieces first in the top rows. Groups
// stay where they lie and the grid goes around them; pieces outside the view come back into it.

#include "cutting/Picture.h"
#include "play/CanvasMetrics.h"
#include "play/Piece.h"
#include "shell/Sfx.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float MARGIN = 12.0f;      // canvas units left free at the sides and the bottom of the view
constexpr float TOP_BAR = 150.0f;    // canvas units under the top of the view kept for the page's buttons
constexpr float GAP = 4.0f;          // board units between the boxes of neighbouring cells
constexpr float STAGGER = 0.3f;      // seconds over which the flights start, in grid order
constexpr float SHRINK = 0.92f;      // the pitch's step down when the grid does not fit
constexpr float MIN_SCALE = 0.02f;   // the smallest pitch tried, as a part of the largest box
constexpr float ZOOM_OUT_MIN = 0.5f; // the least zoom the board's gestures allow

struct Box {
    float x0, y0, x1, y1;
};

bool Overlaps(const Box& aA, const Box& aB) {
    return aA.x0 < aB.x1 && aB.x0 < aA.x1 && aA.y0 < aB.y1 && aB.y0 < aA.y1;
}

Box BoxOf(const Piece& aPiece) {
    return {aPiece.mPos.x, aPiece.mPos.y, aPiece.mPos.x + aPiece.mSize.x, aPiece.mPos.y + aPiece.mSize.y};
}

struct Cell {
    float cx, cy;  // centre, board units
    int row;
};

// The cells of a grid with pitch (aPw, aPh) over aArea, row by row from the top, centred across, without
// those that cover one of aObstacles; aWant of them and a row more (room for a row break), or fewer.
std::vector<Cell> LayCells(const Box& aArea, float aPw, float aPh, const std::vector<Box>& aObstacles, size_t aWant) {
    std::vector<Cell> cells;
    const float width = aArea.x1 - aArea.x0;
    const int columns = std::max(1, int(width / aPw));
    const float left = (aArea.x0 + aArea.x1) * 0.5f - float(columns) * aPw * 0.5f;
    const size_t want = aWant + size_t(columns);
    for (int row = 0; cells.size() < want; ++row) {
        const float top = aArea.y1 - float(row) * aPh;
        // Always one row, however low the view; after it only rows that fit.
        if (row > 0 && top - aPh < aArea.y0) {
            break;
        }
        for (int c = 0; c < columns && cells.size() < want; ++c) {
            const Box cell{left + float(c) * aPw, top - aPh, left + float(c + 1) * aPw, top};
            const bool covered = std::any_of(aObstacles.begin(), aObstacles.end(),
                                             [&](const Box& aO) { return Overlaps(cell, aO); });
            if (!covered) {
                cells.push_back({(cell.x0 + cell.x1) * 0.5f, (cell.y0 + cell.y1) * 0.5f, row});
            }
        }
    }
    return cells;
}

// Which cells the pieces take: the edge pieces the first ones; the inner pieces start on a row of their
// own when the cells left allow it and that costs no extra row (which would leave a few pieces, or a lone
// one, on a row of their own). Empty when the cells are too few.
std::vector<size_t> AssignCells(const std::vector<Cell>& aCells, size_t aEdges, size_t aInner) {
    std::vector<size_t> taken;
    if (aCells.size() < aEdges + aInner) {
        return taken;
    }
    for (size_t i = 0; i < aEdges; ++i) {
        taken.push_back(i);
    }
    size_t next = aEdges;
    if (aEdges > 0 && aInner > 0) {
        size_t fresh = next;
        while (fresh < aCells.size() && aCells[fresh].row == aCells[aEdges - 1].row) {
            ++fresh;
        }
        const size_t last = aEdges + aInner - 1;
        if (aCells.size() - fresh >= aInner && aCells[fresh + aInner - 1].row == aCells[last].row) {
            next = fresh;
        }
    }
    for (size_t i = 0; i < aInner; ++i) {
        taken.push_back(next + i);
    }
    return taken;
}

// Whether the last row the pieces take holds one piece only, under rows that hold more.
bool LoneOnLastRow(const std::vector<Cell>& aCells, const std::vector<size_t>& aTaken) {
    if (aTaken.size() < 2) {
        return false;
    }
    const int last = aCells[aTaken.back()].row;
    return aCells[aTaken[aTaken.size() - 2]].row != last;
}

} // namespace

bool Picture::Tidy() {
    if (mGamePhase != GamePhase::Playing || IsMixing() || mResX <= 0 || mResY <= 0) {
        return false;
    }
    // Loose pieces fly; groups, and a piece the player holds, stay and are kept clear of.
    std::vector<Piece*> loose;
    std::vector<Box> obstacles;
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        if (p->mGroupNext == nullptr && p->mGroupPrev == nullptr && !p->mMoving) {
            loose.push_back(p);
        } else {
            obstacles.push_back(BoxOf(*p));
        }
    }
    if (loose.empty()) {
        return false;
    }
    auto isEdge = [&](const Piece* aP) {
        const int column = aP->mId & 0xFFFF;
        const int row = aP->mId >> 16;
        return column == 0 || row == 0 || column == mResX - 1 || row == mResY - 1;
    };
    // Edge pieces first, then the inner ones; each in the order they lie on the board from the top down, so
    // that the grid keeps the player's rough layout and gives nothing of the solution away.
    std::stable_sort(loose.begin(), loose.end(), [&](const Piece* aA, const Piece* aB) {
        const bool ea = isEdge(aA);
        const bool eb = isEdge(aB);
        if (ea != eb) {
            return ea;
        }
        const float ya = aA->mPos.y + aA->mSize.y * 0.5f;
        const float yb = aB->mPos.y + aB->mSize.y * 0.5f;
        return ya != yb ? ya > yb : aA->mPos.x < aB->mPos.x;
    });
    const size_t edges = size_t(std::count_if(loose.begin(), loose.end(), isEdge));
    const size_t inner = loose.size() - edges;

    // The view in board units at zoom aZoom about the view's centre (the board node carries the pan as its
    // position and the zoom as its scale), less the strip of the page's buttons and a margin.
    const eng::Vec2 canvas = CanvasMetrics::Size();
    const float z = mZoom > 0.0f && std::isfinite(mZoom) ? mZoom : 1.0f;
    auto viewAt = [&](float aZoom) {
        const eng::Vec2 offset{mOffset.x * aZoom / z, mOffset.y * aZoom / z};
        auto toBoard = [&](float aX, float aY) { return eng::Vec2{(aX - offset.x) / aZoom, (aY - offset.y) / aZoom}; };
        eng::Vec2 lo = toBoard(-canvas.x * 0.5f + MARGIN, -canvas.y * 0.5f + MARGIN);
        eng::Vec2 hi = toBoard(canvas.x * 0.5f - MARGIN, canvas.y * 0.5f - TOP_BAR);
        if (!(hi.x > lo.x && hi.y > lo.y)) {
            // A view too small for margins: the whole of it.
            lo = toBoard(-canvas.x * 0.5f, -canvas.y * 0.5f);
            hi = toBoard(canvas.x * 0.5f, canvas.y * 0.5f);
        }
        return Box{lo.x, lo.y, hi.x, hi.y};
    };

    // Cells as large as the largest loose piece's whole box (knobs included, as it is turned now) and a
    // gap: no two pieces overlap. When they do not all fit the view, the board zooms out (about the view's
    // centre, as far as the gestures may) until they do, first around the groups, then over them; only
    // when even that is not enough does the pitch shrink, step by step.
    float pw = 0.0f;
    float ph = 0.0f;
    for (const Piece* p : loose) {
        pw = std::max(pw, p->mSize.x);
        ph = std::max(ph, p->mSize.y);
    }
    pw += GAP;
    ph += GAP;
    // The cells, and which one each piece takes.
    std::vector<Cell> cells;
    std::vector<size_t> taken;
    const std::vector<Box> none;
    float zoom = z;
    for (const std::vector<Box>* avoid : {static_cast<const std::vector<Box>*>(&obstacles), &none}) {
        zoom = z;
        while (true) {
            cells = LayCells(viewAt(zoom), pw, ph, *avoid, loose.size());
            taken = AssignCells(cells, edges, inner);
            // A lone piece on a last row of its own is worth a little more zoom: a column more takes it in.
            if ((!taken.empty() && !LoneOnLastRow(cells, taken)) || zoom <= ZOOM_OUT_MIN) {
                break;
            }
            zoom = std::max(ZOOM_OUT_MIN, zoom * SHRINK);
        }
        if (!taken.empty()) {
            break;
        }
    }
    const Box area = viewAt(taken.empty() ? std::min(z, ZOOM_OUT_MIN) : zoom);
    if (taken.empty()) {
        zoom = std::min(z, ZOOM_OUT_MIN);
    }
    for (const std::vector<Box>* avoid : {static_cast<const std::vector<Box>*>(&obstacles), &none}) {
        for (float s = 1.0f; s >= MIN_SCALE && taken.empty(); s *= SHRINK) {
            // Pieces larger than their cells reach over its sides: the grid keeps that far from the view's.
            const float ix = (1.0f - s) * pw * 0.5f;
            const float iy = (1.0f - s) * ph * 0.5f;
            const Box within{area.x0 + ix, area.y0 + iy, std::max(area.x0 + ix, area.x1 - ix),
                            std::max(area.y0 + iy, area.y1 - iy)};
            cells = LayCells(within, pw * s, ph * s, *avoid, loose.size());
            taken = AssignCells(cells, edges, inner);
        }
        if (!taken.empty()) {
            break;
        }
    }
    if (taken.empty()) {
        return false;
    }
    if (zoom != z) {
        // Zoom out about the view's centre: the board point there stays.
        mZoom = zoom;
        if (eng::Node* node = GetBoardNode()) {
            const eng::Vec3 scale = node->GetLocalScale();
            node->SetLocalScale(eng::Vec3{zoom, zoom, scale.z});
        }
        DoPan(eng::Vec2{mOffset.x * zoom / z - mOffset.x, mOffset.y * zoom / z - mOffset.y});
    }

    for (size_t i = 0; i < loose.size(); ++i) {
        Piece& p = *loose[i];
        const Cell& cell = cells[taken[i]];
        const eng::Vec2 target{cell.cx - p.mSize.x * 0.5f, cell.cy - p.mSize.y * 0.5f};
        p.mFlightFrom = p.mPos;
        p.mMixedPos = eng::Vec2{target.x - p.mPos.x, target.y - p.mPos.y};
        p.mMixedCnt = 0.0f;
        p.MixDelay = STAGGER * float(i) / float(loose.size());
        p.mFlightFrame = -1;
        p.mToMixedPos = true;
        // A glide or a pending snap test would carry the piece off its place once it lands.
        p.mV = eng::Vec3{};
        p.mVLength = 0.0f;
        p.mMovedCnt = 0.0f;
        p.ShowShadow(false);
        // Stacked in grid order, over the groups.
        p.SetZ(mZMin);
    }
    Sfx::playSFX(SFX::Mix);
    return true;
}
