// Autopilot: reads the car and the road ahead, presses the bound keys like a player would.
#include "support/autopilot.h"
#include <algorithm>
#include <cmath>
#include "core/game.h"
#include "core/util.h"
#include "driving/player.h"
#include "game/frame.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "road/road.h"
#include "track/build.h"
#include "traffic/traffic.h"

namespace {
AutopilotConfig config;
bool active = false;

// Through the headless backend, so that a recording keeps the keys.
void hold(int action, bool down) {
    int vk = bind_key[size_t(action)];
    if (vk <= 0) return;
    if (kb_held(vk) == down) return;
    ScriptEvent e;
    e.kind = down ? ScriptEvent::press : ScriptEvent::release;
    e.code = vk;
    headless_feed(e);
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

// Where to drive through the traffic ahead. Each line (the three lanes and the car's own)
// is rated by the time left before the car would reach the nearest car in it; moving over
// costs a little, so the car does not swerve for a car far off, and a line counts only if
// the car can get across to it before running into anything on the way.
struct Line {
    double x;
    double time;  // seconds until the car meets traffic on this line
};
constexpr double body_reach = 800;  // gap (from 450 behind the car) at which bodies touch

// Seconds until the car meets the first car that is in line x or about to move into it
// (a car signalling or sliding counts on both its lines).
double time_to(double z, double x, double width) {
    double best = 1e9;
    for (const TrafficCar& c : cars) {
        if (!c.active || c.fade < 1) continue;
        const double dz = c.z - z;
        if (dz < 0 || dz > 12000) continue;
        const double reach = width + c.half_w;
        const double heading = c.moving ? c.target_off : (c.blink_t > 0 ? c.pending : c.off);
        if (std::abs(c.off - x) >= reach && std::abs(heading - x) >= reach) continue;
        const double room = dz - body_reach;
        const double closing = pl.speed - c.spd;
        const double t = room <= 0 ? 0 : (closing <= 1 ? 1e6 : room / closing);
        best = std::min(best, t);
    }
    return best;
}

Line weave(double preferred, double pw) {
    const double pz = pl.pos + player_car_ahead - 450;
    const double lat = std::max(0.3, 2.9 * pl.speed / full_speed * std::max(0.1, run.veh.steer));
    const double own = std::clamp(pl.x, lane_offset(0), lane_offset(2));
    const double xs[] = {own, preferred, lane_offset(0), lane_offset(1), lane_offset(2)};
    Line best{own, 0};
    double best_score = -1e18;
    for (double x : xs) {
        double t = time_to(pz, x, pw + 0.08);
        // On the way across, every part of the path must be reached before its traffic.
        for (int k = 1; k <= 4; ++k) {
            const double s = pl.x + (x - pl.x) * k / 4.0;
            const double need = std::abs(s - pl.x) / lat + 0.1;
            if (time_to(pz, s, pw + 0.04) < need) t = 0;
        }
        const double score = std::min(t, 3.0) - std::abs(x - pl.x) * 0.3 - std::abs(x - preferred) * 0.05;
        if (score > best_score) {
            best_score = score;
            best = {x, t};
        }
    }
    return best;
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
    for (int a : {int(act_gas), int(act_brake), int(act_left), int(act_right), int(act_drift)}) hold(a, false);
}

bool autopilot_active() { return active; }

void autopilot_tick() {
    if (!active) return;
    if (segs.empty()) {
        hold(act_gas, true);
        hold(act_brake, false);
        return;
    }

    // Before the fork the car moves over to the chosen branch; the thirds of the road
    // pick it, so the middle of a third is a safe aim.
    const int seg = road_find_segment(pl.pos + 1750).index;
    double target = config.lane;
    bool lift = false, brake = false;
    if (goal_seg > 0 && seg >= fork_start - 60) {
        target = config.fork_side * 0.66;
    } else {
        // Traffic decides the line until the run-in to the fork, which carries none.
        const int spr = run.veh.img.empty() ? -1 : sprite_get(run.veh.img);
        const Line line = weave(target, vehicle_half_width(spr, 0.82 * run.veh.size));
        target = line.x;
        // Lift off, then brake, when even the best line is about to be blocked.
        lift = line.time < 1.2;
        brake = line.time < 0.7;
    }
    hold(act_gas, !lift);
    hold(act_brake, brake);

    const double p = pl.speed / full_speed;
    if (p <= 0.01) {
        hold(act_left, false);
        hold(act_right, false);
        return;
    }
    // Wanted lateral speed: close the gap to the target and cancel the push of the bend
    // under the camera; steer at full rate when that is worth more than a tenth of the full rate.
    const double push = 2 * p * curve_ahead(pl.pos) * 0.13;
    const double wanted = std::clamp((target - pl.x) * 3.0, -2.0, 2.0) + push;
    const double rate = 2.9 * p * std::max(0.1, run.veh.steer);
    hold(act_right, wanted > rate * 0.1);
    hold(act_left, wanted < -rate * 0.1);
    hold(act_drift, config.use_turbo && pl.turbo_chg >= 1);
}
