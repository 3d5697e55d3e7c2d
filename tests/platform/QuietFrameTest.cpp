// Frames that change nothing: the engine draws a frame only when its picture differs from the one shown (or
// a routine may read it, or the backend lost it), and counts the frames in which nothing at all happened.

#include "FakeBackend.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace eng;

namespace {

class QuietFrameTest : public ::testing::Test {
protected:
    QuietFrameTest() {
        mEngine.SetLogToStderr(false);
        mEngine.SetScreenSize(384, 512);
        mEngine.SetBackend(&mBackend);
        Node* n = mEngine.GetScene().CreateNode("img");
        n->Layout().sizeDelta = {100.0f, 60.0f};
        mImage = n->AddComponent<Image>();
        mTexture = std::make_shared<Texture>(4, 4);
        mImage->sprite = Sprite::Create(mTexture, {0, 0, 4, 4}, {0.5f, 0.5f});
        mEngine.Step(1.0f / 60.0f);
        mEngine.Step(1.0f / 60.0f);
    }
    // One frame after aChange: whether it was drawn, and the quiet frames after it.
    std::pair<bool, int> StepAfter(const std::function<void()>& aChange) {
        aChange();
        const size_t calls = mBackend.mCalls.size();
        mEngine.Step(1.0f / 60.0f);
        const bool drawn = mEngine.WasFramePresented();
        EXPECT_EQ(mBackend.mCalls.size() > calls, drawn);
        return {drawn, mEngine.GetQuietFrames()};
    }

    Engine mEngine;
    FakeBackend mBackend;
    Image* mImage = nullptr;
    std::shared_ptr<Texture> mTexture;
};

} // namespace

TEST_F(QuietFrameTest, OnlyAChangedPictureIsDrawnAndOnlyANothingFrameIsQuiet) {
    EXPECT_FALSE(mEngine.WasFramePresented());
    EXPECT_EQ(mEngine.GetQuietFrames(), 1);
    const struct {
        const char* what;
        std::function<void()> change;
        bool drawn;
        bool quiet;
    } cases[] = {
        {"nothing", [] {}, false, true},
        {"a mouse move over nothing", [&] { mEngine.PushEvent(InputEvent{}); }, false, false},
        {"a tint", [&] { mImage->color = {1.0f, 0.0f, 0.0f, 1.0f}; }, true, false},
        {"the same tint again", [&] { mImage->color = {1.0f, 0.0f, 0.0f, 1.0f}; }, false, true},
        {"new pixels in the same texture", [&] { mTexture->Apply(); }, true, false},
        {"another texture of the same size",
         [&] { mImage->sprite = Sprite::Create(std::make_shared<Texture>(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f}); }, true,
         false},
        {"a move of the node", [&] { mImage->GetNode()->SetLocalPosition({1.0f, 0.0f, 0.0f}); }, true, false},
        {"a lost window", [&] { mEngine.RequestRedraw(); }, true, false},
        {"a new screen size", [&] { mEngine.SetScreenSize(400, 512); }, true, false},
        {"a routine at the end of the frame",
         [&] { mEngine.StartEndOfFrame(*mImage, [] { return false; }); }, true, false},
        {"nothing after all that", [] {}, false, true},
    };
    for (const auto& c : cases) {
        const int before = mEngine.GetQuietFrames();
        const auto [drawn, quiet] = StepAfter(c.change);
        EXPECT_EQ(drawn, c.drawn) << c.what;
        EXPECT_EQ(quiet, c.quiet ? before + 1 : 0) << c.what;
    }
}

TEST_F(QuietFrameTest, ASoundPlayingIsNoQuietFrameEvenWithAStillPicture) {
    auto* source = mImage->GetNode()->AddComponent<AudioSource>();
    source->clip = std::make_shared<AudioClip>();
    source->clip->samples.assign(44100, 0.0f);
    source->Play();
    for (int i = 0; i < 3; ++i) {
        mEngine.Step(1.0f / 60.0f);
        EXPECT_EQ(mEngine.GetQuietFrames(), 0);
    }
    source->Stop();
    mEngine.Step(1.0f / 60.0f);
    EXPECT_EQ(mEngine.GetQuietFrames(), 1);
}

namespace {

// Waits for a moment of its own: reads the clock every frame, and changes nothing until then.
class Timer : public Component {
public:
    void Update() override { mLeft -= GetEngine().GetDeltaTime(); }
    float mLeft = 100.0f;
};

} // namespace

TEST_F(QuietFrameTest, AStepTellsWhetherAnythingReadTheClock) {
    EXPECT_FALSE(mEngine.DidLastStepReadClock());  // the still image reads no clock
    auto* timer = mImage->GetNode()->AddComponent<Timer>();
    mEngine.Step(1.0f / 60.0f);  // added: runs from the next frame on
    mEngine.Step(1.0f / 60.0f);
    EXPECT_TRUE(mEngine.DidLastStepReadClock());
    EXPECT_GT(mEngine.GetQuietFrames(), 0);  // quiet, but waiting on time
    // Reads outside a step (a loop, a test) do not count for the next step.
    timer->GetNode()->SetActive(false);
    mEngine.Step(1.0f / 60.0f);
    (void)mEngine.GetTime();
    mEngine.Step(1.0f / 60.0f);
    EXPECT_FALSE(mEngine.DidLastStepReadClock());
}
