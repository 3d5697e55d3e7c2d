/*
 * Takes a JSON snapshot of a running engine, lays it out as text and stores it on disk. WriteDump
 * drives that path: DumpState gathers the sections, DumpNode describes each active node by its
 * path and window rectangle, and FormatDump makes the text. The path, rectangle, clipping and
 * lookup functions also serve script commands that address a node by name. Nothing is kept here
 * between calls.
 */
#include "autoplay/AutoplayDump.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "autoplay/HeadlessRun.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <vector>

namespace eng {

namespace {

constexpr const char* FORMAT = "jigsaw-autoplay/1";

// Pixel values to two decimals: float noise such as 12.300000190734863 says nothing to a reader.
double Pixels(float aValue) {
    // Widening to double comes first, so that 12.3f scales to about 1230.00002, rounds to 1230 and
    // divides back to the double that prints as 12.3.
    return std::round(double(aValue) * 100.0) / 100.0;
}

nlohmann::ordered_json DumpNode(const Engine& aEngine, const Node& aNode) {
    const WindowRect r = GetWindowRect(aEngine, aNode);
    nlohmann::ordered_json node;
    node["path"] = GetNodePath(aNode);
    node["rect"] = {Pixels(r.x0), Pixels(r.y0), Pixels(r.x1), Pixels(r.y1)};
    if (const auto* text = aNode.GetComponent<Text>()) {
        node["text"] = text->text;
    }
    // The key is written only for nodes that have a Button, so a missing key means "no button" and
    // false means "a button that is disabled".
    if (const auto* button = aNode.GetComponent<Button>()) {
        node["interactable"] = button->interactable;
    }
    if (const auto* image = aNode.GetComponent<Image>()) {
        if (image->sprite != nullptr && !image->sprite->path.empty()) {
            node["sprite"] = image->sprite->path;
        } else {
            node["sprite"] = nullptr;  // no sprite, or one made in code
        }
    }
    return node;
}

// The indent of -1 keeps a value on a single line, which FormatDump's layout depends on.
std::string Compact(const nlohmann::ordered_json& aValue) {
    // Texts that are not valid UTF-8 (a damaged language file) are written with replacement characters.
    return aValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

// One top-level entry a line, and a list of objects (the nodes) one object a line: a person can read and
// diff it, and it stays plain JSON.
std::string FormatDump(const nlohmann::ordered_json& aDump) {
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, value] : aDump.items()) {
        // The separator goes in front of each entry except the first, so no comma is left after
        // the last one.
        text += first ? " " : ",\n ";
        first = false;
        text += Compact(key) + ": ";
        // Only the first element decides the layout. An empty array takes the compact branch and
        // prints as [].
        if (value.is_array() && !value.empty() && value.front().is_object()) {
            text += "[\n";
            for (size_t i = 0; i < value.size(); ++i) {
                text += "  " + Compact(value[i]) + (i + 1 < value.size() ? ",\n" : "\n");
            }
            text += " ]";
        } else {
            text += Compact(value);
        }
    }
    return text + "\n}\n";
}

WindowRect GetWindowRect(const Engine& aEngine, const Node& aNode) {
    const Rect local = aNode.GetRect();
    const Vec2 corners[] = {{local.x, local.y}, {local.x + local.w, local.y}, {local.x, local.y + local.h},
                            {local.x + local.w, local.y + local.h}};
    const float height = float(aEngine.GetScreenHeight());
    // The bounds start inverted, so the first corner sets all four sides. All corners are visited
    // because a turned node can have its extremes at any of them.
    WindowRect bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Vec2& corner : corners) {
        const Vec2 screen = aEngine.WorldToScreen(aNode.LocalToWorld(corner));
        const float y = height - screen.y;  // engine screens have y up from the bottom
        bounds.x0 = std::min(bounds.x0, screen.x);
        bounds.x1 = std::max(bounds.x1, screen.x);
        bounds.y0 = std::min(bounds.y0, y);
        bounds.y1 = std::max(bounds.y1, y);
    }
    return bounds;
}

// Each side is clamped on its own, so a rectangle outside the window comes back inverted rather
// than zeroed: x from 900 to 950 in a window 800 wide gives x0 = 900 and x1 = 800, which IsEmpty
// reports as empty.
WindowRect ClipToWindow(const Engine& aEngine, WindowRect aRect) {
    aRect.x0 = std::max(aRect.x0, 0.0f);
    aRect.y0 = std::max(aRect.y0, 0.0f);
    aRect.x1 = std::min(aRect.x1, float(aEngine.GetScreenWidth()));
    aRect.y1 = std::min(aRect.y1, float(aEngine.GetScreenHeight()));
    return aRect;
}

// Climbs from the node to its top-level ancestor, then joins the names in reverse. Nothing makes
// the result unique: siblings of the same name share a path, and FindActiveNode then returns the
// first of them.
std::string GetNodePath(const Node& aNode) {
    std::vector<const Node*> chain;
    for (const Node* n = &aNode; n != nullptr; n = n->GetParent()) {
        chain.push_back(n);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->GetName();
    }
    return path;
}

Node* FindActiveNode(const Scene& aScene, std::string_view aPath) {
    std::vector<Node*> nodes;
    aScene.CollectNodes(nodes, true);
    for (Node* n : nodes) {
        // Nodes waiting to be destroyed are skipped here as in DumpState, so a lookup and a dump
        // agree on which nodes exist.
        if (!n->IsDestroyPending() && GetNodePath(*n) == aPath) {
            return n;
        }
    }
    return nullptr;
}

nlohmann::ordered_json DumpState(HeadlessRun& aRun, const AutoplayGame& aGame) {
    return DumpState(aRun.GetEngine(), aGame);
}

nlohmann::ordered_json DumpState(Engine& aEngine, const AutoplayGame& aGame) {
    Engine& engine = aEngine;
    nlohmann::ordered_json dump;
    dump["format"] = FORMAT;
    dump["frame"] = engine.GetFrameCount();
    dump["window"] = {engine.GetScreenWidth(), engine.GetScreenHeight()};
    const std::string page = aGame.page ? aGame.page() : std::string();
    // An empty page name becomes null, so "no page" reads the same whether the function is unset
    // or returned "".
    dump["page"] = page.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(page);
    dump["fading"] = aGame.fading ? aGame.fading() : false;
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    std::vector<Node*> active;
    engine.GetScene().CollectNodes(active, true);
    for (const Node* n : active) {
        if (!n->IsDestroyPending()) {
            nodes.push_back(DumpNode(engine, *n));
        }
    }
    dump["nodes"] = std::move(nodes);
    dump["save"] = aGame.save ? aGame.save() : nlohmann::ordered_json();
    dump["board"] = aGame.board ? aGame.board() : nlohmann::ordered_json();
    const IBackend* backend = engine.GetBackend();
    // Without a backend, or with one that reports no window state, fullscreen is written as false.
    const std::optional<WindowState> window = backend != nullptr ? backend->GetWindowState() : std::nullopt;
    dump["fullscreen"] = window.has_value() && window->fullscreen;
    dump["music"] = aGame.music ? aGame.music() : nlohmann::ordered_json();
    return dump;
}

bool WriteDump(HeadlessRun& aRun, const AutoplayGame& aGame, const std::filesystem::path& aFile) {
    const std::string text = FormatDump(DumpState(aRun, aGame));
    std::error_code ec;
    if (aFile.has_parent_path()) {
        // The error code is not looked at here: a folder that could not be made shows up as the
        // failed open below.
        std::filesystem::create_directories(aFile.parent_path(), ec);
    }
    // Written beside the target and renamed over it, so a reader never sees half a dump.
    std::filesystem::path temp = aFile;
    temp += ".part";
    {
        // The inner block closes the stream before the rename. Binary mode keeps the line ends as
        // FormatDump wrote them on every platform.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out << text;
        // Flushing pushes buffered text out now, so that a write error such as a full disk shows
        // in the stream state tested next.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, aFile, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace eng
