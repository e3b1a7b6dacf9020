// Tests of the pool and its lanes on hand-placed cars: geometry, the gap in a wall,
// placement at stage start, lane requests, forcing a gap, clearing the middle, respawning.
#include <cmath>
#include <vector>

#include "traffic_fixture.h"

namespace {

// Spacing of the lane centres: with offsets -2/3, 0 and 2/3, three lanes of equal width fill the
// range from -1 to 1.
constexpr double third = 2.0 / 3;

TEST(TrafficGeometry, LanesAndNearest) {
    EXPECT_DOUBLE_EQ(lane_offset(0), -third);
    EXPECT_DOUBLE_EQ(lane_offset(1), 0);
    EXPECT_DOUBLE_EQ(lane_offset(2), third);
    // The nearest lane changes at 1/3, halfway between two centres: 0.2 is 0.2 from the middle and
    // 0.47 from the right lane, so it gives lane 1, while 0.4 is only 0.27 from the right lane and
    // gives 2. Positions far off the road, such as -5 and 5, must still give an outer lane and
    // never an index outside 0 to 2.
    const struct {
        double x;
        int lane;
    } cases[] = {{0.9, 2}, {-5, 0}, {5, 2}, {0.2, 1}, {-0.4, 0}, {0.4, 2}, {-0.2, 1}};
    for (const auto& c : cases) EXPECT_EQ(lane_nearest(c.x), c.lane) << c.x;
}

TEST(TrafficGeometry, GapInAWall) {
    // The cases close in on the smallest passage. An outermost car at 0.55 still leaves room
    // beside it, one at 0.6 does not; between two cars, centres 0.7 apart leave no gap, centres
    // 1.33 apart do.
    const struct {
        const char* what;
        std::vector<double> offsets;
        bool gap;
    } cases[] = {
        {"empty road", {}, true},
        {"three wide", {-third, 0, third}, false},
        {"two wide leaves the right edge", {-third, 0}, true},
        {"outer lanes leave the middle", {-third, third}, true},
        {"three wide, off centre", {-0.6, 0.1, 0.75}, false},
        {"two side by side and one between", {-third, -0.2, 0.3}, true},
        {"0.5 from each edge leaves the edges", {-0.55, 0, 0.55}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(traffic_gap_exists(c.offsets), c.gap) << c.what;
}

TEST_F(TrafficTest, WallCountsCarsWithin1200) {
    TrafficCar& a = place(20000, 0);
    place(20000, 1);
    TrafficCar& c = place(21199, 2);
    EXPECT_FALSE(traffic_gap_after_move(a, a.off)) << "three wide within 1200";
    // With a tried at the right lane the offsets are 2/3, 0 and 2/3, so the left lane is open. The
    // call only tries the offset: a itself stays in lane 0 for the checks below.
    EXPECT_TRUE(traffic_gap_after_move(a, third)) << "a tried offset replaces the car's own";
    // Moves c by z alone, without attaching it again. 21200 - 20000 is exactly 1200, so the limit
    // is strict: 1199 still belongs to the wall, 1200 does not.
    c.z = 21200;
    EXPECT_TRUE(traffic_gap_after_move(a, a.off)) << "1200 apart is no longer one wall";
    c.z = 21199;
    c.active = false;
    EXPECT_TRUE(traffic_gap_after_move(a, a.off)) << "an inactive car is no part of it";
}

TEST_F(TrafficTest, InitSpreadsKindsAndLanes) {
    // The truck counts are three in ten, rounded down: 34 cars give 10.2 and so 10 trucks, 7 give
    // 2.1 and so 2, and a single car is never a truck.
    const struct {
        int count, trucks;
    } cases[] = {{10, 3}, {7, 2}, {0, 0}, {1, 0}, {34, 10}};
    for (const auto& c : cases) {
        // Cleared first, so that the check after traffic_init shows that the call itself switches
        // it on, even for a pool of 0 cars.
        run.blink_on = false;
        traffic_init(c.count);
        ASSERT_EQ(int(cars.size()), c.count);
        EXPECT_TRUE(run.blink_on);
        int trucks = 0;
        for (size_t i = 0; i < cars.size(); ++i) {
            const TrafficCar& t = cars[i];
            EXPECT_EQ(t.id, int(i));
            trucks += t.is_truck;
            EXPECT_GE(t.z, 60 * 200.0);
            EXPECT_LT(t.z, traffic_clear_line());
            EXPECT_NEAR(t.off, lane_offset(t.lane), 1e-12);
            EXPECT_EQ(t.target_off, t.off);
            EXPECT_TRUE(t.active);
            // The two speed ranges do not meet: the fastest truck stays below 3120 and the slowest
            // car starts at 3600, so each car wants to go faster than each truck.
            const double lo = t.is_truck ? 2160 : 3600, hi = t.is_truck ? 3120 : 6240;
            EXPECT_GE(t.spd_want, lo);
            EXPECT_LT(t.spd_want, hi);
            EXPECT_EQ(t.spd, t.spd_want);
            EXPECT_GE(t.timer, 0);
            EXPECT_LT(t.timer, 4);
            EXPECT_DOUBLE_EQ(t.len, t.is_truck ? 680 : 400);
            EXPECT_GT(t.half_w, 0.1);
            // Strictly rising z means that no two cars start at the same place and that the pool
            // begins in road order.
            if (i > 0) { EXPECT_GT(t.z, cars[i - 1].z); }
        }
        EXPECT_EQ(trucks, c.trucks) << c.count;
        EXPECT_TRUE(lists_consistent());
    }
    // A count of 0 is an empty pool on which every query finds nothing.
    TrafficCar lone = traffic_make(false);
    EXPECT_EQ(traffic_car_ahead(lone).idx, -1);
    EXPECT_TRUE(traffic_lane_clear(lone, third));
    EXPECT_TRUE(traffic_spot_free(0, 0, -1));
}

TEST_F(TrafficTest, RequestLane) {
    // Own lane: refused, untouched.
    TrafficCar& a = place(20000, 1);
    EXPECT_FALSE(traffic_request_lane(a, 1, 0.35));
    EXPECT_EQ(a.blink_dir, 0);
    EXPECT_EQ(a.blink_t, 0);

    // A lane out of range is clamped to the outer lane.
    EXPECT_TRUE(traffic_request_lane(a, 7, 0.35));
    // A granted request only notes the target and starts the signal. The sign of blink_dir is the
    // side: 1 for right, -1 for left.
    EXPECT_EQ(a.pending_lane, 2);
    EXPECT_DOUBLE_EQ(a.pending, third);
    EXPECT_EQ(a.blink_dir, 1);
    EXPECT_DOUBLE_EQ(a.blink_t, 0.35);

    // A change that would close the road is refused: b and c hold the centre and right
    // lane beside each other, and d just ahead of them must not fill the left one.
    place(30000, 1);
    TrafficCar& c = place(30000, 2);
    TrafficCar& d = place(31000, 1);
    // Only the wall rule can refuse here, since no car is in the left lane. d is 1000 ahead of the
    // pair, inside the 1200 of one wall, so its move would make the offsets -2/3, 0 and 2/3.
    EXPECT_FALSE(traffic_request_lane(d, 0, 0.35));
    EXPECT_EQ(d.blink_dir, 0);
    EXPECT_EQ(d.blink_t, 0);
    c.z = 50000;
    EXPECT_TRUE(traffic_request_lane(d, 0, 0.35)) << "with c gone the gap stays";
}

TEST_F(TrafficTest, SignalThenSlideToTheLane) {
    TrafficCar& a = place(20000, 1);
    ASSERT_TRUE(traffic_request_lane(a, 0, 0.35));
    // 0.35 s is 21 steps of 1/60 s, so after 20 the car must still be in its old lane with the
    // indicator on.
    steps(20);  // one step short of the signalling time
    EXPECT_EQ(a.lane, 1);
    EXPECT_EQ(a.blink_dir, -1);
    EXPECT_FALSE(a.moving);
    int n = 0;
    // Runs through the last signalling step and the whole slide. The bound of 200 steps turns a
    // slide that never ends into a failure instead of a hang.
    while (a.blink_t > 0 || a.moving) {
        steps(1);
        ASSERT_LT(++n, 200);
        if (a.moving) { EXPECT_EQ(a.lane, 0) << "a moving car is already in its new lane"; }
    }
    // 2/3 of a half-width at 0.55 per second.
    EXPECT_NEAR(n / 60.0, third / 0.55, 0.05);
    // The slide ends within 0.02 of the lane centre, not exactly on it, which is why the resting
    // place is noted and compared exactly afterwards.
    EXPECT_NEAR(a.off, -third, 0.02);
    EXPECT_EQ(a.blink_dir, 0);
    const double rest = a.off;
    steps(30);
    EXPECT_EQ(a.off, rest) << "a finished slide stays where it stopped";
}

TEST_F(TrafficTest, DroppedLaneChange) {
    TrafficCar& a = place(20000, 1);
    ASSERT_TRUE(traffic_request_lane(a, 2, 0.75));
    // While a signals, b drives into its target lane just ahead of it.
    place(20600, 2);
    // 0.75 s of signalling is 45 steps, so 46 reach just past its end. By then the request must be
    // given up, because the other car, 600 ahead, is well inside the clearance needed in the
    // target lane.
    steps(46);
    EXPECT_EQ(a.blink_dir, 0) << "indicator off";
    EXPECT_FALSE(a.moving);
    EXPECT_EQ(a.lane, 1);
    EXPECT_EQ(a.off, 0);
}

TEST_F(TrafficTest, LaneClearance) {
    TrafficCar& a = place(20000, 1);
    // Both limits are inclusive, at 200 per segment: 18 segments ahead are 3600, 5 behind are
    // 1000. One unit more in either direction frees the lane.
    const struct {
        const char* what;
        double dz, off;
        bool clear;
    } cases[] = {
        {"target lane taken ahead", 3600, third, false},
        {"target lane taken beyond 18 segments", 3601, third, true},
        {"target lane taken behind", -1000, third, false},
        {"target lane taken beyond 5 segments behind", -1001, third, true},
        {"someone between the lanes", 500, 0.3, false},
        {"a car ahead in the own lane: the one being overtaken", 500, 0, true},
        {"a car behind in the own lane", -500, 0, true},
        {"the far lane", 500, -third, true},
    };
    for (const auto& c : cases) {
        // Drops the other car of the previous case. Shrinking the vector does not move its first
        // element, so the reference a stays valid.
        cars.resize(1);
        TrafficCar& o = place(a.z + c.dz, 0);
        // The lane number stays 0 while the offset varies, so the expected results hold only if
        // clearance is judged by where a car really is and not by its lane.
        o.off = c.off;
        EXPECT_EQ(traffic_lane_clear(cars[0], third), c.clear) << c.what;
    }
}

TEST_F(TrafficTest, ForceGapInAThreeWideWall) {
    // No car of a wall side by side can change lanes: the rearmost falls back.
    place(20000, 0);
    place(20000, 1);
    place(20000, 2);
    ASSERT_FALSE(traffic_gap_after_move(cars[0], cars[0].off));
    steps(1);
    EXPECT_NEAR(cars[0].slow_t, 1.4, 1e-9) << "the first of equals counts as rearmost";
    EXPECT_EQ(cars[1].slow_t, 0);
    EXPECT_EQ(cars[2].slow_t, 0);
    // Starts at 1 because the step above already counts toward the 1.5 s allowed, which are 90
    // steps.
    int n = 1;
    while (!traffic_gap_after_move(cars[1], cars[1].off)) {
        steps(1);
        ASSERT_LT(++n, 600);
    }
    EXPECT_LE(n / 60.0, 1.5) << "the wall broke up in " << n / 60.0 << " s";
    // Each car still sits on its lane centre, so the wall opened by the car falling back and not
    // by one caught halfway across.
    for (const TrafficCar& c : cars) EXPECT_NEAR(c.off, lane_offset(c.lane), 0.02);
}

TEST_F(TrafficTest, ForceGapPrefersTheCheapestLaneChange) {
    place(20000, 0);
    place(20000, 1);
    // 1100 is less than the 1200 that make up one wall, but more than the 1000 kept clear behind a
    // lane change, so the two rear cars do not block c.
    TrafficCar& c = place(21100, 2);  // within the wall, but far enough ahead to move
    traffic_force_gap(cars[0]);
    EXPECT_EQ(c.pending_lane, 1) << "one lane over costs less than two";
    EXPECT_EQ(c.blink_dir, -1);
    EXPECT_DOUBLE_EQ(c.blink_t, 0.25);
    EXPECT_EQ(cars[0].slow_t, 0);
    // A second call finds c signalling and nobody else free: one slow-down, then no more.
    traffic_force_gap(cars[0]);
    EXPECT_DOUBLE_EQ(cars[0].slow_t, 1.4);
    // A value below 1.4 makes a renewal visible: the third call must neither start the slow-down
    // again nor pass it on to the car beside.
    cars[0].slow_t = 0.5;
    traffic_force_gap(cars[0]);
    EXPECT_DOUBLE_EQ(cars[0].slow_t, 0.5);
    EXPECT_EQ(cars[1].slow_t, 0);
}

TEST_F(TrafficTest, TwoWideWallIsLeftAlone) {
    place(20000, 0);
    place(20000, 1);
    steps(60);
    for (const TrafficCar& c : cars) {
        EXPECT_EQ(c.slow_t, 0);
        EXPECT_EQ(c.blink_dir, 0);
    }
}

TEST_F(TrafficTest, ClearAroundEmptiesTheMiddle) {
    // The sign of the offset picks the side, with 0 counted as right. Cars as far out as 0.6 are
    // left alone, and the reach is strict: 1599 away moves, 1600 does not.
    const struct {
        const char* what;
        double dz, off;
        int lane;
        double off_after;
    } cases[] = {
        {"centre goes right", 0, 0, 1, third},
        {"left of centre goes left", 1000, -0.3, 1, -third},
        {"at 0.6 it stays", 0, 0.6, 2, 0.6},
        {"1600 away it stays", 1600, 0, 1, 0},
        {"1599 behind it moves", -1599, 0.1, 1, third},
    };
    for (const auto& c : cases) {
        traffic_reset();
        TrafficCar& t = place(30000 + c.dz, c.lane);
        t.off = c.off;
        // A signal in progress, so that the checks below show that a moved car loses it; otherwise
        // it could slide back later to a lane it asked for earlier.
        t.blink_t = 0.2;
        t.blink_dir = 1;
        traffic_clear_around(30000);
        EXPECT_DOUBLE_EQ(t.off, c.off_after) << c.what;
        if (c.off_after != c.off) {
            EXPECT_EQ(t.lane, lane_nearest(c.off_after)) << c.what;
            EXPECT_EQ(t.target_off, t.off);
            EXPECT_EQ(t.blink_dir, 0);
            EXPECT_EQ(t.blink_t, 0);
        }
    }
}

TEST_F(TrafficTest, RespawnBehindTheCamera) {
    // The limit is 5000 behind the camera. In the last case the nearest respawn point, 160000 + 70
    // * 200 = 174000, lies past the clear line at 850 * 200 = 170000, so the car has nowhere to go
    // and retires.
    const struct {
        const char* what;
        double pos, z;
        bool respawned, active;
    } cases[] = {
        {"4999 with the camera at 10000", 10000, 4999, true, true},
        {"5001 with the camera at 10000", 10000, 5001, false, true},
        {"near the clear line it retires", 160000, 150000, true, false},
    };
    for (const auto& c : cases) {
        traffic_reset();
        pl.pos = c.pos;
        // At speed 0 the car does not drive, so a changed z can only come from respawning or
        // retiring.
        TrafficCar& t = place(c.z, 1, 0);
        t.sx = 50;
        steps(1, false);
        EXPECT_EQ(t.z != c.z, c.respawned) << c.what;
        EXPECT_EQ(t.active, c.active) << c.what;
        if (c.respawned && c.active) {
            EXPECT_GE(t.z, c.pos + 70 * 200) << c.what;
            EXPECT_LE(t.z, c.pos + 270 * 200 + 8000) << c.what;
            EXPECT_EQ(t.off, lane_offset(t.lane));
            EXPECT_EQ(t.sx, -1000);
        }
        if (!c.active) {
            EXPECT_EQ(t.z, 0);
            EXPECT_EQ(t.seg, 0);
        }
        EXPECT_TRUE(lists_consistent()) << c.what;
    }
}

TEST_F(TrafficTest, FadeOutBeyondTheClearLine) {
    pl.pos = traffic_clear_line() - 4000;  // respawn points all lie past the line
    // The two cars stand 10 on either side of the line at speed 0, so neither crosses it during
    // the test and only the first may fade.
    TrafficCar& t = place(traffic_clear_line() + 10, 1, 0);
    TrafficCar& before = place(traffic_clear_line() - 10, 0, 0);
    steps(1);
    EXPECT_NEAR(t.fade, 1 - 1 / 30.0, 1e-9);
    EXPECT_EQ(before.fade, 1);
    // Each step takes 1/30 off the fade, so 30 steps bring it to zero; with the one above that
    // makes 31, which leaves a step to spare for rounding.
    steps(30);
    EXPECT_FALSE(t.active) << "faded out in half a second and retired";
    EXPECT_TRUE(before.active);
    // A retired car stays out: no rule moves or draws it.
    steps(10);
    EXPECT_EQ(t.z, 0);
    EXPECT_FALSE(traffic_render_cars()[0].active);
}

}  // namespace
