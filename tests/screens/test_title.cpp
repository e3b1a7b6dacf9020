// Title screen: the mode list by keyboard, pad and mouse, the social button, the backdrop.
#include "screens_fixture.h"

#include "driving/player.h"
#include "platform/input.h"
#include "platform/sys.h"
#include "progress/save.h"
#include "screens/menu.h"
#include "screens/screens.h"
#include "traffic/traffic.h"

namespace {
// Text top of title entry i.
double entry_y(int i) { return 78 + 18 * i; }
}  // namespace

// Opens a fresh title screen for each case and checks where the input leads. The entries used run
// from RACE at index 0 to HIGH SCORES at index 4.
TEST_F(ScreensTest, TitleEntriesLeadToTheirScreensAndSkipTheMissingOnes) {
    // The mode is compared only when the setup screen opens; in the other cases its 0 is a filler.
    struct Case { const char* what; std::string input; const char* screen; int mode; };
    // UP and DOWN pressed in the same frame must leave the selection on RACE. The click cases move
    // the pointer first and press three frames later; for HIGH SCORES the height is 78 + 18 * 4 +
    // 6 = 156.
    const Case cases[] = {
        {"enter on RACE", "0 tap ENTER\n", "setup", 0},
        {"down, enter: SINGLE STAGE", "0 tap DOWN\n3 tap ENTER\n", "setup", 1},
        {"down twice: CHASE", "0 tap DOWN\n3 tap S\n6 tap ENTER\n", "chase", 0},
        {"down three times: LAN RACE", "0 tap DOWN\n3 tap S\n6 tap S\n9 tap ENTER\n", "lan", 0},
        {"down four times: HIGH SCORES", "0 tap DOWN\n3 tap S\n6 tap S\n9 tap DOWN\n12 tap ENTER\n", "scores", 0},
        {"up then down cancel in one frame", "0 press UP\n0 press DOWN\n2 release UP\n2 release DOWN\n4 tap ENTER\n", "setup", 0},
        {"pad: d-pad down, start", "0 pad on\n1 padpress DDOWN\n2 padrelease DDOWN\n4 padpress START\n", "setup", 1},
        {"wheel down one notch", "0 wheel -1\n3 tap ENTER\n", "setup", 1},
        {"mouse over HIGH SCORES, click", mouse_at(0, 160, entry_y(4) + 6) + mouse_at(3, 160, entry_y(4) + 6, true), "scores", 0},
        {"click on CHASE", mouse_at(0, 160, entry_y(2) + 6) + mouse_at(3, 160, entry_y(2) + 6, true), "chase", 0},
        {"click on LAN RACE", mouse_at(0, 160, entry_y(3) + 6) + mouse_at(3, 160, entry_y(3) + 6, true), "lan", 0},
        {"escape leaves nothing", "0 tap ESC\n", "title", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(title_screen_create());
        // Put back for each case, so a single-stage mode left by the case before cannot make the
        // next one pass.
        run.mode = RunMode::cup;
        play(c.input, 16);
        EXPECT_EQ(current(), c.screen);
        if (current() == "setup") {
            EXPECT_EQ(int(run.mode), c.mode);
        }
    }
}

// Keys and the wheel wrap over the text entries alone, with or without the social button:
// Enter after any number of them never opens the web page.
TEST_F(ScreensTest, TitleKeysWrapOverTheEntriesAndNeverReachTheSocialButton) {
    std::string seven_down;
    for (int i = 0; i < 7; ++i) seven_down += std::to_string(3 * i) + " tap DOWN\n";
    // The pointer moves onto the button (selecting it), then a key leaves it.
    const std::string on_button = mouse_at(0, 300, 190) + mouse_at(1, 305, 190);
    struct Case { const char* what; const char* url; std::string input; const char* screen; bool quits; };
    const Case cases[] = {
        {"up from RACE: QUIT", "", "0 tap UP\n", "title", true},
        {"up from RACE with the button: QUIT", "https://example.org/d", "0 tap UP\n", "title", true},
        {"seven downs: round to RACE", "https://example.org/d", seven_down, "setup", false},
        {"wheel up from RACE: QUIT", "https://example.org/d", "0 wheel 1\n", "title", true},
        {"from the button, up: QUIT", "https://example.org/d", on_button + "4 tap UP\n", "title", true},
        {"from the button, down: RACE", "https://example.org/d", on_button + "4 tap DOWN\n", "setup", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(game.restart());
        fb_url = c.url;
        open(title_screen_create());
        run.mode = RunMode::single;
        play(c.input, 24);
        play("0 tap ENTER\n", 3);
        EXPECT_EQ(sys_quit_requested(), c.quits);
        EXPECT_EQ(current(), c.screen);
        if (current() == "setup") {
            EXPECT_EQ(run.mode, RunMode::cup);
        }
        EXPECT_EQ(sys_last_url(), "");
    }
}

TEST_F(ScreensTest, TitleCursorIsTheHandOnlyOverAChoosableEntry) {
    open(title_screen_create());
    struct Case { double x, y; Cursor want; };
    // One screen serves all points in turn. The empty corner follows two entries, so it shows the
    // hand being taken away again, and QUIT shows it coming back.
    const Case cases[] = {
        {160, entry_y(0) + 6, Cursor::hand},   // RACE
        {160, entry_y(3) + 6, Cursor::hand},   // LAN RACE
        {10, 10, Cursor::arrow},
        {160, entry_y(6) + 6, Cursor::hand},   // QUIT
    };
    for (const Case& c : cases) {
        play(mouse_at(0, c.x, c.y), 2);
        EXPECT_EQ(int(cursor_state()), int(c.want)) << c.x << "," << c.y;
    }
    // Leaving for another screen puts the arrow back.
    play(mouse_at(0, 160, entry_y(4) + 6, true), 2);
    EXPECT_EQ(current(), "scores");
    EXPECT_EQ(cursor_state(), Cursor::arrow);
}

TEST_F(ScreensTest, TitleSocialButtonOnlyWithAnAddressAndMouseDoesNotStealBack) {
    // Four characters are too short: up from RACE wraps to QUIT.
    fb_url = "http";
    open(title_screen_create());
    play("0 tap UP\n3 tap ENTER\n", 5);
    EXPECT_TRUE(sys_quit_requested());

    // With an address the button is the last entry; a pointer moved onto it and resting
    // there gives the selection to it only once.
    ASSERT_TRUE(game.restart());
    fb_url = "https://example.org/dashvane";
    open(title_screen_create());
    play(mouse_at(0, 300, 190) + mouse_at(1, 305, 190), 3);
    EXPECT_EQ(cursor_state(), Cursor::hand);
    play("0 tap DOWN\n3 tap DOWN\n", 6);  // keyboard: RACE, then SINGLE STAGE; the mouse rests
    play("0 tap ENTER\n", 3);
    EXPECT_EQ(current(), "setup");
    EXPECT_EQ(run.mode, RunMode::single);
    EXPECT_EQ(sys_last_url(), "");

    open(title_screen_create());
    play(mouse_at(0, 300, 186) + mouse_at(2, 300, 186, true), 4);
    EXPECT_EQ(sys_last_url(), "https://example.org/dashvane");
    EXPECT_EQ(current(), "title");
}

TEST_F(ScreensTest, TitleBackdropWrapsToTheStartWithFreshTraffic) {
    open(title_screen_create());
    play("", 2);
    // Two frames of 1/60 s at speed 6240 move the backdrop 104 each, from 0 to 208.
    EXPECT_DOUBLE_EQ(pl.pos, 2 * 6240 / 60.0);
    EXPECT_DOUBLE_EQ(pl.speed, 6240);
    // Collects the cars' positions along the road, to compare the traffic before and after the
    // wrap.
    auto spread = [] {
        std::vector<double> z;
        for (const TrafficCar& c : cars) z.push_back(c.z);
        return z;
    };
    ASSERT_EQ(cars.size(), 10u);
    const std::vector<double> before = spread();
    // Placed 50 short of the wrap point, so the next step of 104 passes it by 54.
    pl.pos = menu_backdrop_wrap() - 50;
    play("", 1);
    // The position is set to 800 itself; the 54 of overshoot is not carried over.
    EXPECT_NEAR(pl.pos, 800, 1e-9);
    ASSERT_EQ(cars.size(), 10u);
    // The wrap keeps the number of cars at ten but must leave them at other positions.
    EXPECT_NE(spread(), before);
}
