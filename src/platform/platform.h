// The platform backend: a real window (sdl/, the game) or headless (headless/: tests,
// tools, benchmarks), chosen by which library a program links.
#pragma once

// Opens the backend. SDL opens no window yet (see window.h); it fails with one line on
// stderr when there is no display to open a window on.
bool platform_init();
void platform_shutdown();

// Once per game step, before the input poll: takes the window and input events of the
// platform (or the script's events for this frame, headless). False once the player
// closed the window or the game asked to quit.
bool platform_pump();

// Frame pacing at a fixed 60 Hz from the performance counter. Returns how many game steps
// are due now (1 normally, more after a stall, at most 15), sleeping until the next one is
// due when none is. Headless: always 1 and the simulated clock advances 1000/60 ms.
int platform_steps_due();
// Called after a presented frame; headless counts frames here.
void platform_frame_done();
long platform_frame_index();  // frames completed since start
