#pragma once
// The ten cut styles, as stored in the catalogue and in a saved game.

enum STYLE {
    LINE = 0,
    ZIGZAG = 1,
    JIGSAW = 2,
    WAVE = 3,
    BABY = 4,
    CLASSIC = 5,
    S = 6,
    HOOK = 7,
    CRYSTAL = 8,
    CURVE = 9,
};
