// Which music plays, the one call every effect goes through, volumes and switches.
#include "audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/effects.h"
#include "audio/synth.h"
#include "core/embed.h"
#include "core/game.h"
#include "platform/audio_dev.h"
#include "platform/tasks.h"
#include "present/lang.h"

bool music_on = true;
int music_choice = 0;
double vol_music = vol_music_default;
bool sfx_on = true;
double vol_sfx = vol_sfx_default;
int music_inst = -1;

namespace {
bool built = false;
std::vector<std::string> errors;

}  // namespace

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
// The effects are synthesised side by side, and the scores parsed on one more thread
// beside them (the parser keeps its scores in order); the mixer learns of all of them
// afterwards, on this thread, in a fixed order, so the sound ids never depend on which
// job ended first.
void build_sounds() {
    mixer_reset();
    synth_reset();
    errors.clear();
    const std::vector<std::string> fx = sfx_effect_names();
    const std::vector<std::string> tracks = audio_track_names();
    std::vector<std::vector<int16_t>> pcm(fx.size());
    std::vector<int> scores(tracks.size(), -1);
    std::vector<std::string> why(tracks.size());
    const int parse_job = 0;
    tasks_run(int(fx.size()) + 1, [&](int job) {
        if (job != parse_job) {
            pcm[size_t(job - 1)] = sfx_synth(fx[size_t(job - 1)]);
            return;
        }
        for (size_t i = 0; i < tracks.size(); ++i) {
            std::string_view text = embed_get("music/" + tracks[i] + ".txt");
            if (text.empty()) why[i] = "mus_" + tracks[i] + ": no score";
            else scores[i] = synth_parse(text, "mus_" + tracks[i], why[i]);
        }
    });
    for (size_t i = 0; i < fx.size(); ++i) sound_add_pcm(fx[i], std::move(pcm[i]));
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

void audio_init() {
    music_on = true;
    vol_music = vol_music_default;
    vol_sfx = vol_sfx_default;
    sfx_on = true;
    music_inst = -1;
    if (!built) build_sounds();
    // A start in a process that already ran a game begins with no voice of the old one.
    mixer_silence();
    audio_dev_open(mixer_fill, nullptr);
}

void audio_reset() {
    if (!built) build_sounds();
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
    if (audio_sound_playing(sound)) return;
    int inst = audio_play(sound, 1, loop);
    audio_set_gain(inst, vol_music);
    music_inst = inst;
}

void music_switch(int sound, bool loop) {
    audio_stop_all();
    music_inst = -1;
    music_play(sound, loop);
}

void music_switch_soft(int sound, bool loop) {
    audio_stop(music_inst);
    music_inst = -1;
    music_play(sound, loop);
}

bool music_toggle() {
    music_on = !music_on;
    if (!music_on) {
        audio_stop_all();
        music_inst = -1;
    }
    return music_on;
}

void audio_apply_volume() { audio_set_gain(music_inst, vol_music); }

std::string vol_bar(double v) {
    int n = int(std::lround(std::clamp(v, 0.0, 1.0) * 10));
    return std::string(size_t(n), '*') + std::string(size_t(10 - n), '-');
}

double sfx_gain() { return sfx_on ? vol_sfx : 0.0; }

int sfx_play(int sound, int priority, bool loop) {
    double g = sfx_gain();
    if (g == 0) return -1;
    int inst = audio_play(sound, priority, loop);
    audio_set_gain(inst, g);
    return inst;
}

int sfx_play(const char* name, int priority, bool loop) { return sfx_play(sfx_id(name), priority, loop); }

bool sfx_toggle() {
    sfx_on = !sfx_on;
    if (!sfx_on) {
        for (const char* n : {"snd_engine", "snd_siren", "snd_skid"}) audio_stop_sound(sfx_id(n));
        run.eng = -1;
    }
    return sfx_on;
}
