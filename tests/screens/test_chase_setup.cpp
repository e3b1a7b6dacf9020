// Chase setup: side and stage rows, the start of the chase, the way back, what it keeps.
#include "screens_fixture.h"

#include "core/game.h"
#include "input/input.h"
#include "race/race.h"
#include "screens/screens.h"
#include "traffic/chase.h"

TEST_F(ScreensTest, ChaseSetupRowsChangeSideAndStageAndLeadOn) {
    struct Case {
        const char* what;
        int side, stage;  // when the screen opens
        std::string input;
        const char* screen;
        int want_side, want_stage;
    };
    const Case cases[] = {
        {"right toggles the side", 0, 3, "0 tap RIGHT\n", "chase", 1, 3},
        {"left toggles it back", 1, 3, "0 tap LEFT\n", "chase", 0, 3},
        {"left on the first stage wraps to the last", 0, 0, "0 tap DOWN\n3 tap LEFT\n", "chase", 0, 14},
        {"right on the last stage wraps to the first", 0, 14, "0 tap DOWN\n3 tap RIGHT\n", "chase", 0, 0},
        {"a stage beyond the cup is the last one", 1, 20, "", "chase", 1, 14},
        {"enter on the side row stays", 0, 2, "0 tap ENTER\n", "chase", 0, 2},
        {"START THE CHASE", 1, 5, "0 tap DOWN\n3 tap DOWN\n6 tap ENTER\n", "race", 1, 5},
        {"BACK", 0, 5, "0 tap UP\n3 tap ENTER\n", "title", 0, 5},
        {"escape from any row", 0, 5, "0 tap DOWN\n3 tap ESC\n", "title", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chase_side = c.side;
        chase_stage = c.stage;
        run.mode = RunMode::cup;
        input_lock = true;
        open(chase_setup_screen_create());
        EXPECT_FALSE(input_lock);
        play(c.input, 8);
        EXPECT_EQ(current(), c.screen);
        EXPECT_EQ(chase_side, c.want_side);
        EXPECT_EQ(chase_stage, c.want_stage);
        if (current() == "race") {
            EXPECT_EQ(run.mode, RunMode::chase);
            EXPECT_EQ(run.cur_stage, c.want_stage);
            EXPECT_EQ(race.stage, c.want_stage);
            EXPECT_EQ(run.path, std::vector<int>{c.want_stage});
            EXPECT_TRUE(rival.active);
        } else {
            EXPECT_EQ(run.mode, RunMode::cup);
        }
        // Confirm sounds on every row, even where it does nothing.
        if (c.input == "0 tap ENTER\n") {
            EXPECT_TRUE(sounding("snd_select"));
        }
    }
}

TEST_F(ScreensTest, ChaseSetupKeepsItsChoicesForTheNextVisit) {
    chase_side = 0;
    chase_stage = 0;
    open(title_screen_create());
    // Title: CHASE is the third entry; right to the patrol car, down, right to stage 1,
    // back to the title, and in again: the same choices, both cursors where they were
    // (the title's on CHASE, this screen's on the stage row).
    play("0 tap DOWN\n3 tap S\n6 tap ENTER\n", 10);
    ASSERT_EQ(current(), "chase");
    play("0 tap RIGHT\n3 tap DOWN\n6 tap RIGHT\n9 tap ESC\n", 12);
    ASSERT_EQ(current(), "title");
    play("0 tap ENTER\n", 4);
    ASSERT_EQ(current(), "chase");
    EXPECT_EQ(chase_side, 1);
    EXPECT_EQ(chase_stage, 1);
    play("0 tap RIGHT\n", 3);  // on the stage row still
    EXPECT_EQ(chase_side, 1);
    EXPECT_EQ(chase_stage, 2);
}
