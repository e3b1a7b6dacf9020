// Tests of the segment list: laying road, scenery rules, lookup, projection, fog, and the
// clipping and drawing primitives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/gfx.h"
#include "platform/sprites.h"
#include "road/road.h"

namespace {

class Road : public ::testing::Test {
protected:
    void SetUp() override {
        sprite_reset();
        road_init();
    }
    void TearDown() override { road_init(); }
};

}  // namespace

TEST_F(Road, StraightFlatRoadAndStripes) {
    road_add_road(0, 90, 0, 0, 0);
    ASSERT_EQ(segs.size(), 90u);
    for (const Segment& s : segs) {
        int i = s.index;
        EXPECT_EQ(&segs[size_t(i)], &s);
        EXPECT_EQ(s.curve, 0);
        EXPECT_EQ(s.p1.wy, 0);
        EXPECT_EQ(s.p2.wy, 0);
        EXPECT_EQ(s.p1.wz, i * 200.0);
        EXPECT_EQ(s.p2.wz, (i + 1) * 200.0);
        EXPECT_EQ(s.dark, (i / 3) % 2 == 0) << i;
        EXPECT_TRUE(s.sprites.empty());
        EXPECT_EQ(s.tunnel, TunnelKind::open);
        EXPECT_EQ(s.tclip, -16000);
        EXPECT_EQ(s.txl, -16000);
        EXPECT_EQ(s.txr, 16000);
    }
    const bool first_nine[] = {true, true, true, false, false, false, true, true, true};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(segs[size_t(i)].dark, first_nine[i]) << i;
    road_reset();
    EXPECT_TRUE(segs.empty());
    EXPECT_EQ(road_last_y(), 0);
}

TEST_F(Road, SegmentsChainTheirHeights) {
    road_add_segment(0.5, 100);
    road_add_segment(-1, 40);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].p1.wy, 0);
    EXPECT_EQ(segs[0].p2.wy, 100);
    EXPECT_EQ(segs[1].p1.wy, 100);
    EXPECT_EQ(segs[1].p2.wy, 40);
    EXPECT_EQ(segs[1].curve, -1);
    EXPECT_EQ(road_last_y(), 40);
}

TEST_F(Road, BendAndHillEaseInHoldAndOut) {
    road_add_segment(0, 300);  // the hill starts from the last height, not from 0
    road_add_road(2, 3, 1, 4, 5);  // climbs 1000 over 6 segments
    ASSERT_EQ(segs.size(), 7u);
    struct Want { double curve, far_y; };
    const Want want[] = {
        {0, 300},                    // first segment of the call is flat
        {1, 300 + 66.98729810778065},
        {4, 300 + 250},
        {4, 300 + 500},
        {4, 300 + 750},
        {4, 300 + 933.0127018922193},  // ends short of 1300; the next call starts here
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(segs[i + 1].curve, want[i].curve, 1e-9) << i;
        EXPECT_NEAR(segs[i + 1].p2.wy, want[i].far_y, 1e-9) << i;
        EXPECT_EQ(segs[i + 1].p1.wy, segs[i].p2.wy) << i;
    }
    // Only a leave part: eases from the curve toward 0; an empty call adds nothing.
    road_add_road(0, 0, 0, 3, 7);
    EXPECT_EQ(segs.size(), 7u);
    road_add_road(0, 0, 3, 2, 0);
    ASSERT_EQ(segs.size(), 10u);
    EXPECT_NEAR(segs[7].curve, 2, 1e-12);
    EXPECT_NEAR(segs[8].curve, 1.5, 1e-12);
    EXPECT_NEAR(segs[9].curve, 0.5, 1e-12);
    EXPECT_NEAR(segs[9].p2.wy, 300 + 933.0127018922193, 1e-9);
}

TEST_F(Road, FindSegmentClamps) {
    road_add_road(0, 5, 0, 0, 0);
    struct Case { double z; int index; };
    const Case cases[] = {
        {-5, 0}, {0, 0}, {199.99, 0}, {200, 1}, {850, 4}, {999.9, 4}, {1000, 4}, {1e300, 4},
        {-1e300, 0}, {std::numeric_limits<double>::infinity(), 4},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(road_find_segment(c.z).index, c.index) << c.z;
    road_reset();
    EXPECT_EQ(road_find_segment(500).index, 0);  // no segments: a blank one, no crash
    EXPECT_TRUE(segs.empty());
}

TEST_F(Road, ProjectionKeepsTheCameraDistanceAtLeastOne) {
    struct Case { double wz, wy, cam_x, cam_z; double camz; int sx, sy, sw; };
    const Case cases[] = {
        // 1000 ahead, road 1400 below the camera: 295 px half-width.
        {1000, 0, 0, 0, 1000, 160, 244, 295},
        // the player at the right road edge sees the centre line one half-width left
        {1000, 0, 2200, 0, 1000, -135, 244, 295},
        // a crest 1400 up is at the horizon row
        {2000, 1400, 0, 1000, 1000, 160, 112, 295},
        // 0.5 behind the camera and exactly at it: camz 1, never zero or negative
        {999.5, 0, 0, 1000, 1, 160, 131683, 295363},
        {1000, 0, 0, 1000, 1, 160, 131683, 295363},
    };
    for (const Case& c : cases) {
        SegmentPoint p;
        p.wz = c.wz;
        p.wy = c.wy;
        road_project(p, c.cam_x, 1400, c.cam_z);
        EXPECT_DOUBLE_EQ(p.camz, c.camz) << c.wz;
        EXPECT_DOUBLE_EQ(p.scale, 0.83909963117728 / c.camz) << c.wz;
        EXPECT_EQ(p.sx, c.sx) << c.wz;
        EXPECT_EQ(p.sy, c.sy) << c.wz;
        EXPECT_EQ(p.sw, c.sw) << c.wz;
    }
}

TEST_F(Road, FogTable) {
    struct Case { int n; double fog; };
    const Case cases[] = {{0, 0}, {60, 0.231}, {120, 0.650}, {180, 0.906}, {239, 0.984}};
    for (const Case& c : cases) EXPECT_NEAR(fog_lut[size_t(c.n)], c.fog, 0.0005) << c.n;
    for (int n = 1; n < road_fog_len; ++n) EXPECT_GT(fog_lut[size_t(n)], fog_lut[size_t(n) - 1]);
}

TEST_F(Road, SpriteMedium) {
    struct Case { const char* name; int medium; };
    const Case cases[] = {
        {"spr_sail", 1},     {"spr_ship", 1},     {"spr_rock", 2},       {"spr_cliff", 2},
        {"spr_mesa", 2},     {"spr_gibrock", 2},  {"spr_snowpole", 2},   {"spr_pylon", 2},
        {"spr_lighthouse", 2}, {"spr_roadsign", 2}, {"spr_lamp", 2},     {"spr_palm", 0},
        {"spr_checkpoint", 0}, {"spr_house", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(road_sprite_medium(sprite_get(c.name)), c.medium) << c.name;
    EXPECT_EQ(road_sprite_medium(-1), 0);
    // Forgetting every sprite hands out new ids; the medium must follow the names.
    sprite_reset();
    for (int i = std::size(cases) - 1; i >= 0; --i) sprite_get(cases[i].name);
    sprite_get("spr_extra");
    for (const Case& c : cases) EXPECT_EQ(road_sprite_medium(sprite_get(c.name)), c.medium) << c.name;
}

TEST_F(Road, ScenerySidesOnWaterStages) {
    struct Case {
        int water; int seg; const char* spr; double off; int egg;
        bool placed; double off_after;
    };
    // The goal is segment 20 in every case.
    const Case cases[] = {
        {-1, 10, "spr_palm", -2.0, -1, true, 2.0},    // land scenery leaves the water side
        {-1, 24, "spr_palm", -2.0, -1, true, 2.0},    // up to 4 past the goal it still moves
        {-1, 25, "spr_palm", -2.0, -1, false, 0},     // beyond, it is dropped
        {-1, 10, "spr_palm", 2.0, -1, true, 2.0},     // dry side: stays
        {-1, 10, "spr_palm", -1.05, -1, true, -1.05}, // on the verge: stays
        {-1, 10, "spr_palm", -0.5, -1, true, -0.5},
        {1, 10, "spr_palm", 3.0, -1, true, -3.0},
        {1, 30, "spr_palm", 3.0, -1, false, 0},
        {2, 10, "spr_palm", -2.0, -1, false, 0},      // water on both sides: nowhere to go
        {2, 10, "spr_palm", 2.0, -1, false, 0},
        {2, 10, "spr_palm", 0.8, -1, true, 0.8},
        {0, 10, "spr_palm", -2.0, -1, true, -2.0},
        {-1, 10, "spr_sail", 4.0, -1, true, -4.0},    // boats go to the water
        {-1, 10, "spr_sail", -4.0, -1, true, -4.0},
        {1, 10, "spr_ship", -4.0, -1, true, 4.0},
        {2, 10, "spr_ship", 4.0, -1, true, 4.0},
        {0, 10, "spr_sail", 4.0, -1, false, 0},       // dry stage: no boats
        {0, 10, "spr_ship", -4.0, -1, false, 0},
        {-1, 10, "spr_lamp", -2.0, -1, true, -2.0},   // may stand anywhere
        {2, 40, "spr_lamp", 2.0, -1, true, 2.0},
        {-1, 40, "spr_lighthouse", -6.0, -1, true, -6.0},
        {2, 10, "spr_palm", -2.0, 3, true, -2.0},     // hidden extras stand where asked
        {0, 10, "spr_sail", 4.0, 0, true, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spr) + " water " + std::to_string(c.water) + " seg " +
                     std::to_string(c.seg) + " off " + std::to_string(c.off));
        road_reset();
        road_add_road(0, 50, 0, 0, 0);
        build_water = WaterSide(c.water);
        build_goal = 20;
        int spr = sprite_get(c.spr);
        road_add_sprite(c.seg, spr, 2, c.off, 1.5, c.egg, 120);
        const auto& list = segs[size_t(c.seg)].sprites;
        ASSERT_EQ(list.size(), c.placed ? 1u : 0u);
        if (!c.placed) continue;
        EXPECT_EQ(list[0].spr, spr);
        EXPECT_EQ(list[0].frm, 2);
        EXPECT_EQ(list[0].off, c.off_after);
        EXPECT_EQ(list[0].scl, 1.5);
        EXPECT_EQ(list[0].egg, c.egg);
        EXPECT_EQ(list[0].anim, 120);
    }
}

TEST_F(Road, TunnelsHoldOnlyCheckpointsAndOutOfRangeIsIgnored) {
    road_add_road(0, 6, 0, 0, 0);
    segs[2].tunnel = TunnelKind::portal;
    segs[3].tunnel = TunnelKind::inside;
    for (int seg : {2, 3}) {
        for (const char* name : {"spr_palm", "spr_lamp", "spr_sail"})
            road_add_sprite(seg, sprite_get(name), 0, 0.5);
        road_add_sprite(seg, sprite_get("spr_palm"), 0, 2.0, 1, 4);  // not even an extra
        road_add_sprite(seg, sprite_get("spr_checkpoint"), 0, 0);
        ASSERT_EQ(segs[size_t(seg)].sprites.size(), 1u) << seg;
        EXPECT_EQ(segs[size_t(seg)].sprites[0].spr, sprite_get("spr_checkpoint"));
    }
    road_add_sprite(4, sprite_get("spr_palm"), 0, 0.5);
    EXPECT_EQ(segs[4].sprites.size(), 1u);
    road_add_sprite(-1, sprite_get("spr_palm"), 0, 0.5);
    road_add_sprite(6, sprite_get("spr_palm"), 0, 0.5);
    size_t total = 0;
    for (const Segment& s : segs) total += s.sprites.size();
    EXPECT_EQ(total, 3u);
}

TEST(RoadScaled, ClippedRectangles) {
    // A 10 x 20 frame at scale 2 stood on (100, 150): drawn 20 x 40 from (90, 110).
    struct Case {
        const char* what; double scale, x, clip_y, alpha, clip_top, clip_left, clip_right;
        bool drawn; ScaledRect r;
    };
    const Case cases[] = {
        {"whole", 2, 100, 0, 1, -16000, -16000, 16000, true, {0, 0, 10, 20, 90, 110}},
        {"clip row below it", 2, 100, 200, 1, -16000, -16000, 16000, true, {0, 0, 10, 20, 90, 110}},
        {"lower half cut, not squashed", 2, 100, 130, 1, -16000, -16000, 16000, true,
         {0, 0, 10, 10, 90, 110}},
        {"hidden below the clip row", 2, 100, 110, 1, -16000, -16000, 16000, false, {}},
        {"clip row <= 0 cuts nothing", 2, 100, -50, 1, -16000, -16000, 16000, true,
         {0, 0, 10, 20, 90, 110}},
        {"upper half under a ceiling", 2, 100, 0, 1, 130, -16000, 16000, true, {0, 10, 10, 10, 90, 130}},
        {"ceiling and floor meet", 2, 100, 130, 1, 130, -16000, 16000, false, {}},
        {"left wall", 2, 100, 0, 1, -16000, 95, 16000, true, {2.5, 0, 7.5, 20, 95, 110}},
        {"right wall", 2, 100, 0, 1, -16000, -16000, 95, true, {0, 0, 2.5, 20, 90, 110}},
        {"walls meet", 2, 100, 0, 1, -16000, 100, 100, false, {}},
        {"sub-pixel", 0.05, 100, 0, 1, -16000, -16000, 16000, false, {}},
        {"off the right of the screen", 2, 331, 0, 1, -16000, -16000, 16000, false, {}},
        {"off the left of the screen", 2, -11, 0, 1, -16000, -16000, 16000, false, {}},
        {"touching the left edge", 2, -10, 0, 1, -16000, -16000, 16000, true, {0, 0, 10, 20, -20, 110}},
        {"invisible", 2, 100, 0, 0, -16000, -16000, 16000, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScaledRect r;
        bool drawn = draw_scaled_rect(10, 20, c.scale, c.x, 150, -0.5, -1, c.clip_y, c.alpha,
                                      c.clip_top, c.clip_left, c.clip_right, r);
        ASSERT_EQ(drawn, c.drawn);
        if (!drawn) continue;
        EXPECT_DOUBLE_EQ(r.src_x, c.r.src_x);
        EXPECT_DOUBLE_EQ(r.src_y, c.r.src_y);
        EXPECT_DOUBLE_EQ(r.src_w, c.r.src_w);
        EXPECT_DOUBLE_EQ(r.src_h, c.r.src_h);
        EXPECT_DOUBLE_EQ(r.dst_x, c.r.dst_x);
        EXPECT_DOUBLE_EQ(r.dst_y, c.r.dst_y);
    }
    // Centred vertically (ay -0.5) and a frame of zero size.
    ScaledRect r;
    ASSERT_TRUE(draw_scaled_rect(10, 20, 1, 50, 50, -0.5, -0.5, 0, 1, -16000, -16000, 16000, r));
    EXPECT_DOUBLE_EQ(r.dst_x, 45);
    EXPECT_DOUBLE_EQ(r.dst_y, 40);
    EXPECT_FALSE(draw_scaled_rect(0, 0, 3, 50, 50, -0.5, -1, 0, 1, -16000, -16000, 16000, r));
}

namespace {

class RoadDraw : public ::testing::Test {
protected:
    void SetUp() override {
        sprite_reset();
        gfx_init();
        gfx_set_target(GfxTarget::frame);
        gfx_clear(0x000000);
    }
    static Rgb px(int x, int y) { return gfx_frame().at(x, y) & 0xFFFFFF; }
};

}  // namespace

TEST_F(RoadDraw, QuadsFillTheirCorners) {
    // Each shape is probed just inside its four corners and just outside two edges: a
    // wrong vertex order draws a bow-tie that misses a corner.
    struct Probe { int x, y; bool inside; };
    struct Case { const char* what; void (*draw)(); std::vector<Probe> probes; };
    const Case cases[] = {
        {"quad", [] { draw_quad(0xFF0000, 160, 200, 100, 160, 100, 20); },
         {{62, 198, true}, {257, 198, true}, {142, 102, true}, {177, 102, true},
          {160, 150, true}, {130, 102, false}, {160, 205, false}}},
        {"wall", [] { draw_wall(0xFF0000, 40, 200, 100, 120, 180, 150); },
         {{42, 195, true}, {42, 105, true}, {117, 177, true}, {117, 153, true},
          {118, 120, false}, {30, 150, false}}},
        {"band", [] { draw_band(0xFF0000, 200, 20, 300, 100, 140, 180); },
         {{23, 198, true}, {296, 198, true}, {142, 102, true}, {177, 102, true},
          {100, 110, false}, {160, 95, false}}},
    };
    for (const Case& c : cases) {
        gfx_clear(0x000000);
        c.draw();
        for (const Probe& p : c.probes)
            EXPECT_EQ(px(p.x, p.y) == 0xFF0000, p.inside) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST_F(RoadDraw, SpriteHalfBelowTheClipKeepsItsUpperHalf) {
    // Four rows of distinct colours; at scale 4 each row is 4 screen rows tall.
    const Rgb rows[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    Image img;
    img.resize(2, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) img.at(x, y) = 0xFF000000 | rows[y];
    int spr = sprite_add("spr_test_bars", {img}, 0, 0);
    // Stood on (100, 116): drawn over x 96..103, y 100..115; the clip row 108 hides the
    // lower half, which must be cut away, not squeezed into the upper half.
    draw_scaled(spr, 0, 4, 100, 116, -0.5, -1, 108);
    for (int y = 100; y < 104; ++y) EXPECT_EQ(px(98, y), rows[0]) << y;
    for (int y = 104; y < 108; ++y) EXPECT_EQ(px(98, y), rows[1]) << y;
    for (int y = 108; y < 118; ++y) EXPECT_EQ(px(98, y), 0u) << y;
    EXPECT_EQ(px(95, 102), 0u);
    EXPECT_EQ(px(96, 102), rows[0]);
    EXPECT_EQ(px(103, 102), rows[0]);
    EXPECT_EQ(px(104, 102), 0u);
    // Completely hidden, sub-pixel and unknown sprites draw nothing.
    gfx_clear(0x000000);
    draw_scaled(spr, 0, 4, 100, 116, -0.5, -1, 100);
    draw_scaled(spr, 0, 0.2, 100, 116, -0.5, -1, 0);
    draw_scaled(-1, 0, 4, 100, 116, -0.5, -1, 0);
    draw_scaled(sprite_get("spr_no_art"), 0, 4, 100, 116, -0.5, -1, 0);
    for (int y = 90; y < 120; ++y)
        for (int x = 90; x < 110; ++x) ASSERT_EQ(px(x, y), 0u) << x << "," << y;
}
