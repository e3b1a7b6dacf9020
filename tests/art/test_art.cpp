// Built-in art: every sprite the game draws exists with the frames it uses, at the sizes
// the gameplay widths are derived from, with lamp overlays matching their vehicles.
#include <gtest/gtest.h>

#include <string>

#include "art/art.h"
#include "platform/sprites.h"

namespace {

class ArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sprite_reset();
        art_paint_all();
    }
};

struct Need { const char* name; int frames; };

// Names the game draws and the highest frame it uses + 1 (animated ones: the frames it cycles).
constexpr Need needed[] = {
    {"spr_font", 62},
    {"spr_car", 14}, {"spr_car2", 14}, {"spr_car3", 14}, {"spr_bike", 14}, {"spr_dmc", 14}, {"spr_lambo", 14},
    {"spr_car_brakelamp", 14}, {"spr_car2_brakelamp", 14}, {"spr_car3_brakelamp", 14},
    {"spr_bike_brakelamp", 14}, {"spr_dmc_brakelamp", 14}, {"spr_lambo_brakelamp", 14},
    {"spr_traffic_car", 8}, {"spr_traffic_truck", 3},
    {"spr_gate", 2}, {"spr_checkpoint", 1}, {"spr_marker", 1}, {"spr_lamp", 1}, {"spr_starter", 6},
    {"spr_smoke", 5}, {"spr_flame", 3}, {"spr_spark", 4}, {"spr_streak", 4}, {"spr_blinker", 1},
    {"spr_plasma", 2}, {"spr_fist", 2}, {"spr_spotlight", 1}, {"spr_heli", 8},
    {"spr_palm", 2}, {"spr_cactus", 1}, {"spr_tree", 3}, {"spr_pine", 2}, {"spr_spruce", 2}, {"spr_bush", 1},
    {"spr_vineyard", 1}, {"spr_rock", 1}, {"spr_cliff", 1}, {"spr_mesa", 1}, {"spr_gibrock", 1},
    {"spr_stonewall", 1}, {"spr_house", 3}, {"spr_highrise", 4}, {"spr_cabin", 3}, {"spr_diner", 1},
    {"spr_gasstation", 2}, {"spr_windturbine", 4}, {"spr_lighthouse", 1}, {"spr_tower", 1}, {"spr_crane", 1},
    {"spr_church", 1}, {"spr_ship", 1}, {"spr_sail", 1}, {"spr_pylon", 2},
    {"spr_roadsign", 25}, {"spr_billboard", 4}, {"spr_billboard_dmc", 1}, {"spr_neon", 1},
    {"spr_moose", 2}, {"spr_moosesign", 1}, {"spr_snowpole", 1},
    {"spr_dolphin", 1}, {"spr_whale", 1}, {"spr_mermaid", 1}, {"spr_sub", 1}, {"spr_gift", 3},
    {"spr_sleigh", 1}, {"spr_firework", 6},
    {"spr_logo", 1}, {"spr_like", 1}, {"spr_dot", 1}, {"spr_trophy", 9}, {"spr_scanline", 1},
    {"spr_vignette", 1}, {"spr_lcdgrid", 1},
};

constexpr const char* themes[] = {"coast", "desert", "forest", "city", "snow", "lake", "autumn", "fjord", "alpen"};

TEST_F(ArtTest, EverySpriteTheGameDrawsHasItsFrames) {
    for (const Need& n : needed) {
        int id = sprite_find(n.name);
        ASSERT_GE(id, 0) << n.name;
        EXPECT_TRUE(sprite_has_art(id)) << n.name;
        EXPECT_GE(sprite_frames(id), n.frames) << n.name;
    }
    for (const char* t : themes)
        for (const char* layer : {"spr_bg_far_", "spr_bg_near_"}) {
            std::string name = std::string(layer) + t;
            int id = sprite_find(name);
            ASSERT_GE(id, 0) << name;
            EXPECT_TRUE(sprite_has_art(id)) << name;
        }
}

TEST_F(ArtTest, VehicleAndTrafficWidthsGiveTheirGameplayWidths) {
    struct Range { const char* name; int lo, hi; };
    const Range ranges[] = {
        {"spr_car", 100, 120}, {"spr_car2", 100, 120}, {"spr_car3", 100, 120}, {"spr_dmc", 100, 120},
        {"spr_lambo", 100, 120}, {"spr_bike", 50, 70}, {"spr_traffic_car", 80, 100}, {"spr_traffic_truck", 100, 120},
    };
    for (const Range& r : ranges) {
        int id = sprite_find(r.name);
        ASSERT_GE(id, 0) << r.name;
        EXPECT_GE(sprite_width(id), r.lo) << r.name;
        EXPECT_LE(sprite_width(id), r.hi) << r.name;
    }
}

// Each frame of a vehicle must actually draw the vehicle (not an empty or cut-off frame):
// its drawing touches the bottom row, where the wheels meet the road.
TEST_F(ArtTest, VehiclesStandOnTheirOriginAndLampsMatchEveryFrame) {
    for (const char* v : {"spr_car", "spr_car2", "spr_car3", "spr_bike", "spr_dmc", "spr_lambo"}) {
        int id = sprite_find(v);
        int lamp = sprite_find(std::string(v) + "_brakelamp");
        ASSERT_GE(id, 0) << v;
        ASSERT_GE(lamp, 0) << v;
        EXPECT_EQ(sprite_width(lamp), sprite_width(id)) << v;
        EXPECT_EQ(sprite_height(lamp), sprite_height(id)) << v;
        EXPECT_EQ(sprite_frames(lamp), sprite_frames(id)) << v;
        EXPECT_EQ(sprite_origin_x(id), sprite_width(id) / 2) << v;
        EXPECT_EQ(sprite_origin_y(id), sprite_height(id)) << v;
        for (int f = 0; f < sprite_frames(id); ++f) {
            const Image* img = sprite_frame(id, f);
            const Image* lit = sprite_frame(lamp, f);
            ASSERT_TRUE(img && lit);
            bool ground = false;
            for (int x = 0; x < img->w; ++x) ground |= (img->at(x, img->h - 1) >> 24) != 0;
            EXPECT_TRUE(ground) << v << " frame " << f;
            // Lit lamp pixels lie on the vehicle, and there are some in every frame.
            int lamps = 0, off_body = 0;
            for (int y = 0; y < lit->h; ++y)
                for (int x = 0; x < lit->w; ++x)
                    if ((lit->at(x, y) >> 24) == 255) {
                        ++lamps;
                        off_body += (img->at(x, y) >> 24) == 0;
                    }
            EXPECT_GT(lamps, 4) << v << " frame " << f;
            EXPECT_EQ(off_body, 0) << v << " frame " << f;
        }
    }
}

// Steering poses turn the model: left and right full lock are mirror-different from
// straight, and the two wheel phases of a pose differ (the tread turns).
TEST_F(ArtTest, PosesAndPhasesDiffer) {
    for (const char* v : {"spr_car", "spr_bike"}) {
        int id = sprite_find(v);
        ASSERT_GE(id, 0);
        auto same = [&](int a, int b) { return sprite_frame(id, a)->px == sprite_frame(id, b)->px; };
        EXPECT_FALSE(same(0, 6)) << v;   // full left vs straight
        EXPECT_FALSE(same(12, 6)) << v;  // full right vs straight
        EXPECT_FALSE(same(6, 7)) << v;   // phase 0 vs 1, straight
    }
}

TEST_F(ArtTest, RepaintingGivesTheSameArt) {
    int id = sprite_find("spr_lambo");
    std::vector<uint32_t> before = sprite_frame(id, 3)->px;
    art_paint_all();
    EXPECT_EQ(sprite_frame(sprite_find("spr_lambo"), 3)->px, before);
}

}  // namespace
