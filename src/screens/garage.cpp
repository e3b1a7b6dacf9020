// The garage: the unlocked vehicles as a grid of cards, the chosen one's handling and horn.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/font.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "platform/sprites.h"
#include "present/lang.h"
#include "screens/garage.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {
// Defined further down.
const char* garage_action_key(const VehicleDef& v);

// Lets the player pick one of the unlocked vehicles from a grid of cards. open_list holds vehicle
// numbers and sel is an index into it, so each lookup goes through open_list[sel]. Each step
// applies keys, then the wheel, then the pointer to sel; only confirming writes the choice with
// vehicle_set, and going back leaves it alone. The move and bar rules are free functions without
// screen state, so they can be tested apart from the drawing.
constexpr int cols = 3;
constexpr int cell_w = 101, cell_h = 47;
constexpr int grid_x = 8, grid_y = 22;
constexpr int card_w = 97, card_h = 43;
constexpr double preview_w = cell_w - 14, preview_h = cell_h - 20;  // 87 x 27 pixels
// Cap on the preview's scale; it decides for sprites smaller than about 140 x 43 pixels, which
// would otherwise be drawn larger to fill the card.
constexpr double preview_max = 0.62;
constexpr int preview_frame = vehicle_frame(3, 0);  // straight on, the card view
// Leaves room for two rows of cards. A seventh card would open a third row at y 116 and run into
// this text.
constexpr int info_y = grid_y + 2 * cell_h + 4;     // 120

struct GarageScreen : Screen {
    std::vector<int> open_list;
    int sel = 0;
    MenuMouse mouse;

    const char* name() const override { return "garage"; }
    int n() const { return int(open_list.size()); }

    void create() override {
        open_list = vehicle_open_list();
        // Keeps at least one entry in the list, which step and draw rely on when they index it
        // with sel.
        if (open_list.empty()) open_list = {0};  // vehicle 0 is never locked
        vehicle_guard();
        auto it = std::find(open_list.begin(), open_list.end(), run.vehicle);
        // A current vehicle that is not in the list puts the cursor on the first card.
        sel = it == open_list.end() ? 0 : int(it - open_list.begin());
        mouse.take();
    }

    static double card_x(int i) { return grid_x + (i % cols) * cell_w; }
    static double card_y(int i) { return grid_y + (i / cols) * cell_h; }
    // Index of the card under the pointer, or -1; the 4 pixel gaps between cards belong to none.
    int hovered() const {
        for (int i = 0; i < n(); ++i)
            if (mouse.in(card_x(i), card_y(i), card_x(i) + card_w, card_y(i) + card_h)) return i;
        return -1;
    }

    void step() override {
        sel = garage_move(sel, n(), k_left_pressed, k_right_pressed, k_up, k_down);
        // Only the keys sound here, as menu_wheel plays its own sound.
        for (bool b : {k_left_pressed, k_right_pressed, k_up, k_down})
            if (b) menu_sound_move();
        mouse.poll();
        sel = menu_wheel(sel, n(), mouse.wheel);
        // Must run before the confirm below: a click moves sel to the clicked card, and
        // vehicle_set then reads it in the same step.
        const bool clicked = menu_pointer_pick(mouse, hovered(), sel);

        if (k_start_pressed || clicked) {
            vehicle_set(open_list[size_t(sel)]);
            menu_sound_select();
            menu_open(setup_screen_create());
        } else if (k_back_pressed) {
            menu_sound_move();
            menu_open(setup_screen_create());
        }
    }

    void draw() override {
        menu_bg();
        menu_title(L("veh_title"));
        for (int i = 0; i < n(); ++i) draw_card(i);

        const VehicleDef& v = vehicle_get(open_list[size_t(sel)]);
        draw_px_shadow(160, info_y, v.name, 2, 0xFFE278, TextAlign::centre);
        draw_px_shadow(160, info_y + 18, v.desc, 1, 0xBECEE8, TextAlign::centre);
        static constexpr std::array<const char*, 4> labels = {"stat_accel", "stat_steer", "stat_top", "stat_spin"};
        const std::array<double, 4> values = {v.accel, v.steer, v.top, v.spin};
        for (int j = 0; j < 4; ++j) {
            // Bars fill two columns, left then right: j = 3 lands at x 168, y 165. A full bar is
            // 40 pixels, so a factor of 1 draws 16.
            const GarageBar b = garage_bar(j, values[size_t(j)]);
            const float x = j % 2 == 0 ? 14 : 168;
            const float y = float(info_y + 32 + 13 * (j / 2));
            draw_px_shadow(x, y, L(labels[size_t(j)]), 1, 0x8CDCFF);
            gfx_rect(x + 62, y + 1, x + 104, y + 7, 0x000000);
            if (b.fill > 0) gfx_rect(x + 63, y + 2, float(x + 63 + 40 * b.fill), y + 6, b.colour);
        }
        draw_px_shadow(160, info_y + 60, key_names_fill(L(garage_action_key(v))), 1, 0xA0AECC, TextAlign::centre);
        // The total of 6 is literal text and has to be changed by hand if the number of vehicles
        // changes.
        menu_hint(L("hint_garage_nav"), L("veh_count") + std::to_string(n()) + "/6   " + L("esc_nochange"));
    }

    void draw_card(int i) const {
        const bool on = i == sel;
        const float cx = float(card_x(i)), cy = float(card_y(i));
        gfx_set_alpha(on ? 0.42f : 0.16f);
        gfx_rect(cx, cy, cx + card_w, cy + card_h, on ? 0x5A82D2 : 0x262A3E);
        gfx_set_alpha(1);
        if (on) gfx_rect(cx, cy, cx + card_w, cy + card_h, 0xFFD25A, true);
        const float mx = cx + 48.5f, my = cy + 30;
        gfx_set_alpha(0.35f);
        gfx_ellipse(mx - 18, my - 3, mx + 18, my + 2, on ? 0xFFD25A : 0x262A3E);
        gfx_set_alpha(1);
        const VehicleDef& v = vehicle_get(open_list[size_t(i)]);
        const int spr = sprite_get(v.img);
        const int w = sprite_width(spr), h = sprite_height(spr);
        // A sprite without a size is skipped, which also keeps the divisions below from dividing
        // by zero.
        if (w > 0 && h > 0) {
            // The tightest limit wins: a 100 x 60 sprite gets min(0.87, 0.45, 0.62) = 0.45, so its
            // height decides.
            const float s = float(std::min({preview_w / w, preview_h / h, preview_max}));
            gfx_sprite(spr, preview_frame, mx, my, s, s, 0, 0xFFFFFF, on ? 1.0f : 0.72f);
        }
        draw_px_shadow(mx, cy + 32, v.name, 1, on ? 0xFFF0A0 : 0x96A2BE, TextAlign::centre);
    }
};

}  // namespace

int garage_move(int sel, int n, bool left, bool right, bool up, bool down) {
    if (n <= 0) return 0;
    if (left) sel = (sel - 1 + n) % n;
    if (right) sel = (sel + 1) % n;
    // Adding 2n keeps the sum from going negative for short lists: with n = 2 and sel = 0, -3 + 4
    // gives 1. With six cards the column is kept (1 goes to 4), with five a wrap can change it (3
    // down goes to 1).
    if (up) sel = (sel - 3 + 2 * n) % n;
    if (down) sel = (sel + 3) % n;
    // Matters when no key is down and sel came in outside the list.
    return std::clamp(sel, 0, n - 1);
}

GarageBar garage_bar(int j, double value) {
    constexpr double lo = 0.6, hi = 1.6;
    const double p = std::clamp((value - lo) / (hi - lo), 0.0, 1.0);
    // Spin is the length of the spin after a crash: shorter is better.
    const bool good = j == 3 ? value <= 1 : value >= 1;
    return {p, good ? Rgb(0x78EB96) : Rgb(0xFFAA5A)};
}

namespace {
// Text key of the horn button's action for the vehicle.
const char* garage_action_key(const VehicleDef& v) {
    // The first flag that is set wins, so a vehicle with both siren and gesture shows the siren
    // text.
    if (v.siren) return "veh_siren";
    if (v.gesture) return "veh_hand";
    if (v.warp) return "veh_warp";
    return "veh_horn";
}
}  // namespace

std::unique_ptr<Screen> garage_screen_create() { return std::make_unique<GarageScreen>(); }
