// Autoplay scripts: parsing, errors with their line numbers, and input reaching the game in the right place.

#include "TestDir.h"
#include "platform/sdl/AutoplayScript.h"
#include "platform/sdl/HeadlessRun.h"

#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Kind = eng::AutoplayCommand::Kind;

TEST(SdlAutoplayTest, ParsesEveryCommandWithCommentsAndBlankLines) {
    const auto script = eng::AutoplayScript::Parse(
        "# a walk through the game\n"
        "\n"
        "wait 3\n"
        "tap 10 20   # the start button\n"
        "press 1 2\n\tmove 3.5 4\r\nrelease 5 6\n"
        "drag 0 0 100 50 10\n"
        "touch 1 down 5 5\ntouch 1 move 6 6\ntouch 1 up 7 7\n"
        "key Escape down\nkey z up\n"
        "shot out/first.png");
    ASSERT_EQ(script.error, "");
    const Kind kinds[] = {Kind::Wait, Kind::Tap, Kind::Press, Kind::Move, Kind::Release, Kind::Drag,
                          Kind::Touch, Kind::Touch, Kind::Touch, Kind::Key, Kind::Key, Kind::Shot};
    ASSERT_EQ(script.commands.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(script.commands[i].kind, kinds[i]) << i;
    }
    EXPECT_EQ(script.commands[0].frames, 3);
    EXPECT_EQ(script.commands[1].line, 4);
    EXPECT_EQ(script.commands[3].x0, 3.5f);
    EXPECT_EQ(script.commands[5].x1, 100.0f);
    EXPECT_EQ(script.commands[5].frames, 10);
    EXPECT_EQ(script.commands[8].type, eng::InputEvent::Type::TouchUp);
    EXPECT_EQ(script.commands[9].key, eng::Key::Escape);
    EXPECT_EQ(script.commands[10].type, eng::InputEvent::Type::KeyUp);
    EXPECT_EQ(script.commands[11].file, "out/first.png");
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
        {"tap 1 2 3", "line 1: expected"},
        {"tap x 2", "line 1: bad coordinates"},
        {"tap nan 2", "line 1: bad coordinates"},
        {"tap 1 inf", "line 1: bad coordinates"},
        {"drag 0 0 1 1 0", "line 1: frame count"},
        {"touch -1 down 1 1", "line 1: finger id"},
        {"touch 0 sideways 1 1", "line 1: touch phase"},
        {"key q down", "line 1: unknown key"},
        {"key z pressed", "line 1: key phase"},
        {"shot", "line 1: expected"},
    };
    for (const auto& c : cases) {
        const auto script = eng::AutoplayScript::Parse(c.text);
        EXPECT_EQ(script.error.rfind(c.prefix, 0), 0u) << c.text << " -> " << script.error;
        EXPECT_TRUE(script.commands.empty()) << c.text;
    }
}

// Records where presses, drags and releases arrive.
class Recorder : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler,
                 public eng::IDragHandler {
public:
    std::vector<eng::Vec2> downs, ups, drags;
    void OnPointerDown(const eng::PointerEvent& aEvent) override { downs.push_back(aEvent.position); }
    void OnPointerUp(const eng::PointerEvent& aEvent) override { ups.push_back(aEvent.position); }
    void OnDrag(const eng::PointerEvent& aEvent) override { drags.push_back(aEvent.position); }
};

TEST(SdlAutoplayTest, InputUsesTopLeftPixelsAndShotsAreWritten) {
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    ASSERT_TRUE(run.IsOk());
    eng::Node* pad = run.GetScene().CreateNode("Pad");
    pad->Layout().sizeDelta = {768.0f, 1366.0f};  // the whole screen
    pad->AddComponent<eng::Image>()->color = {0.2f, 0.4f, 0.6f, 1.0f};
    auto* recorder = pad->AddComponent<Recorder>();

    const std::filesystem::path shot = TestScratchDir("autoplay") / "shot.png";
    std::filesystem::remove(shot);
    const auto script = eng::AutoplayScript::Parse("tap 10 20\ndrag 100 900 300 700 4\nshot " + shot.string());
    ASSERT_EQ(script.error, "");
    EXPECT_EQ(eng::RunAutoplay(run, script.commands), "");
    EXPECT_EQ(run.GetEngine().GetFrameCount(), 2 + 6);

    ASSERT_EQ(recorder->downs.size(), 2u);
    EXPECT_EQ(recorder->downs[0].x, 10.5f);
    EXPECT_EQ(recorder->downs[0].y, 960.0f - 20.5f);
    EXPECT_EQ(recorder->downs[1].y, 960.0f - 900.5f);
    ASSERT_EQ(recorder->ups.size(), 2u);
    EXPECT_EQ(recorder->ups[1].x, 300.5f);
    EXPECT_EQ(recorder->ups[1].y, 960.0f - 700.5f);
    EXPECT_FALSE(recorder->drags.empty());

    ASSERT_TRUE(std::filesystem::exists(shot));
    eng::Resources files;
    files.SetRoot(shot.parent_path());
    auto image = files.LoadTexture("shot");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 540);
    EXPECT_EQ(image->GetHeight(), 960);
    const eng::Color32 c = image->GetPixels()[480 * 540 + 270];
    EXPECT_EQ(c, (eng::Color32{51, 102, 153, 255}));

    const auto unwritable = eng::AutoplayScript::Parse("shot /proc/no/such/place.png");
    EXPECT_EQ(eng::RunAutoplay(run, unwritable.commands).rfind("line 1: cannot write", 0), 0u);
}

} // namespace
