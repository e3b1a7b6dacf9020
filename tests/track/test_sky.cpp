// Sky events and the hidden extras: the seasonal windows by the local date, the sleigh and
// the fireworks, the eggs by the road, their sightings and the save file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "game_fixture.h"
#include "stand_in.h"

#include "art/art.h"
#include "core/game.h"
#include "driving/player.h"
#include "game/frame.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "race/race.h"
#include "road/road.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "track/sky.h"

namespace {

// One update step in seconds. The step counts expected below rest on it: 450 steps are 7.5 s and
// 420 steps are 7 s.
constexpr double dt = 1.0 / 60;

void show_screen(const char* id) {
    screen_open(stand_in(id));
    screen_apply_pending();
}

// Stage index of the current cup with this theme, feature or water side; -1 none.
int stage_where(bool (*pick)(const StageInfo&)) {
    for (int i = 0; i < stage_count; ++i)
        if (pick(stage_get(i))) return i;
    return -1;
}
int snow_stage() { return stage_where([](const StageInfo& s) { return s.theme == "snow"; }); }
int neon_stage() { return stage_where([](const StageInfo& s) { return s.feature == "neon"; }); }
// Leaves out snow and neon as well as water, so this stage has neither a sky event nor water eggs
// on any date and serves as the control case.
int dry_stage() {
    return stage_where([](const StageInfo& s) { return s.water == 0 && s.theme != "snow" && s.feature != "neon"; });
}
int left_water_stage() { return stage_where([](const StageInfo& s) { return s.water == -1; }); }
int both_water_stage() { return stage_where([](const StageInfo& s) { return s.water == 2; }); }

// Copies the values of one sprite together with the index of its segment, so a list taken from one
// build can still be compared after the next track_build has changed segs.
struct Placed {
    int seg, spr, frm, egg;
    double off, scl;
    bool operator==(const Placed&) const = default;
    bool operator<(const Placed& o) const {
        return std::tie(seg, spr, frm, egg, off, scl) < std::tie(o.seg, o.spr, o.frm, o.egg, o.off, o.scl);
    }
};
// The sprites of the built stage, eggs or the rest.
std::vector<Placed> placed(bool eggs) {
    std::vector<Placed> out;
    for (const Segment& s : segs)
        for (const RoadSprite& sp : s.sprites)
            if ((sp.egg >= 0) == eggs) out.push_back({s.index, sp.spr, sp.frm, sp.egg, sp.off, sp.scl});
    return out;
}

class Sky : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.start("sky", {.paint_on_demand = true}));
        // The cup comes first because the stage helpers search only the current cup.
        track_use_cup(0);
        // The helpers give -1 when no stage fits, and the tests pass their result straight on as a
        // stage index, so a cup without one of these stages must stop the test here.
        ASSERT_GE(snow_stage(), 0);
        ASSERT_GE(neon_stage(), 0);
        ASSERT_GE(dry_stage(), 0);
        ASSERT_GE(left_water_stage(), 0);
        ASSERT_GE(both_water_stage(), 0);
    }
    void TearDown() override {
        // The date override lives outside the game object, so it is taken back here and a test's
        // date does not reach the next test.
        sys_date_override(0, 0, 0);
        game.stop();
    }
    FreshGame game;
    // Finds the cheat by its id instead of a fixed index and sets its found and on flags together.
    // With no matching id nothing changes.
    static void holidays_cheat(bool on) {
        for (size_t i = 0; i < cheat_all.size(); ++i)
            if (cheat_all[i].id == "merryfundox") cheat_found[i] = cheat_on_flags[i] = on;
    }
};

// A date with the expected state of both seasonal windows.
struct DateCase { int month, day; bool xmas, newyear; };

// The dates sit on both sides of each edge: 4 and 5 December, 27 and 28 December, 30 and 31
// December, then 1 January. The two windows do not overlap, and 28 to 30 December belongs to
// neither.
TEST_F(Sky, SeasonWindowsFollowTheLocalDate) {
    const DateCase cases[] = {
        {6, 15, false, false}, {11, 30, false, false}, {12, 4, false, false}, {12, 5, true, false},
        {12, 24, true, false}, {12, 27, true, false},  {12, 28, false, false}, {12, 30, false, false},
        {12, 31, false, true}, {1, 1, false, false},
    };
    const StageInfo snow = stage_get(snow_stage()), neon = stage_get(neon_stage()), dry = stage_get(dry_stage());
    for (const DateCase& c : cases) {
        sys_date_override(2026, c.month, c.day);
        const std::string what = std::to_string(c.day) + "." + std::to_string(c.month);
        EXPECT_EQ(xmas_time(), c.xmas) << what;
        EXPECT_EQ(newyear_time(), c.newyear) << what;
        // An event needs its window and its kind of stage together. On 24 December the snow stage
        // gives the sleigh while the neon and dry stages give none.
        EXPECT_EQ(sky_event_possible(snow), c.xmas ? sky_sleigh : sky_none) << what;
        EXPECT_EQ(sky_event_possible(neon), c.newyear ? sky_fireworks : sky_none) << what;
        EXPECT_EQ(sky_event_possible(dry), sky_none) << what;
    }
}

TEST_F(Sky, TheHolidaysCheatOpensBothWindowsOnAnyDate) {
    sys_date_override(2026, 6, 15);
    holidays_cheat(true);
    EXPECT_TRUE(xmas_time());
    EXPECT_TRUE(newyear_time());
    EXPECT_EQ(sky_event_possible(stage_get(snow_stage())), sky_sleigh);
    EXPECT_EQ(sky_event_possible(stage_get(neon_stage())), sky_fireworks);
    // Gifts are placed while the stage is built, so the cheat has to be on before this call.
    track_build(snow_stage());
    EXPECT_FALSE(placed(true).empty()) << "gifts on the snow stage";
    holidays_cheat(false);
    EXPECT_FALSE(xmas_time());
}

// Besides the edges of the window, the cases take a dry stage on 24 December, which must stay
// without gifts, and a snow stage on 31 December, when only the other window is open.
TEST_F(Sky, GiftsLieOnSnowStagesOnlyInTheChristmasWindow) {
    const int gift = sprite_get("spr_gift");
    struct Case { int month, day; int stage; bool gifts; };
    const Case cases[] = {
        {12, 4, snow_stage(), false}, {12, 5, snow_stage(), true}, {12, 27, snow_stage(), true},
        {12, 28, snow_stage(), false}, {12, 24, dry_stage(), false}, {12, 31, snow_stage(), false},
    };
    for (const Case& c : cases) {
        sys_date_override(2026, c.month, c.day);
        // The date must be set before the build, which decides then whether gifts are laid.
        track_build(c.stage);
        int n = 0;
        for (const Placed& p : placed(true)) {
            if (p.egg != egg_gift) continue;
            ++n;
            EXPECT_EQ(p.spr, gift);
            EXPECT_GE(p.frm, 0);
            EXPECT_LE(p.frm, 2);
            // The sign of off is the side of the road, so the distance is checked without it: from
            // 1.2 up to but not including 1.5, left or right.
            EXPECT_GE(std::fabs(p.off), 1.2);
            EXPECT_LT(std::fabs(p.off), 1.5);
            // Gifts keep clear of the start and of the goal: both limits are themselves allowed
            // segments.
            EXPECT_GE(p.seg, eggs_first_seg);
            EXPECT_LE(p.seg, goal_seg - eggs_goal_margin);
        }
        if (c.gifts) {
            // The number of gifts varies from build to build, so only its range is fixed.
            EXPECT_GE(n, 7) << c.day << "." << c.month;
            EXPECT_LE(n, 16) << c.day << "." << c.month;
        } else {
            EXPECT_EQ(n, 0) << c.day << "." << c.month;
        }
    }
}

TEST_F(Sky, WaterEggsStandInTheWaterOnItsSide) {
    // A June date keeps the Christmas gifts out of the lists, so the eggs found here are those of
    // the water.
    sys_date_override(2026, 6, 15);
    const std::string sprites[] = {"spr_dolphin", "spr_whale", "spr_mermaid", "spr_sub"};
    // Both arrays are indexed by egg number, in step with sprites. Egg 2, the mermaid, must stand
    // from 1.9 up to but not including 2.15 from the middle of the road.
    const double lo[] = {2.2, 3.2, 1.9, 2.8}, hi[] = {4.0, 5.6, 2.15, 4.8};

    track_build(dry_stage());
    EXPECT_TRUE(placed(true).empty()) << "no water, no eggs";

    track_build(left_water_stage());
    const std::vector<Placed> left = placed(true);
    EXPECT_GE(left.size(), 2u);
    EXPECT_LE(left.size(), 5u);
    for (const Placed& p : left) {
        // These two stop the test instead of only noting a failure, since p.egg indexes the arrays
        // below.
        ASSERT_GE(p.egg, 0);
        ASSERT_LE(p.egg, 3);
        EXPECT_EQ(p.spr, sprite_get(sprites[p.egg]));
        EXPECT_LT(p.off, 0) << "water on the left";
        EXPECT_GE(-p.off, lo[p.egg]);
        EXPECT_LT(-p.off, hi[p.egg]);
        EXPECT_EQ(p.scl, 1);
    }

    std::set<int> sides;
    for (int b = 0; b < 12; ++b) {
        // The clock is moved before each build so that the eggs fall differently. Twelve builds
        // give both sides a chance to turn up, and the set keeps each side once.
        sys_clock_advance(37);
        track_build(both_water_stage());
        for (const Placed& p : placed(true)) sides.insert(p.off < 0 ? -1 : 1);
    }
    EXPECT_EQ(sides, (std::set<int>{-1, 1})) << "water on both sides: either side";
}

TEST_F(Sky, RebuildingMovesOnlyTheEggs) {
    sys_date_override(2026, 12, 24);
    const int st = snow_stage();
    track_build(st);
    const std::vector<Placed> scenery = placed(false), eggs = placed(true);
    // The first number drawn after the build shows where the stage's random sequence stands. If
    // placing eggs took numbers from it, a second build with other eggs could leave it elsewhere.
    const double after_first = rng_real(1);
    // One tick of the clock is enough to give the eggs new places.
    sys_clock_advance(1);
    track_build(st);
    EXPECT_EQ(placed(false), scenery);
    EXPECT_NE(placed(true), eggs);
    EXPECT_EQ(rng_real(1), after_first) << "the stage's own random sequence goes on untouched";
}

TEST_F(Sky, ASleighFlyingLeftCrossesTheSkyAndCountsOnlyInView) {
    sys_date_override(2026, 12, 24);
    const StageInfo snow = stage_get(snow_stage());
    // The direction differs from start to start, so the event is started again until the sleigh
    // flies left.
    do sky_event_start(sky_sleigh);
    while (sky.vx > 0);
    EXPECT_EQ(sky.x, 400);
    // From 400 to -80 are 480 pixels, and at 64 pixels a second that takes 7.5 s, the 450 steps
    // checked below.
    EXPECT_DOUBLE_EQ(sky.vx, -64);
    EXPECT_GE(sky.y, 16);
    EXPECT_LT(sky.y, 46);

    show_screen("race");
    eggs_seen = {};
    double last_x = sky.x;
    bool seen_outside = false;  // counted out of view, or not counted in view
    int steps = 0;
    while (sky.kind == sky_sleigh && steps < 1000) {
        // Kept from before the update, since the last update ends the event. Adding one more step
        // of vx then gives the point where the flight ended, -80.
        last_x = sky.x;
        // Cleared before every draw, so the flag tells about this one position and not about an
        // earlier one.
        eggs_seen = {};
        sky_event_draw();
        // The sleigh counts a little beyond the picture's edges too: at -39 it does, at -40 it no
        // longer does.
        const bool in_view = last_x > -40 && last_x < 360;
        if (eggs_seen[egg_sleigh] != in_view) seen_outside = true;
        sky_event_update(dt, snow);
        ++steps;
    }
    EXPECT_EQ(steps, 450) << "7.5 s";
    EXPECT_NEAR(last_x + sky.vx / 60, -80, 1e-6);
    EXPECT_FALSE(seen_outside);
    EXPECT_EQ(sky.kind, sky_none);
    // Ending an event also draws the wait for the next one, from 12 up to but not including 38 s.
    EXPECT_GE(sky.delay, 12);
    EXPECT_LT(sky.delay, 38);

    // In view, but on another screen than the race: not counted.
    sky_event_start(sky_sleigh);
    sky.x = 160;
    eggs_seen = {};
    show_screen("title");
    sky_event_draw();
    EXPECT_FALSE(eggs_seen[egg_sleigh]);
    show_screen("race");
    sky_event_draw();
    EXPECT_TRUE(eggs_seen[egg_sleigh]);
}

TEST_F(Sky, FireworksBurstUntilSixSecondsAndEndAtSeven) {
    sys_date_override(2026, 12, 31);
    const StageInfo neon = stage_get(neon_stage());
    sky_event_start(sky_fireworks);
    double last_added = -1;
    size_t n = 0, most = 0;
    int steps = 0;
    while (sky.kind == sky_fireworks && steps < 1000) {
        sky_event_update(dt, neon);
        ++steps;
        // Only a growing list shows a new burst. The time of the last growth tells when the event
        // stopped adding bursts.
        if (sky.bursts.size() > n) last_added = sky.t;
        n = sky.bursts.size();
        most = std::max(most, n);
        for (const SkyBurst& b : sky.bursts) {
            ASSERT_LE(b.t, sky_burst_life);
            ASSERT_GE(b.x, 20);
            ASSERT_LT(b.x, 300);
            ASSERT_GE(b.y, 12);
            ASSERT_LT(b.y, 74);
        }
    }
    EXPECT_EQ(steps, 420) << "7 s";
    EXPECT_GT(last_added, 5.5);
    // One step of slack, because sky.t is read after the update that added the burst.
    EXPECT_LT(last_added, 6.0 + dt);
    EXPECT_GE(most, 2u);
    EXPECT_TRUE(sky.bursts.empty()) << "the last bursts vanish with the event";
}

TEST_F(Sky, NothingRunsOrCountsDownWhereNoEventIsPossible) {
    sys_date_override(2026, 12, 24);
    sky_event_reset();
    EXPECT_GE(sky.delay, 5);
    EXPECT_LT(sky.delay, 19);
    const double delay = sky.delay;
    const StageInfo neon = stage_get(neon_stage());  // no fireworks before New Year's Eve
    // Thirty seconds, more than the longest first delay of 19 s, so a countdown running here by
    // mistake would have started an event.
    for (int i = 0; i < 60 * 30; ++i) sky_event_update(dt, neon);
    EXPECT_EQ(sky.kind, sky_none);
    EXPECT_EQ(sky.delay, delay);

    // The first sleigh starts once the delay has run out on a snow stage.
    const StageInfo snow = stage_get(snow_stage());
    int steps = 0;
    while (sky.kind == sky_none && steps < 60 * 30) {
        sky_event_update(dt, snow);
        ++steps;
    }
    EXPECT_EQ(sky.kind, sky_sleigh);
    // The steps taken must match the delay noted before the neon stage, to within one step. This
    // also shows that the time spent there was not counted.
    EXPECT_NEAR(steps * dt, delay, dt + 1e-9);
}

// Whole races on the given dates: the event shows over the stage, counts its egg and
// the save file keeps it. The frames go to dv_frames/ for looking at.
void frame(bool gas = false) {
    platform_steps_due();
    // A failed ASSERT here leaves only this helper, not the test that called it, so the caller
    // goes on.
    ASSERT_TRUE(platform_pump());
    if (gas) {
        ScriptEvent e;
        e.kind = ScriptEvent::press;
        e.code = 'Z';
        headless_feed(e);
    }
    game_step();
    game_draw();
}

// The run is set up before the race screen is created. The screen change is applied at once, so
// the stage's sprites can be read right after this call.
void open_race(int stage) {
    race_run_begin(RunMode::single, stage);
    screen_open(race_screen_create());
    screen_apply_pending();
}

TEST_F(Sky, TheSleighFliesOverTheSnowStageOnChristmasEve) {
    sys_date_override(2026, 12, 24);
    open_race(snow_stage());
    int f = 0;
    // Waits for the sleigh to be within 40 pixels of x 160 so that the saved picture shows it. The
    // frame limit ends the loop if it never comes.
    while (!(sky.kind == sky_sleigh && std::fabs(sky.x - 160) < 40) && f < 60 * 40) {
        // Gas is pressed only while the race state is driving, not before the start.
        frame(race.state == RaceState::driving);
        ++f;
    }
    ASSERT_EQ(sky.kind, sky_sleigh) << "within 40 s of the start";
    EXPECT_TRUE(image_save_png(test_frame_path("sky_sleigh_dec24.png"), gfx_frame()));
    EXPECT_TRUE(eggs_seen[egg_sleigh]);
    // With the flags cleared first, a set flag after loading can only come from the save file.
    eggs_seen = {};
    save_load();
    EXPECT_TRUE(eggs_seen[egg_sleigh]) << "saved when first seen";
    EXPECT_EQ(sky_eggs_seen_count(), int(std::count(eggs_seen.begin(), eggs_seen.end(), true)));
}

TEST_F(Sky, FireworksLightTheNeonCityOnNewYearsEve) {
    sys_date_override(2026, 12, 31);
    open_race(neon_stage());
    int f = 0;
    // Waits for three bursts at once so that the picture has something to show, for at most 60 s
    // of frames.
    while (!(sky.kind == sky_fireworks && sky.bursts.size() >= 3) && f < 60 * 60) {
        frame(race.state == RaceState::driving);
        ++f;
    }
    ASSERT_EQ(sky.kind, sky_fireworks);
    frame();
    EXPECT_TRUE(image_save_png(test_frame_path("sky_fireworks_dec31.png"), gfx_frame()));
    EXPECT_TRUE(eggs_seen[egg_firework]);
    eggs_seen = {};
    save_load();
    EXPECT_TRUE(eggs_seen[egg_firework]);
}

TEST_F(Sky, AWaterEggSeenFromTheRoadIsNotedAndSaved) {
    sys_date_override(2026, 6, 15);
    const int stage = left_water_stage();
    open_race(stage);
    const std::vector<Placed> eggs = placed(true);
    ASSERT_FALSE(eggs.empty());
    // The lists follow the order of the segments, so this is the first egg along the road.
    const Placed egg = eggs.front();
    eggs_seen = {};
    // The car thirty segments short of the egg, at rest.
    pl.pos = (egg.seg - 30) * road_seg_len;
    pl.speed = 0;
    // Drawn without a game step: the car stays where it was put, and the sighting comes from
    // drawing alone.
    race_draw();
    EXPECT_TRUE(eggs_seen[size_t(egg.egg)]);
    EXPECT_TRUE(image_save_png(test_frame_path("egg_seen.png"), gfx_frame()));
    EXPECT_EQ(sky_eggs_seen_count(), 1);
    eggs_seen = {};
    save_load();
    EXPECT_TRUE(eggs_seen[size_t(egg.egg)]);
    EXPECT_EQ(sky_eggs_seen_count(), 1);

    // From far away it is too small to count.
    eggs_seen = {};
    // An egg less than 200 segments from the start would give a negative position, so it is held
    // at 0.
    pl.pos = std::max(0.0, (egg.seg - 200) * road_seg_len);
    race_draw();
    EXPECT_FALSE(eggs_seen[size_t(egg.egg)]);
}

}  // namespace
