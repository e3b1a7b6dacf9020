// Sky events: the Christmas sleigh and the New Year fireworks drawn above the road.
#pragma once
#include <vector>

#include "platform/gfx.h"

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

// A fresh sky with nothing running; the first event may start 5 to 19 s from now. Called
// at start-up and whenever a stage starts.
void sky_event_reset();
