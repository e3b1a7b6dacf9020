// The mouse on the settings screens: rows chosen by pointer and wheel, values stepped by
// the half of the screen clicked, switches and BACK answering a click like ENTER, nothing
// done by a resting pointer or while a key or a folder is awaited.
#include "screens_fixture.h"

#include <functional>

#include "audio/audio.h"
#include "input/input.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "present/lang.h"
#include "present/video.h"
#include "platform/files.h"
#include "platform/window.h"
#include "progress/names.h"
#include "progress/profile.h"
#include "progress/save.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

// A click: the pointer moves there, the button goes down two frames later and up again.
std::string click(long frame, double x, double y) {
    return mouse_at(frame, x, y) + mouse_at(frame + 2, x, y, true) + mouse_at(frame + 4, x, y);
}

// Whether the selection marker ">" is drawn on the row whose text top is y.
bool marked(int y) {
    for (int py = y; py < y + 8; ++py)
        for (int px = 14; px < 20; ++px)
            if ((gfx_frame().at(px, py) & 0xFFFFFF) == menu_col_marker) return true;
    return false;
}

// The help page shown, told by its lit page mark.
int help_page_shown() {
    for (int p = 0; p < help_pages; ++p)
        if ((gfx_frame().at(149 + 10 * p, 191) & 0xFFFFFF) == 0xFFD25A) return p;
    return -1;
}

int stored_scale() {
    EXPECT_TRUE(ini_open(save_path()));
    const int v = int(ini_read_real("video", "scale", -1));
    ini_close();
    return v;
}

constexpr double left_x = 60, right_x = 290;  // on a row: its left and its right half
double row(int i) { return menu_row_y(i) + 4; }
constexpr double controls_gas_y = 40 + 14 * 2 + 3, controls_back_y = 188 + 3;

void settings_defaults() {
    win_scale = 3;
    fullscreen = false;
    filter = filter_none;
    filter_amt = 0.5;
    video_apply();
    music_on = sfx_on = true;
    vol_music = vol_sfx = 0.5;
    music_choice = 0;
    custom_dir.clear();
    lang_apply(0);
    input_defaults();
}

}  // namespace

TEST_F(ScreensTest, SettingsRowsAnswerClicksAndTheWheel) {
    struct Case {
        const char* what;
        std::unique_ptr<Screen> (*make)();
        std::function<void()> before;
        std::string input;
        std::function<bool()> done;
        const char* screen;
        Cursor cursor;  // with the pointer resting where it clicked, on the screen then shown
    };
    const Case cases[] = {
        // The window grows under the resting pointer, which is then off the rows.
        {"video: right half of WINDOW SIZE steps up", video_screen_create, [] {}, click(0, right_x, row(0)),
         [] { return win_scale == 4 && stored_scale() == 4; }, "video", Cursor::arrow},
        {"video: left half of WINDOW SIZE steps down", video_screen_create, [] {}, click(0, left_x, row(0)),
         [] { return win_scale == 2; }, "video", Cursor::hand},
        {"video: WINDOW SIZE in fullscreen is greyed", video_screen_create, [] { fullscreen = true; },
         click(0, right_x, row(0)), [] { return win_scale == 3; }, "video", Cursor::arrow},
        {"video: FULLSCREEN flips wherever it is clicked", video_screen_create, [] {}, click(0, left_x, row(1)),
         [] { return fullscreen && window_fullscreen(); }, "video", Cursor::hand},
        {"video: left half of FILTER steps back from OFF", video_screen_create, [] {}, click(0, left_x, row(2)),
         [] { return filter == video_filter_count - 1; }, "video", Cursor::hand},
        {"video: right half of FILTER STRENGTH", video_screen_create, [] { filter = filter_scanlines; }, click(0, right_x, row(3)),
         [] { return std::abs(filter_amt - 0.6) < 1e-9; }, "video", Cursor::hand},
        {"video: FILTER STRENGTH is greyed with the filter off", video_screen_create, [] {},
         click(0, right_x, row(3)), [] { return filter_amt == 0.5; }, "video", Cursor::arrow},
        {"video: BACK", video_screen_create, [] {}, click(0, left_x, row(4)), [] { return true; }, "options",
         Cursor::hand},
        {"video: wheel down a notch, ENTER", video_screen_create, [] {}, "0 wheel -1\n3 tap ENTER\n",
         [] { return fullscreen; }, "video", Cursor::arrow},
        {"video: wheel up wraps to BACK", video_screen_create, [] {}, "0 wheel 1\n3 tap ENTER\n",
         [] { return true; }, "options", Cursor::arrow},
        {"audio: MUSIC flips", audio_screen_create, [] {}, click(0, right_x, row(0)), [] { return !music_on; },
         "audio", Cursor::hand},
        {"audio: right half of MUSIC CHOICE steps on", audio_screen_create, [] {}, click(0, right_x, row(1)),
         [] { return music_choice == 1; }, "audio", Cursor::hand},
        {"audio: right half of MUSIC VOLUME", audio_screen_create, [] {}, click(0, right_x, row(2)),
         [] { return std::abs(vol_music - 0.6) < 1e-9; }, "audio", Cursor::hand},
        {"audio: MUSIC VOLUME is greyed with the music off", audio_screen_create, [] { music_on = false; },
         click(0, left_x, row(2)), [] { return vol_music == 0.5; }, "audio", Cursor::arrow},
        {"audio: EFFECTS flips", audio_screen_create, [] {}, click(0, left_x, row(3)), [] { return !sfx_on; },
         "audio", Cursor::hand},
        {"audio: left half of EFFECT VOLUME", audio_screen_create, [] {}, click(0, left_x, row(4)),
         [] { return std::abs(vol_sfx - 0.4) < 1e-9; }, "audio", Cursor::hand},
        {"audio: BACK", audio_screen_create, [] {}, click(0, right_x, row(5)), [] { return true; }, "options",
         Cursor::hand},
        {"profile: the name row opens the name entry", profile_screen_create, [] {}, click(0, left_x, row(0)),
         [] { return name_mode == 1; }, "name_entry", Cursor::arrow},
        {"profile: BACK", profile_screen_create, [] {}, click(0, left_x, 186 + 4), [] { return true; }, "options",
         Cursor::hand},
        {"profile: wheel onto BACK, ENTER", profile_screen_create, [] {}, "0 wheel -1\n3 tap ENTER\n",
         [] { return true; }, "options", Cursor::arrow},
        {"controls: RESTORE DEFAULTS", controls_screen_create, [] { bind_key[act_gas] = 'A'; },
         click(0, left_x, 172 + 3), [] { return bind_key[act_gas] == 'Z'; }, "controls", Cursor::hand},
        {"controls: BACK", controls_screen_create, [] {}, click(0, left_x, controls_back_y), [] { return true; },
         "options", Cursor::hand},
        {"options: left half of LANGUAGE from German gives French", options_screen_create, [] {},
         click(0, left_x, 30 + 4), [] { return lang == 2; }, "options", Cursor::hand},
        {"options: a click on the empty part of the screen does nothing", options_screen_create, [] {},
         click(0, left_x, 220), [] { return lang == 0; }, "options", Cursor::arrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(mouse_at(0, 0, 0), 1);  // off every row
        settings_defaults();
        c.before();
        video_apply();
        open(c.make());
        play(c.input, 10);
        EXPECT_EQ(current(), c.screen);
        EXPECT_TRUE(c.done());
        EXPECT_EQ(int(cursor_state()), int(c.cursor));
    }
    settings_defaults();
}

TEST_F(ScreensTest, APointerRestingWhereAScreenOpensSelectsNothingThere) {
    // The click on an options row opens the screen; the pointer stays on it, over one of
    // the new screen's rows, and the button is held on.
    struct Case { int options_row; const char* screen; int first_row_y; bool over_a_row; };
    const Case cases[] = {
        {1, "controls", 40, true}, {2, "profile", 34, false}, {3, "audio", 34, true},
        {4, "video", 34, true},    {7, "help", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        settings_defaults();
        open(options_screen_create());
        const double y = 30 + 16 * c.options_row + 4;
        play(mouse_at(0, right_x, y) + mouse_at(2, right_x, y, true), 20);
        ASSERT_EQ(current(), c.screen);
        if (c.first_row_y >= 0) {
            EXPECT_TRUE(marked(c.first_row_y)) << "the first row stays selected";
        } else {
            EXPECT_EQ(help_page_shown(), 0) << "the page does not turn";
        }
        EXPECT_EQ(win_scale, 3);
        EXPECT_FALSE(input_lock);
        // Moving it selects, and the next click acts.
        play(mouse_at(0, right_x, y + 1), 3);
        EXPECT_EQ(current(), c.screen);
        if (c.first_row_y >= 0 && c.over_a_row) {
            EXPECT_FALSE(marked(c.first_row_y)) << "the moved pointer took the selection";
        }
        play(mouse_at(0, right_x, y + 1) + mouse_at(2, right_x, y + 1, true), 4);
        if (std::string(c.screen) == "help") {
            EXPECT_EQ(help_page_shown(), 1);
        }
    }
    settings_defaults();
}

TEST_F(ScreensTest, WhileAKeyOrAFolderIsAwaitedTheMouseDoesNothing) {
    settings_defaults();
    open(controls_screen_create());
    // A click on GAS's gamepad cell waits for a pad button; clicks, the wheel and moves
    // meanwhile neither leave nor bind, and the key B does not bind a pad button either.
    play(click(0, 272, controls_gas_y), 8);
    EXPECT_TRUE(input_lock) << "waiting";
    EXPECT_EQ(cursor_state(), Cursor::arrow);
    play(click(0, left_x, controls_back_y) + "6 wheel -2\n" + click(8, 200, controls_gas_y) + "14 tap B\n", 18);
    EXPECT_EQ(current(), "controls");
    EXPECT_TRUE(input_lock);
    EXPECT_EQ(bind_key[act_gas], 'Z');
    EXPECT_EQ(cursor_state(), Cursor::arrow);
    play("0 tap ESC\n", 3);
    EXPECT_FALSE(input_lock);
    EXPECT_EQ(current(), "controls");
    // A click on the key cell waits for a key; the next key binds.
    play(click(0, 200, controls_gas_y) + "8 tap A\n", 10);
    EXPECT_EQ(bind_key[act_gas], 'A');
    EXPECT_EQ(bind_pad[act_gas], 32769);
    EXPECT_FALSE(input_lock);
    // A click on the label rebinds the column picked last.
    play(click(0, left_x, controls_gas_y) + "8 tap X\n", 10);
    EXPECT_EQ(bind_key[act_gas], 'X');
    play(click(0, left_x, controls_back_y), 6);
    EXPECT_EQ(current(), "options");

    // The own-music folder line starts the typing that ENTER on the choice starts; a click
    // on BACK meanwhile types nothing and leaves nothing.
    settings_defaults();
    music_choice = 4;
    open(audio_screen_create());
    play(click(0, left_x, 146 + 4), 8);
    EXPECT_TRUE(input_lock) << "typing";
    play(click(0, left_x, row(5)) + "6 type /x\n", 8);
    EXPECT_EQ(current(), "audio");
    play("0 tap ESC\n", 2);
    EXPECT_FALSE(input_lock);
    EXPECT_EQ(custom_dir, "");
    settings_defaults();
}

TEST_F(ScreensTest, HelpPagesTurnByWheelClickAndMarkAndTheHintLeaves) {
    struct Case { const char* what; std::string input; int page; const char* screen; };
    const Case cases[] = {
        {"wheel down a notch", "0 wheel -1\n", 1, "help"},
        {"wheel up wraps to the last page", "0 wheel 1\n", 2, "help"},
        {"right half of the page", click(0, 250, 100), 1, "help"},
        {"left half of the page", click(0, 70, 100), 2, "help"},
        {"the third page mark", click(0, 170, 191), 2, "help"},
        {"the first hint line does nothing", click(0, 250, 205), 0, "help"},
        {"the back hint", click(0, 160, 214), -1, "options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(mouse_at(0, 0, 0), 1);
        open(help_screen_create());
        play(c.input, 8);
        EXPECT_EQ(current(), c.screen);
        if (c.page >= 0) {
            EXPECT_EQ(help_page_shown(), c.page);
        }
    }
}
