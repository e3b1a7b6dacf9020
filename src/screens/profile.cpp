// The profile screen: the driver's name, the goals found in every cup and the lifetime
// statistics of the save file.
#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio.h"
#include "core/font.h"
#include "core/util.h"
#include "input/input.h"
#include "present/lang.h"
#include "progress/names.h"
#include "progress/profile.h"
#include "progress/save.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "track/catalogue.h"

namespace {

// Offers two selectable rows, the name at the top and BACK at the bottom, and draws the goals and
// statistics between them as plain display. Nothing shown is cached: draw asks the progress code
// for the counts and rows each time, so a changed name or a new goal appears at once. Confirming
// the name sets name_mode and opens the name entry, while BACK and the back key both lead to the
// options screen.
constexpr int goals_per_cup = 5;
// Four cups fit: the fourth starts at 65 + 14 * 3 = 107 and its boxes end at 117, above the
// statistics heading at 127. A fifth would start at 121 and run into it.
constexpr int goals_y = 54, cup_y = 65, cup_step = 14;
// Box g starts at 180 + 26 * g, so the fifth spans 284 to 305 and lines up with the total,
// right-aligned at 306.
constexpr int box_x = 180, box_w = 22, box_h = 11, box_gap = 4;
// Values are right-aligned 142 pixels from their column's start: the first column ends at 156, the
// second runs from 170 to 312.
constexpr int stats_head_y = 127, stats_y = 138, stats_step = 11, stats_col_w = 156, stats_value_dx = 142;
constexpr int back_y = 186;  // its bar ends above the hint line
constexpr Rgb col_name = 0x8CDCFF, col_head = 0x78DCFF, col_all = 0x78FF96, col_count = 0xC8D7F0;
constexpr Rgb col_label = 0x96A5C3;

struct ProfileScreen : Screen {
    int sel = 0;  // 0 the name, 1 back
    MenuMouse mouse;

    ~ProfileScreen() override { menu_remember(name(), sel); }
    const char* name() const override { return "profile"; }

    void create() override {
        sel = menu_recall(name(), 2);
        input_lock = false;
        mouse.take();
    }

    // BACK answers only down to the hint line below it.
    bool over(int row) const {
        if (row == 0) return menu_over_row(mouse, menu_row_y(0));
        // The third argument is a height, measured from the bar's top 4 pixels above back_y, so
        // the zone ends exactly at menu_hint_y.
        return menu_over_row(mouse, back_y, menu_hint_y - (back_y - 4));
    }

    void step() override {
        sel = menu_navigate(sel, 2);
        const MenuListMouse ms =
            menu_list_mouse(mouse, sel, 2, [&](int i) { return over(i); }, [](int) { return MenuClick::confirm; });
        if (k_start_pressed || ms.confirm) {
            menu_sound_select();
            if (sel == 0) {
                // name_entry_create takes no argument, so the mode has to be set before the call;
                // 1 edits the driver's name, 0 would enter a record.
                name_mode = 1;
                menu_open(name_entry_create());
            } else {
                menu_open(options_screen_create());
            }
            // Leaves early so a back key pressed in the same step can't open a second screen.
            return;
        }
        if (k_back_pressed) menu_open(options_screen_create());
    }

    void draw() override {
        menu_bg();
        menu_title(L("opt_profile"));
        menu_row(0, L("driver_name"), profile_name.empty() ? L("no_name") : profile_name, sel, false, col_name);

        const int cups_n = cup_count();
        int found = 0;
        for (int c = 0; c < cups_n; ++c) found += profile_goals_found(c);
        const int total = cups_n * goals_per_cup;
        draw_px_shadow(14, goals_y, L("goals_found"), 1, col_head);
        draw_px_shadow(306, goals_y, std::to_string(found) + "/" + std::to_string(total), 1,
                       found == total ? col_all : col_count, TextAlign::right);
        for (int c = 0; c < cups_n; ++c) {
            const int y = cup_y + cup_step * c;
            draw_px_shadow(14, float(y + 2), cup_name(c), 1, col_label);
            for (int g = 0; g < goals_per_cup; ++g) {
                // The size test comes first and shields the index: a cup beyond the end of
                // goals_seen is drawn with all its goals unseen.
                const bool seen = size_t(c) < goals_seen.size() && goals_seen[size_t(c)][size_t(g)];
                const float x0 = float(box_x + (box_w + box_gap) * g), y0 = float(y);
                // Only the fill is translucent; alpha returns to 1 before the frame and letter,
                // and for whatever is drawn next.
                gfx_set_alpha(seen ? 0.42f : 0.16f);
                gfx_rect(x0, y0, x0 + box_w - 1, y0 + box_h - 1, seen ? 0x5A82D2 : 0x282C42);
                gfx_set_alpha(1);
                gfx_rect(x0, y0, x0 + box_w - 1, y0 + box_h - 1, seen ? 0xFFD25A : 0x464E68, true);
                draw_px_shadow(x0 + box_w / 2.0f, y0 + 2, std::string(1, char('A' + g)), 1,
                               seen ? 0xFFF0A0 : 0x6E7691, TextAlign::centre);
            }
        }

        draw_px_shadow(14, stats_head_y, L("stats_title"), 1, col_head);
        const auto rows = profile_stat_rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            // Fills columns from top to bottom, four rows each: entry 5 lands in column 1, row 1,
            // at x 170 and y 149. Eight entries fill both columns; a ninth would start at 326,
            // beyond the second column's values.
            const float x = float(14 + stats_col_w * int(i / 4)), y = float(stats_y + stats_step * int(i % 4));
            // The first half of a pair is a text key and gets translated; the second is shown as
            // it stands.
            draw_px_shadow(x, y, L(rows[i].first), 1, col_label);
            draw_px_shadow(x + stats_value_dx, y, rows[i].second, 1, 0xFFFFFF, TextAlign::right);
        }
        menu_row_at(back_y, L("back"), "", sel == 1);
        menu_hint(L("stats_hint"));
    }
};

}  // namespace

std::unique_ptr<Screen> profile_screen_create() { return std::make_unique<ProfileScreen>(); }
