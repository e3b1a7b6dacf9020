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

inline float poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return float(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return float(t * t + t + t + 1.0);
    }
    return 0.0f;
}

inline uint32_t xorshift(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
inline float noise(uint32_t& s) { return float(int32_t(xorshift(s))) * (1.0f / 2147483648.0f); }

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
        n.env = 1;
    }
}

// One sample of a drum hit (mono), built the kit's way.
inline float drum_sample(Note& n, const Kit& kit) {
    float t = float(n.age) * float(1.0 / sr);
    float x = 0;
    switch (n.drum) {
        case d_kick: {
            double f = kit.kick_hz + kit.kick_sweep * n.e2;
            n.ph += f / sr;
            x = sin1(n.ph) * n.e1 * 1.1f;
            if (n.age < 220) x += noise(n.rng) * kit.kick_click * (1.0f - float(n.age) / 220.0f);
            break;
        }
        case d_snare: {
            n.ph += kit.snare_hz / sr;
            float nz = noise(n.rng);
            float hp = nz - n.prev;
            n.prev = nz;
            x = sin1(n.ph) * n.e2 * kit.snare_tone + hp * n.e1 * kit.snare_noise;
            break;
        }
        case d_hat:
        case d_open: {
            float nz = noise(n.rng);
            float hp = nz - n.prev;
            n.prev = nz;
            n.lp1 = hp - n.lp1 * kit.hat_bright;  // a second difference pushes it brighter
            x = n.lp1 * n.e1 * (n.drum == d_hat ? kit.hat_level : kit.hat_level * 0.9f);
            break;
        }
        case d_crash: {
            float nz = noise(n.rng);
            float hp = nz - n.prev;
            n.prev = nz;
            n.lp1 += 0.5f * (hp - n.lp1);
            x = n.lp1 * n.e1 * 0.28f;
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
            float nz = noise(n.rng);
            n.lp1 += 0.35f * (nz - n.lp1);
            float bp = nz - n.lp1;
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

// One oscillator step of a channel's wave at phase ph (0..1), advanced by step.
template <Wave W>
[[gnu::always_inline]] inline float osc(const Note& n, const Channel& c, double& ph, double step) {
    float y = 0;
    if constexpr (W == Wave::pulse) {
        y = ph < c.duty ? 1.0f : -1.0f;
        y += poly_blep(ph, step);
        double t2 = ph + 1.0 - c.duty;
        if (t2 >= 1.0) t2 -= 1.0;
        y -= poly_blep(t2, step);
    } else if constexpr (W == Wave::saw) {
        y = float(2.0 * ph - 1.0) - poly_blep(ph, step);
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
        float x = osc<W>(n, c, n.ph, dt);
        if (c.det != 0) x = 0.5f * (x + osc<W>(n, c, n.ph2, dt * c.det_mul));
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
            const float g = note.vel * c.vol, gl = g * c.gl, gr = g * c.gr;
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
