// Decoration, props, road signs and landmarks: where each pass puts its sprites, what the
// water rules do to them, and one digest of every stage's scenery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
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

constexpr int cup_usa = 0, cup_germany = 1, cup_nordics = 2, cup_europe = 3;

class Scenery : public TrackTest {};

struct Placed {
    int seg, frm;
    double off, scl;
    int anim;
};

// Every placement of one sprite, in road order.
std::vector<Placed> placed(const char* spr) {
    const int id = sprite_get(spr);
    std::vector<Placed> out;
    for (const Segment& s : segs)
        for (const RoadSprite& r : s.sprites)
            if (r.spr == id) out.push_back({s.index, r.frm, r.off, r.scl, r.anim});
    return out;
}

// The road of a catalogue stage with its scenery taken off again and the builder's state
// put back as it stands when the passes run, so that one pass can be run on its own.
StageInfo bare_stage(int cup, int stage, int water_override = 99) {
    track_use_cup(cup);
    StageInfo st = track_build(stage);
    if (water_override != 99) st.water = water_override;
    for (Segment& s : segs) s.sprites.clear();
    build_water = WaterSide(st.water);
    build_goal = goal_seg;
    rng_seed(uint32_t(track_seed_base + st.idx * track_seed_step));
    return st;
}

// One digest per stage of everything the build places except the hidden extras, which
// land somewhere new on every build.
uint64_t scenery_digest() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](int64_t v) {
        for (int b = 0; b < 8; ++b) {
            h ^= uint64_t(v >> (b * 8)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    for (const Segment& s : segs)
        for (const RoadSprite& r : s.sprites) {
            if (r.egg >= 0) continue;
            mix(s.index);
            for (char c : sprite_name(r.spr)) mix(c);
            mix(r.frm);
            mix(std::llround(r.off * 1e6));
            mix(std::llround(r.scl * 1e6));
            mix(r.anim);
        }
    return h;
}

TEST_F(Scenery, EveryStageGetsTheSameScenery) {
    // Rebuilt in another order after other stages, the scenery must not change; the table
    // catches any change to what a stage shows.
    const uint64_t expected[4][stage_count] = {
        {0xa536244357fc4f08ull, 0xfe308404749937eeull, 0xf3673f8f89be166dull, 0xbad53d2ae03d089ull, 0xf1b9d492e13fb1f2ull,
         0xdcbe5e682d8248dfull, 0x6c0ab9b6507652c7ull, 0xc96a15b1f072e274ull, 0xfdd160d797291840ull, 0xf27db7592f195a6ull,
         0xd2dbb2d408cd2025ull, 0x70217d58eeb4496eull, 0x452230b7e126a323ull, 0xeb138f20e526bf9eull, 0xc8edab3ca12fb785ull},
        {0x6e36e448189f43a5ull, 0x9de89fef3b658d10ull, 0x190efbc95ec240a6ull, 0x4e7ff04142358ed2ull, 0x625ae59f2e7828ull,
         0x276ab5f7ba249351ull, 0xc50de9a72dffd380ull, 0x9a4650148f56af2bull, 0xbfceed982eb8e7e0ull, 0x88a9a9ff028fa821ull,
         0xb8ad1ea144d71f47ull, 0xf9c934eebc346640ull, 0x913779110c06e4fdull, 0xf973d53777ef26f4ull, 0x1042417c5635ee8eull},
        {0xb52fd382d457af1dull, 0x2e2f6f496f9651a7ull, 0x693385342dfd0819ull, 0xbdb57b199ea4e57full, 0x1bcab62c1e475a73ull,
         0xcf149de3acc7fa65ull, 0xd8dff71a4c4a82e8ull, 0xbfddd54d666e368bull, 0x6896e1584676deb5ull, 0x5681ccd68c81bac3ull,
         0xdca1745580e8c8a8ull, 0x77de0bf078413629ull, 0xc1d9a915edca829eull, 0x32bcbb3fd598ec89ull, 0x87720062cea88a60ull},
        {0x7d3aaad8505768f0ull, 0xdf25da8f2a8b058dull, 0xd8a8dc8144cdef5cull, 0x7b03508274fbb306ull, 0xade8863d668b7060ull,
         0x3d36557ec61aab41ull, 0x700f3ee1001d82b7ull, 0xeefade4012382e17ull, 0x6e8e79ef5a83eafdull, 0x19ab22e155d67514ull,
         0xc8cd0b5b9634c2d2ull, 0x1834424a681a24a4ull, 0x7062f64693ecd3d2ull, 0x4069d01af27e793aull, 0x246ea4cf46cbb632ull},
    };
    uint64_t first[4][stage_count];
    for (int c = 0; c < cup_count(); ++c) {
        track_use_cup(c);
        for (int s = 0; s < stage_count; ++s) {
            track_build(s);
            first[c][s] = scenery_digest();
        }
    }
    for (int c = cup_count() - 1; c >= 0; --c) {
        track_use_cup(c);
        for (int s = stage_count - 1; s >= 0; --s) {
            track_build(s);
            const std::string what = cup_name(c) + " stage " + std::to_string(s);
            EXPECT_EQ(scenery_digest(), first[c][s]) << what << " rebuilt";
            EXPECT_EQ(first[c][s], expected[c][s]) << what << std::hex << " 0x" << first[c][s];
        }
    }
}

TEST_F(Scenery, ThemePassKeepsClearOfBothEnds) {
    for (int cup : {cup_usa, cup_europe}) {
        const StageInfo st = bare_stage(cup, 0);
        track_theme_scenery(st, goal_seg);
        int first = int(segs.size()), first_bush = first, last = -1;
        const int bush = sprite_get("spr_bush");
        for (const Segment& s : segs) {
            if (s.sprites.empty()) continue;
            first = std::min(first, s.index);
            last = std::max(last, s.index);
            for (const RoadSprite& r : s.sprites)
                if (r.spr == bush) first_bush = std::min(first_bush, s.index);
        }
        EXPECT_EQ(first, 24) << st.name;
        EXPECT_LT(last, int(segs.size()) - 12) << st.name;
        if (st.theme != "city" && st.theme != "snow" && st.water != 2) {
            EXPECT_EQ(first_bush, 26) << st.name;
        }
    }
}

// Where the theme sprites stand on stages with water on one side, none or both.
TEST_F(Scenery, ThemeSpritesKeepToTheLand) {
    struct Case { int cup, stage; const char* spr; };
    // CORAL BEACH (coast, water left), HAMBURG (city, water right), BERGEN (fjord, right).
    const Case cases[] = {{cup_usa, 0, "spr_palm"}, {cup_germany, 0, "spr_highrise"},
                          {cup_nordics, 11, "spr_spruce"}};
    for (const Case& c : cases) {
        const StageInfo st = bare_stage(c.cup, c.stage);
        track_theme_scenery(st, goal_seg);
        const double land = st.water == -1 ? 1 : -1;
        const std::vector<Placed> all = placed(c.spr);
        ASSERT_FALSE(all.empty()) << st.name;
        int runout = 0;
        for (const Placed& p : all) {
            if (p.seg > goal_seg + 4) {
                // Left in the run-out; on a stage with water on the left that is water,
                // where a land sprite is dropped.
                EXPECT_LT(p.off, 0) << st.name << " run-out " << p.seg;
                ++runout;
            } else {
                EXPECT_GT(p.off * land, 1.05) << st.name << " segment " << p.seg;
            }
        }
        EXPECT_EQ(runout > 0, st.water == 1) << st.name;
    }
}

TEST_F(Scenery, CityLampsLeftAndBuildingsRightWithoutWater) {
    const StageInfo st = bare_stage(cup_usa, 6);  // OLD TOWN: city, no water, small city
    ASSERT_EQ(st.theme, "city");
    ASSERT_FALSE(city_is_big(st.feature));
    track_theme_scenery(st, goal_seg);
    const std::vector<Placed> lamps = placed("spr_lamp"), houses = placed("spr_house");
    ASSERT_FALSE(lamps.empty());
    for (const Placed& p : lamps) {
        EXPECT_EQ(p.seg % 12, 0);
        EXPECT_DOUBLE_EQ(p.off, -1.3) << p.seg;
    }
    EXPECT_EQ(lamps.front().seg, 24);
    for (size_t k = 1; k < lamps.size(); ++k) EXPECT_EQ(lamps[k].seg - lamps[k - 1].seg, 12);
    for (const Placed& p : houses) {
        EXPECT_EQ(p.seg % 12, 6);
        if (p.seg <= goal_seg + 4) {
            EXPECT_GE(p.off, 1.5 * 1.5) << p.seg;
        }
        EXPECT_LE(p.frm, 2);
    }
    EXPECT_TRUE(placed("spr_highrise").empty());
    // A city on the water: lamps and buildings all on the land side.
    const StageInfo kb = bare_stage(cup_nordics, 1);  // KOPENHAGEN: water right, big city
    track_theme_scenery(kb, goal_seg);
    for (const char* spr : {"spr_lamp", "spr_highrise"})
        for (const Placed& p : placed(spr))
            if (p.seg <= goal_seg + 4) {
                EXPECT_LT(p.off, -1.05) << spr << " " << p.seg;
            }
    EXPECT_FALSE(placed("spr_highrise").empty());
}

TEST_F(Scenery, WaterRulesOnFarSails) {
    // A coast stage without water: its far sails sink, its lighthouses stay.
    const StageInfo dry = bare_stage(cup_usa, 0, 0);
    track_theme_scenery(dry, goal_seg);
    EXPECT_TRUE(placed("spr_sail").empty());
    const std::vector<Placed> towers = placed("spr_lighthouse");
    ASSERT_FALSE(towers.empty());
    for (const Placed& p : towers) {
        EXPECT_EQ(p.seg % 170, 0);
        EXPECT_LE(p.off, -3.2);
        EXPECT_GT(p.off, -4.2);
    }
    // With water on the left the same sails stand out on it.
    const StageInfo wet = bare_stage(cup_usa, 0);
    track_theme_scenery(wet, goal_seg);
    const std::vector<Placed> sails = placed("spr_sail");
    ASSERT_FALSE(sails.empty());
    for (const Placed& p : sails) {
        EXPECT_EQ(p.seg % 34, 0);
        EXPECT_LE(p.off, -4.5);
        EXPECT_GT(p.off, -7.5);
    }
}

TEST_F(Scenery, BridgeStagesCarryNoRoadsideOnTheWater) {
    const StageInfo st = bare_stage(cup_usa, 13);  // SUNSET BRIDGE: coast, water on both sides
    ASSERT_EQ(st.water, 2);
    track_theme_scenery(st, goal_seg);
    track_props(st, goal_seg);
    for (const char* spr : {"spr_palm", "spr_bush", "spr_billboard", "spr_gasstation",
                            "spr_windturbine", "spr_moosesign"})
        EXPECT_TRUE(placed(spr).empty()) << spr;
    // Sails and lighthouses of the far scenery still stand on the water.
    EXPECT_FALSE(placed("spr_sail").empty());
}

TEST_F(Scenery, NordicExtrasAndBillboards) {
    const StageInfo st = bare_stage(cup_nordics, 6);  // STAVANGER: fjord, water left
    track_theme_scenery(st, goal_seg);
    const std::vector<Placed> signs = placed("spr_moosesign");
    ASSERT_FALSE(signs.empty());
    for (const Placed& p : signs) {
        EXPECT_EQ(p.seg % 154, 40);
        EXPECT_DOUBLE_EQ(p.off, 1.3);  // the bush side: away from the water
    }
    for (const Placed& p : placed("spr_billboard")) {
        EXPECT_EQ(p.seg % 110, 40);
        EXPECT_DOUBLE_EQ(p.off, 1.9);
        EXPECT_LE(p.frm, 3);
    }
    EXPECT_FALSE(placed("spr_billboard").empty());
    EXPECT_TRUE(placed("spr_billboard_dmc").empty());
    // The German cup shows its own billboard, and no moose.
    const StageInfo de = bare_stage(cup_germany, 7);  // DARMSTADT: forest, no water
    track_theme_scenery(de, goal_seg);
    EXPECT_TRUE(placed("spr_billboard").empty());
    EXPECT_FALSE(placed("spr_billboard_dmc").empty());
    EXPECT_TRUE(placed("spr_moosesign").empty());
    EXPECT_TRUE(placed("spr_cabin").empty());  // cabins in the forest are Nordic
}

TEST_F(Scenery, RoadSignsComeInTurn) {
    EXPECT_TRUE(signs_for("lake").empty());
    EXPECT_TRUE(signs_for("").empty());
    EXPECT_TRUE(signs_for("canyon").empty());
    const std::span<const int> harbor = signs_for("harbor");
    ASSERT_EQ(harbor.size(), 3u);
    // Every feature of the catalogue but the landscapes has signs, all frames of the sprite.
    const std::vector<std::string> bare = {"canyon", "mesa", "cliff", "valley", "lake",
                                           "snowpass", "autumn", "bridge"};
    for (int c = 0; c < cup_count(); ++c)
        for (const std::string& f : cups[size_t(c)].features) {
            const bool none = std::find(bare.begin(), bare.end(), f) != bare.end();
            EXPECT_EQ(signs_for(f).empty(), none) << f;
            for (int frm : signs_for(f)) {
                EXPECT_GE(frm, 0) << f;
                EXPECT_LE(frm, 24) << f;
            }
        }

    const StageInfo st = bare_stage(cup_usa, 9);  // HARBOR CITY: water left
    track_props(st, goal_seg);
    const std::vector<Placed> put = placed("spr_roadsign");
    ASSERT_GE(put.size(), 6u);
    const int cycle[] = {6, 5, 4};
    for (size_t k = 0; k < put.size(); ++k) {
        EXPECT_EQ(put[k].seg, 33 + 121 * int(k));
        EXPECT_EQ(put[k].frm, cycle[k % 3]) << k;
        EXPECT_DOUBLE_EQ(put[k].off, 1.4);
    }
    EXPECT_LT(put.back().seg, goal_seg - 16);
    const StageInfo lake = bare_stage(cup_usa, 8);  // LAKEVIEW
    track_props(lake, goal_seg);
    EXPECT_TRUE(placed("spr_roadsign").empty());
}

TEST_F(Scenery, PropsStationsAndWindFarms) {
    const StageInfo st = bare_stage(cup_usa, 1);  // PALM CANYON: desert, open, no water
    track_props(st, goal_seg);
    const std::vector<Placed> stations = placed("spr_gasstation");
    ASSERT_FALSE(stations.empty());
    for (const Placed& p : stations) {
        EXPECT_EQ(p.seg % 176, 40);
        EXPECT_GE(p.off, 1.95);
        EXPECT_LT(p.off, 2.35);
        EXPECT_EQ(p.anim, 420);
    }
    const std::vector<Placed> turbines = placed("spr_windturbine");
    ASSERT_FALSE(turbines.empty());
    for (const Placed& p : turbines) {
        EXPECT_EQ(p.anim, 90);
        EXPECT_GE(std::fabs(p.off), 3.5);
        EXPECT_LT(std::fabs(p.off), 7.6);
        const int lead = p.seg % 97;
        EXPECT_TRUE(lead == 12 || lead == 19 || lead == 26) << p.seg;
    }
    // Not in the city: no open land for a wind farm.
    const StageInfo city = bare_stage(cup_usa, 6);
    track_props(city, goal_seg);
    EXPECT_TRUE(placed("spr_windturbine").empty());
}

TEST_F(Scenery, WindFarmFollowersStandPastTheLastFarm) {
    // A road whose goal lies so that the last farm starts at goal - 18.
    road_reset();
    const int goal = 30 + 97 * 20;  // goal - 18 = 97 x 20 + 12
    for (int i = 0; i < goal + 40; ++i) road_add_segment(0, 0);
    StageInfo st;
    st.theme = "desert";
    build_water = WaterSide::none;
    build_goal = goal;
    bool third = false;
    for (uint32_t seed = 1; seed < 64 && !third; ++seed) {
        for (Segment& s : segs) s.sprites.clear();
        rng_seed(seed);
        track_props(st, goal);
        bool lead = false, second = false;
        for (const Placed& p : placed("spr_windturbine")) {
            lead |= p.seg == goal - 18;
            second |= p.seg == goal - 11;
            third |= p.seg == goal - 4;
        }
        ASSERT_TRUE(lead && second) << seed;
    }
    EXPECT_TRUE(third);
}

TEST_F(Scenery, LandmarksStartAtThirtyAndKeepClearOfTheGoal) {
    const StageInfo st = bare_stage(cup_usa, 1);  // canyon
    track_landmarks(st, goal_seg);
    const std::vector<Placed> cliffs = placed("spr_cliff"), palms = placed("spr_palm");
    ASSERT_FALSE(cliffs.empty());
    ASSERT_FALSE(palms.empty());
    EXPECT_EQ(cliffs.front().seg, 30);
    EXPECT_EQ(palms.front().seg, 36);
    for (const Segment& s : segs)
        if (!s.sprites.empty()) {
            EXPECT_GE(s.index, 30);
            EXPECT_LT(s.index, goal_seg - 20);
        }
}

TEST_F(Scenery, LandmarkRulesOfSomePlaces) {
    {   // Bergen: cabins every sixth segment in the first 60 of every 240, frames cycling.
        const StageInfo st = bare_stage(cup_nordics, 11);
        track_landmarks(st, goal_seg);
        const std::vector<Placed> cabins = placed("spr_cabin");
        ASSERT_GE(cabins.size(), 15u);
        int first_group = 0;
        for (const Placed& p : cabins) {
            EXPECT_EQ((p.seg / 60) % 4, 0) << p.seg;
            EXPECT_EQ(p.frm, (p.seg / 6) % 3) << p.seg;
            EXPECT_LT(p.off, -1.59);  // water right: the land is left
            first_group += p.seg < 60;
        }
        EXPECT_EQ(first_group, 5);
    }
    {   // Grossglockner: the stone wall changes sides every 60 segments.
        const StageInfo st = bare_stage(cup_europe, 4);
        track_landmarks(st, goal_seg);
        const std::vector<Placed> wall = placed("spr_stonewall");
        ASSERT_FALSE(wall.empty());
        for (const Placed& p : wall) {
            EXPECT_EQ(p.seg % 4, 0);
            EXPECT_DOUBLE_EQ(p.off, (p.seg / 60) % 2 == 0 ? 1.22 : -1.22) << p.seg;
        }
        for (const Placed& p : placed("spr_snowpole")) EXPECT_DOUBLE_EQ(std::fabs(p.off), 1.14);
    }
    {   // Hamburg, water on the right: ships right, the concert hall and cranes left.
        const StageInfo st = bare_stage(cup_germany, 0);
        track_landmarks(st, goal_seg);
        for (const char* spr : {"spr_elbphi", "spr_crane"}) {
            ASSERT_FALSE(placed(spr).empty()) << spr;
            for (const Placed& p : placed(spr)) EXPECT_LT(p.off, -1.6) << spr;
        }
        ASSERT_FALSE(placed("spr_ship").empty());
        for (const Placed& p : placed("spr_ship")) EXPECT_GT(p.off, 2.7);
        for (const Placed& p : placed("spr_elbphi")) EXPECT_DOUBLE_EQ(p.scl, 1.25);
    }
    {   // Lissabon, water left: pylons stay on the water side; no ship rule there at all.
        const StageInfo st = bare_stage(cup_europe, 10);
        track_landmarks(st, goal_seg);
        const std::vector<Placed> pylons = placed("spr_pylon");
        ASSERT_FALSE(pylons.empty());
        for (const Placed& p : pylons) {
            EXPECT_DOUBLE_EQ(p.off, -1.6);
            EXPECT_EQ(p.seg % 88, 0);
        }
    }
    {   // The mesas of the desert grow with a random size of their own.
        const StageInfo st = bare_stage(cup_usa, 3);
        track_landmarks(st, goal_seg);
        for (const Placed& p : placed("spr_mesa")) {
            if (p.scl == 2.6) {
                EXPECT_EQ(p.seg % 70, 20);
            } else {
                EXPECT_GE(p.scl, 1.6);
                EXPECT_LT(p.scl, 2.4);
            }
        }
    }
    {   // A sail rule on a stage without water places nothing.
        StageInfo st = bare_stage(cup_europe, 4, 0);
        st.feature = "lake";
        track_landmarks(st, goal_seg);
        EXPECT_TRUE(placed("spr_sail").empty());
        EXPECT_FALSE(placed("spr_pine").empty());
    }
}

TEST_F(Scenery, OeresundStopsBeforeItsTunnel) {
    track_use_cup(cup_nordics);
    const StageInfo st = track_build(0);
    ASSERT_EQ(st.feature, "oeresund");
    const int tun0 = track_tunnel_start(goal_seg);
    ASSERT_EQ(tun0 - 12, 2652);
    const int checkpoint = sprite_get("spr_checkpoint");
    for (int i = tun0 - 12; i < goal_seg - 55; ++i)
        for (const RoadSprite& r : segs[size_t(i)].sprites)
            EXPECT_EQ(r.spr, checkpoint) << "segment " << i;
    const std::vector<Placed> pylons = placed("spr_pylon");
    ASSERT_FALSE(pylons.empty());
    for (const Placed& p : pylons) {
        EXPECT_DOUBLE_EQ(p.off, 1.5);
        EXPECT_EQ(p.frm, 1);
        EXPECT_LT(p.seg, 2652);
    }
}

TEST_F(Scenery, EveryCatalogueFeatureHasLandmarks) {
    for (int c = 0; c < cup_count(); ++c) {
        track_use_cup(c);
        for (int s = 0; s < stage_count; ++s) {
            const StageInfo st = bare_stage(c, s);
            track_landmarks(st, goal_seg);
            size_t n = 0;
            for (const Segment& seg : segs) n += seg.sprites.size();
            EXPECT_GT(n, 10u) << st.name << " (" << st.feature << ")";
        }
    }
}

TEST_F(Scenery, BigCities) {
    for (const char* f : {"berlin", "neon", "wien", "malmoe", "hamburg"}) EXPECT_TRUE(city_is_big(f)) << f;
    for (const char* f : {"oldtown", "harbor", "bremen", "rom", "", "Berlin"}) EXPECT_FALSE(city_is_big(f)) << f;
}

}  // namespace

namespace {

// Whatever the build of any stage places stands where its kind belongs: a land sprite off
// the road on a side without water, a water sprite on the water and on no dry stage.
TEST_F(Scenery, EveryStageKeepsItsLandSpritesOffTheWater) {
    // The rule goes by kind; the theme's own sprites must be land sprites for it to hold them.
    for (const char* s : {"spr_palm", "spr_cactus", "spr_spruce", "spr_pine", "spr_tree", "spr_cabin", "spr_moose",
                          "spr_house", "spr_highrise", "spr_bush", "spr_moosesign", "spr_billboard"})
        EXPECT_EQ(road_sprite_medium(sprite_get(s)), 0) << s;
    for (const char* s : {"spr_sail", "spr_ship"}) EXPECT_EQ(road_sprite_medium(sprite_get(s)), 1) << s;

    int wet_stages = 0, land_checked = 0, water_checked = 0;
    for (int c = 0; c < cup_count(); ++c) {
        track_use_cup(c);
        for (int s = 0; s < stage_count; ++s) {
            const StageInfo st = track_build(s);
            const WaterSide w = WaterSide(st.water);
            wet_stages += w != WaterSide::none;
            for (const Segment& seg : segs)
                for (const RoadSprite& r : seg.sprites) {
                    // The hidden extras have rules of their own; past the goal stand the
                    // rest area and the far side of the fork, laid out by hand.
                    if (r.egg >= 0 || seg.index > goal_seg + 4) continue;
                    const int side = r.off > 0 ? 1 : -1;
                    const std::string what = cup_name(c) + " " + st.name + " segment " + std::to_string(seg.index) +
                                             " " + sprite_name(r.spr);
                    switch (road_sprite_medium(r.spr)) {
                    case 0:
                        if (std::fabs(r.off) <= 1.05) break;  // on the road or its kerb
                        EXPECT_FALSE(water_on(w, side)) << what << " at " << r.off;
                        ++land_checked;
                        break;
                    case 1:
                        EXPECT_TRUE(water_on(w, r.off > 0 ? 1 : r.off < 0 ? -1 : 0)) << what << " at " << r.off;
                        ++water_checked;
                        break;
                    default: break;
                    }
                }
        }
    }
    EXPECT_GT(wet_stages, 10);
    EXPECT_GT(land_checked, 10000);
    EXPECT_GT(water_checked, 100);
}

}  // namespace
