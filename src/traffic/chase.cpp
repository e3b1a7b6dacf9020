// Chase mode: the computer driver on either side, its traffic and rams, the end of the
// chase and the helicopter over the runner.
#include "traffic/chase.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "core/util.h"
#include "driving/player.h"
#include "driving/player_draw.h"
#include "driving/vehicle.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "progress/save.h"
#include "road/road.h"
#include "theme/theme.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "traffic/traffic.h"

Rival rival;
ChaseHooks chase_hooks;

int chase_side = 0;
int chase_stage = 0;
int chase_rams = 0;
double chase_cd = 0;
int chase_over = 0;
double chase_bump = 0;
double heli_t = 0;

namespace {

constexpr double car_ahead = 1750;           // world units from pos to where a car stands
constexpr double runner_near = 120;          // lead (world units) below which the runner flees flat out
constexpr double runner_span = 1280;         // from there to half speed at a lead of 1400
constexpr double cop_sit = 70;               // the patrol bot aims to sit this far behind
constexpr double cop_catch = 1400;           // lead error at which it pushes hardest
constexpr double cop_push = 0.55 * full_speed;  // most it goes above or below the player's speed
constexpr double cop_over_top = 1.06;        // share of its top speed it may reach
constexpr double stun_pace = 0.55;           // share of the target while stunned
constexpr double bot_accel = 10800;          // world units per second per second
constexpr double lane_wait = 1.6;            // seconds between lane choices, plus up to lane_wait_rand
constexpr double lane_wait_rand = 1.8;
constexpr double seek_reach = 308;           // world units: the patrol bot steers straight at the player
constexpr double seek_rate = 1.0625;         // half-widths per second while it does
constexpr double lane_rate = 0.85;           // half-widths per second toward its lane
constexpr double bot_edge = 0.95;            // the bot stays within this lateral offset
constexpr double push_edge = 1.1;            // a rammed car is pushed no further out than this
constexpr double lane_look_back = 400;       // a lane holds a car from this far behind the bot
constexpr double lane_look_ahead = 900;      // to this far ahead
constexpr double lane_room = 1.35;           // widths the bot wants clear beside a car
constexpr double hit_width = 0.94;           // share of the two widths that touches
constexpr double hit_wait = 1.1;             // seconds the traffic car cannot be hit again
constexpr double hit_slow = 0.55;            // share of the speed kept after a hit
constexpr double hit_back = 40;              // world units the bot drops back
constexpr double hit_shove = 0.26;           // half-widths it is pushed aside
constexpr double hit_rethink = 0.4;          // seconds until it picks a lane again
constexpr double ram_slow = 0.72;            // share of the runner's speed kept after a ram
constexpr double ram_shove = 0.22;           // half-widths a rammed car is pushed aside
constexpr double ram_back = 90;              // world units the runner bot drops back
constexpr double ram_shake = 3;              // pixels of shake on the player's car

// Lanes the bot tries after the one it chose: right, left, two right, two left.
constexpr int lane_tries[] = {1, -1, 2, -2};

int sign_or_zero(double v) { return (v > 0) - (v < 0); }

double bot_width(const Rival& r) {
    return vehicle_half_width(r.spr, rival_car_size * vehicle_get(r.veh).size);
}

bool traffic_solid(const TrafficCar& c) { return c.active && c.fade >= 1; }

void bot_pick_lane(Rival& r) {
    r.lane_t = lane_wait + rng_real(lane_wait_rand);
    const int want = chase_player_is_runner() ? lane_nearest(pl.x) : rng_int(lane_count - 1);
    if (chase_lane_free(r, want)) {
        r.lane = want;
        return;
    }
    for (int d : lane_tries) {
        const int l = want + d;
        if (l >= 0 && l < lane_count && chase_lane_free(r, l)) {
            r.lane = l;
            return;
        }
    }
}

void bot_steer(Rival& r, double gap, double dt) {
    if (chase_player_is_runner() && std::abs(gap) < seek_reach && r.hold <= 0)
        r.x = approach(r.x, std::clamp(pl.x, -bot_edge, bot_edge), seek_rate * dt);
    else
        r.x = approach(r.x, lane_offset(r.lane), lane_rate * dt);
    r.x = std::clamp(r.x, -bot_edge, bot_edge);
}

void bot_pose(Rival& r) {
    const double lean = std::clamp((lane_offset(r.lane) - r.x) * 4, -1.0, 1.0);
    const int pose = 3 + int(std::lround(lean * 3));
    const int phase = int(std::fmod(std::floor(sys_ms() / 60), 2.0));
    r.frm = vehicle_frame(pose, phase);
}

// The verdict and its bookkeeping, once: a decided chase keeps its verdict.
void settle(int result) {
    if (chase_over != 0) return;
    chase_over = result;
    rival.active = false;
    stat_duels += 1;
    if (result == 1) stat_wins += 1;
    save_store();
    run.ending = -1;
    run.result_ok = result == 1;
}

}  // namespace

void chase_init() {
    chase_side = 0;
    chase_stage = 0;
    chase_rams = 0;
    chase_cd = 0;
    chase_over = 0;
    chase_bump = 0;
    heli_t = 0;
}

namespace {
// The run is a chase (mode 3).
bool chase_on() { return run.mode == RunMode::chase; }
}  // namespace

bool chase_player_is_runner() { return chase_side == 0; }

int chase_vehicle_for(int side) {
    const char* img = side == 0 ? "spr_lambo" : "spr_car3";
    for (int i = 0; i < int(veh_all.size()); ++i)
        if (veh_all[size_t(i)].img == img) return i;
    return 0;
}

void chase_begin() {
    chase_side = std::clamp(chase_side, 0, 1);
    chase_stage = std::clamp(chase_stage, 0, stage_count - 1);
    stage_run_begin(RunMode::chase, chase_stage);
    chase_rams = 0;
    chase_cd = 0;
    chase_over = 0;
    chase_bump = 0;

    vehicle_set(chase_vehicle_for(chase_side));

    Rival& r = rival;
    r.veh = chase_vehicle_for(1 - chase_side);
    r.spr = sprite_get(vehicle_get(r.veh).img);
    r.name = L(chase_player_is_runner() ? "chase_cop" : "chase_runner");
    r.x = 0;
    r.spd = 0;
    r.kmh = 0;
    r.frm = 0;
    r.flags = 0;
    r.stun = 0;
    r.active = true;
    r.finished = false;
    if (chase_player_is_runner()) {
        r.pos = 0;
        r.lane = 0;
        r.x = lane_offset(0);
        r.hold = chase_start_hold;
        chase_cd = chase_start_grace;
    } else {
        r.pos = chase_runner_lead;
        r.spd = chase_runner_start;
        r.lane = 1;
        r.hold = 0;
    }
    r.lane_t = 1;
}

double chase_bot_target(const Rival& r, double gap) {
    const double top = full_speed * vehicle_get(r.veh).top;
    if (chase_player_is_runner()) {
        const double chase_error = std::clamp((-cop_sit - gap) / cop_catch, -1.0, 1.0);
        return std::clamp(pl.speed + chase_error * cop_push, 0.0, top * cop_over_top);
    }
    const double t = std::clamp((gap - runner_near) / runner_span, 0.0, 1.0);
    return top * (1 - 0.5 * t);
}

void chase_bot_update(double dt) {
    Rival& r = rival;
    if (!r.active || chase_over != 0) return;
    const double gap = r.pos - pl.pos;

    double target = chase_bot_target(r, gap);
    r.hold = std::max(0.0, r.hold - dt);
    if (r.hold > 0) target = 0;
    r.stun = std::max(0.0, r.stun - dt);
    if (r.stun > 0) target *= stun_pace;

    r.spd = approach(r.spd, target, bot_accel * dt);
    r.kmh = speed_kmh(r.spd);
    r.pos += r.spd * dt;

    r.lane_t -= dt;
    if (r.lane_t <= 0 && r.stun <= 0) bot_pick_lane(r);

    bot_steer(r, gap, dt);
    bot_pose(r);
    chase_bot_traffic(r, dt);

    chase_cd = std::max(0.0, chase_cd - dt);
    if (chase_cd <= 0 && std::abs(r.pos - pl.pos) < chase_ram_reach_z && std::abs(r.x - pl.x) < chase_ram_reach_x)
        chase_ram();

    const double goal = goal_seg * road_seg_len;
    if (chase_player_is_runner()) {
        if (pl.pos >= goal) chase_finish(1);
        if (chase_rams >= chase_rams_to_stop) chase_finish(2);
    } else {
        if (r.pos >= goal) chase_finish(2);
        if (chase_rams >= chase_rams_to_stop) chase_finish(1);
    }
}

bool chase_lane_free(const Rival& r, int lane) {
    const double off = lane_offset(lane);
    const double rw = bot_width(r);
    const double rz = r.pos + car_ahead;
    for (const TrafficCar& c : cars) {
        if (!traffic_solid(c)) continue;
        const double dz = c.z - rz;
        if (dz < -lane_look_back || dz > lane_look_ahead) continue;
        if (std::abs(off - c.off) < (rw + c.half_w) * lane_room) return false;
    }
    return true;
}

void chase_bot_traffic(Rival& r, double /*dt*/) {
    if (r.stun > 0) return;
    const double rz = r.pos + car_ahead;
    const double rw = bot_width(r);
    for (TrafficCar& c : cars) {
        if (!traffic_solid(c) || c.hit_cd > 0) continue;
        if (std::abs(c.z - rz) >= (400 + c.len) / 2) continue;
        if (std::abs(r.x - c.off) >= (rw + c.half_w) * hit_width) continue;
        c.hit_cd = hit_wait;
        r.stun = chase_stun_len;
        r.spd *= hit_slow;
        r.pos -= hit_back;
        const double s = r.x - c.off + 0.001 < 0 ? -1 : 1;
        r.x = std::clamp(r.x + s * hit_shove, -bot_edge, bot_edge);
        r.lane = lane_nearest(r.x);
        r.lane_t = hit_rethink;
        return;
    }
}

void chase_ram() {
    Rival& r = rival;
    chase_rams += 1;
    chase_cd = chase_ram_wait;
    chase_bump = chase_bump_len;
    sfx_play("snd_crash", 5);
    if (chase_player_is_runner()) {
        player_slow_to(ram_slow);
        pl.x = std::clamp(pl.x + sign_or_zero(pl.x - r.x) * ram_shove, -push_edge, push_edge);
        pl.bump = ram_shake;
        r.stun = chase_stun_len;
    } else {
        r.pos -= ram_back;
        r.x = std::clamp(r.x + sign_or_zero(r.x - pl.x) * ram_shove, -push_edge, push_edge);
    }
}

void chase_finish(int result) {
    if (chase_over != 0) return;
    run.run_dist += pl.pos;
    // The score driven in the chase is the run's score on the result screen.
    run.run_score = pl.score;
    settle(result);
    audio_stop_sound(sfx_id("snd_engine"));
    run.eng = -1;
    if (chase_hooks.result_screen) screen_open(chase_hooks.result_screen());
}

void chase_goal_reached() { settle(chase_player_is_runner() ? 1 : 2); }

ChaseHeli chase_heli_place(double x, double y, double scale, double t) {
    ChaseHeli h;
    if (scale <= 0.02) return h;
    h.shown = true;
    h.x = x + std::sin(1.7 * t) * 18 * scale;
    h.y = y - (100 + std::sin(2.3 * t) * 8) * scale;
    h.scale = std::max(0.28, 0.8 * scale);
    return h;
}

void chase_heli_draw(double rival_sx, double rival_sy, double rival_scale) {
    if (!chase_on()) return;
    heli_t += step_dt;
    double x = 0, y = 0, scale = 0;
    if (chase_player_is_runner()) {
        const PlayerAnchor an = player_anchor();
        x = 160;
        y = an.y;
        scale = an.scale;
    } else {
        if (!rival.active || rival_sx < 0) return;
        x = rival_sx;
        y = rival_sy;
        scale = rival_scale;
    }
    const ChaseHeli h = chase_heli_place(x, y, scale, heli_t);
    if (!h.shown) return;

    if (theme_is_night(theme.id)) {
        const double top = h.y + 6 * h.scale;
        const GfxBlend keep = gfx_blend();
        gfx_set_blend(GfxBlend::add);
        gfx_sprite(sprite_get("spr_spotlight"), 0, float(h.x), float(top), float(1.6 * h.scale),
                   float((y - top) / 120), 0, 0xFFFFFF, 0.7f);
        gfx_set_blend(keep);
    }
    const int frame = int(std::fmod(std::floor(sys_ms() / 60), 8.0));
    gfx_sprite(sprite_get("spr_heli"), frame, float(h.x), float(h.y), float(h.scale), float(h.scale));
}
