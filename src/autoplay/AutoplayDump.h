#pragma once
// The state dump of a headless run (format "jigsaw-autoplay/1", docs/autoplay.md): the frame, the window,
// every active node with its rectangle in window pixels, and the sections only the game can fill, asked
// through AutoplayGame. The dump reads the scene; it never changes it.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Engine;
class HeadlessRun;
class Node;
class Scene;

// What the game adds to the dump and to expect-page. An empty function writes null (false for fading).
struct AutoplayGame {
    std::function<std::string()> page;  // the page shown; "" while none is
    std::function<bool()> fading;       // a screen transition is running
    std::function<nlohmann::ordered_json()> save;
    std::function<nlohmann::ordered_json()> board;
    std::function<nlohmann::ordered_json()> music;  // the background music's player
};

// A rectangle in window pixels, origin top-left, y down.
struct WindowRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool IsEmpty() const { return !(x1 > x0) || !(y1 > y0); }
};

// The bounds of aNode's layout rectangle on the window (turned and scaled as its transform says).
WindowRect GetWindowRect(const Engine& aEngine, const Node& aNode);
// aRect cut to the window of aEngine (empty when they do not meet).
WindowRect ClipToWindow(const Engine& aEngine, WindowRect aRect);
// The names from the top level down to aNode, joined by '/'.
std::string GetNodePath(const Node& aNode);
// The first node active in the hierarchy, in drawing order, whose path is aPath; null when none is.
Node* FindActiveNode(const Scene& aScene, std::string_view aPath);

nlohmann::ordered_json DumpState(HeadlessRun& aRun, const AutoplayGame& aGame);
// The same for any running engine and its scene (the web page's hook dumps the game it runs).
nlohmann::ordered_json DumpState(Engine& aEngine, const AutoplayGame& aGame);
// A dump as the text the dump command writes.
std::string FormatDump(const nlohmann::ordered_json& aDump);
// Writes DumpState to aFile (its folder made when missing). False when the file cannot be written.
bool WriteDump(HeadlessRun& aRun, const AutoplayGame& aGame, const std::filesystem::path& aFile);

} // namespace eng
