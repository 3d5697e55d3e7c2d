/*
 * Turns the text of an input script into command records and plays them on a headless run. Parsing
 * splits each line into tokens, checks them in ParseCommand and rejects the whole script at the
 * first bad line. AutoplayRunner then queues a command's events on the run and steps frames so
 * that the game receives them, or inspects the scene, the page or a file target. The rule that
 * nothing follows quit is held both in Parse and in the runner, because commands can also be
 * parsed and run one at a time.
 */
#include "autoplay/AutoplayScript.h"

#include "autoplay/HeadlessRun.h"
#include "platform/sdl/SdlEvents.h"

#include <SDL.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <optional>

namespace eng {

namespace {

// The tokens are views into aLine, so its buffer must outlive them, and Rest relies on them
// sharing that buffer. '\r' counts as a blank, which lets files with Windows line ends parse. '#'
// opens a comment only at the start of a token: "a#b" stays one token, while "a #b" yields just
// "a".
std::vector<std::string_view> Tokens(std::string_view aLine) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < aLine.size()) {
        while (i < aLine.size() && (aLine[i] == ' ' || aLine[i] == '\t' || aLine[i] == '\r')) {
            ++i;
        }
        if (i >= aLine.size() || aLine[i] == '#') {
            break;  // the rest of the line is a comment
        }
        const size_t start = i;
        while (i < aLine.size() && aLine[i] != ' ' && aLine[i] != '\t' && aLine[i] != '\r') {
            ++i;
        }
        tokens.push_back(aLine.substr(start, i - start));
    }
    return tokens;
}

// The whole token must be used up: "12x" stops at the x and is refused, as are an empty token, a
// leading "+" and a value too large for int.
std::optional<int> ParseInt(std::string_view aToken) {
    int value = 0;
    const auto [end, ec] = std::from_chars(aToken.data(), aToken.data() + aToken.size(), value);
    if (ec != std::errc() || end != aToken.data() + aToken.size()) {
        return std::nullopt;
    }
    return value;
}

// A decimal number ("12", "-3.5", "1e2"). strtof, not from_chars: not every standard library the game is
// built with has the floating-point from_chars. The forms strtof takes beyond plain decimals (a leading
// "+", hexadecimal, blanks) are refused, as the script's format has none of them.
std::optional<float> ParseCoord(std::string_view aToken) {
    if (aToken.empty() || aToken[0] == '+' ||
        aToken.find_first_of("xX \t\n\v\f\r") != std::string_view::npos) {
        return std::nullopt;
    }
    // strtof needs a terminated string, and a token is only a view into the line, so it is copied
    // first.
    const std::string text(aToken);
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    // The end check refuses trailing characters as in "3px". The isfinite check is there for "inf"
    // and "nan", which strtof reads without an error.
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The key SDL names aName, any letter case ("Escape", "AC Back", "z"); SDLK_UNKNOWN when there is none.
SDL_Keycode KeyCode(const std::string& aName) {
    return SDL_GetKeyFromName(aName.c_str());
}

// aTokens[aFirst] to aTokens[aEnd - 1] joined by single blanks.
std::string Join(const std::vector<std::string_view>& aTokens, size_t aFirst, size_t aEnd) {
    std::string text;
    for (size_t i = aFirst; i < aEnd; ++i) {
        if (i > aFirst) {
            text += ' ';
        }
        text += aTokens[i];
    }
    return text;
}

// The text from the start of aTokens[aFirst] to the end of aTokens[aEnd - 1], inner blanks as written.
std::string Rest(const std::vector<std::string_view>& aTokens, size_t aFirst, size_t aEnd) {
    // Subtracting the pointers is valid only because all tokens point into the same line. For
    // "dump my  shot.json" the result keeps both blanks, where Join would leave one. The range
    // must hold at least one token, so callers check the argument count first.
    const char* begin = aTokens[aFirst].data();
    const char* end = aTokens[aEnd - 1].data() + aTokens[aEnd - 1].size();
    return std::string(begin, static_cast<size_t>(end - begin));
}

// Parses one command line into aOut; returns the reason when it is malformed.
std::string ParseCommand(const std::vector<std::string_view>& aTokens, AutoplayCommand& aOut) {
    using Kind = AutoplayCommand::Kind;
    // There must be at least one token; ParseLine returns early for a blank line. Throughout this
    // function an empty string means success, so each failing check returns its reason at once.
    const std::string_view name = aTokens[0];
    // The command name is not counted, so argument number n is aTokens[n].
    const size_t args = aTokens.size() - 1;
    auto expect = [&](size_t aCount, const char* aUsage) -> std::string {
        return args == aCount ? std::string() : std::string("expected ") + aUsage;
    };
    auto coords = [&](size_t aFirst, float& aX, float& aY) -> bool {
        // Both numbers are parsed before either is stored, so a bad pair leaves aX and aY as they
        // were.
        auto x = ParseCoord(aTokens[aFirst]);
        auto y = ParseCoord(aTokens[aFirst + 1]);
        if (!x || !y) {
            return false;
        }
        aX = *x;
        aY = *y;
        return true;
    };
    if (name == "wait") {
        if (auto e = expect(1, "wait N"); !e.empty()) {
            return e;
        }
        auto n = ParseInt(aTokens[1]);
        if (!n || *n < 0) {
            return "frame count must be a whole number of at least 0";
        }
        aOut.kind = Kind::Wait;
        aOut.frames = *n;
        return {};
    }
    // tap, press, release and drag may name the mouse button last: left (the default), right or middle.
    auto button = [&](size_t aIndex) -> bool {
        const std::string_view word = aTokens[aIndex];
        // An unknown word leaves -1 in the command. That never reaches the runner, since the
        // caller returns an error and ParseLine then drops the command.
        aOut.button = word == "left" ? 0 : word == "right" ? 1 : word == "middle" ? 2 : -1;
        return aOut.button >= 0;
    };
    if (name == "tap" || name == "press" || name == "move" || name == "release") {
        // A third argument counts as a button name only for commands that have one. For move it
        // fails the count check, as four arguments do for any of these commands.
        const bool named = name != "move" && args == 3;
        if (auto e = expect(named ? 3 : 2, (std::string(name) + (name == "move" ? " X Y" : " X Y [left|right|middle]")).c_str());
            !e.empty()) {
            return e;
        }
        if (named && !button(3)) {
            return "mouse button must be left, right or middle";
        }
        if (!coords(1, aOut.x0, aOut.y0)) {
            return "bad coordinates";
        }
        aOut.kind = name == "tap" ? Kind::Tap : name == "press" ? Kind::Press : name == "move" ? Kind::Move
                                                                                            : Kind::Release;
        return {};
    }
    if (name == "drag") {
        // Expecting 6 only when six were given accepts both five and six arguments: with four, 4
        // is compared with 5 and the usage text is returned.
        if (auto e = expect(args == 6 ? 6 : 5, "drag X0 Y0 X1 Y1 N [left|right|middle]"); !e.empty()) {
            return e;
        }
        if (args == 6 && !button(6)) {
            return "mouse button must be left, right or middle";
        }
        if (!coords(1, aOut.x0, aOut.y0) || !coords(3, aOut.x1, aOut.y1)) {
            return "bad coordinates";
        }
        auto n = ParseInt(aTokens[5]);
        // Zero is refused, unlike in wait, because the runner divides by this count to place the
        // pointer along the path.
        if (!n || *n < 1) {
            return "frame count must be a whole number of at least 1";
        }
        aOut.kind = Kind::Drag;
        aOut.frames = *n;
        return {};
    }
    if (name == "touch") {
        if (auto e = expect(4, "touch ID down|move|up X Y"); !e.empty()) {
            return e;
        }
        auto id = ParseInt(aTokens[1]);
        if (!id || *id < 0) {
            return "finger id must be a whole number of at least 0";
        }
        const std::string_view phase = aTokens[2];
        if (phase == "down") {
            aOut.type = InputEvent::Type::TouchDown;
        } else if (phase == "move") {
            aOut.type = InputEvent::Type::TouchMove;
        } else if (phase == "up") {
            aOut.type = InputEvent::Type::TouchUp;
        } else {
            return "touch phase must be down, move or up";
        }
        if (!coords(3, aOut.x0, aOut.y0)) {
            return "bad coordinates";
        }
        aOut.kind = Kind::Touch;
        aOut.id = *id;
        return {};
    }
    if (name == "key") {
        // An SDL key name may hold blanks ("AC Back"): everything between the command and the phase.
        if (args < 2) {
            return "expected key NAME down|up";
        }
        // The last token is always the phase. "key AC Back down" has four tokens, so tokens 1 and
        // 2 are joined to "AC Back" and "down" is left for the check below.
        const std::string keyName = Join(aTokens, 1, aTokens.size() - 1);
        const SDL_Keycode code = KeyCode(keyName);
        if (code == SDLK_UNKNOWN) {
            return "unknown key '" + keyName + "'";
        }
        const Key key = KeyFromSdl(code);
        // A name can be a real SDL key and still have no counterpart in the engine's Key, so the
        // two cases get separate messages.
        if (key == Key::Unknown) {
            return "the game does not read the key '" + keyName + "'";
        }
        const std::string_view phase = aTokens.back();
        if (phase == "down") {
            aOut.type = InputEvent::Type::KeyDown;
        } else if (phase == "up") {
            aOut.type = InputEvent::Type::KeyUp;
        } else {
            return "key phase must be down or up";
        }
        aOut.kind = Kind::Key;
        aOut.key = key;
        return {};
    }
    if (name == "wheel") {
        if (args != 1 && args != 3) {
            return "expected wheel DY [X Y]";
        }
        auto dy = ParseCoord(aTokens[1]);
        if (!dy) {
            return "bad wheel amount";
        }
        // With only the amount given, hasPosition stays unset and the runner sends no pointer move
        // before the wheel event.
        if (args == 3) {
            if (!coords(2, aOut.x0, aOut.y0)) {
                return "bad coordinates";
            }
            aOut.hasPosition = true;
        }
        aOut.kind = Kind::Wheel;
        aOut.wheel = *dy;
        return {};
    }
    if (name == "tap-node" || name == "expect-page") {
        if (args == 0) {
            return std::string("expected ") + std::string(name) + (name == "tap-node" ? " PATH" : " NAME");
        }
        aOut.kind = name == "tap-node" ? Kind::TapNode : Kind::ExpectPage;
        // The raw text is kept, so names and paths with blanks need no quotes. A word that starts
        // with '#' still ends the argument, because Tokens stopped there.
        aOut.name = Rest(aTokens, 1, aTokens.size());
        return {};
    }
    if (name == "quit" || name == "background" || name == "foreground") {
        if (args != 0) {
            return std::string(name) + " takes no arguments";
        }
        aOut.kind = name == "quit" ? Kind::Quit : name == "background" ? Kind::Background : Kind::Foreground;
        return {};
    }
    if (name == "drop") {
        if (args == 0) {
            return "expected drop PATH";
        }
        aOut.kind = Kind::Drop;
        aOut.file = Rest(aTokens, 1, aTokens.size());
        return {};
    }
    if (name == "shot" || name == "dump") {
        if (args == 0) {
            return name == "shot" ? "expected shot FILE.png" : "expected dump FILE.json";
        }
        aOut.kind = name == "shot" ? Kind::Shot : Kind::Dump;
        aOut.file = Rest(aTokens, 1, aTokens.size());
        return {};
    }
    return "unknown command '" + std::string(name) + "'";
}

std::string AfterQuit(int aQuitLine) {
    return "nothing can follow quit (line " + std::to_string(aQuitLine) + ")";
}

} // namespace

// There are three outcomes: a command, an error with its line number, or neither for a blank or
// comment line. Callers must therefore not read an empty command list as a failure.
AutoplayScript AutoplayScript::ParseLine(std::string_view aLine, int aLineNumber) {
    AutoplayScript script;
    const auto tokens = Tokens(aLine);
    if (tokens.empty()) {
        return script;
    }
    AutoplayCommand command;
    command.line = aLineNumber;
    if (std::string reason = ParseCommand(tokens, command); !reason.empty()) {
        script.error = "line " + std::to_string(aLineNumber) + ": " + reason;
        return script;
    }
    script.commands.push_back(std::move(command));
    return script;
}

AutoplayScript AutoplayScript::Parse(std::string_view aText) {
    AutoplayScript script;
    int lineNumber = 0;
    int quitLine = 0;
    size_t pos = 0;
    while (pos <= aText.size()) {
        // Without a further line break find returns npos, the largest size_t, and the minimum
        // turns that into the end of the text.
        const size_t end = std::min(aText.find('\n', pos), aText.size());
        ++lineNumber;
        AutoplayScript one = ParseLine(aText.substr(pos, end - pos), lineNumber);
        pos = end + 1;
        // Only a real command after quit is an error; blank lines and comments may follow. A
        // malformed line keeps its own message.
        if (one.error.empty() && !one.commands.empty() && quitLine != 0) {
            one.error = "line " + std::to_string(lineNumber) + ": " + AfterQuit(quitLine);
        }
        if (!one.error.empty()) {
            // Commands already collected are discarded, so a script with an error never comes back
            // half usable.
            script.commands.clear();
            script.error = std::move(one.error);
            return script;
        }
        for (AutoplayCommand& command : one.commands) {
            if (command.kind == AutoplayCommand::Kind::Quit) {
                quitLine = lineNumber;
            }
            script.commands.push_back(std::move(command));
        }
    }
    return script;
}

AutoplayRunner::AutoplayRunner(HeadlessRun& aRun, AutoplayGame aGame) : mRun(aRun), mGame(std::move(aGame)) {}

bool AutoplayRunner::HasQuit() const {
    return mRun.GetEngine().IsQuitRequested();
}

// Commands that look at the scene, or expect a running game, call this so that they also work as
// the first line of a script. Once a frame has been counted it does nothing and costs no extra
// frame.
void AutoplayRunner::EnsureFirstFrame() {
    if (mRun.GetEngine().GetFrameCount() == 0) {
        mRun.Step();
    }
}

// The pointer is moved to the spot before the press. Press and release go into separate steps, so
// the game gets a frame with the button held; a tap therefore takes two frames.
void AutoplayRunner::Tap(float aX, float aY, int aButton) {
    mRun.PushMouse(InputEvent::Type::MouseMove, aX, aY);
    mRun.PushMouse(InputEvent::Type::MouseDown, aX, aY, aButton);
    mRun.Step();
    mRun.PushMouse(InputEvent::Type::MouseUp, aX, aY, aButton);
    mRun.Step();
}

AutoplayResult AutoplayRunner::Fail(const AutoplayCommand& aCommand, int aStatus, const std::string& aReason) const {
    return {aStatus, "line " + std::to_string(aCommand.line) + ": " + aReason};
}

AutoplayResult AutoplayRunner::Run(const AutoplayCommand& aCommand) {
    using Kind = AutoplayCommand::Kind;
    using Type = InputEvent::Type;
    const AutoplayCommand& c = aCommand;
    // This test comes before HasQuit because both hold after a scripted quit: a further command is
    // then reported as a malformed script, while a game that quit by itself gives a failed run.
    if (mQuitLine != 0) {
        return Fail(c, AutoplayResult::MALFORMED, AfterQuit(mQuitLine));
    }
    if (HasQuit()) {
        return Fail(c, AutoplayResult::FAILED, "the game has quit");
    }
    switch (c.kind) {
    case Kind::Wait:
        mRun.Step(c.frames);
        break;
    case Kind::Tap:
        Tap(c.x0, c.y0, c.button);
        break;
    case Kind::Press:
        mRun.PushMouse(Type::MouseMove, c.x0, c.y0);
        mRun.PushMouse(Type::MouseDown, c.x0, c.y0, c.button);
        mRun.Step();
        break;
    case Kind::Move:
        mRun.PushMouse(Type::MouseMove, c.x0, c.y0);
        mRun.Step();
        break;
    case Kind::Release:
        mRun.PushMouse(Type::MouseMove, c.x0, c.y0);
        mRun.PushMouse(Type::MouseUp, c.x0, c.y0, c.button);
        mRun.Step();
        break;
    case Kind::Drag:
        mRun.PushMouse(Type::MouseMove, c.x0, c.y0);
        mRun.PushMouse(Type::MouseDown, c.x0, c.y0, c.button);
        mRun.Step();
        // Starting at 1 makes the last move land on the target: from x 100 to 200 in 4 frames the
        // pointer visits 125, 150, 175 and 200. With the press before and the release after, a
        // drag takes N + 2 frames.
        for (int i = 1; i <= c.frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(c.frames);
            mRun.PushMouse(Type::MouseMove, c.x0 + (c.x1 - c.x0) * t, c.y0 + (c.y1 - c.y0) * t);
            mRun.Step();
        }
        mRun.PushMouse(Type::MouseUp, c.x1, c.y1, c.button);
        mRun.Step();
        break;
    case Kind::Touch:
        mRun.PushTouch(c.type, c.id, c.x0, c.y0);
        mRun.Step();
        break;
    case Kind::Key:
        mRun.PushKey(c.type, c.key);
        mRun.Step();
        break;
    case Kind::Wheel:
        if (c.hasPosition) {
            mRun.PushMouse(Type::MouseMove, c.x0, c.y0);
        }
        mRun.PushWheel(c.wheel);
        mRun.Step();
        break;
    case Kind::TapNode: {
        EnsureFirstFrame();
        // The path is resolved when the command runs, not when it is parsed, since earlier
        // commands may have created, hidden or removed the node.
        const Node* node = FindActiveNode(mRun.GetScene(), c.name);
        if (node == nullptr) {
            return Fail(c, AutoplayResult::FAILED, "no active node " + c.name);
        }
        // The tap aims at the middle of the part inside the window, so a node cut off by the edge
        // can still be hit: one reaching from x -100 to 50 is tapped at 25, not at its own centre
        // of -25.
        const WindowRect visible = ClipToWindow(mRun.GetEngine(), GetWindowRect(mRun.GetEngine(), *node));
        if (visible.IsEmpty()) {
            return Fail(c, AutoplayResult::FAILED, "node " + c.name + " is not on screen");
        }
        // The window pixel that holds the centre, as a script would name it in "tap X Y".
        Tap(std::floor(0.5f * (visible.x0 + visible.x1)), std::floor(0.5f * (visible.y0 + visible.y1)));
        break;
    }
    case Kind::Shot:
        EnsureFirstFrame();
        // This is checked apart from the write, so that a run without drawing is not mistaken for
        // a file problem.
        if (!mRun.IsDrawing()) {
            return Fail(c, AutoplayResult::FAILED, "nothing is drawn in this run, so no " + c.file);
        }
        if (!mRun.WriteShot(c.file)) {
            return Fail(c, AutoplayResult::FAILED, "cannot write " + c.file);
        }
        break;
    case Kind::Dump:
        EnsureFirstFrame();
        if (!WriteDump(mRun, mGame, c.file)) {
            return Fail(c, AutoplayResult::FAILED, "cannot write " + c.file);
        }
        break;
    case Kind::ExpectPage: {
        EnsureFirstFrame();
        // With no page function the shown name is empty. A parsed expect-page always carries a
        // name, so the comparison fails and the message says "none".
        const std::string shown = mGame.page ? mGame.page() : std::string();
        if (shown != c.name) {
            return Fail(c, AutoplayResult::FAILED,
                        "expected page " + c.name + ", shown is " + (shown.empty() ? "none" : shown));
        }
        break;
    }
    case Kind::Quit:
        EnsureFirstFrame();
        mRun.PushAppEvent(Type::Quit);
        // The game may need several frames to act on the event, so the loop stops as soon as the
        // quit request shows, and gives up after QUIT_FRAMES steps.
        for (int i = 0; i < QUIT_FRAMES && !HasQuit(); ++i) {
            mRun.Step();
        }
        if (!HasQuit()) {
            return Fail(c, AutoplayResult::FAILED,
                        "the game did not quit within " + std::to_string(QUIT_FRAMES) + " frames");
        }
        // Set only after the game has really quit; from then on the test at the top of Run refuses
        // further commands and names this line. Zero stands for "no quit yet", so a quit command
        // numbered 0 would leave later ones to the HasQuit test.
        mQuitLine = c.line;
        break;
    case Kind::Drop:
        mRun.PushDrop(c.file);
        mRun.Step();
        break;
    case Kind::Background:
    case Kind::Foreground:
        EnsureFirstFrame();
        mRun.PushAppEvent(c.kind == Kind::Background ? Type::AppBackground : Type::AppForeground);
        mRun.Step();
        break;
    }
    return {};
}

AutoplayResult RunAutoplay(HeadlessRun& aRun, const std::vector<AutoplayCommand>& aCommands,
                           const AutoplayGame& aGame) {
    // One runner serves the whole list, because the line of the quit command has to carry over
    // from one command to the next.
    AutoplayRunner runner(aRun, aGame);
    for (const AutoplayCommand& c : aCommands) {
        // The first failure ends the run, so later commands do not act on a game in an unexpected
        // state.
        if (AutoplayResult result = runner.Run(c); !result.IsOk()) {
            return result;
        }
    }
    return {};
}

} // namespace eng
