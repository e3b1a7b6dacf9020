// The run state shared by all screens, and the screen controllers of the frame loop.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "core/vehicle_def.h"

// A floating score text of the race HUD.
struct Popup {
    std::string text;
    float x = 0, y = 0;   // logical screen pixels
    double t = 0;         // seconds left to show
    unsigned colour = 0xFFFFFF;
};

// Kind of run: a cup run of five stages, a single stage, a LAN duel, a chase.
enum class RunMode : int { cup = 0, single = 1, lan = 2, chase = 3 };

// The state of the current run and the choices the screens share. Exactly one exists.
struct RunState {
    RunMode mode = RunMode::cup;
    int cup = 0;               // 0..3; only track_use_cup changes it
    int difficulty = 1;        // 0..2 traffic level
    int cur_stage = 0;         // 0..14 index in the cup's pyramid
    std::vector<int> path{0};  // stages of the run in the order driven
    int stage_pick = 0;        // single-stage choice of the race setup screen
    int select_row = 0;        // remembered cursor row of the race setup screen
    // Where the player left the cursor of each other menu screen, by screen name: kept for
    // the run of the program, never saved.
    std::map<std::string, int, std::less<>> menu_rows;
    double run_score = 0;
    double run_time = 0;       // seconds driven in this run
    double run_time_left = 0;  // seconds on the clock when the next stage starts
    int crashes = 0;
    double run_dist = 0;       // world units driven in the ended stages of the run
    int ending = -1;           // 0..4 goal A..E reached, -1 otherwise
    bool result_ok = false;
    int new_veh = -1;          // vehicle this run unlocked, -1 none
    int vehicle = 0;           // selected vehicle 0..5
    VehicleDef veh;            // its catalogue entry
    bool siren_on = false;
    bool paused = false;
    std::vector<Popup> popups;
    int music_snd = -1;        // music asset of the current stage
    int eng = -1;              // looping engine sound instance, -1 when none plays
    double bg_far_off = 0, bg_near_off = 0;  // backdrop scroll offsets
    bool blink_on = true;      // phase of the direction indicators
};
extern RunState run;
// The run defaults of start-up: a cup run from stage 0 at difficulty 1, nothing scored,
// driven or unlocked yet. The clock (run_time_left), the cup, the vehicle and the rest of
// the run state are left alone.
void run_defaults();

// Program-wide flags of start-up.
extern bool pad_ok;
extern bool input_lock;

// A screen: created when it opens, stepped and drawn once per frame.
struct Screen {
    virtual ~Screen() = default;
    virtual void create() {}
    virtual void step() {}
    virtual void draw() {}
    virtual const char* name() const = 0;
};

// Requests a change of screen; it takes effect at the end of the current frame.
void screen_open(std::unique_ptr<Screen> s);
Screen* screen_current();
const char* screen_current_name();
// Applies a pending change (frame loop, tests). True if one was applied.
bool screen_apply_pending();
void screen_reset();
