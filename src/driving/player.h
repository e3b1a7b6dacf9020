// The player's car: its state record `pl`, rebuilt at every stage start, and the driving
// model that moves it once per step.
#pragma once

struct Segment;

constexpr double player_car_ahead = 1750;  // world units from the camera (pos) to the car

struct PlayerState {
    double pos = 0;        // world units: the camera's distance; the car stands 1750 further on
    double x = 0;          // lateral position of car and camera, half-widths, -2.4 .. 2.4
    double speed = 0;      // world units per second, never negative
    int gear = 0;          // 0 LO, 1 HI
    double steer = 0;      // smoothed steering input -1 .. 1; picks the car's pose
    double spin = 0;       // seconds left of the spin after a crash
    double spin_len = 1;   // seconds, length of the current spin
    int spin_dir = 1;      // -1 or +1
    double safe = 0;       // seconds of protection after a spin or reset: no crash starts
    double gest = 0;       // seconds left of the gesture display
    double warp = 0;       // seconds left of the time-jump flash
    double turbo = 0;      // seconds of turbo left; 10 when fired
    double turbo_chg = 0;  // charge 0 .. 1; the turbo fires at 1
    double bump = 0;       // vertical shake on screen, pixels
    bool offroad = false;  // beyond a road edge (abs(x) > 1) at the last update
    double score = 0;      // score of the run so far; the race screen sets it to run_score
};
extern PlayerState pl;

// The car's image for this moment: sprite id and frame (vehicle_frame of pose and phase).
struct PlayerSprite {
    int spr = -1;
    int frm = 0;
};

// Calls the driving model makes up into the traffic pool. The top layer connects them at
// start-up; a hook left null is skipped. The hooks
// are not part of the car's state, so player_reset leaves them alone.
struct PlayerHooks {
    bool (*traffic_horn_dodge)() = nullptr;         // horn: nearest car ahead moves aside
    void (*traffic_clear_around)(double z) = nullptr;  // reset: empties the middle lane near z
};
extern PlayerHooks player_hooks;

// A fresh record: at start-up, every stage start, and on the title and race setup screens.
void player_reset();

// One driving step of the race screen. With control false every input counts as released
// (the car coasts after the clock has run out).
void player_update(double dt, bool control);
// One step of the roll-out after the goal: the car slows and drifts onto the right apron.
void player_outro(double dt);
// The reset button: back on the centre line with protection; speed, gear and charge kept.
void player_recover();
// Starts a spin unless one runs or the car is protected. dir >= 0 spins one way, below 0
// the other. Also called by traffic when the car hits another car.
void player_crash(double dir);
// The car's speed as the other layers change it, world units per second:
// the menus' road drives itself at a set speed,
void player_set_speed(double speed);
// a ram of the chase slows the runner to a share of its speed,
void player_slow_to(double share);
// and after time-up the car brakes towards standing by rate per second for dt seconds.
void player_brake(double rate, double dt);
// Sprite and frame of the car for this moment.
PlayerSprite player_sprite();
