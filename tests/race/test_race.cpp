// The race screen: countdown, clock and checkpoints, the fork and time bonus at the goal,
// resets, the roll-out into the goal panel, time-up and what follows a stage.
#include <cmath>
#include <string>
#include <vector>

#include "driving/vehicle.h"
#include "game/hooks.h"
#include "net/net.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "progress/save.h"
#include "race/hud.h"
#include "race_fixture.h"
#include "road/road.h"
#include "traffic/traffic.h"

namespace {
constexpr double dt = 1.0 / 60;
}

TEST_F(RaceTest, CountdownBeepsOnTimeAndHandsOverControlAt3_8s) {
    open_race();
    std::vector<int> beeps, gos;
    int driving_from = -1;
    for (int f = 0; f < 240; ++f) {
        mixer_silence();
        step({.gas = true});
        if (sound_started("snd_beep")) beeps.push_back(f);
        if (sound_started("snd_go")) gos.push_back(f);
        if (race.state == RaceState::countdown) {
            // Nothing moves and no clock runs before the start.
            ASSERT_EQ(pl.pos, 0.0) << f;
            ASSERT_EQ(race.time_left, double(stage_time_start())) << f;
            ASSERT_EQ(run.run_time, 0.0) << f;
        } else if (driving_from < 0) {
            driving_from = f;
        }
    }
    EXPECT_EQ(beeps, (std::vector<int>{0, 60, 120}));
    EXPECT_EQ(gos, std::vector<int>{180});
    EXPECT_EQ(driving_from, 228);  // 3.8 s after the first step
    EXPECT_GT(pl.pos, 0.0);        // the held gas drives from the next step on
    EXPECT_EQ(race.msg, race.st.name);
    EXPECT_EQ(race.msg_sub, L("hud_stage") + "1");
}

TEST_F(RaceTest, CheckpointPaysTimeScoreAndChargeOncePerStep) {
    struct Case { double turbo; double chg_after; };
    for (const Case c : {Case{0, 0.6}, Case{5, 0.5}}) {
        open_race(0, 0, 1);
        skip_countdown();
        pl.pos = cp_segs[1] * 200.0 + 10;  // beyond two checkpoints at once
        pl.turbo = c.turbo;
        pl.turbo_chg = 0.5;
        const double t0 = race.time_left, s0 = pl.score;
        step();
        EXPECT_EQ(race.cp_next, 1);
        EXPECT_NEAR(race.time_left, t0 - dt + stage_time_slice(), 1e-9);
        EXPECT_GE(pl.score - s0, 6000.0);  // 5000 x 1.2, plus the metres driven
        EXPECT_LT(pl.score - s0, 6100.0);
        EXPECT_NEAR(pl.turbo_chg, c.chg_after, 1e-9) << "turbo " << c.turbo;
        EXPECT_EQ(race.msg, L("msg_checkpoint"));
        step();
        EXPECT_EQ(race.cp_next, 2);
    }
}

TEST_F(RaceTest, ForkSideFollowsTheThirds) {
    struct Case { double x; int pick; };
    for (const Case c : {Case{-0.4, 0}, Case{-0.34, 0}, Case{-1.0 / 3, -1}, Case{-0.2, -1},
                         Case{0.2, -1}, Case{0.34, 1}, Case{1.2, 1}}) {
        EXPECT_EQ(race_fork_pick(c.x), c.pick) << c.x;
    }
    // Through the goal line: left and right thirds pick their branch; the middle picks
    // at random, and both sides come up.
    struct Drive { double x; int side; };
    for (const Drive d : {Drive{-0.4, 0}, Drive{0.4, 1}}) {
        open_race(0, 4);
        skip_countdown();
        near_goal(50);
        pl.x = d.x;
        step();
        ASSERT_EQ(race.state, RaceState::rollout);
        EXPECT_EQ(race.fork_side, d.side);
        EXPECT_EQ(race.next_stage, stage_next(4, d.side));
    }
    bool seen[2] = {false, false};
    for (uint32_t seed = 1; seed < 40; ++seed) {
        open_race(0, 4);
        skip_countdown();
        near_goal(50);
        pl.x = -0.2;
        rng_seed(seed);
        step();
        seen[race.fork_side] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(RaceTest, TimeBonusFromWholeSecondsLeft) {
    struct Case { int difficulty; double left_at_goal; int bonus; };
    for (const Case c : {Case{1, 12.9, 4320}, Case{0, 12.9, 3600}, Case{2, 7.99, 2835}, Case{1, 0.5, 0}}) {
        open_race(0, 0, c.difficulty);
        skip_countdown();
        near_goal(50);
        race.time_left = c.left_at_goal + dt;
        const double s0 = pl.score;
        step();
        ASSERT_EQ(race.state, RaceState::rollout);
        EXPECT_EQ(race.time_bonus, c.bonus) << c.difficulty << " " << c.left_at_goal;
        EXPECT_GE(pl.score - s0, c.bonus);
        EXPECT_LT(pl.score - s0, c.bonus + 10);
    }
}

TEST_F(RaceTest, GoalAndTimeUpInOneStepEndsOnTime) {
    open_race();
    skip_countdown();
    near_goal(50);
    race.time_left = dt / 2;
    const double s0 = pl.score;
    step();
    EXPECT_EQ(race.state, RaceState::time_up);
    EXPECT_EQ(race.time_left, 0.0);
    EXPECT_EQ(race.time_bonus, 0);  // a clock below zero never costs points
    EXPECT_GE(pl.score, s0);
    EXPECT_NEAR(run.run_dist, pl.pos, 1e-9);  // the stage counted once
    EXPECT_EQ(race.msg, L("msg_timeup"));
}

TEST_F(RaceTest, ResetCostsTenSecondsAndWaits) {
    open_race();
    skip_countdown();
    race.time_left = 40;
    pl.x = 1.8;
    step({.reset = true});
    EXPECT_NEAR(race.time_left, 30 - dt, 1e-9);
    EXPECT_EQ(pl.x, 0.0);
    EXPECT_GT(pl.safe, 0.0);
    EXPECT_EQ(race.msg, L("msg_reset"));
    EXPECT_EQ(race.msg_sub, "-10" + L("msg_cp_bonus"));
    // Within 1.5 s a second press is ignored; after it, it counts again.
    for (int i = 0; i < 80; ++i) step();
    const double before = race.time_left;
    step({.reset = true});
    EXPECT_NEAR(race.time_left, before - dt, 1e-9);
    for (int i = 0; i < 10; ++i) step();
    step({.reset = true});
    EXPECT_NEAR(race.time_left, before - 10 - 12 * dt, 1e-9);
}

TEST_F(RaceTest, ResetWithLittleTimeLeftEndsTheStageAtOnce) {
    open_race();
    skip_countdown();
    race.time_left = 7;
    step({.reset = true});
    EXPECT_EQ(race.time_left, 0.0);
    EXPECT_EQ(race.state, RaceState::time_up);
    // The time-up phase lasts 3.6 s with the car braked, then the run ends.
    pl.speed = 9000;
    int frames = 0;
    while (std::string(screen_current_name()) == "race" && frames < 400) {
        step({.gas = true});
        ++frames;
    }
    EXPECT_NEAR(frames, 216, 1);
    EXPECT_FALSE(run.result_ok);
    EXPECT_EQ(run.ending, -1);
    EXPECT_STREQ(screen_current_name(), "result");
}

TEST_F(RaceTest, GoalPanelOpensWhenTheCarRestsAndWaitsBeforeSkipping) {
    open_race(0, 0);
    skip_countdown();
    near_goal(20, 3000);
    step();
    ASSERT_EQ(race.state, RaceState::rollout);
    int roll = 0;
    while (!race.stopped && roll < 1000) {
        step();
        ++roll;
    }
    ASSERT_TRUE(race.stopped);
    EXPECT_EQ(pl.speed, 0.0);
    EXPECT_DOUBLE_EQ(race.panel_t, 5.0);
    EXPECT_EQ(race.msg_t, 0.0);
    // Start in the first 0.6 s does nothing.
    for (int i = 0; i < 36; ++i) step({.start = true});
    EXPECT_STREQ(screen_current_name(), "race");
    EXPECT_EQ(race.stage, 0);
    // The next press goes on to the branch picked at the goal, carrying time and score.
    const int next = race.next_stage;
    const double left = race.time_left, score = pl.score;
    step({.start = true});
    EXPECT_EQ(race.stage, next);
    EXPECT_EQ(race.state, RaceState::countdown);
    EXPECT_EQ(run.cur_stage, next);
    EXPECT_EQ(run.path, (std::vector<int>{0, next}));
    EXPECT_DOUBLE_EQ(run.run_time_left, left + stage_time_start());
    EXPECT_DOUBLE_EQ(race.time_left, run.run_time_left);
    EXPECT_DOUBLE_EQ(run.run_score, score);
    EXPECT_DOUBLE_EQ(pl.score, score);
}

TEST_F(RaceTest, GoalPanelTimings) {
    // The panel closes on its own 5 s after it opened.
    open_race(0, 0);
    skip_countdown();
    near_goal(50, 1000);
    step();
    while (!race.stopped) step();
    int shown = 0;
    while (race.stage == 0 && shown < 400) {
        step();
        ++shown;
    }
    EXPECT_NEAR(shown, 300, 1);

    // A car that never comes to rest gets the panel 14 s after the goal.
    open_race(0, 0);
    skip_countdown();
    near_goal(50);
    step();
    int frames = 0;
    while (!race.stopped && frames < 2000) {
        pl.speed = 5000;
        step();
        ++frames;
    }
    EXPECT_NEAR(frames, 840, 1);
}

TEST_F(RaceTest, EndOfTheRunByMode) {
    struct Case {
        int mode, stage;
        bool done_before;
        int ending;
        int races, duels;
        bool newly_done;
    };
    const Case cases[] = {
        {0, 12, false, 2, 1, 0, true},   // goal C of a first cup win
        {0, 14, true, 4, 1, 0, false},   // goal E, cup already won before
        {1, 4, false, -1, 0, 0, false},  // single stage ends though the pyramid goes on
        {2, 4, false, -1, 0, 1, false},  // LAN duel
    };
    for (const Case& c : cases) {
        stat_races = 0;
        stat_duels = 0;
        stat_wins = 0;
        cup_done[0] = c.done_before;
        run.new_veh = -1;
        net_own_ms = -1;
        net_result = NetResult::undecided;  // no rival time yet: this machine finished first
        open_race(c.mode, c.stage);
        skip_countdown();
        near_goal(50, 1000);
        step();
        while (!race.stopped) step();
        for (int i = 0; i < 40; ++i) step();
        step({.start = true});
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stage " << c.stage);
        EXPECT_STREQ(screen_current_name(), "result");
        EXPECT_TRUE(run.result_ok);
        EXPECT_EQ(run.ending, c.ending);
        EXPECT_EQ(stat_races, c.races);
        EXPECT_EQ(stat_duels, c.duels);
        EXPECT_EQ(stat_wins, c.mode == 2 ? 1 : 0);
        EXPECT_EQ(net_own_ms >= 0, c.mode == 2) << "the LAN hears of the finish";
        EXPECT_EQ(cup_done[0], c.done_before || c.newly_done);
        EXPECT_EQ(run.new_veh, c.newly_done ? vehicle_unlocked_by(0) : -1);
        EXPECT_EQ(run.path, std::vector<int>{c.stage});
    }
}

TEST_F(RaceTest, BackButtonPausesOrLeaves) {
    // Countdown of a cup race: the pause opens and nothing else happens in that step.
    open_race(0);
    step();
    const double count = race.count_t;
    step({.back = true});
    EXPECT_TRUE(run.paused);
    EXPECT_EQ(race.count_t, count);
    EXPECT_STREQ(screen_current_name(), "race");
    // Paused, the race stands still.
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(race.count_t, count);
    run.paused = false;

    // A LAN duel leaves at once, in any state, and never pauses.
    struct Case { int mode; RaceState state; };
    for (const Case c : {Case{2, RaceState::countdown}, Case{2, RaceState::driving},
                         Case{0, RaceState::rollout}, Case{1, RaceState::time_up}}) {
        open_race(c.mode, 0);
        race.state = c.state;
        race.end_t = 3;
        step({.back = true});
        EXPECT_STREQ(screen_current_name(), "title") << c.mode << " " << int(c.state);
        EXPECT_FALSE(run.paused);
    }
}

TEST_F(RaceTest, ScorePopupsAgeOnlyInUnpausedSteps) {
    open_race();
    hud_popup(-1000, 90, "+120");  // a car that was never drawn
    EXPECT_TRUE(run.popups.empty());
    hud_popup(140, 90, "+120");
    ASSERT_EQ(run.popups.size(), 1u);
    run.paused = true;
    for (int i = 0; i < 200; ++i) step();
    EXPECT_EQ(run.popups.size(), 1u);
    run.paused = false;
    for (int i = 0; i < 53; ++i) step();
    EXPECT_EQ(run.popups.size(), 1u);
    step();  // the 54th step: 0.9 s, not a step more
    EXPECT_TRUE(run.popups.empty());
}

TEST_F(RaceTest, TrafficFillsTheStageDrivesInTheRollOutAndStandsAtTimeUp) {
    race_test_alone = false;
    game_install_hooks();  // the driving model's traffic calls too
    // Past the clear line every car has retired, so one is put back just ahead of the car.
    auto car_ahead = [] {
        TrafficCar& c = cars.at(0);
        c.active = true;
        c.fade = 1;
        c.z = pl.pos + 3000;
        c.spd = 3000;
        return &c;
    };
    for (bool time_up : {false, true}) {
        open_race(0, 0, 2);
        EXPECT_EQ(int(cars.size()), race.st.traffic);
        ASSERT_GT(race.st.traffic, 0);
        skip_countdown();
        near_goal(50);
        if (time_up) race.time_left = dt / 2;
        step(Keys{.gas = true});
        ASSERT_EQ(race.state, time_up ? RaceState::time_up : RaceState::rollout);
        const TrafficCar* c = car_ahead();
        const double z0 = c->z;
        for (int i = 0; i < 10; ++i) step();
        if (time_up) EXPECT_EQ(c->z, z0) << "traffic stands still at time-up";
        else EXPECT_GT(c->z, z0) << "traffic drives on in the roll-out";
    }
}
