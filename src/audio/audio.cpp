// Which music plays, the one call every effect goes through, volumes and switches.
#include "audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>

#include "audio/effects.h"
#include "audio/synth.h"
#include "core/embed.h"
#include "core/game.h"
#include "platform/audio_dev.h"
#include "platform/tasks.h"
#include "present/lang.h"

// Builds the sounds once per process and then routes playback through a few shared globals. The
// effects are synthesised and the scores parsed in parallel, then registered with the mixer under
// names that later calls look up with sfx_id. Music is followed through one instance, music_inst,
// which the play, switch and volume calls share. Effects go through sfx_play, which applies the
// switch and volume at the moment a sound starts. audio_init or audio_reset has to run first,
// since both build the sounds if that has not happened yet.
bool music_on = true;
int music_choice = 0;
double vol_music = vol_music_default;
bool sfx_on = true;
double vol_sfx = vol_sfx_default;
int music_inst = -1;

namespace {
bool built = false;
int coins_played = 0;  // steps the coin's pitch; the game's generator is left alone
std::vector<std::string> errors;

}  // namespace

// The order here is also the order in which build_sounds registers the music. The 15 stage names
// must stay in step with the range and the two-digit format in stage_music.
std::vector<std::string> audio_track_names() {
    std::vector<std::string> out{"title", "goal", "coral", "sunset", "neon"};
    for (int i = 0; i < 15; ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "stage%02d", i);
        out.emplace_back(b);
    }
    return out;
}

namespace {
// The effects are synthesised side by side on threads of their own while this thread
// parses the scores (the parser keeps its scores in order); the mixer learns of all of
// them afterwards, on this thread, in a fixed order, so the sound ids never depend on
// which job ended first.
struct Effects {
    std::vector<std::string> names;
    std::vector<std::vector<int16_t>> pcm;
    std::vector<SoundLayer> engine;
    // Under way while set; waits on the way out, should start-up stop before audio_init.
    std::unique_ptr<TaskAside> maker;
};
Effects effects_made;

void make_effects(Effects& e) {
    tasks_run(int(e.names.size()), [&e](int job) {
        const std::string& name = e.names[size_t(job)];
        // The engine is made of layers, not of one loop.
        if (name == "snd_engine") e.engine = sfx_engine_layers();
        else e.pcm[size_t(job)] = sfx_synth(name);
    });
}

void start_effects() {
    Effects& e = effects_made;
    if (e.maker) return;
    e = Effects{};
    e.names = sfx_effect_names();
    e.pcm.resize(e.names.size());
    e.maker = std::make_unique<TaskAside>([] { make_effects(effects_made); });
}

void build_sounds() {
    start_effects();
    mixer_reset();
    synth_reset();
    errors.clear();
    const std::vector<std::string> tracks = audio_track_names();
    std::vector<int> scores(tracks.size(), -1);
    std::vector<std::string> why(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::string_view text = embed_get("music/" + tracks[i] + ".txt");
        if (text.empty()) why[i] = "mus_" + tracks[i] + ": no score";
        else scores[i] = synth_parse(text, "mus_" + tracks[i], why[i]);
    }
    Effects& e = effects_made;
    std::unique_ptr<TaskAside>(std::move(e.maker))->wait();  // rethrows what the making threw
#if defined(__GLIBC__)
    // The effects' threads left scratch free in allocator arenas of their own, some of it
    // after the art's threads had given theirs back: return it all.
    malloc_trim(0);
#endif
    for (size_t i = 0; i < e.names.size(); ++i) {
        if (e.names[i] == "snd_engine") sound_add_layers(e.names[i], std::move(e.engine));
        else sound_add_pcm(e.names[i], std::move(e.pcm[i]));
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (scores[i] < 0) {
            errors.push_back(why[i]);
            std::fprintf(stderr, "dashvane: music %s\n", why[i].c_str());
            continue;
        }
        sound_add_music("mus_" + tracks[i], scores[i]);
    }
    built = true;
}
}  // namespace

void audio_prepare() {
    if (!built) start_effects();
}

void audio_init() {
    music_on = true;
    vol_music = vol_music_default;
    vol_sfx = vol_sfx_default;
    sfx_on = true;
    music_inst = -1;
    // A repeated start keeps the sounds already built, so ids handed out earlier stay valid.
    if (!built) build_sounds();
    // A start in a process that already ran a game begins with no voice of the old one.
    mixer_silence();
    audio_dev_open(mixer_fill, nullptr);
}

void audio_reset() {
    if (!built) build_sounds();
    coins_played = 0;
    mixer_silence();
    music_custom_free();
    audio_master_gain(1.0);
    music_on = true;
    music_choice = 0;
    vol_music = vol_music_default;
    sfx_on = true;
    vol_sfx = vol_sfx_default;
    music_inst = -1;
    music_custom_init();
    music_custom_rearm();
}

std::vector<uint8_t> wav_encode(const std::vector<int16_t>& samples, int channels, int rate) {
    std::vector<uint8_t> b;
    b.reserve(44 + samples.size() * 2);
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); };
    const uint32_t data = uint32_t(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data. 100 samples give
    // 200 data bytes, a size field of 236 and a file of 244 bytes.
    put32(36 + data);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(rate));
    put32(uint32_t(rate * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    tag("data");
    put32(data);
    for (int16_t s : samples) put16(uint16_t(s));
    return b;
}
const std::vector<std::string>& audio_errors() { return errors; }

std::string stage_music(int i) {
    // An index outside 0..14 falls back to stage 0, so 15 gives "mus_stage00".
    if (i < 0 || i > 14) i = 0;
    char b[16];
    std::snprintf(b, sizeof b, "mus_stage%02d", i);
    return b;
}

int music_for_stage(int i) {
    switch (music_choice) {
        case 1: return sfx_id("mus_coral");
        case 2: return sfx_id("mus_sunset");
        case 3: return sfx_id("mus_neon");
        case 4:
            if (music_custom_active()) {
                int s = music_custom_track();
                if (s >= 0) return s;
            }
            // An own file still being listed or prepared: nothing plays until it is ready
            // (music_custom_tick starts it); the stage's track only when none will play.
            if (music_custom_pending()) return -1;
            break;
        default: break;
    }
    return sfx_id(stage_music(i));
}

int music_menu_track() { return music_choice == 0 ? sfx_id("mus_title") : music_for_stage(run.cur_stage); }

std::string music_choice_name() {
    switch (music_choice) {
        case 1: return "CORAL HIGHWAY";
        case 2: return "SUNSET DRIVE";
        case 3: return "NEON RUSH";
        case 4: return L("pick_custom") + " (" + std::to_string(custom_files.size()) + ")";
        default: return L("pick_stage");
    }
}

void music_play(int sound, bool loop) {
    if (!music_on || sound < 0) return;
    // An own track plays once; the next one follows from music_custom_tick.
    if (music_custom_active() && sound == custom_snd) loop = false;
    // A sound that is already playing carries on without a restart, and music_inst keeps its
    // value.
    if (audio_sound_playing(sound)) return;
    int inst = audio_play(sound, 1, loop);
    audio_set_gain(inst, vol_music);
    music_inst = inst;
}

void music_switch(int sound, bool loop) {
    // Every sound stops but an award's fanfare: an award won at the goal is heard over
    // the result screen that opens in the same step.
    const int award = sfx_id("snd_award");
    for (int s = 0; s < sound_count(); ++s)
        if (s != award) audio_stop_sound(s);
    music_inst = -1;
    music_play(sound, loop);
}

void music_switch_soft(int sound, bool loop) {
    audio_stop(music_inst);
    music_inst = -1;
    music_play(sound, loop);
}

// Switching back on starts nothing by itself; the caller has to play a track.
bool music_toggle() {
    music_on = !music_on;
    if (!music_on) {
        audio_stop_all();
        music_inst = -1;
    }
    return music_on;
}

// A change to vol_music reaches the track already playing only through this call.
void audio_apply_volume() { audio_set_gain(music_inst, vol_music); }

std::string vol_bar(double v) {
    // Rounding to tenths makes 0.8 eight stars and two dashes; the clamp keeps both string lengths
    // from going negative.
    int n = int(std::lround(std::clamp(v, 0.0, 1.0) * 10));
    return std::string(size_t(n), '*') + std::string(size_t(10 - n), '-');
}

double sfx_gain() { return sfx_on ? vol_sfx : 0.0; }

int sfx_play(int sound, int priority, bool loop) {
    double g = sfx_gain();
    if (g == 0) return -1;
    int inst = audio_play(sound, priority, loop);
    audio_set_gain(inst, g);
    if (inst >= 0 && sound == sfx_id("snd_coin")) audio_set_pitch(inst, sfx_coin_pitch(coins_played++));
    return inst;
}

int sfx_play(const char* name, int priority, bool loop) { return sfx_play(sfx_id(name), priority, loop); }

bool sfx_toggle() {
    sfx_on = !sfx_on;
    if (!sfx_on) {
        // These three sounds are stopped by name, while other effects already playing run on.
        // run.eng then gets -1, the value sfx_play returns when nothing was started.
        for (const char* n : {"snd_engine", "snd_siren", "snd_skid"}) audio_stop_sound(sfx_id(n));
        run.eng = -1;
    }
    return sfx_on;
}
