// Track builder: lays one stage of the current cup into `segs`, decorates it, cuts the
// one tunnel and puts up the gates, checkpoint banners and the rest area.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "track/catalogue.h"

constexpr int track_start_len = 90;    // straight, level segments before the body
constexpr int track_start_gate = 14;   // segment of the start gate
constexpr int track_fork_len = 220;    // straight, level segments before the goal (40 + 180)
constexpr int track_runout_len = 260;  // straight, level segments from the goal on
constexpr int track_body_cut = 320;    // the body ends this many segments before StageInfo::len
constexpr int checkpoint_count = 5;
constexpr int track_seed_base = 4711;  // a stage's random generator: base + step * stage index
constexpr int track_seed_step = 137;
constexpr double tunnel_depth = 2600;  // world units the road sinks inside the tunnel

// Written by track_build; a new build replaces all of them.
extern std::array<int, checkpoint_count> cp_segs;  // checkpoint segments, increasing
extern int fork_start;  // first segment of the fork straight
extern int goal_seg;    // goal segment; the stage ends at goal_seg * 200

// Start-up state (and tests): no checkpoints, fork and goal at 0.
void track_build_reset();

// Builds stage `stage` (clamped to 0..14) of the current cup and returns its record.
// Seeds the random generator from the stage index, so the same stage always comes out the
// same road and scenery. Called by the race screen per stage and by the title and setup
// screens for their moving backdrop.
StageInfo track_build(int stage);

// Roadside sprites of the stage's theme on segments 24 .. n - 13: trees, rocks, houses,
// lamps every sixth segment, bushes, the moose sign of the Nordic cup, far scenery and
// billboards.
void track_theme_scenery(const StageInfo& st, int goal);
// Landmarks of st.feature on segments 30 .. goal - 21; on `oeresund` they stop before
// the tunnel's approach, which is then cut.
void track_landmarks(const StageInfo& st, int goal);
// Petrol stations, wind farms and the local road signs on segments 30 .. goal - 17.
void track_props(const StageInfo& st, int goal);
// Hidden extras by the water and, in the Christmas window, gifts on snow (track/sky.cpp).
void track_easter_eggs(const StageInfo& st, int goal);

// The spr_roadsign frames that stand along a stage with this feature, in the order they
// come; empty for a feature without signs.
std::span<const int> signs_for(std::string_view feature);
// Whether the city's roadside buildings are high-rises rather than houses.
bool city_is_big(std::string_view feature);

// First tunnel segment (the portal) of the `oeresund` stage for a goal segment: 2664 for
// goal 3885. The tunnel runs to goal - 56.
int track_tunnel_start(int goal);
// Empties the scenery from 12 segments before the portal to the tunnel's end, marks the
// tunnel segments and sinks the road into it.
void track_tunnel_cut(int goal);
// Height offset of the road at segment boundary x for a dip that starts at a0, is
// tunnel_depth down at a1, holds to b0 and is back at the surface at b1.
double track_tunnel_dip(double x, double a0, double a1, double b0, double b1);
