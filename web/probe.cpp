// The test build's probe (dashvane_probe.js, never the player's page): what the browser
// tests read of the game and the few calls that set up a run, exported to the page.
#include <emscripten.h>

#include <string>

#include "core/game.h"
#include "driving/player.h"
#include "game/frame.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "present/video.h"
#include "progress/save.h"
#include "race/race.h"
#include "support/autopilot.h"
#include "support/digest.h"
#include "track/catalogue.h"

namespace {
long steps = 0;
std::string text;

void count_step() {
    ++steps;
    if (autopilot_active()) autopilot_tick();
}

// Counting starts with the first step of the game.
struct Attach {
    Attach() { game_input_source(count_step); }
} attach;
}  // namespace

// The autopilot drives through the backend it runs on; here that is the raw input of
// this step, which the poll reads next.
void headless_feed(const ScriptEvent& e) {
    if (e.kind == ScriptEvent::press || e.kind == ScriptEvent::release)
        input_raw_key(e.code, e.kind == ScriptEvent::press);
}

extern "C" {
// Steps run since the start (every step runs the input source once).
EMSCRIPTEN_KEEPALIVE double probe_steps() { return double(steps); }
EMSCRIPTEN_KEEPALIVE double probe_frames() { return double(platform_frame_index()); }
EMSCRIPTEN_KEEPALIVE double probe_speed() { return pl.speed; }
EMSCRIPTEN_KEEPALIVE const char* probe_screen() { return screen_current_name(); }

// Opens stage s of cup c at difficulty 1, as the stage menu would.
EMSCRIPTEN_KEEPALIVE int probe_race(int c, int s) {
    if (c < 0 || c >= cup_count() || s < 0 || s >= stage_count) return 0;
    track_use_cup(c);
    run.difficulty = 1;
    run.mode = RunMode::single;
    run.cur_stage = s;
    run.path = {s};
    screen_open(race_screen_create());
    return 1;
}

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

EMSCRIPTEN_KEEPALIVE int probe_filter() { return filter; }
// The video filter chosen as the options screen chooses it, and the save written.
EMSCRIPTEN_KEEPALIVE int probe_set_filter(int f) {
    filter = f;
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
