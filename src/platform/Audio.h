#pragma once
// Audio clips and players. The core mixes every playing player into the backend's output stream.

#include "platform/Component.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// Decoded samples, interleaved float, at the clip's own rate.
struct AudioClip {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;
    // Decodes a PCM WAV file (8/16/24-bit integer or 32-bit float). Null when it is not one.
    static std::shared_ptr<AudioClip> FromWav(const std::vector<unsigned char>& aBytes);
};

class AudioMixer;

// One player per sound: a clip, a volume and a pitch; Play starts from the beginning.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // A paused player keeps its place and is silent until unpaused (the game in the background).
    bool paused = false;

    void Play();   // (re)starts from the beginning of the clip
    void Stop();
    bool IsPlaying() const;
    // How often Play has been called: whether a sound was started does not depend on how far the audio
    // device has played it since.
    int GetStartCount() const { return mStartCount; }

private:
    friend class AudioMixer;
    void SyncLocked();  // copies the public settings for the audio thread; the mixer's lock is held

    AudioMixer* mMixer = nullptr;
    // What the audio thread plays, copied from the public fields under the mixer's lock.
    std::shared_ptr<AudioClip> mPlayClip;
    float mPlayVolume = 1.0f;
    float mPlayPitch = 1.0f;
    bool mPlayLoop = false;
    bool mPlayPaused = false;
    double mCursor = 0.0;  // position in source frames
    bool mPlaying = false;
    int mStartCount = 0;
};

// Mixes all playing sources. Mix is called from the backend's audio thread; the sources' state is guarded
// by the mixer's mutex.
class AudioMixer {
public:
    AudioMixer() = default;
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    // Hands every source's current clip, volume, pitch and loop switch to the audio thread (the engine
    // calls this once per frame on the main thread).
    void Sync();
    // Writes aFrames frames of interleaved float samples at aRate for aChannels channels: the sum of the
    // playing sources through the limiter.
    //
    // The limiter keeps the mix below full scale without touching a single sound. Sound effects are made
    // with their peaks below -1 dBFS (LIMIT_KNEE), so one sound alone passes bit for bit. Where simultaneous
    // sounds add up above that, a gain comes down within LIMIT_ATTACK_SECONDS to bring the sum's peaks back
    // to the knee, the whole waveform scaled and not flattened, and returns over LIMIT_RELEASE_SECONDS once
    // they are over; what a peak exceeds the knee by while the gain comes down is bent by SoftLimit, which
    // stays below LIMIT_CEILING: headroom that the device's conversion never clips.
    void Mix(float* aOut, int aFrames, int aChannels, int aRate);
    // The knee: samples up to LIMIT_KNEE pass unchanged, larger ones bend smoothly (no corner) towards
    // LIMIT_CEILING without reaching it.
    static float SoftLimit(float aSample);
    static constexpr float LIMIT_KNEE = 0.891f;  // -1 dBFS
    static constexpr float LIMIT_CEILING = 0.98f;
    static constexpr double LIMIT_ATTACK_SECONDS = 0.0005;
    static constexpr double LIMIT_HOLD_SECONDS = 0.02;
    static constexpr double LIMIT_RELEASE_SECONDS = 0.15;
    std::mutex& Mutex() { return mMutex; }
    // Whether any source is playing now (a paused one is not).
    bool IsAnyPlaying();
    // Whether a sound that ends by itself is playing: looping ones (the music) never change anything the
    // frames must show, so they do not keep the frame loop busy.
    bool IsAnyOneShotPlaying();
    void Register(AudioSource* aSource);
    void Unregister(AudioSource* aSource);

private:
    std::mutex mMutex;
    std::vector<AudioSource*> mSources;
    // The limiter over one mixed buffer; mLimitGain carries over from buffer to buffer.
    void Limit(float* aOut, int aFrames, int aChannels, int aRate);

    // The gain's state runs in double: its slow return to 1 takes steps too small for a float.
    double mLimitGain = 1.0;
    double mHeldNeed = 1.0;  // the lowest gain a peak needed within the hold time
    int mHoldLeft = 0;       // frames until that need is let go
};

} // namespace eng
