// The garage's rules, apart from its drawing, for the screen and its tests.
#pragma once
#include "driving/vehicle.h"
#include "platform/gfx.h"

// Grid move over n cards in three columns: left, right, up, down in that order, each
// wrapping over the whole list.
int garage_move(int sel, int n, bool left, bool right, bool up, bool down);

// Handling bar j (0 accel, 1 steering, 2 top speed, 3 spin) for a factor: fill 0..1 over
// the range 0.6 .. 1.6, green when good (spin: 1 or less, the others 1 or more), else orange.
struct GarageBar {
    double fill = 0;
    Rgb colour = 0;
};
GarageBar garage_bar(int j, double value);

