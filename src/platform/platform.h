// Platform backends: a real window (SDL2) or headless (tests, tools), chosen at start.
#pragma once

enum class Backend { sdl, headless };

// Opens the backend. For sdl this opens no window yet (see window.h); it fails with a
// message on stderr when the video subsystem cannot start (no display).
bool platform_init(Backend b);
void platform_shutdown();
Backend platform_backend();
bool platform_headless();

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
