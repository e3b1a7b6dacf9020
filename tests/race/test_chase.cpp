// Chase mode on the race screen: the bot on both sides, its start, pace, lanes and
// traffic, the rams, every way a chase ends, and the helicopter over the runner.
#include <cmath>

#include "race_fixture.h"

#include "driving/player_draw.h"
#include "driving/vehicle.h"
#include "net/net.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "road/road.h"

#include "progress/save.h"
#include "race/hud.h"
#include "race/result.h"
#include "present/lang.h"
#include "theme/theme.h"
#include "traffic/chase.h"
#include "traffic/traffic.h"

namespace {

constexpr int runner = 0, cop = 1;

class ChaseTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        race_test_alone = false;  // the bot steps; open_chase empties the road
        chase_hooks.result_screen = [] { return stand_in("result"); };
        stat_duels = stat_wins = 0;
    }
    void TearDown() override {
        chase_hooks = ChaseHooks{};
        traffic_reset();
        RaceTest::TearDown();
    }

    // Begins a chase of that side as the setup screen does and opens its race screen, on
    // an empty road: the pool the stage filled is emptied again.
    static void open_chase(int side, int stage = 0) {
        chase_side = side;
        chase_stage = stage;
        chase_begin();
        screen_open(race_screen_create());
        screen_apply_pending();
        traffic_reset();
        cars.reserve(16);  // references from place_car stay valid
    }

    static double goal_z() { return goal_seg * road_seg_len; }
    static double bot_top() { return full_speed * vehicle_get(rival.veh).top; }

    // A traffic car standing where the bot's car would be at lateral offset off.
    static TrafficCar& place_car(double z, double off) {
        TrafficCar c = traffic_make(false);
        c.z = z;
        c.off = c.target_off = off;
        c.lane = lane_nearest(off);
        c.spd = c.spd_want = 0;
        cars.push_back(c);
        return cars.back();
    }
};

}  // namespace

TEST_F(ChaseTest, BeginSetsBothCarsBySide) {
    struct Case {
        int side;
        const char* player_img;
        const char* bot_img;
        const char* bot_name;
        double pos, spd, x, hold, cd;
        int lane;
    };
    const Case cases[] = {
        {runner, "spr_lambo", "spr_car3", "chase_cop", 0, 0, lane_offset(0), chase_start_hold, chase_start_grace, 0},
        {cop, "spr_car3", "spr_lambo", "chase_runner", chase_runner_lead, chase_runner_start, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        run.run_score = 500;
        run.result_ok = true;
        chase_rams = 2;
        open_chase(c.side, 7);
        EXPECT_EQ(run.mode, RunMode::chase);
        EXPECT_EQ(run.cur_stage, 7);
        EXPECT_EQ(race.stage, 7);
        EXPECT_EQ(run.path, std::vector<int>{7});
        EXPECT_EQ(run.run_score, 0);
        EXPECT_FALSE(run.result_ok);
        EXPECT_EQ(chase_rams, 0);
        EXPECT_EQ(chase_over, 0);
        // The side's vehicle is driven whether or not it has been unlocked.
        EXPECT_EQ(run.veh.img, c.player_img);
        EXPECT_EQ(vehicle_get(rival.veh).img, c.bot_img);
        EXPECT_EQ(rival.spr, sprite_get(c.bot_img));
        EXPECT_EQ(rival.name, L(c.bot_name));
        EXPECT_TRUE(rival.active);
        EXPECT_DOUBLE_EQ(rival.pos, c.pos);
        EXPECT_DOUBLE_EQ(rival.spd, c.spd);
        EXPECT_DOUBLE_EQ(rival.x, c.x);
        EXPECT_DOUBLE_EQ(rival.hold, c.hold);
        EXPECT_DOUBLE_EQ(chase_cd, c.cd);
        EXPECT_EQ(rival.lane, c.lane);
        EXPECT_DOUBLE_EQ(rival.lane_t, 1);
    }
    // Nothing of the bot moves during the countdown.
    open_chase(cop);
    for (int i = 0; i < 100; ++i) step();
    EXPECT_EQ(race.state, RaceState::countdown);
    EXPECT_DOUBLE_EQ(rival.pos, chase_runner_lead);
}

TEST_F(ChaseTest, PatrolBotWaitsAtTheStartAndRamsOnlyAfterTheGrace) {
    // The player stands 1000 ahead: the bot sets off only once its hold is over.
    open_chase(runner);
    skip_countdown();
    pl.pos = 1000;
    int steps = 0;
    for (; rival.pos == 0 && steps < 200; ++steps) step();
    EXPECT_EQ(steps, 97) << "1.6 s of hold, then the first step that moves";

    // Level with the player in its lane: the contact counts first when 2.1 s are over.
    open_chase(runner);
    skip_countdown();
    pl.x = rival.x;
    steps = 0;
    for (; chase_rams == 0 && steps < 300; ++steps) step();
    EXPECT_GE(steps, 126);
    EXPECT_LE(steps, 127);
    EXPECT_EQ(chase_bump, chase_bump_len);
}

TEST_F(ChaseTest, BotPaceFollowsTheGap) {
    open_chase(cop);
    const double top = bot_top();
    struct Case { double gap, share; };
    // The runner: flat out within 120 of the player, half speed from 1400 ahead.
    const Case runner_pace[] = {{-500, 1}, {0, 1}, {120, 1}, {760, 0.75}, {1400, 0.5}, {5000, 0.5}};
    for (const Case& c : runner_pace) EXPECT_NEAR(chase_bot_target(rival, c.gap), top * c.share, 1e-6) << c.gap;

    // Driven: from 2600 ahead at 6000 it settles at half its top speed.
    skip_countdown();
    for (int i = 0; i < 60; ++i) step();
    EXPECT_NEAR(rival.spd, top * 0.5, 1e-6);
    EXPECT_EQ(rival.kmh, speed_kmh(rival.spd));

    // The patrol car sits 70 behind the player: the player's speed there, up to 6600
    // more from 1470 behind, never below 0 or above 1.06 of its top speed.
    open_chase(runner);
    pl.speed = 6000;
    const double ptop = bot_top();
    struct PatrolCase { double gap, want; };
    const PatrolCase patrol_pace[] = {
        {-70, 6000}, {-770, 6000 + 3300}, {-1470, std::min(12600.0, ptop * 1.06)}, {-9000, std::min(12600.0, ptop * 1.06)},
        {630, 6000 - 3300}, {5000, 0},
    };
    for (const PatrolCase& c : patrol_pace) EXPECT_NEAR(chase_bot_target(rival, c.gap), c.want, 1e-6) << c.gap;
}

TEST_F(ChaseTest, ContactsWithinTheWaitCountAsOneRam) {
    open_chase(cop);
    skip_countdown();
    pl.speed = 0;
    // The two cars held together step after step: one ram, the next 1.1 s later.
    std::vector<int> ram_steps;
    for (int i = 0; i < 80; ++i) {
        rival.pos = pl.pos;
        rival.x = pl.x + 0.1;
        rival.spd = 0;
        rival.hold = 1;  // the runner bot stays put
        const int before = chase_rams;
        step();
        if (chase_rams != before) ram_steps.push_back(i);
    }
    ASSERT_EQ(ram_steps.size(), 2u);
    EXPECT_EQ(ram_steps[0], 0);
    EXPECT_NEAR(ram_steps[1] - ram_steps[0], 66, 1);
    EXPECT_TRUE(sound_started("snd_crash"));
}

TEST_F(ChaseTest, RamPushesTheRammedCar) {
    // As runner the player's car loses 28 % and is pushed away from the patrol car.
    open_chase(runner);
    pl.x = 0.2;
    pl.speed = 10000;
    rival.x = 0;
    chase_ram();
    EXPECT_DOUBLE_EQ(pl.speed, 7200);
    EXPECT_NEAR(pl.x, 0.42, 1e-12);
    EXPECT_DOUBLE_EQ(pl.bump, 3);
    EXPECT_DOUBLE_EQ(rival.stun, chase_stun_len);
    // Level cars are not pushed aside.
    pl.x = rival.x = 0.3;
    chase_ram();
    EXPECT_DOUBLE_EQ(pl.x, 0.3);
    // As the patrol car the runner bot drops back 90 and is pushed, at most to 1.1.
    open_chase(cop);
    pl.x = 0;
    rival.x = 1.0;
    const double pos = rival.pos;
    chase_ram();
    EXPECT_DOUBLE_EQ(rival.pos, pos - 90);
    EXPECT_DOUBLE_EQ(rival.x, 1.1);
    EXPECT_EQ(chase_rams, 1);
    // A ram never crashes the player's car.
    EXPECT_LE(pl.spin, 0);
}

TEST_F(ChaseTest, ThirdRamEndsTheChaseAtOnce) {
    struct Case { int side, over; bool ok; int wins; };
    const Case cases[] = {{runner, 2, false, 0}, {cop, 1, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        stat_duels = stat_wins = 0;
        open_chase(c.side);
        skip_countdown();
        for (int i = 0; i < 200; ++i) step({.gas = true});
        chase_rams = 2;
        chase_cd = 0;
        rival.hold = 0;
        rival.pos = pl.pos;
        rival.x = pl.x;
        rival.spd = pl.speed;  // both move on alike in the step
        step({.gas = true});
        EXPECT_STREQ(screen_current_name(), "result");
        EXPECT_EQ(chase_rams, 3);
        EXPECT_EQ(chase_over, c.over);
        EXPECT_EQ(run.result_ok, c.ok);
        EXPECT_EQ(run.ending, -1);
        EXPECT_FALSE(rival.active);
        EXPECT_EQ(stat_duels, 1);
        EXPECT_EQ(stat_wins, c.wins);
        EXPECT_GT(run.run_score, 0) << "the score driven stands on the result screen";
        EXPECT_EQ(run.run_score, pl.score);
        EXPECT_GT(run.run_dist, 0);
        EXPECT_FALSE(result_clock_ran_out());
        EXPECT_EQ(result_chase_line(), L("chase_stopped") + "   " + L("chase_hits") + "3/3");
        // A second verdict changes nothing.
        chase_finish(3 - c.over);
        EXPECT_EQ(chase_over, c.over);
        EXPECT_EQ(stat_duels, 1);
    }
}

TEST_F(ChaseTest, TheGoalLineDecidesTheChase) {
    // The runner player crosses with fewer than three rams: won, in that very step, with
    // no roll-out of a stage.
    open_chase(runner);
    skip_countdown();
    rival.pos = 0;
    chase_rams = 2;
    near_goal(100, 9000);
    step({.gas = true});
    EXPECT_STREQ(screen_current_name(), "result");
    EXPECT_EQ(chase_over, 1);
    EXPECT_TRUE(run.result_ok);
    EXPECT_EQ(race.state, RaceState::driving);
    EXPECT_EQ(race.time_bonus, 0);
    EXPECT_EQ(stat_wins, 1);
    EXPECT_EQ(result_chase_line(), L("chase_escaped") + "   " + L("chase_hits") + "2/3");

    // The runner bot crosses first: lost.
    open_chase(cop);
    skip_countdown();
    rival.pos = goal_z() - 50;
    rival.spd = 9000;
    step({.gas = true});
    EXPECT_STREQ(screen_current_name(), "result");
    EXPECT_EQ(chase_over, 2);
    EXPECT_FALSE(run.result_ok);
    EXPECT_FALSE(result_clock_ran_out());
    EXPECT_EQ(result_chase_line(), L("chase_escaped") + "   " + L("chase_hits") + "0/3");
}

TEST_F(ChaseTest, PatrolCarFirstOverTheLineLosesAndRollsOutUnderTheChaseTitle) {
    open_chase(cop);
    skip_countdown();
    near_goal(50, 6000);
    rival.pos = pl.pos - 6000;
    rival.spd = 0;
    step();
    ASSERT_EQ(race.state, RaceState::rollout);
    EXPECT_STREQ(screen_current_name(), "race");
    // Decided at the line: the runner was not stopped.
    EXPECT_EQ(chase_over, 2);
    EXPECT_FALSE(run.result_ok);
    EXPECT_FALSE(rival.active);
    EXPECT_EQ(race.msg, L("lan_lost"));
    EXPECT_EQ(race.msg_sub, L("chase_escaped"));
    EXPECT_EQ(stat_duels, 1);
    EXPECT_EQ(stat_wins, 0);
    const double dist = run.run_dist;

    const double bot_pos = rival.pos;
    while (!race.stopped) step();
    EXPECT_DOUBLE_EQ(rival.pos, bot_pos) << "the bot rests after the goal";
    EXPECT_EQ(hud_goal_title(), L("chase_title"));
    EXPECT_TRUE(race_run_ends_here());
    for (int i = 0; i < 40; ++i) step();
    step({.start = true});
    EXPECT_STREQ(screen_current_name(), "result");
    EXPECT_EQ(run.path, std::vector<int>{0}) << "no next stage of the pyramid";
    EXPECT_FALSE(run.result_ok);
    EXPECT_EQ(chase_over, 2);
    EXPECT_EQ(run.ending, -1);
    EXPECT_EQ(stat_duels, 1);
    EXPECT_DOUBLE_EQ(run.run_dist, dist) << "the stage's distance counts once";
    EXPECT_EQ(run.run_score, pl.score);
    EXPECT_FALSE(result_clock_ran_out());

    // Without the bot's step the goal line alone decides: the runner who gets there wins.
    race_test_alone = true;
    open_chase(runner);
    skip_countdown();
    near_goal(50, 6000);
    step();
    ASSERT_EQ(race.state, RaceState::rollout);
    EXPECT_EQ(chase_over, 1);
    EXPECT_EQ(race.msg, L("lan_won"));
    while (!race.stopped) step();
    for (int i = 0; i < 40; ++i) step();
    step({.start = true});
    EXPECT_STREQ(screen_current_name(), "result");
    EXPECT_TRUE(run.result_ok);
}

TEST_F(ChaseTest, TimeUpLosesWithoutAVerdict) {
    open_chase(runner);
    skip_countdown();
    race.time_left = 0.05;
    for (int i = 0; i < 400 && std::string(screen_current_name()) == "race"; ++i) step();
    EXPECT_STREQ(screen_current_name(), "result");
    EXPECT_EQ(chase_over, 0);
    EXPECT_FALSE(run.result_ok);
    EXPECT_TRUE(result_clock_ran_out());
    EXPECT_EQ(result_chase_line(), L("chase_hits") + "0/3");
    EXPECT_EQ(stat_duels, 0);
}

TEST_F(ChaseTest, BotHittingTrafficSlowsFallsBackAndIsPushedAside) {
    open_chase(cop);
    rival.spd = 10000;
    rival.lane = 1;
    struct Case { double x, car_off, want_x; };
    const Case cases[] = {
        {0.0, 0.1, -0.26},    // left of the car: pushed left
        {0.1, 0.1, 0.36},     // level: pushed right
        {0.9, 0.8, 0.95},     // never beyond 0.95
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        cars.clear();
        rival.stun = 0;
        rival.spd = 10000;
        rival.x = c.x;
        const double pos = rival.pos;
        TrafficCar& car = place_car(rival.pos + 1750 + 100, c.car_off);
        chase_bot_traffic(rival, race_dt);
        EXPECT_DOUBLE_EQ(rival.spd, 5500);
        EXPECT_DOUBLE_EQ(rival.pos, pos - 40);
        EXPECT_NEAR(rival.x, c.want_x, 1e-12);
        EXPECT_EQ(rival.lane, lane_nearest(rival.x));
        EXPECT_DOUBLE_EQ(rival.lane_t, 0.4);
        EXPECT_DOUBLE_EQ(rival.stun, chase_stun_len);
        EXPECT_DOUBLE_EQ(car.hit_cd, 1.1);
    }
    // While stunned it hits nothing, aims at 55 % of its pace and keeps its lane.
    cars.clear();
    place_car(rival.pos + 1750, rival.x);
    const double spd = rival.spd;
    chase_bot_traffic(rival, race_dt);
    EXPECT_DOUBLE_EQ(rival.spd, spd);
    pl.pos = rival.pos - 5000;  // far behind: the runner's pace is half its top speed
    cars.clear();
    rival.spd = bot_top() * 0.5 * 0.55;
    rival.lane_t = 0;
    const int lane = rival.lane;
    chase_bot_update(race_dt);
    EXPECT_NEAR(rival.spd, bot_top() * 0.5 * 0.55, 1e-6);
    EXPECT_EQ(rival.lane, lane);
    EXPECT_LE(rival.lane_t, 0);
    // Once the stun is over it picks a lane again.
    rival.stun = 0;
    chase_bot_update(race_dt);
    EXPECT_GT(rival.lane_t, 1.5);
    // A car that fades out or has just been hit is passed through.
    cars.clear();
    rival.stun = 0;
    place_car(rival.pos + 1750, rival.x).fade = 0.5;
    place_car(rival.pos + 1750, rival.x).hit_cd = 0.3;
    chase_bot_traffic(rival, race_dt);
    EXPECT_DOUBLE_EQ(rival.stun, 0);
}

TEST_F(ChaseTest, BotTakesTheNearestFreeLane) {
    open_chase(runner);
    skip_countdown();
    pl.x = 0;          // the patrol bot wants the centre lane
    pl.pos = 20000;    // out of reach: it steers by lanes
    rival.pos = 10000;
    rival.hold = 0;
    double rz = rival.pos + 1750;
    struct Case { const char* what; std::vector<int> blocked; int want; };
    const Case cases[] = {
        {"free", {}, 1},
        {"centre taken: one to the right", {1}, 2},
        {"centre and right taken: one to the left", {1, 2}, 0},
        {"all taken: it keeps its lane", {0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cars.clear();
        for (int l : c.blocked) place_car(rz + 600, lane_offset(l));
        rival.lane = 0;
        rival.lane_t = 0;
        rival.stun = 0;
        chase_bot_update(race_dt);
        EXPECT_EQ(rival.lane, c.want);
    }
    // The lane is judged from 400 behind the bot's car to 900 ahead, fully shown cars only.
    cars.clear();
    rival.spd = 0;
    rz = rival.pos + 1750;
    place_car(rz - 450, lane_offset(1));
    place_car(rz + 950, lane_offset(1));
    EXPECT_TRUE(chase_lane_free(rival, 1));
    place_car(rz + 850, lane_offset(1)).fade = 0.4;
    EXPECT_TRUE(chase_lane_free(rival, 1));
    place_car(rz - 350, lane_offset(1));
    EXPECT_FALSE(chase_lane_free(rival, 1));
    EXPECT_TRUE(chase_lane_free(rival, 0));
}

TEST_F(ChaseTest, RivalLevelWithThePlayerIsDrawnAtTheSizeOfThePlayersCar) {
    open_chase(cop);
    skip_countdown();
    rival.pos = pl.pos;
    rival.x = 0.6;
    race_draw();
    ASSERT_GE(rival_sx, 0);
    const PlayerAnchor an = player_anchor();
    EXPECT_NEAR(rival_scale / an.scale, vehicle_get(rival.veh).size / run.veh.size, 0.02);
    EXPECT_NEAR(rival_sy, an.y, 2);
}

TEST(ChaseHeli, HangsAboveTheRunnerAndSwaysWithItsClock) {
    const ChaseHeli h = chase_heli_place(100, 150, 1, 0);
    EXPECT_TRUE(h.shown);
    EXPECT_DOUBLE_EQ(h.x, 100);
    EXPECT_DOUBLE_EQ(h.y, 50);
    EXPECT_DOUBLE_EQ(h.scale, 0.8);
    const ChaseHeli far = chase_heli_place(100, 150, 0.1, 1);
    EXPECT_NEAR(far.x, 100 + std::sin(1.7) * 1.8, 1e-12);
    EXPECT_NEAR(far.y, 150 - (100 + std::sin(2.3) * 8) * 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(far.scale, 0.28);
    EXPECT_FALSE(chase_heli_place(100, 150, 0.02, 0).shown);
}

namespace {
// Lit pixels in a box of the frame.
int lit(int x1, int y1, int x2, int y2) {
    const Image& f = gfx_frame();
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if ((f.at(x, y) & 0xFFFFFF) != 0) ++n;
    return n;
}
}  // namespace

TEST_F(ChaseTest, HelicopterFollowsTheRunnerWithASearchlightOnlyAtNight) {
    open_chase(cop);
    rival.active = true;
    struct Case { const char* theme; bool beam; };
    const Case cases[] = {{"coast", false}, {"city", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        theme = theme_set(c.theme, 0);
        heli_t = 0;
        gfx_clear(0);
        // The runner bot drawn at (60, 180), full size: the helicopter hangs 100 above it.
        chase_heli_draw(60, 180, 1);
        EXPECT_DOUBLE_EQ(heli_t, race_dt);
        EXPECT_GT(lit(40, 60, 80, 100), 50) << "the helicopter itself";
        EXPECT_EQ(lit(140, 0, 319, 223), 0) << "nothing over the player's car";
        EXPECT_EQ(lit(50, 130, 70, 170) > 30, c.beam) << "the beam down to the runner";
    }
    // Not drawn where the renderer did not draw the runner, nor once the chase is over.
    gfx_clear(0);
    chase_heli_draw(-1, 0, 0);
    rival.active = false;
    chase_heli_draw(60, 180, 1);
    EXPECT_EQ(lit(0, 0, 319, 223), 0);

    // As the runner the player is followed, at the centre of the screen.
    open_chase(runner);
    gfx_clear(0);
    chase_heli_draw(-1, 0, 0);
    const PlayerAnchor an = player_anchor();
    const ChaseHeli h = chase_heli_place(160, an.y, an.scale, heli_t);
    ASSERT_TRUE(h.shown);
    EXPECT_GT(lit(int(h.x) - 20, int(h.y) - 8, int(h.x) + 20, int(h.y) + 8), 30);
    EXPECT_EQ(lit(0, 0, 100, 223), 0);
    // Outside a chase nothing at all.
    run.mode = RunMode::single;
    gfx_clear(0);
    chase_heli_draw(60, 180, 1);
    chase_heli_draw(-1, 0, 0);
    EXPECT_EQ(lit(0, 0, 319, 223), 0);
}
