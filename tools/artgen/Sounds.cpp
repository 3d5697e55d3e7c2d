// Sound effects by synthesis: damped modes for clicks, knocks and snaps, inharmonic partials for the
// bell, swept filtered noise for the whoosh and brass-like additive tones for the fanfare. Every effect is
// brought to the same loudness (RMS over its active part) with its peak held below -1 dBFS.

#include "Sounds.h"

#include "DetMath.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace art {
namespace {

constexpr int RATE = 44100;
constexpr double PI_D = 3.14159265358979323846;
constexpr double TARGET_RMS = 0.1;   // -20 dBFS
constexpr double PEAK_LIMIT = 0.88;  // just under -1 dBFS (0.891)

using Buffer = std::vector<double>;

Buffer Make(double aSeconds) { return Buffer(size_t(aSeconds * RATE), 0.0); }

// White noise in [-1, 1] from the hash, reproducible.
double Noise(uint32_t aSeed, size_t aI) { return double(HashF(Hash2(int32_t(aI), 0, aSeed))) * 2.0 - 1.0; }

// A damped sinusoid (one resonant mode) starting at aStart seconds.
void Mode(Buffer& aB, double aStart, double aFreq, double aAmp, double aTau, double aPhase = 0.0)
{
    size_t s0 = size_t(aStart * RATE);
    for (size_t i = s0; i < aB.size(); ++i) {
        double t = double(i - s0) / RATE;
        double env = dm::Exp(-t / aTau);
        if (env < 1e-5) {
            break;
        }
        aB[i] += aAmp * env * dm::Sin(2.0 * PI_D * aFreq * t + aPhase);
    }
}

// RBJ biquad (band-pass with constant peak gain, or low-pass) whose centre may change per sample.
struct Biquad {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void SetBandPass(double aF, double aQ)
    {
        double w = 2.0 * PI_D * aF / RATE, al = dm::Sin(w) / (2.0 * aQ), a0 = 1.0 + al;
        b0 = al / a0; b1 = 0.0; b2 = -al / a0; a1 = -2.0 * dm::Cos(w) / a0; a2 = (1.0 - al) / a0;
    }
    void SetLowPass(double aF, double aQ)
    {
        double w = 2.0 * PI_D * aF / RATE, al = dm::Sin(w) / (2.0 * aQ), c = dm::Cos(w), a0 = 1.0 + al;
        b0 = (1.0 - c) / 2.0 / a0; b1 = (1.0 - c) / a0; b2 = b0; a1 = -2.0 * c / a0; a2 = (1.0 - al) / a0;
    }
    double Run(double aX)
    {
        double y = b0 * aX + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = aX; y2 = y1; y1 = y;
        return y;
    }
};

// A short burst of band-passed noise: the contact transient of a hit.
void Transient(Buffer& aB, double aStart, double aFreq, double aQ, double aAmp, double aTau, uint32_t aSeed)
{
    Biquad f;
    f.SetBandPass(aFreq, aQ);
    size_t s0 = size_t(aStart * RATE);
    for (size_t i = s0; i < aB.size(); ++i) {
        double t = double(i - s0) / RATE;
        double env = dm::Exp(-t / aTau);
        if (env < 1e-5) {
            break;
        }
        aB[i] += aAmp * env * f.Run(Noise(aSeed, i));
    }
}

// Fades the first and last milliseconds so no effect starts or ends with a click of its own.
void Edges(Buffer& aB)
{
    size_t in = std::min<size_t>(aB.size() / 2, 44), out = std::min<size_t>(aB.size() / 2, 441);
    for (size_t i = 0; i < in; ++i) {
        aB[i] *= double(i) / double(in);
    }
    for (size_t i = 0; i < out; ++i) {
        aB[aB.size() - 1 - i] *= double(i) / double(out);
    }
}

// RMS over the active part: 10 ms frames whose RMS is within 30 dB of the loudest frame.
double ActiveRms(const Buffer& aB)
{
    const size_t frame = RATE / 100;
    std::vector<double> ms;
    for (size_t i = 0; i + frame <= aB.size(); i += frame) {
        double s = 0.0;
        for (size_t k = 0; k < frame; ++k) {
            s += aB[i + k] * aB[i + k];
        }
        ms.push_back(s / double(frame));
    }
    if (ms.empty()) {
        return 0.0;
    }
    double mx = *std::max_element(ms.begin(), ms.end());
    double sum = 0.0;
    size_t n = 0;
    for (double m : ms) {
        if (m >= mx * 0.001) {
            sum += m;
            ++n;
        }
    }
    return std::sqrt(sum / double(n));
}

double Peak(const Buffer& aB)
{
    double p = 0.0;
    for (double v : aB) {
        p = std::max(p, std::fabs(v));
    }
    return p;
}

// Scales to the target loudness; peaks that would pass the limit are rounded off by a soft knee, and the
// loop repeats until both the loudness and the peak hold.
void Normalise(Buffer& aB)
{
    const double knee = 0.6;
    for (int pass = 0; pass < 12; ++pass) {
        double rms = ActiveRms(aB);
        if (rms <= 0.0) {
            return;
        }
        double g = TARGET_RMS / rms;
        for (double& v : aB) {
            v *= g;
        }
        if (Peak(aB) <= PEAK_LIMIT) {
            return;
        }
        for (double& v : aB) {
            double a = std::fabs(v);
            if (a > knee) {
                double r = PEAK_LIMIT - knee;
                a = knee + r * dm::Tanh((a - knee) / r);
                v = v < 0.0 ? -a : a;
            }
        }
    }
    double p = Peak(aB);
    if (p > PEAK_LIMIT) {
        for (double& v : aB) {
            v *= PEAK_LIMIT / p;
        }
    }
}

bool WriteWav(const std::filesystem::path& aFile, const Buffer& aB, uint32_t aSeed)
{
    std::vector<int16_t> pcm(aB.size());
    for (size_t i = 0; i < aB.size(); ++i) {
        // Triangular dither of one step.
        double d = (double(HashF(Hash2(int32_t(i), 1, aSeed))) - double(HashF(Hash2(int32_t(i), 2, aSeed))));
        double v = std::clamp(aB[i] * 32767.0 + d, -32768.0, 32767.0);
        pcm[i] = int16_t(std::lround(v));
    }
    std::ofstream f(aFile, std::ios::binary);
    if (!f) {
        return false;
    }
    auto u32 = [&](uint32_t aV) { unsigned char b[4] = {(unsigned char)(aV), (unsigned char)(aV >> 8), (unsigned char)(aV >> 16), (unsigned char)(aV >> 24)}; f.write(reinterpret_cast<char*>(b), 4); };
    auto u16 = [&](uint16_t aV) { unsigned char b[2] = {(unsigned char)(aV), (unsigned char)(aV >> 8)}; f.write(reinterpret_cast<char*>(b), 2); };
    uint32_t data = uint32_t(pcm.size() * 2);
    f.write("RIFF", 4);
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);            // PCM
    u16(1);            // mono
    u32(RATE);
    u32(RATE * 2);     // bytes per second
    u16(2);            // block align
    u16(16);           // bits per sample
    f.write("data", 4);
    u32(data);
    for (int16_t s : pcm) {
        u16(uint16_t(s));
    }
    return bool(f);
}

// ---- The effects -------------------------------------------------------------------------------------

Buffer Button()
{
    // A small wooden click: a few stiff modes, very short, with a bright contact noise.
    Buffer b = Make(0.09);
    Mode(b, 0.0, 1850.0, 0.6, 0.010);
    Mode(b, 0.0, 3150.0, 0.35, 0.006);
    Mode(b, 0.0, 5200.0, 0.2, 0.004);
    Mode(b, 0.0, 920.0, 0.3, 0.014);
    Transient(b, 0.0, 4000.0, 1.2, 1.2, 0.0015, 11U);
    return b;
}

Buffer Snap(int aKind)
{
    Buffer b = Make(0.22);
    switch (aKind) {
    case 0: // a firm cardboard snap
        Transient(b, 0.0, 2500.0, 1.5, 1.5, 0.002, 21U);
        Mode(b, 0.0, 1150.0, 0.6, 0.022);
        Mode(b, 0.0, 2480.0, 0.35, 0.012);
        Mode(b, 0.0, 420.0, 0.4, 0.03);
        break;
    case 1: // a higher, brighter click-in
        Transient(b, 0.0, 3800.0, 1.5, 1.4, 0.0015, 22U);
        Mode(b, 0.0, 1520.0, 0.55, 0.018);
        Mode(b, 0.0, 3300.0, 0.3, 0.01);
        Mode(b, 0.0, 610.0, 0.35, 0.025);
        break;
    default: // a double snap: two pieces settling
        Transient(b, 0.0, 2200.0, 1.5, 1.2, 0.002, 23U);
        Mode(b, 0.0, 980.0, 0.5, 0.02);
        Mode(b, 0.0, 2150.0, 0.25, 0.012);
        Transient(b, 0.045, 2900.0, 1.5, 1.0, 0.0018, 24U);
        Mode(b, 0.045, 1260.0, 0.45, 0.025);
        Mode(b, 0.045, 380.0, 0.35, 0.035);
        break;
    }
    return b;
}

Buffer Tick()
{
    Buffer b = Make(0.06);
    Mode(b, 0.0, 2600.0, 0.7, 0.008);
    Mode(b, 0.0, 5300.0, 0.25, 0.004);
    Mode(b, 0.0, 1300.0, 0.2, 0.01);
    Transient(b, 0.0, 6000.0, 2.0, 0.5, 0.001, 31U);
    return b;
}

Buffer Bell()
{
    // Inharmonic partials of a small bell, the higher ones dying sooner.
    Buffer b = Make(1.4);
    const double f0 = 1046.5;
    const double ratio[6] = {0.5, 1.0, 1.183, 1.506, 2.0, 2.74};
    const double amp[6] = {0.35, 0.6, 0.3, 0.25, 0.2, 0.12};
    const double tau[6] = {0.6, 0.45, 0.32, 0.25, 0.18, 0.1};
    for (int i = 0; i < 6; ++i) {
        Mode(b, 0.0, f0 * ratio[i], amp[i], tau[i], double(i));
        // A slightly detuned twin gives the slow beating of a real bell.
        Mode(b, 0.0, f0 * ratio[i] * 1.0015, amp[i] * 0.5, tau[i], double(i) + 1.0);
    }
    Transient(b, 0.0, 5000.0, 1.0, 0.6, 0.002, 41U);
    return b;
}

Buffer Whoosh()
{
    // Noise through a band-pass that sweeps up and back down, swelling and fading.
    Buffer b = Make(0.85);
    Biquad f1, f2;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / double(b.size());
        double fc = 350.0 * dm::Pow(9.0, dm::Sin(PI_D * dm::Pow(t, 0.8)));
        f1.SetBandPass(fc, 1.6);
        f2.SetBandPass(fc * 1.5, 2.5);
        double env = dm::Pow(dm::Sin(PI_D * dm::Pow(t, 0.7)), 2.0);
        double n = Noise(51U, i);
        b[i] = env * (f1.Run(n) + 0.4 * f2.Run(n));
    }
    return b;
}

// A brass-like note: harmonics with a slower attack on the upper ones, slight vibrato.
void Note(Buffer& aB, double aStart, double aLen, double aFreq, double aAmp)
{
    size_t s0 = size_t(aStart * RATE), n = size_t(aLen * RATE);
    for (size_t k = 0; k < n && s0 + k < aB.size(); ++k) {
        double t = double(k) / RATE;
        double att = 1.0 - dm::Exp(-t / 0.015);
        double rel = std::min(1.0, (aLen - t) / 0.08);
        double env = att * std::max(0.0, rel) * (0.75 + 0.25 * dm::Exp(-t / 0.12));
        double vib = 1.0 + 0.004 * dm::Sin(2.0 * PI_D * 5.5 * t) * std::min(1.0, t / 0.2);
        double s = 0.0;
        for (int h = 1; h <= 8; ++h) {
            double bright = 1.0 - dm::Exp(-t / (0.01 * double(h)));
            s += bright * dm::Sin(2.0 * PI_D * aFreq * double(h) * vib * t) / (double(h) * 0.9 + 0.1 * double(h * h));
        }
        aB[s0 + k] += aAmp * env * s;
    }
}

Buffer Fanfare()
{
    Buffer b = Make(1.7);
    const double c5 = 523.25, e5 = 659.25, g5 = 783.99, c6 = 1046.5;
    Note(b, 0.00, 0.16, c5, 0.3);
    Note(b, 0.15, 0.16, e5, 0.3);
    Note(b, 0.30, 0.16, g5, 0.3);
    Note(b, 0.45, 1.2, c6, 0.3);
    Note(b, 0.45, 1.2, g5, 0.22);
    Note(b, 0.45, 1.2, e5, 0.2);
    Note(b, 0.45, 1.2, c5 / 2.0, 0.18);
    Mode(b, 0.45, 2093.0, 0.08, 0.4);
    return b;
}

Buffer Knock()
{
    // A knuckle on wood: low body modes and a dull thump.
    Buffer b = Make(0.2);
    Mode(b, 0.0, 190.0, 0.7, 0.035);
    Mode(b, 0.0, 430.0, 0.5, 0.025);
    Mode(b, 0.0, 780.0, 0.3, 0.015);
    Mode(b, 0.0, 1500.0, 0.15, 0.008);
    Biquad lp;
    lp.SetLowPass(900.0, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        b[i] += 2.0 * dm::Exp(-t / 0.004) * lp.Run(Noise(61U, i));
    }
    return b;
}

} // namespace

bool WriteSounds(const std::filesystem::path& aDir)
{
    struct Effect {
        const char* mName;
        Buffer mData;
    };
    std::vector<Effect> fx;
    fx.push_back({"match1", Snap(0)});
    fx.push_back({"match2", Snap(1)});
    fx.push_back({"match3", Snap(2)});
    fx.push_back({"countdown", Tick()});
    fx.push_back({"Endcount", Bell()});
    fx.push_back({"Puzzlemix", Whoosh()});
    fx.push_back({"victory", Fanfare()});
    fx.push_back({"knock", Knock()});
    fx.push_back({"button", Button()});
    bool ok = true;
    uint32_t seed = 1;
    for (Effect& e : fx) {
        Edges(e.mData);
        Normalise(e.mData);
        if (!WriteWav(aDir / (std::string(e.mName) + ".wav"), e.mData, seed++)) {
            std::fprintf(stderr, "artgen: cannot write %s.wav\n", e.mName);
            ok = false;
        }
    }
    return ok;
}

} // namespace art
