// Race your best: the best single-stage run per stage and vehicle, kept as a ghost in the
// save folder's ghosts/, driven beside the player with a split at every checkpoint.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "track/build.h"

constexpr int ghost_version = 1;
constexpr int ghost_max_frames = 60 * 60 * 6;  // steps; a run of over six minutes is not kept
constexpr size_t ghost_frame_bytes = 10;      // pos f32, x f32, frame u8, flags u8
constexpr size_t ghost_head_bytes = 4 + 2 + 3 + 4 * (2 + checkpoint_count);
constexpr size_t ghost_sum_bytes = 8;         // FNV-1a 64 of everything before it
constexpr size_t ghost_max_bytes = ghost_head_bytes + ghost_frame_bytes * ghost_max_frames + ghost_sum_bytes;
constexpr double ghost_alpha = 0.5;           // opacity of the ghost car
constexpr double ghost_split_len = 3;         // seconds a split shows under the clock

// Drawing flags of a ghost frame, the bits of the LAN state.
constexpr uint8_t ghost_flag_brake = 1, ghost_flag_turbo = 2, ghost_flag_spin = 4;

// What the drawing needs of the car in one step; not the input, so a later driving
// model still draws an old ghost the way it went.
struct GhostFrame {
    float pos = 0;      // world units along the stage, like pl.pos
    float x = 0;        // lateral offset, half-widths
    uint8_t frm = 0;    // frame of its vehicle sprite
    uint8_t flags = 0;  // ghost_flag_ bits
    bool operator==(const GhostFrame&) const = default;
};

// One run from the start signal's control to the goal line. Times count driving steps
// (1/60 s each): the step in which the line was crossed is counted.
struct GhostRun {
    int cup = 0, stage = 0, veh = 0;
    int goal_step = 0;                             // the stage time
    std::array<int, checkpoint_count> cp_step{};   // each checkpoint's time
    std::vector<GhostFrame> frames;                // one per driving step, goal_step of them
    bool operator==(const GhostRun&) const = default;
};

// Why a ghost file was not taken.
enum class GhostLoad : int { ok = 0, missing, unreadable, oversize, truncated, foreign, checksum, bad_data };
const char* ghost_load_name(GhostLoad why);

// The file's bytes and back. Decoding checks the magic, the version, the size, the
// checksum and that the run is one: steps increasing and within the frames.
std::string ghost_encode(const GhostRun& g);
GhostLoad ghost_decode(const std::vector<uint8_t>& bytes, GhostRun& out);
// save folder + "ghosts/c<cup>_s<stage>_v<veh>.ghost"
std::string ghost_path(int cup, int stage, int veh);
// Reads one file; a folder in the way or a file over ghost_max_bytes is refused unread.
GhostLoad ghost_read(const std::string& path, GhostRun& out);

// The ghost of the open race screen: the run shown, the run being recorded, the split.
struct GhostRace {
    bool shown = false;       // a ghost rides in this race
    GhostRun best;            // the stage's best run of any vehicle, when shown
    bool recording = false;   // this run may be kept (a single stage, no cheat)
    GhostRun rec;             // the run so far
    int step = 0;             // driving steps of this race so far
    int split = 0;            // steps behind the ghost at the last checkpoint, < 0 ahead
    double split_t = 0;       // seconds the split still shows
    bool goal_known = false;  // the goal was reached with a ghost shown: goal_diff holds
    int goal_diff = 0;        // steps behind the ghost at the goal, < 0 ahead
    bool new_best = false;    // the run beat its vehicle's best and was kept
    int new_time = 0;         // its goal_step
};
extern GhostRace ghost;

// Start-up state: nothing shown or recorded, no file cached, no write pending.
void ghost_init();
// The stage's best run over every vehicle of the current cup, or null. Reads the
// stage's files the first time it is asked; a bad one is logged once and counts as none.
const GhostRun* ghost_best(int cup, int stage);
// The race screen's calls: a new stage (decides whether a ghost shows and whether the run
// is recorded), every step after the countdown once the car moved (driving false after
// the goal or the time-up: the ghost drives on, nothing more is recorded), a checkpoint
// passed (index 0..4), the goal line crossed in time.
void ghost_race_begin();
void ghost_race_step(bool driving);
void ghost_checkpoint(int index);
void ghost_goal();
// Draws the ghost car behind the player's (through the rival's drawing, as the renderer
// takes one rival); the split under the clock; the difference in the goal panel.
struct RenderRival;
void ghost_render_car(RenderRival& rv);
void ghost_hud_draw();
void ghost_goal_panel_draw();
// The result screen's line about a new best time, "" for none.
std::string ghost_result_line();
// "-1.24", "+0.50", "0.00" for a difference in steps.
std::string ghost_split_text(int steps);
// Waits for the file write in flight, logging a failure; tests and shut-down.
void ghost_wait();
