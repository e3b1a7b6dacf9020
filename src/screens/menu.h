// The menu kit: the background, title, rows, hints and navigation every screen outside
// the race shares, the mouse as menus read it, and the road that drives itself behind the
// title and race setup screens.
#pragma once
#include <memory>
#include <string_view>

#include "core/game.h"
#include "input/input.h"
#include "platform/gfx.h"

// Kit colours.
constexpr Rgb menu_bg_top = 0x121634;
constexpr Rgb menu_bg_bottom = 0x301E4E;
constexpr Rgb menu_col_title = 0xFFE278;
constexpr Rgb menu_col_sub = 0x8C98B4;
constexpr Rgb menu_col_bar_left = 0x263868;
constexpr Rgb menu_col_bar_right = 0x1C264C;
constexpr Rgb menu_col_marker = 0xE63C3C;
constexpr Rgb menu_col_label_sel = 0xFFF0A0;
constexpr Rgb menu_col_label = 0xB4C3DC;
constexpr Rgb menu_col_disabled = 0x6C748A;
constexpr Rgb menu_col_value = 0xC8D7F0;
constexpr Rgb menu_col_on = 0x78FF96;
constexpr Rgb menu_col_off = 0xFF786E;
constexpr Rgb menu_col_hint1 = 0x96A5C3;
constexpr Rgb menu_col_hint2 = 0x7884A2;

constexpr int menu_band_h = frame_h / 8;  // 28 pixels
constexpr int menu_row_top = 34;          // y of row 0 of a standard list
constexpr int menu_row_step = 18;         // pixels between standard rows
constexpr int menu_hint_y = 202;          // first hint line; the second is 10 lower

// Text top of row i of a standard list.
constexpr int menu_row_y(int i) { return menu_row_top + menu_row_step * i; }

// Eight horizontal bands from top to bottom colour, each overlapping the next by a line.
void menu_bg();
void menu_bg(Rgb top, Rgb bottom);
// Colour of band i (0..7): top mixed with bottom by the share i / 7.
Rgb menu_band_colour(int i, Rgb top, Rgb bottom);
void menu_title(std::string_view text, std::string_view subtitle = {});
// One row, its text top at y: selection bar and marker, label left, value right. A value
// colour below 0 takes the default. Returns y.
int menu_row_at(int y, std::string_view label, std::string_view value, bool selected,
                bool disabled = false, long value_colour = -1);
// Row i of a standard list (y = 34 + 18 i), selected when sel == i.
int menu_row(int i, std::string_view label, std::string_view value, int sel,
             bool disabled = false, long value_colour = -1);
constexpr Rgb menu_onoff(bool on) { return on ? menu_col_on : menu_col_off; }
void menu_hint(std::string_view first, std::string_view second = {});
// Up then down (k_up, k_down), both wrapping over n entries, each with snd_move.
int menu_navigate(int sel, int n);

// The same rule over entries of which some cannot be chosen (a screen that does not
// exist yet): the selection passes over them. With none choosable sel stays.
template <class Pred>
int menu_navigate_skip(int sel, int n, int dir, Pred choosable) {
    for (int k = 1; k <= n; ++k) {
        const int i = ((sel + dir * k) % n + n) % n;
        if (choosable(i)) return i;
    }
    return sel;
}

// A screen's cursor as the player left it (run.menu_rows): a screen recalls it when it
// opens and remembers it as it is left, so coming back finds the row it came from. The
// recalled row is 0 the first time and whenever it is not below n now.
int menu_recall(std::string_view screen, int n);
void menu_remember(std::string_view screen, int sel);

// Plays the menu's move and confirm sounds (priority 6).
void menu_sound_move();
void menu_sound_select();

// The mouse (pointer 0) as a menu sees it, in logical pixels. A screen keeps one, calls
// take() when it opens (so a pointer resting where a row appears selects nothing) and
// poll() once per step.
using MenuMouse = FrameMouse;
// Hand cursor while over something that can be clicked, the arrow otherwise.
void menu_cursor(bool hand);
// Leaves for another screen: the arrow cursor again, then the change at the end of the frame.
void menu_open(std::unique_ptr<Screen> s);
// The wheel on a list: one entry per notch, wrapping, one snd_move when it moved.
int menu_wheel(int sel, int n, int notches);
// LEFT/RIGHT this frame: +1 right, -1 left, 0 both or neither.
int menu_lr();

// Whether the pointer is over the row whose text top is y, in a list whose rows lie pitch
// pixels apart: the band from the selection bar's top (y - 4) one pitch down, across the
// bar's width, so that neighbouring rows never share a pixel.
bool menu_over_row(const MenuMouse& m, double y, int pitch = menu_row_step);

// The pointer over a screen's entries, once a step after the wheel: hover is the entry
// under the pointer (-1 none). A pointer that moved onto an entry selects it, the cursor
// is the hand over an entry, and with click_selects a click selects the entry it hit.
// True when the pointer clicked an entry in this step. A screen whose click does more
// than select (step a value) passes click_selects false and selects as it handles it.
bool menu_pointer_pick(const MenuMouse& m, int hover, int& sel, bool click_selects = true);

// How a row answers a click. Switches and rows that open or leave confirm; a row whose
// value only moves with LEFT/RIGHT (a volume, a size, a list to step through) steps it:
// a click on the left half of the screen as LEFT, on the right half as RIGHT, the rule of
// the pause menu's value rows. A row that cannot change now (greyed) does nothing.
enum class MenuClick { none, confirm, step };

// What the mouse did to a list in one step.
struct MenuListMouse {
    int hover = -1;        // the row under the pointer, -1 none
    bool confirm = false;  // a click on a confirming row, which is now the selection
    int step = 0;          // a click on a stepping row, now the selection: -1 left, +1 right
};

// The mouse on a list of n rows, once a step, after the keyboard's menu_navigate: polls m,
// the wheel moves sel, a pointer that moved onto a row selects it, and the cursor is the
// hand over a row that answers a click (or wherever the screen says, with hand_elsewhere).
// over(i): the pointer is over row i; kind(i): how row i answers a click now.
template <class Over, class Kind>
MenuListMouse menu_list_mouse(MenuMouse& m, int& sel, int n, Over over, Kind kind, bool hand_elsewhere = false) {
    MenuListMouse r;
    m.poll();
    sel = menu_wheel(sel, n, m.wheel);
    for (int i = 0; i < n && r.hover < 0; ++i)
        if (over(i)) r.hover = i;
    if (m.moved && r.hover >= 0) sel = r.hover;
    const MenuClick k = r.hover >= 0 ? kind(r.hover) : MenuClick::none;
    menu_cursor(k != MenuClick::none || hand_elsewhere);
    if (!m.click || k == MenuClick::none) return r;
    sel = r.hover;
    if (k == MenuClick::confirm) r.confirm = true;
    else r.step = m.x < frame_w / 2.0 ? -1 : 1;
    return r;
}

// The road behind the title and race setup screens: stage 0 of the current cup with ten
// cars, the player's car (not drawn) driving itself at speed.
void menu_backdrop_build(double speed);
// One step of that drive; on wrapping the car is back at 800 and, with refill, the
// traffic is populated anew.
void menu_backdrop_step(bool refill);
// The road from the player's position with the traffic, then black at opacity shade.
void menu_backdrop_draw(float shade);
// Distance at which the backdrop wraps: (segments - 90) x 200.
double menu_backdrop_wrap();
