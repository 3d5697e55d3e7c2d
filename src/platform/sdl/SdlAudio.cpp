#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstring>

namespace eng {

SdlAudio::SdlAudio(AudioMixer& aMixer, int aBufferFrames) : mMixer(aMixer), mBufferFrames(aBufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    mSubsystem = true;
    Open();
}

SdlAudio::~SdlAudio() {
    if (mDevice != 0) {
        // Closing waits for a running callback, so the mixer is not touched after this.
        SDL_CloseAudioDevice(mDevice);
    }
    if (mSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudio::Open() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(mBufferFrames);
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The sample format stays float (SDL converts if the device wants another); rate and channel count
    // follow the device, and the mixer resamples to them.
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (mDevice == 0) {
        return false;
    }
    mRate = have.freq;
    mChannels = have.channels;
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

void SdlAudio::SetPaused(bool aPaused) {
    if (mDevice != 0) {
        SDL_PauseAudioDevice(mDevice, aPaused ? 1 : 0);
    }
}

void SdlAudio::SetResting(bool aResting) {
    if (aResting == mResting || !mSubsystem) {
        return;
    }
    if (aResting) {
        if (mDevice != 0) {
            SDL_CloseAudioDevice(mDevice);
            mDevice = 0;
        }
        mResting = true;
    } else {
        // Sounds started while resting have not been mixed yet: they play from their start.
        mResting = !Open();
    }
}

void SdlAudio::Callback(void* aUser, unsigned char* aStream, int aLength) {
    auto* self = static_cast<SdlAudio*>(aUser);
    std::memset(aStream, 0, static_cast<size_t>(aLength));
    const int channels = self->mChannels > 0 ? self->mChannels : 1;
    const int frames = aLength / (static_cast<int>(sizeof(float)) * channels);
    if (frames > 0) {
        self->mMixer.Mix(reinterpret_cast<float*>(aStream), frames, channels, self->mRate);
        self->mMixedFrames.fetch_add(static_cast<uint64_t>(frames));
    }
}

} // namespace eng
