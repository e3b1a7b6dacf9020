// The race setup screen: cup, traffic, vehicle and (single stage) the stage and the ghost,
// then START fills the run state and opens the race.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "core/font.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "present/lang.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "race/ghost.h"
#include "race/hud.h"
#include "race/race.h"
#include "road/road.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "theme/theme.h"
#include "track/catalogue.h"

namespace {

// Lets the player set up a race on local copies of cup, traffic and stage, which create loads from
// the run state and start_run writes back before opening the race. The vehicle is the exception:
// it is read straight from the run state and chosen in the garage. The ghost switch is saved the
// moment it changes, and a new cup is put to use at once to rebuild the backdrop. The run mode
// fixes the layout: three rows for a cup run, five for a single stage, with START as the index
// after the last row. Each change goes through change, which also refreshes the best time.
constexpr float map_x1 = 206, map_y1 = 16, map_x2 = 310, map_y2 = 90;  // the route map's backing

constexpr double dt = 1.0 / 60;
constexpr double setup_speed = 6000;   // world units per second of a backdrop built here
// With fewer road segments than this, create builds a new backdrop; otherwise it keeps the road
// already there.
constexpr size_t backdrop_min_segs = 100;
constexpr int row_top = 26, row_step = 28;
// A single stage's five rows stand closer, so the line under them clears the footer.
constexpr int row_step_stage = 25;
// These numbers are also the drawing order. Stage and ghost come last, so a cup run simply stops
// after the first three.
constexpr int row_cup = 0, row_diff = 1, row_veh = 2, row_stage = 3, row_ghost = 4;
constexpr Rgb col_best = 0xC8D6F0;
constexpr Rgb col_label = 0x8CDCFF, col_on = 0xFFF0A0, col_off = 0x96A5C3;
constexpr Rgb col_marker = 0xF03E34, col_arrow = 0xFFB05A, col_line = 0xAABEDC;

// Fixed German texts in every language: the traffic, clock share and score factor.
constexpr std::array<const char*, 3> diff_desc = {
    "6-10 AUTOS, SOLL 70%, PUNKTE X1.0",
    "12-20 AUTOS, SOLL 80%, PUNKTE X1.2",
    "22-34 AUTOS, SOLL 90%, PUNKTE X1.35",
};

struct SetupScreen : Screen {
    bool stage_mode = false;
    int rows = 3;  // START is row `rows`
    int step_y = row_step;  // pixels from one row to the next
    int sel = 0;
    int cup = 0, diff = 1, pick = 0;
    std::array<std::string, 3> diff_names;
    double blink = 0;
    MenuMouse mouse;
    std::string best;  // the picked stage's best time and its vehicle, "" none

    const char* name() const override { return "setup"; }

    void create() override {
        vehicle_guard();
        stage_mode = run.mode == RunMode::single;
        rows = stage_mode ? 5 : 3;
        step_y = stage_mode ? row_step_stage : row_step;
        // The upper limit is rows, not rows - 1, because START can be selected too. A stored 5
        // (START of a single stage) becomes 3 in a cup run, again START.
        sel = std::clamp(run.select_row, 0, rows);
        cup = run.cup;
        // diff and pick index fixed arrays without further checks, so both are brought into range
        // here.
        diff = std::clamp(run.difficulty, 0, 2);
        pick = std::clamp(run.stage_pick, 0, stage_count - 1);
        diff_names = difficulty_names();
        blink = 0;
        mouse.take();
        // Has to follow the lines above, since it reads stage_mode, cup and pick.
        best_update();
        if (segs.size() < backdrop_min_segs) {
            menu_backdrop_build(setup_speed);
        } else {
            // The road is reused, so only the theme is set, to that of the cup's first stage.
            const StageInfo st = stage_get(0);
            theme = theme_set(st.theme, st.water, st.feature);
        }
    }

    std::string value(int row) const {
        switch (row) {
        case row_cup: return cup_name(cup);
        case row_diff: return diff_names[size_t(diff)];
        case row_veh: return run.veh.name;
        case row_ghost: return L(ghost_race ? "on" : "off");
        default: return stage_names[size_t(pick)];
        }
    }
    std::string label(int row) const {
        // The order must match the row_ constants, which serve as the index.
        static constexpr std::array<const char*, 5> keys = {"cup", "traffic", "veh_title", "section", "ghost_row"};
        return L(keys[size_t(row)]);
    }
    std::string line(int row) const {
        switch (row) {
        case row_cup: return cup_desc(cup);
        case row_diff: return diff_desc[size_t(diff)];
        case row_veh: return L("hint_garage");
        // An active cheat takes precedence over the ghost's own state; after that the text depends
        // on whether a best run exists.
        case row_ghost: return L(cheat_any() ? "ghost_cheat" : best.empty() ? "ghost_none" : "ghost_hint");
        default: return L("level_word") + std::to_string(stage_level_of(pick) + 1) + " - " +
                        theme_label(stage_themes[size_t(pick)]);
        }
    }
    double row_y(int row) const { return row_top + step_y * row; }
    // START stands 8 pixels below the rows: at 26 + 28 * 3 + 8 = 118 in a cup run, at 26 + 25 * 5
    // + 8 = 159 for a single stage.
    double start_y() const { return row_top + step_y * rows + 8; }
    // Values start at x 32, so the right arrow sits 6 pixels behind the text and moves with its
    // length. Drawing and mouse test both use this.
    float arrow_right_x(int row) const { return 38 + px_width(value(row), 2); }

    // Neighbouring zones share an edge, leaving no dead gap: in a cup run row 0 covers y 24 to 52
    // and row 1 covers 52 to 80. On a shared edge hovered returns the upper row.
    bool over_row(int row) const { return mouse.in(0, row_y(row) - 2, 214, row_y(row) + step_y - 2); }
    bool over_start() const {
        const float w = px_width(L("start"), 2);
        return mouse.in(160 - w / 2 - 16, start_y() - 2, 160 + w / 2 + 2, start_y() + 17);
    }
    // Arrow under the mouse on a value row: -1 "<", +1 ">", 0 none.
    int over_arrow(int row) const {
        // The vehicle is picked in the garage, so its row has no arrows and a click anywhere on it
        // opens that screen.
        if (row == row_veh) return 0;
        // The offset of 13 is the one draw uses for the arrows; change both together.
        const double y = row_y(row) + 13;
        if (mouse.in(14, y - 4, 30, y + 11)) return -1;
        const double ax = arrow_right_x(row);
        if (mouse.in(ax - 4, y - 4, ax + 12, y + 11)) return 1;
        return 0;
    }
    // Row (START = rows) under the mouse, -1 none.
    int hovered() const {
        for (int r = 0; r < rows; ++r)
            if (over_row(r)) return r;
        return over_start() ? rows : -1;
    }

    void change(int row, int d) {
        switch (row) {
        case row_cup:
            // Adding the count keeps a step back from cup 0 positive: with 4 cups, (0 - 1 + 4) % 4
            // = 3.
            cup = (cup + d + cup_count()) % cup_count();
            // The cup is switched before the rebuild, which is given only a speed. The stage pick
            // starts over at 0, as it counts within the cup.
            track_use_cup(cup);
            pick = 0;
            menu_backdrop_build(setup_speed);
            break;
        // Traffic stops at either end, while cup and stage wrap around.
        case row_diff: diff = std::clamp(diff + d, 0, 2); break;
        case row_stage: pick = (pick + d + stage_count) % stage_count; break;
        case row_ghost:
            // Either direction flips the switch. It is stored right away, so it holds even if the
            // player goes back without racing.
            ghost_race = !ghost_race;
            save_store();
            break;
        default: break;
        }
        // The best time depends on cup and pick, so it is looked up after the change.
        best_update();
        menu_sound_move();
    }

    void best_update() {
        // Null for a cup run and for a stage without a stored ghost; best is then empty. The time
        // is kept as a number of steps, so it is multiplied by step_dt.
        const GhostRun* g = stage_mode ? ghost_best(cup, pick) : nullptr;
        best = g ? L("ghost_label") + " " + fmt_time_plain(g->goal_step * step_dt) + " " + vehicle_get(g->veh).name : "";
    }

    void start_run() {
        menu_sound_select();
        track_use_cup(cup);
        run.difficulty = diff;
        run.stage_pick = pick;
        // Overwrites the row that step has just stored, so the next setup opens on the top row.
        run.select_row = 0;
        // Called once the run state holds the choices. A single stage begins at the picked stage,
        // a cup run at stage 0 whatever pick says.
        race_run_begin(run.mode, stage_mode ? pick : 0);
        menu_open(race_screen_create());
    }

    void step() override {
        menu_backdrop_step(false);
        blink += dt;
        // create reads this back when the screen is opened again, for instance after the garage.
        run.select_row = sel;
        // One more than the rows, so that START takes part in the navigation.
        const int n = rows + 1;
        sel = menu_navigate(sel, n);
        mouse.poll();
        sel = menu_wheel(sel, n, mouse.wheel);
        const int hover = hovered();
        const bool hit = menu_pointer_pick(mouse, hover, sel, false);

        // START has no value to change. In a cup run its index is 3, the same as row_stage, so
        // without this test left and right would alter the hidden stage pick.
        if (sel != rows) {
            if (k_left_pressed) change(sel, -1);
            if (k_right_pressed) change(sel, +1);
        }
        // A click on an arrow changes the value; anywhere else on a row it confirms.
        bool clicked = false;
        if (hit) {
            sel = hover;
            const int a = hover < rows ? over_arrow(hover) : 0;
            // Clicking a value row beside its arrows only selects it; the vehicle row and START
            // act at once.
            if (a != 0) change(hover, a);
            else clicked = hover == row_veh || hover == rows;
        }

        const bool confirm = k_start_pressed || clicked;
        if (confirm && sel == row_veh) {
            menu_sound_select();
            menu_open(garage_screen_create());
            return;
        }
        // Tested before START, so back wins when both are pressed in one step.
        if (k_back_pressed) {
            audio_stop_all();
            menu_open(title_screen_create());
            return;
        }
        if (confirm && sel == rows) start_run();
    }

    void draw() override {
        menu_backdrop_draw(0.64f);
        // The route pyramid on a dark backing, so the boards of the road behind never cross it.
        draw_plate(map_x1, map_y1, map_x2, map_y2, 0.75f);
        gfx_rect(map_x1, map_y1, map_x2, map_y2, 0x3C4664, true);
        draw_px_shadow(160, 4, L(stage_mode ? "section" : "race"), 2, menu_col_title, TextAlign::centre);
        // Repeats every half second: blink * 4 passes through 2 in 0.5 s and stays below 1.2 for
        // the first 0.3 s, when the arrows show.
        const bool arrows_on = std::fmod(blink * 4, 2.0) < 1.2;
        for (int r = 0; r < rows; ++r) {
            const float y = float(row_y(r));
            const bool on = sel == r;
            draw_px_shadow(20, y, label(r), 1, col_label);
            draw_px_shadow(32, y + 9, value(r), 2, on ? col_on : col_off);
            // Only a single stage has this row, so a cup run shows no best time.
            if (r == row_ghost && !best.empty())
                draw_px_shadow(arrow_right_x(r) + 16, y + 13, best, 1, col_best);
            if (!on) continue;
            draw_px_shadow(4, y + 9, ">", 2, col_marker);
            if (r != row_veh && arrows_on) {
                draw_px_shadow(20, y + 13, "<", 1, col_arrow);
                draw_px_shadow(arrow_right_x(r), y + 13, ">", 1, col_arrow);
            }
        }
        const float sy = float(start_y());
        const std::string start = L("start");
        draw_px_shadow(160, sy, start, 2, sel == rows ? col_on : col_off, TextAlign::centre);
        // START gets the marker alone; the explaining line is asked for real rows only, because
        // line has no text for START.
        if (sel == rows) draw_px_shadow(160 - px_width(start, 2) / 2 - 14, sy, ">", 2, col_marker);
        else draw_px_shadow(160, sy + 30, line(sel), 1, col_line, TextAlign::centre);

        draw_px_shadow(258, 20, L("route"), 1, col_label, TextAlign::centre);
        // A cup run passes an empty path and -1, so no stage is singled out on the map.
        const std::vector<int> path = stage_mode ? std::vector<int>{pick} : std::vector<int>{};
        route_map_draw(258, 32, path, stage_mode ? pick : -1, 21, 10);

        if (stage_mode) draw_px_shadow(160, 204, L("no_scores_stage"), 1, 0xBEA08C, TextAlign::centre);
        else draw_px_shadow(160, 210, L("race_5_stages"), 1, 0x96A0BE, TextAlign::centre);
    }
};

}  // namespace

std::unique_ptr<Screen> setup_screen_create() { return std::make_unique<SetupScreen>(); }
