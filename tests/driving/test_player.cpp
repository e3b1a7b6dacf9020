// Tests of the driving model on hand-laid road: speed, gears and steering per step, the
// turbo, the water barrier, scenery crashes and spins, horn actions, reset and roll-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "core/game.h"
#include "driving/player.h"
#include "driving/vehicle.h"
#include "game/hooks.h"
#include "input/input.h"
#include "platform/platform.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "road/road.h"
#include "theme/theme.h"
#include "track/build.h"
#include "track/catalogue.h"

namespace {

constexpr double dt = 1.0 / 60;
constexpr double gas = 2857.142857142857;  // acceleration in HI at accel factor 1
constexpr int sport = 0, patrol = 2, bike = 3, time_machine = 4;

int dodge_calls = 0, clear_calls = 0;
double clear_z = -1;

struct Keys {
    bool left = false, right = false, gas = false, brake = false, drift = false;
};

void hold(Keys k) {
    k_left = k.left;
    k_right = k.right;
    k_gas = k.gas;
    k_brake = k.brake;
    k_drift = k.drift;
}

void cheat_switch_on(const char* id) {
    const std::vector<CheatDef>& defs = cheat_defs();
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].id == id) cheat_found[i] = cheat_on_flags[i] = true;
    ASSERT_TRUE(cheat_on(id));
}

bool playing(const char* name) { return audio_sound_playing(sfx_id(name)); }

void lay_straight(int n = 100, double curve = 0) {
    road_reset();
    for (int i = 0; i < n; ++i) road_add_segment(curve, 0);
}

class Player : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(platform_init());
        lang_init();
        lang_defs_rebuild();
    }
    void SetUp() override {
        sys_reset();
        road_init();
        audio_reset();
        cheat_init();
        input_init();
        vehicle_build();
        vehicle_set(sport);
        run.mode = RunMode::cup;
        run.difficulty = 0;
        run.crashes = 0;
        run.siren_on = false;
        theme_set("coast", 0);
        stat_dist = 0;
        player_reset();
        dodge_calls = clear_calls = 0;
        stat_crashes = 0;
        clear_z = -1;
        player_hooks.traffic_horn_dodge = [] { ++dodge_calls; return true; };
        player_hooks.traffic_clear_around = [](double z) { ++clear_calls; clear_z = z; };
        lay_straight();
    }
    void TearDown() override {
        player_hooks = PlayerHooks{};
        input_init();
        cheat_init();
        road_init();
        player_reset();
    }
    static void steps(int n, bool control = true) {
        for (int i = 0; i < n; ++i) player_update(dt, control);
    }
};

// One step from a given state: acceleration, gears and steering.
struct StepCase {
    const char* what;
    int veh, gear;
    double speed, x, curve;
    Keys keys;
    bool control;
    double exp_speed;
    int exp_gear;
    double exp_x, exp_steer;
};

const StepCase step_cases[] = {
    {"sports car from standstill in LO", sport, 0, 0, 0, 0, {.gas = true}, true,
     gas * 1.9 / 60, 0, 0, 0},
    {"motorcycle from standstill in LO", bike, 0, 0, 0, 0, {.gas = true}, true,
     gas * 1.9 * 1.12 / 60, 0, 0, 0},
    {"V12 in HI", 5, 1, 9000, 0, 0, {.gas = true}, true, 9000 + gas * 1.12 / 60, 1, 0, 0},
    {"brake with gas held", sport, 1, 9000, 0, 0, {.gas = true, .brake = true}, true,
     9000 - 7500.0 / 60, 1, 0, 0},
    {"coasting", sport, 1, 9000, 0, 0, {}, true, 9000 - 2000.0 / 60, 1, 0, 0},
    {"braking stops at zero", sport, 0, 50, 0, 0, {.brake = true}, true, 0, 0, 0, 0},
    {"motorcycle held at its LO ceiling", bike, 0, 6990, 0, 0, {.gas = true}, true,
     7440 * 0.94, 0, 0, 0},
    {"up-shift above 7440 x 0.94", sport, 0, 7000, 0, 0, {.gas = true}, true,
     7000 + gas / 60, 1, 0, 0},
    {"down-shift below 7440 x 0.72", sport, 1, 5300, 0, 0, {.gas = true}, true,
     5300 + gas * 1.9 / 60, 0, 0, 0},
    {"no down-shift at 5400", sport, 1, 5400, 0, 0, {.gas = true}, true, 5400 + gas / 60, 1,
     0, 0},
    {"without control: no shift, gas released", sport, 0, 7000, 0, 0,
     {.right = true, .gas = true}, false, 7000 - 2000.0 / 60, 0, 0, 0},
    {"above the HI ceiling: pulled back by 10800/s", sport, 1, 13000, 0, 0, {.gas = true},
     true, 13000 + gas / 60 - 10800.0 / 60, 1, 0, 0},
    {"steering right at full speed", sport, 1, 12000, 0, 0, {.right = true}, true,
     12000 - 2000.0 / 60, 1, 2.9 / 60, 5.0 / 60},
    {"motorcycle steering left at half speed", bike, 1, 6000, 0, 0, {.left = true}, true,
     6000 - 2000.0 / 60, 1, -2.9 / 60 * 0.5 * 1.22, -5.0 / 60},
    {"steering at standstill does not move the car", sport, 0, 0, 0.3, 0, {.right = true},
     true, 0, 0, 0.3, 5.0 / 60},
    {"a right-hand bend pushes to the left", sport, 1, 12000, 0, 1, {}, true,
     12000 - 2000.0 / 60, 1, -2 * 0.13 / 60, 0},
    {"a left-hand bend at half speed pushes to the right", sport, 1, 6000, 0, -2, {}, true,
     6000 - 2000.0 / 60, 1, 2 * 0.5 * 2 * 0.13 / 60, 0},
    {"off the road the speed is pulled toward 12000 / 3.4", sport, 1, 10000, 1.1, 0, {}, true,
     10000 - 2000.0 / 60 - 6315.789473684211 / 60, 1, 1.1, 0},
};

TEST_F(Player, OneStepTable) {
    for (const StepCase& c : step_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        lay_straight(10, c.curve);
        vehicle_set(c.veh);
        pl.gear = c.gear;
        pl.speed = c.speed;
        pl.x = c.x;
        hold(c.keys);
        player_update(dt, c.control);
        EXPECT_NEAR(pl.speed, c.exp_speed, 1e-9);
        EXPECT_EQ(pl.gear, c.exp_gear);
        EXPECT_NEAR(pl.x, c.exp_x, 1e-12);
        EXPECT_NEAR(pl.steer, c.exp_steer, 1e-12);
        EXPECT_EQ(pl.offroad, std::fabs(c.exp_x) > 1);
        // Distance, score and the statistic all follow the new speed.
        EXPECT_NEAR(pl.pos, c.exp_speed * dt, 1e-9);
        EXPECT_NEAR(pl.score, pl.pos * 0.0009 * stage_score_mult(), 1e-9);
        EXPECT_NEAR(stat_dist, pl.pos, 1e-9);
        EXPECT_EQ(playing("snd_gear"), c.gear != c.exp_gear);
    }
}

TEST_F(Player, ScoreCountsTheDifficulty) {
    run.difficulty = 2;
    pl.gear = 1;
    pl.speed = 12000;
    player_update(dt, true);
    EXPECT_NEAR(pl.score, (12000 - 2000.0 / 60) * dt * 0.0009 * 1.35, 1e-9);
}

TEST_F(Player, MotorcycleShiftsUpOnlyUnderTurbo) {
    vehicle_set(bike);
    hold({.gas = true});
    steps(60 * 20);
    EXPECT_EQ(pl.speed, 7440 * 0.94);
    EXPECT_EQ(pl.gear, 0) << "the LO ceiling equals the up-shift speed, which it must exceed";

    // Fire the turbo: the raised ceiling carries the bike past the up-shift speed.
    pl.turbo_chg = 1;
    hold({.gas = true, .drift = true});
    player_update(dt, true);
    EXPECT_EQ(pl.turbo, 10);
    hold({.gas = true});
    steps(3);
    EXPECT_EQ(pl.gear, 1);
    steps(60 * 11);
    EXPECT_EQ(pl.turbo, 0);
    EXPECT_EQ(pl.speed, 12000 * 0.94);

    // Coasting, it stays in HI until it falls below 7440 x 0.72.
    hold({});
    for (int i = 0; i < 60 * 10 && pl.gear == 1; ++i) {
        double before = pl.speed;
        player_update(dt, true);
        EXPECT_EQ(pl.gear == 0, before < 7440 * 0.72) << before;
    }
    EXPECT_EQ(pl.gear, 0);
}

// After the turbo at full speed, the speed falls toward the normal ceiling by 10800/s less
// each step's acceleration; a turbo ceiling above 14640 is cut to 14640 first.
struct TurboEndCase {
    int veh;
    double first;     // speed after the first step with the normal ceiling
    double per_step;  // fall in each step after it
};

const TurboEndCase turbo_end_cases[] = {
    {sport, 14400 + gas / 60 - 180, 180 - gas / 60},
    {time_machine, 14640 - 180, 180 - gas * 0.92 / 60},
    {5, 14640 - 180, 180 - gas * 1.12 / 60},
};

TEST_F(Player, TurboEndsAndTheSpeedFallsBack) {
    for (const TurboEndCase& c : turbo_end_cases) {
        SCOPED_TRACE(c.veh);
        SetUp();
        const VehicleDef& v = vehicle_set(c.veh);
        pl.gear = 1;
        pl.speed = 12000 * v.top;
        pl.turbo_chg = 1;
        hold({.gas = true, .drift = true});
        player_update(dt, true);
        EXPECT_EQ(pl.turbo, 10);
        EXPECT_EQ(pl.turbo_chg, 0);
        EXPECT_TRUE(playing("snd_boost"));
        hold({.gas = true});
        double peak = 0;
        for (int i = 0; i < 60 * 11 && pl.turbo > 0; ++i) {
            player_update(dt, true);
            peak = std::max(peak, pl.speed);
            if (pl.turbo > 0) {
                EXPECT_EQ(pl.turbo_chg, 0) << "no charging while the turbo burns";
            }
        }
        ASSERT_EQ(pl.turbo, 0) << "the turbo burns for 10 s";
        EXPECT_DOUBLE_EQ(peak, 12000 * 1.2 * v.top);
        player_update(dt, true);
        EXPECT_NEAR(pl.speed, c.first, 1e-9);
        double before = pl.speed;
        player_update(dt, true);
        EXPECT_NEAR(before - pl.speed, c.per_step, 1e-9);
        steps(600);
        EXPECT_DOUBLE_EQ(pl.speed, 12000 * v.top);
    }
}

TEST_F(Player, TurboCharging) {
    // Standing still charges nothing.
    hold({.drift = true});
    steps(120);
    EXPECT_EQ(pl.turbo_chg, 0);

    // At full speed the charge fills in 20 s, using the speed before the step (coasting,
    // the speed after it is lower).
    pl.gear = 1;
    pl.speed = 12000;
    hold({});
    player_update(dt, true);
    EXPECT_NEAR(pl.turbo_chg, dt / 20, 1e-15);

    // Held, the button fires in the very step in which the charge reaches 1.
    pl.turbo_chg = 1 - 0.5 * dt / 20;
    hold({.gas = true, .drift = true});
    player_update(dt, true);
    EXPECT_EQ(pl.turbo, 10);
    EXPECT_EQ(pl.turbo_chg, 0);

    // Without control the button does nothing.
    SetUp();
    pl.turbo_chg = 1;
    hold({.drift = true});
    player_update(dt, false);
    EXPECT_EQ(pl.turbo, 0);
    EXPECT_EQ(pl.turbo_chg, 1);
}

TEST_F(Player, EndlessTurboCheat) {
    cheat_switch_on("zoombrixel");
    pl.gear = 1;
    pl.speed = 12000;
    hold({.gas = true, .drift = true});
    player_update(dt, true);
    EXPECT_EQ(pl.turbo, 10) << "the cheat fills the charge, the button fires at once";
    steps(60 * 30);
    EXPECT_DOUBLE_EQ(pl.turbo, 10 - dt);
    EXPECT_EQ(pl.turbo_chg, 1);
    EXPECT_DOUBLE_EQ(pl.speed, 14400);
}

TEST_F(Player, OffRoadShakesAndSkids) {
    pl.gear = 1;
    pl.speed = 10000;
    pl.pos = 100;
    pl.x = 1.1;
    player_update(dt, true);
    EXPECT_TRUE(pl.offroad);
    EXPECT_NEAR(pl.bump, std::sin(100 * 0.06) * 2.2, 1e-12);
    EXPECT_TRUE(playing("snd_skid"));

    // Back on the road the skid stops one step later: the test reads the last step's flag.
    pl.x = 0.5;
    player_update(dt, true);
    EXPECT_FALSE(pl.offroad);
    EXPECT_TRUE(playing("snd_skid"));
    player_update(dt, true);
    EXPECT_FALSE(playing("snd_skid"));

    // Slow, no skid, and the shake scales with speed.
    SetUp();
    pl.speed = 2900;
    pl.pos = 100;
    pl.x = -1.2;
    player_update(dt, true);
    EXPECT_TRUE(pl.offroad);
    EXPECT_FALSE(playing("snd_skid"));
    EXPECT_NEAR(pl.bump, std::sin(100 * 0.06) * 2.2 * (2900 / 12000.0 * 2), 1e-12);
}

// Water on one side or both: the car is held at water_off - 0.1 and loses 1 % per step.
struct BarrierCase {
    int water;
    bool right;
    double limit;   // where the car ends, signed
    bool barrier;   // held by the water rather than by the 2.4 clamp
};

const BarrierCase barrier_cases[] = {
    {2, true, 1.02, true},   {2, false, -1.02, true},  // a bridge: water on both sides
    {1, true, 1.45, true},   {-1, false, -1.45, true},
    {1, false, -2.4, false},       {-1, true, 2.4, false},
    {0, true, 2.4, false},
};

TEST_F(Player, WaterBarrier) {
    for (const BarrierCase& c : barrier_cases) {
        SCOPED_TRACE(testing::Message() << "water " << c.water << (c.right ? " right" : " left"));
        SetUp();
        theme_set("coast", c.water);
        pl.gear = 1;
        pl.speed = 12000;
        hold({.left = !c.right, .right = c.right, .gas = true});
        steps(300);
        EXPECT_NEAR(pl.x, c.limit, 1e-12);
        // One more step pressing on from a known speed, coasting.
        pl.speed = 3000;
        pl.gear = 0;
        hold({.left = !c.right, .right = c.right});
        player_update(dt, true);
        EXPECT_NEAR(pl.x, c.limit, 1e-12);
        double coast = 3000 - 2000.0 / 60;
        EXPECT_NEAR(pl.speed, c.barrier ? coast * 0.99 : coast, 1e-9);
        if (c.barrier) {
            EXPECT_EQ(pl.bump, 2.6);
        }
    }
}

// Scenery on the segment under the camera; off x, speed after the step, what happens.
struct SceneryCase {
    const char* what;
    std::vector<double> offs;  // sprites on the segment, in list order
    double x, speed;
    bool ghost;
    double safe;
    bool crash;
    int dir;
};

const SceneryCase scenery_cases[] = {
    {"on the obstacle's line counts as right of it", {1.5}, 1.5, 6000, false, 0, true, 1},
    {"left of it spins away to the left", {1.5}, 1.3, 6000, false, 0, true, -1},
    {"just left of the line still counts as right", {1.5}, 1.4995, 6000, false, 0, true, 1},
    {"right of it", {1.5}, 1.75, 6000, false, 0, true, 1},
    {"beyond 0.32 of it", {1.5}, 1.85, 6000, false, 0, false, 0},
    {"left roadside", {-1.5}, -1.5, 6000, false, 0, true, 1},
    {"first sprite in list order wins", {1.6, 1.4}, 1.5, 6000, false, 0, true, -1},
    {"off the road but inside 1.25", {1.1}, 1.2, 6000, false, 0, false, 0},
    {"just over 1800 after the step", {1.5}, 1.5, 1850, false, 0, true, 1},
    {"below 1800 after the step", {1.5}, 1.5, 1830, false, 0, false, 0},
    {"ghost cheat", {1.5}, 1.5, 6000, true, 0, false, 0},
    {"protected", {1.5}, 1.5, 6000, false, 0.5, false, 0},
};

TEST_F(Player, SceneryCrashes) {
    for (const SceneryCase& c : scenery_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (double off : c.offs) segs[0].sprites.push_back(RoadSprite{.spr = 1, .off = off});
        if (c.ghost) cheat_switch_on("wisperghold");
        pl.speed = c.speed;
        pl.gear = c.speed > 6000 ? 1 : 0;
        pl.x = c.x;
        pl.safe = c.safe;
        player_update(dt, true);
        EXPECT_EQ(pl.spin > 0, c.crash);
        EXPECT_EQ(run.crashes, c.crash ? 1 : 0);
        EXPECT_EQ(stat_crashes, c.crash ? 1 : 0);
        if (c.crash) {
            EXPECT_EQ(pl.spin_dir, c.dir);
        }
    }
}

// The scenery the builder places is what the car hits: a roadside tree, a rock and a lamp
// that stay where placed, a road sign, an animated petrol station and a landmark, each on
// a real stage, driven into flat out.
TEST_F(Player, CrashesIntoPlacedScenery) {
    struct Case { int cup, stage; const char* spr; };
    const Case cases[] = {
        {0, 11, "spr_tree"},        // AUTUMN HILLS: theme scenery, land
        {0, 1, "spr_rock"},         // PALM CANYON: far rocks stay where placed
        {3, 8, "spr_lamp"},         // MAILAND: city lamps at 1.3
        {0, 12, "spr_roadsign"},    // NEON CITY: the local road signs
        {0, 3, "spr_gasstation"},   // DESERT MESA: an animated prop
        {1, 9, "spr_snowpole"},     // MUENCHEN: landmark poles at 1.18
        {0, 1, "spr_cliff"},        // PALM CANYON: a landmark
    };
    track_init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spr);
        SetUp();
        track_use_cup(c.cup);
        const StageInfo st = track_build(c.stage);
        theme_set(st.theme, st.water, st.feature);
        const int id = sprite_get(c.spr);
        const RoadSprite* hit = nullptr;
        int at = -1;
        for (const Segment& seg : segs) {
            if (seg.index > goal_seg) continue;
            // A sprite with nothing else within reach of the car beside it.
            auto alone = [&](const RoadSprite& r) {
                for (const RoadSprite& o : seg.sprites)
                    if (&o != &r && std::fabs(o.off - r.off) < 0.7) return false;
                return true;
            };
            for (const RoadSprite& r : seg.sprites)
                if (r.spr == id && std::fabs(r.off) >= 1.1 && std::fabs(r.off) <= 2.65 && alone(r)) {
                    hit = &r;
                    at = seg.index;
                    break;
                }
            if (hit) break;
        }
        ASSERT_NE(hit, nullptr) << st.name;
        pl.pos = at * road_seg_len + 100;
        pl.speed = 9000;
        pl.gear = 1;
        // Beside a pole on the verge the car stands a little further out, and it never
        // gets further than 2.4 from the centre line.
        const double reach = std::clamp(std::fabs(hit->off), 1.3, 2.4);
        pl.x = hit->off < 0 ? -reach : reach;
        player_update(dt, true);
        EXPECT_GT(pl.spin, 0) << st.name << " segment " << at;
        EXPECT_EQ(run.crashes, 1) << st.name;
        EXPECT_EQ(pl.spin_dir, pl.x - hit->off + 0.001 >= 0 ? 1 : -1);
    }
    road_init();
}

TEST_F(Player, CrashSpinAndProtection) {
    for (int v : {sport, bike, patrol}) {
        SCOPED_TRACE(v);
        SetUp();
        const VehicleDef& veh = vehicle_set(v);
        pl.gear = 1;
        pl.speed = 9000;
        pl.x = 0.6;
        pl.turbo = 4;
        pl.turbo_chg = 0.3;
        pl.pos = 1000;
        pl.score = 50;
        sfx_play("snd_skid", 4, true);
        player_crash(-0.2);
        EXPECT_DOUBLE_EQ(pl.spin_len, 1.9 * veh.spin);
        EXPECT_EQ(pl.spin, pl.spin_len);
        EXPECT_EQ(pl.spin_dir, -1);
        EXPECT_EQ(pl.speed, 0);
        EXPECT_EQ(pl.turbo, 0) << "a crash ends a burning turbo";
        EXPECT_EQ(pl.turbo_chg, 0.3) << "the charge stays";
        EXPECT_EQ(run.crashes, 1);
        EXPECT_EQ(stat_crashes, 1);
        EXPECT_FALSE(playing("snd_skid"));
        EXPECT_TRUE(playing("snd_crash"));

        // Spinning: no control, no movement, no score; the car slides to the centre.
        hold({.right = true, .gas = true});
        player_update(dt, true);
        EXPECT_NEAR(pl.x, 0.6 - 2.2 * dt, 1e-12);
        EXPECT_EQ(pl.speed, 0);
        EXPECT_EQ(pl.steer, 0);
        EXPECT_NEAR(pl.bump, std::sin(pl.spin * 26) * 1.4, 1e-12);
        player_crash(1);
        EXPECT_EQ(run.crashes, 1) << "no crash while spinning";
        int n = 1;
        while (pl.spin > 0 && n < 600) {
            player_update(dt, true);
            ++n;
            EXPECT_EQ(pl.pos, 1000);
            EXPECT_EQ(pl.score, 50);
        }
        // spin_len / dt steps, give or take one for the rounding of the countdown.
        EXPECT_GE(n, pl.spin_len * 60 - 1e-6);
        EXPECT_LE(n, pl.spin_len * 60 + 1 + 1e-6);
        EXPECT_EQ(pl.x, 0);
        EXPECT_EQ(pl.safe, 1.4);

        // Protected for 1.4 s: crashes are ignored until it runs out.
        player_crash(1);
        EXPECT_EQ(run.crashes, 1);
        hold({});
        steps(83);
        player_crash(1);
        EXPECT_EQ(run.crashes, 1);
        steps(2);
        player_crash(1);
        EXPECT_EQ(run.crashes, 2);
        EXPECT_EQ(pl.spin_dir, 1);
    }
}

// The horn button per vehicle: what it plays, shows and whether traffic is asked to dodge.
struct HornCase {
    const char* what;
    int veh;
    double gest, warp;  // running before the press
    bool control;
    const char* sound;  // nullptr: nothing plays
    int dodges;
    double exp_gest, exp_warp;
};

const HornCase horn_cases[] = {
    {"sports car: horn", sport, 0, 0, true, "snd_horn", 1, 0, 0},
    {"motorcycle: gesture", bike, 0, 0, true, "snd_shout", 1, 1.5, 0},
    {"motorcycle: gesture still running", bike, 0.5, 0, true, nullptr, 1, 0.5 - dt, 0},
    {"time machine: flash", time_machine, 0, 0, true, "snd_plasma", 1, 0, 1.2},
    {"time machine: flash still running", time_machine, 0, 0.5, true, nullptr, 1, 0, 0.5 - dt},
    {"without control", sport, 0, 0, false, nullptr, 0, 0, 0},
};

TEST_F(Player, HornActions) {
    for (const HornCase& c : horn_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        vehicle_set(c.veh);
        pl.gest = c.gest;
        pl.warp = c.warp;
        k_horn_pressed = true;
        player_update(dt, c.control);
        EXPECT_EQ(dodge_calls, c.dodges);
        EXPECT_NEAR(pl.gest, c.exp_gest, 1e-12);
        EXPECT_NEAR(pl.warp, c.exp_warp, 1e-12);
        for (const char* s : {"snd_horn", "snd_shout", "snd_plasma"})
            EXPECT_EQ(playing(s), c.sound && std::string(s) == c.sound) << s;
    }

    // The patrol car's button switches the siren; traffic does not dodge.
    SetUp();
    vehicle_set(patrol);
    k_horn_pressed = true;
    player_update(dt, true);
    EXPECT_TRUE(run.siren_on);
    EXPECT_TRUE(playing("snd_siren"));
    k_horn_pressed = false;
    player_update(dt, true);
    EXPECT_TRUE(run.siren_on);
    k_horn_pressed = true;
    player_update(dt, true);
    EXPECT_FALSE(run.siren_on);
    EXPECT_FALSE(playing("snd_siren"));
    EXPECT_EQ(dodge_calls, 0);
    EXPECT_FALSE(playing("snd_horn"));
}

TEST_F(Player, RecoverKeepsSpeedGearAndCharge) {
    pl.pos = 12345;
    pl.x = 1.8;
    pl.speed = 5000;
    pl.gear = 1;
    pl.turbo = 3;
    pl.turbo_chg = 0.6;
    pl.spin = 1;
    pl.steer = -0.5;
    pl.bump = 2;
    pl.offroad = true;
    sfx_play("snd_skid", 4, true);
    player_recover();
    EXPECT_EQ(pl.x, 0);
    EXPECT_EQ(pl.turbo, 0);
    EXPECT_EQ(pl.spin, 0);
    EXPECT_EQ(pl.safe, 1.4);
    EXPECT_EQ(pl.steer, 0);
    EXPECT_EQ(pl.bump, 0);
    EXPECT_FALSE(pl.offroad);
    EXPECT_EQ(pl.speed, 5000);
    EXPECT_EQ(pl.gear, 1);
    EXPECT_EQ(pl.turbo_chg, 0.6);
    EXPECT_FALSE(playing("snd_skid"));
    EXPECT_EQ(clear_calls, 1);
    EXPECT_EQ(clear_z, 12345);

    // Hooks not installed are skipped.
    player_hooks = PlayerHooks{};
    player_recover();
    player_crash(1);
    EXPECT_EQ(clear_calls, 1);
}

TEST_F(Player, RollOutToTheApron) {
    pl.gear = 1;
    pl.speed = 12000;
    pl.x = -0.4;
    pl.turbo = 3;
    pl.turbo_chg = 0.7;
    pl.score = 100;
    sfx_play("snd_skid", 4, true);
    player_outro(dt);
    EXPECT_EQ(pl.turbo, 0);
    EXPECT_EQ(pl.turbo_chg, 0);
    EXPECT_FALSE(playing("snd_skid"));
    EXPECT_NEAR(pl.speed, 12000 - 4080 * dt, 1e-9);
    double pos = pl.pos;
    for (int i = 0; i < 600; ++i) player_outro(dt);
    EXPECT_EQ(pl.speed, 0);
    EXPECT_DOUBLE_EQ(pl.x, 1.45);
    EXPECT_NEAR(pl.steer, 0, 1e-12);
    EXPECT_EQ(pl.bump, 0);
    EXPECT_FALSE(pl.offroad);
    EXPECT_GT(pl.pos, pos);
    EXPECT_EQ(pl.score, 100) << "no score in the roll-out";
    EXPECT_EQ(stat_dist, 0);

    // A crawl below 48 stops at once; the bend still pushes while moving.
    SetUp();
    pl.speed = 100;
    player_outro(dt);
    EXPECT_EQ(pl.speed, 0);
    SetUp();
    lay_straight(10, -8);
    pl.speed = 6000;
    pl.x = 1.45;
    player_outro(dt);
    double pushed = 1.45 + dt * 2 * ((6000 - 4080 * dt) / 12000) * 8 * 0.13;
    EXPECT_NEAR(pl.x, pushed - 0.85 * dt, 1e-12);
}

// Pose from the smoothed steering, phase from speed and the clock.
struct PoseCase {
    double steer;
    int pose;
};

const PoseCase pose_cases[] = {{-1, 0}, {-0.4, 2}, {0.1, 3}, {0.55, 5}, {1.7, 6}, {-3, 0}};

TEST_F(Player, SpriteFrame) {
    for (const PoseCase& c : pose_cases) {
        pl.steer = c.steer;
        EXPECT_EQ(player_sprite().frm, vehicle_frame(c.pose, 0)) << c.steer;
    }
    pl.steer = 0;
    int car = player_sprite().spr;
    EXPECT_NE(car, -1);
    EXPECT_EQ(car, sprite_find("spr_car"));
    vehicle_set(bike);
    int bike_spr = player_sprite().spr;
    EXPECT_NE(bike_spr, car);
    EXPECT_EQ(bike_spr, sprite_find("spr_bike"));

    // At 12000 the phase changes every floor(1000 / 12) = 83 ms; at 120 and below never.
    struct { double ms, speed; int phase; } phases[] = {
        {82, 12000, 0}, {83, 12000, 1}, {165, 12000, 1}, {166, 12000, 0}, {100, 120, 0},
        {400, 0, 0}, {250, 4000, 1},  // 4000: rate 6, period 166
    };
    for (auto& p : phases) {
        sys_reset();
        sys_clock_advance(p.ms);
        pl.speed = p.speed;
        EXPECT_EQ(player_sprite().frm, vehicle_frame(3, p.phase)) << p.ms << " " << p.speed;
    }
}

TEST_F(Player, ResetGivesAFreshCarAndKeepsTheHooks) {
    pl = PlayerState{1, 2, 3, 1, 0.5, 1, 2, -1, 1, 1, 1, 5, 0.5, 2, true, 99};
    player_reset();
    EXPECT_EQ(pl.pos, 0);
    EXPECT_EQ(pl.x, 0);
    EXPECT_EQ(pl.speed, 0);
    EXPECT_EQ(pl.gear, 0);
    EXPECT_EQ(pl.steer, 0);
    EXPECT_EQ(pl.spin, 0);
    EXPECT_EQ(pl.spin_len, 1);
    EXPECT_EQ(pl.spin_dir, 1);
    EXPECT_EQ(pl.safe, 0);
    EXPECT_EQ(pl.gest, 0);
    EXPECT_EQ(pl.warp, 0);
    EXPECT_EQ(pl.turbo, 0);
    EXPECT_EQ(pl.turbo_chg, 0);
    EXPECT_EQ(pl.bump, 0);
    EXPECT_FALSE(pl.offroad);
    EXPECT_EQ(pl.score, 0);
    EXPECT_NE(player_hooks.traffic_horn_dodge, nullptr);
}

}  // namespace
