/*
 * Turns a text script into a list of commands and plays that list against a headless run. Parsing
 * splits each line into words, picks a command by the first word and checks its arguments, so that
 * playback works on typed values and checks none of them again. Playback goes through the list in
 * order, pushing input events and then stepping the run so that they fall into chosen frames. Both
 * halves report trouble as a text with the script's line number, which each command carries along
 * for that purpose. The first problem ends the work in either half.
 */
#include "platform/sdl/AutoplayScript.h"

#include "platform/sdl/HeadlessRun.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace eng {

namespace {

// The returned views point into aLine, so the text behind it must outlive them. A blank or
// comment-only line gives an empty list.
std::vector<std::string_view> Tokens(std::string_view aLine) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < aLine.size()) {
        // A carriage return counts as a blank, so scripts with CRLF line ends do not leave one
        // stuck to the last word.
        while (i < aLine.size() && (aLine[i] == ' ' || aLine[i] == '\t' || aLine[i] == '\r')) {
            ++i;
        }
        // "#" is tested only where a word begins: "shot a#b.png" keeps its whole file name, while
        // "wait 5 #b" ends after the 5.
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

// The whole word has to be a number that fits an int: "12x", "1.5", "+3" and an overflowing value
// all give nullopt. A minus sign is accepted, so callers check the lower bound themselves.
std::optional<int> ParseInt(std::string_view aToken) {
    int value = 0;
    const auto [end, ec] = std::from_chars(aToken.data(), aToken.data() + aToken.size(), value);
    if (ec != std::errc() || end != aToken.data() + aToken.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseCoord(std::string_view aToken) {
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(aToken.data(), aToken.data() + aToken.size(), value);
    // from_chars also reads "inf" and "nan", which are no positions, hence the extra isfinite
    // check.
    if (ec != std::errc() || end != aToken.data() + aToken.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Names match in either case: "Space" and "SPACE" both become "space" before the lookup. Only A to
// Z are folded, independent of the locale.
std::optional<Key> ParseKey(std::string_view aName) {
    static const std::map<std::string, Key, std::less<>> KEYS = {
        {"escape", Key::Escape}, {"z", Key::Z}, {"x", Key::X}, {"space", Key::Space}, {"return", Key::Return},
        {"back", Key::Back}, {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up}, {"down", Key::Down}};
    std::string lower(aName);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    auto it = KEYS.find(lower);
    if (it == KEYS.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Parses one command line into aOut; returns the reason when it is malformed.
std::string ParseLine(const std::vector<std::string_view>& aTokens, AutoplayCommand& aOut) {
    using Kind = AutoplayCommand::Kind;
    // aTokens must hold at least the command's name; Parse skips empty lines before it calls this.
    const std::string_view name = aTokens[0];
    const size_t args = aTokens.size() - 1;
    // The count has to match exactly, so surplus words are an error too. Each branch calls this
    // before it indexes its arguments, which keeps those accesses in range.
    auto expect = [&](size_t aCount, const char* aUsage) -> std::string {
        return args == aCount ? std::string() : std::string("expected ") + aUsage;
    };
    // Reads two neighbouring words and writes aX and aY only when both are valid.
    auto coords = [&](size_t aFirst, float& aX, float& aY) -> bool {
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
    if (name == "tap" || name == "press" || name == "move" || name == "release") {
        if (auto e = expect(2, (std::string(name) + " X Y").c_str()); !e.empty()) {
            return e;
        }
        if (!coords(1, aOut.x0, aOut.y0)) {
            return "bad coordinates";
        }
        // The enclosing test admits just four names, so the last alternative can only be
        // "release".
        aOut.kind = name == "tap" ? Kind::Tap : name == "press" ? Kind::Press : name == "move" ? Kind::Move
                                                                                            : Kind::Release;
        return {};
    }
    if (name == "drag") {
        if (auto e = expect(5, "drag X0 Y0 X1 Y1 N"); !e.empty()) {
            return e;
        }
        if (!coords(1, aOut.x0, aOut.y0) || !coords(3, aOut.x1, aOut.y1)) {
            return "bad coordinates";
        }
        auto n = ParseInt(aTokens[5]);
        // Playback divides by this count, so 0 is refused here although "wait" accepts it.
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
        if (auto e = expect(2, "key NAME down|up"); !e.empty()) {
            return e;
        }
        auto key = ParseKey(aTokens[1]);
        if (!key) {
            return "unknown key '" + std::string(aTokens[1]) + "'";
        }
        if (aTokens[2] == "down") {
            aOut.type = InputEvent::Type::KeyDown;
        } else if (aTokens[2] == "up") {
            aOut.type = InputEvent::Type::KeyUp;
        } else {
            return "key phase must be down or up";
        }
        aOut.kind = Kind::Key;
        aOut.key = *key;
        return {};
    }
    if (name == "shot") {
        if (auto e = expect(1, "shot FILE.png"); !e.empty()) {
            return e;
        }
        aOut.kind = Kind::Shot;
        // Copied into a string because the tokens are only views of the script's text, and the
        // command may outlive it.
        aOut.file = std::string(aTokens[1]);
        return {};
    }
    return "unknown command '" + std::string(name) + "'";
}

} // namespace

AutoplayScript AutoplayScript::Parse(std::string_view aText) {
    AutoplayScript script;
    int lineNumber = 0;
    size_t pos = 0;
    // With "<=" a text without a final newline still gets its last line read. For "a\nb" (size 3),
    // pos goes 0, 2, 4 and the loop ends; an empty text makes one pass over an empty line.
    while (pos <= aText.size()) {
        const size_t end = std::min(aText.find('\n', pos), aText.size());
        const std::string_view line = aText.substr(pos, end - pos);
        // Counted before blank lines are skipped, so reported numbers agree with those of an
        // editor, starting at 1.
        ++lineNumber;
        pos = end + 1;
        const auto tokens = Tokens(line);
        if (tokens.empty()) {
            continue;
        }
        AutoplayCommand command;
        command.line = lineNumber;
        if (std::string reason = ParseLine(tokens, command); !reason.empty()) {
            // A malformed script yields no commands at all, so its sound beginning is never played
            // by accident.
            script.commands.clear();
            script.error = "line " + std::to_string(lineNumber) + ": " + reason;
            return script;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

std::string RunAutoplay(HeadlessRun& aRun, const std::vector<AutoplayCommand>& aCommands) {
    using Kind = AutoplayCommand::Kind;
    using Type = InputEvent::Type;
    for (const AutoplayCommand& c : aCommands) {
        switch (c.kind) {
        case Kind::Wait:
            aRun.Step(c.frames);
            break;
        case Kind::Tap:
            aRun.PushMouse(Type::MouseMove, c.x0, c.y0);
            // Down and up are pushed in separate steps, so the button stays down across a frame.
            aRun.PushMouse(Type::MouseDown, c.x0, c.y0);
            aRun.Step();
            aRun.PushMouse(Type::MouseUp, c.x0, c.y0);
            aRun.Step();
            break;
        case Kind::Press:
            aRun.PushMouse(Type::MouseMove, c.x0, c.y0);
            aRun.PushMouse(Type::MouseDown, c.x0, c.y0);
            aRun.Step();
            break;
        case Kind::Move:
            aRun.PushMouse(Type::MouseMove, c.x0, c.y0);
            aRun.Step();
            break;
        case Kind::Release:
            aRun.PushMouse(Type::MouseMove, c.x0, c.y0);
            aRun.PushMouse(Type::MouseUp, c.x0, c.y0);
            aRun.Step();
            break;
        case Kind::Drag:
            aRun.PushMouse(Type::MouseMove, c.x0, c.y0);
            aRun.PushMouse(Type::MouseDown, c.x0, c.y0);
            aRun.Step();
            for (int i = 1; i <= c.frames; ++i) {
                // Counting from 1 leaves out the start, where the press already happened, and
                // makes the last move land on the end. "drag 0 0 100 50 4" moves to (25, 12.5),
                // (50, 25), (75, 37.5) and (100, 50), taking 6 steps with press and release.
                const float t = static_cast<float>(i) / static_cast<float>(c.frames);
                aRun.PushMouse(Type::MouseMove, c.x0 + (c.x1 - c.x0) * t, c.y0 + (c.y1 - c.y0) * t);
                aRun.Step();
            }
            aRun.PushMouse(Type::MouseUp, c.x1, c.y1);
            aRun.Step();
            break;
        case Kind::Touch:
            // c.type was set by the parser to one of the three touch phases; key commands use the
            // same field for down or up.
            aRun.PushTouch(c.type, c.id, c.x0, c.y0);
            aRun.Step();
            break;
        case Kind::Key:
            aRun.PushKey(c.type, c.key);
            aRun.Step();
            break;
        case Kind::Shot:
            if (aRun.GetEngine().GetFrameCount() == 0) {
                aRun.Step();  // the first shot of a script shows the first frame
            }
            if (!aRun.WriteShot(c.file)) {
                // The commands after a failed shot are not run.
                return "line " + std::to_string(c.line) + ": cannot write " + c.file;
            }
            break;
        }
    }
    return {};
}

} // namespace eng
