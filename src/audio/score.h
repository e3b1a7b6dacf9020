// The compiled form of a score, shared by the score compiler (score.cpp) and the voice
// renderer (voice.cpp): channels with their parse-time constants, and note events.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/synth.h"
#include "platform/audio_dev.h"

namespace synth {

constexpr double sr = audio_rate;  // the synthesiser renders at the mixer's rate
constexpr double two_pi = 6.283185307179586;

enum class Wave { pulse, saw, tri, sine, organ, fm, drums };
enum Drum : uint8_t { d_none, d_kick, d_snare, d_hat, d_open, d_crash, d_tom_hi, d_tom_mid, d_tom_lo, d_clap };

struct Channel {
    std::string id;
    Wave wave = Wave::pulse;
    int octave = 4;
    float vol = 0.3f, a = 0.005f, d = 0.2f, s = 0.7f, r = 0.1f;
    float pan = 0, duty = 0.5f, det = 0, lp = 0, vib = 0, vibrate = 5.5f, vibdelay = 0.25f;
    float gate = 1, ratio = 1, index = 0, idecay = 0.2f, isus = 0.3f, echo = 0;
    // Derived at parse time.
    float gl = 0.7f, gr = 0.7f;  // pan gains
    float ka = 0, kd = 0, kr = 0, klp = 0, kidx = 0, det_mul = 1;
};

struct Event {
    uint32_t start = 0, len = 0;  // frames
    float freq = 0, vel = 0.8f;
    uint8_t ch = 0;
    uint8_t drum = d_none;
    uint32_t seed = 0;
};

// The character of the drum voices: the same hits, differently built. Every noise and
// metal voice is band-limited (a band of its own between lo and hi Hz, nothing left near
// the top of the band, where it would only hiss), so a kit is told apart by its band, its
// metal against its noise, its attack and its decays, not by fizz.
struct Kit {
    float kick_hz = 48, kick_sweep = 110, kick_decay = 0.22f, kick_drop = 0.03f, kick_click = 0.25f;
    float snare_hz = 190, snare_tone = 0.55f, snare_noise = 0.45f, snare_decay = 0.13f, snare_tone_decay = 0.05f;
    float snare_lo = 1800, snare_hi = 8000;      // the snare's rattle
    float hat_decay = 0.025f, open_decay = 0.16f, hat_level = 0.22f;
    float hat_lo = 6500, hat_hi = 12000;         // the hats' band
    float hat_metal = 0.5f;                      // 0 all noise (a shaker), 1 all metal (a machine hat)
    float hat_attack = 0.0005f;                  // seconds: a brush or a shaker swishes in
    float metal_hz = 7300, metal_ratio = 0.53f;  // the metal: an FM pair, inharmonic, under the band's top
    float crash_decay = 0.75f, crash_lo = 5000, crash_hi = 11000, crash_level = 0.26f;
    float tom_scale = 1, tom_decay = 0.2f;
    float clap_decay = 0.09f, clap_lo = 900, clap_hi = 5000;
};

// The kits a score can name with "kit <name>"; null for an unknown name.
const Kit* kit_named(const std::string& name);

struct Score {
    ScoreInfo info;
    std::vector<Channel> chans;
    std::vector<Event> events;  // sorted by start
    size_t loop_ev = 0;         // first event at or after loop_start
    float gain = 1;
    Kit kit;
    uint32_t echo_frames = 0;
    float echo_fb = 0;
};

// A parsed score by index, nullptr when there is none.
const Score* score_at(int score);

}  // namespace synth
