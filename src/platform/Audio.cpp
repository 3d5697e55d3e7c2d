/*
 * Decodes WAV data into float samples and mixes the playing sources into an output buffer through
 * a limiter. A source's public fields are plain settings: Sync and Play copy them into the mPlay
 * fields under the mixer's mutex, and Mix works from those copies, so a changed volume or pitch is
 * heard only after one of the two has run. The same mutex guards the list of sources and their
 * cursors. Sources enter themselves in the current engine's mixer and leave it when destroyed. The
 * limiter's gain carries over from one Mix call to the next, so that blocks join without a step.
 */
#include "platform/Audio.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

// ---- WAV decoding -------------------------------------------------------------------------------------

namespace {

// WAV numbers are little-endian. Putting them together byte by byte works at any address and on
// any host: 34 12 gives 0x1234.
uint16_t ReadU16(const unsigned char* aP) { return static_cast<uint16_t>(aP[0] | (aP[1] << 8)); }

uint32_t ReadU32(const unsigned char* aP) {
    // Each byte is widened before its shift, because a top byte of 0x80 or more would not fit a
    // signed int.
    return uint32_t(aP[0]) | (uint32_t(aP[1]) << 8) | (uint32_t(aP[2]) << 16) | (uint32_t(aP[3]) << 24);
}

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int MAX_CHANNELS = 8;
constexpr uint32_t MAX_RATE = 384000;

} // namespace

float AudioMixer::SoftLimit(float aSample) {
    const float level = std::fabs(aSample);
    if (level <= LIMIT_KNEE) {
        return aSample;
    }
    // NaN fails the comparison above and so arrives here. An infinite level goes on and comes out
    // at the ceiling, since tanh gives 1 for it.
    if (std::isnan(aSample)) {
        return 0.0f;
    }
    // Above the knee the level bends smoothly (slope 1 at the knee, falling towards 0) up to the ceiling,
    // which it never reaches: no corner, no flat top.
    const float room = LIMIT_CEILING - LIMIT_KNEE;
    const float bent = LIMIT_KNEE + room * std::tanh((level - LIMIT_KNEE) / room);
    // The level was bent without its sign, which copysign puts back; min catches a sum that
    // rounding carries over the ceiling.
    return std::copysign(std::min(bent, LIMIT_CEILING), aSample);
}

// Walks the chunks, remembers the format and the sample data, and converts once both are known, so
// their order does not matter. Unknown chunks are passed over, and of repeated ones the last
// counts. Malformed or unsupported input gives null; an empty data chunk gives a clip without
// samples, which Play does not start.
std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<unsigned char>& aBytes) {
    const size_t size = aBytes.size();
    const unsigned char* bytes = aBytes.data();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return nullptr;
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const unsigned char* chunk = bytes + pos;
        const size_t chunkSize = ReadU32(chunk + 4);
        // The loop condition keeps body at or below size, so the subtraction in the next test
        // cannot wrap around.
        const size_t body = pos + 8;
        // A chunk that claims more bytes than the file has: the file is truncated or lying.
        if (chunkSize > size - body) {
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16) {
                return nullptr;
            }
            const unsigned char* f = bytes + body;
            format = ReadU16(f);
            channels = ReadU16(f + 2);
            rate = ReadU32(f + 4);
            blockAlign = ReadU16(f + 12);
            bits = ReadU16(f + 14);
            if (format == FORMAT_EXTENSIBLE) {
                if (chunkSize < 40) {
                    return nullptr;
                }
                // An extensible header holds the real format code in the first two bytes of its
                // sub-format GUID, so the checks below work on it unchanged.
                format = ReadU16(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes + body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 6.
        pos = body + chunkSize + (chunkSize & 1u);
    }
    if (!haveFormat || data == nullptr) {
        return nullptr;
    }
    const bool pcm = format == FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == FORMAT_FLOAT && bits == 32;
    // Stereo at 16 bits must have a blockAlign of 2 * 2 = 4. The match also rules out 0, by which
    // the frame count below would otherwise divide.
    if ((!pcm && !flt) || channels < 1 || channels > MAX_CHANNELS || rate < 1 || rate > MAX_RATE ||
        blockAlign != channels * (bits / 8)) {
        return nullptr;
    }
    // Rounds down, so an incomplete last frame is dropped: 10 bytes at 4 per frame give 2 frames.
    const size_t frames = dataSize / blockAlign;
    const size_t count = frames * channels;
    const size_t width = bits / 8;
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = static_cast<int>(rate);
    clip->channels = channels;
    clip->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = data + i * width;
        float value = 0.0f;
        if (flt) {
            uint32_t raw = ReadU32(s);
            std::memcpy(&value, &raw, sizeof(value));
            // Tested before the clamp, which would let NaN through.
            if (!std::isfinite(value)) {
                value = 0.0f;
            }
            value = std::clamp(value, -1.0f, 1.0f);
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992.
            value = (float(s[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            value = float(static_cast<int16_t>(ReadU16(s))) / 32768.0f;
        } else if (bits == 24) {
            int32_t v = int32_t(uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16));
            // Carries the sign of 24 bits over to 32: FF FF FF is read as 0xFFFFFF and becomes -1.
            if (v & 0x800000) {
                v -= 0x1000000;
            }
            value = float(v) / 8388608.0f;
        } else {
            value = float(double(static_cast<int32_t>(ReadU32(s))) / 2147483648.0);
        }
        clip->samples[i] = value;
    }
    return clip;
}

// ---- Players ------------------------------------------------------------------------------------------

AudioSource::AudioSource() {
    // A source made while there is no engine joins no mixer; its Play and Stop then work without a
    // lock.
    if (Engine* engine = Engine::Current()) {
        mMixer = &engine->GetMixer();
        mMixer->Register(this);
    }
}

// Unregister waits for the mutex, so a Mix in progress is done with this source before it goes
// away.
AudioSource::~AudioSource() {
    if (mMixer != nullptr) {
        mMixer->Unregister(this);
    }
}

// The caller holds the mixer's mutex when there is a mixer. The clip of a playing source is left
// alone: a new one set meanwhile is taken up by Play, or by a sync after the sound has ended.
void AudioSource::SyncLocked() {
    mPlayVolume = volume;
    mPlayPitch = pitch;
    mPlayLoop = loop;
    mPlayPaused = paused;
    if (!mPlaying) {
        mPlayClip = clip;
    }
}

// Starts from the beginning even if the source is already playing. The start is counted also when
// there is no clip to play.
void AudioSource::Play() {
    ++mStartCount;
    auto start = [this] {
        SyncLocked();
        // SyncLocked skips the clip while the source plays, so a restart has to take it here.
        mPlayClip = clip;
        mCursor = 0.0;
        mPlaying = mPlayClip && !mPlayClip->samples.empty() && mPlayClip->channels > 0;
    };
    if (mMixer != nullptr) {
        std::lock_guard<std::mutex> lock(mMixer->Mutex());
        start();
    } else {
        start();
    }
}

void AudioSource::Stop() {
    if (mMixer != nullptr) {
        std::lock_guard<std::mutex> lock(mMixer->Mutex());
        mPlaying = false;
    } else {
        mPlaying = false;
    }
}

bool AudioSource::IsPlaying() const {
    if (mMixer != nullptr) {
        std::lock_guard<std::mutex> lock(mMixer->Mutex());
        return mPlaying;
    }
    return mPlaying;
}

// ---- Mixer --------------------------------------------------------------------------------------------

bool AudioMixer::IsAnyPlaying() {
    std::lock_guard<std::mutex> lock(mMutex);
    return std::any_of(mSources.begin(), mSources.end(),
                       [](const AudioSource* aSource) { return aSource->mPlaying && !aSource->mPlayPaused; });
}

// Loops are left out because they do not end by themselves. A sound counts until Mix runs past its
// end, so the answer does not change by time alone.
bool AudioMixer::IsAnyOneShotPlaying() {
    std::lock_guard<std::mutex> lock(mMutex);
    return std::any_of(mSources.begin(), mSources.end(), [](const AudioSource* aSource) {
        return aSource->mPlaying && !aSource->mPlayPaused && !aSource->mPlayLoop;
    });
}

AudioMixer::~AudioMixer() {
    std::lock_guard<std::mutex> lock(mMutex);
    for (AudioSource* s : mSources) {
        // A source that outlives the mixer then neither locks nor unregisters from it.
        s->mMixer = nullptr;
    }
    mSources.clear();
}

void AudioMixer::Register(AudioSource* aSource) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (std::find(mSources.begin(), mSources.end(), aSource) == mSources.end()) {
        mSources.push_back(aSource);
    }
}

void AudioMixer::Unregister(AudioSource* aSource) {
    std::lock_guard<std::mutex> lock(mMutex);
    mSources.erase(std::remove(mSources.begin(), mSources.end(), aSource), mSources.end());
}

// One lock for all sources, so Mix hears the changes of a frame together.
void AudioMixer::Sync() {
    std::lock_guard<std::mutex> lock(mMutex);
    for (AudioSource* s : mSources) {
        s->SyncLocked();
    }
}

// Adds every source into a zeroed, interleaved buffer. With a rate of 0 or less the buffer is left
// silent and no cursor moves.
void AudioMixer::Mix(float* aOut, int aFrames, int aChannels, int aRate) {
    if (aOut == nullptr || aFrames <= 0 || aChannels <= 0) {
        return;
    }
    const size_t total = static_cast<size_t>(aFrames) * static_cast<size_t>(aChannels);
    std::fill(aOut, aOut + total, 0.0f);
    if (aRate <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    for (AudioSource* s : mSources) {
        if (!s->mPlaying || !s->mPlayClip || s->mPlayPaused) {
            continue;
        }
        const AudioClip& clip = *s->mPlayClip;
        const int clipChannels = clip.channels;
        const size_t clipFrames = clipChannels > 0 ? clip.samples.size() / static_cast<size_t>(clipChannels) : 0;
        if (clipFrames == 0 || clip.sampleRate <= 0) {
            s->mPlaying = false;
            continue;
        }
        // Source frames per output frame: the rate conversion times the pitch (a playback-rate factor).
        const double step = double(clip.sampleRate) / double(aRate) * double(s->mPlayPitch);
        // Written so that NaN is caught too. Such a source stays playing but silent, with its
        // cursor still, until its pitch is usable again. A 22050 Hz clip at pitch 1 into 44100 Hz
        // has a step of 0.5.
        if (!(step > 0.0) || !std::isfinite(step)) {
            continue;
        }
        const float volume = s->mPlayVolume;
        const double length = double(clipFrames);
        for (int frame = 0; frame < aFrames; ++frame) {
            if (s->mCursor >= length) {
                if (!s->mPlayLoop) {
                    s->mPlaying = false;
                    break;
                }
                // Keeps the overshoot, so the loop has no jump in time: in a clip of 100 frames,
                // 100.5 goes on at 0.5. It also holds for a step longer than the clip.
                s->mCursor = std::fmod(s->mCursor, length);
            }
            const size_t i0 = static_cast<size_t>(s->mCursor);
            const float frac = float(s->mCursor - double(i0));
            // The sample is taken between two frames: cursor 2.25 lies a quarter of the way from
            // frame 2 to 3. The last frame blends into the first in a loop, otherwise into itself,
            // so nothing is read past the end.
            const size_t i1 = i0 + 1 < clipFrames ? i0 + 1 : (s->mPlayLoop ? 0 : i0);
            const float* a = &clip.samples[i0 * static_cast<size_t>(clipChannels)];
            const float* b = &clip.samples[i1 * static_cast<size_t>(clipChannels)];
            float* out = aOut + static_cast<size_t>(frame) * static_cast<size_t>(aChannels);
            // Mono output averages the clip's channels. Otherwise the clip's channels repeat over
            // the outputs: a mono clip goes to all of them, a stereo clip on four gives 0, 1, 0,
            // 1.
            if (aChannels == 1 && clipChannels > 1) {
                float sum = 0.0f;
                for (int c = 0; c < clipChannels; ++c) {
                    sum += a[c] + (b[c] - a[c]) * frac;
                }
                out[0] += volume * sum / float(clipChannels);
            } else {
                for (int c = 0; c < aChannels; ++c) {
                    const int sc = c % clipChannels;
                    out[c] += volume * (a[sc] + (b[sc] - a[sc]) * frac);
                }
            }
            s->mCursor += step;
        }
    }
    // Works on the finished sum, and also when nothing plays, so the gain recovers during silence.
    // It stays under the lock because its state lasts between calls.
    Limit(aOut, aFrames, aChannels, aRate);
}

void AudioMixer::Limit(float* aOut, int aFrames, int aChannels, int aRate) {
    // The gain a frame's peak needs is held for LIMIT_HOLD_SECONDS (longer than a cycle of the lowest
    // tones), so the gain settles on what the waveform's peaks need instead of following each cycle; the
    // gain goes down to it quickly and back up slowly (one-pole steps).
    const double attack = 1.0 - std::exp(-1.0 / (LIMIT_ATTACK_SECONDS * double(aRate)));
    // Taken from the rate so that the timing is the same at any rate: after LIMIT_RELEASE_SECONDS
    // about 63 per cent of the gap is closed.
    const double release = 1.0 - std::exp(-1.0 / (LIMIT_RELEASE_SECONDS * double(aRate)));
    const int hold = std::max(1, int(LIMIT_HOLD_SECONDS * double(aRate)));
    // Within this of 1 the gain is 1 again, so a sound after a loud moment plays exactly as it is.
    constexpr double UNITY = 1e-5;
    for (int frame = 0; frame < aFrames; ++frame) {
        float* out = aOut + static_cast<size_t>(frame) * static_cast<size_t>(aChannels);
        float peak = 0.0f;
        for (int c = 0; c < aChannels; ++c) {
            // One peak for all channels gives them one gain, which keeps their balance. With the
            // arguments in this order, std::max drops a NaN sample, so it cannot get into the held
            // gain.
            peak = std::max(peak, std::fabs(out[c]));
        }
        const double need = peak > LIMIT_KNEE ? double(LIMIT_KNEE) / double(peak) : 1.0;
        // An equal or stronger need takes over at once and renews the hold. A weaker one must wait
        // until the hold has run out; for a peak at twice the knee the need is 0.5.
        if (need <= mHeldNeed) {
            mHeldNeed = need;
            mHoldLeft = hold;
        } else if (mHoldLeft > 0) {
            --mHoldLeft;
        } else {
            mHeldNeed = need;
        }
        if (mHeldNeed < mLimitGain) {
            mLimitGain += (mHeldNeed - mLimitGain) * attack;
        } else if (mLimitGain < 1.0) {
            mLimitGain += (mHeldNeed - mLimitGain) * release;
            if (mHeldNeed == 1.0 && 1.0 - mLimitGain < UNITY) {
                mLimitGain = 1.0;
            }
        }
        const float gain = float(mLimitGain);
        for (int c = 0; c < aChannels; ++c) {
            // The gain trails a sudden peak, so the first loud frames can still lie above the
            // knee; SoftLimit bends those.
            out[c] = SoftLimit(gain == 1.0f ? out[c] : out[c] * gain);
        }
    }
}

} // namespace eng
