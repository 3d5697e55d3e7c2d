#pragma once
// What a board is cut and played from: the puzzle (picture, grid, style), the game's switches and, for a
// stored game, the generator state of its cut. The game page makes it from its settings; the cut inspector
// and the tests fill it in themselves.

#include "catalogue/Style.h"

struct BoardSettings {
    int mPictureNdx = 0;        // picture resource "Pic/pic" + number (kept with a stored game)
    STYLE mShape = LINE;        // cut style
    int mLevel = 0;             // columns and rows of the puzzle (kept with a stored game)
    int mColumns = 0;           // columns and rows asked of the grid (the game asks mLevel of each)
    int mRows = 0;
    int mPuzzleId = -1;         // catalogue identifier of the puzzle, -1 for none
    bool mIsQuadratic = false;  // cells kept close to square
    bool mIsSlanting = false;   // slanted cut lines
    bool mIsRotating = false;   // pieces can be turned (rotation frames are built)
    bool mIsShading = false;    // pieces are bevel-shaded
    bool mLoaded = false;       // a stored game: cut from mSeed, its clock goes on from the stored play time
    int mSeed = 0;              // generator state the cut is drawn from when mLoaded
};
