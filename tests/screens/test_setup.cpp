// Race setup: rows, values and START by keyboard, pad and mouse; the run it sets up.
#include "screens_fixture.h"

#include "core/font.h"
#include "driving/player.h"
#include "driving/vehicle.h"
#include "platform/input.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "race/race.h"
#include "road/road.h"
#include "screens/screens.h"
#include "theme/theme.h"
#include "track/catalogue.h"

namespace {
// A single stage's five rows stand closer than a cup run's three.
double row_y(int i, bool stage_mode = false) { return 26 + (stage_mode ? 25 : 28) * i; }
}  // namespace

class SetupTest : public ScreensTest {
protected:
    // The mode is stored before the screen is created, because it decides which rows there are:
    // START is row 3 in mode 0 and row 4 in mode 1. Tests that set other run fields do so before
    // this call.
    void open_setup(int mode) {
        run.mode = RunMode(mode);
        open(setup_screen_create());
    }
};

TEST_F(SetupTest, StartSetsUpTheRunItShows) {
    // Script: the rows, then START; mode 1 has the stage and ghost rows, so START is row 5. The cases
    // run one after another in one game, as a player would: the single-stage choice each
    // opens with (pick) is what the case before left, and a cup run never starts on it.
    struct Case {
        const char* what;
        int mode;
        std::string input;
        int pick;
        int cup, difficulty, stage;
    };
    const Case cases[] = {
        {"stage left from the first wraps to 15", 1, "0 tap UP\n2 tap UP\n4 tap UP\n6 tap LEFT\n9 tap DOWN\n12 tap DOWN\n15 tap ENTER\n", 0, 0, 1, 14},
        {"single stage 7 is raced, right from 15 wraps", 1, "0 tap UP\n2 tap UP\n4 tap UP\n6 tap RIGHT\n9 tap RIGHT\n12 tap RIGHT\n"
                                       "15 tap RIGHT\n18 tap RIGHT\n21 tap RIGHT\n24 tap RIGHT\n27 tap RIGHT\n30 tap DOWN\n33 tap DOWN\n36 tap ENTER\n", 14, 0, 1, 7},
        {"race mode after a single stage: up from the cup row is START", 0, "0 tap UP\n3 tap ENTER\n", 7, 0, 1, 0},
        {"LIGHT stays LIGHT", 0, "0 tap DOWN\n3 tap LEFT\n6 tap LEFT\n9 tap LEFT\n12 tap DOWN\n15 tap DOWN\n18 tap ENTER\n", 7, 0, 0, 0},
        {"HEAVY stays HEAVY", 0, "0 tap DOWN\n3 tap RIGHT\n6 tap RIGHT\n9 tap UP\n12 tap UP\n15 tap ENTER\n", 7, 0, 2, 0},
        {"left at the first cup gives the last", 0, "0 tap LEFT\n3 tap UP\n6 tap ENTER\n", 7, 3, 1, 0},
        {"pad: d-pad and start, after a cup change", 1, "0 pad on\n1 padpress DUP\n2 padrelease DUP\n3 padpress DUP\n4 padrelease DUP\n5 padpress DUP\n6 padrelease DUP\n"
                                    "7 padpress DRIGHT\n8 padrelease DRIGHT\n9 padpress DDOWN\n10 padrelease DDOWN\n11 padpress DDOWN\n12 padrelease DDOWN\n13 padpress START\n", 0, 0, 1, 1},
        {"mouse: arrow > on the stage row, click START", 1,
         mouse_at(0, 10, row_y(3, true) + 10) + mouse_at(2, 0, 0) + mouse_at(3, 40 + px_width(stage_names[1], 2), row_y(3, true) + 15, true) +
             mouse_at(5, 160, row_y(5, true) + 8 + 6) + mouse_at(7, 160, row_y(5, true) + 8 + 6, true),
         1, 0, 1, 2},
        {"mouse: arrow < on the cup row", 0, mouse_at(0, 20, row_y(0) + 15, true) + "3 tap UP\n6 tap ENTER\n", 2, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input_raw_reset();  // no button still held from the case before
        track_use_cup(0);
        ASSERT_EQ(stage_names[0], "CORAL BEACH");
        run.difficulty = 1;
        run.select_row = 0;
        EXPECT_EQ(run.stage_pick, c.pick) << "the choice the case before left";
        open_setup(c.mode);
        play(c.input, 40);
        ASSERT_EQ(current(), "race");
        EXPECT_EQ(run.cup, c.cup);
        EXPECT_EQ(run.difficulty, c.difficulty);
        EXPECT_EQ(run.cur_stage, c.stage);
        EXPECT_EQ(run.path, std::vector<int>{c.stage});
        EXPECT_EQ(race.stage, c.stage);
        EXPECT_EQ(race.st.name, stage_names[size_t(c.stage)]);
        EXPECT_EQ(run.select_row, 0);
        EXPECT_EQ(run.ending, -1);
        EXPECT_FALSE(run.result_ok);
        EXPECT_DOUBLE_EQ(run.run_time_left, stage_time_start());
        // A race started with the mouse does not keep the hand cursor.
        EXPECT_EQ(int(cursor_state()), int(Cursor::arrow));
    }
}

TEST_F(SetupTest, CupChangesAtOnceAndRebuildsTheBackdrop) {
    open_setup(1);
    // Three DOWNs reach the stage row and two RIGHTs pick stage 2; three UPs return to the cup
    // row, where LEFT changes the cup.
    const std::string pick_two_then_cup_left = "0 tap DOWN\n3 tap DOWN\n6 tap DOWN\n9 tap RIGHT\n12 tap RIGHT\n"
                                              "15 tap UP\n18 tap UP\n21 tap UP\n24 tap LEFT\n";
    play(pick_two_then_cup_left, 28);
    EXPECT_EQ(run.cup, 3);
    // START has not been pressed yet, so the backdrop must already have the theme of the new cup's
    // first stage.
    EXPECT_EQ(theme.id, stage_get(0).theme);
    // Back keeps the cup.
    play("0 tap ESC\n", 3);
    EXPECT_EQ(current(), "title");
    EXPECT_EQ(run.cup, 3);
    // The stage returns to the first when the cup changes.
    open_setup(1);
    // The same keys now start from the kept cup 3, so LEFT gives 2. UP then wraps to START, and
    // the stage 2 picked earlier must not reach the race.
    play(pick_two_then_cup_left + "27 tap UP\n30 tap ENTER\n", 34);
    ASSERT_EQ(current(), "race");
    EXPECT_EQ(run.cup, 2);
    EXPECT_EQ(run.cur_stage, 0);
}

TEST_F(SetupTest, GarageVisitKeepsTheVehicleAndForgetsTheUnstartedDifficulty) {
    run.difficulty = 1;
    open_setup(0);
    // HEAVY, then the vehicle row into the garage, the next vehicle, confirm.
    play("0 tap DOWN\n3 tap RIGHT\n6 tap DOWN\n9 tap ENTER\n", 12);
    ASSERT_EQ(current(), "garage");
    play("0 tap RIGHT\n3 tap ENTER\n", 6);
    ASSERT_EQ(current(), "setup");
    EXPECT_EQ(run.vehicle, 1);
    // Back on the vehicle row; up twice and START.
    play("0 tap UP\n3 tap UP\n6 tap UP\n9 tap ENTER\n", 12);
    ASSERT_EQ(current(), "race");
    // HEAVY would be 2. The choice was not started before the garage replaced the setup screen, so
    // the stored 1 is what counts.
    EXPECT_EQ(run.difficulty, 1);
    EXPECT_EQ(run.vehicle, 1);
}

TEST_F(SetupTest, ALockedVehicleFallsBackToTheFirst) {
    cheat_found.assign(cheat_found.size(), true);
    cheat_on_flags.assign(cheat_on_flags.size(), true);
    vehicle_set(4);  // unlocked by its cheat only
    ASSERT_TRUE(vehicle_unlocked(4));
    // Switched off only after the vehicle was chosen, so setup opens with a vehicle that is locked
    // again. The cheat stays found, which alone must not keep it.
    cheat_on_flags.assign(cheat_on_flags.size(), false);
    open_setup(0);
    EXPECT_EQ(run.vehicle, 0);
    // The vehicle data has to follow the index; checking the index alone would miss a stale copy.
    EXPECT_EQ(run.veh.name, vehicle_get(0).name);
}

TEST_F(SetupTest, BuildsItsOwnBackdropOnlyWithoutARoad) {
    // Empties the road first, so the segments counted below can only come from opening the screen.
    road_reset();
    open_setup(0);
    EXPECT_GE(segs.size(), 100u);
    EXPECT_DOUBLE_EQ(pl.speed, 6000);
}
