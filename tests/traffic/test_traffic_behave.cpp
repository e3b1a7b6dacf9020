// Tests of the traffic step on hand-placed cars: speed choice and following, overlaps,
// making way, the horn and the siren, the risky-takeover bonus, collisions, indicator
// phase and the screen positions taken back from the renderer.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "platform/sprites.h"
#include "road/render.h"
#include "theme/theme.h"
#include "track/catalogue.h"
#include "traffic_fixture.h"

namespace {

constexpr double third = 2.0 / 3;
constexpr double pos = 20000;            // camera of the tests that need the player near
// The player's car is 1750 ahead of the camera, here at 21750. Cases that measure from the car use
// pz, those that measure from the camera use pos.
constexpr double pz = pos + 1750;        // the player's car
constexpr double inf = std::numeric_limits<double>::infinity();

// Half the road width the player's car takes up, from its sprite at 0.82 times the vehicle's size.
// Added to a traffic car's half_w it gives the distance at which the two touch.
double player_w() { return vehicle_half_width(sprite_get(run.veh.img), 0.82 * run.veh.size); }

// Another car on the road. What dz counts from depends on the test: the car under test in the
// speed cases, the player's car in the horn cases.
struct Other {
    double dz;
    int lane;
    double spd;
};

// One car under test with its lane, current speed, wished speed and remaining forced slow-down,
// and its state after a single step. A blink of -1 is left, 1 is right and 0 is none.
struct SpeedCase {
    const char* what;
    int lane;
    double spd, want, slow_t;
    std::vector<Other> others;
    double exp_spd;
    double exp_gap;  // to the first other car after the step; inf: not checked
    int exp_blink;
};

// The sums are for one step of 1/60 s, so braking takes off 110 and easing off 24. From 5000 the
// car drops to 4890 and the gap of 1000 shrinks by 31.5 to 968.5. For a jam the cap is 90 % of its
// slowest car: 1800 for 2000. At 1700 the car is below the cap and aims for 35 % of it, 630, but
// one step only brings it to 1676.
const SpeedCase speed_cases[] = {
    {"closing on a car 200 ahead: brakes, held 400 behind, signals to pass", 1, 5000, 5000,
     0, {{200, 1, 3000}}, 3000 * 0.92, 400, 1},
    {"200 behind, little faster: settles at 85 % of the lead", 1, 2600, 5000, 0,
     {{200, 1, 3000}}, 2550, 400, 1},
    {"1000 behind, closing: brakes at 6600/s^2", 1, 5000, 5000, 0, {{1000, 1, 3000}},
     5000 - 6600.0 / 60, 1000 + (3000 - 4890) / 60.0, 1},
    {"1000 behind at matched speed: speeds up at 1440/s^2", 1, 2900, 5000, 0,
     {{1000, 1, 3000}}, 2900 + 1440.0 / 60, 1000 + (3000 - 2924) / 60.0, 0},
    {"the right lane is taken ahead: passes on the left", 1, 5000, 5000, 0,
     {{200, 1, 3000}, {3000, 2, 3000}}, 3000 * 0.92, 400, -1},
    {"both passing lanes taken: no signal", 1, 5000, 5000, 0,
     {{200, 1, 3000}, {300, 2, 3000}, {-900, 0, 3000}}, 3000 * 0.92, 400, 0},
    {"a group over two lanes ahead: brakes hard toward 90 % of its slowest", 0, 2900, 5000, 0,
     {{1300, 1, 3000}, {1500, 2, 3500}}, 2900 - 6600.0 / 60, inf, 0},
    {"a group in one lane does not cap", 0, 2900, 5000, 0, {{1300, 1, 3000}, {2000, 1, 3500}},
     2900 + 1440.0 / 60, inf, 0},
    {"forced slow-down: 35 % of the wish", 1, 1760, 5000, 1, {}, 1750, inf, 0},
    {"forced slow-down of a lone car eases off at 1440/s^2", 1, 5000, 5000, 1.4, {}, 4976, inf,
     0},
    {"forced slow-down behind a jam, above its limit: brakes hard", 0, 2000, 5000, 1,
     {{1300, 1, 2000}, {1500, 2, 2200}}, 2000 - 6600.0 / 60, inf, 0},
    {"forced slow-down behind a jam, within its limit: 35 % of the jam's cap at 1440/s^2", 0,
     1700, 5000, 1, {{1300, 1, 2000}, {1500, 2, 2200}}, 1700 - 1440.0 / 60, inf, 0},
};

TEST_F(TrafficTest, SpeedAndFollowing) {
    for (const SpeedCase& c : speed_cases) {
        traffic_reset();
        // Placed first so that it is cars[0] and the first of the others is cars[1]. The reference
        // is used after more cars are placed, so placing must not move the ones already there.
        TrafficCar& own = place(20000, c.lane, c.want);
        // The speed given to place is the wish. The current speed is set apart from it, so the
        // step has something to adjust.
        own.spd = c.spd;
        own.slow_t = c.slow_t;
        for (const Other& o : c.others) place(20000 + o.dz, o.lane, o.spd);
        // False marks background traffic, with which the player is neither hit nor rewarded.
        steps(1, false);
        EXPECT_NEAR(own.spd, c.exp_spd, 1e-9) << c.what;
        if (c.exp_gap != inf) { EXPECT_NEAR(cars[1].z - own.z, c.exp_gap, 1e-9) << c.what; }
        EXPECT_EQ(own.blink_dir, c.exp_blink) << c.what;
        // The signal comes before the move: after one step the car has asked for the next lane but
        // is still in its own.
        if (c.exp_blink != 0) { EXPECT_EQ(own.pending_lane, own.lane + c.exp_blink) << c.what; }
    }
}

// A car placed by hand, with its sideways position given directly instead of through a lane.
struct OverlapCar {
    double z, off, spd;
};
struct OverlapCase {
    const char* what;
    std::vector<OverlapCar> in;
    std::vector<double> exp_z, exp_spd;
};

// The rear car goes to 400 behind the front one and to 92 % of its speed at most: 10100 gives
// 9700, and 4000 gives 3680. In a line of three the effect runs from front to back: the middle car
// goes to 9900 at 2760, and the last one is set from these new values, to 9500 at 2539.2.
const OverlapCase overlap_cases[] = {
    {"100 apart in one line", {{10000, 0, 5000}, {10100, 0, 4000}}, {9700, 10100}, {3680, 4000}},
    {"the rear car keeps a lower speed", {{10000, 0, 2000}, {10100, 0, 4000}}, {9700, 10100},
     {2000, 4000}},
    {"level: the earlier car is in front", {{10000, 0, 3000}, {10000, 0, 3000}}, {10000, 9600},
     {3000, 2760}},
    {"0.44 apart sideways is one line", {{10000, 0, 3000}, {10100, 0.44, 3000}}, {9700, 10100},
     {2760, 3000}},
    {"0.45 apart sideways is not", {{10000, 0, 3000}, {10100, 0.45, 3000}}, {10000, 10100},
     {3000, 3000}},
    {"400 apart is no overlap", {{10000, 0, 3000}, {10400, 0, 3000}}, {10000, 10400},
     {3000, 3000}},
    {"three in a line, listed rear to front", {{10000, 0, 3000}, {10200, 0, 3000}, {10300, 0, 3000}},
     {9500, 9900, 10300}, {3000 * 0.92 * 0.92, 3000 * 0.92, 3000}},
};

TEST_F(TrafficTest, OverlapsAreSet400Apart) {
    for (const OverlapCase& c : overlap_cases) {
        traffic_reset();
        for (const OverlapCar& o : c.in) {
            TrafficCar& t = place(o.z, 1, o.spd);
            // Overrides the lane's own position, so that 0.44 and 0.45 can be tried on either side
            // of the limit.
            t.off = o.off;
        }
        traffic_resolve_overlaps();
        for (size_t i = 0; i < cars.size(); ++i) {
            // The expected values follow the order of placing, so the order of the cars must
            // survive the call.
            EXPECT_NEAR(cars[i].z, c.exp_z[i], 1e-9) << c.what << " car " << i;
            EXPECT_NEAR(cars[i].spd, c.exp_spd[i], 1e-9) << c.what << " car " << i;
        }
    }
}

// A car ahead of or behind the camera, the player's sideways position, and the lane the car should
// ask for.
struct MakeWayCase {
    const char* what;
    double dz;  // from the camera
    int lane;
    double x;
    int exp_lane;  // requested lane, -1 none
    bool with_lead;
};

// A car in the centre lane moves away from the player's side: player at -0.1, lane 2; player at
// 0.1, lane 0. From an outer lane only the centre is open, and the car goes there only when the
// player is further out than it is.
const MakeWayCase make_way_cases[] = {
    {"centre lane, player just left: goes right", 2000, 1, -0.1, 2, false},
    {"centre lane, player just right: goes left", 2000, 1, 0.1, 0, false},
    {"outer lane on the far side: stays", 2000, 2, 0.5, -1, false},
    {"right lane, player further right: goes to the centre", 2000, 2, 0.9, 1, false},
    {"beyond 2800 from the camera", 2900, 1, 0, -1, false},
    {"behind the camera", -100, 1, 0, -1, false},
    {"out of the player's line", 2000, 1, 0.45, -1, false},
    {"following a car: no room to think", 2000, 1, -0.1, -1, true},
};

TEST_F(TrafficTest, MakesWayForThePlayer) {
    pl.pos = pos;
    for (const MakeWayCase& c : make_way_cases) {
        traffic_reset();
        pl.x = c.x;
        TrafficCar& t = place(pos + c.dz, c.lane);
        // A slower car 1000 further on in the same lane. The car following it must not make way.
        if (c.with_lead) place(pos + c.dz + 1000, c.lane, 3000);
        steps(1, false);
        // Without a request there is no lane to check, only that no signal was given.
        if (c.exp_lane < 0) {
            EXPECT_EQ(t.blink_dir, 0) << c.what;
            continue;
        }
        EXPECT_EQ(t.pending_lane, c.exp_lane) << c.what;
        EXPECT_EQ(t.blink_dir, c.exp_lane > c.lane ? 1 : -1) << c.what;
        EXPECT_NEAR(t.blink_t, 0.35, 1e-9) << c.what;
        // The signal has 0.35 s left and 22 steps are about 0.367 s, so the move has just begun.
        // The car already belongs to the new lane while it is still moving across.
        steps(22, false);
        EXPECT_TRUE(t.moving) << c.what;
        EXPECT_EQ(t.lane, c.exp_lane) << c.what;
    }
}

TEST_F(TrafficTest, HornDodge) {
    struct Case {
        const char* what;
        std::vector<Other> in;  // dz from the player's car
        double x;
        int exp_car;  // index of the car that signals, -1 none
        int exp_lane;
    };
    // Only a car from 400 to 8000 ahead and in the player's line can be asked. Where two qualify,
    // the one 3000 ahead is asked although it is listed after the one at 5000.
    const Case cases[] = {
        {"the car in the way moves to its own side", {{3000, 1, 3000}}, 0.1, 0, 0},
        {"on the right it can only move to the centre", {{3000, 2, 3000}}, 0.3, 0, 1},
        {"the nearer of two", {{5000, 1, 3000}, {3000, 1, 3000}}, -0.1, 1, 2},
        {"under 400 ahead", {{390, 1, 3000}}, 0, -1, 0},
        {"beyond 8000", {{8100, 1, 3000}}, 0, -1, 0},
        {"out of the way", {{3000, 1, 3000}}, 0.56, -1, 0},
        {"both sides taken", {{3000, 1, 3000}, {3500, 0, 3000}, {2500, 2, 3000}}, 0.1, -1, 0},
    };
    pl.pos = pos;
    for (const Case& c : cases) {
        traffic_reset();
        pl.x = c.x;
        for (const Other& o : c.in) place(pz + o.dz, o.lane, o.spd);
        // The return value tells whether a car was asked, and the loop below checks that it was
        // exactly the expected one.
        EXPECT_EQ(traffic_horn_dodge(), c.exp_car >= 0) << c.what;
        for (size_t i = 0; i < cars.size(); ++i) {
            const bool asked = int(i) == c.exp_car;
            EXPECT_EQ(cars[i].blink_t > 0, asked) << c.what << " car " << i;
            if (asked) { EXPECT_EQ(cars[i].pending_lane, c.exp_lane) << c.what; }
        }
    }
    // A car already signalling is not asked again.
    traffic_reset();
    pl.x = 0;
    TrafficCar& t = place(pz + 3000, 1);
    // A signal still running, however short the rest of it, keeps the car from being asked.
    t.blink_t = 0.1;
    t.blink_dir = 1;
    EXPECT_FALSE(traffic_horn_dodge());
}

TEST_F(TrafficTest, YieldsToTheSiren) {
    struct Case {
        const char* what;
        bool siren;
        double dz;  // from the camera
        int lane;
        double x;
        int exp_lane;  // -1 stays
    };
    // Unlike the horn, the siren reaches cars up to 9000 from the camera and can send one from
    // lane 2 straight to lane 0, past the centre.
    const Case cases[] = {
        {"in the middle of the line: the lower of two equal lanes", true, 5000, 1, 0, 0},
        {"siren a little right: away to the left", true, 5000, 2, 0.5, 0},
        {"not in the way", true, 5000, 0, 0, -1},
        {"beyond 9000", true, 9100, 1, 0, -1},
        {"siren off", false, 5000, 1, 0, -1},
    };
    vehicle_set(2);
    // The cases need a vehicle with a siren, so the choice above is checked before anything rests
    // on it.
    ASSERT_TRUE(run.veh.siren);
    pl.pos = pos;
    for (const Case& c : cases) {
        traffic_reset();
        run.siren_on = c.siren;
        pl.x = c.x;
        TrafficCar& t = place(pos + c.dz, c.lane, 3000);
        steps(1, false);
        if (c.exp_lane < 0) {
            EXPECT_EQ(t.blink_dir, 0) << c.what;
        } else {
            EXPECT_EQ(t.pending_lane, c.exp_lane) << c.what;
        }
        // Every car in reach slows down, even one that is not in the way and keeps its lane: 3000
        // falls by 24 to 2976 in the step.
        const bool yielding = c.siren && c.dz < 9000;
        EXPECT_NEAR(t.spd, yielding ? 3000 - 1440.0 / 60 : 3000, 1e-9) << c.what;
    }
}

// clearance is the free space between the two cars at their narrowed widths. The remaining values
// set up the player and the passed car, and pays tells whether the bonus is due.
struct TakeoverCase {
    const char* what;
    double clearance;
    double turbo, speed, car_spd, fade, spin, safe;
    bool ghost, live, pays;
};

// Well above the 11520 that counts as flat out without turbo.
constexpr double fast = 13000;
// Both limits are tried from each side. A clearance of 0.39 pays and 0.4 does not; without turbo
// 11520 pays and 11400 does not. Each later row breaks a single condition, apart from the ghost
// cheat, which leaves the bonus alone.
const TakeoverCase takeover_cases[] = {
    {"clearance 0.39 on turbo", 0.39, 5, fast, 0, 1, 0, 0, false, true, true},
    {"clearance 0.4 on turbo", 0.4, 5, fast, 0, 1, 0, 0, false, true, false},
    {"touching distance", 0, 5, fast, 0, 1, 0, 0, false, true, true},
    {"flat out without turbo", 0.2, 0, 12000 * 0.96, 0, 1, 0, 0, false, true, true},
    {"below 96 % without turbo", 0.2, 0, 12000 * 0.95, 0, 1, 0, 0, false, true, false},
    {"the car is fading", 0.2, 5, fast, 0, 0.8, 0, 0, false, true, false},
    {"not faster than the car", 0.2, 5, 1000, 2000, 1, 0, 0, false, true, false},
    {"spinning", 0.2, 5, fast, 0, 1, 1, 0, false, true, false},
    {"protected", 0.2, 5, fast, 0, 1, 0, 1, false, true, false},
    {"ghost cheat still pays", 0.2, 5, fast, 0, 1, 0, 0, true, true, true},
    {"background traffic", 0.2, 5, fast, 0, 1, 0, 0, false, false, false},
};

TEST_F(TrafficTest, RiskyTakeover) {
    run.difficulty = 1;
    const double pts = std::round(100 * stage_score_mult());
    // The popup text checked below is a fixed +120, so the score multiplier must really give 120
    // at this difficulty.
    ASSERT_EQ(pts, 120);
    for (const TakeoverCase& c : takeover_cases) {
        traffic_reset();
        // Switches off what an earlier row switched on. It has to come before the ghost cheat is
        // set.
        cheat_init();
        if (c.ghost) cheat_switch_on("wisperghold");
        audio_reset();
        run.popups.clear();
        player_reset();
        pl.pos = pos;
        // Five ahead of the player's car, so that the first step notes the car as being in front.
        TrafficCar& t = place(pz + 5, 1, 0);
        const double w = (player_w() + t.half_w) * 0.94;
        // Adding w and taking it off again can round to slightly less than the wanted clearance.
        // At the limit of 0.4 that would turn a row that must not pay into one that does, so x is
        // raised to the next double until the clearance holds.
        double x = c.clearance + w;
        while (x - w < c.clearance) x = std::nextafter(x, 10.0);
        pl.x = x;
        steps(1, c.live);
        ASSERT_TRUE(t.was_ahead);

        // The car is moved behind the player by hand, so the pass happens in the next step
        // whatever the speeds are.
        t.z = pz - 300;  // just passed
        t.spd = t.spd_want = c.car_spd;
        t.fade = c.fade;
        // The popup appears at the passed car's place on the screen, so that place is given here
        // without drawing a frame.
        t.sx = 160;
        t.sy = 90;
        pl.turbo = c.turbo;
        pl.speed = c.speed;
        pl.spin = c.spin;
        pl.safe = c.safe;
        // Score and counter start above zero, so the test sees an addition and not a fresh value:
        // 1000 becomes 1120 and 4 becomes 5.
        pl.score = 1000;
        stat_risky = 4;
        steps(1, c.live);
        EXPECT_FALSE(t.was_ahead) << c.what;
        EXPECT_EQ(pl.score, c.pays ? 1000 + pts : 1000) << c.what;
        EXPECT_EQ(stat_risky, c.pays ? 5 : 4) << c.what;
        EXPECT_EQ(audio_sound_playing(sfx_id("snd_coin")), c.pays) << c.what;
        ASSERT_EQ(run.popups.size(), c.pays ? 1u : 0u) << c.what;
        if (c.pays) {
            EXPECT_EQ(run.popups[0].text, "+120");
            EXPECT_EQ(run.popups[0].x, 160);
        }
        // The spinning row starts with a spin of its own, so it cannot show whether a crash took
        // place.
        if (c.spin == 0) { EXPECT_EQ(pl.spin, 0) << c.what << ": no crash on a clean pass"; }
    }
}

// dir is the expected spin direction: 1 when the player is level with the car or right of it, -1
// when left of it, 0 for rows without a crash.
struct HitCase {
    const char* what;
    double dz, dx;  // car relative to the player's car
    bool truck;
    double safe, fade, hit_cd;
    bool ghost, live, crash;
    int dir;
};

// A car touches when it is less than 400 away along the road, a truck behind the player when it is
// less than 540 away: 399 and 539 crash, 400 and 540 do not. The later rows overlap fully and each
// has one reason not to crash.
const HitCase hit_cases[] = {
    {"level with the car", 0, 0, false, 0, 1, 0, false, true, true, 1},
    {"player right of it", 0, 0.2, false, 0, 1, 0, false, true, true, 1},
    {"player left of it", 0, -0.2, false, 0, 1, 0, false, true, true, -1},
    {"399 ahead", 399, 0, false, 0, 1, 0, false, true, true, 1},
    {"400 ahead", 400, 0, false, 0, 1, 0, false, true, false, 0},
    {"a truck 539 behind", -539, 0, true, 0, 1, 0, false, true, true, 1},
    {"a truck 540 behind", -540, 0, true, 0, 1, 0, false, true, false, 0},
    {"protected after a reset", 0, 0, false, 1, 1, 0, false, true, false, 0},
    {"ghost cheat", 0, 0, false, 0, 1, 0, true, true, false, 0},
    {"background traffic", 0, 0, false, 0, 1, 0, false, false, false, 0},
    {"fading car", 0, 0, false, 0, 0.9, 0, false, true, false, 0},
    {"car just hit", 0, 0, false, 0, 1, 0.5, false, true, false, 0},
};

TEST_F(TrafficTest, CollisionWithThePlayer) {
    for (const HitCase& c : hit_cases) {
        traffic_reset();
        cheat_init();
        if (c.ghost) cheat_switch_on("wisperghold");
        player_reset();
        pl.pos = pos;
        pl.speed = 6000;
        pl.safe = c.safe;
        TrafficCar& t = place(pz + c.dz, 1, 0, c.truck);
        t.fade = c.fade;
        t.hit_cd = c.hit_cd;
        // Measured from the car's real position, so dx is the sideways distance whatever the lane.
        pl.x = t.off + c.dx;
        steps(1, c.live);
        EXPECT_EQ(pl.spin > 0, c.crash) << c.what;
        if (c.crash) {
            // The full 1.1 s must still be there after the step that caused the hit.
            EXPECT_DOUBLE_EQ(t.hit_cd, 1.1) << c.what;
            EXPECT_EQ(pl.spin_dir, c.dir) << c.what;
        } else {
            // The row with a car just hit starts at 0.5, so the test asks for less than a fresh
            // 1.1 and not for zero.
            EXPECT_LT(t.hit_cd, 1.1) << c.what;
        }
    }
}

TEST_F(TrafficTest, CollisionEdgeAndProtection) {
    pl.pos = pos;
    // Just beside the car, narrowed by 6 %: no touch.
    TrafficCar& a = place(pz, 1, 0);
    const double w = (player_w() + a.half_w) * 0.94;
    // The nearest double above the edge, then the nearest one below it: the first must miss and
    // the second must hit, so the limit is fixed to the last digit.
    pl.x = std::nextafter(a.off + w, 10.0);
    steps(1);
    EXPECT_EQ(pl.spin, 0);
    pl.x = std::nextafter(a.off + w, -10.0);
    steps(1);
    EXPECT_GT(pl.spin, 0);

    // An overlap while protected crashes in the first step after, and only one car hits.
    traffic_reset();
    player_reset();
    pl.pos = pos;
    pl.safe = 0.5;
    // Both cars overlap the player, one 200 behind and one 200 ahead, so either could be the one
    // that hits once protection ends.
    place(pz - 200, 1, 0);
    place(pz + 200, 1, 0);
    steps(1);
    EXPECT_EQ(pl.spin, 0);
    pl.safe = 0;
    steps(1);
    EXPECT_GT(pl.spin, 0);
    // The car placed first takes the hit, and the crash keeps the second from counting in the same
    // step.
    EXPECT_DOUBLE_EQ(cars[0].hit_cd, 1.1);
    EXPECT_EQ(cars[1].hit_cd, 0) << "one crash per step";
}

TEST_F(TrafficTest, GhostCheatDrivesThrough) {
    cheat_switch_on("wisperghold");
    pl.pos = pos;
    pl.speed = 6000;
    place(pz + 100, 0, 0);
    place(pz - 100, 2, 0);
    for (int i = 0; i < 120; ++i) {
        // Swings the player between -0.8 and 0.8 across both cars for 120 steps, nearly two full
        // swings.
        pl.x = std::sin(i * 0.1) * 0.8;
        traffic_update(step_dt, true);
        ASSERT_EQ(pl.spin, 0) << "step " << i;
    }
    // The cars must not have noted a hit either, not only the player.
    for (const TrafficCar& c : cars) EXPECT_EQ(c.hit_cd, 0);
}

// The lamp is on for 260 ms and off for 260 ms. Each change is tried at its last and first
// millisecond.
TEST_F(TrafficTest, IndicatorPhase) {
    const struct {
        double ms;
        bool on;
    } cases[] = {{0, true}, {259, true}, {260, false}, {519, false}, {520, true}};
    for (const auto& c : cases) {
        // Sets the clock back for each case, so that the time advanced is also the time the phase
        // is taken from.
        sys_reset();
        sys_clock_advance(c.ms);
        steps(1);
        EXPECT_EQ(run.blink_on, c.on) << c.ms;
    }
}

TEST_F(TrafficTest, ScreenPositionComesBackFromTheRenderer) {
    pl.pos = pos;
    TrafficCar& t = place(pos + 3000, 1);
    t.blink_dir = 1;
    t.blink_t = 5;
    const std::span<RenderCar> list = traffic_render_cars();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].active);
    EXPECT_EQ(list[0].z, t.z);
    EXPECT_EQ(list[0].spr, t.spr);
    EXPECT_EQ(list[0].blink_dir, 1);
    // -1000 stands for a car that has no place on the screen yet.
    EXPECT_EQ(list[0].sx, -1000);
    // The renderer writes the screen positions into the same list. The car itself gets them only
    // in the next step, so the order is list, render, step.
    road_render(theme, pl.pos, pl.x, list);
    EXPECT_EQ(road_render_stats.cars, 1);
    steps(1);
    EXPECT_GT(t.sx, 100);
    EXPECT_LT(t.sx, 220);
    EXPECT_GT(t.sy, 0);
    EXPECT_LT(t.sy, 224);
    // Without a new frame the old position stays; a respawn forgets it.
    const double sx = t.sx;
    // No frame was drawn in between, so this step has nothing new to take over.
    steps(1);
    EXPECT_EQ(t.sx, sx);
    traffic_respawn(t);
    EXPECT_EQ(t.sx, -1000);
    EXPECT_EQ(traffic_render_cars()[0].sx, -1000);
}

}  // namespace
