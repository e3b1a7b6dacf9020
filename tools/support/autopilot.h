// Autopilot: a competent driver for the tests and tools, fed in as raw keys.
#pragma once

struct AutopilotConfig {
    int fork_side = 0;      // -1 left, 0 middle, +1 right: the branch taken at the goal
    bool use_turbo = true;  // fires the turbo whenever it is charged
    double lane = 0;        // preferred lateral position on open road, half-widths
};

// Switches the autopilot on with this configuration (it installs itself as the frame
// loop's input source) or off. While on it holds gas, steers along the road using the
// bends ahead, takes the chosen fork side before the goal and fires the turbo.
void autopilot_on(const AutopilotConfig& cfg);
void autopilot_off();
bool autopilot_active();
// One decision; called by the frame loop before each poll.
void autopilot_tick();
