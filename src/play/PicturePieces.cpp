// The board makes its pieces from what the cutting hands over: each cut cell becomes a Piece with its
// nodes, the finished cut becomes the hint frame (or, without a page, the picture under the board root),
// and the pieces are linked to their grid neighbours.

#include "cutting/Picture.h"
#include "play/Piece.h"
#include "shell/TexturedSprite.h"

#include <utility>

int Picture::CreatePieces(bool aGiveThePieceOnly, eng::Node* aRoot) {
    const bool last = AtLastCell();
    std::unique_ptr<Piece, PieceDeleter> piece(new Piece(ExtractPiece(), *this), PieceDeleter{&Piece::Delete});
    if (mPieces.empty()) {
        // The board's pieces share one atlas, its first page sized for every piece's first frame and shadow;
        // on a rotating board the turned frames shown later take pages of the same size after it.
        const TexturedSprite& frame0 = *piece->GetFrame(0);
        piece->mAtlas = Piece::NewAtlas(frame0.GetSizeX(), frame0.GetSizeY(), mResX * mResY);
    }
    piece->mPNext = mPieceRoot;
    mPieceRoot = piece.get();
    piece->CreateSprite(aRoot);
    piece->SetZ(mPieceZ);
    const int id = piece->mId;
    mPieces.push_back(std::move(piece));
    if (aGiveThePieceOnly) {
        return id;
    }
    if (!last) {
        return -1;
    }
    FinishCut(aRoot);
    return 1;
}

void Picture::FinishCut(eng::Node* aRoot) {
    CutSecondPass();
    // In the game the picture becomes the hint frame; without a hint node (the cut inspector, the
    // cutting's tests) it is shown under the board root.
    if (GetHintNode() != nullptr) {
        InitHelp();
    } else {
        CreateMemSprite(aRoot);
    }
}

void Picture::CreateNeighbourhood() {
    for (Piece* p = mPieceRoot; p != nullptr; p = p->mPNext) {
        const int col = p->mId & 0xFFFF;
        const int row = p->mId >> 16;
        if (col == 0) {
            p->mNLeft = nullptr;
            p->mNFlag |= NF_LEFT;
        } else if (col == mResX - 1) {
            p->mNRight = nullptr;
            p->mNFlag |= NF_RIGHT;
        }
        if (row == 0) {
            p->mNUp = nullptr;
            p->mNFlag |= NF_UP;
        } else if (row == mResY - 1) {
            p->mNDown = nullptr;
            p->mNFlag |= NF_DOWN;
        }
        for (Piece* q = mPieceRoot; q != nullptr; q = q->mPNext) {
            const int qCol = q->mId & 0xFFFF;
            const int qRow = q->mId >> 16;
            const eng::Vec2 offset{q->mPos.x - p->mPos.x, q->mPos.y - p->mPos.y};
            if (qCol == col) {
                if (qRow == row - 1) {
                    p->mNUp = q;
                    p->mDistUp = offset;
                    p->mNFlag |= NF_UP;
                } else if (qRow == row + 1) {
                    p->mNDown = q;
                    p->mDistDown = offset;
                    p->mNFlag |= NF_DOWN;
                }
            }
            if (qRow == row) {
                if (qCol == col - 1) {
                    p->mNLeft = q;
                    p->mDistLeft = offset;
                    p->mNFlag |= NF_LEFT;
                } else if (qCol == col + 1) {
                    p->mNRight = q;
                    p->mDistRight = offset;
                    p->mNFlag |= NF_RIGHT;
                }
            }
            if (p->mNFlag == NF_FULL) {
                break;
            }
        }
    }
}
