// Track builder: the stage's road from its samples (or a random road), the fork, goal and
// run-out, the checkpoints, the decoration passes and the markers.
#include "track/build.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "art/art.h"
#include "core/game.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "road/road.h"

// Lays a stage as one growing list of segments: the start straight, a body from samples or random
// pieces, the fork straight, then the goal and run-out. track_build drives it: it seeds the
// generator, lays the road, stores fork, goal and checkpoints, then runs the decoration passes and
// last the markers. The passes share segs, build_water and one random sequence, so adding,
// dropping or moving a draw changes what later code places. Sprites are placed by segment number,
// so the whole road has to be laid before the passes run.
std::array<int, checkpoint_count> cp_segs{};
int fork_start = 0;
int goal_seg = 0;

namespace {

constexpr int fork_enter = 40, fork_hold = 180;  // the fork straight as laid
constexpr double apron_full = 3.4;               // half-widths, the widened run-out
constexpr int apron_ramp_up = 24, apron_ramp_down_at = 190, apron_ramp_down = 40;
constexpr int apron_end = 230;                   // last segment past the goal with an apron
constexpr int lamp_first = 16, lamp_step = 26, lamp_end = 250;
// The direction boards of the fork: pairs this many segments before the goal, each board
// this far out (half-widths), the left branch's on the left.
constexpr int fork_board_at[] = {250, 170, 90};
constexpr double fork_board_off = 1.45;
// A board moved across the road from the water: further out, this many segments earlier;
// with water on both sides, on the kerb.
constexpr double fork_board_far = 2.4, fork_board_kerb = 1.0;
constexpr int fork_board_shift = 12;

// The body interpolated linearly between neighbouring samples: the first body segment
// carries sample 0, the last one sample 143.
void lay_shaped_body(const StageShape& shape, int target) {
    const int np = int(shape.curves.size());
    const int body = target - int(segs.size());
    for (int i = 0; i < body; ++i) {
        // The max keeps a body of one segment from dividing by zero; p is then 0. With 1001
        // segments, i = 500 gives p = 71.5, halfway between samples 71 and 72.
        double p = double(i) / std::max(1, body - 1) * (np - 1);
        // On the last segment p is 143, and a plain floor would make b = 144, past the end.
        // Holding k at 142 gives t = 1 instead, which is sample 143.
        int k = std::min(np - 2, int(std::floor(p)));
        double t = p - k;
        size_t a = size_t(k), b = size_t(k + 1);
        // std::lerp gives the samples themselves at t = 0 and t = 1.
        double cv = std::lerp(shape.curves[a], shape.curves[b], t);
        double sl = std::lerp(shape.slopes[a], shape.slopes[b], t);
        // The slope is a rise per unit of length, so it is scaled by the segment length and
        // stacked on the height reached so far; the segments must be added in order.
        road_add_segment(cv, road_last_y() + sl * road_seg_len);
    }
}

int pick(std::initializer_list<int> choices) {
    // rng_int includes its upper bound, hence size - 1. A value listed twice, such as 50 in {25,
    // 50, 50, 100}, comes up half the time.
    return choices.begin()[rng_int(int(choices.size()) - 1)];
}

double random_sign() { return rng_int(1) == 0 ? -1.0 : 1.0; }

// Pieces of road drawn at random until the body reaches target; the last piece may run
// past it.
void lay_random_body(const StageInfo& st, int target) {
    while (int(segs.size()) < target) {
        // All seven draws come before the switch, so a piece takes the same count from the
        // generator whichever kind it turns out to be.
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
            // Both halves keep the sign of the hill while the bend flips, so the road swings over
            // and back on one continuous climb or descent.
            road_add_road(hlen, hlen, hlen, cur, hil * 0.5);
            road_add_road(hlen, hlen, hlen, -cur, hil * 0.5);
            break;
        case 5:  // crest on a bend
            // The fabs makes the first half climb and the second fall whatever sign was drawn; the
            // bend keeps its direction across the top.
            road_add_road(hlen, hlen, hlen, cur * 0.5, std::fabs(hil));
            road_add_road(hlen, hlen, hlen, cur * 0.5, -std::fabs(hil));
            break;
        default: road_add_road(len, len, len, cur * 0.4, 0); break;  // gentle bend
        }
    }
}

// Nearest integer of goal * k / 6; exact halves go up.
int checkpoint_at(int goal, int k) { return (goal * k * 2 + 6) / 12; }

// The passes track_build runs after laying the road, below it.
void track_place_markers(const StageInfo& st, int fork_start, int goal);
void track_decorate(const StageInfo& st, int goal);
void track_fork_boards(const StageInfo& st, int goal);

}  // namespace

void track_build_reset() {
    cp_segs.fill(0);
    fork_start = 0;
    goal_seg = 0;
}

StageInfo track_build(int stage) {
    StageInfo st = stage_get(stage);
    road_reset();
    // Uses the clamped st.idx rather than the argument, so a stage number out of range builds the
    // same road as the end stage: stage 3 seeds with 5122, and stage 99 with 6629 just like stage
    // 14.
    rng_seed(uint32_t(track_seed_base + st.idx * track_seed_step));
    // Set before the decoration passes, because the water rules act on sprites as they are added.
    build_water = WaterSide(st.water);
    // Counts from segment 0, so the start straight is part of it and the body only fills what
    // remains.
    const int target = st.len - track_body_cut;

    road_add_road(0, track_start_len, 0, 0, 0);
    // A stage has no shape when its sample block was absent or rejected. The shaped body draws no
    // random numbers, so its scenery starts at the head of the sequence, while a random body uses
    // up part of it first.
    if (st.shape)
        lay_shaped_body(*st.shape, target);
    else
        lay_random_body(st, target);

    // Read from the size actually reached, not from target: a random body may overrun, and fork,
    // goal and checkpoints then all shift with it.
    const int fork = int(segs.size());
    road_add_road(fork_enter, fork_hold, 0, 0, 0);
    const int goal = int(segs.size());
    build_goal = goal;
    // Laid before any decoration, since the theme scenery runs on into the run-out and the markers
    // stand on it.
    road_add_road(0, track_runout_len, 0, 0, 0);
    // For goal 3885 the first checkpoint is (7770 + 6) / 12 = 648, rounded up from 647.5, and the
    // second is 1295. The goal itself would be k = 6 and is not stored.
    for (int k = 1; k <= checkpoint_count; ++k) cp_segs[size_t(k - 1)] = checkpoint_at(goal, k);
    // Stored before decorating, so no pass sees the previous stage's fork and goal.
    fork_start = fork;
    goal_seg = goal;

    // The markers have to follow this call: the tunnel cut among the landmarks empties the scenery
    // over its stretch, and with goal 3885 the fifth banner, at segment 3238, stands inside it.
    track_decorate(st, goal);
    track_place_markers(st, fork, goal);
    return st;
}

namespace {
// Gates, checkpoint banners, the goal apron, the rest area and its lamps. Clears
// build_water first so none of them is moved by the water rules. Called by track_build.
void track_place_markers(const StageInfo& st, int, int goal) {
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
    // The rest area's house is the region's: a diner only in America.
    const int house_frm = int(roadside_region(st));
    for (const Parked& p : rest_area)
        road_add_sprite(goal + p.at, sprite_get(p.spr), p.spr == std::string_view("spr_diner") ? house_frm : p.frm, p.off);

    const int lamp = sprite_get("spr_lamp");
    for (int d = lamp_first; d < lamp_end; d += lamp_step) road_add_sprite(goal + d, lamp, 0, -1.4);
    track_fork_boards(st, goal);
}

void track_fork_boards(const StageInfo& st, int goal) {
    if (run.mode != RunMode::cup) return;
    const int left = stage_next(st.idx, 0), right = stage_next(st.idx, 1);
    if (left < 0 || right < 0) return;
    std::vector<Image> frames{art_fork_board(stage_names[size_t(left)], true),
                              art_fork_board(stage_names[size_t(right)], false)};
    const int board = sprite_add("spr_forkboard", std::move(frames), fork_board_w / 2, fork_board_h);
    // A board never stands in the water: over water on its own side it moves out to the
    // land across the road, a few segments earlier so the two do not stand together, or,
    // with water on both sides, onto the kerb.
    const WaterSide w = WaterSide(st.water);
    for (const int before : fork_board_at)
        for (const int side : {-1, 1}) {
            const int frm = side < 0 ? 0 : 1;
            if (!water_on(w, side)) road_add_sprite(goal - before, board, frm, side * fork_board_off);
            else if (!water_on(w, -side)) road_add_sprite(goal - before - fork_board_shift, board, frm, -side * fork_board_far);
            else road_add_sprite(goal - before, board, frm, side * fork_board_kerb);
        }
}

}  // namespace

Region roadside_region(const StageInfo& st) {
    switch (run.cup) {
    case 0: return Region::america;
    case 1: return Region::germany;
    case 2: return Region::nordic;
    default: break;
    }
    const std::string& f = st.feature;
    return f == "glockner" || f == "salzburg" || f == "wien" ? Region::alps : Region::europe;
}

namespace {

// Landmark sprites by kind: the two television towers are one kind.
struct LandmarkKind { const char* spr; int kind; };
constexpr LandmarkKind landmark_kinds[] = {
    {"spr_fernseh", 0}, {"spr_tower", 0}, {"spr_rheinturm", 1}, {"spr_elbphi", 2}, {"spr_bremen", 3},
    {"spr_hannover", 4}, {"spr_dresden", 5}, {"spr_darmstadt", 6}, {"spr_nuernberg", 7}, {"spr_muenchen", 8},
    {"spr_stuttgart", 9}, {"spr_church", 10}, {"spr_stavechurch", 11}, {"spr_fortress", 12},
    {"spr_giralda", 13}, {"spr_lighthouse", 14},
};
constexpr int landmark_kind_count = 15;
std::array<std::vector<int>, landmark_kind_count> landmark_at;  // segments of each kind so far

int landmark_kind(int spr) {
    const std::string& name = sprite_name(spr);
    for (const LandmarkKind& k : landmark_kinds)
        if (name == k.spr) return k.kind;
    return -1;
}

}  // namespace

void track_landmark_reset() {
    for (std::vector<int>& at : landmark_at) at.clear();
}

bool track_landmark_room(int spr, int seg) {
    const int k = landmark_kind(spr);
    if (k < 0) return true;
    // The passes run one after another over the whole road, so an earlier pass may have
    // put one of the kind further on.
    std::vector<int>& at = landmark_at[size_t(k)];
    for (const int other : at)
        if (std::abs(seg - other) < landmark_spacing) return false;
    at.push_back(seg);
    return true;
}

namespace {

// Decoration passes, run by track_build after the road is laid, in this order:
// theme scenery, landmarks (which end with the tunnel cut), props, easter eggs. Every
// random choice draws from the generator track_build seeded, so a stage always gets the
// same scenery.
void track_decorate(const StageInfo& st, int goal) {
    track_landmark_reset();
    track_theme_scenery(st, goal);
    track_landmarks(st, goal);
    track_props(st, goal);
    track_easter_eggs(st, goal);
    // The hidden extras leave the generator on the stage's seed again, so what draws
    // next (the traffic) starts there however much scenery the stage carries.
    rng_seed(uint32_t(track_seed_base + st.idx * track_seed_step));
}

constexpr int cup_nordics = 2;
constexpr int decorate_first = 24, decorate_tail = 12;  // segments left bare at either end
constexpr int props_first = 30, props_goal_gap = 16;

// The side away from the water; right when there is none or water on both sides.
int land_side(WaterSide w) { return w == WaterSide::right ? -1 : 1; }

// Sprite ids of the theme pass, looked up once per build.
struct ThemeSprites {
    int palm, rock, cactus, cabin, spruce, pine, tree, moose, lamp, highrise, house, bush,
        moosesign, sail, lighthouse, tower, billboard, billboard_dmc;
    ThemeSprites()
        : palm(sprite_get("spr_palm")), rock(sprite_get("spr_rock")),
          cactus(sprite_get("spr_cactus")), cabin(sprite_get("spr_cabin")),
          spruce(sprite_get("spr_spruce")), pine(sprite_get("spr_pine")),
          tree(sprite_get("spr_tree")), moose(sprite_get("spr_moose")),
          lamp(sprite_get("spr_lamp")), highrise(sprite_get("spr_highrise")),
          house(sprite_get("spr_house")), bush(sprite_get("spr_bush")),
          moosesign(sprite_get("spr_moosesign")), sail(sprite_get("spr_sail")),
          lighthouse(sprite_get("spr_lighthouse")), tower(sprite_get("spr_tower")),
          billboard(sprite_get("spr_billboard")), billboard_dmc(sprite_get("spr_billboard_dmc")) {}
};

// One in n, drawn fresh for every test of a chain.
bool one_in(int n) { return rng_int(n - 1) == 0; }

// The roadside sprite of one theme at offset off on segment i (every sixth segment).
void place_theme_sprite(const ThemeSprites& sp, const StageInfo& st, int i, double side,
                        double off) {
    const bool nordic = run.cup == cup_nordics;
    const std::string& t = st.theme;
    if (t == "coast") {
        // Offsets arrive with the side already in their sign, and the factors in the other themes
        // only push wide sprites further out on that same side.
        road_add_sprite(i, sp.palm, rng_int(1), off);
    } else if (t == "desert") {
        if (one_in(3)) road_add_sprite(i, sp.rock, 0, off * 1.15);
        else road_add_sprite(i, sp.cactus, 0, off);
    } else if (t == "forest") {
        if (nordic) {
            if (one_in(8)) road_add_sprite(i, sp.cabin, rng_int(2), off * 1.3);
            else if (one_in(3)) road_add_sprite(i, sp.spruce, 0, off);
            else road_add_sprite(i, sp.pine, 0, off);
        } else if (one_in(4)) {
            road_add_sprite(i, sp.tree, 0, off);
        } else {
            road_add_sprite(i, sp.pine, 0, off);
        }
    } else if (t == "fjord") {
        // Each test sees only what the ones before let through: a moose in 10% of cases, a cabin
        // in 9/10 * 1/6 = 15%, a rock in 18.75% and a spruce in the remaining 56.25%.
        if (one_in(10)) road_add_sprite(i, sp.moose, rng_int(1), off * 0.92);
        else if (one_in(6)) road_add_sprite(i, sp.cabin, rng_int(2), off * 1.35);
        else if (one_in(4)) road_add_sprite(i, sp.rock, 0, off * 1.1);
        else road_add_sprite(i, sp.spruce, 0, off);
    } else if (t == "city") {
        // i is a multiple of 6 here, so every second place gets a lamp: 24 and 36 do, 30 and 42
        // get a building. Lamps use side with a fixed distance so that they form a straight row,
        // while buildings keep the random offset.
        if (i % 12 == 0) road_add_sprite(i, sp.lamp, 0, side * 1.3);
        else if (city_is_big(st.feature)) road_add_sprite(i, sp.highrise, rng_int(3), off * 1.7);
        else road_add_sprite(i, sp.house, rng_int(2), off * 1.5);
    } else if (t == "alpen") {
        if (one_in(8)) road_add_sprite(i, sp.cabin, rng_int(2), off * 1.4);
        else if (one_in(3)) road_add_sprite(i, sp.rock, 0, off * 1.15);
        else road_add_sprite(i, sp.spruce, 0, off);
    } else if (t == "snow") {
        // The cup test comes first and draws nothing when it fails.
        if (nordic && one_in(7)) road_add_sprite(i, sp.cabin, rng_int(2), off * 1.3);
        else if (one_in(5)) road_add_sprite(i, sp.rock, 0, off * 1.1);
        else if (nordic) road_add_sprite(i, sp.spruce, 1, off);
        else road_add_sprite(i, sp.pine, 1, off);
    } else if (t == "lake") {
        if (nordic && one_in(9)) road_add_sprite(i, sp.moose, rng_int(1), off);
        else if (nordic) road_add_sprite(i, sp.spruce, rng_int(1), off);
        else if (one_in(4)) road_add_sprite(i, sp.tree, 0, off);
        else road_add_sprite(i, sp.pine, 0, off);
    } else if (t == "autumn") {
        // Frame 0 of the tree is used by the forest and lake themes; autumn takes frame 1 or 2. A
        // theme that matches no branch gets no sprite.
        road_add_sprite(i, sp.tree, 1 + rng_int(1), off);
    }
}

// Sails, towers, rocks and trees far from the road, every 34th segment.
void place_far_scenery(const ThemeSprites& sp, const StageInfo& st, int i) {
    const std::string& t = st.theme;
    if (t == "coast") {
        road_add_sprite(i, sp.sail, 0, -(4.5 + rng_real(3)));
        if (i % 170 == 0) {
            const double off = -(3.2 + rng_real(1));
            if (track_landmark_room(sp.lighthouse, i)) road_add_sprite(i, sp.lighthouse, 0, off);
        }
    } else if (t == "city") {
        const double s = random_sign();
        const double off = s * (3 + rng_real(2.4));
        if (track_landmark_room(sp.tower, i)) road_add_sprite(i, sp.tower, 0, off);
    } else if (t == "desert") {
        const double s = random_sign();
        road_add_sprite(i, sp.rock, 0, s * (3.4 + rng_real(2)));
    } else if (t == "lake") {
        road_add_sprite(i, sp.sail, 0, -(2.6 + rng_real(3.4)));
        if (i % 102 == 0) road_add_sprite(i, sp.pine, 0, 3.2 + rng_real(1.5));
    } else if (t == "autumn") {
        const double s = random_sign();
        const int frm = 1 + rng_int(1);
        road_add_sprite(i, sp.tree, frm, s * (3 + rng_real(2.2)));
    }
}

}  // namespace

void track_theme_scenery(const StageInfo& st, int goal) {
    const ThemeSprites sp;
    const WaterSide water = WaterSide(st.water);
    const bool bridge = water == WaterSide::both;
    const bool nordic = run.cup == cup_nordics;
    const Region region = roadside_region(st);
    const int n = int(segs.size());
    for (int i = decorate_first; i < n - decorate_tail; ++i) {
        const bool runout = i > goal + 4;
        if (i % 6 == 0 && (!bridge || runout)) {
            double side = (i / 6) % 2 == 0 ? -1 : 1;
            if (runout) side = -1;  // the right side holds the rest area
            else if (water == WaterSide::left) side = 1;
            else if (water == WaterSide::right) side = -1;
            const double off = side * (1.5 + rng_real(1.9));
            place_theme_sprite(sp, st, i, side, off);
        }
        double bush_side = water == WaterSide::left ? 1 : water == WaterSide::right ? -1 : 0;
        if (bush_side == 0) bush_side = random_sign();
        const bool open_land = !runout && !bridge;
        // The desert has dry shrubs where other lands have green bushes.
        if (open_land && i % 4 == 2 && st.theme != "city" && st.theme != "snow")
            road_add_sprite(i, sp.bush, st.theme == "desert" ? 1 : 0, bush_side * (1.28 + rng_real(0.25)));
        if (open_land && nordic && st.theme != "city" && i % 154 == 40)
            road_add_sprite(i, sp.moosesign, 0, bush_side * 1.3);
        if (!runout && i % 34 == 0) place_far_scenery(sp, st, i);
        if (open_land && i % 110 == 40) {
            // Four boards of the stage's region; every third board in America is the time
            // machine's "88 MPH".
            const int pick = rng_int(3);
            if (region == Region::america && (i / 110) % 3 == 2)
                road_add_sprite(i, sp.billboard_dmc, 0, bush_side * 1.9);
            else
                road_add_sprite(i, sp.billboard, int(region) * 4 + pick, bush_side * 1.9);
        }
    }
}

std::span<const int> signs_for(std::string_view feature) {
    // Up to five features share a list of up to three frames, shown in turn.
    struct Signs {
        std::array<std::string_view, 5> features;
        std::array<int, 3> frames;
        // Needed because unused places in frames are 0, and 0 is also a real frame, as in {3, 0}
        // with count 2.
        int count;
    };
    // Static, because the returned span points straight into this table and has to stay valid
    // after the call.
    static constexpr Signs table[] = {
        {{"harbor"}, {6, 5, 4}, 3},
        {{"neon", "oldtown"}, {6, 4}, 2},
        {{"beach", "ocean", "cape"}, {4}, 1},
        {{"hamburg", "duesseldorf"}, {3, 2, 1}, 3},
        {{"berlin", "frankfurt", "muenchen", "stuttgart"}, {3, 1, 0}, 3},
        {{"bremen", "hannover", "dresden", "nuernberg", "darmstadt"}, {3, 0}, 2},
        {{"oeresund"}, {8, 9}, 2},
        {{"kopenhagen"}, {7, 8, 17}, 3},
        {{"aarhus"}, {9, 17}, 2},
        {{"malmoe"}, {9, 12}, 2},
        {{"goeteborg"}, {11, 12, 9}, 3},
        {{"stockholm"}, {9, 10}, 2},
        {{"oslo", "trondheim"}, {13, 14}, 2},
        {{"bergen", "stavanger"}, {14, 13}, 2},
        {{"helsinki", "turku"}, {15, 16}, 2},
        {{"tampere", "oulu"}, {15}, 1},
        {{"reykjavik"}, {18}, 1},
        {{"amsterdam"}, {21, 9}, 2},
        {{"bruessel"}, {19, 21}, 2},
        {{"prag"}, {9}, 1},
        {{"paris", "bordeaux"}, {19}, 1},
        {{"glockner"}, {22}, 1},
        {{"wien"}, {3, 1}, 2},
        {{"monaco"}, {23, 19}, 2},
        {{"mailand", "lissabon", "sevilla", "rom"}, {20}, 1},
        {{"salzburg"}, {3}, 1},
        {{"gibraltar"}, {5}, 1},
        {{"barcelona"}, {20, 24}, 2},
    };
    // Rows with fewer than five features are padded with empty names, so without this test an
    // empty feature would match the first row and get harbor signs.
    if (feature.empty()) return {};
    for (const Signs& s : table)
        for (std::string_view f : s.features)
            if (f == feature) return {s.frames.data(), size_t(s.count)};
    return {};
}

void track_props(const StageInfo& st, int goal) {
    const std::string& t = st.theme;
    const bool open = t == "coast" || t == "fjord" || t == "snow" || t == "desert" || t == "lake";
    const WaterSide water = WaterSide(st.water);
    const bool bridge = water == WaterSide::both;
    const double land = land_side(water);
    const std::span<const int> signs = signs_for(st.feature);
    // The petrol station of the stage's region, and in Europe a kiosk between stations.
    const Region region = roadside_region(st);
    static constexpr const char* stations[region_count] = {"spr_gasstation", "spr_tankstelle", "spr_bensin",
                                                           "spr_tankstelle", "spr_tankstelle"};
    const int station = sprite_get(stations[int(region)]), turbine = sprite_get("spr_windturbine");
    const int kiosk = sprite_get("spr_kiosk");
    const int roadsign = sprite_get("spr_roadsign");
    constexpr int station_anim = 420, turbine_anim = 90;
    for (int i = props_first; i < goal - props_goal_gap; ++i) {
        if (!bridge && i % 176 == 40)
            road_add_sprite(i, station, rng_int(1), land * (1.95 + rng_real(0.4)), 1, -1,
                            station_anim);
        if (open && !bridge && i % 97 == 12) {
            // A wind farm of two or three turbines, its followers past the loop's end too.
            const double s = random_sign();
            int frm = rng_int(3);
            road_add_sprite(i, turbine, frm, s * (4.2 + rng_real(1.6)), 1, -1, turbine_anim);
            frm = rng_int(3);
            road_add_sprite(i + 7, turbine, frm, s * (5.8 + rng_real(1.8)), 1, -1, turbine_anim);
            if (rng_int(1) == 0) {
                frm = rng_int(3);
                road_add_sprite(i + 14, turbine, frm, s * (3.5 + rng_real(1)), 1, -1, turbine_anim);
            }
        }
        if (!bridge && region != Region::america && i % 176 == 128)
            road_add_sprite(i, kiosk, int(region) - 1, land * (1.7 + rng_real(0.4)));
        if (!signs.empty() && i % 121 == 33)
            road_add_sprite(i, roadsign, signs[size_t((i / 121) % int(signs.size()))], land * 1.4);
    }
}

