// The audio screen: music and effects on and off, the music choice, both volumes, and the
// player's own music folder, typed in and checked.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "audio/audio.h"
#include "core/font.h"
#include "core/util.h"
#include "input/input.h"
#include "platform/audio_dev.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "present/lang.h"
#include "progress/save.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

enum AudioRow { row_music, row_choice, row_vol_music, row_sfx, row_vol_sfx, row_back, row_count };
constexpr int choice_custom = music_choice_custom;
constexpr int folder_y = 146, status_y = 160, trouble_y = 174, path_chars = 46;
constexpr size_t folder_max = 1024;  // bytes of a typed folder path
constexpr Rgb col_label = 0x78DCFF, col_ok = 0x78FF96, col_bad = 0xFF786E, col_path = 0xC8D7F0;

// What became of the last look at the music folder.
// reading: the loader has not yet listed the folder (a scan of a saved folder at start-up
// may still be out), so nothing can be said of its files.
enum class FolderState { unknown, none, missing, reading, empty, unplayable, ok };

// The state the open audio screen shows (audio_folder_status).
FolderState shown_state = FolderState::unknown;

// The line the screen shows while nothing can be heard; empty while a device plays.
const char* device_key() {
    switch (audio_dev_trouble()) {
    case AudioDevTrouble::no_system: return "sound_no_system";
    case AudioDevTrouble::no_device: return "sound_no_device";
    default: return "";
    }
}

const char* state_key(FolderState f) {
    switch (f) {
    case FolderState::none: return "custom_none";
    case FolderState::missing: return "custom_missing";
    case FolderState::reading: return "custom_reading";
    case FolderState::empty: return "custom_empty";
    case FolderState::unplayable: return "custom_unplayable";
    case FolderState::ok: return "custom_found";
    default: return "";
    }
}

// The folder as the font can show it: upper case, the end of a long path kept.
std::string shown_path(const std::string& p) {
    std::string up = p;
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (int(up.size()) > path_chars) up = ".." + up.substr(up.size() - size_t(path_chars - 2));
    return up;
}

struct AudioScreen : Screen {
    int sel = 0;
    bool typing = false;      // the folder is being typed
    std::string field;        // the folder as typed so far
    FolderState folder = FolderState::unknown;
    double clock = 0;         // seconds, for the typing cursor
    MenuMouse mouse;

    ~AudioScreen() override { menu_remember(name(), sel); }
    const char* name() const override { return "audio"; }

    void create() override {
        sel = menu_recall(name(), row_count);
        typing = false;
        field.clear();
        clock = 0;
        folder = music_choice == choice_custom ? folder_state() : FolderState::unknown;
        mouse.take();
    }

    // The switches and BACK confirm; the choice and the volumes step while they can change.
    static MenuClick click_kind(int row) {
        switch (row) {
        case row_choice:
        case row_vol_music: return music_on ? MenuClick::step : MenuClick::none;
        case row_vol_sfx: return sfx_on ? MenuClick::step : MenuClick::none;
        default: return MenuClick::confirm;
        }
    }

    // The folder line under the rows answers a click like ENTER on the own-music choice.
    bool over_folder() const {
        return music_on && music_choice == choice_custom && menu_over_row(mouse, folder_y);
    }

    // What the folder as last scanned gives: why nothing would play, if nothing would.
    static FolderState folder_state() {
        if (custom_dir.empty()) return FolderState::none;
        if (!file_dir_exists(custom_dir)) return FolderState::missing;
        if (!music_custom_listed()) return FolderState::reading;
        return custom_files.empty() ? FolderState::empty : FolderState::ok;
    }

    // Scans the folder afresh. The player has just confirmed a folder and waits for the
    // verdict, so this one place waits for the loader's listing and first probe; races and
    // track changes never do.
    void check_folder() {
        music_custom_free();
        music_custom_scan();
        music_custom_wait();
        folder = folder_state();
    }

    // The preview of the current choice; an own folder whose files all fail to open says so.
    void preview() {
        music_switch(music_menu_track());
        if (music_choice == choice_custom && folder == FolderState::ok && custom_snd < 0)
            folder = FolderState::unplayable;
    }

    void start_typing() {
        typing = true;
        field = custom_dir;
        input_lock = true;
        kb_text_input(true);
        menu_sound_select();
    }

    void stop_typing() {
        typing = false;
        input_lock = false;
        kb_text_input(false);
    }

    // Typing: printable characters append, Backspace deletes the last character, Enter
    // takes the folder, Escape leaves it as it was.
    void step_typing() {
        if (kb_pressed(vk::esc)) {
            stop_typing();
            return;
        }
        for (char c : kb_typed())
            if (static_cast<unsigned char>(c) >= 0x20 && field.size() < folder_max) field += c;
        for (int i = kb_backspaces(); i > 0 && !field.empty(); --i) {
            // Whole UTF-8 characters.
            size_t at = field.size() - 1;
            while (at > 0 && (static_cast<unsigned char>(field[at]) & 0xC0) == 0x80) --at;
            field.erase(at);
        }
        if (!kb_pressed(vk::enter)) return;
        stop_typing();
        // Trailing spaces and a trailing slash come from typing, not from the folder.
        while (!field.empty() && (field.back() == ' ' || (field.back() == '/' && field.size() > 1))) field.pop_back();
        custom_dir = field;
        check_folder();
        save_store();
        menu_sound_select();
        preview();
    }

    void step() override {
        clock += 1.0 / 60;
        if (folder == FolderState::reading) folder = folder_state();
        step_rows();
        shown_state = folder;
    }

    void step_rows() {
        if (typing) {
            // The keyboard alone types: the mouse neither selects nor clicks meanwhile.
            mouse.take();
            menu_cursor(false);
            step_typing();
            return;
        }
        sel = menu_navigate(sel, row_count);
        const MenuListMouse ms = menu_list_mouse(
            mouse, sel, row_count, [&](int i) { return menu_over_row(mouse, menu_row_y(i)); }, click_kind,
            over_folder());
        if (mouse.moved && over_folder()) sel = row_choice;
        if (mouse.click && over_folder()) {
            sel = row_choice;
            start_typing();
            return;
        }
        const int dir = ms.step != 0 ? ms.step : menu_lr();
        const bool hit = k_start_pressed || ms.confirm;
        switch (sel) {
        case row_music:
            if (dir != 0 || hit) {
                music_toggle();
                save_store();
                menu_sound_select();
                if (music_on) music_play(sfx_id("mus_title"));
            }
            break;
        case row_choice:
            if (!music_on) break;
            if (save_music_choice_step(dir)) {
                if (music_choice == choice_custom && !im_browser()) check_folder();
                preview();
            } else if (hit && music_choice == choice_custom && !im_browser()) {
                start_typing();
            }
            break;
        case row_vol_music: save_volume_step(true, dir); break;
        case row_sfx:
            if (dir != 0 || hit) {
                sfx_toggle();
                save_store();
                if (sfx_on) menu_sound_select();
            }
            break;
        case row_vol_sfx: save_volume_step(false, dir); break;
        case row_back:
            if (hit) {
                menu_sound_select();
                menu_open(options_screen_create());
                return;
            }
            break;
        default: break;
        }
        if (k_back_pressed) menu_open(options_screen_create());
    }

    std::string second_hint() const {
        if (sel == row_sfx || sel == row_vol_sfx) return L("sfx_list");
        if (sel == row_choice && music_choice == choice_custom) return L(im_browser() ? "hint_audio" : "custom_hint_type");
        if (music_choice >= 1 && music_choice <= 4) return L("pick_fixed");
        return L("hint_audio");
    }

    // With the music off the folder does nothing: its line and status are greyed.
    void draw_folder() const {
        // A page has no folder of the player's to read music from.
        if (im_browser()) {
            draw_px_shadow(26, folder_y, L("custom_desktop"), 1, music_on ? col_bad : menu_col_disabled);
            return;
        }
        const bool live = music_on;
        draw_px_shadow(26, folder_y, L("custom_folder"), 1, live ? col_label : menu_col_disabled);
        if (typing) {
            const bool cursor = int(std::floor(clock * 3)) % 2 == 0;
            draw_px_shadow(26, folder_y + 10, shown_path(field) + (cursor ? "<" : " "), 1, 0xFFF0A0);
            return;
        }
        draw_px_shadow(306, folder_y, custom_dir.empty() ? "-" : shown_path(custom_dir), 1,
                       live ? col_path : menu_col_disabled, TextAlign::right);
        if (folder == FolderState::unknown) return;
        std::string text = L(state_key(folder));
        if (folder == FolderState::ok) text += " " + std::to_string(custom_files.size());
        const Rgb c = !live                           ? menu_col_disabled
                      : folder == FolderState::ok      ? col_ok
                      : folder == FolderState::reading ? col_path
                                                       : col_bad;
        draw_px_shadow(26, status_y, text, 1, c);
    }

    void draw() override {
        menu_bg();
        menu_title(L("opt_audio"));
        menu_row(row_music, L("music"), L(music_on ? "on" : "filter_off"), sel, false, menu_onoff(music_on));
        menu_row(row_choice, L("music_pick"), music_choice_name(), sel, !music_on);
        menu_row(row_vol_music, L("vol_music"), vol_bar(vol_music), sel, !music_on);
        menu_row(row_sfx, L("sfx"), L(sfx_on ? "on" : "filter_off"), sel, false, menu_onoff(sfx_on));
        menu_row(row_vol_sfx, L("vol_sfx"), vol_bar(vol_sfx), sel, !sfx_on);
        menu_row(row_back, L("act_back"), "", sel);
        if (music_choice == choice_custom) draw_folder();
        // Without a device every setting here is silent: say so, and why.
        if (*device_key()) draw_px_shadow(160, trouble_y, L(device_key()), 1, col_bad, TextAlign::centre);
        if (typing) menu_hint(L("custom_type"));
        else menu_hint(L("hint_lr_open"), second_hint());
    }
};

}  // namespace

std::unique_ptr<Screen> audio_screen_create() {
    shown_state = FolderState::unknown;
    return std::make_unique<AudioScreen>();
}

std::string audio_folder_status() { return state_key(shown_state); }

std::string audio_device_notice() { return device_key(); }
