// Traffic behaviour: the step of the whole pool (speed, following, lane changes, making
// way, the wall rule, fading and respawning), overlaps, the horn and the siren, the
// risky-takeover bonus and collisions with the player's car.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "audio/audio.h"
#include "core/game.h"
#include "core/hooks.h"
#include "core/util.h"
#include "driving/player.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "track/catalogue.h"
#include "traffic/traffic.h"

namespace {
// Defined further down.
bool siren_active();
bool traffic_yield_to_siren(TrafficCar& car, double x);

constexpr double blink_period_ms = 260;
constexpr double slide_rate = 0.55;       // half-widths per second
constexpr double slide_done = 0.02;       // a slide ends this close to its target
constexpr double siren_reach = 9000;      // world units beyond the camera
constexpr double brake_rate = 6600;       // world units per second^2 behind a car
constexpr double accel_rate = 1440;       // world units per second^2 otherwise
constexpr double follow_base = 360;       // world units kept at equal speed
constexpr double follow_closing = 0.9;    // plus this many seconds of the closing speed
constexpr double follow_close = 220;      // this near, brake harder
constexpr double make_way_reach = 2800;   // world units beyond the camera
constexpr double make_way_line = 0.42;    // half-widths: the car is in the player's line
constexpr double make_way_step = 0.45;    // half-widths the car wants to move aside
constexpr double blink_quick = 0.35;
constexpr double blink_random = 0.75;
constexpr double fade_len = 0.5;          // seconds of fading beyond the clear line
constexpr double overlap_len = 400;       // world units two cars in one line keep at least
constexpr double hit_len = 400;           // world units the player's car counts as long
constexpr double width_narrow = 0.94;     // both widths narrowed by 6 % for hits and bonus
constexpr double bonus_clearance = 0.4;   // half-widths: a pass closer than this pays
constexpr double hit_wait = 1.1;          // seconds before the same car can hit again
constexpr double random_deltas[] = {-0.55, -0.3, 0, 0, 0.3, 0.55};

bool at_rest(const TrafficCar& c) { return c.blink_t <= 0 && !c.moving; }

double player_half_width() {
    const int spr = run.veh.img.empty() ? -1 : sprite_get(run.veh.img);
    return vehicle_half_width(spr, 0.82 * run.veh.size);
}

// Asks the car to move to the lane nearest w, if that way is clear.
void move_toward(TrafficCar& car, double w, double blink) {
    w = std::clamp(w, -lane_step, lane_step);
    if (traffic_lane_clear(car, w)) traffic_request_lane(car, lane_nearest(w), blink);
}

// One step of the speed toward target: hard braking while the car is faster than a group
// over two lanes ahead allows (easing off at 1440 it would run into the group long before
// it slowed, and close the road there), 1440 otherwise.
double ease_speed(double spd, double target, double group_limit, double dt) {
    return approach(spd, target, (spd > group_limit ? brake_rate : accel_rate) * dt);
}

void step_car(TrafficCar& car, double dt) {
    car.hit_cd = std::max(0.0, car.hit_cd - dt);

    if (car.blink_t > 0) {
        car.blink_t -= dt;
        if (car.blink_t <= 0) {
            // Still safe after signalling? Then the slide starts next step.
            if (traffic_gap_after_move(car, car.pending) && traffic_lane_clear(car, car.pending)) {
                car.target_off = car.pending;
                car.lane = car.pending_lane;
                car.moving = true;
            } else {
                car.blink_dir = 0;
            }
        }
    } else if (car.moving) {
        car.off = approach(car.off, car.target_off, slide_rate * dt);
        if (std::abs(car.off - car.target_off) < slide_done) {
            car.moving = false;
            car.blink_dir = 0;
        }
    }

    const double from_cam = car.z - pl.pos;
    const bool yielding = siren_active() && from_cam > 0 && from_cam < siren_reach;
    if (yielding && at_rest(car)) traffic_yield_to_siren(car, pl.x);

    car.slow_t = std::max(0.0, car.slow_t - dt);

    const AheadGroup group = traffic_ahead_group(car.z + 1080, 5.4, car.id);
    const double group_limit = group.lanes >= 2 ? group.slowest * 0.9 : car.spd_want;
    double cap = std::min(car.spd_want, group_limit);
    // A forced slow-down counts from what the car would drive otherwise: in a jam the group
    // cap is already below 35 % of the wish, and a limit from the wish alone would let the
    // car speed up into the wall it is meant to leave.
    if (car.slow_t > 0) cap *= 0.35;

    const CarAhead lead = traffic_car_ahead(car);
    if (lead.idx >= 0) {
        const TrafficCar& front = cars[size_t(lead.idx)];
        const double closing = std::max(0.0, car.spd - front.spd);
        if (lead.gap < follow_base + follow_closing * closing) {
            if (at_rest(car)) traffic_try_overtake(car, front);
            const double k = lead.gap <= follow_close ? 0.85 : 0.96;
            car.spd = approach(car.spd, std::min(cap, front.spd * k), brake_rate * dt);
        } else {
            car.spd = ease_speed(car.spd, cap, group_limit, dt);
        }
    } else {
        const double want = yielding ? car.spd_want * 0.85 : car.spd_want;
        car.spd = ease_speed(car.spd, std::min(cap, want), group_limit, dt);
        if (at_rest(car)) {
            car.timer -= dt;
            if (from_cam > 0 && from_cam < make_way_reach && std::abs(car.off - pl.x) < make_way_line) {
                move_toward(car, car.off > pl.x ? car.off + make_way_step : car.off - make_way_step,
                            blink_quick);
            } else if (car.timer <= 0) {
                car.timer = 3 + rng_real(5);
                const double delta = random_deltas[size_t(rng_int(5))];
                if (delta != 0) move_toward(car, car.off + delta, blink_random);
            }
        }
    }

    static std::vector<double> wall;
    traffic_wall_offsets(car, car.off, wall);
    if (!traffic_gap_exists(wall)) traffic_force_gap(car);

    car.z += car.spd * dt;
}

void pay_takeovers(bool live, double pz, double pw) {
    const bool may_pay = live && pl.spin <= 0 && pl.safe <= 0;
    const bool flat_out = pl.turbo > 0 || pl.speed >= full_speed * run.veh.top * 0.96;
    for (TrafficCar& c : cars) {
        if (!c.active) continue;
        const bool ahead = c.z > pz;
        if (c.was_ahead && !ahead && may_pay && c.fade >= 1 && c.hit_cd <= 0) {
            const double clearance = std::abs(pl.x - c.off) - (pw + c.half_w) * width_narrow;
            if (clearance >= 0 && clearance < bonus_clearance && flat_out && pl.speed > c.spd) {
                const double pts = std::round(100 * stage_score_mult());
                pl.score += pts;
                stat_risky += 1;
                if (core_hooks.popup) core_hooks.popup(c.sx, c.sy, "+" + std::to_string(int(pts)));
                sfx_play("snd_coin", 5);
            }
        }
        c.was_ahead = ahead;
    }
}

void check_collision(bool live, double pz, double pw) {
    if (!live || pl.spin > 0 || pl.safe > 0 || cheat_on("wisperghold")) return;
    for (TrafficCar& c : cars) {
        if (!c.active || c.hit_cd > 0 || c.fade < 1) continue;
        if (std::abs(c.z - pz) >= (hit_len + c.len) / 2) continue;
        if (std::abs(pl.x - c.off) >= (pw + c.half_w) * width_narrow) continue;
        c.hit_cd = hit_wait;
        player_crash(pl.x - c.off + 0.001 >= 0 ? 1 : -1);
        return;
    }
}

// The player drives a car with a siren and has it on.
bool siren_active() { return run.veh.siren && run.siren_on; }
}  // namespace

void traffic_update(double dt, bool live) {
    traffic_read_back_screen();
    run.blink_on = int64_t(std::floor(sys_ms() / blink_period_ms)) % 2 == 0;

    for (TrafficCar& car : cars)
        if (car.active) step_car(car, dt);

    traffic_resolve_overlaps();

    const double clear_line = traffic_clear_line();
    for (TrafficCar& car : cars) {
        if (!car.active) continue;
        traffic_rebucket(car);
        if (car.z > clear_line) {
            car.fade -= dt / fade_len;
            if (car.fade <= 0) traffic_respawn(car);
        } else if (car.z < pl.pos - traffic_behind_limit) {
            traffic_respawn(car);
        }
    }

    const double pz = pl.pos + player_car_ahead;
    const double pw = player_half_width();
    pay_takeovers(live, pz, pw);
    check_collision(live, pz, pw);
}

bool traffic_horn_dodge() {
    const double pz = pl.pos + player_car_ahead;
    int pick = -1;
    double best = 0;
    for (size_t i = 0; i < cars.size(); ++i) {
        const TrafficCar& c = cars[i];
        if (!c.active || c.fade < 1 || !at_rest(c)) continue;
        const double d = c.z - pz;
        if (d < 400 || d > 8000 || std::abs(c.off - pl.x) > 0.55) continue;
        if (pick < 0 || d <= best) {
            pick = int(i);
            best = d;
        }
    }
    if (pick < 0) return false;
    TrafficCar& car = cars[size_t(pick)];
    return traffic_request_side(car, car.off >= pl.x ? 1 : -1);
}

namespace {
// A car in the siren's line asks for the nearest clear lane out of it; true when the
// change was granted.
bool traffic_yield_to_siren(TrafficCar& car, double x) {
    constexpr double siren_line = 0.56;
    if (std::abs(car.off - x) >= siren_line) return false;
    int pick = -1;
    for (int l = 0; l < lane_count; ++l) {
        if (l == car.lane) continue;
        const double o = lane_offset(l);
        if (std::abs(o - x) < siren_line || !traffic_lane_clear(car, o, 8, 3)) continue;
        if (pick < 0 || std::abs(o - car.off) < std::abs(lane_offset(pick) - car.off)) pick = l;
    }
    if (pick < 0) return false;
    return traffic_request_lane(car, pick, blink_quick);
}
}  // namespace

void traffic_resolve_overlaps() {
    // One pass over the pairs can push a car back into one it was already compared with
    // (three cars in a line, listed rear to front), so passes repeat until none overlaps.
    // Cars only ever move back, so this settles; the bound is a guard.
    const size_t n = cars.size();
    for (size_t pass = 0; pass <= n; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                TrafficCar& a = cars[i];
                TrafficCar& b = cars[j];
                if (!a.active || !b.active) continue;
                if (std::abs(a.off - b.off) >= traffic_line_width) continue;
                if (std::abs(a.z - b.z) >= overlap_len) continue;
                TrafficCar& front = a.z >= b.z ? a : b;
                TrafficCar& rear = a.z >= b.z ? b : a;
                rear.z = front.z - overlap_len;
                rear.spd = std::min(rear.spd, front.spd * 0.92);
                moved = true;
            }
        }
        if (!moved) return;
    }
}
