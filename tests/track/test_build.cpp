// Track builder: the stage layout, the markers and apron, the random road, the tunnel and
// its dip, and rebuilding a stage exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "track_fixture.h"

#include "core/game.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "road/road.h"
#include "track/build.h"
#include "track/catalogue.h"

namespace {

constexpr int cup_usa = 0, cup_germany = 1, cup_nordics = 2;

class Build : public TrackTest {};

// Road from fork_start on: straight, and level from `level_from` on (the tunnel's dip
// reaches into the fork straight on one stage).
void expect_straight_tail(int level_from, const char* what) {
    const double y = segs[size_t(level_from)].p1.wy;
    for (size_t i = size_t(fork_start); i < segs.size(); ++i) {
        ASSERT_EQ(segs[i].curve, 0) << what << " segment " << i;
        if (int(i) >= level_from) {
            ASSERT_EQ(segs[i].p1.wy, y) << what << " segment " << i;
            ASSERT_EQ(segs[i].p2.wy, y) << what << " segment " << i;
        }
    }
}

// Every edge meets its neighbour, every segment sits at its place in the list.
void expect_continuous(const char* what) {
    for (size_t i = 0; i < segs.size(); ++i) {
        ASSERT_EQ(segs[i].index, int(i)) << what;
        if (i > 0) {
            ASSERT_EQ(segs[i].p1.wy, segs[i - 1].p2.wy) << what << " segment " << i;
        }
    }
}

TEST_F(Build, EveryCatalogueStageHasTheFixedLayout) {
    for (int c = 0; c < cup_count(); ++c) {
        track_use_cup(c);
        for (int s = 0; s < stage_count; ++s) {
            std::string what = cup_name(c) + " stage " + std::to_string(s);
            StageInfo st = track_build(s);
            ASSERT_TRUE(st.shape.has_value()) << what;
            EXPECT_EQ(st.idx, s);
            ASSERT_EQ(segs.size(), 4145u) << what;
            EXPECT_EQ(fork_start, 3665) << what;
            EXPECT_EQ(goal_seg, 3885) << what;
            EXPECT_EQ(build_goal, 3885) << what;
            EXPECT_EQ(build_water, WaterSide::none) << what;
            EXPECT_EQ(cp_segs, (std::array<int, 5>{648, 1295, 1943, 2590, 3238})) << what;

            for (int i = 0; i < track_start_len; ++i) {
                ASSERT_EQ(segs[size_t(i)].curve, 0) << what;
                ASSERT_EQ(segs[size_t(i)].p2.wy, 0) << what;
            }
            // The body carries the samples themselves at its two ends, and its first
            // segment rises by slope 0 x 200.
            const StageShape& sh = *st.shape;
            EXPECT_EQ(segs[90].curve, sh.curves[0]) << what;
            EXPECT_EQ(segs[3664].curve, sh.curves[143]) << what;
            EXPECT_EQ(segs[90].p2.wy - segs[90].p1.wy, sh.slopes[0] * 200) << what;
            EXPECT_NEAR(segs[3664].p2.wy - segs[3664].p1.wy, sh.slopes[143] * 200, 1e-9) << what;
            // Halfway between samples 71 and 72 (segment 90 + 1787 sits at p = 71.5).
            EXPECT_NEAR(segs[90 + 1787].curve, (sh.curves[71] + sh.curves[72]) / 2, 1e-9) << what;

            expect_continuous(what.c_str());
            bool tunnel = st.feature == "oeresund";
            expect_straight_tail(tunnel ? 3830 : fork_start, what.c_str());
        }
    }
}

TEST_F(Build, ApronRampsUpHoldsAndRampsDown) {
    track_build(4);
    const int g = goal_seg;
    struct Case { int at; double apron; };
    const Case cases[] = {
        {-1, 0},  {0, 1},      {12, 2.2},  {24, 3.4},  {100, 3.4},
        {190, 3.4}, {210, 2.2}, {220, 1.6}, {230, 1},   {231, 0}, {259, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(segs[size_t(g + c.at)].apron, c.apron, 1e-12) << "goal + " << c.at;
    for (int i = 0; i < g; ++i) ASSERT_EQ(segs[size_t(i)].apron, 0) << i;
}

bool has_sprite(int seg, const char* spr, int frm, double off, double scl) {
    int id = sprite_get(spr);
    for (const RoadSprite& r : segs[size_t(seg)].sprites)
        if (r.spr == id && r.frm == frm && std::fabs(r.off - off) < 1e-12 &&
            std::fabs(r.scl - scl) < 1e-12 && r.egg == -1 && r.anim == 0)
            return true;
    return false;
}

// Markers stand where asked, also on a stage with water on the right, where the rest area
// would be moved across the road if the water rules still applied.
TEST_F(Build, MarkersStandWhereAskedOnAnyStage) {
    struct Marker { int seg; bool from_goal; const char* spr; int frm; double off, scl; };
    const Marker markers[] = {
        {14, false, "spr_gate", 0, 0, 1.3},
        {648, false, "spr_checkpoint", 0, 0, 1.4},
        {1295, false, "spr_checkpoint", 0, 0, 1.4},
        {1943, false, "spr_checkpoint", 0, 0, 1.4},
        {2590, false, "spr_checkpoint", 0, 0, 1.4},
        {3238, false, "spr_checkpoint", 0, 0, 1.4},
        {0, true, "spr_gate", 1, 0, 1.3},
        {105, true, "spr_diner", 0, 2.35, 1},
        {82, true, "spr_traffic_car", 1, 2.05, 1},
        {92, true, "spr_traffic_car", 4, 2.65, 1},
        {116, true, "spr_traffic_car", 3, 2.1, 1},
        {126, true, "spr_traffic_truck", 0, 2.85, 1},
    };
    struct Stage { int cup, stage; };
    const Stage stages[] = {{cup_germany, 0}, {cup_usa, 0}, {cup_usa, 13}, {cup_nordics, 0}};
    for (const Stage& s : stages) {
        track_use_cup(s.cup);
        StageInfo st = track_build(s.stage);
        const int g = goal_seg;
        for (const Marker& m : markers) {
            int seg = m.from_goal ? g + m.seg : m.seg;
            EXPECT_TRUE(has_sprite(seg, m.spr, m.frm, m.off, m.scl))
                << st.name << ": " << m.spr << " on " << seg;
        }
        for (int d = 16; d <= 224; d += 26)
            EXPECT_TRUE(has_sprite(g + d, "spr_lamp", 0, -1.4, 1)) << st.name << " lamp " << d;
        EXPECT_FALSE(has_sprite(g + 250, "spr_lamp", 0, -1.4, 1)) << st.name;
        EXPECT_EQ(build_water, WaterSide::none);
    }
}

// A stage whose shape is missing: the current cup's copy of it is dropped.
StageInfo build_without_shape(int cup, int stage) {
    track_use_cup(cup);
    stage_shapes[size_t(stage)].reset();
    return track_build(stage);
}

// The fork, goal, run-out, checkpoints and markers follow the body wherever it ends.
TEST_F(Build, StageWithoutShapeLaysItsTailAfterTheRandomBody) {
    StageInfo st = build_without_shape(cup_usa, 3);
    ASSERT_FALSE(st.shape.has_value());
    ASSERT_GT(fork_start, 3665) << "this stage's last piece should run past the target";
    EXPECT_EQ(goal_seg, fork_start + 220);
    EXPECT_EQ(int(segs.size()), goal_seg + 260);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(cp_segs[size_t(k - 1)], int(std::lround(goal_seg * k / 6.0 + 1e-9)));
    expect_continuous("random road");
    expect_straight_tail(fork_start, "random road");
    EXPECT_TRUE(has_sprite(goal_seg, "spr_gate", 1, 0, 1.3));
    EXPECT_EQ(segs[size_t(goal_seg + 24)].apron, 3.4);
    EXPECT_TRUE(has_sprite(goal_seg + 105, "spr_diner", 0, 2.35, 1));
}

// Every piece of every stage's random road, decoded from the stage's seed by the draw
// order kind, len, hlen, curve with its sign, hill with its sign; the body ends with the
// first piece that reaches the target.
TEST_F(Build, RandomRoadPiecesFollowTheirKind) {
    bool seen[7] = {};
    for (int stage = 0; stage < stage_count; ++stage) {
        StageInfo st = build_without_shape(cup_usa, stage);
        rng_seed(uint32_t(4711 + 137 * stage));
        int start = track_start_len;
        double y = 0;
        while (start < 3665) {
            int kind = rng_int(6);
            const int lens[] = {25, 50, 50, 100}, hlens[] = {50, 100};
            const int curs[] = {2, 3, 4, 5, 6}, hils[] = {20, 30, 40, 60};
            int len = lens[rng_int(3)], hlen = hlens[rng_int(1)];
            double cur = curs[rng_int(4)] * st.curviness * (rng_int(1) == 0 ? -1 : 1);
            double hil = hils[rng_int(3)] * st.hilliness * (rng_int(1) == 0 ? -1 : 1);
            // One stretch of road_add_road: entry length, segment count, held curve, rise
            // in segment lengths. Single pieces leave the second stretch empty.
            struct Stretch { int enter, count; double curve, rise; };
            struct Piece { Stretch a, b; };
            const double up = std::fabs(hil);
            const Piece pieces[] = {
                {{len, 3 * len, 0, 0}, {}},
                {{len, 3 * len, cur, 0}, {}},
                {{hlen, 3 * hlen, 0, hil}, {}},
                {{hlen, 3 * hlen, cur, hil}, {}},
                {{hlen, 3 * hlen, cur, hil * 0.5}, {hlen, 3 * hlen, -cur, hil * 0.5}},
                {{hlen, 3 * hlen, cur * 0.5, up}, {hlen, 3 * hlen, cur * 0.5, -up}},
                {{len, 3 * len, cur * 0.4, 0}, {}},
            };
            seen[kind] = true;
            for (const Stretch& p : {pieces[kind].a, pieces[kind].b}) {
                if (p.count == 0) break;
                ASSERT_LE(start + p.count, int(segs.size()));
                SCOPED_TRACE("stage " + std::to_string(stage) + " kind " +
                             std::to_string(kind) + " at " + std::to_string(start));
                ASSERT_EQ(segs[size_t(start)].curve, 0);
                ASSERT_NEAR(segs[size_t(start + p.enter)].curve, p.curve, 1e-12);
                // A stretch starts flat and ends just short of its full rise.
                ASSERT_EQ(segs[size_t(start)].p2.wy, y);
                double full = y + 200 * p.rise;
                y = segs[size_t(start + p.count - 1)].p2.wy;
                ASSERT_NEAR(y, full, up * 2 + 1e-9);
                start += p.count;
            }
        }
        EXPECT_EQ(fork_start, start) << "stage " << stage;
    }
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(seen[k]) << "no piece of kind " << k;
}

struct Snapshot {
    std::vector<Segment> segs;
    std::array<int, 5> cps;
    int fork, goal;
};

Snapshot take() { return {segs, cp_segs, fork_start, goal_seg}; }

// Same segments and (unless road_only) the same scenery; the hidden extras are left out,
// they land somewhere new on every build.
void expect_same(const Snapshot& a, const Snapshot& b, const char* what, bool road_only = false) {
    ASSERT_EQ(a.segs.size(), b.segs.size()) << what;
    EXPECT_EQ(a.cps, b.cps) << what;
    EXPECT_EQ(a.fork, b.fork) << what;
    EXPECT_EQ(a.goal, b.goal) << what;
    auto scenery = [](const Segment& s) {
        std::vector<RoadSprite> out;
        for (const RoadSprite& r : s.sprites)
            if (r.egg < 0) out.push_back(r);
        return out;
    };
    for (size_t i = 0; i < a.segs.size(); ++i) {
        const Segment &x = a.segs[i], &y = b.segs[i];
        ASSERT_EQ(x.curve, y.curve) << what << " segment " << i;
        ASSERT_EQ(x.p1.wy, y.p1.wy) << what << " segment " << i;
        ASSERT_EQ(x.p2.wy, y.p2.wy) << what << " segment " << i;
        ASSERT_EQ(x.dark, y.dark) << what << " segment " << i;
        ASSERT_EQ(x.apron, y.apron) << what << " segment " << i;
        ASSERT_EQ(x.tunnel, y.tunnel) << what << " segment " << i;
        if (road_only) continue;
        auto sa = scenery(x), sb = scenery(y);
        ASSERT_EQ(sa.size(), sb.size()) << what << " segment " << i;
        for (size_t k = 0; k < sa.size(); ++k) {
            ASSERT_EQ(sa[k].spr, sb[k].spr) << what << " segment " << i;
            ASSERT_EQ(sa[k].frm, sb[k].frm) << what << " segment " << i;
            ASSERT_EQ(sa[k].off, sb[k].off) << what << " segment " << i;
            ASSERT_EQ(sa[k].scl, sb[k].scl) << what << " segment " << i;
            ASSERT_EQ(sa[k].anim, sb[k].anim) << what << " segment " << i;
        }
    }
}

TEST_F(Build, RebuildingAStageGivesTheSameRoadAndScenery) {
    struct Stage { int cup, stage; };
    const Stage stages[] = {{cup_nordics, 0}, {cup_usa, 5}, {cup_germany, 14}};
    for (const Stage& s : stages) {
        track_use_cup(s.cup);
        track_build(s.stage);
        Snapshot first = take();
        track_build((s.stage + 1) % stage_count);  // something else in between
        rng_seed(99);
        track_build(s.stage);
        expect_same(first, take(), (cup_name(s.cup) + " " + std::to_string(s.stage)).c_str());
    }
}

TEST_F(Build, RandomRoadDependsOnTheStageIndexOnly) {
    build_without_shape(cup_usa, 3);
    Snapshot usa = take();
    rng_seed(1);
    build_without_shape(cup_germany, 3);
    // The road is drawn first; the scenery that follows is the cup's own.
    expect_same(usa, take(), "stage 3 of two cups", true);

    build_without_shape(cup_usa, 4);
    Snapshot other = take();
    bool differs = other.segs.size() != usa.segs.size();
    for (size_t i = 90; !differs && i < size_t(usa.fork); ++i)
        differs = other.segs[i].curve != usa.segs[i].curve;
    EXPECT_TRUE(differs) << "stages 3 and 4 drew the same road";
}

TEST_F(Build, TunnelDipEasesDownHoldsAndComesBackUp) {
    struct Case { double x, offset; };
    // a0 = 100, a1 = 190, b0 = 400, b1 = 470.
    const Case cases[] = {
        {50, 0},     {100, 0},      {145, -1300}, {190, -2600}, {300, -2600},
        {400, -2600}, {435, -1300}, {470, 0},     {900, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(track_tunnel_dip(c.x, 100, 190, 400, 470), c.offset, 1e-9) << c.x;
    // Smooth: the eased stretches start and end with no step.
    EXPECT_NEAR(track_tunnel_dip(101, 100, 190, 400, 470), 0, 2600 * 0.001);
    EXPECT_NEAR(track_tunnel_dip(189, 100, 190, 400, 470), -2600, 2600 * 0.001);
}

// A flat road with a palm on every segment, then the cut for goal 3885.
TEST_F(Build, TunnelCutClearsMarksAndSinksTheRoad) {
    road_add_road(0, 4145, 0, 0, 0);
    build_goal = 3885;
    const int palm = sprite_get("spr_palm"), banner = sprite_get("spr_checkpoint");
    for (int i = 0; i < 4145; ++i) road_add_sprite(i, palm, 0, 1.5);
    ASSERT_EQ(track_tunnel_start(3885), 2664);
    track_tunnel_cut(3885);

    struct Case { int seg; int tunnel; size_t sprites; };
    const Case cases[] = {
        {2651, 0, 1}, {2652, 0, 0}, {2663, 0, 0}, {2664, 2, 0},
        {2665, 1, 0}, {3238, 1, 0}, {3829, 1, 0}, {3830, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(segs[size_t(c.seg)].tunnel), c.tunnel) << c.seg;
        EXPECT_EQ(segs[size_t(c.seg)].sprites.size(), c.sprites) << c.seg;
    }
    road_add_sprite(3000, palm, 0, 1.5);
    EXPECT_TRUE(segs[3000].sprites.empty());
    road_add_sprite(3000, banner, 0, 0, 1.4);
    EXPECT_EQ(segs[3000].sprites.size(), 1u);

    // Sinks from 30 before the portal, fully down 60 after it, up again 10 before the end.
    struct Height { int seg; double p1; };
    const Height heights[] = {
        {2633, 0}, {2634, 0}, {2679, -1300}, {2724, -2600}, {3200, -2600},
        {3750, -2600}, {3785, -1300}, {3820, 0}, {3829, 0},
    };
    for (const Height& h : heights)
        EXPECT_NEAR(segs[size_t(h.seg)].p1.wy, h.p1, 1e-9) << h.seg;
    expect_continuous("tunnel cut");
}

// The stage with the tunnel, against the same road built without it: the tunnel's
// segments and the dip are the only difference.
TEST_F(Build, OeresundDivesIntoItsTunnel) {
    track_use_cup(cup_nordics);
    ASSERT_EQ(stage_features[0], "oeresund");
    stage_features[0] = "bridge";
    track_build(0);
    Snapshot open = take();
    stage_features[0] = "oeresund";
    track_build(0);

    const int tun0 = 2664, t1 = 3830;
    const int banner = sprite_get("spr_checkpoint");
    for (int i = 0; i < int(segs.size()); ++i) {
        const Segment& s = segs[size_t(i)];
        int want = i == tun0 ? 2 : (i > tun0 && i < t1 ? 1 : 0);
        ASSERT_EQ(int(s.tunnel), want) << i;
        if (i >= tun0 - 12 && i < t1) {
            for (const RoadSprite& r : s.sprites) ASSERT_EQ(r.spr, banner) << i;
            ASSERT_EQ(s.sprites.size(), i == 3238 ? 1u : 0u) << i;
        }
        const Segment& o = open.segs[size_t(i)];
        double dip1 = track_tunnel_dip(i, tun0 - 30, tun0 + 60, t1 - 80, t1 - 10);
        double dip2 = track_tunnel_dip(i + 1, tun0 - 30, tun0 + 60, t1 - 80, t1 - 10);
        ASSERT_NEAR(s.p1.wy - o.p1.wy, dip1, 1e-6) << i;
        ASSERT_NEAR(s.p2.wy - o.p2.wy, dip2, 1e-6) << i;
    }
    EXPECT_NEAR(segs[3000].p1.wy - open.segs[3000].p1.wy, -2600, 1e-6);
    expect_continuous("oeresund");
}

}  // namespace
