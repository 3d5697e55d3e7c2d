#pragma once
// Scripts that play the game headless, one command a line (docs/autoplay.md has the whole list):
//   wait N                  step N frames
//   tap X Y [BUTTON]        press and release a mouse button (two frames); left, right or middle
//   press X Y [BUTTON] / move X Y / release X Y [BUTTON]      one mouse event, one frame
//   drag X0 Y0 X1 Y1 N [BUTTON]     press, N frames of moves to the end point, release
//   touch ID down|move|up X Y               one finger event, one frame
//   key NAME down|up        a key by its SDL name ("Escape", "AC Back", "Z", "F11"); one frame
//   wheel DY [X Y]          mouse wheel notches (positive = away from the user); one frame
//   tap-node PATH           tap the centre of an active node's rectangle on screen
//   shot FILE.png           writes the current frame
//   dump FILE.json          writes the state dump (AutoplayDump.h)
//   expect-page NAME        fails unless the page shown is NAME
//   quit                    the platform's quit event, then frames until the engine has quit
//   background, foreground  the application leaves for the background and comes back; one frame each
//   drop PATH               a file dropped on the window; one frame
// Coordinates are pixels of the window with the origin at the TOP-left (as in a screenshot). "#" starts a
// comment; blank lines are allowed.

#include "platform/Input.h"
#include "autoplay/AutoplayDump.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class HeadlessRun;

struct AutoplayCommand {
    enum class Kind { Wait, Tap, Press, Move, Release, Drag, Touch, Key, Wheel, TapNode, Shot, Dump, ExpectPage,
                      Quit, Background, Foreground, Drop };
    Kind kind = Kind::Wait;
    int line = 0;
    int frames = 0;  // wait, drag
    int id = 0;      // touch finger
    int button = 0;  // tap, press, release, drag: 0 left, 1 right, 2 middle
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool hasPosition = false;  // wheel: X Y given
    float wheel = 0.0f;
    InputEvent::Type type = InputEvent::Type::MouseMove;  // touch and key phases
    Key key = Key::Unknown;
    std::string file;  // shot, dump, drop
    std::string name;  // the node path of tap-node, the page of expect-page
};

struct AutoplayScript {
    std::vector<AutoplayCommand> commands;
    // "line N: reason" for the first malformed line; empty when the whole script is sound.
    std::string error;

    // A whole script. A command after quit is malformed.
    static AutoplayScript Parse(std::string_view aText);
    // One line numbered aLineNumber: no command for a blank or comment line, one otherwise, or the error.
    static AutoplayScript ParseLine(std::string_view aLine, int aLineNumber);
};

// How a command or a script ended.
struct AutoplayResult {
    static constexpr int OK = 0;
    static constexpr int FAILED = 1;     // an expectation failed, a node is not on screen, a file not written
    static constexpr int MALFORMED = 2;  // a line that cannot run (a command after quit)
    int status = OK;
    std::string message;  // "line N: reason" unless OK
    bool IsOk() const { return status == OK; }
};

// Runs commands one at a time on a headless game; the game's own sections of the state come from aGame.
class AutoplayRunner {
public:
    // Frames quit may run before the engine must have quit.
    static constexpr int QUIT_FRAMES = 300;

    AutoplayRunner(HeadlessRun& aRun, AutoplayGame aGame = {});

    AutoplayResult Run(const AutoplayCommand& aCommand);
    // The game has ended: by quit, or by itself.
    bool HasQuit() const;

private:
    // Commands that read the state see at least the first frame.
    void EnsureFirstFrame();
    // Press and release at a window pixel (top-left origin), over two frames.
    void Tap(float aX, float aY, int aButton = 0);
    AutoplayResult Fail(const AutoplayCommand& aCommand, int aStatus, const std::string& aReason) const;

    HeadlessRun& mRun;
    AutoplayGame mGame;
    int mQuitLine = 0;  // line of the quit command that ended the game; 0 while it runs
};

// Runs every command in order, stopping at the first that fails.
AutoplayResult RunAutoplay(HeadlessRun& aRun, const std::vector<AutoplayCommand>& aCommands,
                           const AutoplayGame& aGame = {});

} // namespace eng
