// Track builder: the stage's road from its samples (or a random road), the fork, goal and
// run-out, the checkpoints, the decoration passes and the markers.
#include "track/build.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "platform/sprites.h"
#include "platform/sys.h"
#include "road/road.h"

std::array<int, checkpoint_count> cp_segs{};
int fork_start = 0;
int goal_seg = 0;

namespace {

constexpr int fork_enter = 40, fork_hold = 180;  // the fork straight as laid
constexpr double apron_full = 3.4;               // half-widths, the widened run-out
constexpr int apron_ramp_up = 24, apron_ramp_down_at = 190, apron_ramp_down = 40;
constexpr int apron_end = 230;                   // last segment past the goal with an apron
constexpr int lamp_first = 16, lamp_step = 26, lamp_end = 250;

// The body interpolated linearly between neighbouring samples: the first body segment
// carries sample 0, the last one sample 143.
void lay_shaped_body(const StageShape& shape, int target) {
    const int np = int(shape.curves.size());
    const int body = target - int(segs.size());
    for (int i = 0; i < body; ++i) {
        double p = double(i) / std::max(1, body - 1) * (np - 1);
        int k = std::min(np - 2, int(std::floor(p)));
        double t = p - k;
        size_t a = size_t(k), b = size_t(k + 1);
        // std::lerp gives the samples themselves at t = 0 and t = 1.
        double cv = std::lerp(shape.curves[a], shape.curves[b], t);
        double sl = std::lerp(shape.slopes[a], shape.slopes[b], t);
        road_add_segment(cv, road_last_y() + sl * road_seg_len);
    }
}

int pick(std::initializer_list<int> choices) {
    return choices.begin()[rng_int(int(choices.size()) - 1)];
}

double random_sign() { return rng_int(1) == 0 ? -1.0 : 1.0; }

// Pieces of road drawn at random until the body reaches target; the last piece may run
// past it.
void lay_random_body(const StageInfo& st, int target) {
    while (int(segs.size()) < target) {
        int kind = rng_int(6);
        int len = pick({25, 50, 50, 100});
        int hlen = pick({50, 100});
        double cur = pick({2, 3, 4, 5, 6}) * st.curviness;
        cur *= random_sign();
        double hil = pick({20, 30, 40, 60}) * st.hilliness;
        hil *= random_sign();
        switch (kind) {
        case 0: road_add_road(len, len, len, 0, 0); break;
        case 1: road_add_road(len, len, len, cur, 0); break;
        case 2: road_add_road(hlen, hlen, hlen, 0, hil); break;
        case 3: road_add_road(hlen, hlen, hlen, cur, hil); break;
        case 4:  // S-bend over a long slope
            road_add_road(hlen, hlen, hlen, cur, hil * 0.5);
            road_add_road(hlen, hlen, hlen, -cur, hil * 0.5);
            break;
        case 5:  // crest on a bend
            road_add_road(hlen, hlen, hlen, cur * 0.5, std::fabs(hil));
            road_add_road(hlen, hlen, hlen, cur * 0.5, -std::fabs(hil));
            break;
        default: road_add_road(len, len, len, cur * 0.4, 0); break;  // gentle bend
        }
    }
}

// Nearest integer of goal * k / 6; exact halves go up.
int checkpoint_at(int goal, int k) { return (goal * k * 2 + 6) / 12; }

}  // namespace

void track_build_reset() {
    cp_segs.fill(0);
    fork_start = 0;
    goal_seg = 0;
}

StageInfo track_build(int stage) {
    StageInfo st = stage_get(stage);
    road_reset();
    rng_seed(uint32_t(track_seed_base + st.idx * track_seed_step));
    build_water = WaterSide(st.water);
    const int target = st.len - track_body_cut;

    road_add_road(0, track_start_len, 0, 0, 0);
    if (st.shape)
        lay_shaped_body(*st.shape, target);
    else
        lay_random_body(st, target);

    const int fork = int(segs.size());
    road_add_road(fork_enter, fork_hold, 0, 0, 0);
    const int goal = int(segs.size());
    build_goal = goal;
    road_add_road(0, track_runout_len, 0, 0, 0);
    for (int k = 1; k <= checkpoint_count; ++k) cp_segs[size_t(k - 1)] = checkpoint_at(goal, k);
    // Stored before decorating, so no pass sees the previous stage's fork and goal.
    fork_start = fork;
    goal_seg = goal;

    track_decorate(st, goal);
    track_place_markers(st, fork, goal);
    return st;
}

void track_place_markers(const StageInfo&, int, int goal) {
    build_water = WaterSide::none;
    const int gate = sprite_get("spr_gate");
    road_add_sprite(track_start_gate, gate, 0, 0, 1.3);
    const int banner = sprite_get("spr_checkpoint");
    for (int cp : cp_segs) road_add_sprite(cp, banner, 0, 0, 1.4);
    road_add_sprite(goal, gate, 1, 0, 1.3);

    const int last = std::min(goal + apron_end, int(segs.size()) - 1);
    for (int i = goal; i <= last; ++i) {
        int d = i - goal;
        double w = apron_full;
        if (d < apron_ramp_up)
            w = 1 + (apron_full - 1) * d / apron_ramp_up;
        else if (d > apron_ramp_down_at)
            w = std::max(1.0, apron_full - (apron_full - 1) * (d - apron_ramp_down_at) /
                                               apron_ramp_down);
        segs[size_t(i)].apron = w;
    }

    struct Parked { int at, frm; const char* spr; double off; };
    static constexpr Parked rest_area[] = {
        {105, 0, "spr_diner", 2.35},
        {82, 1, "spr_traffic_car", 2.05},
        {92, 4, "spr_traffic_car", 2.65},
        {116, 3, "spr_traffic_car", 2.1},
        {126, 0, "spr_traffic_truck", 2.85},
    };
    for (const Parked& p : rest_area) road_add_sprite(goal + p.at, sprite_get(p.spr), p.frm, p.off);

    const int lamp = sprite_get("spr_lamp");
    for (int d = lamp_first; d < lamp_end; d += lamp_step) road_add_sprite(goal + d, lamp, 0, -1.4);
}

void track_decorate(const StageInfo& st, int goal) {
    track_theme_scenery(st, goal);
    track_landmarks(st, goal);
    track_props(st, goal);
    track_easter_eggs(st, goal);
}

// The scenery work fills this pass.
void track_theme_scenery(const StageInfo&, int) {}

// The scenery work fills this pass.
void track_props(const StageInfo&, int) {}
