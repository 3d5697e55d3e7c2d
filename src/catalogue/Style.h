#pragma once
// The cut styles, by the number stored in the catalogue ("shape"), in own pictures and in a saved game.
// Everything else about a style (its name, its parameters, its divider) is its row in cutting/CutStyles.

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
    // How many styles there are: a stored style is sound when it lies in 0 to STYLE_COUNT - 1.
    STYLE_COUNT,
};
