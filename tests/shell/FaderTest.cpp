#include "ShellFixture.h"

#include "platform/Ui.h"
#include "shell/MyTools.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A backend whose capture fails.
class NoCaptureBackend : public FakeBackend {
public:
    std::shared_ptr<eng::Texture> CaptureFrame() override {
        mCalls.push_back("Capture");
        return nullptr;
    }
};

class FaderTest : public ShellTest {
protected:
    FaderTest() {
        // The root component sits on a node of its own, kept inactive so that its start-up never runs.
        eng::Node* root = mEngine.GetScene().CreateNode("Root");
        root->SetActive(false);
        auto* zelkor = root->AddComponent<Zelkor>();
        mCameraRoot = mEngine.GetScene().CreateNode("CameraRoot");
        mCanvas = mEngine.GetScene().CreateNode("Canvas");
        mCanvas->SetParent(mCameraRoot);
        mCanvas->Layout().sizeDelta = {768.0f, 1024.0f};
        zelkor->CameraRoot = mCameraRoot;
        zelkor->mCanvasUUI = mCanvas;
        Zelkor::mZelkor = zelkor;
    }

    // The fader nodes under the camera root that are not being destroyed.
    std::vector<eng::Node*> Faders() const {
        std::vector<eng::Node*> out;
        for (int i = 0; i < mCameraRoot->GetChildCount(); ++i) {
            eng::Node* n = mCameraRoot->GetChild(i);
            if (n->GetName() == "Fader" && !n->IsDestroyPending()) {
                out.push_back(n);
            }
        }
        return out;
    }
    eng::RawImage* Overlay() const {
        const auto faders = Faders();
        eng::Node* tex = faders.size() == 1 ? MyTools::FindObjectReq(faders[0], "Tex") : nullptr;
        return tex != nullptr ? tex->GetComponent<eng::RawImage>() : nullptr;
    }
    // Frames until the fader is gone, at most aLimit.
    int FramesUntilIdle(float aDt = DT, int aLimit = 100) {
        int frames = 0;
        while (Fader::mIsWorking && frames < aLimit) {
            mEngine.Step(aDt);
            ++frames;
        }
        return frames;
    }
    int CaptureCount() const { return int(std::count(mBackend.mCalls.begin(), mBackend.mCalls.end(), "Capture")); }

    eng::Node* mCameraRoot = nullptr;
    eng::Node* mCanvas = nullptr;
};

TEST_F(FaderTest, CaptureAtTheEndOfTheFrameThenTheOverlayFadesOutInTwentyUpdates) {
    eng::Node* page = mEngine.GetScene().CreateNode("Page");
    page->AddComponent<eng::Image>();
    int calls = 0;
    bool sawOverlay = false;
    ASSERT_TRUE(Fader::Begin([&] {
        ++calls;
        // The overlay is in place, fully opaque, and the fader is still busy when the callback runs.
        eng::RawImage* overlay = Overlay();
        sawOverlay = overlay != nullptr && overlay->texture != nullptr && overlay->color.a == 1.0f;
        EXPECT_TRUE(Fader::mIsWorking);
        // A fade begun from the callback is refused: its callback never runs.
        EXPECT_FALSE(Fader::Begin([&] { calls += 100; }));
    }));
    EXPECT_TRUE(Fader::mIsWorking);
    ASSERT_EQ(Faders().size(), 1u);
    EXPECT_EQ(mCameraRoot->GetChild(mCameraRoot->GetChildCount() - 1), Faders()[0]);  // drawn last
    EXPECT_EQ(Faders()[0]->Layout().sizeDelta.y, 1024.0f);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(calls, 0);

    mBackend.mCalls.clear();
    Step();
    // The finished frame is captured after drawing, before presenting.
    EXPECT_EQ(mBackend.mCalls, (Journal{"Render", "Capture", "Present"}));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sawOverlay);
    eng::RawImage* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    const eng::Rect rect = overlay->GetNode()->GetRect();
    EXPECT_EQ(rect.w, 768.0f);
    EXPECT_EQ(rect.h, 1024.0f);
    // The overlay takes no hits: presses during the fade reach the page below.
    ASSERT_NE(mEngine.HitTest({384.0f, 512.0f}), nullptr);
    EXPECT_EQ(mEngine.HitTest({384.0f, 512.0f})->GetNode(), page);

    for (int k = 1; k <= 19; ++k) {
        Step();
        ASSERT_EQ(Overlay(), overlay) << k;
        EXPECT_NEAR(overlay->color.a, 0.999f - 0.05f * float(k), 1e-4f) << k;
        EXPECT_TRUE(Fader::mIsWorking);
    }
    Step();
    EXPECT_TRUE(Faders().empty());
    EXPECT_EQ(mCameraRoot->GetChildCount(), 1);  // the canvas: "Fader" and "Tex" are gone
    EXPECT_FALSE(Fader::mIsWorking);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CaptureCount(), 1);  // one capture serves the whole fade

    // The next fade is accepted at once.
    EXPECT_TRUE(Fader::Begin([&] { ++calls; }));
    Step();
    EXPECT_EQ(calls, 2);
}

TEST_F(FaderTest, EachUpdateLowersTheOpacityByFourTimesTheFrameTimeAtMostFiveHundredths) {
    struct Case {
        float dt;
        float step;
    };
    for (const Case c : {Case{1.0f / 30, 0.05f}, Case{0.5f, 0.05f}, Case{1.0f / 120, 1.0f / 30}}) {
        SCOPED_TRACE(c.dt);
        ASSERT_TRUE(Fader::Begin(nullptr));  // an empty callback fades over an unchanged screen
        mEngine.Step(c.dt);
        ASSERT_NE(Overlay(), nullptr);
        mEngine.Step(c.dt);
        EXPECT_NEAR(Overlay()->color.a, 0.999f - c.step, 1e-5f);
        FramesUntilIdle(c.dt);
        EXPECT_FALSE(Fader::mIsWorking);
    }
}

TEST_F(FaderTest, TwoBeginsInOneFrameRunOnlyTheFirst) {
    Journal calls;
    EXPECT_TRUE(Fader::Begin([&] { calls.push_back("first"); }));
    EXPECT_FALSE(Fader::Begin([&] { calls.push_back("second"); }));
    EXPECT_EQ(Faders().size(), 1u);
    EXPECT_EQ(FramesUntilIdle(), 21);  // the capture frame and 20 updates
    EXPECT_EQ(calls, (Journal{"first"}));
}

TEST_F(FaderTest, WithoutACaptureTheCallbackStillRunsOnceAndTheFadeEnds) {
    NoCaptureBackend failing;
    for (eng::IBackend* backend : {static_cast<eng::IBackend*>(nullptr), static_cast<eng::IBackend*>(&failing)}) {
        SCOPED_TRACE(backend == nullptr ? "no backend" : "capture fails");
        mEngine.SetBackend(backend);
        int calls = 0;
        ASSERT_TRUE(Fader::Begin([&] { ++calls; }));
        Step();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Overlay(), nullptr);
        Step(3);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(Fader::mIsWorking);
        EXPECT_TRUE(Faders().empty());
        EXPECT_TRUE(Fader::Begin(nullptr));
        FramesUntilIdle();
    }
    EXPECT_EQ(std::count(failing.mCalls.begin(), failing.mCalls.end(), "Capture"), 2);
}

TEST_F(FaderTest, DestroyingTheFaderFromOutsideFreesIt) {
    // Destroyed during the fade, and destroyed before its capture ran.
    for (const bool captured : {true, false}) {
        SCOPED_TRACE(captured ? "after the capture" : "before the capture");
        ASSERT_TRUE(Fader::Begin(nullptr));
        if (captured) {
            Step(3);
        }
        ASSERT_EQ(Faders().size(), 1u);
        Faders()[0]->Destroy();
        Step();
        EXPECT_EQ(mCameraRoot->GetChildCount(), 1);
        EXPECT_FALSE(Fader::mIsWorking);
        int calls = 0;
        ASSERT_TRUE(Fader::Begin([&] { ++calls; }));
        EXPECT_EQ(FramesUntilIdle(), 21);
        EXPECT_EQ(calls, 1);
    }
}

// Calls Fader::Begin from its update every frame, and counts the accepted fades and their callbacks.
class EagerCaller : public eng::Component {
public:
    void Update() override {
        if (Fader::Begin([this] { ++mCallbacks; })) {
            ++mAccepted;
        }
    }
    int mAccepted = 0;
    int mCallbacks = 0;
};

TEST_F(FaderTest, AFadeBegunInTheFrameThePreviousOneEndsKeepsTheFaderBusy) {
    // Updated after the fader: it sees the fader free in the very frame the previous fade ends, while the
    // ended fader's node is still waiting to be destroyed.
    auto* caller = mEngine.GetScene().CreateNode("Caller")->AddComponent<EagerCaller>();
    for (int frame = 0; frame < 100; ++frame) {
        Step();
        ASSERT_LE(Faders().size(), 1u) << "two fades at once, frame " << frame;
        ASSERT_EQ(Fader::mIsWorking, !Faders().empty()) << frame;
    }
    EXPECT_GE(caller->mAccepted, 4);
    EXPECT_GE(caller->mCallbacks, caller->mAccepted - 1);
}

// Begins a fade from an end-of-frame routine, once.
class LateCaller : public eng::Component {
public:
    void Start() override {
        StartEndOfFrame([this] {
            mAccepted = Fader::Begin([this] { mCallbackFrame = GetEngine().GetFrameCount(); });
            mBeginFrame = GetEngine().GetFrameCount();
            return false;
        });
    }
    bool mAccepted = false;
    int mBeginFrame = -1;
    int mCallbackFrame = -1;
};

TEST_F(FaderTest, AFadeBegunAtTheEndOfAFrameRunsItsCallbackBeforeItEnds) {
    auto* caller = mEngine.GetScene().CreateNode("Caller")->AddComponent<LateCaller>();
    Step();  // the caller's Start: its routine begins the fade at the end of this frame
    ASSERT_TRUE(caller->mAccepted);
    Step();  // the fader's first update comes before its capture
    EXPECT_EQ(caller->mCallbackFrame, caller->mBeginFrame + 1);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(FramesUntilIdle(), 20);
    EXPECT_EQ(CaptureCount(), 1);
}

TEST_F(FaderTest, BeginWithoutARootIsRefused) {
    Zelkor::mZelkor = nullptr;
    bool called = false;
    EXPECT_FALSE(Fader::Begin([&] { called = true; }));
    Step();
    EXPECT_FALSE(called);
    EXPECT_FALSE(Fader::mIsWorking);
}

} // namespace
