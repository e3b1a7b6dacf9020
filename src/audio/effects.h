// The game's sound effects, synthesised at start-up (no sample files).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/loudness.h"

// How the game plays an effect: its gain against the effects volume, and its pitch.
struct SfxPlay {
    double gain = 1, pitch = 1;
};

// The engine loop as the race plays it at speed share v (0 standing .. 1 full speed):
// the pitch rises with the speed, and in the low gear (gear 0) it revs higher at low
// speed; the gain is a share of the effects volume.
constexpr SfxPlay sfx_engine_curve(double v, bool low_gear) {
    return {0.28 + v * 0.32, 0.55 + v * 1.55 + (low_gear ? 0.35 * (1 - v) : 0)};
}

std::vector<std::string> sfx_effect_names();        // "snd_engine", "snd_skid", ...
bool sfx_effect_loops(const std::string& name);     // engine, skid and siren loop seamlessly
// The loudness the effect is levelled to as the game plays it (its class in
// sfx_loudness_table, the crash and a few others nudged), LUFS.
double sfx_effect_lufs(const std::string& name);
SfxPlay sfx_effect_play(const std::string& name);
// The effect's mono samples at the mixer's rate (audio_rate); empty for an unknown name.
std::vector<int16_t> sfx_synth(const std::string& name);
