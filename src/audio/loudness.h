// How loud each kind of sound is meant to be, and the meter that says how loud one is.
// Sounds are balanced by loudness (ITU-R BS.1770, in LUFS), not by peak: a short beep and
// a long siren at the same peak are far apart to the ear.
#pragma once
#include <cstddef>

enum class SoundClass { music, engine, event, warning, ui };

struct LoudnessTarget {
    SoundClass cls;
    const char* name;
    double lufs;
};

// The balance of the mix, as the game plays each sound: at the default volumes
// (vol_music 0.8, vol_sfx 0.9), the engine at full speed. Music and the loops count by
// their integrated loudness, a one-shot by its loudest 400 ms. Every event is heard over
// the music and the engine together; the UI sits a little under the music.
inline constexpr LoudnessTarget sfx_loudness_table[] = {
    {SoundClass::music, "music", -18.0},
    {SoundClass::engine, "engine", -19.5},    // engine and tyres, a little under the music
    {SoundClass::event, "events", -15.0},     // checkpoint, bonus, crash, award, the player's actions
    {SoundClass::warning, "warnings", -16.5}, // siren, countdown, time running out
    {SoundClass::ui, "ui", -20.0},            // menu cursor and confirm
};
double sfx_class_lufs(SoundClass c);

// BS.1770 loudness of n interleaved stereo frames at audio_rate (K-weighted, both
// channels counted): integrated with the absolute and relative gates, or the loudest
// 400 ms window (windows every 100 ms; a sound shorter than a window counts as padded
// with silence). -200 for silence.
double mix_loudness_integrated(const float* lr, size_t n);
double mix_loudness_loudest(const float* lr, size_t n);
// The loudest 100 ms block (blocks every 100 ms from the start): what a short blip sounds
// like, which a 400 ms window spreads thin.
double mix_loudness_loudest_100ms(const float* lr, size_t n);
