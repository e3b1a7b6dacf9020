// The test build's probe (dashvane_probe.js, never the player's page): what the browser
// tests read of the game and the few calls that set up a run, exported to the page.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/phase.h"
#include "driving/player.h"
#include "game/frame.h"
#include "platform/audio_dev.h"
#include "audio/audio.h"
#include "input/touch.h"
#include "net/online.h"
#include "platform/headless.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "platform/web.h"
#include "present/video.h"
#include "progress/save.h"
#include "race/race.h"
#include "screens/screens.h"
#include "support/autopilot.h"
#include "support/digest.h"
#include "track/catalogue.h"

namespace {
long steps = 0;
std::string text;

// A recorded run: the key changes the page's events made, by the step of the run they
// became part of, and the state's digest every replay_every steps from its start.
constexpr long replay_every = 60;
struct KeyAt { long step; int vk; bool down; };
enum class Trace { off, record, replay } trace = Trace::off;
long trace_step = 0;
std::vector<KeyAt> keys;
std::vector<std::pair<long, std::string>> digests;
size_t next_key = 0, next_digest = 0;
std::string verdict;

void on_key(int vk, bool down) {
    if (trace == Trace::record) keys.push_back({trace_step, vk, down});
}

void trace_tick() {
    if (trace == Trace::replay) {
        for (; next_key < keys.size() && keys[next_key].step == trace_step; ++next_key)
            input_raw_key(keys[next_key].vk, keys[next_key].down);
    }
    if (trace_step % replay_every == 0) {
        const std::string d = digest_format(state_digest());
        if (trace == Trace::record) digests.push_back({trace_step, d});
        else if (verdict.empty() && next_digest < digests.size() && digests[next_digest].first == trace_step) {
            if (digests[next_digest].second != d)
                verdict = "step " + std::to_string(trace_step) + ": recorded " + digests[next_digest].second + ", replayed " + d;
            ++next_digest;
        }
    }
    ++trace_step;
}

// Keys the test hands in between frames, for the next step's poll.
std::vector<std::pair<int, bool>> queued;

void count_step() {
    ++steps;
    for (const auto& [vk, down] : queued) input_raw_key(vk, down);
    queued.clear();
    if (trace != Trace::off) trace_tick();
    if (autopilot_active()) autopilot_tick();
}

// When each start-up phase ended, in ms since the navigation.
std::string phases;
void phase_mark(const char* what) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f ", emscripten_get_now());
    phases += b;
    phases += what;
    phases += "\n";
}

// Counting starts with the first step of the game; the start-up is timed from its start.
struct Attach {
    Attach() {
        game_input_source(count_step);
        startup_phase_hook = phase_mark;
    }
} attach;
}  // namespace

// The autopilot drives through the backend it runs on; here that is the raw input of
// this step, which the poll reads next.
void headless_feed(const ScriptEvent& e) {
    if (e.kind == ScriptEvent::press || e.kind == ScriptEvent::release)
        input_raw_key(e.code, e.kind == ScriptEvent::press);
}

extern "C" {
void probe_manual();
// Steps run since the start (every step runs the input source once).
EMSCRIPTEN_KEEPALIVE double probe_steps() { return double(steps); }
EMSCRIPTEN_KEEPALIVE const char* probe_phases() { return phases.c_str(); }
EMSCRIPTEN_KEEPALIVE double probe_frames() { return double(platform_frame_index()); }
EMSCRIPTEN_KEEPALIVE double probe_speed() { return pl.speed; }
EMSCRIPTEN_KEEPALIVE const char* probe_screen() { return screen_current_name(); }

// Opens stage s of cup c at difficulty d, as the stage menu would, before the next step.
EMSCRIPTEN_KEEPALIVE int probe_race_at(int c, int s, int d) {
    if (c < 0 || c >= cup_count() || s < 0 || s >= stage_count || d < 0 || d > 2) return 0;
    track_use_cup(c);
    run.difficulty = d;
    run.mode = RunMode::single;
    run.cur_stage = s;
    run.path = {s};
    screen_open(race_screen_create());
    screen_apply_pending();
    return 1;
}

// Starts recording at the next step, on the step clock (call it just before the screen
// the run starts from opens).
EMSCRIPTEN_KEEPALIVE void probe_record() {
    trace = Trace::record;
    trace_step = 0;
    keys.clear();
    digests.clear();
    web_key_watch(on_key);
    web_lockstep(true);
}

// The recording as text: "key STEP VK 0|1" and "digest STEP TEXT" lines; recording ends.
EMSCRIPTEN_KEEPALIVE const char* probe_recording() {
    trace = Trace::off;
    text.clear();
    for (const KeyAt& k : keys)
        text += "key " + std::to_string(k.step) + " " + std::to_string(k.vk) + " " + (k.down ? "1" : "0") + "\n";
    for (const auto& [s, d] : digests) text += "digest " + std::to_string(s) + " " + d + "\n";
    return text.c_str();
}

// Plays a recording from the next step: its keys go in at their steps, its digests are
// compared as the run reaches them. 0 when the text is not a recording.
EMSCRIPTEN_KEEPALIVE int probe_replay(const char* rec) {
    keys.clear();
    digests.clear();
    std::istringstream in(rec);
    std::string kind;
    while (in >> kind) {
        long s = 0;
        if (kind == "key") {
            int vk = 0, down = 0;
            if (!(in >> s >> vk >> down)) return 0;
            keys.push_back({s, vk, down != 0});
        } else if (kind == "digest") {
            std::string d;
            in >> s;
            std::getline(in, d);
            if (!in || d.size() < 2) return 0;
            digests.push_back({s, d.substr(1)});
        } else {
            return 0;
        }
    }
    web_key_watch(nullptr);
    web_lockstep(true);
    trace = Trace::replay;
    trace_step = 0;
    next_key = next_digest = 0;
    verdict.clear();
    return 1;
}

// "" while every digest so far matched, else the first difference; the digests compared.
EMSCRIPTEN_KEEPALIVE const char* probe_replay_verdict() { return verdict.c_str(); }
EMSCRIPTEN_KEEPALIVE int probe_replay_compared() { return int(next_digest); }

EMSCRIPTEN_KEEPALIVE int probe_race(int c, int s) { return probe_race_at(c, s, 1); }

// A key change for the next step (virtual-key code as the save file stores it).
EMSCRIPTEN_KEEPALIVE void probe_key(int vk, int down) { queued.push_back({vk, down != 0}); }
EMSCRIPTEN_KEEPALIVE void probe_lockstep() { web_lockstep(true); }
// The audio screen with the player's own music chosen, for looking at what a page says.
EMSCRIPTEN_KEEPALIVE void probe_audio_own_music() {
    music_choice = music_choice_custom;
    screen_open(audio_screen_create());
    screen_apply_pending();
}
EMSCRIPTEN_KEEPALIVE int probe_touch_active() { return touch_active() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int probe_fullscreen() { return window_fullscreen() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int probe_paused() { return run.paused ? 1 : 0; }
// Holds the animation frames (a hidden tab gets none) or lets them run again.
EMSCRIPTEN_KEEPALIVE void probe_hold(int on) {
    if (on) emscripten_pause_main_loop();
    else emscripten_resume_main_loop();
}
EMSCRIPTEN_KEEPALIVE int probe_sound_waiting() { return audio_dev_waiting() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void probe_autopilot(int on) {
    if (on) autopilot_on(AutopilotConfig{});
    else autopilot_off();
    // The autopilot installs itself as the input source; the probe keeps counting and
    // ticks it.
    game_input_source(count_step);
}

EMSCRIPTEN_KEEPALIVE const char* probe_digest() {
    text = digest_format(state_digest());
    return text.c_str();
}

// Stops the animation frames; from then on the test runs frames itself, one step and one
// drawn frame each, as the headless tools do.
EMSCRIPTEN_KEEPALIVE void probe_manual() { emscripten_cancel_main_loop(); }
EMSCRIPTEN_KEEPALIVE void probe_run(int n) {
    for (int i = 0; i < n; ++i) {
        platform_pump();
        game_step();
        game_draw();
    }
}

// The race frame of bench/bench_race.cpp in the page: the busiest stage of cup c at the
// highest difficulty, the autopilot driving, n frames of one step and one drawn (and
// shown) frame each, timed one by one. "mean median p95 max" in milliseconds, and the stage.
EMSCRIPTEN_KEEPALIVE const char* probe_bench_race(int c, int n) {
    track_use_cup(c);
    run.difficulty = 2;
    int stage = 0, most = -1;
    for (int i = 0; i < stage_count; ++i)
        if (stage_get(i).traffic > most) most = stage_get(i).traffic, stage = i;
    const auto open_stage = [&] {
        run.mode = RunMode::single;
        run.cur_stage = stage;
        run.path = {stage};
        run.run_time_left = 60;
        screen_open(race_screen_create());
        screen_apply_pending();
        for (int i = 0; i < 240; ++i) game_step();
    };
    probe_manual();
    autopilot_on(AutopilotConfig{});
    game_input_source(count_step);
    open_stage();
    std::vector<double> ms;
    ms.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t0 = emscripten_get_now();
        platform_pump();
        game_step();
        game_draw();
        ms.push_back(emscripten_get_now() - t0);
        if (race.state != RaceState::driving) open_stage();
    }
    autopilot_off();
    game_input_source(count_step);
    double sum = 0;
    for (double v : ms) sum += v;
    std::sort(ms.begin(), ms.end());
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f %s/%d/%d", sum / double(ms.size()), ms[ms.size() / 2],
                  ms[ms.size() * 95 / 100], ms.back(), cup_name(c).c_str(), stage, most);
    text = buf;
    return text.c_str();
}

// The leaderboard as the save file's [online] section names it; a report of a finished
// run and the list of a cup, through the game's own client.
EMSCRIPTEN_KEEPALIVE void probe_online(const char* url, const char* key) {
    online_url = url;
    online_key = key;
}
EMSCRIPTEN_KEEPALIVE void probe_submit(int cup, const char* name, double score) { online_submit(cup, name, score, 0, 0); }
EMSCRIPTEN_KEEPALIVE void probe_fetch(int cup) { online_fetch(cup); }
// "STATE OPEN NAME SCORE" of the cup's loaded list (name "-" when it is empty).
EMSCRIPTEN_KEEPALIVE const char* probe_online_top(int cup) {
    const auto& top = online_top[size_t(cup)];
    const bool any = !top.empty() && !top[0].name.empty();
    text = std::to_string(online_state[size_t(cup)]) + " " + std::to_string(http_open_count()) + " " +
           (any ? top[0].name + " " + std::to_string(long(top[0].score)) : std::string("- 0"));
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int probe_filter() { return filter; }
// The video filter chosen as the options screen chooses it, and the save written.
EMSCRIPTEN_KEEPALIVE int probe_set_filter(int f) {
    filter = VideoFilter(f);
    video_apply();
    return save_store() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double probe_top_score(int c) {
    const ScoreList& l = score_list(c);
    return l.empty() || l[0].name.empty() ? -1 : l[0].score;
}
EMSCRIPTEN_KEEPALIVE const char* probe_top_name(int c) {
    const ScoreList& l = score_list(c);
    text = l.empty() ? "" : l[0].name;
    return text.c_str();
}
// A finished run of the current cup entered as the result screen enters it.
EMSCRIPTEN_KEEPALIVE int probe_score(const char* name, double score) { return score_insert(name, score, 0, 0); }
}
