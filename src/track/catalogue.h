// The four cups with their stage pyramids, and the rules every screen asks of a stage:
// levels, fork branches, the stage record and the difficulty numbers.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"

constexpr int stage_count = 15;     // stages per cup, a pyramid of five levels
constexpr int level_count = 5;
constexpr int shape_samples = 144;  // curve and slope samples per stage
constexpr int stage_len = 3985;     // nominal stage length in segments
constexpr double shape_curve_min = -6.5, shape_curve_max = 6.0;
constexpr double shape_slope_limit = 0.45;

// The road course of one stage, sampled every `step` segments.
struct StageShape {
    int step = 25;                                // segments between two samples
    std::array<double, shape_samples> curves{};  // curvature, -6.5..6.0, positive bends right
    std::array<double, shape_samples> slopes{};  // height change per unit of distance, -0.45..0.45
};

struct CupDef {
    std::string name;  // shown unchanged in every language
    std::string desc;  // text key of the one-line description
    std::array<std::string, stage_count> names;
    std::array<std::string, stage_count> themes;    // theme ids
    std::array<int, stage_count> water{};           // 0 none, -1 left, 1 right, 2 both sides
    std::array<std::string, stage_count> features;  // picks decoration, landmarks, skyline
    std::array<double, stage_count> hills{};        // hill factor, 1 = normal
    std::array<std::optional<StageShape>, stage_count> shapes;  // absent: random road
};

// One stage of the current cup as the track builder and the race screen use it.
struct StageInfo {
    int idx = 0;
    int level = 0;  // 0..4
    std::string name;
    std::string theme;
    int water = 0;
    std::string feature;
    std::optional<StageShape> shape;
    int len = stage_len;     // segments; the curved part ends 320 before it
    double curviness = 0.7;  // random road only
    double hilliness = 0.5;  // random road only
    int traffic = 0;         // traffic cars on this stage
};

extern std::vector<CupDef> cups;
// The current cup's per-stage arrays, copied by track_use_cup. The cup index is run.cup.
extern std::array<std::string, stage_count> stage_names;
extern std::array<std::string, stage_count> stage_themes;
extern std::array<int, stage_count> stage_water;
extern std::array<std::string, stage_count> stage_features;
extern std::array<double, stage_count> stage_hills;
extern std::array<std::optional<StageShape>, stage_count> stage_shapes;
extern std::array<std::string, level_count> goal_letters;  // "A".."E"
// Theme id -> text key of its label.
extern std::vector<std::pair<std::string, std::string>> theme_names;

// Start-up (and tests): builds the catalogue with the embedded stage samples, the goal
// letters and the theme labels, and makes cup 0 current.
void track_init();
int cup_count();
// Makes cup c (clamped to the catalogue) current. Called by the save-file reader, the race
// setup screen and the LAN client.
void track_use_cup(int c);
const std::string& cup_name(int c = -1);  // c < 0: the current cup
std::string cup_desc(int c = -1);
std::string theme_label(std::string_view theme);

int stage_level_of(int i);
int stage_level_start(int l);
// The stage after i on the left (side 0) or right (side 1) branch; -1 after a goal stage.
int stage_next(int i, int side);
// Record of stage i (clamped to 0..14) of the current cup.
StageInfo stage_get(int i);

// Difficulty rules; a LAN duel always uses the lightest setting.
double stage_time_share();
int stage_time_slice();  // seconds each checkpoint adds
int stage_time_start();  // seconds on the clock at the start of a run and added per stage
// A new run of the mode from the stage: score, clock, crashes, distance, route and outcome
// start afresh. Every kind of run (cup, single stage, chase, LAN duel) begins with it.
void stage_run_begin(RunMode mode, int stage);
double stage_score_mult();
std::array<std::string, 3> difficulty_names();
int traffic_count_for_level(int d, int l);
int traffic_count(int l);  // at the chosen difficulty; only stage_get lightens a LAN duel

// Reads one cup's sample file into shapes: blocks of "stage <i>", "step <n>", "curves"
// with 144 numbers and "slopes" with 144 numbers; '#' starts a comment. A block that is
// malformed, incomplete, repeated or out of range leaves its stage without a shape.
// Returns the number of rejected blocks (stray text outside a block counts as one).
int stage_shapes_parse(std::string_view text, std::array<std::optional<StageShape>, stage_count>& shapes);
// Blocks rejected while track_init read the embedded files (0 for sound data).
int stage_shapes_rejected();
