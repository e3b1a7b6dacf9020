// The options screen: the hub of the settings. It changes the language in place, switches
// developer mode and opens every other settings and information screen.
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/util.h"
#include "input/input.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

// Runs a list of rows where most open another screen, while the language row changes its value in
// place and the developer row flips a switch. The vector of rows drives everything: create fills
// it, sel indexes it, and step, confirm and draw decide by the enum value found there, so dropping
// a row shifts the ones below without touching their handling. create must run before step or
// draw, as both index the vector unchecked. The selected row is stored when the screen is
// destroyed and fetched again by the next create.
enum class OptRow { language, controls, profile, audio, video, cheats, awards, help, credits, dev, back };

// With all eleven rows the last one starts at 30 + 16 * 10 = 190; without the developer row it
// starts at 174.
constexpr int row_top = 30, row_step = 16;
constexpr Rgb col_lang = 0x8CDCFF, col_cheat_on = 0xFFC85A;

struct OptionsScreen : Screen {
    std::vector<OptRow> rows;
    int sel = 0;
    MenuMouse mouse;

    // Stored on destruction, so each way out of the screen is covered. name() called here still
    // resolves to this class's own version.
    ~OptionsScreen() override { menu_remember(name(), sel); }
    const char* name() const override { return "options"; }

    void create() override {
        rows = {OptRow::language, OptRow::controls, OptRow::profile, OptRow::audio,   OptRow::video, OptRow::cheats,
                OptRow::awards,   OptRow::help,     OptRow::credits, OptRow::dev,     OptRow::back};
        // In a browser there is no log file to write.
        if (im_browser()) std::erase(rows, OptRow::dev);
        // The count is taken after the erase, so it matches the list that step and draw index with
        // sel.
        sel = menu_recall(name(), int(rows.size()));
        input_lock = false;
        mouse.take();
    }

    // Shared by draw and the mouse test in step, so the clickable zones move with the drawn rows.
    static int row_y(int i) { return row_top + row_step * i; }

    void confirm(OptRow r) {
        menu_sound_select();
        switch (r) {
        // Confirming the language row only plays the sound; step makes the change.
        case OptRow::language: break;
        case OptRow::controls: menu_open(controls_screen_create()); break;
        case OptRow::profile: menu_open(profile_screen_create()); break;
        case OptRow::audio: menu_open(audio_screen_create()); break;
        case OptRow::video: menu_open(video_screen_create()); break;
        case OptRow::cheats:
            // Must be set before the player leaves the cheats screen, which goes back through this
            // pointer; otherwise the way back could end at the title.
            options_return_screen = options_screen_create;
            menu_open(cheats_screen_create());
            break;
        case OptRow::awards:
            options_return_screen = options_screen_create;
            menu_open(awards_screen_create());
            break;
        case OptRow::help: menu_open(help_screen_create()); break;
        case OptRow::credits: menu_open(credits_screen_create()); break;
        // No screen is opened, so the list stays up and the next draw shows the new state.
        case OptRow::dev: dev_toggle(); break;
        case OptRow::back: menu_open(title_screen_create()); break;
        }
    }

    void step() override {
        const int n = int(rows.size());
        sel = menu_navigate(sel, n);
        // A click on the language row counts as a step through the languages, since a confirm
        // there would change nothing; on other rows it confirms.
        const MenuListMouse ms = menu_list_mouse(
            mouse, sel, n, [&](int i) { return menu_over_row(mouse, row_y(i), row_step); },
            [&](int i) { return rows[size_t(i)] == OptRow::language ? MenuClick::step : MenuClick::confirm; });
        // Read after menu_navigate, so a cursor move and a confirm in the same step act on the new
        // row.
        const OptRow r = rows[size_t(sel)];
        if (r == OptRow::language) {
            const int d = ms.step != 0 ? ms.step : menu_lr();
            if (d != 0) {
                // Adding lang_count before the remainder keeps the index from going negative: with
                // 4 languages, stepping -1 from 0 gives (0 - 1 + 4) % 4 = 3.
                lang_apply((lang + d + lang_count) % lang_count);
                menu_sound_move();
            }
        }
        // Confirm is tested first, so back is ignored when both arrive in one step.
        if (k_start_pressed || ms.confirm) confirm(r);
        else if (k_back_pressed) menu_open(title_screen_create());
    }

    void draw() override {
        menu_bg();
        menu_title(L("options"));
        for (int i = 0; i < int(rows.size()); ++i) {
            const bool on = sel == i;
            const int y = row_y(i);
            switch (rows[size_t(i)]) {
            case OptRow::language: menu_row_at(y, L("opt_language"), lang_label(lang), on, false, col_lang); break;
            case OptRow::controls: menu_row_at(y, L("opt_controls"), L("kb_or_pad"), on); break;
            case OptRow::profile:
                menu_row_at(y, L("opt_profile"), profile_name.empty() ? L("no_name") : profile_name, on);
                break;
            case OptRow::audio:
                menu_row_at(y, L("opt_audio"), L(music_on ? "music_on" : "music_off"), on, false, menu_onoff(music_on));
                break;
            case OptRow::video: menu_row_at(y, L("opt_video"), video_filter_name(), on); break;
            case OptRow::cheats:
                // The cast makes both arms signed, so the -1 passed while no cheat is on arrives
                // as -1 and not as a huge unsigned colour.
                menu_row_at(y, L("opt_cheats"), cheat_summary(), on, false, cheat_any() ? long(col_cheat_on) : -1);
                break;
            case OptRow::awards:
                menu_row_at(y, L("aw_title"), std::to_string(award_done_count()) + "/" + std::to_string(award_count), on);
                break;
            case OptRow::help: menu_row_at(y, L("opt_help"), L("help_sub"), on); break;
            case OptRow::credits: menu_row_at(y, L("opt_credits"), "", on); break;
            case OptRow::dev:
                menu_row_at(y, L("opt_dev"), L(dev_mode ? "on" : "off"), on, false, menu_onoff(dev_mode));
                break;
            case OptRow::back: menu_row_at(y, L("opt_back_title"), "", on); break;
            }
        }
        if (rows[size_t(sel)] == OptRow::language) menu_hint(L("hint_lr_change"), L("lang_hint"));
        else menu_hint(L("hint_options"), L("hint_esc_title"));
    }
};

}  // namespace

std::unique_ptr<Screen> options_screen_create() { return std::make_unique<OptionsScreen>(); }
