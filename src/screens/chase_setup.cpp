// The chase setup screen: which side the player drives and on which stage, then the chase.
#include <algorithm>
#include <array>
#include <string>

#include "core/font.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "present/lang.h"
#include "race/race.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "track/catalogue.h"
#include "traffic/chase.h"

namespace {

// Runs a four-row menu that sets the side and stage of a chase, then starts it or returns to the
// title screen. The choice is held in chase_side and chase_stage, outside the screen, so a change
// counts at once and there is nothing to apply on leaving. Each step settles the selected row from
// keys, wheel and pointer first, then changes a value or confirms. Drawing reads the same two
// values again, so rows and panel follow a change without being told.
constexpr int row_side = 0, row_stage = 1, row_go = 2, row_back = 3, row_total = 4;
constexpr Rgb col_runner = 0xFFBE5A, col_cop = 0x78C8FF;
// The panel under the rows: the vehicle of the chosen side, its task and the win rule.
constexpr float panel_x1 = 20, panel_y1 = 110, panel_x2 = 300, panel_y2 = 192;
constexpr double preview_w = 86, preview_h = 44, preview_max = 0.62;
constexpr int preview_frame = vehicle_frame(3, 0);  // straight on
constexpr float text_x = 212;  // centre of the task lines, right of the vehicle: 29 characters fit

struct ChaseSetupScreen : Screen {
    int sel = 0;
    MenuMouse mouse;

    // Saves the row on every way out. The virtual name() is sound here because this class's own
    // part still exists while its destructor runs.
    ~ChaseSetupScreen() override { menu_remember(name(), sel); }
    const char* name() const override { return "chase"; }

    void create() override {
        sel = menu_recall(name(), row_total);
        input_lock = false;
        // Both values must be in range before the first draw: the stage indexes stage_names, and
        // change() wraps correctly only from a valid start.
        chase_side = std::clamp(chase_side, 0, 1);
        chase_stage = std::clamp(chase_stage, 0, stage_count - 1);
        mouse.take();
    }

    static float row_y(int row) { return float(menu_row_top + menu_row_step * row); }
    bool over_row(int row) const { return mouse.in(8, row_y(row) - 4, 312, row_y(row) + 12); }
    int hovered() const {
        for (int r = 0; r < row_total; ++r)
            if (over_row(r)) return r;
        return -1;
    }

    // With two sides either direction flips, so d matters only for the stage. Adding stage_count
    // keeps the left operand of % from going negative: with 5 stages, left from 0 gives (0 - 1 +
    // 5) % 5 = 4. Other rows return before the sound.
    void change(int row, int d) {
        if (row == row_side) chase_side = 1 - chase_side;
        else if (row == row_stage) chase_stage = (chase_stage + d + stage_count) % stage_count;
        else return;
        menu_sound_move();
    }

    void leave() { menu_open(title_screen_create()); }

    void step() override {
        sel = menu_navigate(sel, row_total);
        mouse.poll();
        sel = menu_wheel(sel, row_total, mouse.wheel);
        const int hover = hovered();
        const bool hit = menu_pointer_pick(mouse, hover, sel, false);

        if (k_left_pressed) change(sel, -1);
        if (k_right_pressed) change(sel, +1);
        // A click on the side or the stage steps it on; on the other rows it confirms.
        bool clicked = false;
        if (hit) {
            // The confirm code below acts on sel, so it must be the clicked row.
            sel = hover;
            if (hover == row_side || hover == row_stage) change(hover, +1);
            else clicked = true;
        }

        if (k_start_pressed || clicked) {
            menu_sound_select();
            if (sel == row_go) {
                // The return after opening keeps a back press in the same frame from also calling
                // leave().
                chase_begin();
                menu_open(race_screen_create());
                return;
            }
            if (sel == row_back) {
                leave();
                return;
            }
        }
        if (k_back_pressed) leave();
    }

    void draw_panel() const {
        const bool runner = chase_player_is_runner();
        // Scaling the alpha already set, then restoring it, lets the panel follow a fade of the
        // whole screen.
        const float keep = gfx_alpha();
        gfx_set_alpha(keep * 0.45f);
        gfx_rect(panel_x1, panel_y1, panel_x2, panel_y2, 0x0A0C1E);
        gfx_set_alpha(keep);
        gfx_rect(panel_x1, panel_y1, panel_x2, panel_y2, runner ? col_runner : col_cop, true);

        const VehicleDef& v = vehicle_get(chase_vehicle_for(chase_side));
        const int spr = sprite_get(v.img);
        const int w = sprite_width(spr), h = sprite_height(spr);
        const float mx = 76, my = 166;  // the sprite stands on its bottom centre
        // A sprite without a size would divide by zero; the name and task are still drawn.
        if (w > 0 && h > 0) {
            // The tightest limit wins, which keeps the proportions: 172 by 80 gives 0.5, 0.55 and
            // 0.62, so 0.5; a small sprite stops at 0.62.
            const float s = float(std::min({preview_w / w, preview_h / h, preview_max}));
            gfx_sprite(spr, preview_frame, mx, my, s, s);
        }
        draw_px_shadow(mx, 174, v.name, 1, 0xFFF0A0, TextAlign::centre);
        draw_px_shadow(text_x, 130, L(runner ? "chase_task_run" : "chase_task_cop"), 1, 0xFFFFFF, TextAlign::centre);
        draw_px_shadow(text_x, 148, L(runner ? "chase_win_run" : "chase_win_cop"), 1, runner ? col_runner : col_cop,
                       TextAlign::centre);
    }

    void draw() override {
        menu_bg();
        menu_title(L("chase_title"), L("chase_sub"));
        const bool runner = chase_player_is_runner();
        menu_row(row_side, L("chase_side"), L(runner ? "chase_runner" : "chase_cop"), sel, false,
                 runner ? col_runner : col_cop);
        menu_row(row_stage, L("lan_stage"), stage_names[size_t(chase_stage)], sel);
        menu_row(row_go, L("chase_go"), "", sel);
        menu_row(row_back, L("back"), "", sel);
        draw_panel();
        menu_hint(L("hint_select"), L("chase_hint"));
    }
};

}  // namespace

std::unique_ptr<Screen> chase_setup_screen_create() { return std::make_unique<ChaseSetupScreen>(); }
