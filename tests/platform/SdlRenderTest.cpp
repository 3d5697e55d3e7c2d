// Headless frames through the real SDL renderer, read back and checked at chosen points.

#include "TestDir.h"
#include "autoplay/HeadlessRun.h"

#include "platform/Ui.h"
#include "shell/ShearedImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr int SIZE = 384;  // 0.5 screen pixels per layout unit

std::shared_ptr<eng::Texture> SolidTexture(int aW, int aH, eng::Color32 aTop, eng::Color32 aBottom) {
    auto t = std::make_shared<eng::Texture>(aW, aH);
    for (int y = 0; y < aH; ++y) {
        for (int x = 0; x < aW; ++x) {
            t->Data()[y * aW + x] = y < aH / 2 ? aBottom : aTop;  // row 0 is the bottom
        }
    }
    t->Apply();
    return t;
}

class SdlRenderTest : public ::testing::Test {
protected:
    eng::HeadlessRun mRun{SIZE, SIZE, ZK_ASSET_DIR};
    std::shared_ptr<eng::Texture> mFrame;

    // An element at world position (aX, aY) layout units, aW x aH units.
    template <class T>
    T* Add(const char* aName, float aX, float aY, float aW, float aH) {
        eng::Node* n = mRun.GetScene().CreateNode(aName);
        n->SetLocalPosition({aX, aY, 0.0f});
        n->Layout().sizeDelta = {aW, aH};
        return n->AddComponent<T>();
    }
    eng::Image* AddImage(const char* aName, float aX, float aY, float aW, float aH,
                         std::shared_ptr<eng::Texture> aTexture) {
        auto* image = Add<eng::Image>(aName, aX, aY, aW, aH);
        image->sprite = eng::Sprite::Create(aTexture, {0.0f, 0.0f, float(aTexture->GetWidth()),
                                                       float(aTexture->GetHeight())}, {0.5f, 0.5f});
        return image;
    }
    void Frame() {
        mRun.Step();
        mFrame = mRun.Capture();
        ASSERT_NE(mFrame, nullptr);
        ASSERT_EQ(mFrame->GetWidth(), SIZE);
        ASSERT_EQ(mFrame->GetHeight(), SIZE);
        ASSERT_EQ(mFrame->GetFormat(), eng::TextureFormat::RGB24);
    }
    // The pixel at (aX, aY) counted from the TOP-left, as in a screenshot.
    eng::Color32 At(int aX, int aY) const {
        return mFrame->GetPixels()[static_cast<size_t>((SIZE - 1 - aY) * SIZE + aX)];
    }
};

// Pixel centres of world points: screen x = 192 + 0.5 wx, screen y from the top = 192 - 0.5 wy.
constexpr int PX(float aWorldX) { return static_cast<int>(192 + aWorldX / 2); }
constexpr int PY(float aWorldY) { return static_cast<int>(192 - aWorldY / 2); }

::testing::AssertionResult Near(eng::Color32 aGot, eng::Color32 aWant, int aTolerance) {
    const int d = std::max({std::abs(aGot.r - aWant.r), std::abs(aGot.g - aWant.g), std::abs(aGot.b - aWant.b)});
    if (d <= aTolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(aGot.r) << ", " << int(aGot.g) << ", " << int(aGot.b)
                                         << ") want (" << int(aWant.r) << ", " << int(aWant.g) << ", "
                                         << int(aWant.b) << ") within " << aTolerance;
}

const eng::Color32 BLACK{0, 0, 0, 255};
const eng::Color32 RED{255, 0, 0, 255};
const eng::Color32 GREEN{0, 255, 0, 255};
const eng::Color32 BLUE{0, 0, 255, 255};
const eng::Color32 WHITE{255, 255, 255, 255};

TEST_F(SdlRenderTest, SmallSceneHasTheExpectedColours) {
    ASSERT_TRUE(mRun.IsOk());
    // Upper-left: a picture green above, red below (checks row order from texture to screenshot).
    AddImage("Picture", -200, 200, 160, 160, SolidTexture(16, 16, GREEN, RED));
    // Upper-right: blue square 60 units, turned 45 degrees and scaled 2: a diamond of half-diagonal 42 px.
    auto* turned = AddImage("Turned", 200, 200, 60, 60, SolidTexture(8, 8, BLUE, BLUE));
    turned->GetNode()->SetLocalRotation(45.0f);
    turned->GetNode()->SetLocalScale({2.0f, 2.0f, 1.0f});
    // Lower-left: a yellow sheared box 100 x 60 units leaning right by 40 units (20 px).
    auto* sheared = Add<ShearedImage>("Sheared", -200, -200, 100, 60);
    sheared->color = {1.0f, 1.0f, 0.0f, 1.0f};
    sheared->shearX = 40.0f;
    // Lower-right: a white label.
    auto* label = Add<eng::Text>("Label", 200, -200, 300, 100);
    label->text = "Hello";
    label->fontSize = 60;
    label->color = {1.0f, 1.0f, 1.0f, 1.0f};
    // Over the lower half of the picture: white texture tinted green at half opacity.
    auto* veil = AddImage("Veil", -200, 160, 160, 40, SolidTexture(4, 4, WHITE, WHITE));
    veil->color = {0.0f, 1.0f, 0.0f, 0.5f};
    Frame();
    // Kept for whoever wants to look at the frame.
    mRun.WriteShot(TestScratchDir("sdl_render") / "scene.png");

    EXPECT_TRUE(Near(At(PX(-200), PY(250)), GREEN, 0));
    EXPECT_TRUE(Near(At(PX(-250), PY(230)), GREEN, 0));
    EXPECT_TRUE(Near(At(PX(-250), PY(130)), RED, 0));
    EXPECT_TRUE(Near(At(PX(-200), PY(300)), BLACK, 0));  // above the picture
    EXPECT_TRUE(Near(At(PX(-300), PY(200)), BLACK, 0));  // left of it
    // Half-transparent green over red.
    EXPECT_TRUE(Near(At(PX(-200), PY(160)), {128, 128, 0, 255}, 2));
    EXPECT_TRUE(Near(At(PX(-260), PY(160)), {128, 128, 0, 255}, 2));

    const int cx = PX(200);
    const int cy = PY(200);
    EXPECT_TRUE(Near(At(cx, cy), BLUE, 0));
    EXPECT_TRUE(Near(At(cx + 36, cy), BLUE, 0));  // a corner of the diamond points right
    EXPECT_TRUE(Near(At(cx, cy - 36), BLUE, 0));
    EXPECT_TRUE(Near(At(cx + 25, cy + 25), BLACK, 0));  // inside an unturned square, outside the diamond
    EXPECT_TRUE(Near(At(cx + 50, cy), BLACK, 0));

    // The box spans 50 x 30 px; 12 px above its centre it runs from -9 to +41 px, 12 px below from -41 to +9.
    const int sx = PX(-200);
    const int sy = PY(-200);
    const eng::Color32 yellow{255, 255, 0, 255};
    EXPECT_TRUE(Near(At(sx, sy), yellow, 0));
    EXPECT_TRUE(Near(At(sx + 36, sy - 12), yellow, 0));
    EXPECT_TRUE(Near(At(sx - 36, sy + 12), yellow, 0));
    EXPECT_TRUE(Near(At(sx + 36, sy + 12), BLACK, 0));
    EXPECT_TRUE(Near(At(sx - 36, sy - 12), BLACK, 0));

    // The label: white glyph pixels inside its rectangle, grey antialiasing only, nothing outside.
    int bright = 0;
    for (int y = PY(-150); y < PY(-250); ++y) {
        for (int x = PX(50); x < PX(350); ++x) {
            const eng::Color32 c = At(x, y);
            EXPECT_TRUE(c.r == c.g && c.g == c.b) << x << "," << y;
            bright += c.r > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 100);
    EXPECT_TRUE(Near(At(PX(200), PY(-300)), BLACK, 0));
}

TEST_F(SdlRenderTest, TexturesUploadOnceAndAgainAfterApply) {
    auto texture = SolidTexture(8, 8, RED, RED);
    AddImage("Picture", 0, 0, 200, 200, texture);
    Frame();
    EXPECT_TRUE(Near(At(192, 192), RED, 0));
    const uint64_t uploads = mRun.GetApp().GetBackend().GetUploadCount();
    Frame();
    EXPECT_EQ(mRun.GetApp().GetBackend().GetUploadCount(), uploads);

    for (int i = 0; i < 64; ++i) {
        texture->Data()[i] = BLUE;
    }
    Frame();
    EXPECT_TRUE(Near(At(192, 192), RED, 0));  // not shown before Apply
    texture->Apply();
    Frame();
    EXPECT_TRUE(Near(At(192, 192), BLUE, 0));
    EXPECT_EQ(mRun.GetApp().GetBackend().GetUploadCount(), uploads + 1);
}

TEST_F(SdlRenderTest, SpriteRectanglesShowOnlyTheirPart) {
    // Upright and turned, a sprite over one half of a two-coloured texture shows that half only.
    auto texture = SolidTexture(16, 16, GREEN, RED);
    for (float turn : {0.0f, 90.0f}) {
        auto* top = AddImage("Top", -150, 0, 200, 200, texture);
        top->sprite = eng::Sprite::Create(texture, {0, 8, 16, 8}, {0.5f, 0.5f});
        auto* bottom = AddImage("Bottom", 150, 0, 200, 200, texture);
        bottom->sprite = eng::Sprite::Create(texture, {0, 0, 16, 8}, {0.5f, 0.5f});
        top->GetNode()->SetLocalRotation(turn);
        bottom->GetNode()->SetLocalRotation(turn);
        Frame();
        for (int d : {-40, 0, 40}) {
            EXPECT_TRUE(Near(At(PX(-150) + d, PY(0) + d), GREEN, 0)) << turn << " " << d;
            EXPECT_TRUE(Near(At(PX(150) + d, PY(0) - d), RED, 0)) << turn << " " << d;
        }
        top->GetNode()->Destroy();
        bottom->GetNode()->Destroy();
    }
}

// Takes a picture of the screen at the end of the frame, as the screen fader does.
class FrameGrabber : public eng::Component {
public:
    std::shared_ptr<eng::Texture> shot;
    void Grab() {
        StartEndOfFrame([this] {
            shot = GetEngine().GetBackend()->CaptureFrame();
            return false;
        });
    }
};

TEST_F(SdlRenderTest, EndOfFrameCaptureShowsTheFrameJustDrawn) {
    auto* image = AddImage("Picture", 0, 0, 200, 200, SolidTexture(4, 4, WHITE, WHITE));
    image->color = {1.0f, 0.0f, 0.0f, 1.0f};
    auto* grabber = image->GetNode()->AddComponent<FrameGrabber>();
    mRun.Step();
    for (const eng::Color32 want : {RED, BLUE}) {
        image->color = want == RED ? eng::Color{1.0f, 0.0f, 0.0f, 1.0f} : eng::Color{0.0f, 0.0f, 1.0f, 1.0f};
        grabber->Grab();
        mRun.Step();
        ASSERT_NE(grabber->shot, nullptr);
        EXPECT_EQ(grabber->shot->GetFormat(), eng::TextureFormat::RGB24);
        EXPECT_EQ(grabber->shot->GetWidth(), SIZE);
        const eng::Color32 centre = grabber->shot->GetPixels()[static_cast<size_t>(192 * SIZE + 192)];
        EXPECT_TRUE(Near(centre, want, 0));
        EXPECT_TRUE(Near(grabber->shot->GetPixels()[0], BLACK, 0));
    }
}

// A run without drawing uploads and presents nothing; what captures a frame (the fader) gets a black one
// of the screen's size, and there is no frame to read back.
TEST(SdlRenderWithoutDrawing, NothingIsUploadedAndACaptureIsBlack) {
    eng::HeadlessRun run(SIZE, SIZE, ZK_ASSET_DIR, {}, eng::HeadlessRun::Drawing::Off);
    ASSERT_TRUE(run.IsOk());
    eng::Node* n = run.GetScene().CreateNode("Picture");
    n->Layout().sizeDelta = {200, 200};
    auto* image = n->AddComponent<eng::Image>();
    image->sprite = eng::Sprite::Create(SolidTexture(4, 4, RED, RED), {0.0f, 0.0f, 4.0f, 4.0f}, {0.5f, 0.5f});
    auto* grabber = n->AddComponent<FrameGrabber>();
    grabber->Grab();
    run.Step(2);
    ASSERT_NE(grabber->shot, nullptr);
    ASSERT_EQ(grabber->shot->GetWidth(), SIZE);
    ASSERT_EQ(grabber->shot->GetHeight(), SIZE);
    EXPECT_TRUE(Near(grabber->shot->GetPixels()[static_cast<size_t>(192 * SIZE + 192)], BLACK, 0));
    EXPECT_EQ(run.GetApp().GetBackend().GetUploadCount(), 0u);
    EXPECT_FALSE(run.GetEngine().GetDrawList().batches.empty());  // laid out and listed, only not drawn
    EXPECT_EQ(run.Capture(), nullptr);
    EXPECT_FALSE(run.WriteShot(TestScratchDir("render_off") / "frame.png"));
}

TEST_F(SdlRenderTest, TexturesOutliveTheirBackend) {
    // A texture drawn by one backend and kept after it is gone is drawn again by the next one.
    auto texture = SolidTexture(8, 8, GREEN, GREEN);
    {
        eng::HeadlessRun first(64, 64);
        eng::Node* n = first.GetScene().CreateNode("Picture");
        n->Layout().sizeDelta = {768, 768};
        n->AddComponent<eng::Image>()->sprite = eng::Sprite::Create(texture, {0, 0, 8, 8}, {0.5f, 0.5f});
        first.Step();
    }
    AddImage("Picture", 0, 0, 200, 200, texture);
    Frame();
    EXPECT_TRUE(Near(At(192, 192), GREEN, 0));
}

TEST_F(SdlRenderTest, LargeTexturedQuadsDrawInFull) {
    // A portrait background picture over the whole 540 x 960 screen, and a small texture blown up to
    // 3000 px: beyond what SDL's software triangle rasteriser takes in one piece.
    eng::HeadlessRun run(540, 960, ZK_ASSET_DIR);
    auto add = [&](float aSize, float aHeight, std::shared_ptr<eng::Texture> aTexture) {
        eng::Node* n = run.GetScene().CreateNode("Big");
        n->Layout().sizeDelta = {aSize, aHeight};
        auto* image = n->AddComponent<eng::Image>();
        image->sprite = eng::Sprite::Create(aTexture, {0.0f, 0.0f, float(aTexture->GetWidth()),
                                                       float(aTexture->GetHeight())}, {0.5f, 0.5f});
        return n;
    };
    eng::Node* background = add(768.0f, 1366.0f, SolidTexture(768, 1366, GREEN, RED));
    run.Step();
    auto frame = run.Capture();
    ASSERT_NE(frame, nullptr);
    auto at = [&](int aX, int aY) { return frame->GetPixels()[static_cast<size_t>((959 - aY) * 540 + aX)]; };
    EXPECT_TRUE(Near(at(5, 5), GREEN, 0));
    EXPECT_TRUE(Near(at(534, 470), GREEN, 0));
    EXPECT_TRUE(Near(at(5, 954), RED, 0));
    EXPECT_TRUE(Near(at(270, 490), RED, 0));

    background->SetLocalRotation(10.0f);
    run.Step();
    frame = run.Capture();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Near(at(270, 300), GREEN, 0));
    EXPECT_TRUE(Near(at(270, 700), RED, 0));
    EXPECT_TRUE(Near(at(0, 0), BLACK, 0));  // the turned picture leaves the corners

    background->SetActive(false);
    add(4270.0f, 4270.0f, SolidTexture(100, 100, BLUE, BLUE));
    run.Step();
    frame = run.Capture();
    ASSERT_NE(frame, nullptr);
    for (const auto& [x, y] : {std::pair{0, 0}, {539, 0}, {270, 480}, {0, 959}, {539, 959}}) {
        EXPECT_TRUE(Near(at(x, y), BLUE, 0)) << x << "," << y;
    }
}

TEST_F(SdlRenderTest, TwoPlayersPlayAtOnceThroughTheDummyDevice) {
    eng::SdlAudio* audio = mRun.GetApp().GetAudio();
    ASSERT_NE(audio, nullptr);
    EXPECT_GT(audio->GetRate(), 0);
    auto tone = [](float aHz) {
        auto clip = std::make_shared<eng::AudioClip>();
        clip->sampleRate = 22050;
        clip->channels = 1;
        for (int i = 0; i < 2205; ++i) {  // 0.1 s
            clip->samples.push_back(0.3f * float(std::sin(double(6.2831853f * aHz * float(i) / 22050.0f))));
        }
        return clip;
    };
    eng::Node* speaker = mRun.GetScene().CreateNode("Speaker");
    auto* low = speaker->AddComponent<eng::AudioSource>();
    auto* high = speaker->AddComponent<eng::AudioSource>();
    low->clip = tone(440.0f);
    high->clip = tone(880.0f);
    high->pitch = 1.5f;
    low->Play();
    high->Play();
    EXPECT_TRUE(low->IsPlaying());
    EXPECT_TRUE(high->IsPlaying());

    // The device pulls samples in real time; both short clips run out within a few seconds at most.
    const uint64_t before = audio->GetMixedFrames();
    for (int i = 0; i < 300 && (low->IsPlaying() || high->IsPlaying()); ++i) {
        mRun.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(low->IsPlaying());
    EXPECT_FALSE(high->IsPlaying());
    EXPECT_GT(audio->GetMixedFrames(), before + 2205);
}

} // namespace
