// A started headless game on a long straight road with an empty traffic pool, and helpers
// that hand-place cars on it.
#pragma once
#include <gtest/gtest.h>

#include "game_fixture.h"

#include <string>
#include <vector>

#include "art/art.h"
#include "audio/audio.h"
#include "game/frame.h"
#include "core/game.h"
#include "driving/player.h"
#include "driving/vehicle.h"
#include "input/input.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "road/road.h"
#include "track/build.h"
#include "traffic/traffic.h"

class TrafficTest : public ::testing::Test {
protected:
    // One start for the whole suite: each test resets what it uses.
    static FreshGame& game() {
        static FreshGame g;
        return g;
    }
    static void SetUpTestSuite() { ASSERT_TRUE(game().start("traffic", {.paint_on_demand = true})); }
    static void TearDownTestSuite() { game().stop(); }

    void SetUp() override {
        sys_reset();
        rng_seed(99);
        audio_reset();
        cheat_init();
        input_init();
        vehicle_set(0);
        run.siren_on = false;
        run.popups.clear();
        run.mode = RunMode::cup;
        run.difficulty = 0;
        stat_risky = 0;
        road_reset();
        for (int i = 0; i < 1000; ++i) road_add_segment(0, 0);
        fork_start = 900;  // clear line at segment 850
        player_reset();
        traffic_reset();
        cars.reserve(64);  // references from place() stay valid
    }
    void TearDown() override {
        traffic_reset();
        cheat_init();
        player_reset();
    }

    // A car in a lane at z with a fixed speed and no random lane change due.
    static TrafficCar& place(double z, int lane, double spd = 3000, bool truck = false) {
        TrafficCar c = traffic_make(truck);
        c.z = z;
        c.lane = lane;
        c.off = c.target_off = lane_offset(lane);
        c.spd = c.spd_want = spd;
        c.timer = 1000;
        traffic_attach(c);
        cars.push_back(c);
        return cars.back();
    }

    static void steps(int n, bool live = true) {
        for (int i = 0; i < n; ++i) traffic_update(step_dt, live);
    }

    static void cheat_switch_on(const char* id) {
        const std::vector<CheatDef>& defs = cheat_defs();
        for (size_t i = 0; i < defs.size(); ++i)
            if (defs[i].id == id) cheat_found[i] = cheat_on_flags[i] = true;
        ASSERT_TRUE(cheat_on(id));
    }

    // Whether every car sits in the list of its own segment and in no other.
    static bool lists_consistent() {
        std::vector<int> seen(cars.size(), 0);
        for (const Segment& s : segs)
            for (int id : s.cars) {
                if (id < 0 || size_t(id) >= cars.size()) return false;
                if (cars[size_t(id)].seg != s.index) return false;
                ++seen[size_t(id)];
            }
        for (int n : seen)
            if (n != 1) return false;
        return true;
    }
};
