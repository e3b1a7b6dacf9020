// Tests of the road renderer on hand-laid roads: crests, tunnels and their clips, scenery,
// hidden extras, the rival, traffic lights and indicators, water, backdrops, and a frame
// that allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "road/render.h"
#include "road/road.h"

// Counts allocations while a test asks for it; the renderer must not allocate per frame.
namespace {
bool g_count_allocs = false;
long g_allocs = 0;
}  // namespace

// Not inlined, so the compiler does not pair malloc and free across the call sites.
[[gnu::noinline]] void* operator new(std::size_t n) {
    if (g_count_allocs) ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Colours chosen to be told apart in the frame.
constexpr Rgb c_road = 0x505050, c_road_d = 0x404040, c_grass = 0x20A020, c_grass_d = 0x108010;
constexpr Rgb c_water = 0x0000FF, c_sprite = 0xFF00FF, c_strip = 0xFFAA00;

Theme test_theme() {
    Theme th;
    th.id = "test";
    th.sky_top = 0x101080;
    th.sky_bot = 0x8080FF;
    th.sun = 0xFFFF00;
    th.road = c_road;
    th.road_d = c_road_d;
    th.grass = c_grass;
    th.grass_d = c_grass_d;
    th.rumble = 0xF0F0F0;
    th.rumble_d = 0xC00000;
    th.lane = 0xFFFFFF;
    th.fog = 0x8090A0;
    th.water = th.water_d = c_water;
    th.shore = th.shore_d = 0xE0D0A0;
    th.water_off = 1.55;
    th.shore_w = 0.38;
    th.has_water = true;
    return th;
}

int solid_sprite(const char* name, int w, int h, Rgb c) {
    Image img;
    img.resize(w, h, 0xFF000000u | c);
    return sprite_add(name, {img}, w / 2, h);
}

// ---- a recorder of the renderer's calls ----------------------------------------------------

enum class Kind { quad, wall, band, rect, circle, scaled, sprite, text, rows };
struct Call {
    Kind kind;
    Rgb c = 0;
    int spr = -1, frm = 0;
    double v[10] = {};
    std::string text;
};
std::vector<Call> calls;

void r_quad(Rgb c, double x1, double y1, double w1, double x2, double y2, double w2) {
    calls.push_back({Kind::quad, c, -1, 0, {x1, y1, w1, x2, y2, w2}, {}});
}
void r_wall(Rgb c, double x1, double y1a, double y1b, double x2, double y2a, double y2b) {
    calls.push_back({Kind::wall, c, -1, 0, {x1, y1a, y1b, x2, y2a, y2b}, {}});
}
void r_band(Rgb c, double y1, double xa1, double xb1, double y2, double xa2, double xb2) {
    calls.push_back({Kind::band, c, -1, 0, {y1, xa1, xb1, y2, xa2, xb2}, {}});
}
void r_rect(Rgb c, double x1, double y1, double x2, double y2) {
    calls.push_back({Kind::rect, c, -1, 0, {x1, y1, x2, y2}, {}});
}
void r_circle(Rgb c, double x, double y, double r) {
    calls.push_back({Kind::circle, c, -1, 0, {x, y, r}, {}});
}
void r_scaled(int spr, int frm, double scale, double x, double y, double ax, double ay, double clip_y,
              double alpha, double clip_top, double clip_left, double clip_right) {
    calls.push_back({Kind::scaled, 0, spr, frm, {scale, x, y, ax, ay, clip_y, alpha, clip_top, clip_left, clip_right}, {}});
}
void r_sprite(int spr, int frm, double x, double y, double scale) {
    calls.push_back({Kind::sprite, 0, spr, frm, {x, y, scale}, {}});
}
void r_text(double x, double y, std::string_view s, Rgb c, bool shadow) {
    calls.push_back({Kind::text, c, -1, shadow, {x, y}, std::string(s)});
}
void r_rows(int end) { calls.push_back({Kind::rows, 0, -1, 0, {double(end)}, {}}); }
const RenderSink recorder = {r_quad, r_wall, r_band, r_rect, r_circle, r_scaled, r_sprite, r_text, r_rows};

int count_calls(Kind k, Rgb c) {
    int n = 0;
    for (const Call& x : calls) n += x.kind == k && x.c == c;
    return n;
}
std::vector<const Call*> sprite_calls(int spr) {
    std::vector<const Call*> out;
    for (const Call& x : calls)
        if (x.kind == Kind::scaled && x.spr == spr) out.push_back(&x);
    return out;
}

class Render : public ::testing::Test {
protected:
    void SetUp() override {
        platform_init();  // the simulated clock
        sys_reset();
        sprite_reset();
        road_init();
        road_render_init();
        run = RunState{};
        calls.clear();
    }
    void TearDown() override {
        road_render_init();
        road_init();
        sprite_reset();
    }
    void record(const Theme& theme, double pos, double x = 0, std::span<RenderCar> cars = {}) {
        calls.clear();
        road_render_set_sink(&recorder);
        road_render(theme, pos, x, cars, &rv);
        road_render_set_sink(nullptr);
    }
    Theme th = test_theme();
    RenderRival rv;
};

// Flat for 10 segments, climbing to a crest at the far edge of segment 20, then falling
// away steeply into a low plain: from the start everything past the crest is hidden.
void lay_crest(int plain = 120) {
    for (int i = 0; i < 10; ++i) road_add_segment(0, 0);
    for (int i = 1; i <= 11; ++i) road_add_segment(0, 150.0 * i);
    for (int i = 1; i <= 10; ++i) road_add_segment(0, 1650 - 300.0 * i);
    for (int i = 0; i < plain; ++i) road_add_segment(0, -1350);
}
constexpr int crest_seg = 20;

uint32_t px(int x, int y) { return gfx_frame().at(x, y) & 0xFFFFFF; }

}  // namespace

TEST_F(Render, RoadBehindACrestIsOnlyProjected) {
    lay_crest();
    th.road = th.road_d = th.fog = c_road;  // road pixels keep one colour at any distance
    road_render(th, 0, 0);
    const int in_view = int(segs.size());
    EXPECT_EQ(road_render_stats.projected, in_view);
    // Drawn: the segments whose far edge rises above all nearer road (the nearest ones lie
    // below the screen); none of them beyond the crest.
    int visible = 0, top = frame_h, farthest = -1;
    for (const Segment& s : segs)
        if (s.p2.sy < top) ++visible, top = s.p2.sy, farthest = s.index;
    EXPECT_EQ(road_render_stats.drawn, visible);
    EXPECT_EQ(farthest, crest_seg);
    // Nothing of the road shows above the crest line.
    const int crest_row = segs[crest_seg].p2.sy;
    for (int y = 0; y < crest_row; ++y) EXPECT_NE(px(160, y), c_road) << "row " << y;
    EXPECT_EQ(px(160, crest_row + 2), c_road);

    record(th, 0, 0);
    EXPECT_EQ(count_calls(Kind::quad, c_road), visible);
}

TEST_F(Render, RoadBeyondADipNeverCoversNearerRoad) {
    // Over the crest the road dips out of sight and climbs a higher hill far off, whose
    // near edge projects below the crest line: it must not paint over the crest.
    lay_crest(10);
    for (int i = 1; i <= 40; ++i) road_add_segment(0, -1350 + 200.0 * i);
    road_add_road(0, 100, 0, 0, 0);
    fog_lut.fill(0);  // exact colours
    road_render(th, 0, 0);
    int first_far = -1;
    for (int i = crest_seg + 1; i < int(segs.size()) && first_far < 0; ++i)
        if (segs[size_t(i)].p2.sy < segs[size_t(i)].clip) first_far = i;
    ASSERT_GT(first_far, 0);
    const Segment& far = segs[size_t(first_far)];
    ASSERT_GT(far.p1.sy, far.clip);  // it reaches down past the crest line
    const Segment& crest = segs[crest_seg];
    for (int y = crest.p2.sy; y < std::min(far.p1.sy, crest.p1.sy); ++y)
        EXPECT_EQ(px(crest.p2.sx, y), crest.dark ? c_road_d : c_road) << "row " << y;
}

TEST_F(Render, SpriteBehindACrestIsCutAtTheCrestLine) {
    lay_crest();
    const int tall = solid_sprite("t_tall", 40, 400, c_sprite);
    road_add_sprite(25, tall, 0, 0);
    road_render(th, 0, 0);
    const int clip = int(segs[25].clip);
    EXPECT_EQ(clip, segs[crest_seg].p2.sy);
    int above = 0, below = 0;
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w; ++x)
            if (px(x, y) == c_sprite) (y < clip ? above : below)++;
    EXPECT_GT(above, 0);
    EXPECT_EQ(below, 0);
}

TEST_F(Render, HiddenTunnelStillNarrowsTheClipsBeyondIt) {
    lay_crest();
    for (int i = 23; i <= 30; ++i) segs[size_t(i)].tunnel = i == 23 ? TunnelKind::portal : TunnelKind::inside;
    const int wide = solid_sprite("t_wide", 200, 300, c_sprite);
    road_add_sprite(45, wide, 0, 0, 10);
    road_render(th, 0, 0);
    double tclip = -16000, txl = -16000, txr = 16000;
    for (int i = 23; i <= 30; ++i) {
        const SegmentPoint& p = segs[size_t(i)].p2;
        EXPECT_GE(p.sy, segs[size_t(i)].clip) << "segment " << i << " should be hidden";
        tclip = std::max(tclip, p.sy - p.scale * road_tunnel_height);
        txl = std::max(txl, p.sx - p.sw * road_tunnel_wall);
        txr = std::min(txr, p.sx + p.sw * road_tunnel_wall);
    }
    for (int i : {31, 45}) {
        EXPECT_DOUBLE_EQ(segs[size_t(i)].tclip, tclip);
        EXPECT_DOUBLE_EQ(segs[size_t(i)].txl, txl);
        EXPECT_DOUBLE_EQ(segs[size_t(i)].txr, txr);
    }
    EXPECT_EQ(segs[23].txl, -16000);  // only nearer tunnel segments count
    // The sprite shows only through the opening.
    int inside = 0;
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w; ++x) {
            if (px(x, y) != c_sprite) continue;
            ++inside;
            EXPECT_TRUE(x + 1 > txl && x < txr && y + 1 > tclip) << x << "," << y;
        }
    EXPECT_GT(inside, 0);
}

TEST_F(Render, DarkEndCapOnlyForATunnelRunningPastTheDrawDistance) {
    struct Case { int tunnel_end; bool cap; };  // tunnel covers segments 20 .. tunnel_end
    const Case cases[] = {
        {400, true},   // runs far past segment 239
        {240, true},   // the first segment past the view is still tunnel
        {239, false},  // ends on the last segment in view
        {100, false},  // ends well in view: the road beyond shows
    };
    for (const Case& c : cases) {
        road_reset();
        road_add_road(0, 500, 0, 0, 0);
        for (int i = 20; i <= c.tunnel_end; ++i) segs[size_t(i)].tunnel = i == 20 ? TunnelKind::portal : TunnelKind::inside;
        record(th, 0, 0);
        EXPECT_EQ(road_render_stats.end_cap, c.cap) << c.tunnel_end;
        EXPECT_EQ(count_calls(Kind::band, road_tunnel_dark), c.cap ? 1 : 0) << c.tunnel_end;
        EXPECT_EQ(road_render_stats.tunnels, std::min(c.tunnel_end, 239) - 20 + 1) << c.tunnel_end;
    }
    // Seen from inside, a tunnel whose end is in view lets the road beyond show through.
    road_reset();
    road_add_road(0, 500, 0, 0, 0);
    for (int i = 0; i <= 60; ++i) segs[size_t(i)].tunnel = i == 0 ? TunnelKind::portal : TunnelKind::inside;
    road_render(th, 2000, 0);
    int shown = 0;
    for (int i = 61; i < 120; ++i) {
        const Segment& s = segs[size_t(i)];
        if (s.p2.sy >= s.clip) continue;
        ++shown;
        const Rgb want = road_merge(s.dark ? c_road_d : c_road, th.fog, s.fog);
        EXPECT_EQ(px(s.p2.sx, s.p2.sy), want) << "segment " << i;
    }
    EXPECT_GT(shown, 3);
}

TEST_F(Render, HiddenExtraCountsFromFourteenPixelsWide) {
    road_add_road(0, 300, 0, 0, 0);
    const int w14 = solid_sprite("t_egg14", 14, 10, c_sprite);
    const int w13 = solid_sprite("t_egg13", 13, 10, c_sprite);
    const int w40 = solid_sprite("t_plain", 40, 10, c_sprite);
    road_render(th, 0, 0);
    // A size factor that makes the drawn scale exactly 1 on segment 20.
    const double unit = segs[20].p1.scale * road_sprite_scale;
    double scl = 1 / unit;
    for (int i = 0; i < 8 && unit * scl != 1.0; ++i) scl = std::nextafter(scl, unit * scl < 1 ? 2.0 : 0.0);
    ASSERT_EQ(unit * scl, 1.0);
    road_add_sprite(20, w14, 0, -1.5, scl, 3);
    road_add_sprite(20, w13, 0, 1.5, scl, 5);
    road_add_sprite(20, w40, 0, 2.5, scl);   // ordinary scenery reports nothing
    road_add_sprite(200, w14, 0, 0, 1, 6);   // tiny in the distance
    road_render(th, 0, 0);
    EXPECT_EQ(road_render_stats.eggs, 1u << 3);
}

TEST_F(Render, TailLightsOnlyInsideTunnels) {
    const int car = solid_sprite("t_car", 100, 60, 0x2040C0);
    for (int tunnel : {1, 0}) {
        road_reset();
        road_add_road(0, 300, 0, 0, 0);
        if (tunnel)
            for (int i = 10; i <= 100; ++i) segs[size_t(i)].tunnel = i == 10 ? TunnelKind::portal : TunnelKind::inside;
        std::vector<RenderCar> cars(1);
        cars[0] = RenderCar{true, 30 * 200 + 100, 0.3, car, 0, 1, 0};
        segs[30].cars.push_back(0);
        record(th, 0, 0, cars);
        EXPECT_EQ(count_calls(Kind::rect, 0xFF4030), tunnel ? 2 : 0) << tunnel;
        EXPECT_EQ(road_render_stats.cars, 1);
        // Its screen position: the top centre of the drawn car.
        const Segment& s = segs[30];
        const double size = (s.p1.scale + s.p2.scale) / 2 * road_sprite_scale * road_traffic_scale;
        EXPECT_NEAR(cars[0].sx, (s.p1.sx + s.p2.sx) / 2.0 + (s.p1.sw + s.p2.sw) / 2.0 * 0.3, 1e-9);
        EXPECT_NEAR(cars[0].sy, (s.p1.sy + s.p2.sy) / 2.0 - 60 * size, 1e-9);
    }
}

TEST_F(Render, IndicatorOnlyOnAFullyShownCarWhileBlinking) {
    const int car = solid_sprite("t_car", 100, 60, 0x2040C0);
    const int blinker = sprite_get("spr_blinker");
    struct Case { double fade; int dir; bool blink_on; bool active; int want; };
    const Case cases[] = {
        {1.0, 1, true, true, 1},
        {1.0, -1, true, true, 1},
        {0.99, 1, true, true, 0},  // fading out
        {1.0, 1, false, true, 0},  // off phase
        {1.0, 0, true, true, 0},   // not signalling
        {1.0, 1, true, false, 0},  // inactive cars are not drawn at all
    };
    road_add_road(0, 300, 0, 0, 0);
    segs[30].cars = {0, 7};  // 7 lies outside the list handed in and is skipped
    for (const Case& c : cases) {
        std::vector<RenderCar> cars(1);
        cars[0] = RenderCar{c.active, 30 * 200 + 50, 0, car, 0, c.fade, c.dir};
        run.blink_on = c.blink_on;
        record(th, 0, 0, cars);
        const auto drawn = sprite_calls(blinker);
        ASSERT_EQ(int(drawn.size()), c.want) << c.fade << " " << c.dir << " " << c.blink_on;
        EXPECT_EQ(int(sprite_calls(car).size()), c.active ? 1 : 0);
        if (c.want) {
            const auto body = sprite_calls(car);
            EXPECT_EQ(drawn[0]->v[1] > body[0]->v[1], c.dir > 0);  // on the side it turns to
            EXPECT_EQ(drawn[0]->v[6], 1);                          // unfaded
        }
    }
}

TEST_F(Render, RivalBesideThePlayerWithMarkerAndName) {
    road_add_road(0, 400, 0, 0, 0);
    const int car = solid_sprite("t_rival", 100, 60, 0x20C040);
    const int marker = solid_sprite("spr_marker", 10, 10, 0xFFFFFF);
    rv.spr = car;
    rv.x = 0.5;
    rv.name = "BOT";
    struct Case { bool active; double ahead, size; bool drawn; };
    const Case cases[] = {
        {true, 0, 1, true},             // level with the player: beside the player's car
        {true, 0, 0.82, true},          // a car drawn smaller: its marker shrinks with it
        {true, 0, 0.5, true},
        {false, 0, 1, false},
        {true, 260 * 200.0, 1, false},  // beyond the draw distance
        {true, -3000, 1, false},        // behind the camera's segment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        rv.active = c.active;
        rv.size = c.size;
        rv.pos = 1000 + c.ahead;
        record(th, 1000, 0);
        if (!c.drawn) {
            EXPECT_EQ(rv.sx, -1) << c.active << " " << c.ahead;
            EXPECT_TRUE(sprite_calls(car).empty());
            continue;
        }
        // Where the player's car stands: 1750 ahead of the camera.
        const double scale = road_cam_depth / road_rival_ahead;
        EXPECT_NEAR(rv.sy, 112 + scale * road_cam_height * 112, 1.0);
        EXPECT_NEAR(rv.sx, 160 + scale * road_half_width * 160 * 0.5, 1.0);
        EXPECT_NEAR(rv.scale, scale * road_sprite_scale * c.size, scale * road_sprite_scale * 0.01);
        const Call* m = nullptr;
        const Call* name = nullptr;
        for (const Call& x : calls) {
            if (x.kind == Kind::sprite && x.spr == marker) m = &x;
            if (x.kind == Kind::text && x.text == "BOT") name = &x;
        }
        ASSERT_TRUE(m && name);
        EXPECT_DOUBLE_EQ(m->v[0], rv.sx);
        EXPECT_DOUBLE_EQ(m->v[2], std::clamp(rv.scale * 1.6, 0.55, 1.2)) << "sized from the car's scale";
        EXPECT_LT(m->v[1], rv.sy - 60 * rv.scale);  // above the car
        EXPECT_LT(name->v[1], m->v[1]);                    // and the name above the marker
    }
}

TEST_F(Render, WaterAndShoreOnTheThemesSides) {
    struct Case { int side; int tunnel; bool left, right; };
    const Case cases[] = {
        {0, 0, false, false}, {-1, 0, true, false}, {1, 0, false, true},
        {2, 0, true, true},   {2, 1, false, false},
    };
    for (const Case& c : cases) {
        road_reset();
        road_add_road(0, 300, 0, 0, 0);
        for (int i = 0; i < 300 && c.tunnel; ++i) segs[size_t(i)].tunnel = i == 0 ? TunnelKind::portal : TunnelKind::inside;
        th.water_side = WaterSide(c.side);
        th.fog = c_water;  // water keeps its colour at any distance
        record(th, 0, 0);
        int left = 0, right = 0;
        for (const Call& x : calls)
            if (x.kind == Kind::band && x.c == c_water) (x.v[1] < 0 ? left : right)++;
        EXPECT_EQ(left > 0, c.left) << c.side << " " << c.tunnel;
        EXPECT_EQ(right > 0, c.right) << c.side << " " << c.tunnel;
        if (c.tunnel) continue;
        road_render(th, 0, 0);
        // Row 130 lies on road well in front; the screen edges are past the shore there.
        EXPECT_EQ(px(2, 130) == c_water, c.left) << c.side;
        EXPECT_EQ(px(317, 130) == c_water, c.right) << c.side;
        EXPECT_NE(px(160, 130), c_water);
    }
}

TEST_F(Render, HorizonFollowsTheSlopeUnderTheCamera) {
    struct Case { double rise; double horizon; };  // rise of the camera's segment, world units
    const Case cases[] = {{0, 112}, {20, 103}, {200, 86}, {-40, 130}, {-400, 138}};
    for (const Case& c : cases) {
        road_reset();
        road_add_segment(0, c.rise);
        road_add_road(0, 50, 0, 0, 0);
        record(th, 100, 0);
        std::vector<const Call*> rects;
        for (const Call& x : calls)
            if (x.kind == Kind::rect) rects.push_back(&x);
        ASSERT_GE(rects.size(), 7u);
        const Call& ground = *rects[6];  // six sky bands, then the ground
        EXPECT_DOUBLE_EQ(ground.v[1], c.horizon) << c.rise;
        EXPECT_EQ(ground.c, road_merge(c_grass, th.fog, 0.85));
    }
}

TEST_F(Render, BackdropStripsTileWithoutGapsAtAnyOffset) {
    th.bg_far = solid_sprite("t_strip", 70, 20, c_strip);
    th.bg_near = sprite_get("t_no_art");  // no art: skipped, not a hang
    for (double off : {0.0, 35.5, -12345.6, 98765.4, 1e15}) {
        gfx_clear(0);
        road_draw_background(th, off, off, 112);
        for (int x = 0; x < frame_w; ++x) ASSERT_EQ(px(x, 120), c_strip) << off << " x " << x;
        // bottom 16 rows below the horizon, so 20 - 16 above it
        EXPECT_NE(px(0, 107), c_strip);
        EXPECT_EQ(px(0, 108), c_strip);
        EXPECT_NE(px(0, 128), c_strip);
    }
}

TEST_F(Render, EndOfTheRoadProjectsOnlyWhatExists) {
    road_add_road(0, 100, 0, 0, 0);
    struct Case { double pos; int projected; };
    const Case cases[] = {{0, 100}, {90 * 200 + 50, 10}, {99 * 200, 1}, {1e6, 1}, {-500, 100}};
    for (const Case& c : cases) {
        for (Segment& s : segs) s.fog = -1;
        road_render(th, c.pos, 0);
        EXPECT_EQ(road_render_stats.projected, c.projected) << c.pos;
        int touched = 0;
        for (const Segment& s : segs) touched += s.fog >= 0;
        EXPECT_EQ(touched, c.projected) << c.pos;
    }
    road_reset();
    road_add_road(0, 400, 0, 0, 0);
    road_render(th, 0, 0);
    EXPECT_EQ(road_render_stats.projected, road_draw_dist);
    EXPECT_DOUBLE_EQ(segs[239].fog, fog_lut[239]);
}

TEST_F(Render, BendStaysSteadyAcrossSegmentBoundaries) {
    road_add_road(0, 10, 0, 0, 0);
    road_add_road(0, 200, 0, 2.5, 0);
    // The camera crosses from segment 29 into 30 on a steady bend: the far road must not jump.
    for (double edge : {30 * 200.0, 31 * 200.0}) {
        road_render(th, edge - 0.01, 0);
        const int before = segs[60].p1.sx;
        road_render(th, edge + 0.01, 0);
        EXPECT_LE(std::abs(segs[60].p1.sx - before), 1) << edge;
    }
    // And it bends: to the right for a positive curve.
    road_render(th, 30 * 200.0, 0);
    EXPECT_GT(segs[60].p1.sx, segs[40].p1.sx);
}

TEST_F(Render, AnimatedScenerySteppedByTheClock) {
    Image a, b, c;
    a.resize(8, 8, 0xFFFF0000);
    b.resize(8, 8, 0xFF00FF00);
    c.resize(8, 8, 0xFF0000FF);
    const int spr = sprite_add("t_anim", {a, b, c}, 4, 8);
    road_add_road(0, 100, 0, 0, 0);
    road_add_sprite(10, spr, 1, 1.5, 1, -1, 100);
    road_add_sprite(10, spr, 2, -1.5);  // still
    struct Case { double ms; int frame; };
    const Case cases[] = {{0, 1}, {99, 1}, {100, 2}, {250, 0}, {1000, 2}};
    double now = 0;
    for (const Case& k : cases) {
        sys_clock_advance(k.ms - now);
        now = k.ms;
        record(th, 0, 0);
        const auto drawn = sprite_calls(spr);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0]->frm, k.frame) << k.ms;
        EXPECT_EQ(drawn[1]->frm, 2);
    }
}

TEST_F(Render, AFrameAllocatesNothing) {
    lay_crest(300);
    for (int i = 40; i <= 120; ++i) segs[size_t(i)].tunnel = i == 40 ? TunnelKind::portal : TunnelKind::inside;
    segs[200].apron = 1.8;
    const int tree = solid_sprite("t_tree", 30, 60, 0x00FF00);
    const int car = solid_sprite("t_car", 100, 60, 0x2040C0);
    solid_sprite("spr_marker", 10, 10, 0xFFFFFF);
    solid_sprite("spr_blinker", 6, 6, 0xFFA000);
    for (int i = 0; i < 300; i += 3) road_add_sprite(i, tree, 0, i % 2 ? -1.6 : 1.6, 1, i % 9 == 0 ? 1 : -1, 50);
    std::vector<RenderCar> cars(3);
    for (int i = 0; i < 3; ++i) {
        cars[size_t(i)] = RenderCar{true, (12 + i * 30) * 200.0, 0.5, car, 0, 1, 1};
        segs[size_t(12 + i * 30)].cars.push_back(i);
    }
    rv = RenderRival{};
    rv.active = true;
    rv.pos = 500;
    rv.spr = car;
    rv.name = "SOMEONE WITH A LONG NAME";
    th.water_side = WaterSide::both;
    th.bg_far = solid_sprite("t_far", 64, 30, c_strip);
    for (double pos : {0.0, 3000.0, 9000.0}) {
        road_render(th, pos, 0.2, cars, &rv);  // the first frame may grow scratch buffers
        g_allocs = 0;
        g_count_allocs = true;
        road_render(th, pos, 0.2, cars, &rv);
        g_count_allocs = false;
        EXPECT_EQ(g_allocs, 0) << pos;
    }
}
