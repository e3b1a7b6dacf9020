// Pause menu: its two pages, the settings it changes, the pause on leaving the window and
// the mouse's pause button.
#include "race/pause.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "core/font.h"
#include "core/game.h"
#include "core/util.h"
#include "input/input.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "present/lang.h"
#include "present/video.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "race/race.h"
#include "race/race_hooks.h"

int pause_sel = 0;
bool pause_cheats = false;
int pause_csel = 0;
std::string pause_centry;
PauseKit pause_kit;

namespace {

constexpr double dt = race_dt;
constexpr float shade_alpha = 0.62f;
constexpr Rgb col_active = 0xFFC85A;     // cheat summary while a cheat is on; the cursor
constexpr Rgb col_label_sel = 0xFFF0A0;
constexpr Rgb col_label = 0xB4C3DC;
constexpr Rgb col_field_top = 0x101222;
constexpr Rgb col_field_bottom = 0x181A30;
constexpr Rgb col_desc = 0x7E8AA8;
constexpr Rgb col_msg = 0x78FF96;
constexpr Rgb col_on = 0x78FF96;
constexpr Rgb col_off = 0xFF786E;
constexpr double cursor_period_ms = 400;
constexpr int code_row_y = 34;
// A bar reaches from 4 above to 12 below the text top. With rows 18 apart, row 0 covers 30 to 46
// and row 1 covers 48 to 64, so neighbours never overlap.
constexpr int row_half_below = 12, row_half_above = 4;  // a row's bar around its text top
constexpr double row_x0 = 8, row_x1 = 312;               // and across the screen

// The pause button of the race: at the top, between the clock and the stage name.
constexpr float btn_x0 = 206, btn_y0 = 3, btn_x1 = 223, btn_y1 = 19;

// Set when a pause opened while the window was away; cleared once it is back, so one
// spell away pauses at most once and a player who resumes while away is not paused again.
bool away_paused = false;

// The mouse in logical pixels, as the pause and the race's button read it.
FrameMouse mouse;

// Either condition is enough: a visible window without the keyboard counts as away too.
bool away() { return !window_focused() || !window_visible(); }

// The window was away at the last look; the click that brings it back is not meant for
// the menu under it.
bool was_away = false;
void poll_menu_mouse() {
    mouse.poll();
    const bool now_away = away();
    // Both this look and the previous one count, so the first poll after the return still drops
    // its click and the next one accepts it.
    if (was_away || now_away) mouse.click = false;
    was_away = now_away;
}

void sound_select() { sfx_play("snd_select", 6); }
void sound_move() { sfx_play("snd_move", 6); }

// The kit's own navigation takes over when it is set. The fallback wraps at both ends: up from
// entry 0 of 8 gives 7.
int navigate(int sel, int n) {
    if (pause_kit.navigate) return pause_kit.navigate(sel, n);
    if (n <= 0) return 0;
    if (k_up) sel = (sel - 1 + n) % n;
    if (k_down) sel = (sel + 1) % n;
    return sel;
}

// Wheel notches move the selection, one entry each, wrapping.
int wheel(int sel, int n) {
    if (n <= 0 || mouse.wheel == 0) return sel;
    sound_move();
    // Several notches can arrive at once, and % keeps the sign, hence the second wrap: entry 1 of
    // 8 with 3 notches gives -2, then 6. Positive notches move up the list.
    return ((sel - mouse.wheel) % n + n) % n;
}

void cursor(bool hand) {
    if (pause_kit.cursor) pause_kit.cursor(hand);
}

// Found cheats in cheat order: their indices into cheat_all.
std::vector<int> found_cheats() {
    std::vector<int> out;
    for (int i = 0; i < int(cheat_found.size()) && i < cheat_count(); ++i)
        if (cheat_found[size_t(i)]) out.push_back(i);
    return out;
}

int cheat_row_y(int i) { return pause_cheat_row_y + pause_cheat_row_step * i; }

// Row of the cheats page under the mouse: 0 the code row, 1..n a found cheat, n + 1 BACK.
int cheat_row_at(double y, int n_found) {
    if (y >= code_row_y - 3 && y <= code_row_y + 11) return 0;
    for (int i = 0; i <= n_found; ++i) {
        const int ry = cheat_row_y(i);
        // A found cheat reaches 20 below its text top because its description stands 11 under the
        // name; BACK is a single line. Should two ranges touch, the upper row wins.
        if (y >= ry - row_half_above && y <= ry + (i < n_found ? 20 : row_half_below)) return i + 1;
    }
    return -1;
}

void flip_cheat(int idx) {
    if (idx < 0 || size_t(idx) >= cheat_on_flags.size()) return;
    cheat_on_flags[size_t(idx)] = !cheat_on_flags[size_t(idx)];
    save_store();
    sound_select();
}

void close_cheats_page() {
    pause_cheats = false;
    // Text input was switched on when the page opened, so each way out of the page has to switch
    // it off.
    kb_text_input(false);
    sound_select();
}

// Returns a string, not a character, so that a rejected one can be appended as nothing: 'a' gives
// "A", '_' gives an empty string. Only ASCII letters, digits, space and hyphen pass.
std::string upper_code_char(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c == ' ' || c == '-' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::string(1, c);
    return {};
}

// A value_colour of -1 stands for a row without a colour of its own. Without a kit no row is
// drawn.
void row_at(int y, std::string_view label, std::string_view value, bool selected, bool disabled = false,
            long value_colour = -1) {
    if (pause_kit.row_at) pause_kit.row_at(y, label, value, selected, disabled, value_colour);
}

// The filter's name and its description (text keys) for filter index f.
const char* pause_filter_key(int f) {
    static constexpr const char* keys[video_filter_count] = {"filter_off", "filter_crt", "filter_scan",
                                                             "filter_lcd", "filter_snes", "filter_gb"};
    return keys[std::clamp(f, 0, video_filter_count - 1)];
}

const char* pause_filter_desc_key(int f) {
    static constexpr const char* keys[video_filter_count] = {"filter_d_off", "filter_d_crt", "filter_d_scan",
                                                             "filter_d_lcd", "filter_d_snes", "filter_d_gb"};
    return keys[std::clamp(f, 0, video_filter_count - 1)];
}

// Row of the main page under logical y, -1 none (rows are 16 pixels tall, text top at
// 34 + 18 row).
int pause_row_at_y(double y) {
    for (int i = 0; i < pause_rows; ++i) {
        const int ry = 34 + 18 * i;
        if (y >= ry - row_half_above && y <= ry + row_half_below) return i;
    }
    return -1;
}
}  // namespace

// Puts the menu back to its closed state silently; race_pause_end is the one that also handles
// sounds and text input.
void pause_init() {
    run.paused = false;
    pause_sel = 0;
    pause_cheats = false;
    pause_csel = 0;
    pause_centry.clear();
    away_paused = false;
    was_away = false;
    mouse = FrameMouse{};
}

void race_pause_begin() {
    run.paused = true;
    pause_sel = 0;
    pause_cheats = false;
    pause_csel = 0;
    pause_centry.clear();
    // Remembers whether this pause opened with the window away. If so, race_pause_auto_due stays
    // quiet until the window is back, even when the player resumes before that.
    away_paused = away();
    was_away = away_paused;
    mouse.take();
    audio_stop_sound(sfx_id("snd_skid"));
    // The engine is turned down but keeps its instance, and the siren is paused for race_pause_end
    // to resume; only the skid is really stopped. run.eng can be negative, hence the test first.
    if (run.eng >= 0 && audio_inst_playing(run.eng)) audio_set_gain(run.eng, 0);
    audio_pause_sound(sfx_id("snd_siren"));
    sound_select();
}

namespace {
// Closes it: the siren resumes; the engine gets its gain back from the race's next step.
void race_pause_end() {
    run.paused = false;
    // Has to come before the flag is cleared, as the flag tells whether text input is on.
    if (pause_cheats) kb_text_input(false);
    pause_cheats = false;
    audio_resume_sound(sfx_id("snd_siren"));
    cursor(false);
    sound_select();
}

// Defined further down.
void race_pause_cheats_step();
}  // namespace

// Asking also re-arms the rule: a call with the window present clears away_paused. One spell runs
// as follows: away gives true, the pause opens and sets the flag, further calls give false, and
// the return clears it for the next spell.
bool race_pause_auto_due() {
    if (!away()) {
        away_paused = false;
        return false;
    }
    return auto_pause && !away_paused;
}

void race_pause_step() {
    if (pause_cheats) {
        race_pause_cheats_step();
        return;
    }
    poll_menu_mouse();
    pause_sel = wheel(pause_sel, pause_rows);
    const int hover = mouse.in(row_x0, 0, row_x1, frame_h) ? pause_row_at_y(mouse.y) : -1;
    if (mouse.moved && hover >= 0) pause_sel = hover;
    cursor(hover >= 0);

    pause_sel = navigate(pause_sel, pause_rows);
    int d = k_right_pressed ? 1 : k_left_pressed ? -1 : 0;
    bool confirm = k_start_pressed;
    if (mouse.click && hover >= 0) {
        // A value row changes with the side of the screen clicked; the others confirm.
        pause_sel = hover;
        if (hover >= pause_row_filter && hover <= pause_row_vol_sfx)
            d = mouse.x < frame_w / 2.0 ? -1 : 1;
        else
            confirm = true;
    }

    switch (pause_sel) {
    case pause_row_resume:
        if (confirm) {
            race_pause_end();
            return;
        }
        break;
    case pause_row_filter:
        if (d != 0 || confirm) {
            const int s = d != 0 ? d : 1;
            filter = VideoFilter((filter + s + video_filter_count) % video_filter_count);
            save_store();
            sound_select();
        }
        break;
    case pause_row_strength:
        if (filter != filter_none && d != 0) {
            filter_amt = step_tenth(filter_amt, d, 0.1, 1);
            save_store();
            sound_move();
        }
        break;
    case pause_row_music:
        if (save_music_choice_step(d)) {
            run.music_snd = music_for_stage(race.stage);
            if (run.music_snd >= 0) {
                music_switch_soft(run.music_snd);
            } else {
                audio_stop(music_inst);
                music_inst = -1;
            }
        }
        break;
    case pause_row_vol_music: save_volume_step(true, d); break;
    case pause_row_vol_sfx: save_volume_step(false, d); break;
    case pause_row_cheats:
        if (confirm) {
            pause_cheats = true;
            pause_csel = 0;
            pause_centry.clear();
            // Characters typed this frame belong to the main page; the page reads from
            // the next frame on.
            kb_text_input(true);
            mouse.take();
            sound_select();
            return;
        }
        break;
    case pause_row_giveup:
        if (confirm) {
            run.paused = false;
            audio_stop_all();
            run.eng = -1;
            music_inst = -1;
            cursor(false);
            if (race_hooks.title_screen) screen_open(race_hooks.title_screen());
            return;
        }
        break;
    default: break;
    }
    if (k_back_pressed) race_pause_end();
}

namespace {
// The cheats page: a code typed and tried, found cheats switched on and off.
void race_pause_cheats_step() {
    cheat_msg_t = std::max(0.0, cheat_msg_t - dt);
    const std::vector<int> found = found_cheats();
    const int n_found = int(found.size());
    const int rows = n_found + 2;
    const int back_row = rows - 1;
    pause_csel = std::clamp(pause_csel, 0, back_row);

    if (pause_csel == 0) {
        for (char c : kb_typed())
            if (int(pause_centry.size()) < pause_code_max) pause_centry += upper_code_char(c);
        for (int i = kb_backspaces(); i > 0 && !pause_centry.empty(); --i) pause_centry.pop_back();
    }

    poll_menu_mouse();
    pause_csel = wheel(pause_csel, rows);
    const int hover = mouse.in(row_x0, 0, row_x1, frame_h) ? cheat_row_at(mouse.y, n_found) : -1;
    if (mouse.moved && hover >= 0) pause_csel = hover;
    cursor(hover > 0);

    // W and S move menus too: while a code is typed they are letters of it.
    if (pause_csel != 0 || kb_typed().empty()) pause_csel = navigate(pause_csel, rows);
    bool confirm = k_start_pressed;
    if (mouse.click && hover > 0) {
        pause_csel = hover;
        confirm = true;
    }

    if (confirm) {
        if (pause_csel == 0) {
            cheat_msg = cheat_try(pause_centry);
            cheat_msg_t = pause_cheat_msg_len;
            pause_centry.clear();
        } else if (pause_csel == back_row) {
            close_cheats_page();
        } else {
            flip_cheat(found[size_t(pause_csel - 1)]);
        }
        return;
    }
    if ((k_left_pressed || k_right_pressed) && pause_csel > 0 && pause_csel < back_row)
        flip_cheat(found[size_t(pause_csel - 1)]);

    if (k_back_pressed) {
        if (pause_csel == 0 && !pause_centry.empty())
            pause_centry.clear();
        else
            close_cheats_page();
    }
}

// Defined further down.
void race_pause_cheats_draw();
}  // namespace

void race_pause_draw() {
    gfx_set_alpha(shade_alpha);
    gfx_rect(0, 0, frame_w - 1, frame_h - 1, 0x000000);
    gfx_set_alpha(1);
    if (pause_cheats) {
        race_pause_cheats_draw();
        return;
    }
    if (pause_kit.title) pause_kit.title(L("pause"), {});
    struct Row { const char* key; std::string value; bool disabled; long colour; };
    const Row rows[pause_rows] = {
        {"act_resume", "", false, -1},
        {"filter", L(pause_filter_key(filter)), false, -1},
        {"filter_strength", vol_bar(filter_amt), filter == filter_none, -1},
        {"music_pick", music_choice_name(), !music_on, -1},
        {"vol_music", vol_bar(vol_music), !music_on, -1},
        {"vol_sfx", vol_bar(vol_sfx), !sfx_on, -1},
        {"opt_cheats", cheat_summary(), false, cheat_any() ? long(col_active) : -1},
        {"act_giveup", "", false, -1},
    };
    for (int i = 0; i < pause_rows; ++i)
        row_at(34 + 18 * i, L(rows[i].key), rows[i].value, pause_sel == i, rows[i].disabled, rows[i].colour);
    if (pause_kit.hint) {
        const bool filter_row = pause_sel == pause_row_filter || pause_sel == pause_row_strength;
        pause_kit.hint(L("hint_lr_change"), filter_row ? std::string_view(L(pause_filter_desc_key(filter))) : "");
    }
}

namespace {
void race_pause_cheats_draw() {
    if (pause_kit.title) pause_kit.title(L("opt_cheats"), {});
    const bool on_code = pause_csel == 0;
    draw_px_shadow(14, code_row_y, L("cheat_code"), 1, on_code ? col_label_sel : col_label);
    gfx_rect(78, 31, 306, 45, col_field_top, col_field_top, col_field_bottom, col_field_bottom, false);
    draw_px(82, code_row_y, pause_centry, 1, 0xFFFFFF);
    if (on_code && std::fmod(sys_ms(), 2 * cursor_period_ms) < cursor_period_ms) {
        const float w = px_width(pause_centry, 1);
        gfx_rect(83 + w, code_row_y, 87 + w, code_row_y + 8, col_active);
    }

    const std::vector<int> found = found_cheats();
    const int n_found = int(found.size());
    for (int i = 0; i < n_found; ++i) {
        const size_t idx = size_t(found[size_t(i)]);
        const bool on = idx < cheat_on_flags.size() && cheat_on_flags[idx];
        const std::string name = idx < cheat_all.size() ? cheat_all[idx].name : std::string();
        const int y = cheat_row_y(i);
        row_at(y, name, L(on ? "on" : "filter_off"), pause_csel == i + 1, false, long(on ? col_on : col_off));
        if (idx < cheat_all.size()) draw_px_shadow(cheat_desc_x, float(y + 11), cheat_all[idx].desc, 1, col_desc);
    }
    row_at(cheat_row_y(n_found), L("act_back"), "", pause_csel == n_found + 1);

    if (cheat_msg_t > 0 && !cheat_msg.empty())
        draw_px_shadow(160, 180, cheat_msg, 1, col_msg, TextAlign::centre);
    if (pause_kit.hint) pause_kit.hint(L("cheat_hint"), L("cheat_noscore"));
}
}  // namespace

bool race_pause_button_clicked() {
    // This poll also refreshes the position that race_pause_button_draw reads, since that function
    // does not poll.
    mouse.poll();
    return mouse.click && mouse.in(btn_x0, btn_y0, btn_x1, btn_y1);
}

void race_pause_button_draw() {
    const bool may_pause = (race.state == RaceState::countdown || race.state == RaceState::driving) &&
                           run.mode != RunMode::lan;
    // The button shows only while a pause is possible and the mouse has moved recently, so it
    // stays out of sight for keyboard players.
    if (!may_pause || !mouse.on || sys_ms() - mouse.moved_ms > pause_button_show_ms) return;
    const bool over = mouse.in(btn_x0, btn_y0, btn_x1, btn_y1);
    gfx_set_alpha(over ? 0.85f : 0.55f);
    gfx_rect(btn_x0, btn_y0, btn_x1, btn_y1, 0x101428);
    gfx_set_alpha(1);
    gfx_rect(btn_x0, btn_y0, btn_x1, btn_y1, over ? 0xFFE278 : 0xB4C3DC, true);
    const Rgb bars = over ? 0xFFE278 : 0xFFFFFF;
    // The two bars mirror each other: x 211 to 213 and 216 to 218, both from y 7 to 15.
    gfx_rect(btn_x0 + 5, btn_y0 + 4, btn_x0 + 7, btn_y1 - 4, bars);
    gfx_rect(btn_x1 - 7, btn_y0 + 4, btn_x1 - 5, btn_y1 - 4, bars);
}
