// The audio device rests closed while nothing plays (SDL's audio thread would wake every few milliseconds
// even for a paused device) and opens again for the next sound, which then plays from its start.

#include "platform/Engine.h"
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

TEST(SdlAudioRest, ARestingDeviceIsClosedAndTheFirstSoundAfterTheRestPlaysWhole) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    eng::Engine engine;
    engine.SetLogToStderr(false);
    eng::SdlAudio audio(engine.GetMixer(), eng::SdlAudio::HEADLESS_BUFFER_FRAMES);
    ASSERT_TRUE(audio.IsOpen());
    auto clip = std::make_shared<eng::AudioClip>();
    clip->sampleRate = 22050;
    clip->channels = 1;
    for (int i = 0; i < 2205; ++i) {  // 0.1 s
        clip->samples.push_back(0.3f * float(std::sin(double(i) * 0.12)));
    }
    eng::Node* speaker = engine.GetScene().CreateNode("Speaker");
    auto* source = speaker->AddComponent<eng::AudioSource>();
    source->clip = clip;

    audio.SetResting(true);
    EXPECT_TRUE(audio.IsResting());
    EXPECT_FALSE(audio.IsOpen());
    audio.SetResting(true);  // resting again changes nothing
    EXPECT_FALSE(audio.IsOpen());

    // A sound started while the device rests waits for it: nothing of it is mixed.
    const uint64_t before = audio.GetMixedFrames();
    source->Play();
    engine.Step(1.0f / 30.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    engine.Step(1.0f / 30.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio.GetMixedFrames(), before);

    // Woken, the device plays it from the start: it runs the whole clip's time at the device's rate.
    audio.SetResting(false);
    EXPECT_FALSE(audio.IsResting());
    ASSERT_TRUE(audio.IsOpen());
    for (int i = 0; i < 300 && source->IsPlaying(); ++i) {
        engine.Step(1.0f / 30.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_GE(audio.GetMixedFrames() - before, uint64_t(audio.GetRate() / 10));
}
