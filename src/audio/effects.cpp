// The game's sound effects, synthesised into mono PCM at the mixer's rate at start-up.
#include "audio/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "audio/audio.h"
#include "platform/audio_dev.h"

namespace {

constexpr double sr = audio_rate;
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

double square(double ph, double duty = 0.5) { return ph - std::floor(ph) < duty ? 1.0 : -1.0; }
double saw(double ph) { return 2 * (ph - std::floor(ph)) - 1; }

// A note of a bright synth tone, added into b from t0 for len seconds.
void add_tone(Buf& b, double t0, double len, double f, double amp, double duty = 0.25, double rel = 0.08) {
    double ph = 0;
    Biquad lp;
    lp.set(0, 5000, 0.7);
    size_t i0 = size_t(t0 * sr), n = size_t((len + rel) * sr);
    for (size_t i = 0; i < n && i0 + i < b.size(); ++i) {
        double t = double(i) / sr;
        ph += f / sr;
        b[i0 + i] += lp.run(square(ph, duty)) * amp * env(t, 0.004, len - 0.004, rel);
    }
}

// FM bell: bright, inharmonic, long decay.
void add_bell(Buf& b, double t0, double f, double amp, double decay) {
    size_t i0 = size_t(t0 * sr);
    for (size_t i = 0; i0 + i < b.size(); ++i) {
        double t = double(i) / sr;
        double e = std::exp(-t / decay) * std::min(1.0, t / 0.002);
        double idx = 2.2 * std::exp(-t / (decay * 0.4));
        b[i0 + i] += amp * e * std::sin(two_pi * f * t + idx * std::sin(two_pi * f * 3.5 * t));
    }
}

// Runs f over a loop twice so filter state wraps around: the second pass is kept,
// so the end joins the start without a step.
void render_loop(Buf& b, const std::function<double(size_t)>& f) {
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < b.size(); ++i) b[i] = f(i);
}

// ---- the effects ----

// Engine at pitch 1: 120 Hz firing (period 400 frames), four cylinders of slightly
// different strength, a loop of 14 cycles of the four. Pitch 0.55 idles, 2.45 screams.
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

// Tyre squeal: a wavering 900 Hz whine in hiss; every rate divides the one-second loop.
Buf fx_skid() {
    Buf b = make(1.0);
    Noise nz(11);
    std::vector<double> raw(b.size());
    for (double& r : raw) r = nz.next();
    Biquad bp1, bp2;
    bp1.set(1, 1600, 1.2);
    bp2.set(1, 2900, 3.0);
    render_loop(b, [&](size_t i) {
        double t = double(i) / sr;
        double ph = 900 * t + (60.0 / (two_pi * 6)) * std::sin(two_pi * 6 * t) +
                    (25.0 / (two_pi * 13)) * std::sin(two_pi * 13 * t);
        double whine = std::sin(two_pi * ph) * 0.45 + std::sin(two_pi * 2 * ph) * 0.12;
        double flutter = 0.75 + 0.25 * std::sin(two_pi * 9 * t);
        return (whine + bp1.run(raw[i]) * 0.9 + bp2.run(raw[i]) * 0.5) * flutter;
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
    Buf b = make(1.2);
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
            if (j < b.size()) b[j] += lp.run(saw(ph) + saw(ph2)) * 0.35 * env(t, 0.01, len, 0.2);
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
        b[i] = (square(ph, 0.3) * 0.35 + bp.run(nz.next()) * 0.8) * env(t, 0.005, 0.35, 0.3);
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
    Buf b = make(0.22);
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
        double x = square(p1, 0.4) + square(p2, 0.4);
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
        double f = 200 * std::pow(2.0, t * 5.5);
        ph += f / sr;
        mph += f * 1.41 / sr;
        double zap = std::sin(two_pi * ph + 3.0 * std::sin(two_pi * mph)) * env(t, 0.02, 0.45, 0.35);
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
                   0.2 * square(ph, 0.5);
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
        double roar = saw(ph) * 0.3 * env(t, 0.03, 0.5, 0.5);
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
            if (j < b.size()) b[j] += lp.run(saw(ph) + saw(ph2)) * 0.25 * env(t, 0.015, n.len, 0.35);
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

// The engine as heard at full speed, on the race's curve.
constexpr SfxPlay engine_full = sfx_engine_curve(1, false);
constexpr SfxPlay plain{1.0, 1.0};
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
    {"snd_coin", fx_coin, SoundClass::event, 0, false, plain},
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
    return mix_loudness_loudest(lr.data(), b.size());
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

SfxPlay sfx_effect_play(const std::string& name) {
    const Fx* f = find(name);
    return f ? f->play : plain;
}

std::vector<int16_t> sfx_synth(const std::string& name) {
    const Fx* f = find(name);
    if (!f) return {};
    Buf b = f->make();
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
    // One-shots end in silence; a short fade keeps the last sample from stepping.
    if (!f->loop) {
        size_t fade = std::min<size_t>(out.size(), 64);
        for (size_t i = 0; i < fade; ++i) {
            size_t j = out.size() - 1 - i;
            out[j] = int16_t(std::lround(out[j] * double(i) / double(fade)));
        }
    }
    return out;
}
