#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace eng;

namespace {

// A PCM WAV file: little-endian header, then aSamples as 16-bit integers.
std::vector<unsigned char> Wav16(int aRate, int aChannels, const std::vector<int16_t>& aSamples) {
    std::vector<unsigned char> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
        }
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(aSamples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(aChannels));
    u32(static_cast<uint32_t>(aRate));
    u32(static_cast<uint32_t>(aRate * aChannels * 2));
    u16(static_cast<uint16_t>(aChannels * 2));
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (int16_t s : aSamples) {
        u16(static_cast<uint16_t>(s));
    }
    return out;
}

std::shared_ptr<AudioClip> Constant(float aValue, int aFrames, int aRate = 100) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = aRate;
    clip->channels = 1;
    clip->samples.assign(static_cast<size_t>(aFrames), aValue);
    return clip;
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() { mEngine.SetLogToStderr(false); }
    AudioSource* AddSource(std::shared_ptr<AudioClip> aClip) {
        auto* s = mEngine.GetScene().CreateNode()->AddComponent<AudioSource>();
        s->clip = std::move(aClip);
        return s;
    }
    std::vector<float> Mix(int aFrames, int aChannels, int aRate) {
        std::vector<float> out(static_cast<size_t>(aFrames * aChannels), 9.0f);
        mEngine.GetMixer().Mix(out.data(), aFrames, aChannels, aRate);
        return out;
    }
    Engine mEngine;
};

} // namespace

TEST_F(AudioTest, DecodesPcmAndRejectsTruncatedOrHostileFiles) {
    const auto bytes = Wav16(8000, 2, {0, 16384, -32768, 32767});
    auto clip = AudioClip::FromWav(bytes);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_EQ(clip->channels, 2);
    ASSERT_EQ(clip->samples.size(), 4u);
    EXPECT_FLOAT_EQ(clip->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(clip->samples[2], -1.0f);

    // Every cut of the file short of its end is rejected (the data chunk claims more than there is).
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(AudioClip::FromWav({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)}), nullptr);
    }
    auto hostile = bytes;
    hostile[40] = hostile[41] = hostile[42] = hostile[43] = 0xFF;  // data size 4 GB
    EXPECT_EQ(AudioClip::FromWav(hostile), nullptr);
    auto noChannels = bytes;
    noChannels[22] = 0;
    EXPECT_EQ(AudioClip::FromWav(noChannels), nullptr);
    auto badAlign = bytes;
    badAlign[32] = 3;
    EXPECT_EQ(AudioClip::FromWav(badAlign), nullptr);
}

TEST_F(AudioTest, TwoSourcesMixAtOnceAndPlayRestartsFromTheBeginning) {
    // A ramp 0, 0.07, 0.14, ... at the device rate and a constant 0.25 (together never louder than one
    // sound may be, so the limiter leaves the sum alone).
    auto ramp = std::make_shared<AudioClip>();
    ramp->sampleRate = 100;
    for (int i = 0; i < 10; ++i) {
        ramp->samples.push_back(0.07f * float(i));
    }
    AudioSource* a = AddSource(ramp);
    AudioSource* b = AddSource(Constant(0.25f, 100));
    b->volume = 0.5f;
    a->Play();
    b->Play();
    auto out = Mix(4, 2, 100);
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(out[size_t(f * 2)], 0.07f * float(f) + 0.125f, 1e-6);  // mono clip on both channels
        EXPECT_NEAR(out[size_t(f * 2 + 1)], 0.07f * float(f) + 0.125f, 1e-6);
    }
    a->Play();  // restart: the ramp begins again at 0
    out = Mix(2, 1, 100);
    EXPECT_NEAR(out[0], 0.125f, 1e-6);
    EXPECT_NEAR(out[1], 0.195f, 1e-6);

    // The ramp ends (8 frames left) and stops; the other source goes on.
    out = Mix(10, 1, 100);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_NEAR(out[9], 0.125f, 1e-6);
    b->Stop();
    out = Mix(3, 1, 100);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(AudioTest, PitchAndRateConversionResampleLinearly) {
    auto ramp = std::make_shared<AudioClip>();
    ramp->sampleRate = 100;
    for (int i = 0; i < 20; ++i) {
        ramp->samples.push_back(0.01f * float(i));
    }
    AudioSource* s = AddSource(ramp);
    s->pitch = 1.5f;
    s->Play();
    auto out = Mix(3, 1, 200);  // half the clip's rate times 1.5: 0.75 source frames per output frame
    EXPECT_NEAR(out[1], 0.0075f, 1e-6);
    EXPECT_NEAR(out[2], 0.015f, 1e-6);

    // A source destroyed while playing leaves the mix.
    s->GetNode()->Destroy();
    mEngine.GetScene().FlushDestroyed();
    out = Mix(2, 1, 200);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(AudioTest, SimultaneousSoundsStayBelowFullScaleAndOneSoundPassesUnchanged) {
    constexpr int RATE = 48000;
    // One sound at the loudest peak a sound effect is made with passes bit for bit, as it did unmixed.
    AudioSource* alone = AddSource(Constant(0.88f, RATE, RATE));
    alone->Play();
    EXPECT_EQ(Mix(4, 2, RATE), std::vector<float>(8, 0.88f));
    alone->Stop();

    // Two 1 kHz tones in phase, 1.6 at their peaks: within a few milliseconds the gain has brought the
    // peaks back to the knee, and the waveform is scaled, not flattened.
    auto tone = std::make_shared<AudioClip>();
    tone->sampleRate = RATE;
    for (int i = 0; i < RATE / 2; ++i) {
        tone->samples.push_back(0.8f * float(std::sin(2.0 * 3.14159265358979 * 1000.0 * i / RATE)));
    }
    AudioSource* a = AddSource(tone);
    AudioSource* b = AddSource(tone);
    a->Play();
    b->Play();
    std::vector<float> out = Mix(RATE / 10, 1, RATE);
    float loudest = 0.0f;
    for (float v : out) {
        loudest = std::max(loudest, std::fabs(v));
    }
    EXPECT_LE(loudest, AudioMixer::LIMIT_CEILING);
    for (size_t i = RATE / 200; i < out.size(); ++i) {  // from 5 ms on
        SCOPED_TRACE(i);
        const float dry = 2.0f * tone->samples[i];
        EXPECT_LE(std::fabs(out[i]), AudioMixer::LIMIT_KNEE + 1e-4f);
        // One gain for the whole cycle: every sample is the sum times about the same factor.
        EXPECT_NEAR(out[i], dry * AudioMixer::LIMIT_KNEE / 1.6f, 0.01f);
    }
    // Once they are over, the gain returns, and a single sound is itself again.
    a->Stop();
    b->Stop();
    Mix(RATE * 2, 1, RATE);
    alone->Play();
    EXPECT_EQ(Mix(3, 1, RATE), std::vector<float>(3, 0.88f));
}

TEST_F(AudioTest, TheKneeBendsSmoothlyBelowTheCeiling) {
    // Sums above the knee bend below the ceiling: the louder sum stays the louder sample, and neither
    // polarity ever reaches full scale.
    float previous = AudioMixer::LIMIT_KNEE;
    for (float sum : {0.9f, 0.95f, 1.0f, 1.1f, 1.2f}) {
        SCOPED_TRACE(sum);
        const float up = AudioMixer::SoftLimit(sum);
        EXPECT_GT(up, previous);
        EXPECT_LT(up, AudioMixer::LIMIT_CEILING);
        EXPECT_LE(up, sum);
        EXPECT_EQ(AudioMixer::SoftLimit(-sum), -up);
        previous = up;
    }
    EXPECT_LE(AudioMixer::SoftLimit(40.0f), AudioMixer::LIMIT_CEILING);
    // No corner at the knee: just above it the level still rises at almost the same rate.
    const float k = AudioMixer::LIMIT_KNEE;
    EXPECT_NEAR((AudioMixer::SoftLimit(k + 0.001f) - k) / 0.001f, 1.0f, 0.02f);
    EXPECT_EQ(AudioMixer::SoftLimit(0.5f), 0.5f);
    EXPECT_EQ(AudioMixer::SoftLimit(std::nanf("")), 0.0f);
}

TEST_F(AudioTest, APausedLoopHoldsItsPlaceAndNeverKeepsTheFramesBusy) {
    auto ramp = std::make_shared<AudioClip>();
    ramp->sampleRate = 100;
    for (int i = 0; i < 4; ++i) {
        ramp->samples.push_back(0.1f * float(i + 1));
    }
    AudioSource* music = AddSource(ramp);
    music->loop = true;
    music->Play();
    // Round the loop without a gap: 0.1 0.2 0.3 0.4 0.1 ...
    auto out = Mix(5, 1, 100);
    EXPECT_NEAR(out[3], 0.4f, 1e-6);
    EXPECT_NEAR(out[4], 0.1f, 1e-6);
    EXPECT_TRUE(mEngine.GetMixer().IsAnyPlaying());
    EXPECT_FALSE(mEngine.GetMixer().IsAnyOneShotPlaying()) << "a loop alone lets the frames rest";

    music->paused = true;
    mEngine.GetMixer().Sync();
    EXPECT_EQ(Mix(3, 1, 100), std::vector<float>(3, 0.0f));
    EXPECT_FALSE(mEngine.GetMixer().IsAnyPlaying()) << "a paused player lets the audio device rest";
    music->paused = false;
    mEngine.GetMixer().Sync();
    out = Mix(2, 1, 100);
    EXPECT_NEAR(out[0], 0.2f, 1e-6) << "it goes on where it was paused";

    AudioSource* effect = AddSource(Constant(0.25f, 10));
    effect->Play();
    EXPECT_TRUE(mEngine.GetMixer().IsAnyOneShotPlaying());
}
