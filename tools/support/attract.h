// Attract loop for soak runs: the title's self-driving road for a while, then a cup run
// set up from the menus and driven by the autopilot, its result and name entry, and back
// to the title, over and over, with a different cup and fork side each time.
#pragma once

// Switches the autopilot on and installs the loop as the frame loop's input source.
void attract_on();
// Cup runs started so far.
int attract_runs();
// dashvane_sim --attract N: starts the game headless, runs the loop for N frames and
// prints the resident memory after the first 10^4 frames and at the end. Exit code 1 when
// it grew by 1 MB or more over a run of more than 10^4 frames. With times, each frame's
// own work is added to it.
class FrameTimes;
int attract_run(long frames, FrameTimes* times = nullptr);
