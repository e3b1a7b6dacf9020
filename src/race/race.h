// The race screen: one stage of a run from the countdown to the goal panel or time-up,
// and the order in which the game's parts are stepped and drawn during play.
#pragma once
#include <memory>
#include <string>

#include "core/game.h"
#include "core/util.h"
#include "platform/gfx.h"
#include "theme/theme.h"
#include "track/catalogue.h"

enum class RaceState : int { countdown = 0, driving = 1, rollout = 2, time_up = 3 };

constexpr double race_dt = step_dt;           // seconds per step
constexpr double race_count_len = 3;          // seconds of countdown before the start signal
constexpr double race_control_after = 0.8;    // seconds from the start signal to control
constexpr double race_rollout_limit = 14;     // seconds the car may roll after the goal
constexpr double race_panel_len = 5;          // seconds the goal panel shows
constexpr double race_panel_skip = 4.4;       // panel_t below which start closes the panel
constexpr double race_reset_cost = 10;        // seconds of clock a reset costs
constexpr double race_reset_wait = 1.5;       // seconds before the next reset counts
constexpr double race_timeup_len = 3.6;       // seconds of the time-up phase
constexpr double race_timeup_brake = 8400;    // extra braking per second after time-up
constexpr double race_fork_third = 1.0 / 3;   // |x| beyond which the side picks the branch

// The race screen's own record; a fresh one for every stage. The HUD reads it.
struct RaceScreen {
    int stage = 0;              // 0..14, the stage being raced
    StageInfo st;               // its catalogue record
    Theme th;                   // its palette
    RaceState state = RaceState::countdown;
    double time_left = 0;       // seconds on the stage clock
    double count_t = race_count_len;  // countdown, seconds; runs on below zero to -0.8
    int last_beep = 4;          // last countdown number that sounded
    int cp_next = 0;            // checkpoints passed, 0..5
    double reset_cd = 0;        // seconds before the reset button works again
    double end_t = 0;           // seconds left of the roll-out limit or the time-up phase
    int fork_side = 0;          // 0 left, 1 right: branch taken at the goal
    int next_stage = -1;        // stage that follows, -1 when the run ends here
    bool stopped = false;       // the car rests after the goal; the goal panel shows
    double panel_t = 0;         // seconds left of the goal panel
    int time_bonus = 0;         // points for the time left at the goal
    int stage_avg = 0;          // km/h over the stage
    double run_t0 = 0;          // run.run_time when the stage started
    std::string msg, msg_sub;   // large centre message and the line under it
    Rgb msg_col = 0xFFFFFF;
    double msg_t = 0;           // seconds the message still shows
};

// The record of the open race screen (and of the last one after it closed).
extern RaceScreen race;

// Start-up state of the record (tests that run many games in one process).
void race_init();

// Test seam: set, the race steps on an empty road with its own rules alone; no traffic,
// chase bot or awards take part. The game never sets it; race_init clears it.
extern bool race_test_alone;

// The screen: create builds the stage and resets the record, step and draw run a frame.
std::unique_ptr<Screen> race_screen_create();
// A new run of the mode from the stage: the run's score, clock, crashes, distance, route
// and outcome start afresh (the race setup's START, and the tools that open a race).
void race_run_begin(RunMode mode, int stage);
void race_draw();

// Sets the centre message.
void show_msg(const std::string& text, const std::string& sub, Rgb colour, double seconds);

// Whether the run ends with this stage (single stage, LAN duel, chase, or no next stage).
bool race_run_ends_here();

// Which branch the lateral position x picks at the goal: 0 left, 1 right, -1 the middle
// third (the race screen then picks at random).
int race_fork_pick(double x);
