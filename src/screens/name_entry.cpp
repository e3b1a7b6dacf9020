// The name entry: a new local record after a cup run, or the driver's profile name.
#include "screens/name_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/audio.h"
#include "audio/mixer.h"
#include "core/font.h"
#include "core/util.h"
#include "input/input.h"
#include "net/online.h"
#include "platform/input.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "progress/names.h"
#include "progress/save.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

constexpr double dt = 1.0 / 60;
constexpr int cell_pitch = 19, cell_w = 18, cell_h = 20;
// The last cell has no gap after it, so one gap is taken off the row's width before halving: 16 *
// 19 - 1 = 303, half is 151, and 160 - 151 = 9. The last cell then ends at x 311.
constexpr int cells_x = 160 - (name_cells * cell_pitch - (cell_pitch - cell_w)) / 2;  // 9
constexpr int cells_y = 92;
constexpr int hint_y = 150, confirm_y = 186;
constexpr Rgb col_char = 0xFFFFFF, col_cur = 0xFFF0A0, col_box = 0x1A1030, col_box_line = 0xE6A0C8;

// Byte length of the UTF-8 sequence that starts with lead byte c (1 for a stray byte).
size_t utf8_len(unsigned char c) {
    // Tested from the highest lead byte down, since each test also admits the longer sequences.
    // Continuation bytes (0x80..0xBF) fall through to 1.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

template <class F>
void each_char(std::string_view s, F f) {
    // Calls f with a view into s for each character. The length is at least 1, so the loop always
    // advances, and the min keeps a sequence cut off at the end of s inside the string.
    for (size_t i = 0; i < s.size();) {
        const size_t n = std::min(utf8_len(static_cast<unsigned char>(s[i])), s.size() - i);
        f(s.substr(i, n));
        i += n;
    }
}

// Position in name_charset, or -1. The set is plain ASCII, so a character of several bytes can't
// be in it.
int set_index(std::string_view ch) {
    if (ch.size() != 1) return -1;
    const size_t p = name_charset.find(ch[0]);
    return p == std::string_view::npos ? -1 : int(p);
}

// Edits a NameField through the name_field functions below, by keyboard, wheel and mouse. The
// field reaches the profile or the score list only in confirm(), which is also the only way out.
struct NameEntryScreen : Screen {
    NameField field;
    int mode = 0;   // name_mode: 0 new record, 1 profile name
    int rank = -1;  // place the run's score takes (mode 0)
    double clock = 0;
    MenuMouse mouse;

    const char* name() const override { return "name_entry"; }

    void create() override {
        // Everything but 1 counts as a new record.
        mode = name_mode == 1 ? 1 : 0;
        // Worked out on entry, before confirm() inserts the score. It counts from 0, so draw()
        // adds 1.
        rank = mode == 0 ? score_rank(run.run_score) : -1;
        field = name_field_from(profile_name);
        clock = 0;
        mouse.take();
        // Switched off again in confirm(), so a new way out of this screen would have to do that
        // too.
        kb_text_input(true);
        if (mode == 0) music_switch(sfx_id("mus_goal"), false);
    }

    static double cell_x(int i) { return cells_x + cell_pitch * i; }
    // The cells are one pixel narrower than their pitch: cell 0 covers x 9 to 26 and cell 1 starts
    // at 28, so a pointer on column 27 is over neither.
    int over_cell() const {
        for (int i = 0; i < name_cells; ++i)
            if (mouse.in(cell_x(i), cells_y, cell_x(i) + cell_w - 1, cells_y + cell_h - 1)) return i;
        return -1;
    }
    bool over_confirm() const { return mouse.in(40, confirm_y - 3, 280, confirm_y + 10); }

    void confirm() {
        kb_text_input(false);
        std::string text = name_field_text(field);
        if (mode == 1) {
            // An empty name is stored as it is; the options and profile screens show a substitute
            // text for it. Only a record gets a fallback name, further down.
            profile_name = text;
            save_store();
            menu_sound_select();
            menu_open(profile_screen_create());
            return;
        }
        if (text.empty()) text = L("noname_entry");
        score_insert(text, run.run_score, run.ending, run.vehicle);
        dev_log("name_entry: Lauf mit lokalem Platz, melde als " + text);
        online_submit(run.cup, text, run.run_score, run.ending, run.vehicle);
        // The confirmation sound outlives the music it replaces.
        audio_stop_all();
        sfx_play("snd_checkpoint", 7);
        menu_open(title_screen_create());
    }

    // The order matters: typing and deletion come before the cursor keys, so these act on the
    // edited field, and confirming comes last, so characters typed in the same step are still part
    // of the name.
    void step() override {
        clock += dt;
        const std::string& typed = kb_typed();
        name_field_type(field, typed);
        if (kb_pressed(8)) name_field_backspace(field);
        if (k_left_pressed) name_field_move(field, -1);
        if (k_right_pressed) name_field_move(field, +1);
        // W and S also count as up and down: a frame that typed them only types.
        if (typed.empty() && (k_up || k_down)) {
            // With both keys down, down wins.
            name_field_pick(field, k_down ? +1 : -1);
            menu_sound_move();
        }
        mouse.poll();
        // One pick per notch, with wheel up going the way of the up key: three notches up turn D
        // into A. The sound plays once however many notches there were.
        for (int k = 0; k < std::abs(mouse.wheel); ++k) name_field_pick(field, mouse.wheel > 0 ? -1 : +1);
        if (mouse.wheel != 0) menu_sound_move();
        const int cell = over_cell();
        menu_cursor(cell >= 0 || over_confirm());
        // A click on a cell moves the cursor there and leaves its character alone.
        if (mouse.click && cell >= 0) field.cur = cell;
        if (k_start_pressed || (mouse.click && over_confirm())) confirm();
        // Back has no effect: the entry is left only by confirming.
    }

    void draw() override {
        menu_bg(0x26184E, 0xC45478);
        draw_px_shadow(160, 10, L(mode == 1 ? "driver_name" : "msg_record"), 3, menu_col_title, TextAlign::centre);
        const std::string sub = mode == 1 ? L("driver_name")
                                          : L("rank_word") + std::to_string(rank + 1) + "   " + L("hud_score") +
                                                " " + num_pad(run.run_score, 7);
        draw_px_shadow(160, 44, sub, 1, 0xFFFFFF, TextAlign::centre);
        draw_px_shadow(160, 74, L("name_enter"), 1, 0xDCE6FF, TextAlign::centre);

        // Blinks with a period of 2/3 s, lit for the first 0.4 s. The confirm text below uses a
        // factor of 2: a period of 1 s, lit for 0.6 s.
        const bool underline = std::fmod(clock * 3, 2.0) < 1.2;
        for (int i = 0; i < name_cells; ++i) {
            const float x = float(cell_x(i)), y = float(cells_y);
            const bool on = i == field.cur;
            // Only the fill is translucent; the outline and the character need full opacity again.
            gfx_set_alpha(0.55f);
            gfx_rect(x, y, x + cell_w - 1, y + cell_h - 1, col_box);
            gfx_set_alpha(1);
            gfx_rect(x, y, x + cell_w - 1, y + cell_h - 1, on ? col_cur : col_box_line, true);
            draw_px_shadow(x + cell_w / 2.0f, y + 3, field.cells[size_t(i)], 2, on ? col_cur : col_char, TextAlign::centre);
            if (on && underline) gfx_rect(x + 2, y + cell_h + 1, x + cell_w - 3, y + cell_h + 2, col_cur);
        }
        draw_px_shadow(160, hint_y, L("hint_name"), 1, menu_col_hint1, TextAlign::centre);
        draw_px_shadow(160, hint_y + 12, L("hint_name_col"), 1, menu_col_hint2, TextAlign::centre);
        if (std::fmod(clock * 2, 2.0) < 1.2)
            draw_px_shadow(160, confirm_y, L(mode == 1 ? "enter_apply" : "enter_store"), 1, 0xB4C8E6, TextAlign::centre);
    }
};

}  // namespace

NameField name_field_from(std::string_view name) {
    NameField f;
    // Every cell holds a character from the start, a space when blank, so the joined text keeps
    // gaps inside a name. The cursor starts on cell 0, so typing overwrites an existing name from
    // its beginning.
    f.cells.fill(" ");
    int i = 0;
    each_char(name, [&](std::string_view ch) {
        // Counts characters rather than bytes, so a two-byte letter takes one cell. Those past the
        // sixteenth are dropped.
        if (i < name_cells) f.cells[size_t(i++)] = std::string(ch);
    });
    return f;
}

void name_field_type(NameField& f, std::string_view utf8) {
    each_char(utf8, [&](std::string_view ch) {
        std::string c(ch);
        // Raises only ASCII letters. An accented small letter has more than one byte, is left as
        // it is and fails the test below.
        if (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z') c[0] = char(c[0] - 'a' + 'A');
        if (set_index(c) < 0) return;
        f.cells[size_t(f.cur)] = c;
        // Typing stops at the end instead of wrapping, so further characters replace the last cell
        // and not the start of the name.
        f.cur = std::min(f.cur + 1, name_cells - 1);
    });
}

void name_field_backspace(NameField& f) {
    // Nothing moves up to close the gap: with ABC and the cursor on C, B becomes a space and the
    // cursor stands on it.
    f.cur = std::max(0, f.cur - 1);
    f.cells[size_t(f.cur)] = " ";
}

void name_field_move(NameField& f, int d) { f.cur = ((f.cur + d) % name_cells + name_cells) % name_cells; }

void name_field_pick(NameField& f, int d) {
    const int n = int(name_charset.size());
    // The max turns the -1 for a foreign character into 0, the space. From there down gives A, and
    // up wraps from -1 to 40, the question mark.
    const int i = std::max(0, set_index(f.cells[size_t(f.cur)]));
    f.cells[size_t(f.cur)] = std::string(1, name_charset[size_t(((i + d) % n + n) % n)]);
}

std::string name_field_text(const NameField& f) {
    std::string s;
    for (const std::string& c : f.cells) s += c;
    const size_t a = s.find_first_not_of(' ');
    // A field of spaces has no first character to cut from, so it must return before the substr.
    // Otherwise the length runs from the first to the last non-space, and spaces inside the name
    // survive.
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::unique_ptr<Screen> name_entry_create() { return std::make_unique<NameEntryScreen>(); }
