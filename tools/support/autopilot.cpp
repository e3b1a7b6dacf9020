// Autopilot: reads the car and the road ahead, presses the bound keys like a player would.
#include "support/autopilot.h"
#include <algorithm>
#include <cmath>
#include "core/frame.h"
#include "core/game.h"
#include "driving/player.h"
#include "input/input.h"
#include "platform/input.h"
#include "road/road.h"
#include "track/build.h"

namespace {
AutopilotConfig config;
bool active = false;

void hold(int action, bool down) {
    int vk = bind_key[size_t(action)];
    if (vk <= 0) return;
    if (kb_held(vk) != down) input_raw_key(vk, down);
}

// Mean curvature of the segments the car is about to drive over.
double curve_ahead(double pos) {
    if (segs.empty()) return 0;
    const int first = road_find_segment(pos).index;
    double sum = 0;
    int n = 0;
    for (int i = first; i < first + 8 && i < int(segs.size()); ++i, ++n) sum += segs[size_t(i)].curve;
    return n ? sum / n : 0;
}
}  // namespace

void autopilot_on(const AutopilotConfig& cfg) {
    config = cfg;
    active = true;
    game_input_source(autopilot_tick);
}

void autopilot_off() {
    active = false;
    game_input_source(nullptr);
    for (int a : {int(act_gas), int(act_left), int(act_right), int(act_drift)}) hold(a, false);
}

bool autopilot_active() { return active; }

void autopilot_tick() {
    if (!active) return;
    hold(act_gas, true);
    hold(act_brake, false);
    if (segs.empty()) return;

    // Before the fork the car moves over to the chosen branch; the thirds of the road
    // pick it, so the middle of a third is a safe aim.
    const int seg = road_find_segment(pl.pos + 1750).index;
    double target = config.lane;
    if (goal_seg > 0 && seg >= fork_start - 60) target = config.fork_side * 0.66;

    const double p = pl.speed / 12000.0;
    if (p <= 0.01) {
        hold(act_left, false);
        hold(act_right, false);
        return;
    }
    // Wanted lateral speed: close the gap to the target and cancel the push of the bend
    // under the camera; steer at full rate only when that is worth more than half a step.
    const double push = 2 * p * curve_ahead(pl.pos) * 0.13;
    const double wanted = std::clamp((target - pl.x) * 3.0, -2.0, 2.0) + push;
    const double rate = 2.9 * p * std::max(0.1, run.veh.steer);
    hold(act_right, wanted > rate * 0.35);
    hold(act_left, wanted < -rate * 0.35);
    hold(act_drift, config.use_turbo && pl.turbo_chg >= 1);
}
