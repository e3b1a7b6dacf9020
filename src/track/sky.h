// Sky events and the hidden extras: the Christmas sleigh and the New Year fireworks drawn
// above the road, the eggs placed beside it, and which of the seven have been seen.
#pragma once
#include <array>
#include <vector>

#include "platform/gfx.h"
#include "track/catalogue.h"

// The hidden extras (eggs), numbered as the save file keeps them.
constexpr int egg_count = 7;
constexpr int egg_dolphin = 0, egg_whale = 1, egg_mermaid = 2, egg_sub = 3, egg_gift = 4,
              egg_sleigh = 5, egg_firework = 6;

// Kinds of sky event.
constexpr int sky_none = 0, sky_sleigh = 1, sky_fireworks = 2;

constexpr double sky_sleigh_len = 7.5;      // seconds a sleigh takes across the sky
constexpr double sky_sleigh_span = 480;     // pixels it flies: from -80 to 400 or back
constexpr double sky_fireworks_len = 7;     // seconds of fireworks
constexpr double sky_burst_life = 1;        // seconds a burst shows
constexpr int sky_burst_frames = 6;         // frames of spr_firework over a burst's life
constexpr int eggs_first_seg = 60;          // eggs stand from this segment ...
constexpr int eggs_goal_margin = 80;        // ... to this many before the goal

// One firework burst on screen.
struct SkyBurst {
    double x = 0, y = 0;  // logical screen position
    double t = 0;         // age, seconds; gone after 1 s
    double sc = 1;        // scale
    Rgb col = 0xFFFFFF;   // tint
};

struct SkyState {
    int kind = 0;         // 0 none running, 1 sleigh, 2 fireworks
    double t = 0;         // seconds since the event started
    double dur = 0;       // length of the event, seconds
    double delay = 0;     // seconds until the next event may start (counts only between events)
    double x = 0, y = 0;  // sleigh position on the screen
    double vx = 0;        // sleigh speed, pixels per second; negative flies left
    double next = 0;      // seconds until the next burst
    std::vector<SkyBurst> bursts;
};
extern SkyState sky;

// Which eggs have been seen (the save file's eggs section).
extern std::array<bool, egg_count> eggs_seen;

// What the sky needs from the layers above, connected at start-up: whether the holidays
// cheat is on, and what follows an egg seen for the first time (the save file is written).
struct SkyHooks {
    bool (*holidays)() = nullptr;
    void (*egg_seen)(int egg) = nullptr;
};
extern SkyHooks sky_hooks;

// The Christmas window, 5 to 27 December by the local date, or the holidays cheat.
bool xmas_time();
// New Year's Eve, 31 December by the local date, or the holidays cheat.
bool newyear_time();

// A fresh sky with nothing running; the first event may start 5 to 19 s from now. Called
// at start-up and whenever a stage starts.
void sky_event_reset();
// The event this stage can have now: sky_sleigh on snow stages in the Christmas window,
// else sky_fireworks on the neon stage on New Year's Eve, else sky_none.
int sky_event_possible(const StageInfo& st);
void sky_event_start(int kind);
// One race step (not while paused): waits out the delay, moves the sleigh, fires and ages
// the bursts, ends the event. On a stage that allows no event nothing runs and the delay
// keeps its value.
void sky_event_update(double dt, const StageInfo& st);
// Draws the running event (called by the road renderer after the backdrops). Only a race
// shows it: a sleigh left over from the last race does not hang over the title screen.
void sky_event_draw();

// The renderer or the sky saw egg i. Counted only while a race is on screen, once: the
// first sighting marks it and calls sky_hooks.egg_seen.
void sky_event_note_egg(int egg);
// How many of the seven eggs have been seen (the awards and profile read it).
int sky_eggs_seen_count();
