#pragma once
// Scripts that play the game headless, one command a line:
//   wait N                  step N frames
//   tap X Y                 press and release the mouse (two frames)
//   press X Y / move X Y / release X Y      one mouse event, one frame
//   drag X0 Y0 X1 Y1 N      press, N frames of moves to the end point, release
//   touch ID down|move|up X Y               one finger event, one frame
//   key NAME down|up        escape, z, x, space, return, back, left, right, up, down; one frame
//   shot FILE.png           writes the current frame
// Coordinates are pixels of the window with the origin at the TOP-left (as in a screenshot). "#" starts a
// comment; blank lines are allowed.

#include "platform/Input.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class HeadlessRun;

struct AutoplayCommand {
    enum class Kind { Wait, Tap, Press, Move, Release, Drag, Touch, Key, Shot };
    Kind kind = Kind::Wait;
    int line = 0;
    int frames = 0;  // wait, drag
    int id = 0;      // touch finger
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    InputEvent::Type type = InputEvent::Type::MouseMove;  // touch and key phases
    Key key = Key::Unknown;
    std::string file;
};

struct AutoplayScript {
    std::vector<AutoplayCommand> commands;
    // "line N: reason" for the first malformed line; empty when the whole script is sound.
    std::string error;

    static AutoplayScript Parse(std::string_view aText);
};

// Runs the commands on aRun. Returns an empty string, or "line N: reason" when a step fails (a shot that
// cannot be written).
std::string RunAutoplay(HeadlessRun& aRun, const std::vector<AutoplayCommand>& aCommands);

} // namespace eng
