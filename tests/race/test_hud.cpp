// The race HUD's rules (blinking, what shows when, gauges, progress) and the route map.
#include <algorithm>
#include <vector>

#include "core/font.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "race/hud.h"
#include "race_fixture.h"
#include "road/road.h"

TEST(HudRules, ClockTurnsRedAndWhiteFromFiveSeconds) {
    struct Case { double t; Rgb c; };
    for (const Case c : {Case{20, 0xFFE278}, Case{5.01, 0xFFE278}, Case{5.0, 0xFF5050},
                         Case{4.9, 0xFFFFFF}, Case{4.8, 0xFF5050}, Case{0.1, 0xFF5050}, Case{0, 0xFF5050}}) {
        EXPECT_EQ(hud_clock_colour(c.t), c.c) << c.t;
    }
}

TEST(HudRules, BlinkPairsFollowTheMillisecondClock) {
    struct Case { double count, ms; int frame; };
    for (const Case c : {Case{3, 0, 0}, Case{2.5, 459, 0}, Case{2.5, 460, 1}, Case{1.0, 200, 3},
                         Case{0.5, 399, 3}, Case{0.5, 400, 2}, Case{0, 0, 4}, Case{-0.7, 130, 5}}) {
        EXPECT_EQ(starter_frame(c.count, c.ms), c.frame) << c.count << " at " << c.ms;
    }
}

TEST(HudRules, PromptShowsFrom4_2ForSixTenthsOfEverySecond) {
    struct Case { double panel_t; bool shown; };
    for (const Case c : {Case{5, false}, Case{4.25, false}, Case{4.2, false}, Case{4.19, true},
                         Case{3.85, false}, Case{3.6, false}, Case{3.59, true}, Case{3.0, true}, Case{0.1, true}}) {
        EXPECT_EQ(hud_prompt_visible(c.panel_t), c.shown) << c.panel_t;
    }
}

class HudTest : public RaceTest {};

TEST_F(HudTest, MultiplierOnlyAboveOne) {
    struct Case { int mode, difficulty; bool shown; };
    // Mode 2 hides the multiplier even at difficulty 2, so the difficulty alone does not decide.
    for (const Case c : {Case{0, 0, false}, Case{0, 1, true}, Case{1, 2, true}, Case{2, 2, false}}) {
        run.mode = RunMode(c.mode);
        run.difficulty = c.difficulty;
        EXPECT_EQ(hud_multiplier_shown(), c.shown) << c.mode << " " << c.difficulty;
    }
}

TEST_F(HudTest, TurboGaugeStates) {
    open_race();
    struct Case { double turbo, chg, ms, fill; Rgb colour; std::string_view tag; };
    // While turbo is left, the fill is turbo over 10, so 2.5 gives 0.25; otherwise it is the
    // charge itself. Only at full charge do the rows vary the clock, where 100 and 300 ms give two
    // colours.
    const Case cases[] = {
        {10, 0, 0, 1, 0xFF783C, "msg_turbo"},
        {2.5, 0, 0, 0.25, 0xFF783C, "msg_turbo"},
        {0, 1, 100, 1, 0xFFE878, "msg_ready"},
        {0, 1, 300, 1, 0xFFA83C, "msg_ready"},
        {0, 0, 0, 0, 0x5A78AA, ""},
        {0, 0.5, 0, 0.5, 0xADAA82, ""},
    };
    for (const Case& c : cases) {
        pl.turbo = c.turbo;
        pl.turbo_chg = c.chg;
        const HudTurbo g = hud_turbo_gauge(c.ms);
        EXPECT_DOUBLE_EQ(g.fill, c.fill) << c.turbo << " " << c.chg;
        EXPECT_EQ(g.colour, c.colour) << c.turbo << " " << c.chg;
        EXPECT_EQ(g.tag, c.tag);
    }
}

TEST_F(HudTest, ProgressBarNear94PercentAtTheGoal) {
    open_race();
    ASSERT_GT(goal_seg, 0);
    // A segment is 200 position units long, so this puts the car at the start of the goal segment.
    pl.pos = goal_seg * 200.0;
    EXPECT_NEAR(hud_progress(), double(goal_seg) / double(segs.size()), 1e-12);
    EXPECT_NEAR(hud_progress(), 0.94, 0.01);
    // Far beyond the road's end the progress must stop at 1, or the fill would run out of its bar.
    pl.pos = 1e9;
    EXPECT_EQ(hud_progress(), 1.0);
    // The drawn fill ends where p says: about column 306 at the goal.
    pl.pos = goal_seg * 200.0;
    gfx_clear(0x204020);
    hud_draw();
    const Image& f = gfx_frame();
    // The bar starts at column 232 and is 79 wide. At 0.94 that is 232 + int(74.26) = 306, so the
    // last filled column is end - 1.
    const int end = 232 + int(79 * hud_progress());
    EXPECT_EQ(f.at(end - 1, 28) & 0xFFFFFF, 0xFFFFFFu);
    // Past the fill the ground shows, under the same dark band as beside the bar.
    EXPECT_EQ(f.at(end + 2, 28), f.at(220, 28));
    // Without this, the comparison above would also pass if both pixels were white.
    EXPECT_NE(f.at(end + 2, 28) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(HudTest, ForkSignsOnlyInTheLastStretchOfACupStage) {
    struct Case { int mode, stage, seg_from_goal; double x; bool shown; Rgb left, right; };
    constexpr Rgb on = 0xFFF0A0, off = 0x96A5C3;
    // The window runs from 280 segments before the goal up to the goal segment itself. A side
    // lights only strictly beyond a third of the road's half width, as the -1/3 row shows.
    const Case cases[] = {
        {0, 0, -281, 0, false, 0, 0},   // too early
        {0, 0, -280, 0, true, off, off},
        {0, 0, -100, -0.4, true, on, off},
        {0, 3, -1, 0.5, true, off, on},
        {0, 3, 0, -1.0 / 3, true, off, off},  // on the line between thirds: neither side
        {0, 0, 2, 0, false, 0, 0},      // behind the goal
        {0, 12, -100, 0, false, 0, 0},  // last level: no fork
        {1, 0, -100, 0, false, 0, 0},
        {2, 0, -100, 0, false, 0, 0},
        {3, 0, -100, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        open_race(c.mode, c.stage);
        // goal_seg is read after open_race, so the offset counts from the goal of the stage just
        // opened.
        pl.pos = (goal_seg + c.seg_from_goal) * 200.0;
        pl.x = c.x;
        const HudForkSigns f = hud_fork_state();
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stage " << c.stage << " at " << c.seg_from_goal);
        EXPECT_EQ(f.shown, c.shown);
        // For hidden signs the stages and colours are not checked; the zeros in those rows are
        // fillers.
        if (!c.shown) continue;
        EXPECT_EQ(f.left, stage_next(c.stage, 0));
        EXPECT_EQ(f.right, stage_next(c.stage, 1));
        EXPECT_EQ(f.left_col, c.left);
        EXPECT_EQ(f.right_col, c.right);
    }
}

TEST_F(HudTest, StartingLightsOnlyDuringTheCountdown) {
    open_race();
    const int starter = sprite_get("spr_starter");
    ASSERT_TRUE(sprite_has_art(starter));
    // Count the starter's own colours inside its box in the frame.
    auto lights_drawn = [] {
        gfx_clear(0x000000);
        hud_draw();
        const Image& f = gfx_frame();
        int lit = 0;
        // On the black ground any other colour counts as lit, so the later zero also demands that
        // no other HUD part draws in this box.
        for (int y = 120; y < 200; ++y)
            for (int x = 60; x < 140; ++x) lit += (f.at(x, y) & 0xFFFFFF) != 0;
        return lit;
    };
    EXPECT_GT(lights_drawn(), 50);
    skip_countdown();
    EXPECT_EQ(lights_drawn(), 0);
}

TEST(RouteMap, LitLinesAndNodeTints) {
    const std::vector<int> path{0, 2, 5, 9, 14};
    int lit = 0;
    for (int s = 0; s < 10; ++s)
        for (int b = 0; b < 2; ++b) lit += route_line_lit(path, s, stage_next(s, b));
    // Five stages in a row are joined by four lines: 0-2, 2-5, 5-9 and 9-14.
    EXPECT_EQ(lit, 4);
    EXPECT_TRUE(route_line_lit(path, 5, 9));
    EXPECT_FALSE(route_line_lit(path, 5, 8));
    EXPECT_FALSE(route_line_lit(path, 2, 9));  // both on the path, but not one after the other
    EXPECT_FALSE(route_line_lit({}, 0, 1));

    int gold = 0, white = 0;
    for (int s = 0; s < 15; ++s) {
        const Rgb t = route_node_tint(path, 14, s);
        gold += t == 0xFFDC64;
        white += t == 0xFFFFFF;
    }
    // Stage 14 is on the path and is also the current one; gold wins over white there, which
    // leaves four white nodes.
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(white, 4);
    for (int s = 0; s < 15; ++s) EXPECT_EQ(route_node_tint({}, -1, s), 0x5A6482u);
}

TEST_F(HudTest, RouteMapDrawsTheLitLineInGold) {
    const std::vector<int> path{0, 2};
    gfx_clear(0x000000);
    route_map_draw(160, 100, path, 2);
    const Image& f = gfx_frame();
    // A row between stage 0 and level 1: the right branch (to 2) is lit, the left faint.
    const int y = 107;
    bool gold_right = false, gold_left = false, faint_left = false;
    for (int x = 161; x < 178; ++x) gold_right |= (f.at(x, y) & 0xFFFFFF) == 0xFFDC64;
    for (int x = 143; x < 160; ++x) {
        const uint32_t c = f.at(x, y) & 0xFFFFFF;
        gold_left |= c == 0xFFDC64;
        // White at 35 % has a blue part of about 0x59, below the 0xA0 limit. Gold's 0x64 passes
        // too, so gold_left has to be checked separately.
        faint_left |= c != 0 && (c & 0xFF) < 0xA0;  // white at 35 % over black
    }
    EXPECT_TRUE(gold_right);
    EXPECT_FALSE(gold_left);
    EXPECT_TRUE(faint_left);
}
