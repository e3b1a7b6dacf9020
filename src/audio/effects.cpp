// The game's sound effects, synthesised into mono PCM at the mixer's rate at start-up.
#include "audio/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "platform/audio_dev.h"

namespace {

// The rate the effect being made is rendered at: the one-shots at twice the mixer's, then
// filtered and halved (decimate), so what a sweep, a clip or a modulation sends past the
// top of the band leaves instead of folding back into it. Each thread makes its own.
thread_local double sr = audio_rate;
constexpr int oversample = 2;
constexpr double pi = 3.141592653589793;
constexpr double two_pi = 2 * pi;

using Buf = std::vector<double>;

Buf make(double seconds) { return Buf(size_t(std::lround(seconds * sr)), 0.0); }

struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed | 1) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return double(int32_t(s)) / 2147483648.0;
    }
};

// RBJ biquad; the coefficients may change every sample for sweeps.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void set(int kind, double f, double q) {
        f = std::clamp(f, 10.0, sr * 0.45);
        double w = two_pi * f / sr, c = std::cos(w), al = std::sin(w) / (2 * q);
        double a0 = 1 + al;
        if (kind == 0) {  // low pass
            b0 = (1 - c) / 2 / a0; b1 = (1 - c) / a0; b2 = b0;
        } else if (kind == 1) {  // band pass, 0 dB peak
            b0 = al / a0; b1 = 0; b2 = -al / a0;
        } else {  // high pass
            b0 = (1 + c) / 2 / a0; b1 = -(1 + c) / a0; b2 = b0;
        }
        a1 = -2 * c / a0;
        a2 = (1 - al) / a0;
    }
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

// Attack-hold-release envelope in seconds at time t.
double env(double t, double a, double hold, double rel) {
    if (t < 0) return 0;
    if (t < a) return t / a;
    if (t < a + hold) return 1;
    double x = (t - a - hold) / rel;
    return x >= 1 ? 0 : (1 - x) * (1 - x);
}

// Band-limited waves at phase ph (cycles) of a tone at f Hz: sums of their harmonics up to
// 18 kHz, the last ones tapered, so nothing lies above the band to fold back.
constexpr double harmonic_top = 18000;
inline double taper(double hz) { return hz < harmonic_top * 0.8 ? 1.0 : std::max(0.0, (harmonic_top - hz) / (harmonic_top * 0.2)); }
// The k-th harmonics come from turning the first one k times (angle addition), not from
// a sine call each: the effects are made at start-up.
double saw(double ph, double f) {
    const double th = two_pi * (ph - std::floor(ph)), c1 = std::cos(th), s1 = std::sin(th);
    double x = 0, s = s1, c = c1;
    for (int k = 1; k * f < harmonic_top; ++k) {
        x += s / k * taper(k * f);
        const double sn = s * c1 + c * s1;
        c = c * c1 - s * s1;
        s = sn;
    }
    return -2 / pi * x;
}
double square(double ph, double f, double duty = 0.5) {
    // Harmonic k: 4/(k pi) sin(k pi duty) cos(k phi), phi the phase from the pulse's middle.
    const double phi = two_pi * (ph - std::floor(ph) - duty / 2), cp = std::cos(phi), sp = std::sin(phi);
    const double cd = std::cos(pi * duty), sd = std::sin(pi * duty);
    double x = 2 * duty - 1, c = cp, s = sp, dc = cd, ds = sd;
    for (int k = 1; k * f < harmonic_top; ++k) {
        x += 4 / (k * pi) * ds * c * taper(k * f);
        const double cn = c * cp - s * sp;
        s = s * cp + c * sp;
        c = cn;
        const double dn = dc * cd - ds * sd;
        ds = ds * cd + dc * sd;
        dc = dn;
    }
    return x;
}

// A note of a bright synth tone, added into b from t0 for len seconds.
void add_tone(Buf& b, double t0, double len, double f, double amp, double duty = 0.25, double rel = 0.08) {
    double ph = 0;
    Biquad lp;
    lp.set(0, 5000, 0.7);
    size_t i0 = size_t(t0 * sr), n = size_t((len + rel) * sr);
    for (size_t i = 0; i < n && i0 + i < b.size(); ++i) {
        double t = double(i) / sr;
        ph += f / sr;
        b[i0 + i] += lp.run(square(ph, f, duty)) * amp * env(t, 0.004, len - 0.004, rel);
    }
}

// FM bell: bright, inharmonic, long decay. The modulator's index is held so that the
// sidebands that matter end under 16 kHz, however high the bell.
void add_bell(Buf& b, double t0, double f, double amp, double decay) {
    size_t i0 = size_t(t0 * sr);
    const double ratio = 1.41, room = std::clamp((16000.0 - f) / (f * ratio * 4), 0.3, 1.0);
    for (size_t i = 0; i0 + i < b.size(); ++i) {
        double t = double(i) / sr;
        double e = std::exp(-t / decay) * std::min(1.0, t / 0.002);
        double idx = 2.2 * room * std::exp(-t / (decay * 0.4));
        b[i0 + i] += amp * e * std::sin(two_pi * f * t + idx * std::sin(two_pi * f * ratio * t));
    }
}

// Runs f over a loop twice so filter state wraps around: the second pass is kept,
// so the end joins the start without a step.
void render_loop(Buf& b, const std::function<double(size_t)>& f) {
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < b.size(); ++i) b[i] = f(i);
}

// ---- the effects ----

// The engine is two loops of the same firing, played together at the engine's pitch and
// crossfaded by it (audio/mixer.h, SoundLayer): a low body, and a rasp in the 1 to 3 kHz
// band that a small speaker still plays, so the engine is heard at idle on a laptop and
// keeps one character as it climbs.
//
// Body at pitch 1: 120 Hz firing (period 400 frames), four cylinders of slightly
// different strength, a loop of 14 cycles of the four. Pitch 0.9 idles, 2.1 flat out.
Buf fx_engine() {
    Buf b(400 * 4 * 14, 0.0);
    const double strength[4] = {1.0, 0.82, 0.93, 0.76};
    Noise nz(7);
    std::vector<double> grit(b.size());
    for (double& g : grit) g = nz.next();
    Biquad body, bite, gl, top;
    body.set(1, 190, 1.6);
    bite.set(1, 620, 2.5);
    gl.set(0, 900, 0.7);
    // Nothing above 5 kHz: at full speed the mixer plays the loop 2.1 times faster, and
    // what would pass half its rate there folds back as hiss.
    top.set(0, 5000, 0.7);
    render_loop(b, [&](size_t i) {
        size_t cyc = i / 400, k = i % 400;
        double t = double(k) / sr;
        double s = strength[cyc % 4];
        // Each firing is a sharp pressure pulse that rings the exhaust.
        double pulse = s * std::exp(-t / 0.0016) - 0.35 * s * std::exp(-t / 0.004);
        double fund = std::sin(two_pi * double(i) / 400.0) * 0.35 + std::sin(two_pi * double(i) / 1600.0) * 0.12;
        double g = gl.run(grit[i]) * 0.25 * s * std::exp(-t / 0.002);
        double x = body.run(pulse + g) * 2.2 + bite.run(pulse) * 0.9 + fund;
        return top.run(x);
    });
    return b;
}

// The rasp: each firing a short burst of combustion noise and a pressure pulse, rung
// through two bands at 1.5 and 2.4 kHz and driven into a soft clip, which adds the buzz
// of the exhaust; the same length and firing as the body, so the two stay locked.
Buf fx_engine_rasp() {
    Buf b(400 * 4 * 14, 0.0);
    const double strength[4] = {1.0, 0.86, 0.95, 0.8};
    Noise nz(23);
    std::vector<double> grit(b.size());
    for (double& g : grit) g = nz.next();
    Biquad low, high, top, floor;
    low.set(1, 1500, 1.4);
    high.set(1, 2400, 2.2);
    floor.set(2, 600, 0.7);
    // At full speed the loop plays 2.1 times faster: the top stays under the band's end.
    top.set(0, 4200, 0.7);
    render_loop(b, [&](size_t i) {
        const size_t k = i % 400;
        const double t = double(k) / sr, s = strength[(i / 400) % 4];
        const double burst = grit[i] * std::exp(-t / 0.0035) * s;
        const double pulse = s * std::exp(-t / 0.0011);
        const double x = low.run(burst + pulse * 0.8) * 1.4 + high.run(burst * 0.7 + pulse) * 1.1;
        return top.run(floor.run(std::tanh(x * 3.0) / 3.0));
    });
    return b;
}

// Tyre squeal: a wavering 900 Hz whine in hiss; every rate divides the one-second loop.
Buf fx_skid() {
    Buf b = make(1.0);
    Noise nz(11);
    std::vector<double> raw(b.size());
    for (double& r : raw) r = nz.next();
    Biquad bp1, bp2, top1, top2;
    bp1.set(1, 1600, 1.2);
    bp2.set(1, 2900, 3.0);
    // The hiss stops well under the top of the band.
    top1.set(0, 9000, 0.7);
    top2.set(0, 9000, 0.7);
    render_loop(b, [&](size_t i) {
        double t = double(i) / sr;
        double ph = 900 * t + (60.0 / (two_pi * 6)) * std::sin(two_pi * 6 * t) +
                    (25.0 / (two_pi * 13)) * std::sin(two_pi * 13 * t);
        double whine = std::sin(two_pi * ph) * 0.45 + std::sin(two_pi * 2 * ph) * 0.12;
        double flutter = 0.75 + 0.25 * std::sin(two_pi * 9 * t);
        return top2.run(top1.run((whine + bp1.run(raw[i]) * 0.9 + bp2.run(raw[i]) * 0.5) * flutter));
    });
    return b;
}

Buf fx_beep() {
    Buf b = make(0.3);
    add_tone(b, 0, 0.16, 880, 0.6, 0.5, 0.08);
    add_tone(b, 0, 0.16, 1760, 0.15, 0.5, 0.05);
    return b;
}

Buf fx_go() {
    Buf b = make(0.9);
    add_tone(b, 0, 0.55, 1760, 0.5, 0.5, 0.3);
    add_tone(b, 0, 0.55, 880, 0.3, 0.25, 0.3);
    return b;
}

Buf fx_checkpoint() {
    Buf b = make(2.0);  // long enough for the last bell to ring out
    add_bell(b, 0.0, 1318.5, 0.5, 0.35);   // E6
    add_bell(b, 0.09, 1975.5, 0.45, 0.45); // B6
    add_bell(b, 0.18, 2637.0, 0.3, 0.5);   // E7
    return b;
}

Buf fx_timeup() {
    Buf b = make(1.8);
    const double notes[3] = {523.25, 415.3, 311.1};
    for (int k = 0; k < 3; ++k) {
        double t0 = k * 0.32, len = k == 2 ? 0.8 : 0.26;
        double ph = 0, ph2 = 0;
        Biquad lp;
        lp.set(0, 2400, 0.8);
        for (size_t i = 0; i < size_t((len + 0.2) * sr); ++i) {
            double t = double(i) / sr;
            double f = notes[k] * (k == 2 ? 1.0 - 0.06 * std::min(1.0, t / 0.8) : 1.0);
            ph += f / sr;
            ph2 += f * 1.007 / sr;
            size_t j = size_t(t0 * sr) + i;
            if (j < b.size()) b[j] += lp.run(saw(ph, f) + saw(ph2, f)) * 0.35 * env(t, 0.01, len, 0.2);
        }
    }
    return b;
}

Buf fx_reset() {
    Buf b = make(0.7);
    Noise nz(3);
    Biquad bp;
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / sr;
        double f = 1400 * std::exp(-t * 4.0) + 120;
        ph += f / sr;
        bp.set(1, f * 1.5, 2.0);
        b[i] = (square(ph, f, 0.3) * 0.35 + bp.run(nz.next()) * 0.8) * env(t, 0.005, 0.35, 0.3);
    }
    return b;
}

Buf fx_crash() {
    Buf b = make(1.4);
    Noise nz(5);
    Biquad lp, ring1, ring2;
    ring1.set(1, 640, 12);
    ring2.set(1, 1730, 15);
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / sr;
        lp.set(0, 200 + 7000 * std::exp(-t * 6), 0.9);
        double n = nz.next();
        // Crunches: bursts that come thinner as the wreck settles.
        double crunch = std::fabs(std::sin(two_pi * 23 * t * (1 + t))) > 0.6 ? 1.0 : 0.5;
        double noise = lp.run(n) * std::exp(-t / 0.35) * crunch;
        double metal = (ring1.run(n) + ring2.run(n)) * 2.5 * std::exp(-t / 0.5);
        ph += (40 + 90 * std::exp(-t / 0.04)) / sr;
        double thump = std::sin(two_pi * ph) * std::exp(-t / 0.18) * 1.2;
        b[i] = (noise * 1.3 + metal + thump) * std::min(1.0, t / 0.001);
    }
    return b;
}

Buf fx_gear() {
    Buf b = make(0.4);  // the clunk rings out before the end
    Noise nz(9);
    Biquad bp, hp;
    bp.set(1, 2200, 3);
    hp.set(2, 3000, 0.7);
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / sr;
        double n = nz.next();
        ph += (95 + 60 * std::exp(-t / 0.01)) / sr;
        // A solid clunk under a short click: the body carries it over the engine.
        double clunk = std::sin(two_pi * ph) * std::exp(-t / 0.06) + std::sin(two_pi * 2.02 * ph) * 0.4 * std::exp(-t / 0.03);
        double click = bp.run(n) * 1.2 * std::exp(-t / 0.006);
        double hiss = hp.run(n) * 0.15 * env(t, 0.03, 0.02, 0.12);
        b[i] = clunk + click + hiss;
    }
    return b;
}

Buf fx_horn() {
    Buf b = make(0.6);
    double p1 = 0, p2 = 0;
    Biquad lp, body;
    lp.set(0, 2000, 0.7);
    body.set(1, 900, 1.0);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / sr;
        p1 += 415 / sr;
        p2 += 523 / sr;
        double x = square(p1, 415, 0.4) + square(p2, 523, 0.4);
        double y = lp.run(x) * 0.6 + body.run(x) * 0.8;
        b[i] = y * env(t, 0.01, 0.42, 0.12);
    }
    return b;
}

// A shouted "HEY!": breath, then a glottal buzz through moving vowel formants.
Buf fx_shout() {
    Buf b = make(0.55);
    Noise nz(13);
    Biquad f1, f2, f3, h;
    h.set(1, 1800, 1.0);
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / sr;
        double v = std::clamp((t - 0.05) / 0.3, 0.0, 1.0);  // "e" towards "i"
        f1.set(1, 620 - 280 * v, 6);
        f2.set(1, 1850 + 450 * v, 9);
        f3.set(1, 2700 + 200 * v, 10);
        double pitch = 210 + 40 * std::sin(pi * std::min(1.0, t / 0.45)) - 60 * std::max(0.0, t - 0.3);
        ph += pitch / sr;
        double fr = ph - std::floor(ph);
        double glottal = fr < 0.4 ? std::sin(pi * fr / 0.4) : 0.0;  // a soft pulse a period
        double voice = env(t, 0.06, 0.25, 0.18) * (t > 0.04 ? 1.0 : 0.0);
        double breath = env(t, 0.005, 0.04, 0.05);
        double src = glottal * voice * 1.5 + nz.next() * (breath * 0.6 + voice * 0.05);
        b[i] = f1.run(src) * 1.0 + f2.run(src) * 0.7 + f3.run(src) * 0.35 + h.run(nz.next()) * breath * 0.5;
    }
    return b;
}

// The time-jump: a charge that rises and a discharge that crackles.
Buf fx_plasma() {
    Buf b = make(1.0);
    Noise nz(17);
    Biquad bp;
    double ph = 0, mph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / sr;
        // The charge rises to 5 kHz; its modulation thins as it climbs, so the sidebands
        // stay in the band.
        double f = std::min(5000.0, 200 * std::pow(2.0, t * 5.5));
        ph += f / sr;
        mph += f * 1.41 / sr;
        const double index = 3.0 * std::min(1.0, 1200.0 / f);
        double zap = std::sin(two_pi * ph + index * std::sin(two_pi * mph)) * env(t, 0.02, 0.45, 0.35);
        bp.set(1, 3000 + 2000 * std::sin(two_pi * 7 * t), 4);
        double crackle = bp.run(nz.next() * (nz.next() > 0.7 ? 4.0 : 0.2)) * env(t, 0.35, 0.2, 0.4);
        b[i] = zap * 0.6 + crackle * 0.9;
    }
    return b;
}

// Two-tone siren, 0.6 s each tone; both tones fit a whole number of cycles in the loop.
Buf fx_siren() {
    Buf b = make(1.2);
    const size_t half = b.size() / 2;
    double ph = 0;
    Biquad lp;
    lp.set(0, 3200, 0.7);
    render_loop(b, [&](size_t i) {
        if (i == 0) ph = 0;
        double f = i < half ? 280.0 / 0.6 : 373.0 / 0.6;
        ph += f / sr;
        double fr = ph - std::floor(ph);
        double x = (fr < 0.5 ? 4 * fr - 1 : 3 - 4 * fr) * 0.6 + std::sin(two_pi * ph) * 0.4 +
                   0.2 * square(ph, f, 0.5);
        return lp.run(x);
    });
    return b;
}

Buf fx_boost() {
    Buf b = make(1.1);
    Noise nz(19);
    Biquad bp;
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / sr;
        bp.set(1, 400 + 3600 * std::min(1.0, t / 0.5), 1.5);
        double f = 110 + 300 * std::min(1.0, t / 0.4);
        ph += f / sr;
        double roar = saw(ph, f) * 0.3 * env(t, 0.03, 0.5, 0.5);
        double whoosh = bp.run(nz.next()) * 1.4 * env(t, 0.08, 0.4, 0.55);
        b[i] = roar + whoosh;
    }
    return b;
}

Buf fx_coin() {
    Buf b = make(0.45);
    add_tone(b, 0, 0.07, 987.8, 0.5, 0.5, 0.02);    // B5
    add_tone(b, 0.07, 0.25, 1318.5, 0.5, 0.5, 0.12); // E6
    return b;
}

// A short brass fanfare with a bell on top.
Buf fx_award() {
    Buf b = make(1.9);
    struct N { double t, len, f; };
    const N notes[] = {{0, 0.12, 523.25}, {0.13, 0.12, 659.25}, {0.26, 0.12, 783.99}, {0.39, 1.0, 1046.5}};
    for (const N& n : notes) {
        double ph = 0, ph2 = 0;
        Biquad lp;
        for (size_t i = 0; i < size_t((n.len + 0.35) * sr); ++i) {
            double t = double(i) / sr;
            lp.set(0, 1200 + 3500 * std::min(1.0, t / 0.05), 0.8);
            double vib = 1 + 0.006 * std::sin(two_pi * 5.5 * t) * std::min(1.0, t / 0.3);
            ph += n.f * vib / sr;
            ph2 += n.f * 1.005 * vib / sr;
            size_t j = size_t(n.t * sr) + i;
            if (j < b.size()) b[j] += lp.run(saw(ph, n.f * vib) + saw(ph2, n.f * vib)) * 0.25 * env(t, 0.015, n.len, 0.35);
        }
    }
    // The held chord under the last note.
    add_tone(b, 0.39, 1.0, 659.25, 0.12, 0.5, 0.35);
    add_tone(b, 0.39, 1.0, 783.99, 0.12, 0.5, 0.35);
    add_bell(b, 0.39, 2093.0, 0.2, 0.4);
    return b;
}

Buf fx_move() {
    Buf b = make(0.07);
    add_tone(b, 0, 0.035, 1244.5, 0.5, 0.5, 0.025);
    return b;
}

Buf fx_select() {
    Buf b = make(0.2);
    add_tone(b, 0, 0.05, 987.8, 0.45, 0.25, 0.02);
    add_tone(b, 0.055, 0.07, 1480, 0.45, 0.25, 0.05);
    return b;
}

// The top of a one-shot: a fourth-order low pass at 13 kHz, at the rate it was made at. No
// effect needs more, and noise above it is only hiss.
void top_cut(Buf& b) {
    Biquad a, c;
    a.set(0, 13000, 0.5412);
    c.set(0, 13000, 1.3066);
    for (double& x : b) x = c.run(a.run(x));
}

// From the oversampled rate to the mixer's: a windowed-sinc low pass (Blackman, stop band
// under -74 dB from 24 kHz), then every second sample.
Buf decimate(const Buf& in) {
    constexpr int taps = 161, half = taps / 2;
    static const std::vector<double> h = [] {
        std::vector<double> k(taps);
        const double fc = 20500.0 / (audio_rate * oversample);  // cycles per input sample
        double sum = 0;
        for (int i = 0; i < taps; ++i) {
            const double m = i - half;
            const double sinc = m == 0 ? 2 * fc : std::sin(two_pi * fc * m) / (pi * m);
            const double w = 0.42 - 0.5 * std::cos(two_pi * i / (taps - 1)) + 0.08 * std::cos(2 * two_pi * i / (taps - 1));
            k[size_t(i)] = sinc * w;
            sum += k[size_t(i)];
        }
        for (double& x : k) x /= sum;
        return k;
    }();
    Buf out(in.size() / oversample, 0.0);
    for (size_t o = 0; o < out.size(); ++o) {
        const long c = long(o) * oversample;
        double acc = 0;
        for (int i = 0; i < taps; ++i) {
            const long j = c + i - half;
            if (j >= 0 && j < long(in.size())) acc += in[size_t(j)] * h[size_t(i)];
        }
        out[o] = acc;
    }
    return out;
}

// A one-pole high pass at 20 Hz: takes out the offset that uneven pulse waves and
// one-sided envelopes leave, which would cost headroom and make the peaks lopsided. A loop
// runs it twice so the filter's state wraps around the join.
void dc_block(Buf& b, bool loop) {
    const double r = std::exp(-two_pi * 20.0 / sr);
    double x1 = 0, y1 = 0;
    Buf in = b;
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass)
        for (size_t i = 0; i < b.size(); ++i) {
            double y = in[i] - x1 + r * y1;
            x1 = in[i];
            y1 = y;
            b[i] = y;
        }
}

// Brings the peaks of b under ceiling with a gain that falls smoothly around each one
// (held and averaged over a few ms either side, so the gain never dips in a step).
void cap_peaks(Buf& b, double ceiling) {
    const size_t h = size_t(0.003 * sr);
    const size_t n = b.size();
    if (n == 0) return;
    std::vector<double> want(n), held(n);
    for (size_t i = 0; i < n; ++i) want[i] = std::fabs(b[i]) > ceiling ? ceiling / std::fabs(b[i]) : 1.0;
    // The smallest wanted gain within 2h either side: a sliding minimum over a queue of
    // candidates, each index entering once and leaving once.
    std::vector<size_t> q(n);
    size_t qh = 0, qt = 0, next = 0;
    for (size_t i = 0; i < n; ++i) {
        for (; next < n && next <= i + 2 * h; ++next) {
            while (qt > qh && want[q[qt - 1]] >= want[next]) --qt;
            q[qt++] = next;
        }
        while (q[qh] + 2 * h < i) ++qh;
        held[i] = want[q[qh]];
    }
    // Averaged over h either side, so the gain moves smoothly and is at its lowest at a peak.
    std::vector<double> sum(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + held[i];
    for (size_t i = 0; i < n; ++i) {
        const size_t lo = i >= h ? i - h : 0, hi = std::min(n - 1, i + h);
        const double g = (sum[hi + 1] - sum[lo]) / double(hi + 1 - lo);
        b[i] *= std::min(g, want[i]);
    }
}

struct Fx {
    const char* name;
    Buf (*make)();
    SoundClass cls;
    double trim;   // LU against its class: the crash stands out among the events
    bool loop;
    SfxPlay play;  // as the game plays it
};

// The engine's pitch at idle in the low gear and flat out in the high one, and the gains
// the race plays it at there (against the effects volume).
constexpr double engine_pitch_idle = 0.9, engine_pitch_full = 2.1;
constexpr double engine_gain_idle = 0.5, engine_gain_full = 0.6;
constexpr SfxPlay engine_full{engine_gain_full, engine_pitch_full};
constexpr SfxPlay plain{1.0, 1.0};
// The rasp against the body, each alone at pitch 1 (LU under), and its share at idle.
constexpr double engine_rasp_under = 2.0, engine_rasp_idle = 0.8;
// How far a one-shot's peaks may rise over its loudness, dB.
constexpr double sfx_peak_over_loudness = 8.0;

const Fx effects[] = {
    {"snd_engine", fx_engine, SoundClass::engine, 0, true, engine_full},
    {"snd_skid", fx_skid, SoundClass::engine, 0, true, plain},
    {"snd_beep", fx_beep, SoundClass::warning, 0, false, plain},
    {"snd_go", fx_go, SoundClass::event, 0, false, plain},
    {"snd_checkpoint", fx_checkpoint, SoundClass::event, 0, false, plain},
    {"snd_timeup", fx_timeup, SoundClass::warning, 0.5, false, plain},
    {"snd_reset", fx_reset, SoundClass::event, 0, false, plain},
    {"snd_crash", fx_crash, SoundClass::event, 1.0, false, plain},
    {"snd_gear", fx_gear, SoundClass::event, -1.0, false, plain},
    {"snd_horn", fx_horn, SoundClass::event, 0, false, plain},
    {"snd_shout", fx_shout, SoundClass::event, 0, false, plain},
    {"snd_plasma", fx_plasma, SoundClass::event, 0, false, plain},
    {"snd_siren", fx_siren, SoundClass::warning, 0, true, plain},
    {"snd_boost", fx_boost, SoundClass::event, 0, false, plain},
    {"snd_coin", fx_coin, SoundClass::event, -3.0, false, plain},  // it comes every few seconds
    {"snd_award", fx_award, SoundClass::event, 0.5, false, plain},
    {"snd_move", fx_move, SoundClass::ui, 0, false, plain},
    {"snd_select", fx_select, SoundClass::ui, 0, false, plain},
};

const Fx* find(const std::string& name) {
    for (const Fx& f : effects)
        if (name == f.name) return &f;
    return nullptr;
}

// How loud b sounds as the game plays it (pitch by linear interpolation as in the mixer,
// on both speakers, at the play gain and the default effects volume).
double played_lufs(const Buf& b, const Fx& f) {
    const double g = f.play.gain * vol_sfx_default;
    std::vector<float> lr;
    if (f.loop) {
        // Three seconds of the loop, enough for the gated measure.
        const size_t n = size_t(3 * sr);
        lr.resize(n * 2);
        double pos = 0;
        for (size_t i = 0; i < n; ++i) {
            size_t i0 = size_t(pos) % b.size(), i1 = (i0 + 1) % b.size();
            double fr = pos - std::floor(pos);
            lr[i * 2] = lr[i * 2 + 1] = float((b[i0] + (b[i1] - b[i0]) * fr) * g);
            pos += f.play.pitch;
            if (pos >= double(b.size())) pos -= double(b.size());
        }
        return mix_loudness_integrated(lr.data(), n);
    }
    lr.resize(b.size() * 2);
    for (size_t i = 0; i < b.size(); ++i) lr[i * 2] = lr[i * 2 + 1] = float(b[i] * g);
    // A menu blip is over in a tenth of a second: judged by that, not by 400 ms.
    if (f.cls == SoundClass::ui) return mix_loudness_loudest_100ms(lr.data(), b.size());
    return mix_loudness_loudest(lr.data(), b.size());
}

// How loud the layers sound together at a play's gain and pitch, as the mixer plays them.
double layers_lufs(std::initializer_list<const Buf*> bufs, const std::vector<SoundLayer>& shapes, SfxPlay play) {
    const size_t n = size_t(3 * sr);
    std::vector<float> lr(n * 2, 0.0f);
    size_t l = 0;
    for (const Buf* b : bufs) {
        const double g = play.gain * vol_sfx_default * sound_layer_gain(shapes[l], play.pitch);
        const double step = shapes[l].rate * play.pitch;
        double pos = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t i0 = size_t(pos) % b->size(), i1 = (i0 + 1) % b->size();
            const double fr = pos - std::floor(pos);
            const float x = float(((*b)[i0] + ((*b)[i1] - (*b)[i0]) * fr) * g);
            lr[i * 2] += x;
            lr[i * 2 + 1] += x;
            pos += step;
            if (pos >= double(b->size())) pos -= double(b->size());
        }
        ++l;
    }
    return mix_loudness_integrated(lr.data(), n);
}

}  // namespace

std::vector<std::string> sfx_effect_names() {
    std::vector<std::string> out;
    for (const Fx& f : effects) out.emplace_back(f.name);
    return out;
}

bool sfx_effect_loops(const std::string& name) {
    const Fx* f = find(name);
    return f && f->loop;
}

double sfx_effect_lufs(const std::string& name) {
    const Fx* f = find(name);
    return f ? sfx_class_lufs(f->cls) + f->trim : sfx_class_lufs(SoundClass::event);
}

SfxPlay sfx_engine_curve(double v, int gear) {
    v = std::clamp(v, 0.0, 1.0);
    double pitch = 0.55 + v * (engine_pitch_full - 0.55);
    // The low gear revs higher for the same speed.
    if (gear == 0) pitch += (engine_pitch_idle - 0.55) * (1 - v);
    return {engine_gain_idle + v * (engine_gain_full - engine_gain_idle), pitch};
}

std::vector<SoundLayer> sfx_engine_layers() {
    Buf body = fx_engine(), rasp = fx_engine_rasp();
    dc_block(body, true);
    dc_block(rasp, true);
    // The body fades a little as the revs climb and the rasp comes up, so the engine gains
    // bite at speed; at idle the rasp still carries it on a small speaker.
    std::vector<SoundLayer> out(2);
    out[0].pitch_lo = out[1].pitch_lo = engine_pitch_idle;
    out[0].pitch_hi = out[1].pitch_hi = engine_pitch_full;
    out[0].gain_lo = 1.0, out[0].gain_hi = 0.75;
    out[1].gain_lo = engine_rasp_idle, out[1].gain_hi = 1.0;
    // Each loop levelled alone at pitch 1, the rasp a little under the body; then both
    // together so the engine flat out sits at its class's loudness.
    Fx alone{"", nullptr, SoundClass::engine, 0, true, plain};
    auto scale = [](Buf& b, double db) { for (double& x : b) x *= std::pow(10.0, db / 20); };
    scale(body, -20 - played_lufs(body, alone));
    scale(rasp, -20 - engine_rasp_under - played_lufs(rasp, alone));
    const double k = std::pow(10.0, (sfx_class_lufs(SoundClass::engine) - layers_lufs({&body, &rasp}, out, engine_full)) / 20);
    const Buf* bufs[2] = {&body, &rasp};
    for (size_t l = 0; l < 2; ++l) {
        out[l].mono.resize(bufs[l]->size());
        for (size_t i = 0; i < bufs[l]->size(); ++i)
            out[l].mono[i] = int16_t(std::lround(std::clamp((*bufs[l])[i] * k, -1.0, 1.0) * 32767));
    }
    return out;
}

double sfx_coin_pitch(int n) {
    // The root, a tone up, a third up and a tone down: a small tune, not one chirp.
    static constexpr double steps[] = {1.0, 1.122462, 1.259921, 0.890899};
    return steps[((n % 4) + 4) % 4];
}

SfxPlay sfx_effect_play(const std::string& name) {
    const Fx* f = find(name);
    return f ? f->play : plain;
}

std::vector<int16_t> sfx_synth(const std::string& name) {
    const Fx* f = find(name);
    if (!f) return {};
    Buf b;
    if (f->loop) {
        // A loop is made at the mixer's rate, so its length and cycles stay exact.
        b = f->make();
    } else {
        sr = double(audio_rate) * oversample;
        b = f->make();
        top_cut(b);
        sr = audio_rate;
        b = decimate(b);
    }
    dc_block(b, f->loop);
    // Levelled to its loudness, not its peak. A one-shot's peaks are then held to a few dB
    // over its loudness, so that it stands out in the mix by loudness without its
    // transients running the mix into the master limiter; a loop's are low already.
    const double target = sfx_effect_lufs(name);
    double k = std::pow(10.0, (target - played_lufs(b, *f)) / 20.0);
    if (!f->loop) {
        const double peak_cap = std::pow(10.0, (target + sfx_peak_over_loudness) / 20.0) / (vol_sfx_default * f->play.gain);
        for (int pass = 0; pass < 4; ++pass) {
            for (double& x : b) x *= k;
            cap_peaks(b, peak_cap);
            k = std::pow(10.0, (target - played_lufs(b, *f)) / 20.0);
        }
    }
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) out[i] = int16_t(std::lround(std::clamp(b[i] * k, -1.0, 1.0) * 32767));
    // One-shots end in silence: whatever still rings is faded out over the last 30 ms.
    if (!f->loop) {
        const size_t fade = std::min<size_t>(out.size(), size_t(0.03 * audio_rate));
        for (size_t i = 0; i < fade; ++i) {
            const size_t j = out.size() - 1 - i;
            const double g = 0.5 - 0.5 * std::cos(pi * double(i) / double(fade));
            out[j] = int16_t(std::lround(out[j] * g));
        }
    }
    return out;
}
