// Drawing the player's car: where it stands, how it blinks, spins and burns, and the
// gesture bubble kept on screen.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <vector>

#include "core/font.h"
#include "driving/player_draw.h"
#include "driving/vehicle.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "race_fixture.h"
#include "road/road.h"

namespace {
// A straight road whose height changes by `rise` world units per segment from segment 20.
void lay_slope(double rise) {
    road_reset();
    double y = 0;
    for (int i = 0; i < 80; ++i) {
        if (i >= 20) y += rise;
        road_add_segment(0, y);
    }
}
}  // namespace

class PlayerDrawTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        player_reset();
        vehicle_set(0);
        k_gas = k_brake = false;
        run.blink_on = true;  // an indicator's lit beat
    }
};

TEST_F(PlayerDrawTest, AnchorRestsAtRow187AndFollowsHillsBy34AtMost) {
    struct Case { double rise, pos, bump, y_min, y_max; };
    const Case cases[] = {
        {0, 0, 0, 187, 187.3},          // level road: 187.2, where the road under the car projects
        {0, 0, 2, 189, 189.3},          // plus the shake
        {400, 3000, 0, 153, 153},       // a steep climb ahead: risen the full 34 rows
        {-400, 3000, 0, 221, 221},      // a drop ahead: sunk 34 rows
        {20, 3000, 0, 170, 186},        // a gentle climb: part of the way
    };
    for (const Case& c : cases) {
        lay_slope(c.rise);
        pl.pos = c.pos;
        pl.bump = c.bump;
        const PlayerAnchor a = player_anchor();
        EXPECT_GE(a.y, c.y_min - 1e-9) << c.rise;
        EXPECT_LE(a.y, c.y_max + 1e-9) << c.rise;
        EXPECT_NEAR(a.scale, player_proj_scale * 2400 * 0.82 * 0.8, 1e-12);
    }
}

TEST_F(PlayerDrawTest, ProtectionBlinksCarAndLampsTogether) {
    lay_slope(0);
    k_brake = true;
    struct Case { double safe, alpha; };
    // floor(safe x 12) even: dim; odd: full. Six dark beats a second.
    for (const Case c : {Case{0, 1}, Case{1.0, 0.45}, Case{1.05, 0.45}, Case{1.09, 1}, Case{0.01, 0.45}}) {
        pl.safe = c.safe;
        const PlayerLook k = player_look();
        EXPECT_DOUBLE_EQ(k.alpha, c.alpha) << c.safe;
        EXPECT_DOUBLE_EQ(k.lamp_alpha, c.alpha) << c.safe;
    }
}

TEST_F(PlayerDrawTest, WhatShowsWhileSpinningTurboAndSteering) {
    lay_slope(0);
    struct Case {
        const char* what;
        double spin, turbo, steer, speed, bump;
        bool brake;
        bool lamps, indicator, sparks;
        double flames;
    };
    const Case cases[] = {
        {"braking on the straight", 0, 0, 0, 5000, 0, true, true, false, false, 0},
        {"steering hard", 0, 0, 0.8, 5000, 0, false, false, true, false, 0},
        {"steering, too slow for the indicator", 0, 0, 0.8, 500, 0, false, false, false, false, 0},
        {"turbo just fired", 0, 10, 0, 9000, 0, false, false, false, false, 2.6},
        {"turbo after a quarter second", 0, 9.75, 0, 9000, 0, false, false, false, false, 1},
        {"scraping the barrier", 0, 0, 0, 5000, 2.6, false, false, false, true, 0},
        {"spinning hides lamps, indicator, flames, sparks", 1, 5, 0.8, 5000, 2.6, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        pl = PlayerState{};
        pl.spin = c.spin;
        pl.spin_len = 1.9;
        pl.turbo = c.turbo;
        pl.steer = c.steer;
        pl.speed = c.speed;
        pl.bump = c.bump;
        k_brake = c.brake;
        const PlayerLook k = player_look();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(k.lamp_alpha > 0, c.lamps);
        EXPECT_EQ(k.indicator, c.indicator);
        EXPECT_EQ(k.scrape_sparks, c.sparks);
        EXPECT_NEAR(k.flame_boost, c.flames, 1e-9);
        EXPECT_EQ(k.streaks, c.turbo > 0);
    }
}

TEST_F(PlayerDrawTest, IndicatorFollowsTheTrafficPhase) {
    // The player's indicator shares run.blink_on with the traffic, so it freezes with them
    // (under the pause menu) instead of running on the clock.
    lay_slope(0);
    pl.steer = -0.8;
    pl.speed = 5000;
    for (bool on : {true, false}) {
        run.blink_on = on;
        for (double ms : {0.0, 300.0}) {  // the clock's lit and dark beats
            sys_clock_advance(ms);
            const PlayerLook k = player_look();
            EXPECT_EQ(k.indicator, on) << on << " after " << ms << " ms";
            EXPECT_EQ(k.indicator_side, -1);
        }
    }
}

TEST_F(PlayerDrawTest, SpinNarrowsAndMirrorsTheCar) {
    lay_slope(0);
    const double s = player_anchor().scale;
    pl.spin_len = 2;
    pl.spin_dir = 1;
    struct Case { double spin, xs, angle; };
    // tt = 1 - spin / len; yaw = 3 turns over the spin.
    const Case cases[] = {
        {2, s, 0},                                    // start: facing ahead
        {2 - 2.0 / 12, s * 0.12, 6 * std::sin(std::numbers::pi / 12)},  // a quarter turn: edge on
        {1, s, 6},                                    // halfway: 1.5 turns, mirrored
    };
    for (const Case& c : cases) {
        pl.spin = c.spin;
        const PlayerLook k = player_look();
        EXPECT_NEAR(std::fabs(k.xs), c.xs, 1e-6) << c.spin;
        EXPECT_NEAR(k.angle, c.angle, 1e-6) << c.spin;
    }
    pl.spin = 1;
    EXPECT_LT(player_look().xs, 0);  // 1.5 turns: seen from behind mirrored
}

TEST_F(PlayerDrawTest, BrakeLampsFollowTheButtonEvenAfterTimeUp) {
    open_race();
    race.state = RaceState::time_up;
    race.end_t = 3;
    pl.speed = 6000;
    k_brake = true;
    EXPECT_GT(player_look().lamp_alpha, 0);
    k_brake = false;
    EXPECT_EQ(player_look().lamp_alpha, 0);
}

TEST(PlayerBubble, StaysOnScreen) {
    struct Case { double cx, cy, s, w, x, y; };
    const Case cases[] = {
        {160, 187, 0.8, 60, 160 + 26 * 0.8, 187 - 88 * 0.8},
        {300, 187, 0.8, 60, 320 - 60 - 12, 187 - 88 * 0.8},  // pushed back from the right
        {160, 40, 0.8, 60, 160 + 26 * 0.8, 4},               // not above row 4
        {160, 300, 0.5, 60, 160 + 13, 184},                  // not below row 184
        {-100, 187, 0.8, 60, 4, 187 - 88 * 0.8},             // not left of column 4
        {160, 187, 0.8, 400, 4, 187 - 88 * 0.8},             // too wide: starts at column 4
    };
    for (const Case& c : cases) {
        const BubblePos b = player_bubble_pos(c.cx, c.cy, c.s, c.w);
        EXPECT_NEAR(b.x, c.x, 1e-9) << c.cx << "," << c.cy << " w " << c.w;
        EXPECT_NEAR(b.y, c.y, 1e-9) << c.cx << "," << c.cy;
    }
}

TEST_F(PlayerDrawTest, DrawsTheCarAtTheScreenCentre) {
    lay_slope(0);
    pl.speed = 5000;
    gfx_clear(0x000000);
    player_draw();
    const Image& f = gfx_frame();
    std::set<uint32_t> colours;
    int left = 320, right = 0, bottom = 0;
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w; ++x)
            if ((f.at(x, y) & 0xFFFFFF) != 0) {
                colours.insert(f.at(x, y) & 0xFFFFFF);
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(colours.size(), 10u);
    EXPECT_NEAR((left + right) / 2.0, 160, 3);
    EXPECT_NEAR(bottom, 187, 4);
}

// The smoke's scatter comes from the drawing's own generator: a second game in the same
// process draws its first frames exactly as the first game did.
TEST_F(PlayerDrawTest, SecondGameDrawsTheSameSmokeAsTheFirst) {
    const auto smoke_frames = [] {
        lay_slope(0);
        pl = PlayerState{};
        vehicle_set(0);
        pl.speed = 1000;
        k_gas = true;
        EXPECT_TRUE(player_look().wheel_smoke);
        std::vector<uint64_t> frames;  // FNV-1a of each frame's pixels
        for (int i = 0; i < 3; ++i) {
            gfx_clear(0x000000);
            player_draw();
            uint64_t h = 1469598103934665603ull;
            for (const uint32_t p : gfx_frame().px) h = (h ^ p) * 1099511628211ull;
            frames.push_back(h);
        }
        return frames;
    };
    const auto first = smoke_frames();
    EXPECT_NE(first[0], first[1]) << "the smoke does not move from frame to frame";
    game_shutdown();
    ASSERT_TRUE(game_startup());
    EXPECT_EQ(smoke_frames(), first);
}
