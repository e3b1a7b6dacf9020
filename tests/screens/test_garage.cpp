// Garage: grid moves, handling bars, confirm and back, locked vehicles.
#include "screens_fixture.h"

#include "driving/vehicle.h"
#include "platform/input.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "screens/garage.h"
#include "screens/screens.h"

// Checks the garage at two levels: the grid move and bar rules are called directly with tables of
// values, and the screen is driven by script lines in a started game. On the screen, a move
// changes only the selected card; confirming writes that card's vehicle to run.vehicle.
TEST(GarageRules, GridMovesWrapOverTheOpenList) {
    struct Case { int sel, n; bool l, r, u, d; int want; };
    // Cards stand three to a row. With 6 cards down keeps the column, 4 + 3 = 7 wrapping to 1, but
    // with 4 it shifts from 2 to 1. All four keys from card 1 go 0, 1, 2, 1.
    const Case cases[] = {
        {2, 4, false, false, false, true, 1},  // (2 + 3) mod 4
        {0, 4, false, false, true, false, 1},  // (0 - 3 + 8) mod 4
        {0, 6, true, false, false, false, 5},
        {5, 6, false, true, false, false, 0},
        {4, 6, false, false, false, true, 1},
        {0, 1, true, true, true, true, 0},     // one vehicle: every way stays
        {1, 4, true, true, true, true, 1},     // all four in one frame, in order
    };
    for (const Case& c : cases)
        EXPECT_EQ(garage_move(c.sel, c.n, c.l, c.r, c.u, c.d), c.want) << c.sel << " of " << c.n;
}

TEST(GarageRules, BarsFillOverTheRangeAndSpinIsGoodWhenShort) {
    struct Case { int bar; double value; double fill; bool good; };
    // The fills are the value less 0.6, held to 0..1: 2.0 would give 1.4 and stops at 1.0. Bar 3
    // is judged the other way round, so 0.96 is good and 1.5 is not.
    const Case cases[] = {
        {1, 0.86, 0.26, false}, {3, 0.96, 0.36, true}, {3, 1.5, 0.9, false}, {0, 1.0, 0.4, true},
        {2, 2.0, 1.0, true},    {0, 0.3, 0.0, false},
    };
    for (const Case& c : cases) {
        const GarageBar b = garage_bar(c.bar, c.value);
        EXPECT_NEAR(b.fill, c.fill, 1e-9) << c.bar << " " << c.value;
        EXPECT_EQ(b.colour, c.good ? 0x78EB96u : 0xFFAA5Au) << c.bar << " " << c.value;
    }
}

TEST_F(ScreensTest, GarageConfirmsTheCardItShowsAndBackChangesNothing) {
    // Cup 0 done: the time machine (4) joins vehicles 0, 1, 3 and 5.
    cup_done[0] = true;
    struct Case { const char* what; std::string input; int want; };
    // The wanted numbers are vehicles, not card positions: down from card 0 reaches card 3, which
    // holds vehicle 4.
    const Case cases[] = {
        {"right, confirm", "0 tap RIGHT\n3 tap ENTER\n", 1},
        {"down from the first row", "0 tap DOWN\n3 tap ENTER\n", 4},
        {"left wraps to the last", "0 tap LEFT\n3 tap ENTER\n", 5},
        {"back keeps the vehicle", "0 tap RIGHT\n3 tap ESC\n", 0},
        {"wheel down one card", "0 wheel -1\n3 tap ENTER\n", 1},
        {"click on the third card", mouse_at(0, 8 + 2 * 101 + 40, 22 + 20, true), 3},
        {"pad", "0 pad on\n1 padpress DRIGHT\n2 padrelease DRIGHT\n3 padpress START\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vehicle_set(0);
        open(garage_screen_create());
        play(c.input, 8);
        // Confirm and back both lead to setup, so only run.vehicle tells them apart.
        EXPECT_EQ(current(), "setup");
        EXPECT_EQ(run.vehicle, c.want);
    }
}

TEST_F(ScreensTest, GarageWithALockedCurrentVehicleSelectsTheFirstCard) {
    cheat_found.assign(cheat_found.size(), true);
    cheat_on_flags.assign(cheat_on_flags.size(), true);
    vehicle_set(2);  // the patrol car, by its cheat
    // Switched off only after vehicle 2 is set, so that the screen opens on a vehicle no longer in
    // the open list.
    cheat_on_flags.assign(cheat_on_flags.size(), false);
    open(garage_screen_create());
    EXPECT_EQ(run.vehicle, 0);
    // The first card is selected: right gives the second open vehicle.
    play("0 tap RIGHT\n3 tap ENTER\n", 6);
    EXPECT_EQ(run.vehicle, 1);
    EXPECT_EQ(vehicle_open_list(), (std::vector<int>{0, 1, 3, 5}));
}
