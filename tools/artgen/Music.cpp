// The background music: 24 bars at 75 beats a minute in D major (76.8 s), a soft pad, a round bass, an
// electric-piano melody on the major pentatonic and, in the middle section, a quiet arpeggio; all in a
// small room's reverb. Everything is rendered into a circular buffer (a note ringing past the end rings on
// at the start, and the reverb runs twice round the loop), so the loop point is no different from any other
// moment. Mastered at -33 dBFS RMS, 13 dB below the sound effects.

#include "Music.h"

#include "DetMath.h"
#include "Noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace art {
namespace {

constexpr double PI_D = 3.14159265358979323846;
constexpr int RATE = MUSIC_RATE;
constexpr int BEAT = RATE * 4 / 5;  // 0.8 s: 75 beats a minute
constexpr int BAR = BEAT * 4;
constexpr int BARS = 24;
constexpr size_t LENGTH = size_t(BAR) * BARS;
constexpr double TARGET_RMS = 0.0224;  // -33 dBFS

using Buffer = std::vector<double>;

double Freq(int aMidi) { return 440.0 * dm::Pow(2.0, double(aMidi - 69) / 12.0); }

// Adds aValue at aPos round the loop.
void Put(Buffer& aB, size_t aPos, double aValue) { aB[aPos % LENGTH] += aValue; }

// The samples [mLo, mHi) of the loop that one thread renders. Every thread runs through all the notes in the
// same order and adds only what falls into its own samples, so each sample sums its parts in the same order
// whatever the number of threads, and the result is the same to the last bit.
struct Span {
    size_t mLo = 0;
    size_t mHi = LENGTH;
};

// Calls aFn(i) for every i < aTotal whose sample aStart + i, round the loop, lies in aSpan.
template <class Fn>
void ForEachIn(const Span& aSpan, size_t aStart, size_t aTotal, Fn aFn)
{
    for (size_t lap = 0; lap * LENGTH < aStart + aTotal; ++lap) {
        const size_t lo = lap * LENGTH + aSpan.mLo, hi = lap * LENGTH + aSpan.mHi;
        const size_t first = lo > aStart ? lo - aStart : 0;
        const size_t end = std::min(aTotal, hi > aStart ? hi - aStart : 0);
        for (size_t i = first; i < end; ++i) {
            aFn(i);
        }
    }
}

// The last i + 1 of [0, aTotal) that ForEachIn(aSpan, aStart, aTotal, ...) visits; 0 when it visits none.
size_t LastIn(const Span& aSpan, size_t aStart, size_t aTotal)
{
    size_t last = 0;
    ForEachIn(aSpan, aStart, aTotal, [&](size_t aI) { last = aI + 1; });
    return last;
}

struct Chord {
    int mRoot;                   // pitch class of the bass
    std::array<int, 4> mTones;   // pitch classes of the pad (-1: none)
};

// Pitch classes: C 0, C# 1, D 2, E 4, F# 6, G 7, A 9, B 11.
constexpr Chord DMAJ7{2, {2, 6, 9, 1}}, BM7{11, {11, 2, 6, 9}}, GMAJ7{7, {7, 11, 2, 6}}, AADD9{9, {9, 1, 4, 11}},
    FSM7{6, {6, 9, 1, 4}}, EM7{4, {4, 7, 11, 2}}, ASUS4{9, {9, 2, 4, -1}}, A7{9, {9, 1, 4, 7}};
// Three sections of eight bars: the theme, a middle section that climbs, the theme again leading home.
constexpr std::array<Chord, BARS> SONG{DMAJ7, BM7, GMAJ7, AADD9, DMAJ7, FSM7, GMAJ7, ASUS4,
                                       EM7,   AADD9, FSM7, BM7, GMAJ7, EM7, ASUS4, A7,
                                       DMAJ7, BM7, GMAJ7, AADD9, GMAJ7, AADD9, BM7, ASUS4};

// The pitch of pitch class aPc nearest above aLow.
int Place(int aPc, int aLow) { return aLow + ((aPc - aLow) % 12 + 12) % 12; }

// A pad voice: a few soft harmonics, each doubled a few cents apart for a slow chorus, fading in over a
// second and out over a second and a half after its bar.
constexpr double PAD_ATTACK = 1.2 * RATE, PAD_RELEASE = 1.6 * RATE;

// The pad's envelope over a note of aLength samples and its release, the same for every voice of every note.
Buffer PadEnvelope(size_t aLength)
{
    const double attack = PAD_ATTACK, release = PAD_RELEASE;
    Buffer env(aLength + size_t(release));
    for (size_t i = 0; i < env.size(); ++i) {
        const double t = double(i);
        double e = t < attack ? 0.5 - 0.5 * dm::Cos(PI_D * t / attack) : 1.0;
        if (i >= aLength) {
            const double r = (t - double(aLength)) / release;
            e *= 0.5 + 0.5 * dm::Cos(PI_D * r);
        }
        env[i] = e;
    }
    return env;
}

// aEnvelope: PadEnvelope(aLength).
void PadNote(Buffer& aB, const Span& aSpan, const Buffer& aEnvelope, size_t aStart, int aMidi, double aAmp)
{
    const double f = Freq(aMidi);
    const size_t total = aEnvelope.size();
    for (int h = 1; h <= 7; ++h) {
        if (f * double(h) > 0.42 * RATE) {
            break;
        }
        const double a = aAmp / dm::Pow(double(h), 1.25);
        for (int d = -1; d <= 1; d += 2) {
            const double fh = f * double(h) * (1.0 + 0.0017 * double(d));
            const double w = 2.0 * PI_D * fh / RATE;
            const double phase = double(HashF(Hash2(aMidi, h * 2 + d, 5U))) * 2.0 * PI_D;
            ForEachIn(aSpan, aStart, total, [&](size_t i) {
                Put(aB, aStart + i, a * 0.5 * aEnvelope[i] * dm::Sin(w * double(i) + phase));
            });
        }
    }
}

// A round bass note: a sine with a little of its octave and twelfth, a soft start and a long decay.
void BassNote(Buffer& aB, const Span& aSpan, size_t aStart, size_t aLength, int aMidi, double aAmp)
{
    const double w = 2.0 * PI_D * Freq(aMidi) / RATE;
    const size_t total = aLength + size_t(0.4 * RATE);
    ForEachIn(aSpan, aStart, total, [&](size_t i) {
        const double t = double(i);
        double env = std::min(1.0, t / (0.02 * RATE)) * dm::Exp(-t / (1.8 * RATE));
        if (i >= aLength) {
            env *= dm::Exp(-(t - double(aLength)) / (0.08 * RATE));
        }
        const double x = w * t;
        Put(aB, aStart + i, aAmp * env * (dm::Sin(x) + 0.22 * dm::Sin(2.0 * x) + 0.06 * dm::Sin(3.0 * x)));
    });
}

// An electric-piano tone: a bright attack from a short inharmonic tine over harmonics that fade at their own
// pace; released, it dies within a fifth of a second.
void KeyNote(Buffer& aB, const Span& aSpan, size_t aStart, size_t aLength, int aMidi, double aAmp, double aBright)
{
    struct Partial {
        double mRatio, mAmp, mTau;
    };
    const Partial partials[] = {{1.0, 1.0, 1.4},          {2.0, 0.45 * aBright, 0.6}, {3.0, 0.2 * aBright, 0.35},
                                {5.0, 0.06 * aBright, 0.2}, {7.1, 0.1 * aBright, 0.03}};
    const double f = Freq(aMidi);
    const size_t total = aLength + size_t(0.8 * RATE);
    for (const Partial& p : partials) {
        if (f * p.mRatio > 0.42 * RATE) {
            continue;
        }
        const double w = 2.0 * PI_D * f * p.mRatio / RATE;
        const auto envAt = [&](size_t i) {
            const double t = double(i);
            double env = std::min(1.0, t / (0.004 * RATE)) * dm::Exp(-t / (p.mTau * RATE));
            if (i >= aLength) {
                env *= dm::Exp(-(t - double(aLength)) / (0.15 * RATE));
            }
            return env;
        };
        // The tone ends where it has died away: the first sample past the release that is quiet enough.
        // Only the part before this thread's last sample is looked for.
        const size_t last = LastIn(aSpan, aStart, total);
        size_t end = last;
        for (size_t i = aLength + 1; i < last; ++i) {
            if (envAt(i) < 1e-5) {
                end = i;
                break;
            }
        }
        ForEachIn(aSpan, aStart, end, [&](size_t i) {
            Put(aB, aStart + i, aAmp * p.mAmp * envAt(i) * dm::Sin(w * double(i)));
        });
    }
}

struct Note {
    int mBar, mOnset, mLength, mMidi;  // onset and length in eighths
};

// The melody, written out: a theme of two phrases (a question rising to F#5, an answer falling to A4), a
// middle section that climbs in flowing eighths to C#6, the theme again with its turns filled in, and a calm
// close whose last bar steps up into the first note of the loop.
constexpr Note MELODY[] = {
    {0, 0, 2, 78},  {0, 2, 1, 76},  {0, 3, 1, 74},  {0, 4, 4, 69},
    {1, 0, 2, 71},  {1, 2, 2, 74},  {1, 4, 4, 78},
    {2, 0, 2, 76},  {2, 2, 1, 78},  {2, 3, 1, 76},  {2, 4, 4, 74},
    {3, 0, 3, 73},  {3, 3, 1, 74},  {3, 4, 4, 76},
    {4, 0, 2, 78},  {4, 2, 2, 81},  {4, 4, 2, 78},  {4, 6, 2, 76},
    {5, 0, 6, 73},  {5, 6, 2, 76},
    {6, 0, 2, 74},  {6, 2, 2, 71},  {6, 4, 2, 67},  {6, 6, 2, 69},
    {7, 0, 6, 69},  {7, 6, 1, 71},  {7, 7, 1, 73},
    {8, 0, 2, 74},  {8, 2, 2, 76},  {8, 4, 2, 79},  {8, 6, 2, 83},
    {9, 0, 4, 81},  {9, 4, 2, 76},  {9, 6, 2, 73},
    {10, 0, 1, 76}, {10, 1, 1, 78}, {10, 2, 2, 81}, {10, 4, 2, 85}, {10, 6, 2, 81},
    {11, 0, 6, 78}, {11, 6, 2, 74},
    {12, 0, 1, 71}, {12, 1, 1, 74}, {12, 2, 2, 78}, {12, 4, 2, 81}, {12, 6, 2, 78},
    {13, 0, 3, 79}, {13, 3, 1, 78}, {13, 4, 4, 76},
    {14, 0, 2, 74}, {14, 2, 2, 76}, {14, 4, 4, 81},
    {15, 0, 2, 79}, {15, 2, 2, 76}, {15, 4, 2, 73}, {15, 6, 2, 69},
    {16, 0, 1, 69}, {16, 1, 1, 74}, {16, 2, 2, 78}, {16, 4, 1, 76}, {16, 5, 1, 74}, {16, 6, 2, 69},
    {17, 0, 2, 71}, {17, 2, 2, 74}, {17, 4, 2, 78}, {17, 6, 2, 81},
    {18, 0, 4, 83}, {18, 4, 1, 81}, {18, 5, 1, 78}, {18, 6, 2, 76},
    {19, 0, 6, 76}, {19, 6, 2, 73},
    {20, 0, 4, 74}, {20, 4, 4, 71},
    {21, 0, 4, 73}, {21, 4, 4, 76},
    {22, 0, 6, 74}, {22, 6, 2, 78},
    {23, 0, 4, 76}, {23, 5, 1, 69}, {23, 6, 1, 74}, {23, 7, 1, 76},
};

// A small room: four damped combs and two all-passes (tuned for this rate), run twice round the loop so the
// tail of the end is already in the start.
Buffer Reverb(const Buffer& aDry)
{
    const int combs[] = {557, 593, 641, 677};
    const int allpasses[] = {277, 211};
    Buffer wet(LENGTH, 0.0);
    std::vector<std::vector<double>> cbuf, abuf;
    for (int d : combs) {
        cbuf.emplace_back(size_t(d), 0.0);
    }
    for (int d : allpasses) {
        abuf.emplace_back(size_t(d), 0.0);
    }
    std::vector<size_t> cpos(4, 0), apos(2, 0);
    std::vector<double> damp(4, 0.0);
    for (size_t n = 0; n < 2 * LENGTH; ++n) {
        const double x = aDry[n % LENGTH] * 0.3;
        double y = 0.0;
        for (size_t c = 0; c < cbuf.size(); ++c) {
            const double out = cbuf[c][cpos[c]];
            damp[c] = out * 0.75 + damp[c] * 0.25;
            cbuf[c][cpos[c]] = x + damp[c] * 0.82;
            cpos[c] = (cpos[c] + 1) % cbuf[c].size();
            y += out;
        }
        for (size_t a = 0; a < abuf.size(); ++a) {
            const double b = abuf[a][apos[a]];
            abuf[a][apos[a]] = y + b * 0.5;
            y = b - y;
            apos[a] = (apos[a] + 1) % abuf[a].size();
        }
        if (n >= LENGTH) {
            wet[n - LENGTH] = y;
        }
    }
    return wet;
}

bool WriteWav(const std::filesystem::path& aFile, const Buffer& aB)
{
    std::ofstream f(aFile, std::ios::binary);
    if (!f) {
        return false;
    }
    auto u32 = [&](uint32_t aV) { unsigned char b[4] = {(unsigned char)(aV), (unsigned char)(aV >> 8), (unsigned char)(aV >> 16), (unsigned char)(aV >> 24)}; f.write(reinterpret_cast<char*>(b), 4); };
    auto u16 = [&](uint16_t aV) { unsigned char b[2] = {(unsigned char)(aV), (unsigned char)(aV >> 8)}; f.write(reinterpret_cast<char*>(b), 2); };
    const uint32_t data = uint32_t(aB.size() * 2);
    f.write("RIFF", 4);
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(data);
    for (size_t i = 0; i < aB.size(); ++i) {
        // Triangular dither of one step.
        const double d = double(HashF(Hash2(int32_t(i), 1, 91U))) - double(HashF(Hash2(int32_t(i), 2, 91U)));
        const double v = std::clamp(aB[i] * 32767.0 + d, -32768.0, 32767.0);
        u16(uint16_t(int16_t(std::lround(v))));
    }
    return bool(f);
}

// Every note of the loop, the part of it that falls into aSpan added to aDry.
void RenderNotes(Buffer& aDry, const Span& aSpan, const Buffer& aPadEnvelope)
{
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& c = SONG[size_t(bar)];
        const size_t at = size_t(bar) * BAR;
        // A gentle swell over each phrase of four bars.
        const double swell = 0.85 + 0.15 * dm::Sin(PI_D * (double(bar % 4) + 0.5) / 4.0);
        for (int tone : c.mTones) {
            if (tone >= 0) {
                PadNote(aDry, aSpan, aPadEnvelope, at, Place(tone, 57), 0.03 * swell);
                // A faint octave above: air over the chord.
                PadNote(aDry, aSpan, aPadEnvelope, at, Place(tone, 57) + 12, 0.008 * swell);
            }
        }
        const int root = Place(c.mRoot, 38);
        BassNote(aDry, aSpan, at, size_t(BEAT) * 2 - size_t(RATE / 20), root, 0.17);
        // The second half bar: the root again, or its fifth in the middle section.
        const bool middle = bar >= 8 && bar < 16;
        BassNote(aDry, aSpan, at + size_t(BEAT) * 2, size_t(BEAT) * 2 - size_t(RATE / 20), middle && bar % 2 == 1 ? root + 7 : root, 0.13);
        // The middle section's arpeggio: the pad's tones an octave up, in eighths; softer under the reprise.
        const bool reprise = bar >= 16 && bar < 20;
        if (middle || reprise) {
            const double level = middle ? 1.0 : 0.6;
            std::vector<int> tones;
            for (int tone : c.mTones) {
                if (tone >= 0) {
                    tones.push_back(Place(tone, 62));
                }
            }
            std::sort(tones.begin(), tones.end());
            for (int e = 0; e < 8; ++e) {
                const size_t i = size_t(e < 4 ? e : 7 - e) % tones.size();
                KeyNote(aDry, aSpan, at + size_t(e) * BEAT / 2, BEAT / 2, tones[i], level * (e % 2 == 0 ? 0.045 : 0.035), 0.6);
            }
        }
    }
    Rng rng(77U);
    for (const Note& n : MELODY) {
        const size_t at = size_t(n.mBar) * BAR + size_t(n.mOnset) * BEAT / 2;
        // Downbeats a little stronger, the highest notes a little softer, each note a touch uneven.
        const double velocity = (n.mOnset % 4 == 0 ? 0.26 : 0.21) * (n.mMidi > 81 ? 0.8 : 1.0) *
                                (0.9 + 0.2 * double(rng.Next() % 1000U) / 1000.0);
        KeyNote(aDry, aSpan, at, size_t(n.mLength) * BEAT / 2 - size_t(RATE / 40), n.mMidi, velocity, 1.0);
    }
}

} // namespace

Buffer ComposeMusic()
{
    Buffer dry(LENGTH, 0.0);
    // The notes are the bulk of the work: a few threads, each on its own stretch of the loop.
    const Buffer padEnvelope = PadEnvelope(BAR);
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> workers;
    for (size_t k = 0; k < threads; ++k) {
        const Span span{LENGTH * k / threads, LENGTH * (k + 1) / threads};
        workers.emplace_back([&dry, &padEnvelope, span]() { RenderNotes(dry, span, padEnvelope); });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    const Buffer wet = Reverb(dry);
    Buffer out(LENGTH);
    double mean = 0.0;
    for (size_t i = 0; i < LENGTH; ++i) {
        out[i] = dry[i] + 0.6 * wet[i];
        mean += out[i];
    }
    mean /= double(LENGTH);
    double power = 0.0;
    for (double& v : out) {
        v -= mean;
        power += v * v;
    }
    const double gain = TARGET_RMS / std::sqrt(power / double(LENGTH));
    for (double& v : out) {
        v *= gain;
    }
    return out;
}

bool WriteMusic(const std::filesystem::path& aDir)
{
    if (!WriteWav(aDir / "music.wav", ComposeMusic())) {
        std::fprintf(stderr, "artgen: cannot write music.wav\n");
        return false;
    }
    return true;
}

} // namespace art
