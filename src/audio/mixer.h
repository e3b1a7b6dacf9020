// The game's own mixer: sound assets, prioritised voices, gain, pitch, looping, streams.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Sounds are small integer ids: the built-in effects and music tracks first (by name,
// see sfx_id), then sounds made at run time from buffers or streams. Instances are the
// handles one play returns; a handle from a voice that has since been reused is stale
// and every call ignores it. -1 is "none" for both.

constexpr int mixer_voices = 32;      // voices the effects share
constexpr int music_priority = 1;     // plays at this priority take the music's own voices
constexpr int mixer_music_voices = 2; // the music and the one fading out behind it
constexpr int mixer_fade_frames = 256; // ~5 ms gain ramp on start, stop, pause and steal
// The master limiter: the mix is held under this level, inter-sample peaks included, by
// a gain that starts to fall this many frames before the peak arrives.
constexpr float mixer_ceiling = 0.89f;   // -1 dBTP
constexpr int mixer_lookahead = 64;      // frames, 1.3 ms

void mixer_reset();                    // frees every sound, silences every voice
void mixer_silence();                  // ends every voice at once, no fade (tests, reset)
// The fill function handed to the audio device: stereo int16 at audio_rate.
void mixer_fill(int16_t* out, int frames, void* user);

// Sound assets.
int sfx_id(std::string_view name);     // "snd_beep", "mus_title"...; -1 when unknown
std::string sfx_name(int sound);       // "" when unknown
// A built-in effect from mono samples at audio_rate; replaces one of the same name.
int sound_add_pcm(const std::string& name, std::vector<int16_t> mono);
// A music track played by the synthesiser; score indexes the parsed scores (synth.h).
int sound_add_music(const std::string& name, int score);
// Raw byte buffers that buffer sounds play from (the own-music WAV files).
int audio_buffer_add(std::vector<uint8_t> bytes);
void audio_buffer_free(int buf);       // stops and frees every sound that plays from it
// A sound playing straight from a buffer: signed 16-bit little-endian samples from
// offset, len bytes, channels 1 or 2. -1 when refused (bad rate, channels or range).
int audio_sound_from_buffer(int buf, size_t offset, size_t len, int rate, int channels);
// A stream from disk (OGG, MP3, WAV), decoded and resampled ahead on the loader thread.
// Opening it reads the file's first second here, on the caller's thread; -1 if unplayable.
int audio_stream_open(const std::string& path);
struct StreamFeed;
// A stream the loader has opened already (audio/loader.h); -1 for a null feed.
int audio_stream_from_feed(std::shared_ptr<StreamFeed> feed);
void audio_sound_free(int sound);      // only run-time sounds; stops its voices first
bool audio_sound_exists(int sound);
double audio_sound_seconds(int sound); // length of a PCM sound; 0 for streams and music

// Playing. A larger priority is more important: with every voice busy a new sound takes
// the voice of the least important (the oldest of those), or is refused (-1) if every
// playing voice is more important than it. Music (music_priority) has voices of its own
// that no effect takes; a new track takes the older of them.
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
int audio_voices_busy();               // effect and music voices sounding

// What the master limiter did since the last reset: frames mixed, frames whose level
// passed the ceiling (the ones it had to act on), frames it turned down at all (those and
// the few ms before and after each, as the gain falls and recovers).
struct MixerStats {
    uint64_t frames = 0, over = 0, limited = 0;
    float min_gain = 1;
    uint64_t underruns = 0;            // stream frames that were not decoded in time
};
MixerStats mixer_stats();
void mixer_stats_reset();
