// Autoplay scripts: parsing, errors with their line numbers, input reaching the game in the right place,
// node paths and rectangles, the dump, expectations, quit and the background.

#include "TestDir.h"
#include "autoplay/AutoplayScript.h"
#include "autoplay/HeadlessRun.h"

#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using Kind = eng::AutoplayCommand::Kind;

TEST(SdlAutoplayTest, ParsesEveryCommandWithCommentsAndBlankLines) {
    // The text mixes in a leading tab, a CRLF line end, trailing comments and a run of blanks
    // inside a key name, which the parser has to tolerate. A comment after a path is cut together
    // with the blanks before it, while blanks within the path stay.
    const auto script = eng::AutoplayScript::Parse(
        "# a walk through the game\n"
        "\n"
        "wait 3\n"
        "tap 10 20   # the start button\n"
        "press 1 2\n\tmove 3.5 4\r\nrelease 5 6\n"
        "drag 0 0 100 50 10\n"
        "touch 1 down 5 5\ntouch 1 move 6 6\ntouch 1 up 7 7\n"
        "key Escape down\nkey z up\n"
        "shot out/first.png\n"
        "key AC   Back down\nkey F11 up\n"
        "wheel 1.5\nwheel -2 10 20\n"
        "tap-node Canvas/Page Main/ButtonPlay  # inner blanks are part of the name\n"
        "dump state.json\nexpect-page Page_Main\nbackground\nforeground\nquit\n"
        "# only comments may follow quit\n");
    ASSERT_EQ(script.error, "");
    const Kind kinds[] = {Kind::Wait,  Kind::Tap,   Kind::Press,   Kind::Move,       Kind::Release,
                          Kind::Drag,  Kind::Touch, Kind::Touch,   Kind::Touch,      Kind::Key,
                          Kind::Key,   Kind::Shot,  Kind::Key,     Kind::Key,        Kind::Wheel,
                          Kind::Wheel, Kind::TapNode, Kind::Dump,  Kind::ExpectPage, Kind::Background,
                          Kind::Foreground, Kind::Quit};
    // An ASSERT, since the loop and the checks below index the commands and would read past the
    // end of a shorter list.
    ASSERT_EQ(script.commands.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(script.commands[i].kind, kinds[i]) << i;
    }
    EXPECT_EQ(script.commands[0].frames, 3);
    EXPECT_EQ(script.commands[1].line, 4);
    EXPECT_EQ(script.commands[3].x0, 3.5f);
    EXPECT_EQ(script.commands[5].x1, 100.0f);
    // The fifth number of a drag is its length in frames, held in the same field as the count of a
    // wait.
    EXPECT_EQ(script.commands[5].frames, 10);
    EXPECT_EQ(script.commands[8].type, eng::InputEvent::Type::TouchUp);
    EXPECT_EQ(script.commands[9].key, eng::Key::Escape);
    EXPECT_EQ(script.commands[10].type, eng::InputEvent::Type::KeyUp);
    EXPECT_EQ(script.commands[11].file, "out/first.png");
    EXPECT_EQ(script.commands[12].key, eng::Key::Escape);  // the phone's back button, as the game hears it
    EXPECT_EQ(script.commands[13].key, eng::Key::F11);
    EXPECT_EQ(script.commands[14].wheel, 1.5f);
    // Without coordinates the wheel turns wherever the mouse is, so the flag tells that case from
    // a real position.
    EXPECT_FALSE(script.commands[14].hasPosition);
    EXPECT_EQ(script.commands[15].wheel, -2.0f);
    EXPECT_TRUE(script.commands[15].hasPosition);
    EXPECT_EQ(script.commands[15].y0, 20.0f);
    EXPECT_EQ(script.commands[16].name, "Canvas/Page Main/ButtonPlay");
    EXPECT_EQ(script.commands[17].file, "state.json");
    EXPECT_EQ(script.commands[18].name, "Page_Main");

    // One line at a time, as standard input delivers them.
    EXPECT_TRUE(eng::AutoplayScript::ParseLine("   # nothing", 7).commands.empty());
    // The caller passes the line number, as a single line can't know its place in the stream.
    const auto one = eng::AutoplayScript::ParseLine("wait 4", 7);
    ASSERT_EQ(one.commands.size(), 1u);
    EXPECT_EQ(one.commands[0].line, 7);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // "begins with".
    EXPECT_EQ(eng::AutoplayScript::ParseLine("wait", 7).error.rfind("line 7: ", 0), 0u);
}

TEST(SdlAutoplayTest, MalformedLinesNameTheLine) {
    const struct {
        const char* text;
        const char* prefix;
    } cases[] = {
        {"jump 1 2", "line 1: unknown command"},
        {"wait\n", "line 1: expected"},
        {"wait 1\nwait -1", "line 2: frame count"},
        {"wait 1.5", "line 1: frame count"},
        {"\n\ntap 1", "line 3: expected"},
        {"tap 1 2 3", "line 1: mouse button must be"},
        {"tap 1 2 left 4", "line 1: expected"},
        {"move 1 2 right", "line 1: expected"},
        {"drag 1 2 3 4 5 up", "line 1: mouse button must be"},
        {"tap x 2", "line 1: bad coordinates"},
        {"tap nan 2", "line 1: bad coordinates"},
        {"tap 1 inf", "line 1: bad coordinates"},
        {"tap +1 2", "line 1: bad coordinates"},
        {"tap 0x10 2", "line 1: bad coordinates"},
        {"tap 1e50 2", "line 1: bad coordinates"},
        {"drag 0 0 1 1 0", "line 1: frame count"},
        {"touch -1 down 1 1", "line 1: finger id"},
        {"touch 0 sideways 1 1", "line 1: touch phase"},
        {"key z pressed", "line 1: key phase"},
        {"shot", "line 1: expected"},
        {"dump", "line 1: expected"},
        {"key NoSuchKey down", "line 1: unknown key 'NoSuchKey'"},
        {"key down", "line 1: expected"},
        {"key Q down", "line 1: the game does not read the key 'Q'"},
        {"wheel", "line 1: expected"},
        {"wheel up", "line 1: bad wheel amount"},
        {"wheel 1 2", "line 1: expected"},
        {"wheel 1 2 y", "line 1: bad coordinates"},
        {"tap-node", "line 1: expected tap-node PATH"},
        {"drop", "line 1: expected drop PATH"},
        {"expect-page", "line 1: expected expect-page NAME"},
        {"quit now", "line 1: quit takes no arguments"},
        {"background 3", "line 1: background takes no arguments"},
        {"wait 1\nquit\n\n# fine\nwait 1", "line 5: nothing can follow quit (line 2)"},
    };
    for (const auto& c : cases) {
        const auto script = eng::AutoplayScript::Parse(c.text);
        EXPECT_EQ(script.error.rfind(c.prefix, 0), 0u) << c.text << " -> " << script.error;
        // One bad line discards the whole script: in "wait 1\nwait -1" the good first line is
        // dropped too, so no half of a script can run.
        EXPECT_TRUE(script.commands.empty()) << c.text;
    }
}

// Records where presses, drags and releases arrive.
class Recorder : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler,
                 public eng::IDragHandler {
public:
    // Positions are kept as the engine delivers them, with y counted upwards from the bottom of
    // the window, unlike the coordinates in a script.
    std::vector<eng::Vec2> downs, ups, drags;
    void OnPointerDown(const eng::PointerEvent& aEvent) override { downs.push_back(aEvent.position); }
    void OnPointerUp(const eng::PointerEvent& aEvent) override { ups.push_back(aEvent.position); }
    void OnDrag(const eng::PointerEvent& aEvent) override { drags.push_back(aEvent.position); }
};

TEST(SdlAutoplayTest, InputUsesTopLeftPixelsAndShotsAreWritten) {
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    ASSERT_TRUE(run.IsOk());
    eng::Node* pad = run.GetScene().CreateNode("Pad");
    // The layout is 768 units wide for 540 pixels, so 1366 units come to about 960.5 pixels and
    // cover the full height. Every tap and drag point of the script therefore lands on the pad.
    pad->Layout().sizeDelta = {768.0f, 1366.0f};  // the whole screen
    pad->AddComponent<eng::Image>()->color = {0.2f, 0.4f, 0.6f, 1.0f};
    auto* recorder = pad->AddComponent<Recorder>();

    const std::filesystem::path shot = TestScratchDir("autoplay") / "shot.png";
    // A file left by an earlier run would satisfy the exists check below, so it goes first.
    std::filesystem::remove(shot);
    const auto script = eng::AutoplayScript::Parse("tap 10 20\ndrag 100 900 300 700 4\nshot " + shot.string());
    ASSERT_EQ(script.error, "");
    EXPECT_TRUE(eng::RunAutoplay(run, script.commands).IsOk());
    // The tap takes two frames and the drag over four frames takes six; the shot adds none.
    EXPECT_EQ(run.GetEngine().GetFrameCount(), 2 + 6);

    ASSERT_EQ(recorder->downs.size(), 2u);
    EXPECT_EQ(recorder->downs[0].x, 10.5f);
    // A script's y counts from the top and aims at the middle of the pixel: 20 becomes 20.5 from
    // the top, which is 939.5 from the bottom.
    EXPECT_EQ(recorder->downs[0].y, 960.0f - 20.5f);
    EXPECT_EQ(recorder->downs[1].y, 960.0f - 900.5f);
    ASSERT_EQ(recorder->ups.size(), 2u);
    EXPECT_EQ(recorder->ups[1].x, 300.5f);
    EXPECT_EQ(recorder->ups[1].y, 960.0f - 700.5f);
    EXPECT_FALSE(recorder->drags.empty());

    ASSERT_TRUE(std::filesystem::exists(shot));
    eng::Resources files;
    // The shot is read back through the resource loader, which takes the name without its
    // extension relative to this root.
    files.SetRoot(shot.parent_path());
    auto image = files.LoadTexture("shot");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 540);
    EXPECT_EQ(image->GetHeight(), 960);
    // The pixel in the middle of the picture: row 480 of rows 540 wide, column 270. The pad's
    // colour scaled by 255 gives 51, 102 and 153.
    const eng::Color32 c = image->GetPixels()[480 * 540 + 270];
    EXPECT_EQ(c, (eng::Color32{51, 102, 153, 255}));

    // The path parses well and only fails when the shot is written, as no directory can be made
    // under /proc. The message still carries the line number, which each command keeps for that
    // purpose.
    const auto unwritable = eng::AutoplayScript::Parse("shot /proc/no/such/place.png");
    const auto failed = eng::RunAutoplay(run, unwritable.commands);
    EXPECT_EQ(failed.status, eng::AutoplayResult::FAILED);
    EXPECT_EQ(failed.message.rfind("line 1: cannot write", 0), 0u);
}

// Hears what the application does: quit, pause, wheel and keys.
class Listener : public eng::Component {
public:
    int quits = 0;
    // One entry per change, so a pause reported again in every frame would show up as extra
    // entries.
    std::vector<bool> pauses;
    std::vector<float> wheels;
    eng::Vec2 wheelAt{};
    bool f11 = false;
    std::vector<std::string> drops;
    void OnApplicationQuit() override { ++quits; }
    void OnApplicationPause(bool aPaused) override { pauses.push_back(aPaused); }
    // Polled input lasts only for its frame, so each Update copies what it finds into fields that
    // the test can read later.
    void Update() override {
        const eng::Input& input = GetEngine().GetInput();
        if (input.GetMouseWheel() != 0.0f) {
            wheels.push_back(input.GetMouseWheel());
            // Taken only in a frame with a wheel turn, so it holds the place of the latest turn
            // and not merely the latest mouse position.
            wheelAt = input.GetMousePosition();
        }
        // Latched, because the down edge is gone again one frame later.
        f11 = f11 || input.GetKeyDown(eng::Key::F11);
        drops.insert(drops.end(), input.GetDroppedFiles().begin(), input.GetDroppedFiles().end());
    }
};

// Parses the text and runs its commands in order up to the first one that fails, whose result it
// returns. Each call parses afresh, so line numbers start at 1 again, while the runner keeps its
// state from call to call. Empty text gives an OK result.
eng::AutoplayResult RunLines(eng::AutoplayRunner& aRunner, const std::string& aText) {
    const auto script = eng::AutoplayScript::Parse(aText);
    EXPECT_EQ(script.error, "") << aText;
    for (const auto& c : script.commands) {
        if (auto result = aRunner.Run(c); !result.IsOk()) {
            return result;
        }
    }
    return {};
}

// A canvas with two panels, each half the window wide and half as high, centred at its left and right edge.
struct PanelScene {
    // Owns the scene that the pointers below point into, so they are valid only as long as this
    // struct lives.
    eng::HeadlessRun run{540, 960, ZK_ASSET_DIR};
    eng::Node* canvas = nullptr;
    eng::Node* left = nullptr;
    eng::Node* right = nullptr;
    Recorder* leftTaps = nullptr;
    Recorder* rightTaps = nullptr;
    PanelScene() {
        // The canvas has to exist first, since Panel hangs its node under it.
        canvas = run.GetScene().CreateNode("Canvas");
        canvas->AddComponent<eng::Canvas>();
        left = Panel("Left", {0.0f, 0.5f});
        right = Panel("Right", {1.0f, 0.5f});
        leftTaps = left->AddComponent<Recorder>();
        rightTaps = right->AddComponent<Recorder>();
    }
    // Using one point for both anchors and the pivot lays the panel's own edge on the matching
    // edge of the canvas: x = 0 joins the left edges, x = 1 the right ones.
    eng::Node* Panel(const std::string& aName, eng::Vec2 aAnchor) {
        eng::Node* panel = run.GetScene().CreateNode(aName);
        panel->SetParent(canvas);
        panel->Layout().anchorMin = aAnchor;
        panel->Layout().anchorMax = aAnchor;
        panel->Layout().pivot = aAnchor;
        // The window is 768 units wide and 768 * 960 / 540, about 1365.3, units high. Half of each
        // makes a panel of 270 by 480 pixels.
        panel->Layout().sizeDelta = {384.0f, 768.0f * 960.0f / 540.0f / 2.0f};
        panel->SetAnchoredPosition({0.0f, 0.0f});
        panel->AddComponent<eng::Image>();
        return panel;
    }
};

TEST(SdlAutoplayTest, TapNodeTapsTheCentreOfTheFirstActiveMatchOnScreen) {
    PanelScene scene;
    ASSERT_TRUE(scene.run.IsOk());
    // A hidden node of the same path comes first in drawing order: the active one counts.
    scene.right->SetName("Left");
    scene.left->SetActive(false);
    eng::AutoplayRunner runner(scene.run);
    ASSERT_TRUE(RunLines(runner, "tap-node Canvas/Left").IsOk());
    ASSERT_EQ(scene.rightTaps->downs.size(), 1u);
    EXPECT_TRUE(scene.leftTaps->downs.empty());
    // The right panel spans x 270..540 and y 240..720 of the window (top-left origin).
    EXPECT_NEAR(scene.rightTaps->downs[0].x, 405.5f, 1.0f);
    EXPECT_NEAR(scene.rightTaps->downs[0].y, 960.0f - 480.5f, 1.0f);

    // Half outside the window: the visible half's centre.
    scene.right->SetAnchoredPosition({192.0f, 0.0f});
    ASSERT_TRUE(RunLines(runner, "tap-node Canvas/Left").IsOk());
    ASSERT_EQ(scene.rightTaps->downs.size(), 2u);
    EXPECT_NEAR(scene.rightTaps->downs[1].x, 472.5f, 1.0f);

    const struct {
        const char* line;
        const char* message;
    } failures[] = {
        {"tap-node Canvas/Right", "line 1: no active node Canvas/Right"},
        {"tap-node Left", "line 1: no active node Left"},  // a path starts at the top level
    };
    for (const auto& f : failures) {
        const auto result = RunLines(runner, f.line);
        EXPECT_EQ(result.status, eng::AutoplayResult::FAILED) << f.line;
        EXPECT_EQ(result.message, f.message);
    }
    // 2000 units are about 1406 pixels, which leaves no part of the panel in the window. The node
    // is still active, hence a message of its own.
    scene.right->SetAnchoredPosition({2000.0f, 0.0f});
    const auto away = RunLines(runner, "wait 1\ntap-node Canvas/Left");
    EXPECT_EQ(away.status, eng::AutoplayResult::FAILED);
    EXPECT_EQ(away.message, "line 2: node Canvas/Left is not on screen");
}

TEST(SdlAutoplayTest, DumpListsActiveNodesInDrawingOrderWithTheirLooks) {
    PanelScene scene;
    ASSERT_TRUE(scene.run.IsOk());
    scene.left->GetComponent<eng::Image>()->sprite = scene.run.GetEngine().GetResources().LoadSprite("Ui/bg_main");
    scene.left->AddComponent<eng::Button>()->interactable = false;
    eng::Node* label = scene.run.GetScene().CreateNode("Label");
    label->SetParent(scene.right);
    label->AddComponent<eng::Text>()->text = "Spiel";
    eng::Node* hidden = scene.run.GetScene().CreateNode("Hidden");
    // Hangs under an active parent but is inactive itself, so it must be missing from the four
    // nodes expected below.
    hidden->SetParent(label);
    hidden->SetActive(false);
    scene.run.Step();

    // These callbacks are the game's part of the dump. The board is left unset on purpose and has
    // to come out as null.
    eng::AutoplayGame game;
    game.page = [] { return std::string("Page_Option"); };
    game.fading = [] { return true; };
    game.save = [] { return nlohmann::ordered_json{{"mScore", 12}}; };
    const auto dump = eng::DumpState(scene.run, game);
    EXPECT_EQ(dump["frame"], 1);
    EXPECT_EQ(dump["page"], "Page_Option");
    EXPECT_EQ(dump["fading"], true);
    EXPECT_EQ(dump["save"]["mScore"], 12);
    EXPECT_TRUE(dump["board"].is_null());

    const auto& nodes = dump["nodes"];
    ASSERT_EQ(nodes.size(), 4u);
    const char* paths[] = {"Canvas", "Canvas/Left", "Canvas/Right", "Canvas/Right/Label"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(nodes[i]["path"], paths[i]);
    }
    EXPECT_EQ(nodes[0]["rect"], nlohmann::ordered_json::parse("[0, 0, 540, 960]"));
    // A rect holds left, top, right and bottom in window pixels from the top left, not a width and
    // height: 240 and 720 are the panel's upper and lower edges.
    EXPECT_EQ(nodes[1]["rect"], nlohmann::ordered_json::parse("[0, 240, 270, 720]"));
    EXPECT_EQ(nodes[1]["sprite"], "Ui/bg_main");
    EXPECT_EQ(nodes[1]["interactable"], false);
    // A key is left out when the node lacks the component, while null means that the component is
    // there but has nothing set, as with the sprite below.
    EXPECT_FALSE(nodes[1].contains("text"));
    EXPECT_TRUE(nodes[2]["sprite"].is_null());  // an image without a sprite
    EXPECT_FALSE(nodes[2].contains("interactable"));
    EXPECT_EQ(nodes[3]["text"], "Spiel");
    EXPECT_FALSE(nodes[3].contains("sprite"));

    // Without the game's part: no page, no fade, no save.
    const auto bare = eng::DumpState(scene.run, {});
    EXPECT_TRUE(bare["page"].is_null());
    EXPECT_EQ(bare["fading"], false);
    EXPECT_TRUE(bare["save"].is_null());

    const std::filesystem::path file = TestScratchDir("autoplay") / "dump.json";
    std::filesystem::remove(file);
    ASSERT_TRUE(eng::WriteDump(scene.run, game, file));
    std::ifstream in(file);
    // The expected state also goes through text, so that both sides have number types as a parser
    // yields them. Parsing without exceptions turns a broken file into a failed comparison instead
    // of a throw. No step lies between the two dumps, so the frame number agrees as well.
    EXPECT_EQ(nlohmann::ordered_json::parse(in, nullptr, false), nlohmann::ordered_json::parse(dump.dump()));
}

TEST(SdlAutoplayTest, ExpectPageComparesWithThePageShown) {
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    ASSERT_TRUE(run.IsOk());
    std::string shown;
    eng::AutoplayGame game;
    // Captures by reference, so the test can change the page shown between commands without a new
    // runner.
    game.page = [&shown] { return shown; };
    eng::AutoplayRunner runner(run, game);
    auto result = RunLines(runner, "expect-page Page_Main");
    // An empty page name is reported as "none".
    EXPECT_EQ(result.message, "line 1: expected page Page_Main, shown is none");
    EXPECT_EQ(run.GetEngine().GetFrameCount(), 1);  // the state is read after the first frame at least
    shown = "Page_Main";
    EXPECT_TRUE(RunLines(runner, "expect-page Page_Main").IsOk());
    result = RunLines(runner, "\nexpect-page Page_Select");
    EXPECT_EQ(result.status, eng::AutoplayResult::FAILED);
    EXPECT_EQ(result.message, "line 2: expected page Page_Select, shown is Page_Main");
}

TEST(SdlAutoplayTest, ApplicationEventsWheelAndKeysReachTheGame) {
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    ASSERT_TRUE(run.IsOk());
    auto* listener = run.GetScene().CreateNode("Listener")->AddComponent<Listener>();
    eng::AutoplayRunner runner(run);

    ASSERT_TRUE(RunLines(runner, "wait 1\nbackground\nwait 3").IsOk());
    // Read three frames after the pause began, so any time that still passed in the background
    // would show in the comparison below.
    const double time = run.GetEngine().GetTime();
    EXPECT_TRUE(run.GetEngine().IsPaused());
    ASSERT_TRUE(RunLines(runner, "wait 2").IsOk());
    EXPECT_EQ(run.GetEngine().GetTime(), time);  // the clock stands still in the background
    ASSERT_TRUE(RunLines(runner, "foreground\nwait 1").IsOk());
    EXPECT_GT(run.GetEngine().GetTime(), time);
    // Exactly one call for each change, although several frames passed in the background.
    EXPECT_EQ(listener->pauses, (std::vector<bool>{true, false}));

    ASSERT_TRUE(RunLines(runner, "wheel 2 100 200\nwheel -1\nkey F11 down").IsOk());
    // Each turn shows up in a single frame: a wheel value that lingered into the next one would
    // add further entries.
    EXPECT_EQ(listener->wheels, (std::vector<float>{2.0f, -1.0f}));
    EXPECT_EQ(listener->wheelAt.x, 100.5f);  // the second turn is where the mouse was left
    EXPECT_EQ(listener->wheelAt.y, 960.0f - 200.5f);
    EXPECT_TRUE(listener->f11);
    ASSERT_TRUE(RunLines(runner, "drop /tmp/my photos/lake.jpg\ndrop b.png").IsOk());
    // The blank in the path survives, so the rest of the line is taken as one name.
    EXPECT_EQ(listener->drops, (std::vector<std::string>{"/tmp/my photos/lake.jpg", "b.png"}));

    EXPECT_FALSE(runner.HasQuit());
    ASSERT_TRUE(RunLines(runner, "quit").IsOk());
    EXPECT_TRUE(runner.HasQuit());
    EXPECT_TRUE(run.GetEngine().IsQuitRequested());
    EXPECT_EQ(listener->quits, 1);
    // This text is parsed on its own and has no quit in it, so the parser accepts it. The runner
    // remembers the quit and refuses the line as malformed; the line number in brackets is the
    // quit's place in its own text.
    const auto after = RunLines(runner, "wait 1");
    EXPECT_EQ(after.status, eng::AutoplayResult::MALFORMED);
    EXPECT_EQ(after.message, "line 1: nothing can follow quit (line 1)");
}

TEST(SdlAutoplayTest, LinesAfterTheGameQuitByItselfFail) {
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    ASSERT_TRUE(run.IsOk());
    eng::AutoplayRunner runner(run);
    ASSERT_TRUE(RunLines(runner, "wait 1").IsOk());
    // Here the game ends itself and no quit command has run. The script was well formed, so the
    // next line counts as FAILED and not as MALFORMED.
    run.GetEngine().Quit();
    const auto result = RunLines(runner, "wait 1");
    EXPECT_EQ(result.status, eng::AutoplayResult::FAILED);
    EXPECT_EQ(result.message, "line 1: the game has quit");
}

} // namespace
