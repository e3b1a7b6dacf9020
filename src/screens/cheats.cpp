// The cheats screen: a code row to type into, a row per found cheat to switch it, BACK.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/font.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "present/lang.h"
#include "progress/cheats.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

constexpr double dt = 1.0 / 60;
constexpr int code_y = 34, first_y = 56, row_step = 26;
constexpr Rgb col_desc = 0x7E8AA8, col_cursor = 0xFFC85A;

struct CheatsScreen : Screen {
    std::vector<int> found;
    std::string entry;
    int sel = 0;
    double blink = 0;
    MenuMouse mouse;

    ~CheatsScreen() override { menu_remember(name(), sel); }
    const char* name() const override { return "cheats"; }
    int rows() const { return int(found.size()) + 2; }
    int back_row() const { return int(found.size()) + 1; }
    static int row_y(int row) { return row == 0 ? code_y : first_y + row_step * (row - 1); }

    void create() override {
        found = cheat_found_list();
        entry.clear();
        sel = menu_recall(name(), rows());
        blink = 0;
        mouse.take();
        // Typed text reaches the game only while text input runs; with touch controls
        // this also brings up the on-screen keyboard. Keys typed before the screen opened
        // are gone with the last pump.
        kb_text_input(true);
    }

    void leave(std::unique_ptr<Screen> next) {
        // The desktop keeps text input running for the other screens that type.
        if (touch_active()) kb_text_input(false);
        menu_sound_select();
        menu_open(std::move(next));
    }

    int hovered() const {
        for (int r = 0; r < rows(); ++r) {
            const int y = row_y(r);
            if (mouse.in(8, y - 4, 312, y + (r == 0 || r == back_row() ? 12 : 20))) return r;
        }
        return -1;
    }

    void step() override {
        blink += dt;
        cheat_msg_t = std::max(0.0, cheat_msg_t - dt);
        found = cheat_found_list();
        sel = std::clamp(sel, 0, rows() - 1);

        const std::string& typed = kb_typed();
        if (sel == 0) {
            cheat_entry_type(entry, typed);
            for (int k = kb_backspaces(); k > 0 && !entry.empty(); --k) entry.pop_back();
        }
        // W and S also move the selection: a frame that typed on the code row only types.
        if (!(sel == 0 && !typed.empty())) sel = menu_navigate(sel, rows());

        mouse.poll();
        const int hover = hovered();
        if (mouse.wheel != 0) sel = menu_wheel(sel, rows(), mouse.wheel);
        // A click on the code row only puts the typing there; on another row it confirms.
        const bool clicked = menu_pointer_pick(mouse, hover, sel) && hover > 0;

        if (k_start_pressed || clicked) {
            if (sel == 0) {
                cheat_msg = cheat_try(entry);
                cheat_msg_t = cheat_msg_len;
                entry.clear();
            } else if (sel == back_row()) {
                leave(options_return_screen());
                return;
            } else {
                cheat_toggle(found[size_t(sel - 1)]);
            }
            return;
        }
        if (sel > 0 && sel < back_row() && (k_left_pressed || k_right_pressed)) cheat_toggle(found[size_t(sel - 1)]);
        if (k_back_pressed) {
            if (sel == 0 && !entry.empty())
                entry.clear();
            else
                leave(options_return_screen());
        }
    }

    void draw() override {
        menu_bg();
        menu_title(L("opt_cheats"));

        menu_row_at(code_y, L("cheat_code"), "", sel == 0);
        gfx_rect(78, 31, 306, 45, 0x101222, 0x101222, 0x181A30, 0x181A30, false);
        draw_px(82, code_y, entry, 1, 0xFFFFFF);
        if (sel == 0 && std::fmod(blink * 2, 2.0) < 1.1) {
            const float w = px_width(entry, 1);
            gfx_rect(83 + w, code_y, 87 + w, code_y + 8, col_cursor);
        }

        const std::vector<CheatDef>& defs = cheat_defs();
        for (size_t k = 0; k < found.size(); ++k) {
            const int i = found[k];
            const int y = row_y(int(k) + 1);
            const bool on = size_t(i) < cheat_on_flags.size() && cheat_on_flags[size_t(i)];
            const CheatDef d = size_t(i) < defs.size() ? defs[size_t(i)] : CheatDef{};
            menu_row_at(y, d.name, L(on ? "on" : "filter_off"), sel == int(k) + 1, false, long(menu_onoff(on)));
            draw_px_shadow(cheat_desc_x, float(y + 11), d.desc, 1, col_desc);
        }
        menu_row_at(row_y(back_row()), L("act_back"), "", sel == back_row());

        // The message takes the first hint line while it shows: with five cheats found the
        // rows reach down to where it stood.
        const bool message = cheat_msg_t > 0 && !cheat_msg.empty();
        menu_hint(message ? std::string_view{} : std::string_view(L("cheat_hint")),
                  L(found.empty() ? "cheat_none" : "cheat_hint2"));
        if (message) draw_px_shadow(160, menu_hint_y, cheat_msg, 1, cheat_msg_colour(cheat_msg), TextAlign::centre);
    }
};

}  // namespace

std::unique_ptr<Screen> cheats_screen_create() { return std::make_unique<CheatsScreen>(); }
