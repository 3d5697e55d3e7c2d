#pragma once
// The default audio output device, fed by the engine's mixer from SDL's audio thread. Without a device the
// game is simply silent.

#include "platform/Audio.h"

#include <atomic>
#include <cstdint>

namespace eng {

class SdlAudio {
public:
    // The device's buffer in sample frames: about 23 ms at 44100 Hz.
    static constexpr int BUFFER_FRAMES = 1024;
    // For a headless run, whose sound goes to SDL's dummy device that nobody hears: a short buffer costs
    // nothing there, and closing a device waits about two buffers' time (with the usual one, 70 ms at every
    // end of a headless game).
    static constexpr int HEADLESS_BUFFER_FRAMES = 256;

    // Opens the default output (float stereo at 44100 Hz, or what the device offers) with a buffer of
    // aBufferFrames and starts it.
    explicit SdlAudio(AudioMixer& aMixer, int aBufferFrames = BUFFER_FRAMES);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool IsOpen() const { return mDevice != 0; }
    int GetRate() const { return mRate; }
    int GetChannels() const { return mChannels; }
    // Stops or restarts the device's stream (a paused device asks the mixer for nothing).
    void SetPaused(bool aPaused);
    // A resting device is closed: SDL's audio thread, which wakes every few milliseconds even for a paused
    // device, is gone. Waking opens it again (it stays closed, and the game silent, if that fails).
    void SetResting(bool aResting);
    bool IsResting() const { return mResting; }
    // Frames the device has asked the mixer for so far.
    uint64_t GetMixedFrames() const { return mMixedFrames.load(); }

private:
    bool Open();
    static void Callback(void* aUser, unsigned char* aStream, int aLength);

    AudioMixer& mMixer;
    uint32_t mDevice = 0;
    bool mSubsystem = false;
    bool mResting = false;
    int mBufferFrames = BUFFER_FRAMES;
    int mRate = 44100;
    int mChannels = 2;
    std::atomic<uint64_t> mMixedFrames{0};
};

} // namespace eng
