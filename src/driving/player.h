// The player's car: its state record `pl`, rebuilt at every stage start.
#pragma once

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

// A fresh record: at start-up, every stage start, and on the title and race setup screens.
void player_reset();
