// A sound file: the WAV decoder, then the clip mixed by the engine's mixer. The first four bytes choose the
// output (channels, rate), the player's pitch and volume and whether it loops; the rest is the file.
#include "FuzzCheck.h"
#include "platform/Audio.h"

#include <cmath>
#include <vector>

namespace {

constexpr int RATES[] = {44100, 48000, 22050, 8000, 96000, 11025, 1, 384000};
constexpr int FRAMES = 512;
constexpr int BLOCKS = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    if (aSize < 4) {
        return 0;
    }
    eng::Engine& engine = SharedQuietEngine();
    static eng::AudioSource* player = engine.GetScene().CreateNode("Player")->AddComponent<eng::AudioSource>();

    const std::vector<unsigned char> file(aData + 4, aData + aSize);
    const std::shared_ptr<eng::AudioClip> clip = eng::AudioClip::FromWav(file);
    if (clip == nullptr) {
        return 0;
    }
    ZK_FUZZ_CHECK(clip->channels >= 1 && clip->sampleRate >= 1, "a decoded clip has channels and a rate");
    ZK_FUZZ_CHECK(clip->samples.size() % static_cast<size_t>(clip->channels) == 0, "whole frames");
    ZK_FUZZ_CHECK(clip->samples.size() <= file.size(), "no more samples than bytes");
    for (float s : clip->samples) {
        ZK_FUZZ_CHECK(std::isfinite(s) && s >= -1.0f && s <= 1.0f, "samples lie in [-1, 1]");
    }

    const int channels = 1 + aData[0] % 8;
    const int rate = RATES[aData[1] % std::size(RATES)];
    player->clip = clip;
    player->pitch = (aData[2] & 0x7F) / 16.0f * ((aData[2] & 0x80) != 0 ? -1.0f : 1.0f);
    player->volume = (aData[3] & 0x7F) / 32.0f;
    player->loop = (aData[3] & 0x80) != 0;
    player->Play();
    std::vector<float> out(static_cast<size_t>(FRAMES * channels));
    for (int block = 0; block < BLOCKS; ++block) {
        engine.GetMixer().Sync();
        engine.GetMixer().Mix(out.data(), FRAMES, channels, rate);
        for (float s : out) {
            ZK_FUZZ_CHECK(std::isfinite(s) && s >= -1.0f && s <= 1.0f, "mixed output lies in [-1, 1]");
        }
    }
    player->Stop();
    player->clip.reset();
    engine.GetMixer().Sync();
    return 0;
}
