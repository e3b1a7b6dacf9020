// The menu kit: shared drawing, navigation, the mouse in menus and the self-driving road.
#include "screens/menu.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "core/font.h"
#include "core/util.h"
#include "driving/player.h"
#include "input/input.h"
#include "platform/input.h"
#include "platform/window.h"
#include "road/render.h"
#include "road/road.h"
#include "theme/theme.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "traffic/traffic.h"

namespace {
// Gives the menu screens one look and one set of input rules, and drives the road shown behind
// some of them. The row and pointer helpers hold no state: the caller passes in its selection and
// gets the new one back, while remembered rows live in run.menu_rows. The backdrop works on the
// game's own player, track and traffic, so menu_backdrop_build replaces whatever was there and has
// to run before the backdrop is stepped or drawn.
constexpr double dt = 1.0 / 60;
constexpr int backdrop_cars = 10;
constexpr double backdrop_restart = 800;  // world units: where the wrapped drive resumes

// Mixes each 8 bit channel on its own and rounds it: red 0x12 to 0x30 at 3/7 gives 30.86, so 31. t
// must lie in 0..1, or a channel could spill into its neighbour.
Rgb mix(Rgb a, Rgb b, double t) {
    auto ch = [&](int shift) {
        const double va = double((a >> shift) & 0xFF), vb = double((b >> shift) & 0xFF);
        return Rgb(std::lround(va + (vb - va) * t)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}
}  // namespace

// Dividing by 7, not 8, makes the last of the eight bands exactly the bottom colour; an i outside
// 0..7 takes the nearer end.
Rgb menu_band_colour(int i, Rgb top, Rgb bottom) { return mix(top, bottom, std::clamp(i, 0, 7) / 7.0); }

void menu_bg(Rgb top, Rgb bottom) {
    for (int i = 0; i < 8; ++i)
        gfx_rect(0, float(i * menu_band_h), frame_w - 1, float((i + 1) * menu_band_h + 1),
                 menu_band_colour(i, top, bottom));
}

void menu_bg() { menu_bg(menu_bg_top, menu_bg_bottom); }

void menu_title(std::string_view text, std::string_view subtitle) {
    draw_px_shadow(160, 2, text, 2, menu_col_title, TextAlign::centre);
    if (!subtitle.empty()) draw_px_shadow(160, 20, subtitle, 1, menu_col_sub, TextAlign::centre);
}

int menu_row_at(int y, std::string_view label, std::string_view value, bool selected, bool disabled,
                long value_colour) {
    const float fy = float(y);
    if (selected) {
        gfx_rect(8, fy - 4, 312, fy + 12, menu_col_bar_left, menu_col_bar_right, menu_col_bar_right,
                 menu_col_bar_left, false);
        draw_px_shadow(14, fy, ">", 1, menu_col_marker);
    }
    // Disabled outranks selected for the text colour, yet a disabled row under the cursor still
    // gets its bar and marker.
    const Rgb lc = disabled ? menu_col_disabled : selected ? menu_col_label_sel : menu_col_label;
    draw_px_shadow(26, fy, label, 1, lc);
    if (!value.empty()) {
        // The value colour is a long so that -1 can mean the default while black, 0, remains a
        // usable colour.
        const Rgb vc = disabled ? menu_col_disabled : value_colour >= 0 ? Rgb(value_colour) : menu_col_value;
        draw_px_shadow(306, fy, value, 1, vc, TextAlign::right);
    }
    return y;
}

int menu_row(int i, std::string_view label, std::string_view value, int sel, bool disabled, long value_colour) {
    return menu_row_at(menu_row_y(i), label, value, sel == i, disabled, value_colour);
}

void menu_hint(std::string_view first, std::string_view second) {
    draw_px_shadow(160, menu_hint_y, first, 1, menu_col_hint1, TextAlign::centre);
    if (!second.empty()) draw_px_shadow(160, menu_hint_y + 10, second, 1, menu_col_hint2, TextAlign::centre);
}

int menu_recall(std::string_view screen, int n) {
    const auto it = run.menu_rows.find(screen);
    // A remembered row may no longer exist if the list has become shorter, hence the range check.
    return it == run.menu_rows.end() || it->second < 0 || it->second >= n ? 0 : it->second;
}

void menu_remember(std::string_view screen, int sel) {
    const auto it = run.menu_rows.find(screen);
    // Overwrites in place, so a string key is built only the first time a screen is remembered.
    if (it != run.menu_rows.end()) it->second = sel;
    else run.menu_rows.emplace(std::string(screen), sel);
}

void menu_sound_move() { sfx_play("snd_move", 6); }
void menu_sound_select() { sfx_play("snd_select", 6); }

bool menu_pointer_pick(const MenuMouse& m, int hover, int& sel, bool click_selects) {
    // Needs movement, or a pointer resting on an entry would undo each selection made by keys or
    // wheel.
    if (hover >= 0 && m.moved) sel = hover;
    menu_cursor(hover >= 0);
    const bool clicked = m.click && hover >= 0;
    if (clicked && click_selects) sel = hover;
    return clicked;
}

int menu_navigate(int sel, int n) {
    if (n <= 0) return 0;
    if (k_up) {
        sel = (sel - 1 + n) % n;
        menu_sound_move();
    }
    if (k_down) {
        sel = (sel + 1) % n;
        menu_sound_move();
    }
    return sel;
}

int menu_wheel(int sel, int n, int notches) {
    if (n <= 0 || notches == 0) return sel;
    // A positive notch moves up the list. From row 0 of 5, two notches give -2, which the added n
    // brings to row 3.
    sel = ((sel - notches) % n + n) % n;
    menu_sound_move();
    return sel;
}

int menu_lr() { return (k_right_pressed ? 1 : 0) - (k_left_pressed ? 1 : 0); }

// For y 34 and a pitch of 18 the band runs from 30 up to but not including 48, where the next row
// begins.
bool menu_over_row(const MenuMouse& m, double y, int pitch) {
    // Half open, so that a pointer between two whole pixels still falls on one row.
    return m.in(8, y - 4, 312, y - 4 + pitch) && m.y < y - 4 + pitch;
}

void menu_cursor(bool hand) {
    const Cursor c = hand ? Cursor::hand : Cursor::arrow;
    // Sets the cursor only on a change, since screens call this every step.
    if (cursor_state() != c) cursor_set(c);
}

void menu_open(std::unique_ptr<Screen> s) {
    menu_cursor(false);
    screen_open(std::move(s));
}

void menu_backdrop_build(double speed) {
    track_build(0);
    const StageInfo st = stage_get(0);
    theme = theme_set(st.theme, st.water, st.feature);
    player_reset();
    traffic_init(backdrop_cars);
    // Comes after player_reset, so that the reset cannot undo the speed.
    player_set_speed(speed);
    run.bg_far_off = 0;
    run.bg_near_off = 0;
}

// Wraps 90 segments before the end, so there is still road ahead to draw: 1000 segments give
// 182000. The cast to int keeps the subtraction signed; unsigned, a track of under 90 segments
// would yield a huge distance.
double menu_backdrop_wrap() { return double(int(segs.size()) - 90) * road_seg_len; }

// Advances by a fixed sixtieth of a second, so it has to be called once per 60 Hz step for the
// drive to keep its speed.
void menu_backdrop_step(bool refill) {
    const Segment& seg = road_find_segment(pl.pos);
    // The car drifts to the side opposite in sign to the curve: a curve of 4 aims at -0.3, with
    // 0.02 as the step per call.
    pl.x = approach(pl.x, -0.075 * seg.curve, 1.2 * dt);
    pl.pos += pl.speed * dt;
    if (pl.pos > menu_backdrop_wrap()) {
        pl.pos = backdrop_restart;
        if (refill) traffic_init(backdrop_cars);
    }
    traffic_update(dt, false);
    // Looks the segment up again, because pos has moved since seg was taken and may have wrapped.
    road_backdrop_scroll(road_find_segment(pl.pos).curve, pl.speed / full_speed);
}

void menu_backdrop_draw(float shade) {
    road_render(theme, pl.pos, pl.x, traffic_render_cars());
    gfx_set_alpha(shade);
    gfx_rect(0, 0, frame_w - 1, frame_h - 1, 0x000000);
    // The alpha setting stays in force for later drawing, so it is put back to opaque for the menu
    // drawn on top.
    gfx_set_alpha(1);
}
