// The game's sound effects, synthesised at start-up (no sample files).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/loudness.h"
#include "audio/mixer.h"

// How the game plays an effect: its gain against the effects volume, and its pitch.
struct SfxPlay {
    double gain = 1, pitch = 1;
};

std::vector<std::string> sfx_effect_names();        // "snd_engine", "snd_skid", ...
bool sfx_effect_loops(const std::string& name);     // engine, skid and siren loop seamlessly
// The loudness the effect is levelled to as the game plays it (its class in
// sfx_loudness_table, the crash and a few others nudged), LUFS.
double sfx_effect_lufs(const std::string& name);
SfxPlay sfx_effect_play(const std::string& name);
// The engine's gain (against the effects volume) and pitch at speed v (a share of full
// speed, 0..1) in gear 0 (low) or 1 (high); the race sets them every step.
SfxPlay sfx_engine_curve(double v, int gear);
// The engine's loops (body and rasp) with their crossfade by pitch, levelled: snd_engine
// is made of them (sound_add_layers). sfx_synth("snd_engine") gives the body alone.
std::vector<SoundLayer> sfx_engine_layers();
// The pitch of the n-th bonus coin: a few steps in turn, so the sound that comes every few
// seconds does not tire (sfx_play applies it).
double sfx_coin_pitch(int n);
// The effect's mono samples at the mixer's rate (audio_rate); empty for an unknown name.
std::vector<int16_t> sfx_synth(const std::string& name);
