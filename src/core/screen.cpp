// The run state and the current screen, with changes deferred to the end of the frame.
#include <cstdio>
#include "core/game.h"

RunState run;
bool pad_ok = false;
bool input_lock = false;

void run_defaults() {
    run.mode = RunMode::cup;
    run.stage_pick = 0;
    run.select_row = 0;
    run.cur_stage = 0;
    run.path = {0};
    run.new_veh = -1;
    run.run_score = 0;
    run.run_time = 0;
    run.crashes = 0;
    run.run_dist = 0;
    run.difficulty = 1;
}

namespace {
std::unique_ptr<Screen> current;
std::unique_ptr<Screen> pending;
}  // namespace

void screen_open(std::unique_ptr<Screen> s) { pending = std::move(s); }
Screen* screen_current() { return current.get(); }
const char* screen_current_name() { return current ? current->name() : ""; }

bool screen_apply_pending() {
    if (!pending) return false;
    // The old screen lives until here, so the rest of its step could still use it.
    current = std::move(pending);
    current->create();
    return true;
}

void screen_reset() {
    pending.reset();
    current.reset();
}
