// The score table's sounds through the game's own mixer: every line's last tick and its end sound start
// together, and their sum stays below full scale.

#include "GameFixture.h"

#include "platform/Audio.h"
#include "shell/Sfx.h"

#include <algorithm>
#include <cmath>
#include <vector>

TEST_F(GameFixture, TheLoudestSampleOfTheCountStaysBelowFullScale) {
    // The test pulls the mix itself, one frame's worth after each frame, instead of the audio device.
    if (eng::SdlAudio* audio = mRun->GetApp().GetAudio()) {
        audio->SetPaused(true);
    }
    constexpr int RATE = 44100;
    constexpr int FRAMES = RATE / 30;
    std::vector<float> out(size_t(FRAMES) * 2);
    eng::AudioMixer& mixer = Engine().GetMixer();
    StartPuzzle(1);
    Solve();
    mixer.Mix(out.data(), FRAMES, 2, RATE);  // what played until now
    float loudest = 0.0f;
    int together = 0;
    const eng::AudioSource* tick = Sfx::mAudioSource[size_t(SFX::Count)].Get();
    const eng::AudioSource* end = Sfx::mAudioSource[size_t(SFX::CountEnd)].Get();
    ASSERT_NE(tick, nullptr);
    ASSERT_NE(end, nullptr);
    for (int i = 0; i < 2000 && Board()->GetScorePhase() < 8; ++i) {
        const int ends = end->GetStartCount();
        mRun->Step(1);
        if (end->GetStartCount() != ends && tick->IsPlaying()) {
            ++together;
        }
        mixer.Mix(out.data(), FRAMES, 2, RATE);
        for (float v : out) {
            loudest = std::max(loudest, std::fabs(v));
        }
    }
    ASSERT_EQ(Board()->GetScorePhase(), 8);
    EXPECT_GE(together, 3) << "the lines' end sounds did not meet their last ticks";
    EXPECT_GT(loudest, eng::AudioMixer::LIMIT_KNEE) << "the sounds never added up beyond one sound's peak";
    EXPECT_LT(loudest, 1.0f);
    EXPECT_LE(loudest, eng::AudioMixer::LIMIT_CEILING);
}
