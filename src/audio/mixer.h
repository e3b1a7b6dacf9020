// The game's own mixer: sound assets, prioritised voices, gain, pitch, looping, streams.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Sounds are small integer ids: the built-in effects and music tracks first (by name,
// see sfx_id), then sounds made at run time from buffers or streams. Instances are the
// handles one play returns; a handle from a voice that has since been reused is stale
// and every call ignores it. -1 is "none" for both.

constexpr int mixer_voices = 24;      // voices a sound can take
constexpr int mixer_fade_frames = 256; // ~6 ms gain ramp on start, stop, pause and steal

void mixer_reset();                    // frees every sound, silences every voice
void mixer_silence();                  // ends every voice at once, no fade (tests, reset)
// The fill function handed to the audio device: stereo int16 at 44100 Hz.
void mixer_fill(int16_t* out, int frames, void* user);

// Sound assets.
int sfx_id(std::string_view name);     // "snd_beep", "mus_title"...; -1 when unknown
std::string sfx_name(int sound);       // "" when unknown
int sound_count();
// A built-in effect from mono samples (44100 Hz); replaces one of the same name.
int sound_add_pcm(const std::string& name, std::vector<int16_t> mono);
// A music track played by the synthesiser; score indexes the parsed scores (synth.h).
int sound_add_music(const std::string& name, int score);
// Raw byte buffers that buffer sounds play from (the own-music WAV files).
int audio_buffer_add(std::vector<uint8_t> bytes);
void audio_buffer_free(int buf);       // stops and frees every sound that plays from it
// A sound playing straight from a buffer: signed 16-bit little-endian samples from
// offset, len bytes, channels 1 or 2. -1 when refused (bad rate, channels or range).
int audio_sound_from_buffer(int buf, size_t offset, size_t len, int rate, int channels);
int audio_stream_open(const std::string& path);   // OGG/MP3 from disk; -1 if unplayable
void audio_sound_free(int sound);      // only run-time sounds; stops its voices first
bool audio_sound_exists(int sound);
double audio_sound_seconds(int sound); // length of a PCM sound; 0 for streams and music

// Playing. A larger priority is more important: with every voice busy a new sound takes
// the voice of the least important (the oldest of those), or is refused (-1) if every
// playing voice is more important than it.
int audio_play(int sound, int priority, bool loop);
void audio_stop(int inst);
void audio_stop_sound(int sound);      // every instance of it
void audio_stop_all();
bool audio_inst_playing(int inst);     // still sounding (paused counts as playing)
bool audio_sound_playing(int sound);   // any instance of it
int audio_inst_sound(int inst);        // -1 for a stale handle
void audio_pause(int inst);
void audio_resume(int inst);
void audio_pause_sound(int sound);
void audio_resume_sound(int sound);
void audio_set_gain(int inst, double gain);    // 0..; ramped over a few ms
void audio_set_pitch(int inst, double pitch);  // playback-rate factor, 0.05..8
void audio_master_gain(double gain);
int audio_voices_busy();
