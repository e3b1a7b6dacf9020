// The high-score screen: the three best runs of every cup, two cups to a page, from the
// local lists or the online leaderboard.
#include <algorithm>
#include <string>
#include <vector>

#include "core/font.h"
#include "core/util.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "net/online.h"
#include "present/lang.h"
#include "progress/awards.h"
#include "progress/save.h"
#include "screens/menu.h"
#include "screens/scores.h"
#include "screens/screens.h"
#include "track/catalogue.h"

namespace {
// Defined further down.
void scores_fetch_page(int page);

// The two boxes start at 28 and 112 and are 72 high, which leaves 12 pixels between them and ends
// the second at 184.
constexpr int box_top = 28, box_step = 84, box_h = 72;
constexpr int col_rank = 16, col_goal = 28, col_name = 56, col_veh = 162, col_score = 252, col_date = 306;
constexpr Rgb col_head = 0x8CDCFF, col_frame = 0x5A6A96;

// Two things decide what is shown: the page and whether the online view is on. turn and toggle
// change them and, in the online view, request the lists for the page now showing. Drawing starts
// no request; it shows whatever online_top holds at that moment, or a message while there is
// nothing to show. create always begins with the first page of the local lists.
struct ScoresScreen : Screen {
    int page = 0;
    bool online = false;
    MenuMouse mouse;

    const char* name() const override { return "scores"; }
    int pages() const { return scores_page_count(cup_count()); }

    void create() override {
        page = 0;
        online = false;
        mouse.take();
    }

    bool over_view() const { return mouse.in(0, 0, 60, 16); }
    // With a single page no page label is drawn, so its corner must not react either.
    bool over_page() const { return pages() > 1 && mouse.in(250, 0, 319, 16); }
    bool over_back() const { return mouse.in(0, menu_hint_y - 2, 319, frame_h - 1); }

    void turn(int d) {
        // The C++ remainder keeps the sign, hence the second round: from page 0 of 3, going back
        // gives -1, then -1 + 3 = 2. pages() is at least 1, so there is no division by zero.
        page = ((page + d) % pages() + pages()) % pages();
        menu_sound_move();
        if (online) scores_fetch_page(page);
    }

    void toggle() {
        online = !online;
        menu_sound_move();
        // The page is kept when switching views. Only entering the online view requests lists;
        // going back to the local one needs none.
        if (online) scores_fetch_page(page);
    }

    void step() override {
        if (pages() > 1) {
            if (k_left_pressed) turn(-1);
            if (k_right_pressed) turn(+1);
        }
        if (k_up || k_down) toggle();
        // The wheel, the click and the three zone tests below all read the mouse, so it is polled
        // before them.
        mouse.poll();
        // A positive wheel value goes to the previous page, a negative one to the next.
        if (mouse.wheel != 0 && pages() > 1) turn(mouse.wheel > 0 ? -1 : 1);
        menu_cursor(over_view() || over_page() || over_back());
        if (mouse.click && over_view()) {
            toggle();
        } else if (mouse.click && over_page()) {
            turn(+1);
        }
        // The screen has no row to confirm, so the start key leaves it just like back does.
        if (k_start_pressed || k_back_pressed || (mouse.click && over_back())) {
            menu_sound_select();
            menu_open(title_screen_create());
        }
    }

    void draw() override {
        menu_bg();
        menu_title(L("sc_title"));
        if (online) draw_px_shadow(6, 6, L("sc_online"), 1, 0x78FF96);
        else draw_px_shadow(6, 6, L("sc_local"), 1, 0x96A5C3);
        if (pages() > 1)
            draw_px_shadow(314, 6, L("sc_page") + std::to_string(page + 1) + "/" + std::to_string(pages()), 1,
                           menu_col_hint1, TextAlign::right);
        for (int k = 0; k < 2; ++k) {
            // Page 1 shows cups 2 and 3. With an odd number of cups the last page has only its
            // upper box.
            const int cup = page * 2 + k;
            if (cup < cup_count()) draw_cup(cup, float(box_top + box_step * k));
        }
        menu_hint(L("sc_note"),
                  L("sc_toggle") + "   " + L(pages() > 1 ? "sc_page_short" : "enter_back"));
    }

    void draw_cup(int cup, float y) const {
        gfx_set_alpha(0.35f);
        gfx_rect(8, y, 312, y + box_h, 0x000000);
        gfx_set_alpha(1);
        gfx_rect(8, y, 312, y + box_h, col_frame, true);
        draw_px_shadow(14, y + 5, cup_name(cup), 1, menu_col_title);
        draw_px_shadow(306, y + 5, L("sc_stages") + std::to_string(award_stages_driven(cup)) + "/15", 1,
                       menu_col_value, TextAlign::right);
        const float hy = y + 19;
        draw_px_shadow(col_goal, hy, L("sc_goal"), 1, col_head);
        draw_px_shadow(col_name, hy, L("sc_name"), 1, col_head);
        draw_px_shadow(col_veh, hy, L("sc_vehicle"), 1, col_head);
        draw_px_shadow(col_score, hy, L("sc_points"), 1, col_head, TextAlign::right);
        draw_px_shadow(col_date, hy, L("sc_date"), 1, col_head, TextAlign::right);

        // The local view has no message, so its rows are always drawn.
        const std::string msg = online ? scores_online_message(cup) : std::string();
        // The message takes the place of the three rows, at the height of the middle one (y + 32 +
        // 12). Title and column heads are already drawn and stay visible.
        if (!msg.empty()) {
            draw_px_shadow(160, y + 44, msg, 1, menu_col_hint1, TextAlign::centre);
            return;
        }
        std::vector<ScoreEntry> list;
        if (online) {
            // When online_top has no entry for the cup the list stays empty, and the loop below
            // draws three placeholder rows.
            if (size_t(cup) < online_top.size()) list = online_top[size_t(cup)];
        } else {
            const ScoreList& l = score_list(cup);
            // Copied into the vector so that local and online runs go through the same loop.
            list.assign(l.begin(), l.end());
        }
        for (int r = 0; r < 3; ++r) {
            // A missing place is passed as null and comes back as an empty row: with two runs, the
            // third line shows its rank and dashes.
            const ScoreRow row = scores_row(r < int(list.size()) ? &list[size_t(r)] : nullptr);
            const float ry = y + 32 + 12 * float(r);
            const std::string rank = std::to_string(r + 1);
            if (row.empty) {
                draw_px_shadow(col_rank, ry, rank, 1, menu_col_disabled);
                draw_px_shadow(col_name, ry, "- - -", 1, menu_col_disabled);
                continue;
            }
            draw_px_shadow(col_rank, ry, rank, 1, menu_col_title);
            draw_px_shadow(col_goal, ry, row.goal, 1, col_head);
            draw_px_shadow(col_name, ry, row.name, 1, 0xFFFFFF);
            draw_px_shadow(col_veh, ry, row.veh, 1, menu_col_label);
            draw_px_shadow(col_score, ry, row.score, 1, menu_col_label_sel, TextAlign::right);
            draw_px_shadow(col_date, ry, row.date, 1, menu_col_hint1, TextAlign::right);
        }
    }
};

}  // namespace

// Rounds up, so 5 cups need 3 pages. The minimum of 1 covers an empty catalogue and keeps the
// remainder in turn valid.
int scores_page_count(int cup_total) { return std::max(1, (cup_total + 1) / 2); }

namespace {
// Asks the leaderboard for the page's cups that were never asked or failed; a list that
// is loaded or loading is not asked again.
void scores_fetch_page(int page) {
    for (int k = 0; k < 2; ++k) {
        const int cup = page * 2 + k;
        // Skips the unused half of an odd last page, and cups for which online_state has no entry.
        if (cup >= cup_count() || size_t(cup) >= online_state.size()) continue;
        const int st = online_state[size_t(cup)];
        // Because failed lists count as open, turning back to a page or switching the view off and
        // on tries them again.
        if (st == int(OnlineState::never) || st == int(OnlineState::failed)) online_fetch(cup);
    }
}
}  // namespace

std::string scores_online_message(int cup) {
    // Tested before the cup's state, so a switched-off leaderboard gives the same line for each
    // cup.
    if (!online_on()) return L("sc_off");
    const int st = size_t(cup) < online_state.size() ? online_state[size_t(cup)] : 0;
    if (st == int(OnlineState::loading)) return L("sc_loading");
    if (st == int(OnlineState::failed)) return L("sc_fail");
    // Any other state lets the rows show, so a loaded list without runs appears as three dashed
    // lines.
    return "";
}

ScoreRow scores_row(const ScoreEntry* e) {
    ScoreRow row;
    // The null test must come first, as the name is read through the pointer. The row returned
    // here keeps its default empty = true.
    if (!e || e->name.empty()) return row;
    row.empty = false;
    // The range test protects the index into goal_letters; a goal outside 0 to level_count - 1
    // shows the section text instead.
    row.goal = e->goal >= 0 && e->goal < level_count ? "Z" + goal_letters[size_t(e->goal)] : L("sc_section");
    row.name = e->name;
    row.veh = vehicle_tag(e->veh);
    row.score = num_pad(e->score, 7);
    row.date = e->datum.empty() ? "-" : e->datum;
    return row;
}

std::unique_ptr<Screen> scores_screen_create() { return std::make_unique<ScoresScreen>(); }
