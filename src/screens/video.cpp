// The video screen: window size, fullscreen, the retro filter and its strength.
#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/util.h"
#include "input/input.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/save.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

// The values name rows by meaning, not by position: what is on screen, and in what order, is
// decided by the rows vector, so a number such as sel must go through rows[] before it is compared
// with one of these.
enum class VidRow { size, fullscreen, filter, strength, back };

struct VideoScreen : Screen {
    std::vector<VidRow> rows;
    int sel = 0;
    MenuMouse mouse;

    // The cursor row is stored under name() when the screen goes away, and create asks for it
    // under the same name, so both must keep using name().
    ~VideoScreen() override { menu_remember(name(), sel); }
    const char* name() const override { return "video"; }

    void create() override {
        rows = {VidRow::size, VidRow::fullscreen, VidRow::filter, VidRow::strength, VidRow::back};
        // A browser page has no window to size.
        if (im_browser()) std::erase(rows, VidRow::size);
        // Recalled only after the size row may have been erased, so the count passed is that of
        // the rows really shown; in a browser that is 4, not 5.
        sel = menu_recall(name(), int(rows.size()));
        mouse.take();
    }

    // A switch, the filter list and BACK confirm; the size and the strength step, while
    // they can change.
    static MenuClick click_kind(VidRow r) {
        switch (r) {
        case VidRow::size: return fullscreen ? MenuClick::none : MenuClick::step;
        case VidRow::strength: return filter == filter_none ? MenuClick::none : MenuClick::step;
        // The filter steps with no condition, unlike the two rows above, since it can be changed
        // whatever the other settings are.
        case VidRow::filter: return MenuClick::step;
        default: return MenuClick::confirm;
        }
    }

    void step() override {
        const int n = int(rows.size());
        sel = menu_navigate(sel, n);
        const MenuListMouse ms = menu_list_mouse(
            mouse, sel, n, [&](int i) { return menu_over_row(mouse, menu_row_y(i)); },
            [&](int i) { return click_kind(rows[size_t(i)]); });
        // A mouse step takes precedence over the left and right keys; from here on the rows see
        // one direction d and need not know where it came from.
        const int d = ms.step != 0 ? ms.step : menu_lr();
        const bool hit = k_start_pressed || ms.confirm;
        switch (rows[size_t(sel)]) {
        case VidRow::size:
            if (!fullscreen && d != 0) {
                // std::clamp needs its bounds in order, so video_scale_fitting() must never return
                // less than video_scale_min.
                win_scale = std::clamp(win_scale + d, video_scale_min, video_scale_fitting());
                video_apply();
                save_store();
                menu_sound_move();
            }
            break;
        case VidRow::fullscreen:
            // With two states, left, right and confirm all do the same: flip it.
            if (d != 0 || hit) {
                fullscreen = !fullscreen;
                video_apply();
                save_store();
                menu_sound_select();
            }
            break;
        case VidRow::filter:
            if (d != 0 || hit) {
                const int s = d != 0 ? d : 1;
                // Adding the count before the modulo keeps the sum from going negative: stepping
                // left from filter 0 gives count - 1, the last one. A confirm without a direction
                // counts as a step right.
                filter = VideoFilter((filter + s + video_filter_count) % video_filter_count);
                save_store();
                menu_sound_select();
            }
            break;
        case VidRow::strength:
            // The same filter_none test stands in click_kind and in draw's dimming; keep the three
            // in agreement.
            if (filter != filter_none && d != 0) {
                filter_amt = step_tenth(filter_amt, d, 0.1, 1);
                save_store();
                menu_sound_move();
            }
            break;
        case VidRow::back:
            if (hit) {
                menu_sound_select();
                menu_open(options_screen_create());
                // Leaves before the back key test below, which would otherwise open a second
                // options screen when both keys fall in one step.
                return;
            }
            break;
        }
        if (k_back_pressed) menu_open(options_screen_create());
    }

    void draw() override {
        menu_bg();
        menu_title(L("opt_video"));
        for (int i = 0; i < int(rows.size()); ++i) {
            switch (rows[size_t(i)]) {
            case VidRow::size: {
                const std::string v = fullscreen ? "-"
                                                 : std::to_string(frame_w * win_scale) + "X" +
                                                       std::to_string(frame_h * win_scale);
                menu_row(i, L("win_size"), v, sel, fullscreen);
                break;
            }
            case VidRow::fullscreen:
                menu_row(i, L("fullscreen"), L(fullscreen ? "on" : "filter_off"), sel, false, menu_onoff(fullscreen));
                break;
            case VidRow::filter: menu_row(i, L("filter"), video_filter_label(), sel); break;
            case VidRow::strength:
                menu_row(i, L("filter_strength"), vol_bar(filter_amt), sel, filter == filter_none);
                break;
            case VidRow::back: menu_row(i, L("act_back"), "", sel); break;
            }
        }
        // At the largest window the desktop has room for, the hint says why it stops there.
        const bool at_room = rows[size_t(sel)] == VidRow::size && video_scale_at_room();
        menu_hint(L(at_room ? "win_too_big" : "hint_lr_change"), video_filter_desc());
    }
};

}  // namespace

std::unique_ptr<Screen> video_screen_create() { return std::make_unique<VideoScreen>(); }
