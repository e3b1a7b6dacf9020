// The driving model: gears, speed, steering, off-road and water barrier, turbo, horn
// actions, scenery crashes and spins, the reset button, the roll-out and the car's pose.
#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "core/game.h"
#include "core/util.h"
#include "driving/player.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "road/road.h"
#include "theme/theme.h"
#include "track/catalogue.h"

namespace {

constexpr double lo_ceiling = full_speed * 0.62;   // 7440; p = speed / full_speed
constexpr double turbo_ceiling = 1.2;         // factor on the ceiling while the turbo burns
constexpr double hard_limit = full_speed * 1.22;   // 14640: nothing above survives an acceleration step
constexpr double fall_back = 10800;           // per second, toward the ceiling when above it
constexpr double upshift_at = lo_ceiling * 0.94;
constexpr double downshift_at = lo_ceiling * 0.72;
constexpr double gas_accel = full_speed / 4.2;     // per second, in HI
constexpr double lo_accel = 1.9;              // factor on gas_accel in LO
constexpr double brake_accel = -7500;
constexpr double coast_accel = -2000;
constexpr double steer_rate = 2.9;            // half-widths per second at full speed
constexpr double steer_smooth = 5;            // per second, the pose follows the input
constexpr double centrifugal = 0.13;          // x 2 x curve x p half-widths per second
constexpr double offroad_ceiling = full_speed / 3.4;
constexpr double offroad_pull = full_speed / 1.9;  // per second
constexpr double x_limit = 2.4;
constexpr double turbo_len = 10;              // seconds
constexpr double charge_time = 20;            // seconds at full speed from empty to full
constexpr double spin_base = 1.9;             // seconds, x the vehicle's spin factor
constexpr double protect_len = 1.4;           // seconds without crashes after spin or reset
constexpr double score_per_unit = 0.0009;
constexpr double scenery_reach = 1.25;        // |x| below it cannot touch roadside scenery
constexpr double scenery_min_speed = 1800;
constexpr double scenery_half_width = 0.32;   // half-widths either side of a sprite's line
constexpr double outro_brake = full_speed * 0.34;  // 4080 per second
constexpr double outro_apron_x = 1.45;

int snd(const char* name) { return sfx_id(name); }
bool skid_playing() { return audio_sound_playing(snd("snd_skid")); }
void skid_stop() { audio_stop_sound(snd("snd_skid")); }

// Horn button of the chosen vehicle: siren switch, or traffic dodge plus shout, time-jump
// flash or plain horn.
void horn_action() {
    const VehicleDef& v = run.veh;
    if (v.siren) {
        run.siren_on = !run.siren_on;
        if (run.siren_on)
            sfx_play("snd_siren", 6, true);
        else
            audio_stop_sound(snd("snd_siren"));
        return;
    }
    if (player_hooks.traffic_horn_dodge) player_hooks.traffic_horn_dodge();
    if (v.gesture) {
        if (pl.gest <= 0) {
            pl.gest = 1.5;
            sfx_play("snd_shout", 6);
        }
    } else if (v.warp) {
        if (pl.warp <= 0) {
            pl.warp = 1.2;
            sfx_play("snd_plasma", 6);
        }
    } else {
        sfx_play("snd_horn", 6);
    }
}

// Holds the car at the water's edge; pressing against it costs 1 % of the speed a step.
void water_barrier() {
    const WaterSide w = theme.water_side;
    if (w == WaterSide::none) return;
    double limit = theme.water_off - 0.1;
    bool left = water_on(w, -1);
    bool right = water_on(w, 1);
    if (left && pl.x < -limit) {
        pl.x = -limit;
        pl.speed *= 0.99;
        pl.bump = 2.6;
    }
    if (right && pl.x > limit) {
        pl.x = limit;
        pl.speed *= 0.99;
        pl.bump = 2.6;
    }
}

// Ceiling of the current gear: 7440 in LO or 12000 in HI, x 1.2 while the turbo burns,
// x the vehicle's top factor.
double player_max_speed() {
    double base = pl.gear == 0 ? lo_ceiling : full_speed;
    double boost = pl.turbo > 0 ? turbo_ceiling : 1.0;
    return base * boost * run.veh.top;
}

// Defined further down.
void player_check_scenery(const Segment& seg);
}  // namespace

void player_update(double dt, bool control) {
    // The segment under the camera, not under the car: its bend and its scenery count.
    const Segment& seg = road_find_segment(pl.pos);
    pl.safe = std::max(0.0, pl.safe - dt);

    if (pl.spin > 0) {
        pl.spin -= dt;
        pl.speed = 0;
        pl.steer = 0;
        pl.bump = std::sin(pl.spin * 26) * 1.4;
        pl.x = approach(pl.x, 0, 2.2 * dt);
        if (pl.spin <= 0) {
            pl.x = 0;
            pl.safe = protect_len;
        }
        return;
    }

    const double p = pl.speed / full_speed;  // before this step's acceleration
    const int steer_in = control ? int(k_right) - int(k_left) : 0;
    const bool gas = control && k_gas;
    const bool brake = control && k_brake;
    const bool turbo_button = control && k_drift;

    if (control) {
        if (pl.gear == 0 && pl.speed > upshift_at) {
            pl.gear = 1;
            sfx_play("snd_gear", 5);
        } else if (pl.gear == 1 && pl.speed < downshift_at) {
            pl.gear = 0;
            sfx_play("snd_gear", 5);
        }
    }

    pl.gest = std::max(0.0, pl.gest - dt);
    pl.warp = std::max(0.0, pl.warp - dt);
    if (control && k_horn_pressed) horn_action();

    const double top = player_max_speed();
    double a = coast_accel;
    if (brake)
        a = brake_accel;
    else if (gas)
        a = gas_accel * (pl.gear == 0 ? lo_accel : 1.0) * run.veh.accel;
    pl.speed = std::clamp(pl.speed + a * dt, 0.0, std::max(top, hard_limit));
    if (pl.speed > top) pl.speed = approach(pl.speed, top, fall_back * dt);

    if (cheat_on("zoombrixel")) {
        pl.turbo_chg = 1;
        if (pl.turbo > 0) pl.turbo = turbo_len;
    }
    pl.turbo = std::max(0.0, pl.turbo - dt);
    if (pl.turbo <= 0) pl.turbo_chg = std::min(1.0, pl.turbo_chg + dt * p / charge_time);
    if (turbo_button && pl.turbo <= 0 && pl.turbo_chg >= 1) {
        pl.turbo = turbo_len;
        pl.turbo_chg = 0;
        sfx_play("snd_boost", 6);
    }

    if (!pl.offroad && skid_playing()) skid_stop();

    pl.steer = approach(pl.steer, steer_in, steer_smooth * dt);
    // The raw input steers, scaled by speed: nothing moves at standstill.
    pl.x += steer_in * steer_rate * dt * p * run.veh.steer;
    // A right-hand bend (positive curve) pushes the car outward, to the left.
    pl.x -= dt * 2 * p * seg.curve * centrifugal;

    pl.offroad = std::fabs(pl.x) > 1;
    if (pl.offroad) {
        pl.bump = std::sin(pl.pos * 0.06) * 2.2 * std::min(1.0, p * 2);
        if (pl.speed > offroad_ceiling) pl.speed = approach(pl.speed, offroad_ceiling, offroad_pull * dt);
        if (p > 0.25 && !skid_playing()) sfx_play("snd_skid", 4, true);
        player_check_scenery(seg);
    } else {
        pl.bump = approach(pl.bump, 0, 12 * dt);
    }

    pl.x = std::clamp(pl.x, -x_limit, x_limit);
    water_barrier();

    pl.pos += pl.speed * dt;
    pl.score += pl.speed * dt * score_per_unit * stage_score_mult();
    stat_dist += pl.speed * dt;
}

namespace {
// Crash test against the scenery of seg; called by player_update while off the road.
void player_check_scenery(const Segment& seg) {
    if (std::fabs(pl.x) < scenery_reach || pl.speed < scenery_min_speed) return;
    if (cheat_on("wisperghold")) return;
    for (const RoadSprite& s : seg.sprites) {
        if (std::fabs(s.off - pl.x) < scenery_half_width) {
            // Spin away from the obstacle; level with it counts as right of it.
            player_crash(pl.x - s.off + 0.001);
            return;
        }
    }
}
}  // namespace

void player_set_speed(double speed) { pl.speed = speed; }

void player_slow_to(double share) { pl.speed *= share; }

void player_brake(double rate, double dt) { pl.speed = approach(pl.speed, 0, rate * dt); }

void player_crash(double dir) {
    if (pl.spin > 0 || pl.safe > 0) return;
    pl.spin_len = spin_base * run.veh.spin;
    pl.spin = pl.spin_len;
    pl.spin_dir = dir >= 0 ? 1 : -1;
    pl.speed = 0;
    pl.turbo = 0;  // the charge stays
    run.crashes += 1;
    award_note_crash();
    skid_stop();
    sfx_play("snd_crash", 8);
}

void player_recover() {
    pl.x = 0;
    pl.turbo = 0;
    pl.spin = 0;
    pl.safe = protect_len;
    pl.steer = 0;
    pl.bump = 0;
    pl.offroad = false;
    skid_stop();
    if (player_hooks.traffic_clear_around) player_hooks.traffic_clear_around(pl.pos);
}

void player_outro(double dt) {
    pl.turbo = 0;
    pl.turbo_chg = 0;
    skid_stop();
    pl.speed = approach(pl.speed, 0, outro_brake * dt);
    if (pl.speed < 48) pl.speed = 0;
    const double p = pl.speed / full_speed;
    const Segment& seg = road_find_segment(pl.pos);
    pl.x -= dt * 2 * p * seg.curve * centrifugal;
    pl.x = approach(pl.x, outro_apron_x, 0.85 * dt);
    pl.steer = approach(pl.steer, std::clamp((outro_apron_x - pl.x) * 4, -1.0, 1.0), 4 * dt);
    pl.offroad = false;
    if (pl.x > 1.05 && pl.speed > 0)
        pl.bump = std::sin(pl.pos * 0.06) * 1.6;
    else
        pl.bump = approach(pl.bump, 0, 12 * dt);
    pl.pos += pl.speed * dt;
}

PlayerSprite player_sprite() {
    PlayerSprite out;
    out.spr = run.veh.img.empty() ? -1 : sprite_get(run.veh.img);
    int phase = 0;
    if (pl.speed > 120) {
        double rate = 3 + pl.speed / full_speed * 9;  // phases per second
        double period = std::floor(1000 / rate);
        phase = int(std::fmod(std::floor(sys_ms() / period), 2.0));
    }
    int pose = 3 + int(std::lround(std::clamp(pl.steer, -1.0, 1.0) * 3));
    out.frm = vehicle_frame(pose, phase);
    return out;
}
