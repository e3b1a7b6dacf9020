// Menu kit: wrapping navigation with its sound, skipping, the background bands.
#include "screens_fixture.h"

#include "audio/mixer.h"
#include "input/input.h"
#include "screens/menu.h"

// Checks menu navigation and the background colours. menu_navigate reads the shared k_up and
// k_down flags, which the test sets by hand without running a frame; the skipping and colour
// functions get everything as arguments and need no started game.
TEST_F(ScreensTest, MenuNavigateWrapsAndAlwaysSounds) {
    struct Case { int sel, n; bool up, down; int want; };
    const Case cases[] = {
        {0, 5, true, false, 4}, {4, 5, false, true, 0}, {0, 1, true, false, 0},
        {0, 1, false, true, 0}, {2, 5, true, true, 2},  {3, 5, false, false, 3},
    };
    for (const Case& c : cases) {
        // Silences the previous case, whose sound would fail the row with no key down.
        audio_stop_all();
        k_up = c.up;
        k_down = c.down;
        EXPECT_EQ(menu_navigate(c.sel, c.n), c.want) << c.sel << "/" << c.n;
        EXPECT_EQ(sounding("snd_move"), c.up || c.down) << c.sel << "/" << c.n;
    }
    k_up = k_down = false;
}

TEST(MenuKit, SkippingPassesOverWhatCannotBeChosen) {
    auto odd = [](int i) { return i % 2 == 1; };
    EXPECT_EQ(menu_navigate_skip(1, 6, +1, odd), 3);
    // From 5 the step wraps to 0, which is even and passed over, then stops at 1.
    EXPECT_EQ(menu_navigate_skip(5, 6, +1, odd), 1);
    EXPECT_EQ(menu_navigate_skip(1, 6, -1, odd), 5);
    // With nothing to choose, the search ends where it began instead of circling forever.
    EXPECT_EQ(menu_navigate_skip(2, 6, -1, [](int) { return false; }), 2);
    EXPECT_EQ(menu_navigate_skip(0, 1, -1, [](int) { return true; }), 0);
}

TEST(MenuKit, BandsRunFromTopToBottomColour) {
    EXPECT_EQ(menu_band_colour(0, menu_bg_top, menu_bg_bottom), menu_bg_top);
    EXPECT_EQ(menu_band_colour(7, menu_bg_top, menu_bg_bottom), menu_bg_bottom);
    EXPECT_EQ(menu_band_colour(7, 0x000000, 0xFFFFFF), 0xFFFFFFu);
    EXPECT_EQ(menu_band_colour(3, 0x000000, 0x0000FE), 0x00006Du);  // 254 x 3/7 rounded
}
