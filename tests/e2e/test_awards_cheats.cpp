// The whole game with every hook in place: each cheat from its typed code on the cheats
// screen to what it does in a race, and each award won where it happens in play.
#include "screens/screens_fixture.h"

#include <functional>

#include "driving/player.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "platform/sprites.h"
#include "progress/awards.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "present/lang.h"
#include "race/race.h"
#include "race/result.h"
#include "road/road.h"
#include "track/build.h"
#include "screens/screens.h"
#include "traffic/traffic.h"

class PlayTest : public ScreensTest {
protected:
    void type_code(const std::string& code) {
        open(cheats_screen_create());
        play("0 type " + code + "\n2 tap ENTER\n", 4);
        ASSERT_EQ(cheat_msg.rfind(L("cheat_found"), 0), 0u) << code << ": " << cheat_msg;
    }
    // A single stage on stage s of cup c, as the setup's START opens it.
    void race_open(int c = 0, int s = 0) {
        run.cup = c;
        race_run_begin(RunMode::single, s);
        open(race_screen_create());
    }
    // The same, run until the car is under control.
    void race_to_driving(int c = 0, int s = 0) {
        race_open(c, s);
        for (int i = 0; i < 600 && race.state != RaceState::driving; ++i) game_run_frames(1);
        ASSERT_EQ(race.state, RaceState::driving);
    }
    // One frame with a traffic car sitting right in front of the car, and a roadside
    // sprite under it whenever it is off the road.
    static void frame_into_obstacles() {
        const double pz = pl.pos + player_car_ahead;
        if (!cars.empty()) {
            TrafficCar& c = cars[0];
            c.active = true;
            c.fade = 1;
            c.z = pz + 60;
            c.off = c.target_off = pl.x;
            c.spd = c.spd_want = 0;
        }
        Segment& seg = road_find_segment(pl.pos);
        if (seg.sprites.empty()) seg.sprites.push_back(RoadSprite{sprite_get("spr_tree"), 0, 1.6});
        game_run_frames(1);
    }
};

TEST_F(PlayTest, GhostRideDrivesThroughTrafficAndScenery) {
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost ? "ghost" : "no cheat");
        cheat_init();
        if (ghost) type_code("wisperghold");
        race_to_driving();
        for (int i = 0; i < 120; ++i) {  // on the road, into the car in front
            pl.speed = 8000;
            pl.x = 0;
            frame_into_obstacles();
        }
        EXPECT_EQ(run.crashes > 0, !ghost);
        const int on_road = run.crashes;
        for (int i = 0; i < 240; ++i) {  // off the road, into the scenery
            pl.speed = 8000;
            pl.x = 1.6;
            pl.spin = pl.safe = 0;
            cars.clear();
            frame_into_obstacles();
        }
        EXPECT_EQ(run.crashes > on_road, !ghost);
    }
}

TEST_F(PlayTest, EndlessTurboStaysFullAndNeverRunsDown) {
    for (bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "no cheat");
        cheat_init();
        if (endless) type_code("ZOOMBRIXEL");
        race_to_driving();
        cars.clear();  // a crash would end the turbo either way
        play("", 2);
        EXPECT_EQ(pl.turbo_chg >= 1, endless);
        if (!endless) pl.turbo_chg = 1;  // charged either way, so the turbo fires
        play("0 press Z\n0 tap SPACE\n", 12 * 60);
        EXPECT_EQ(pl.turbo > 9, endless) << "turbo " << pl.turbo;
        play("0 release Z\n", 1);
    }
}

TEST_F(PlayTest, VehicleCheatsOpenTheirCarsForTheRaceAndCloseThemWhenOff) {
    struct Case { const char* code; const char* id; int vehicle; };
    const Case cases[] = {{"QUILBORN", "pdkqxfped", 4}, {"fendrixamblot", "fendrixamblot", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        cheat_init();
        vehicle_set(c.vehicle);
        open(setup_screen_create());
        EXPECT_EQ(run.vehicle, 0) << "locked without the cheat";

        type_code(c.code);
        vehicle_set(c.vehicle);
        open(setup_screen_create());
        EXPECT_EQ(run.vehicle, c.vehicle);
        race_to_driving();
        EXPECT_EQ(run.vehicle, c.vehicle);
        EXPECT_EQ(run.veh.img, veh_all[size_t(c.vehicle)].img);

        // Switched off on the cheats screen: the setup falls back to vehicle 0.
        open(cheats_screen_create());
        play("0 tap DOWN\n2 tap RIGHT\n", 4);
        EXPECT_FALSE(cheat_on(c.id));
        open(setup_screen_create());
        EXPECT_EQ(run.vehicle, 0);
    }
}

TEST_F(PlayTest, HolidaysAndAnyActiveCheatKeepTheRunOffTheTable) {
    type_code("merryfundox");
    EXPECT_TRUE(cheat_on("merryfundox"));
    // A cup run that reaches goal E with a score that would rank: no name entry.
    run.cup = 0;
    race_run_begin(RunMode::cup, 14);
    run.result_ok = true;
    run.ending = 4;
    run.run_score = 99999;
    open(result_screen_create());
    play("", 60);
    play("0 tap ENTER\n", 4);
    EXPECT_EQ(current(), "title");
    EXPECT_TRUE(score_list(0)[0].name.empty());
}

// Each award won by the play that earns it, with the toast on screen afterwards.
TEST_F(PlayTest, EachAwardIsWonWhereItHappens) {
    struct Case {
        int award;
        std::function<void()> play;
    };
    const Case cases[] = {
        {0, [this] {
             stat_crashes = 9;
             race_to_driving();
             for (int i = 0; i < 60 && run.crashes == 0; ++i) frame_into_obstacles();
         }},
        {1, [this] {
             run.cup = 2;
             goals_seen[2] = {true, true, false, true, true};
             race_run_begin(RunMode::cup, 12);
             run.result_ok = true;
             run.ending = 2;
             run.run_score = 100;
             open(result_screen_create());
             play("", 2);
         }},
        {2, [this] {
             stat_full_t = award_full_need - 0.5;
             race_to_driving();
             for (int i = 0; i < 40; ++i) {
                 pl.gear = 1;
                 pl.speed = full_speed * run.veh.top;
                 play("0 press Z\n", 1);
             }
         }},
        {3, [this] {
             for (int s = 0; s < 14; ++s) stages_driven[0][size_t(s)] = true;
             race_open(0, 14);
         }},
        {4, [this] {
             race_to_driving();
             pl.pos = goal_seg * 200.0 - 100;
             pl.speed = 6000;
             race.cp_next = checkpoint_count;
             play("", 4);
         }},
        {5, [this] {
             stages_driven[1].fill(true);
             stages_driven[1][7] = false;
             race_open(1, 7);
         }},
        {6, [this] {
             for (int s = 1; s < 15; ++s) stages_driven[2][size_t(s)] = true;
             race_open(2, 0);
         }},
        {7, [this] {
             for (int s = 0; s < 14; ++s) stages_driven[3][size_t(s)] = true;
             race_open(3, 14);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("award " + std::to_string(c.award));
        save_defaults();
        cheat_init();
        aw_toast = {};
        open(title_screen_create());
        c.play();
        EXPECT_TRUE(award_have(c.award));
        EXPECT_EQ(award_done_count(), 1) << "nothing else on the way";
        EXPECT_EQ(aw_toast.idx, c.award);
        EXPECT_GT(aw_toast.t, 0);
        play("", 30);
        // The toast's right edge stands at x 314, at the top right or, where text of the
        // screen is there (the result's lines), lower down in the right column.
        bool edge = false;
        for (int y = 44; y < 170 && !edge; ++y) edge = (gfx_frame().at(314, y) & 0xFFFFFF) == 0xFFD25Au;
        EXPECT_TRUE(edge) << "toast over " << current();
        // Reloaded from the file it stays won.
        save_load();
        EXPECT_TRUE(award_have(c.award));
    }
}
