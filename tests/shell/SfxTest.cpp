/*
 * Checks the static sound-effect player through a real engine, comparing mixed output with the
 * samples of the loaded clips. The fixture writes one generated WAV per clip path into a scratch
 * folder, makes it the resource root, initialises the saved settings and only then creates the
 * players. The tests play, stop and retune effects and pull the mix by hand, so no sound device or
 * clock decides where a clip stands.
 */
#include "TestDir.h"
#include "shell/Sfx.h"
#include "catalogue/SaveData.h"
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A mono 16-bit WAV of a rising ramp, so a position in the clip can be read from the mixed output.
void WriteRampWav(const std::filesystem::path& aFile, int aFrames) {
    // With the 1000 frames used here the last sample is 1000 + 20 * 999 = 20980, which still fits
    // int16_t; beyond 1589 frames the ramp would leave that range.
    std::vector<int16_t> samples(static_cast<size_t>(aFrames));
    for (int i = 0; i < aFrames; ++i) {
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(1000 + 20 * i);
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(aFile, std::ios::binary);
    // Writes the value's bytes in host order, which matches WAV's little-endian fields on a
    // little-endian machine.
    auto u32 = [&](uint32_t aV) { out.write(reinterpret_cast<const char*>(&aV), 4); };
    auto u16 = [&](uint16_t aV) { out.write(reinterpret_cast<const char*>(&aV), 2); };
    out.write("RIFF", 4);
    // The RIFF size excludes its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36. For 1000 frames that is 36 + 2000 = 2036.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);       // PCM
    u16(1);       // mono
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
}

class SfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        mEngine.SetLogToStderr(false);
        const std::filesystem::path root = FreshScratchDir("sfx", "Sfx");
        // Every clip but "Sfx/knock".
        for (const char* path : Sfx::CLIP_PATHS) {
            if (std::string(path) != "Sfx/knock") {
                WriteRampWav(root / (std::string(path) + ".wav"), 1000);
            }
        }
        // Must come before the players are created, because the clips are expected in
        // Sfx::mAudioClip as soon as SetUp ends.
        mEngine.GetResources().SetRoot(root);
        // The settings are static, so the mSfx of 0 left by the sound-off test could otherwise
        // reach the next test in the same process.
        SaveData::Init();
        Sfx::CreateSfxPlayer(mEngine.GetScene().CreateNode("Root"));
    }

    static eng::AudioSource& Player(SFX aSFX) { return *Sfx::mAudioSource[static_cast<size_t>(aSFX)].Get(); }
    // The next aFrames mono frames of the mix at the clips' own rate.
    std::vector<float> Mix(int aFrames) {
        std::vector<float> out(static_cast<size_t>(aFrames));
        // Pulling frames also moves the playing clips forward, so successive calls read successive
        // parts of them.
        mEngine.GetMixer().Mix(out.data(), aFrames, 1, 44100);
        return out;
    }
    // Reads the loaded clip instead of repeating the ramp formula, which keeps the expectations
    // independent of how 16-bit samples become floats.
    static float Sample(SFX aSFX, int aFrame) {
        return Sfx::mAudioClip[static_cast<size_t>(aSFX)]->samples[static_cast<size_t>(aFrame)];
    }

    eng::Engine mEngine;
};

TEST_F(SfxTest, OnePlayerPerEffectWithItsClip) {
    ASSERT_EQ(Sfx::mNode.Get()->GetName(), "Root");
    for (int i = 0; i < Sfx::SFX_COUNT; ++i) {
        ASSERT_NE(Sfx::mAudioSource[static_cast<size_t>(i)].Get(), nullptr) << i;
        EXPECT_EQ(Sfx::mAudioSource[static_cast<size_t>(i)]->clip, Sfx::mAudioClip[static_cast<size_t>(i)]);
        // Only Knock may lack a clip, since SetUp wrote no file for it; its player must exist all
        // the same.
        EXPECT_EQ(Sfx::mAudioClip[static_cast<size_t>(i)] == nullptr, i == static_cast<int>(SFX::Knock)) << i;
    }
    // The missing clip is silence, not a failure.
    Sfx::playSFX(SFX::Knock);
    EXPECT_FALSE(Player(SFX::Knock).IsPlaying());
    // Out of range values are ignored.
    Sfx::playSFX(SFX::Max);
    Sfx::playSFX(static_cast<SFX>(-1), 2.0f);
}

TEST_F(SfxTest, SoundOffSilencesEveryCall) {
    Sfx::playSFX(SFX::Win);
    ASSERT_TRUE(Player(SFX::Win).IsPlaying());
    SaveData::mSfx = 0;
    Sfx::playSFX(SFX::Count);
    Sfx::playSFX(SFX::Button, 1.5f);
    // The volume setter is ignored too while sound is off, so both pitch and volume must still
    // read 1 below.
    Sfx::setSFXVolume(SFX::Button, 0.25f);
    Sfx::stopSFX(SFX::Win);
    EXPECT_FALSE(Player(SFX::Count).IsPlaying());
    EXPECT_FALSE(Player(SFX::Button).IsPlaying());
    EXPECT_EQ(Player(SFX::Button).pitch, 1.0f);
    EXPECT_EQ(Player(SFX::Button).volume, 1.0f);
    EXPECT_TRUE(Player(SFX::Win).IsPlaying()) << "switching sound off does not stop what already plays";
}

TEST_F(SfxTest, ARestartedEffectStartsOverAndEffectsMixTogether) {
    Sfx::playSFX(SFX::Count);
    // Moves Count to clip frame 100, so a restart that failed to rewind would give a clearly
    // different sample next.
    Mix(100);
    Sfx::playSFX(SFX::Count);
    EXPECT_FLOAT_EQ(Mix(1)[0], Sample(SFX::Count, 0)) << "one copy, back at the start";
    Sfx::playSFX(SFX::Match1);
    Sfx::playSFX(SFX::Button);
    const std::vector<float> out = Mix(1);
    // Count has already given one frame since its restart and stands at frame 1, while the two new
    // effects start at frame 0. In 16-bit terms the sum is 1020 + 1000 + 1000 = 3020.
    EXPECT_FLOAT_EQ(out[0], Sample(SFX::Count, 1) + Sample(SFX::Match1, 0) + Sample(SFX::Button, 0));
    Sfx::stopSFX(SFX::Count);
    EXPECT_FALSE(Player(SFX::Count).IsPlaying());
    EXPECT_TRUE(Player(SFX::Match1).IsPlaying());
}

TEST_F(SfxTest, PitchAndVolumeAreKeptForLaterPlays) {
    Sfx::playSFX(SFX::Mix, 2.0f);
    Sfx::setSFXVolume(SFX::Mix, 0.5f);
    // Stopping in between shows that the settings belong to the player and not to one playback.
    Sfx::stopSFX(SFX::Mix);
    Sfx::playSFX(SFX::Mix);
    EXPECT_EQ(Player(SFX::Mix).pitch, 2.0f);
    const std::vector<float> out = Mix(2);
    // At pitch 2, output frame 1 reads clip frame 2: 1040 on the ramp, 520 after halving.
    EXPECT_FLOAT_EQ(out[1], 0.5f * Sample(SFX::Mix, 2)) << "half volume, two clip frames per output frame";
}

} // namespace
