#pragma once
// The game's part of jigsaw-autoplay: the page shown, the fader, the save data and the board, for the state
// dump and for expect-page.

#include "autoplay/AutoplayDump.h"

eng::AutoplayGame GameSections();
