#pragma once
// One puzzle of the catalogue: how it is cut, how hard it counts and its par time.

struct PuzzleDesc {
    int mId = 0;              // "id": the identifier puzzles are looked up by
    int mDifficulty = 0;      // "star": 1 easy, 2 medium, anything else hard
    int mPictureNdx = 0;      // "picture": the picture is "Pic/pic" + this number
    int mShape = 0;           // "shape": the cut style, a STYLE value
    int mLevel = 0;           // "level": grid level 0 to 10 (level + RES_MIN columns and rows)
    bool mIsQuadratic = false;  // "quadratic": square pieces
    bool mIsSlanting = false;   // "slanting": slanted cut lines
    bool mIsRotating = false;   // "rotate": rotating pieces (counts for the difficulty bonus)
    int mBaseTime = 0;        // "time": par time in seconds
};
