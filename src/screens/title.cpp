// The title screen: logo and mode list over the road that drives itself; the hub every
// other screen returns to.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "core/font.h"
#include "core/util.h"
#include "input/input.h"
#include "net/online.h"
#include "platform/audio_dev.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "progress/profile.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

constexpr double dt = 1.0 / 60;
constexpr double title_speed = 6240;  // world units per second of the backdrop drive
constexpr int entry_top = 78, entry_step = 18;
constexpr float logo_x1 = 10, logo_x2 = 309;  // the logo's backing, a little wider than the logo
constexpr float backing_alpha = 0.66f, logo_alpha = 0.8f;
constexpr double notice_len = 2.6;    // seconds "IN BROWSER" shows
constexpr int like_x = 298, like_y = 184, like_size = 16;

enum class TitleAction { race, stage, chase, lan, scores, options, quit };

struct TitleEntry {
    std::string text;
    TitleAction action;
    bool ready;  // its screen exists; the others are drawn dimmed and passed over
};

struct TitleScreen : Screen {
    std::vector<TitleEntry> entries;
    bool like = false;  // the social button is the entry after the last text entry
    int sel = 0;
    double blink = 0;
    double notice_t = 0;
    MenuMouse mouse;

    ~TitleScreen() override { menu_remember(name(), sel); }
    const char* name() const override { return "title"; }
    bool is_like(int i) const { return like && i == int(entries.size()); }
    bool choosable(int i) const { return is_like(i) || (i >= 0 && i < int(entries.size()) && entries[size_t(i)].ready); }

    void create() override {
        menu_backdrop_build(title_speed);
        struct Def { const char* key; TitleAction a; bool ready; bool desktop_only; };
        static constexpr Def defs[] = {
            {"race", TitleAction::race, true, false},          {"section", TitleAction::stage, true, false},
            {"chase_title", TitleAction::chase, true, false}, {"lan_title", TitleAction::lan, true, true},
            {"sc_title", TitleAction::scores, true, false},    {"options", TitleAction::options, true, false},
            {"quit", TitleAction::quit, true, true},
        };
        entries.clear();
        for (const Def& d : defs)
            if (!(d.desktop_only && im_browser())) entries.push_back({L(d.key), d.a, d.ready});
        like = like_enabled();
        sel = menu_recall(name(), int(entries.size()));
        if (!choosable(sel)) sel = 0;
        blink = 0;
        notice_t = 0;
        mouse.take();
        input_lock = false;
        music_play(sfx_id("mus_title"), true);
    }

    // Hit box of text entry i: the text with its marker, one row high.
    bool over_entry(int i) const {
        const float w = px_width(entries[size_t(i)].text, 2);
        const double y = entry_top + entry_step * i;
        // The text is centred on x 160 and its marker is drawn 12 pixels to the left, so the box
        // reaches 14 to that side. Entry 0 covers y 76 to 93 and entry 1 starts at 94, which
        // leaves no overlap.
        return mouse.in(160 - w / 2 - 14, y - 2, 160 + w / 2 + 2, y + 15);
    }
    bool over_like() const { return like && mouse.in(like_x, like_y, like_x + like_size, like_y + like_size); }

    // The entry under the mouse, -1 none; entries that cannot be chosen do not count.
    int hovered() const {
        for (int i = 0; i < int(entries.size()); ++i)
            if (over_entry(i)) return entries[size_t(i)].ready ? i : -1;
        return over_like() ? int(entries.size()) : -1;
    }

    // The entry a key or a wheel notch leads to (dir -1 up, +1 down). These wrap over the
    // text entries alone: the social button opens a web page, so only a pointer moved onto
    // it or clicking it selects it. From the button they go on as if it stood after the
    // last entry.
    int next(int dir) const {
        const int n = int(entries.size());
        const int from = is_like(sel) ? (dir > 0 ? n - 1 : 0) : sel;
        return menu_navigate_skip(from, n, dir, [&](int i) { return choosable(i); });
    }

    void open_like() {
        menu_sound_select();
        like_open();
        // Every use of the button sets the notice back to its full time, also while it is still
        // showing.
        notice_t = notice_len;
    }

    void act(const TitleEntry& e) {
        menu_sound_select();
        switch (e.action) {
        case TitleAction::race:
        case TitleAction::stage:
            // The mode has to be set before the setup screen is opened, because that screen's
            // create() reads run.mode to decide on its rows.
            run.mode = e.action == TitleAction::race ? RunMode::cup : RunMode::single;
            menu_open(setup_screen_create());
            break;
        case TitleAction::chase: menu_open(chase_setup_screen_create()); break;
        case TitleAction::lan: menu_open(lan_screen_create()); break;
        case TitleAction::scores: menu_open(scores_screen_create()); break;
        case TitleAction::options: menu_open(options_screen_create()); break;
        case TitleAction::quit:
            menu_cursor(false);
            audio_stop_all();
            sys_quit();
            break;
        }
    }

    void step() override {
        menu_backdrop_step(true);
        blink += dt;
        if (k_up) {
            sel = next(-1);
            menu_sound_move();
        }
        if (k_down) {
            sel = next(+1);
            menu_sound_move();
        }
        notice_t = std::max(0.0, notice_t - dt);

        mouse.poll();
        if (mouse.wheel != 0) {
            for (int k = 0; k < std::abs(mouse.wheel); ++k) sel = next(mouse.wheel > 0 ? -1 : 1);
            menu_sound_move();
        }
        const bool clicked = menu_pointer_pick(mouse, hovered(), sel);

        if (k_start_pressed || clicked) {
            if (is_like(sel))
                open_like();
            else if (choosable(sel))
                act(entries[size_t(sel)]);
        }
        // Back does nothing here.
    }

    void draw() override {
        menu_backdrop_draw(0.4f);
        // Logo and rows on dark backings, so the signs and gantries of the road behind
        // never run through them.
        draw_plate(logo_x1, 0, logo_x2, entry_top - 7, logo_alpha);
        float widest = 0;
        for (const TitleEntry& e : entries) widest = std::max(widest, px_width(e.text, 2));
        const float half = widest / 2 + 24;
        const float rows_bottom = float(entry_top + entry_step * (int(entries.size()) - 1) + 20);
        draw_plate(160 - half, entry_top - 6, 160 + half, rows_bottom, backing_alpha);
        gfx_rect(160 - half, entry_top - 6, 160 + half, rows_bottom, 0x3C4664, true);
        gfx_sprite(sprite_get("spr_logo"), 0, 160, 4, 0.66f, 0.66f);
        for (int i = 0; i < int(entries.size()); ++i) {
            const TitleEntry& e = entries[size_t(i)];
            const float y = float(entry_top + entry_step * i);
            const bool on = sel == i;
            const Rgb c = !e.ready ? menu_col_disabled : on ? 0xFFF0A0 : 0x96A5C3;
            draw_px_shadow(160, y, e.text, 2, c, TextAlign::centre);
            if (on && std::fmod(blink * 3, 2.0) < 1.4)
                draw_px_shadow(160 - px_width(e.text, 2) / 2 - 12, y, ">", 2, 0xFF7850);
        }
        if (like) {
            const bool on = is_like(sel);
            gfx_sprite(sprite_get("spr_like"), 0, like_x, like_y, 1, 1, 0, 0xFFFFFF, on ? 1.0f : 0.72f);
            if (on) gfx_rect(like_x - 2, like_y - 2, like_x + 17, like_y + 17, 0xFFF0A0, true);
            if (notice_t > 0) draw_px_shadow(314, 203, L("in_browser"), 1, 0x8CDCFF, TextAlign::right);
        }
        // A browser holds the sound back until the first key or click.
        if (audio_dev_waiting() && std::fmod(blink, 1.2) < 0.9)
            draw_px_shadow(160, 203, L("sound_wait"), 1, 0xFFF0A0, TextAlign::centre);
        draw_px_shadow(4, 215, std::string("ALPHA ") + online_version + " BUILD " + online_build, 1, 0x6E7A96);
    }
};

}  // namespace

std::unique_ptr<Screen> title_screen_create() { return std::make_unique<TitleScreen>(); }
