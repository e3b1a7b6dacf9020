// The controls screen: the nine actions with their key and pad button, rebound by
// selecting a cell and pressing the new key or button.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio.h"
#include "core/font.h"
#include "input/input.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "present/lang.h"
#include "progress/save.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

constexpr double dt = 1.0 / 60;
constexpr int row_restore = action_count, row_back = action_count + 1, row_count = action_count + 2;
constexpr int head_y = 26, first_y = 40, pitch = 14;  // the action rows sit tighter than a menu list
constexpr int restore_y = first_y + pitch * action_count + 6, back_y = restore_y + 16;  // bars clear of the hint
constexpr int key_x = 200, pad_x = 272;                // column centres
constexpr int cells_x = 164, cols_split = 236;          // the key cell from cells_x, the pad cell from the split
constexpr Rgb col_head = 0x78DCFF, col_cell_sel = 0xFFC85A, col_cell = 0xFFFFFF;
constexpr double bind_notice_len = 2.5;  // seconds the hint line tells of a swapped or refused binding
constexpr std::string_view col_memory = "controls column";  // where the column is remembered

struct ControlsScreen : Screen {
    int sel = 0;
    int col = 0;  // 0 key column, 1 gamepad column
    bool capturing = false;
    double clock = 0;
    std::string bind_notice;  // "SWAPPED WITH BRAKE" after a binding taken from another action
    double notice_t = 0;      // seconds the notice still shows
    std::vector<std::string> labels;
    MenuMouse mouse;

    ~ControlsScreen() override {
        menu_remember(name(), sel);
        menu_remember(col_memory, col);
    }
    const char* name() const override { return "controls"; }

    void create() override {
        sel = menu_recall(name(), row_count);
        col = menu_recall(col_memory, 2);
        capturing = false;
        clock = 0;
        input_lock = false;
        labels = action_names();
        mouse.take();
    }

    static int row_top(int row) {
        return row < action_count ? first_y + pitch * row : row == row_restore ? restore_y : back_y;
    }
    // Over an action row the band of its bar; over the two rows below, the kit's.
    bool over(int row) const {
        const int y = row_top(row);
        return row < action_count ? mouse.in(8, y - 3, 312, y + pitch - 4) : menu_over_row(mouse, y, 16);
    }
    // The column of the cell under the pointer, -1 over the label.
    int col_under() const { return mouse.x < cells_x ? -1 : mouse.x < cols_split ? 0 : 1; }

    void set_col(int c) {
        if (c < 0 || c == col) return;
        col = c;
        menu_sound_move();
    }

    void end_capture() {
        capturing = false;
        input_lock = false;
    }

    void capture() {
        input_lock = true;
        // Escape always cancels, so it can never be bound from here.
        if (kb_pressed(vk::esc)) {
            end_capture();
            return;
        }
        // A key or button another action holds is swapped: that action takes this one's
        // old binding, and the hint line says which it was. Escape cannot move that way
        // (it is the back key wherever it is bound), so that one binding is refused.
        BindChange got;
        if (col == 0) {
            const int key = key_scan();
            if (key <= 0) return;
            got = input_bind_swap(bind_key, sel, key, vk::esc);
        } else {
            // No pad: this waits for Escape, or for a pad plugged in and a button.
            const int b = pad_scan();
            if (b < 0) return;
            got = input_bind_swap(bind_pad, sel, b);
        }
        end_capture();
        if (got.other >= 0) {
            bind_notice = L(got.refused ? "bind_refused" : "bind_swapped");
            const size_t at = bind_notice.find("%A");
            if (at != std::string::npos) bind_notice.replace(at, 2, labels[size_t(got.other)]);
            notice_t = bind_notice_len;
        }
        if (got.refused) {
            menu_sound_move();
            return;
        }
        menu_sound_select();
        save_store();
    }

    void step() override {
        clock += dt;
        notice_t = std::max(0.0, notice_t - dt);
        if (capturing) {
            // Only a key or a button ends the wait: the mouse is read and let go.
            mouse.take();
            menu_cursor(false);
            capture();
            return;
        }
        sel = menu_navigate(sel, row_count);
        const MenuListMouse ms = menu_list_mouse(
            mouse, sel, row_count, [&](int i) { return over(i); }, [](int) { return MenuClick::confirm; });
        // The pointer over a cell of the selected action picks that column; a click on the
        // label rebinds the column already picked.
        if (sel < action_count && ms.hover == sel && (mouse.moved || ms.confirm)) set_col(col_under());
        if (sel < action_count) set_col(k_left_pressed ? 0 : k_right_pressed ? 1 : -1);
        if (k_start_pressed || ms.confirm) {
            if (sel < action_count) {
                // The capture reads keys from the next frame on, so the confirm key
                // itself is not taken.
                capturing = true;
                input_lock = true;
                notice_t = 0;
                menu_sound_move();
            } else if (sel == row_restore) {
                input_defaults();
                save_store();
                menu_sound_select();
            } else {
                menu_sound_select();
                menu_open(options_screen_create());
            }
            return;
        }
        if (k_back_pressed) menu_open(options_screen_create());
    }

    void row_bar(int y, bool on) const {
        if (!on) return;
        gfx_rect(8, float(y - 3), 312, float(y + 10), menu_col_bar_left, menu_col_bar_right, menu_col_bar_right,
                 menu_col_bar_left, false);
        draw_px_shadow(14, float(y), ">", 1, menu_col_marker);
    }

    void cell(int x, int y, const std::string& text, bool current, bool captured) const {
        if (captured) {
            if (int(std::floor(clock * 6)) % 2 == 0) return;
            draw_px_shadow(float(x), float(y), "?", 1, col_cell_sel, TextAlign::centre);
            return;
        }
        draw_px_shadow(float(x), float(y), text, 1, current ? col_cell_sel : col_cell, TextAlign::centre);
    }

    void draw() override {
        menu_bg();
        menu_title(L("opt_controls"));
        draw_px_shadow(26, head_y, L("col_action"), 1, col_head);
        draw_px_shadow(key_x, head_y, L("col_key"), 1, col_head, TextAlign::centre);
        draw_px_shadow(pad_x, head_y, L("col_pad"), 1, col_head, TextAlign::centre);
        for (int i = 0; i < action_count; ++i) {
            const int y = first_y + pitch * i;
            const bool on = sel == i;
            row_bar(y, on);
            draw_px_shadow(26, float(y), labels[size_t(i)], 1, on ? menu_col_label_sel : menu_col_label);
            cell(key_x, y, key_name(bind_key[size_t(i)]), on && col == 0, on && capturing && col == 0);
            cell(pad_x, y, pad_name(bind_pad[size_t(i)]), on && col == 1, on && capturing && col == 1);
        }
        menu_row_at(restore_y, L("restore_default"), "", sel == row_restore);
        menu_row_at(back_y, L("act_back"), "", sel == row_back);
        const std::string first = capturing    ? L(col == 0 ? "press_key" : "press_pad")
                                  : notice_t > 0 ? bind_notice
                                               : L("hint_bind_col");
        menu_hint(first, pad_ok ? "" : L("no_pad"));
    }
};

}  // namespace

std::unique_ptr<Screen> controls_screen_create() { return std::make_unique<ControlsScreen>(); }
