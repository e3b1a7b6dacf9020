// Voice renderer: plays a compiled score's note events through the oscillators, drum
// voices, envelopes and the echo, a block of frames at a time.
#include "audio/score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using namespace synth;

namespace {

// ---- sine table ----
constexpr int sine_n = 4096;
// Filled before main; a plain global, so reading it needs no first-use check.
float sine_tab[sine_n + 1];
const bool sine_ready = [] {
    for (int i = 0; i <= sine_n; ++i) sine_tab[i] = float(std::sin(two_pi * i / sine_n));
    return true;
}();
// Floor without a library call (the default x86-64 target has no rounding instruction).
[[gnu::always_inline]] inline double fast_floor(double x) {
    double i = double(int64_t(x));
    return i > x ? i - 1 : i;
}
// sin(2*pi*ph) for any ph that is not huge (phases, vibrato times of a note's life).
[[gnu::always_inline]] inline float sin1(double ph) {
    float x = float(ph) * float(sine_n);
    int i = int(x);
    if (x < float(i)) --i;
    float fr = x - float(i);
    i &= sine_n - 1;
    return sine_tab[i] + (sine_tab[i + 1] - sine_tab[i]) * fr;
}

// The step of a saw or a pulse, band-limited: a unit jump smoothed by a cubic B-spline four
// samples wide. Run at twice the output rate, what it folds back lands above 18 kHz or
// some 90 dB down; at the output rate itself the aliases of a high note near the top of
// the band stayed only 58 to 64 dB under it. h_step is the spline's integral before the
// jump (x from -2 to 0 samples); blep is the correction at phase t (0..1, the jump at 0)
// for a phase step dt: what to add to the naive wave per unit of the jump.
[[gnu::always_inline]] inline double h_step(double x) {
    if (x <= -1) {
        const double a = 2 + x;
        return a * a * a * a / 24;
    }
    const double x2 = x * x;
    return (4 * x - 2 * x2 * x - 0.75 * x2 * x2 + 2.75) / 6 + 1.0 / 24;
}
[[gnu::always_inline]] inline float blep(double t, double dt) {
    double r = 0;
    const double since = t / dt;          // samples since the last jump
    if (since < 2) r -= h_step(-since);
    const double until = (t - 1) / dt;    // samples to the next one (negative)
    if (until > -2) r += h_step(until);
    return float(r);
}

// The half-band low pass that takes a wave rendered at twice the rate back down: 31 taps,
// Kaiser-windowed, flat to 17 kHz and more than 70 dB down from 31 kHz, so nothing above
// 32 kHz at the doubled rate folds into the band. Every other tap is zero; hb_tap[q] is
// tap 2q, which pairs with tap 30 - 2q.
constexpr int hb_pairs = 8;
float hb_tap[hb_pairs];
const bool hb_ready = [] {
    auto i0 = [](double x) {
        double sum = 1, term = 1;
        for (int k = 1; k < 30; ++k) {
            term *= (x / (2 * k)) * (x / (2 * k));
            sum += term;
        }
        return sum;
    };
    const double beta = 8.0;
    double h[31], total = 0;
    for (int k = 0; k < 31; ++k) {
        const int n = k - 15;
        const double r = double(n) / 15.0;
        const double w = i0(beta * std::sqrt(1 - r * r)) / i0(beta);
        h[k] = n == 0 ? 0.5 : (n % 2 == 0 ? 0.0 : std::sin(two_pi * n / 4) / (two_pi / 2 * n) * w);
        total += h[k];
    }
    for (int q = 0; q < hb_pairs; ++q) hb_tap[q] = float(h[2 * q] / total);
    return true;
}();
}  // namespace

// One oscillator's decimator memory: the even and odd samples at the doubled rate, each
// stored twice so a window of them reads without wrapping.
struct HalfBand {
    float ev[16] = {};
    float od[32] = {};
    uint8_t pos = 0;
    // Takes the two samples of one output step (a first, b second) and gives the output.
    [[gnu::always_inline]] float run(float a, float b) {
        const int pe = pos & 7, po = pos & 15;
        ev[pe] = ev[pe + 8] = a;
        od[po] = od[po + 16] = b;
        ++pos;
        // Even sample 7 steps back sits at the centre tap; odd ones q and 15 - q steps back pair.
        float y = 0.5f * ev[pe + 1];
        const float* o = od + po + 16;
        for (int q = 0; q < hb_pairs; ++q) y += hb_tap[q] * (o[-q] + o[q - 15]);
        return y;
    }
};

namespace {
inline uint32_t xorshift(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
inline float noise(uint32_t& s) { return float(int32_t(xorshift(s))) * (1.0f / 2147483648.0f); }

}  // namespace

// A biquad in transposed direct form II; a note's noise runs through three of them.
struct Bq {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    float run(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

namespace {
// Butterworth sections (Q 0.707): kind 0 low pass, 1 high pass.
Bq bq_make(int kind, double hz) {
    const double w = two_pi * std::min(hz, sr * 0.45) / sr, c = std::cos(w), al = std::sin(w) / (2 * 0.7071);
    const double a0 = 1 + al;
    Bq q;
    if (kind == 0) {
        q.b0 = float((1 - c) / 2 / a0), q.b1 = float((1 - c) / a0), q.b2 = q.b0;
    } else {
        q.b0 = float((1 + c) / 2 / a0), q.b1 = float(-(1 + c) / a0), q.b2 = q.b0;
    }
    q.a1 = float(-2 * c / a0), q.a2 = float((1 - al) / a0);
    return q;
}
}  // namespace

struct Note {
    bool on = false;
    uint8_t ch = 0, drum = 0;
    bool released = false;
    float freq = 0, vel = 0;
    uint32_t age = 0, len = 0;
    float env = 0;
    int stage = 0;            // 0 attack, 1 decay/sustain, 2 release
    double ph = 0, ph2 = 0, mph = 0;
    double dt = 0;            // phase step a sample, vibrato included
    float lp1 = 0, lp2 = 0, idx = 1;
    float e1 = 1, e2 = 1, k1 = 0, k2 = 0, prev = 0;  // drum envelopes and filter memory
    uint32_t rng = 1;
    Bq band[3];               // a drum's noise band: high pass at its low edge, two low passes at its top
    float attack = 0;         // per sample, 0 for a hit at once
    float mix_metal = 0;      // hats: metal against noise
    HalfBand hb, hb2;         // saw and pulse: the two oscillators' decimators
};

constexpr int max_notes = 48;

struct MusicPlayer {
    const Score* sc = nullptr;
    uint64_t rendered = 0;
    uint32_t time = 0;        // frames into the song
    size_t ev = 0;
    bool ended = false;
    std::array<Note, max_notes> notes{};
    std::vector<float> echo;  // interleaved stereo delay line
    size_t echo_pos = 0;
    float dc_x[2] = {0, 0}, dc_y[2] = {0, 0};  // the output's DC blocker
    int solo = -1;            // the only channel heard, -1 all
};

// A one-pole high pass at 12 Hz on the song's output: the offset of uneven pulse waves
// and one-sided envelopes goes, the bass stays.
const float dc_r = float(std::exp(-two_pi * 12.0 / sr));

void MusicPlayerFree::operator()(MusicPlayer* p) const { delete p; }

namespace {

void trigger(MusicPlayer& p, const Event& e) {
    const Kit& kit = p.sc->kit;
    int slot = 0;
    float quiet = 1e30f;
    for (int i = 0; i < max_notes; ++i) {
        Note& n = p.notes[size_t(i)];
        if (!n.on) {
            slot = i;
            break;
        }
        // With every slot busy the quietest released note gives way, else the oldest.
        float score = n.released || n.drum ? n.env * n.e1 : 1.0f + 1.0f / float(1 + n.age);
        if (score < quiet) {
            quiet = score;
            slot = i;
        }
    }
    Note& n = p.notes[size_t(slot)];
    n = Note{};
    n.on = true;
    n.ch = e.ch;
    n.drum = e.drum;
    n.freq = e.freq;
    n.vel = e.vel;
    n.len = e.len;
    n.rng = e.seed | 1;
    n.idx = 1;
    if (e.drum) {
        // e1: amplitude decay, e2: pitch or second-layer decay.
        auto k = [](double tau) { return float(std::exp(-1.0 / (tau * sr))); };
        auto band = [&](double lo, double hi) {
            n.band[0] = bq_make(1, lo);
            n.band[1] = bq_make(0, hi);
            n.band[2] = bq_make(0, hi * 1.15);
        };
        switch (e.drum) {
            case d_kick: band(300, 4000); break;
            case d_snare: band(kit.snare_lo, kit.snare_hi); break;
            case d_hat: case d_open: band(kit.hat_lo, kit.hat_hi); break;
            case d_crash: band(kit.crash_lo, kit.crash_hi); break;
            case d_clap: band(kit.clap_lo, kit.clap_hi); break;
            default: break;
        }
        if (e.drum == d_hat || e.drum == d_open) {
            n.mix_metal = kit.hat_metal;
            n.attack = kit.hat_attack > 0.0002f ? float(1.0 / (kit.hat_attack * sr)) : 0.0f;
        }
        switch (e.drum) {
            case d_kick: n.k1 = k(kit.kick_decay); n.k2 = k(kit.kick_drop); break;
            case d_snare: n.k1 = k(kit.snare_decay); n.k2 = k(kit.snare_tone_decay); break;
            case d_hat: n.k1 = k(kit.hat_decay); break;
            case d_open: n.k1 = k(kit.open_decay); break;
            case d_crash: n.k1 = k(kit.crash_decay); break;
            case d_tom_hi: case d_tom_mid: case d_tom_lo: n.k1 = k(kit.tom_decay); n.k2 = k(0.05); break;
            case d_clap: n.k1 = k(kit.clap_decay); n.k2 = k(0.008); break;
            default: break;
        }
        n.env = n.attack > 0 ? 0.0f : 1.0f;
    }
}

// One sample of a drum hit (mono), built the kit's way. The noise of every hit runs
// through the hit's band, so nothing hisses above it.
inline float drum_sample(Note& n, const Kit& kit) {
    float t = float(n.age) * float(1.0 / sr);
    float x = 0;
    auto banded = [&](float in) { return n.band[2].run(n.band[1].run(n.band[0].run(in))); };
    switch (n.drum) {
        case d_kick: {
            double f = kit.kick_hz + kit.kick_sweep * n.e2;
            n.ph += f / sr;
            x = sin1(n.ph) * n.e1 * 1.1f;
            if (n.age < 480) x += banded(noise(n.rng)) * 2.0f * kit.kick_click * (1.0f - float(n.age) / 480.0f);
            break;
        }
        case d_snare: {
            n.ph += kit.snare_hz / sr;
            x = sin1(n.ph) * n.e2 * kit.snare_tone + banded(noise(n.rng)) * 1.6f * n.e1 * kit.snare_noise;
            break;
        }
        case d_hat:
        case d_open:
        case d_crash: {
            // Metal: a carrier in the band, phase-modulated below it, so its sidebands stay
            // inside; noise for the rest.
            n.ph += kit.metal_hz / sr;
            n.ph2 += kit.metal_hz * kit.metal_ratio / sr;
            if (n.ph >= 1) n.ph -= 1;
            if (n.ph2 >= 1) n.ph2 -= 1;
            const float metal = sin1(n.ph + 0.24 * sin1(n.ph2));
            const float m = n.drum == d_crash ? 0.25f : n.mix_metal;
            float y = banded(metal * m + noise(n.rng) * (1.0f - m) * 1.4f);
            float rise = 1;
            if (n.attack > 0) {
                n.env = std::min(1.0f, n.env + n.attack);
                rise = n.env;
            }
            const float level = n.drum == d_crash ? kit.crash_level : n.drum == d_hat ? kit.hat_level : kit.hat_level * 0.9f;
            x = y * rise * n.e1 * level * 4.0f;
            break;
        }
        case d_tom_hi:
        case d_tom_mid:
        case d_tom_lo: {
            double base = (n.drum == d_tom_hi ? 210.0 : n.drum == d_tom_mid ? 150.0 : 105.0) * kit.tom_scale;
            n.ph += base * (1.0 + 0.6 * n.e2) / sr;
            x = sin1(n.ph) * n.e1 * 0.8f;
            break;
        }
        case d_clap: {
            float bp = banded(noise(n.rng)) * 1.8f;
            // Three quick claps, then the room.
            float burst = t < 0.03f ? (std::fmod(t, 0.01f) < 0.004f ? 1.0f : 0.3f) : n.e1;
            x = bp * burst * 0.5f;
            break;
        }
        default: break;
    }
    n.e1 *= n.k1;
    n.e2 *= n.k2;
    if (n.e1 < 3e-3f && n.age > 2000) n.on = false;
    ++n.age;
    return x;
}

// The naive saw or pulse at phase ph with its jumps smoothed for a phase step of dt.
template <Wave W>
[[gnu::always_inline]] inline float edge_wave(const Channel& c, double ph, double dt) {
    if constexpr (W == Wave::pulse) {
        float y = ph < c.duty ? 1.0f : -1.0f;
        y += 2 * blep(ph, dt);
        double t2 = ph + 1.0 - c.duty;
        if (t2 >= 1.0) t2 -= 1.0;
        return y - 2 * blep(t2, dt);
    } else {
        return float(2.0 * ph - 1.0) - 2 * blep(ph, dt);
    }
}

// One oscillator step of a channel's wave at phase ph (0..1), advanced by step. The saw
// and the pulse take two half steps and go through the oscillator's decimator.
template <Wave W>
[[gnu::always_inline]] inline float osc(const Note& n, const Channel& c, double& ph, double step, HalfBand& hb) {
    float y = 0;
    if constexpr (W == Wave::pulse || W == Wave::saw) {
        const double half = step * 0.5;
        const float a = edge_wave<W>(c, ph, half);
        ph += half;
        if (ph >= 1.0) ph -= 1.0;
        const float b = edge_wave<W>(c, ph, half);
        ph += half;
        if (ph >= 1.0) ph -= 1.0;
        return hb.run(a, b);
    } else if constexpr (W == Wave::tri) {
        y = float(4.0 * std::fabs(ph - 0.5) - 1.0);
    } else if constexpr (W == Wave::sine) {
        y = sin1(ph);
    } else if constexpr (W == Wave::organ) {
        y = (sin1(ph) + 0.5f * sin1(2 * ph) + 0.3f * sin1(3 * ph) + 0.15f * sin1(4 * ph)) * 0.6f;
    } else if constexpr (W == Wave::fm) {
        float m = sin1(n.mph);
        float idx = c.index * (c.isus + (1.0f - c.isus) * n.idx);
        y = sin1(ph + idx * m * 0.159f);
    }
    ph += step;
    if (ph >= 1.0) ph -= 1.0;
    return y;
}

// Up to count samples of a tonal note (mono, envelope included) into out; fewer when the
// note ends on the way. The wave is fixed per call, so the loop carries no switch.
template <Wave W>
uint32_t tone_block(Note& n, const Channel& c, float* out, uint32_t count) {
    uint32_t k = 0;
    for (; k < count; ++k) {
        if (!n.released && n.age >= n.len) {
            n.released = true;
            n.stage = 2;
        }
        if (n.stage == 0) {
            n.env += c.ka;
            if (n.env >= 1) {
                n.env = 1;
                n.stage = 1;
            }
        } else if (n.stage == 1) {
            n.env = c.s + (n.env - c.s) * c.kd;
        } else {
            n.env *= c.kr;
            // 40 dB down from the note's own peak, and under the mix by far more.
            if (n.env < 1e-2f) {
                n.on = false;
                break;
            }
        }
        // Vibrato moves slowly: its rate is worked out every 16th sample.
        if ((n.age & 15) == 0) {
            double f = n.freq;
            if (c.vib > 0) {
                float t = float(n.age) * float(1.0 / sr);
                if (t > c.vibdelay) {
                    float depth = c.vib * std::min(1.0f, (t - c.vibdelay) * 4.0f);
                    f *= 1.0 + 0.05776 * depth * sin1(c.vibrate * t);
                }
            }
            n.dt = f / sr;
        }
        const double dt = n.dt;
        float x = osc<W>(n, c, n.ph, dt, n.hb);
        if (c.det != 0) x = 0.5f * (x + osc<W>(n, c, n.ph2, dt * c.det_mul, n.hb2));
        if constexpr (W == Wave::fm) {
            n.mph += dt * c.ratio;
            if (n.mph >= 1.0) n.mph -= fast_floor(n.mph);
            n.idx *= c.kidx;
        }
        if (c.lp > 0) {
            n.lp1 += c.klp * (x - n.lp1);
            n.lp2 += c.klp * (n.lp1 - n.lp2);
            x = n.lp2;
        }
        ++n.age;
        out[k] = x * n.env;
    }
    return k;
}

uint32_t tone_render(Note& n, const Channel& c, float* out, uint32_t count) {
    switch (c.wave) {
        case Wave::pulse: return tone_block<Wave::pulse>(n, c, out, count);
        case Wave::saw: return tone_block<Wave::saw>(n, c, out, count);
        case Wave::tri: return tone_block<Wave::tri>(n, c, out, count);
        case Wave::sine: return tone_block<Wave::sine>(n, c, out, count);
        case Wave::organ: return tone_block<Wave::organ>(n, c, out, count);
        case Wave::fm: return tone_block<Wave::fm>(n, c, out, count);
        default: n.on = false; return 0;
    }
}

}  // namespace

MusicPlayerPtr synth_player_new(int score) {
    const Score* sc = score_at(score);
    if (!sc) return nullptr;
    MusicPlayerPtr p(new MusicPlayer);
    p->sc = sc;
    if (p->sc->echo_frames > 0) p->echo.assign(size_t(p->sc->echo_frames) * 2, 0.0f);
    return p;
}

void synth_solo(MusicPlayer& p, int ch) { p.solo = ch; }

void synth_seek(MusicPlayer& p, uint32_t frame) {
    const Score& sc = *p.sc;
    p.time = std::min(frame, sc.info.loop_end);
    p.ev = size_t(std::lower_bound(sc.events.begin(), sc.events.end(), p.time,
                                   [](const Event& e, uint32_t t) { return e.start < t; }) -
                  sc.events.begin());
    p.ended = false;
    for (Note& n : p.notes) n.on = false;
    p.dc_x[0] = p.dc_x[1] = p.dc_y[0] = p.dc_y[1] = 0;
    std::fill(p.echo.begin(), p.echo.end(), 0.0f);
    p.echo_pos = 0;
}

int synth_render(MusicPlayer& p, float* lr, int frames, bool loop) {
    const Score& sc = *p.sc;
    const bool looping = loop && sc.info.loop;
    const uint32_t end = sc.info.loop_end;
    constexpr int block = 64;
    float mono[block], l[block], r[block], el[block], er[block];
    int done = 0;
    while (done < frames && !p.ended) {
        while (p.ev < sc.events.size() && sc.events[p.ev].start <= p.time) {
            if (p.time < end) trigger(p, sc.events[p.ev]);
            ++p.ev;
        }
        // A block runs up to the next event, the loop point or the song's end.
        uint32_t n = uint32_t(std::min(block, frames - done));
        if (p.ev < sc.events.size() && sc.events[p.ev].start > p.time)
            n = std::min(n, sc.events[p.ev].start - p.time);
        uint32_t stop = p.time < end ? end : end + sc.info.tail;
        n = std::max<uint32_t>(1, std::min(n, stop - std::min(stop, p.time)));
        std::fill(l, l + n, 0.0f);
        std::fill(r, r + n, 0.0f);
        std::fill(el, el + n, 0.0f);
        std::fill(er, er + n, 0.0f);
        for (Note& note : p.notes) {
            if (!note.on) continue;
            const Channel& c = sc.chans[note.ch];
            uint32_t k = 0;
            if (note.drum) {
                for (; k < n && note.on; ++k) mono[k] = drum_sample(note, sc.kit);
            } else {
                k = tone_render(note, c, mono, n);
            }
            const float g = p.solo >= 0 && note.ch != p.solo ? 0.0f : note.vel * c.vol, gl = g * c.gl, gr = g * c.gr;
            for (uint32_t i = 0; i < k; ++i) {
                l[i] += mono[i] * gl;
                r[i] += mono[i] * gr;
            }
            if (c.echo > 0)
                for (uint32_t i = 0; i < k; ++i) {
                    el[i] += mono[i] * gl * c.echo;
                    er[i] += mono[i] * gr * c.echo;
                }
        }
        if (!p.echo.empty()) {
            const size_t len = p.echo.size() / 2;
            for (uint32_t i = 0; i < n; ++i) {
                float* d = &p.echo[p.echo_pos * 2];
                float dl = d[0], dr = d[1];
                l[i] += dl;
                r[i] += dr;
                // Cross feedback makes the repeats bounce between the speakers.
                d[0] = el[i] + dr * sc.echo_fb;
                d[1] = er[i] + dl * sc.echo_fb;
                if (++p.echo_pos >= len) p.echo_pos = 0;
            }
        }
        for (uint32_t i = 0; i < n; ++i) {
            const float xl = l[i] * sc.gain, xr = r[i] * sc.gain;
            p.dc_y[0] = xl - p.dc_x[0] + dc_r * p.dc_y[0];
            p.dc_y[1] = xr - p.dc_x[1] + dc_r * p.dc_y[1];
            p.dc_x[0] = xl;
            p.dc_x[1] = xr;
            lr[(done + int(i)) * 2] += p.dc_y[0];
            lr[(done + int(i)) * 2 + 1] += p.dc_y[1];
        }
        done += int(n);
        p.time += n;
        p.rendered += n;
        if (p.time >= end) {
            if (looping) {
                p.time = sc.info.loop_start;
                p.ev = sc.loop_ev;
            } else if (p.time >= end + sc.info.tail) {
                p.ended = true;
            }
        }
    }
    return done;
}
