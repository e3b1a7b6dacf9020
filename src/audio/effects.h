// The game's sound effects, synthesised at start-up (no sample files).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> sfx_effect_names();        // "snd_engine", "snd_skid", ...
bool sfx_effect_loops(const std::string& name);     // engine, skid and siren loop seamlessly
// The effect's mono samples at 44100 Hz; empty for an unknown name.
std::vector<int16_t> sfx_synth(const std::string& name);
