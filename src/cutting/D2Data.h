#pragma once
// One crystal cell's side flags: who draws the boundary toward each neighbour.

struct D2Data {
    static constexpr int SIDE_OPEN = 0;   // not decided yet
    static constexpr int SIDE_EDGE = 1;   // on the picture's edge
    static constexpr int SIDE_THEIRS = 2; // drawn by the neighbour
    static constexpr int SIDE_MINE = 3;   // drawn by this cell

    int mSUp = SIDE_OPEN;  // toward row - 1
    int mSDn = SIDE_OPEN;  // toward row + 1
    int mSLe = SIDE_OPEN;  // toward column - 1
    int mSRi = SIDE_OPEN;  // toward column + 1
};
