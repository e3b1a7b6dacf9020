// A mouse that nobody moved selects nothing: not where the window opens under it, not when
// the window is resized under it, on every menu screen with rows to choose.
#include "screens_fixture.h"

#include <functional>

#include "core/game.h"
#include "present/video.h"
#include "platform/sys.h"
#include "progress/cheats.h"
#include "screens/menu.h"
#include "screens/screens.h"

namespace {

// Text top of title entry i.
double title_entry_y(int i) { return 78 + 18 * i; }

struct Resting {
    const char* what;
    std::unique_ptr<Screen> (*make)();
    std::function<void()> before;  // run after the restart, before the screen opens
    double x, y;                   // logical pixel under the resting pointer: a row that is not the first
    const char* after_enter;       // the screen ENTER leads to from the row the screen opened on
};

}  // namespace

// The window opens (or the pointer enters it) with the mouse resting over a row: the first
// position the game hears of is no move, so ENTER acts on the row the screen opened on.
TEST_F(ScreensTest, APointerRestingWhereTheWindowOpensSelectsNothing) {
    const Resting cases[] = {
        {"title, over QUIT", title_screen_create, [] {}, 160, title_entry_y(6) + 6, "setup"},
        {"title, over SINGLE STAGE", title_screen_create, [] {}, 160, title_entry_y(1) + 6, "setup"},
        {"race setup, over the vehicle row", setup_screen_create, [] { run.mode = RunMode::cup; }, 100,
         26 + 28 * 2 + 10, "setup"},
        {"garage, over the second card", garage_screen_create,
         [] { cheat_found.assign(cheat_found.size(), true); }, 157, 43, "setup"},
        {"chase setup, over BACK", chase_setup_screen_create, [] {}, 160, menu_row_y(3) + 4, "chase"},
        {"options, over BACK TO TITLE", options_screen_create, [] {}, 160, 30 + 16 * 10 + 4, "options"},
        {"video, over BACK", video_screen_create, [] {}, 160, menu_row_y(4) + 4, "video"},
        {"audio, over BACK", audio_screen_create, [] {}, 160, menu_row_y(5) + 4, "audio"},
        {"controls, over BACK", controls_screen_create, [] {}, 160, 188 + 3, "controls"},
        {"profile, over BACK", profile_screen_create, [] {}, 160, 186 + 4, "name_entry"},
        {"cheats, over BACK", cheats_screen_create, [] {}, 160, 56 + 4, "cheats"},
    };
    for (const Resting& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(game.restart());
        c.before();
        const int vehicle = run.vehicle;
        const RunMode mode = run.mode;
        open(c.make());
        // The window's first report of the pointer comes a few frames after the screen opened.
        play(mouse_at(3, c.x, c.y), 10);
        play("0 tap ENTER\n", 4);
        EXPECT_EQ(current(), c.after_enter);
        EXPECT_EQ(run.vehicle, vehicle);
        EXPECT_EQ(run.mode, mode);  // RACE, not SINGLE STAGE
        EXPECT_FALSE(sys_quit_requested());
    }
}

// A pointer seen at rest, then the window grows to scale 4 under it: the pointer now lies
// over LAN RACE in logical pixels, but nobody moved it.
TEST_F(ScreensTest, AWindowResizedUnderARestingPointerSelectsNothing) {
    open(title_screen_create());
    play(mouse_at(0, 160, title_entry_y(6) + 4), 2);
    open(title_screen_create());  // opens with the pointer already there: no move either
    win_scale = 4;
    video_apply();
    play("", 4);
    play("0 tap ENTER\n", 3);
    EXPECT_EQ(current(), "setup");
    EXPECT_EQ(run.mode, RunMode::cup);
}
