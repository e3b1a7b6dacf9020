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
constexpr int page_top = 30, back_top = menu_hint_y + 8;  // the page's text area; the "back" hint line
constexpr Rgb col_em = 0xFFE278, col_text = 0xD2DEF4, col_mark_on = 0xFFD25A, col_mark = 0x3C4460;

// Left edge of page mark p.
constexpr int mark_x(int p) { return 160 - (help_pages * mark_pitch - (mark_pitch - mark_w)) / 2 + mark_pitch * p; }

struct HelpScreen : Screen {
    int page = 0;
    MenuMouse mouse;

    const char* name() const override { return "help"; }

    void create() override {
        page = 0;
        input_lock = false;
        mouse.take();
    }

    // The page mark under the pointer (a little larger than drawn), -1 none.
    int mark_under() const {
        for (int p = 0; p < help_pages; ++p)
            if (mouse.in(mark_x(p) - 2, mark_y - 5, mark_x(p) + mark_w + 1, mark_y + mark_h + 4)) return p;
        return -1;
    }

    void step() override {
        int d = 0;
        if (k_right_pressed || k_down) d = 1;
        if (k_left_pressed || k_up) d = -1;
        // The wheel turns like UP/DOWN; a click on the page turns it as on a value row (left
        // half back, right half on), on a mark goes to that page, on the "back" line leaves.
        mouse.poll();
        d -= mouse.wheel;
        const int mark = mark_under();
        const bool over_page = mark < 0 && mouse.in(0, page_top, frame_w - 1, menu_hint_y - 3);
        const bool over_back = mouse.in(0, back_top, frame_w - 1, frame_h - 1);
        menu_cursor(mark >= 0 || over_page || over_back);
        if (mouse.click && over_page) d = mouse.x < frame_w / 2.0 ? -1 : 1;
        if (mouse.click && mark >= 0 && mark != page) {
            page = mark;
            menu_sound_move();
        }
        if (d != 0) {
            page = ((page + d) % help_pages + help_pages) % help_pages;
            menu_sound_move();
        }
        if (k_start_pressed || k_back_pressed || (mouse.click && over_back)) {
            menu_sound_select();
            menu_open(options_screen_create());
        }
    }

    void draw() override {
        menu_bg();
        menu_title(L("opt_help"), L("help_head" + std::to_string(page)));
        // A line starting with ">" opens a highlighted paragraph, which keeps its colour on
        // the lines it wraps onto until a sentence ends a line; those lines stand under its
        // text, past the marker.
        bool em_runs = false;
        for (int i = 0; i < help_lines; ++i) {
            const std::string text = help_line(page, i);
            const bool opens = !text.empty() && text[0] == '>';
            const bool em = opens || em_runs;
            const std::string shown = opens ? "> " + text.substr(text.size() > 1 && text[1] == ' ' ? 2 : 1) : text;
            const float x = float(em && !opens ? line_x + 2 * font_advance : line_x);
            draw_px_shadow(x, float(line_y + line_step * i), shown, 1, em ? col_em : col_text);
            const char last = text.empty() ? '.' : text.back();
            em_runs = em && last != '.' && last != '!' && last != '?';
        }
        for (int p = 0; p < help_pages; ++p) {
            const float x = float(mark_x(p));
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
