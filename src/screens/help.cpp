// The help screen: three pages of six lines, with the player's own keys filled in.
#include <string>

#include "audio/audio.h"
#include "core/font.h"
#include "input/input.h"
#include "present/lang.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

constexpr int line_x = 16, line_y = 38, line_step = 20;
constexpr int mark_y = 190, mark_w = 6, mark_h = 4, mark_pitch = 10;
constexpr Rgb col_em = 0xFFE278, col_text = 0xD2DEF4, col_mark_on = 0xFFD25A, col_mark = 0x3C4460;

struct HelpScreen : Screen {
    int page = 0;

    const char* name() const override { return "help"; }

    void create() override {
        page = 0;
        input_lock = false;
    }

    void step() override {
        int d = 0;
        if (k_right_pressed || k_down) d = 1;
        if (k_left_pressed || k_up) d = -1;
        if (d != 0) {
            page = (page + d + help_pages) % help_pages;
            menu_sound_move();
        }
        if (k_start_pressed || k_back_pressed) {
            menu_sound_select();
            menu_open(options_screen_create());
        }
    }

    void draw() override {
        menu_bg();
        menu_title(L("opt_help"), L("help_head" + std::to_string(page)));
        for (int i = 0; i < help_lines; ++i) {
            const std::string text = help_line(page, i);
            const bool em = !text.empty() && text[0] == '>';
            draw_px_shadow(line_x, float(line_y + line_step * i), text, 1, em ? col_em : col_text);
        }
        const int x0 = 160 - (help_pages * mark_pitch - (mark_pitch - mark_w)) / 2;
        for (int p = 0; p < help_pages; ++p) {
            const float x = float(x0 + mark_pitch * p);
            gfx_rect(x, mark_y, x + mark_w - 1, mark_y + mark_h - 1, p == page ? col_mark_on : col_mark);
        }
        menu_hint(L("help_nav"), L("enter_back"));
    }
};

}  // namespace

std::string help_line(int page, int i) {
    return key_names_fill(L("help" + std::to_string(page) + "_" + std::to_string(i)));
}

std::unique_ptr<Screen> help_screen_create() { return std::make_unique<HelpScreen>(); }
