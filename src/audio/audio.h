// Music and sound effects: which music plays, the effects call, volumes and switches,
// and the player's own music folder. The mixer underneath is audio/mixer.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/mixer.h"

constexpr double vol_music_default = 0.8;
constexpr double vol_sfx_default = 0.9;

// Settings (the save file reads and writes them).
extern bool music_on;            // music switch
extern int music_choice;         // 0 matching the stage, 1..3 fixed tracks, 4 own music
constexpr int music_choice_count = 5, music_choice_custom = 4;
extern double vol_music;         // 0..1
extern bool sfx_on;              // effects switch
extern double vol_sfx;           // 0..1
extern int music_inst;           // the music instance now playing, -1 if none

// The player's own music folder.
extern std::string custom_dir;               // "" means none
extern std::vector<std::string> custom_files; // full paths, shuffled
extern int custom_idx;                       // index of the file last tried, -1 none
extern int custom_snd;                       // the loaded own-music sound, -1 none
extern int custom_buf;                       // buffer holding a loaded WAV's samples, -1 none
extern bool custom_is_stream;                // custom_snd is a stream (else a WAV buffer sound)

// Starts synthesising the sound effects on threads of their own, so they are made while
// the rest of the start-up runs (the longest alone takes most of 0.1 s); audio_init
// collects them. Optional: without it audio_init makes them itself.
void audio_prepare();
// Start-up: the defaults above, the effects synthesised, the scores parsed, the device
// opened (no device is fine: the game runs silent). Safe to call again.
void audio_init();
// Tests: the start-up state of every global, without touching the device.
void audio_reset();
// Scores that failed to parse at start-up ("title line 12: bad note x"); empty when none.
const std::vector<std::string>& audio_errors();

// Every music track's name without its prefix ("title", "stage07"); the score of each is
// data/music/<name>.txt and the asset is mus_<name>.
std::vector<std::string> audio_track_names();
// A 16-bit PCM WAV file of interleaved samples (export tool, test fixtures).
std::vector<uint8_t> wav_encode(const std::vector<int16_t>& samples, int channels, int rate);

// Music.
std::string stage_music(int i);  // "mus_stage00" .. "mus_stage14"
// The track for stage i under the current choice; -1 while the own music is not ready yet.
int music_for_stage(int i);
int music_menu_track();          // the audio screen's preview
std::string music_choice_name();
void music_play(int sound, bool loop = true);
// Stops every sound (an award's fanfare rings on), then music_play.
void music_switch(int sound, bool loop = true);
void music_switch_soft(int sound, bool loop = true);
bool music_toggle();
void audio_apply_volume();
std::string vol_bar(double v);

// Effects.
double sfx_gain();
int sfx_play(int sound, int priority = 5, bool loop = false);
int sfx_play(const char* name, int priority = 5, bool loop = false);
bool sfx_toggle();

// Own music.
bool music_custom_active();
// Starts listing custom_dir on the loader thread: custom_files stays empty until the list
// arrives (music_custom_tick and music_custom_advance pick it up), then holds the files in
// shuffled order. The order is fixed by one draw from the game's generator made here.
void music_custom_scan();
// Whether the listing the last scan asked for has arrived (picking it up if it has): until
// then an empty custom_files says nothing about the folder.
bool music_custom_listed();
// Blocks until the loader has answered everything asked of it so far (tests, tools).
void music_custom_wait();
// Start-up state of the player's music folder: none chosen, nothing loaded.
void music_custom_init();
void music_custom_free();
// Reads a whole WAV file into a buffer sound (the folder's WAV files stream instead).
int music_wav_load(const std::string& path);
// Moves on to the next playable file after custom_idx. The loader prepares it ahead (the
// next one is opened while the current one plays), so this normally answers at once;
// when it is not ready yet it returns -1, the caller plays the stage's track, and
// music_custom_tick starts the own track as soon as it is. Files that would not play are
// logged once and passed over until the next scan.
int music_custom_advance();
int music_custom_track();
// Whether an own file may still come: the folder is being listed, or a file is being
// prepared, and not every file of it has failed.
bool music_custom_pending();
// Per race step. After a round in which no file of the folder played it waits for the
// next scan (or music_custom_rearm) instead of trying them all again every frame.
void music_custom_tick();
void music_custom_rearm();
