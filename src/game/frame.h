// The frame loop: poll, step, draw, present at a fixed 60 Hz.
#pragma once

// Runs the start-up sequence on the backend the program links; false when no window
// could be opened (the reason is on stderr).
bool game_startup();
void game_shutdown();
// One game step: the input poll, the screen's step, then any pending screen change.
void game_step();
// Draws the current screen into the frame and presents it with the layers above it.
void game_draw();
// Runs until the window is closed or the game quits (windowed play).
void game_run();
// One pass of that loop: the steps due now, then a drawn frame if any step ran. False once
// the window was closed or the game quit. The browser calls it once per animation frame.
bool game_frame();
// An extra input source run after the platform's events and before the poll of every
// step: it may feed raw input (the autopilot of the tests and tools does). nullptr: none.
using InputSource = void (*)();
void game_input_source(InputSource src);
// Headless: runs n frames (one step and one draw each). False if the script quit early.
bool game_run_frames(long n);
// The last frame of game_run_frames, its step and draw (not the backend's pump), for
// frame-time reports: wall-clock and CPU milliseconds, and the times the thread waited
// (on a disk, a lock). Wall time beyond the CPU time with no wait is the system giving
// the CPU to another process.
struct FrameWork {
    double wall_ms = 0, cpu_ms = 0;
    long waits = 0;
};
FrameWork game_frame_work();
