#pragma once
// The phases of one game on the board, from the scattering of the pieces to the finished picture.

enum class GamePhase {
    Mixing = 0,
    Playing = 1,
    ToCenter = 2,
    StartShowResult = 3,
    DoShowResult = 4,
    ShowPicture = 5,
    EndShowPicture = 6,
};
