// Awards screen rows and leaving; the award toast over whatever screen shows, counted
// down there, and held still in a paused race.
#include "screens_fixture.h"

#include "platform/gfx.h"
#include "progress/awards.h"
#include "progress/save.h"
#include "race/race.h"
#include "screens/screens.h"

namespace {
constexpr uint32_t gold = 0xFFD25A;
uint32_t pixel(int x, int y) { return gfx_frame().at(x, y) & 0xFFFFFF; }
// The toast's right edge, at its row of text, once it has slid in.
bool toast_shown() { return pixel(314, 64) == gold && pixel(172, 64) == gold; }
}  // namespace

TEST_F(ScreensTest, AwardsScreenLightsWonRowsAndLeaves) {
    awards[0] = awards[5] = true;
    open(awards_screen_create());
    play("", 2);
    for (int i = 0; i < award_count; ++i)
        EXPECT_EQ(pixel(6, 13 + 24 * i) == gold, award_have(i)) << "row " << i;

    struct Case { const char* what; std::string input; const char* screen; };
    const Case cases[] = {
        {"up, down and left stay", "0 tap UP\n2 tap DOWN\n4 tap LEFT\n", "awards"},
        {"enter", "0 tap ENTER\n", "title"},
        {"escape", "0 tap ESC\n", "title"},
        {"a click on the hint", mouse_at(0, 160, 214) + mouse_at(2, 160, 214, true), "title"},
    };
    for (const Case& c : cases) {
        open(awards_screen_create());
        play(c.input, 8);
        EXPECT_EQ(current(), c.screen) << c.what;
    }
}

TEST_F(ScreensTest, AwardNamesStandClearOfTheirDescriptions) {
    awards = {};
    open(awards_screen_create());
    play("", 2);
    // In every row the lowest line of the name's colour lies at least two clear lines above
    // the highest of the description's (locked rows: #8C96AF and #78829B).
    for (int i = 0; i < award_count; ++i) {
        const int top = 13 + 24 * i, bottom = top + 23;
        int name_low = -1, desc_high = -1;
        for (int y = top; y <= bottom; ++y)
            for (int x = 48; x < 300; ++x) {
                const uint32_t p = pixel(x, y);
                if (p == 0x8C96AF) name_low = y;
                if (p == 0x78829B && desc_high < 0) desc_high = y;
            }
        ASSERT_GE(name_low, 0) << "row " << i;
        ASSERT_GE(desc_high, 0) << "row " << i;
        EXPECT_GE(desc_high - name_low, 3) << "row " << i;
    }
}

TEST_F(ScreensTest, AwardToastShowsOverAnyScreenAndRunsOutThere) {
    open(awards_screen_create());
    play("", 2);
    EXPECT_FALSE(toast_shown());
    award_unlock(1);
    play("", 30);  // half a second: slid in
    EXPECT_TRUE(toast_shown());
    EXPECT_NEAR(aw_toast.t, award_toast_len - 0.5, 1e-9);
    play("0 tap ESC\n", 30);  // on to the title: it stays on top there
    EXPECT_EQ(current(), "title");
    EXPECT_TRUE(toast_shown());
    play("", 200);
    EXPECT_EQ(aw_toast.t, 0);
    EXPECT_FALSE(toast_shown());
}

TEST_F(ScreensTest, AwardToastStandsStillInAPausedRace) {
    race_run_begin(RunMode::single, 0);
    open(race_screen_create());
    play("", 2);
    award_unlock(3);
    play("", 30);
    EXPECT_TRUE(toast_shown()) << "the race draws it too";
    const double t = aw_toast.t;
    run.paused = true;
    play("", 120);
    EXPECT_EQ(aw_toast.t, t);  // under the pause menu, and not running out there
    run.paused = false;
    play("", 60);
    EXPECT_NEAR(aw_toast.t, t - 1, 1e-9);
}
