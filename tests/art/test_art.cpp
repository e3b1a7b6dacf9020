// Built-in art: every sprite the game draws exists with the frames it uses, at the sizes
// the gameplay widths are derived from, with lamp overlays matching their vehicles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "art/art.h"
#include "platform/sprites.h"
#include "platform/tasks.h"
#include "theme/theme.h"

namespace {
Rgb road_mix(Rgb a, Rgb b, double k) {
    Rgb out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        const double ca = double((a >> sh) & 255), cb = double((b >> sh) & 255);
        out |= Rgb(ca + (cb - ca) * k + 0.5) << sh;
    }
    return out;
}
}  // namespace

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
    {"spr_elbphi", 1}, {"spr_bremen", 1}, {"spr_fernseh", 1}, {"spr_rheinturm", 1}, {"spr_hannover", 1},
    {"spr_dresden", 1}, {"spr_frankfurt", 1}, {"spr_darmstadt", 1}, {"spr_nuernberg", 1}, {"spr_muenchen", 1},
    {"spr_stuttgart", 1}, {"spr_stavechurch", 1}, {"spr_fortress", 1}, {"spr_giralda", 1},
};

constexpr const char* landmarks[] = {
    "spr_elbphi", "spr_bremen", "spr_fernseh", "spr_rheinturm", "spr_hannover", "spr_dresden", "spr_frankfurt",
    "spr_darmstadt", "spr_nuernberg", "spr_muenchen", "spr_stuttgart", "spr_stavechurch", "spr_fortress", "spr_giralda",
};

constexpr const char* skyline_cities[] = {
    "hamburg",   "bremen",    "berlin",   "hannover",   "dresden", "frankfurt", "duesseldorf",
    "darmstadt", "nuernberg", "muenchen", "stuttgart",  "oeresund", "kopenhagen", "malmoe",
    "aarhus",    "goeteborg", "stockholm", "stavanger", "oslo",    "trondheim", "turku",
    "reykjavik", "bergen",    "oulu",     "tampere",    "helsinki", "amsterdam", "bruessel",
    "prag",      "paris",     "wien",     "mailand",    "barcelona", "rom",      "gibraltar"};

bool solid(const Image& img, int x, int y) { return (img.at(x, y) >> 24) >= 128; }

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

// Later start-ups in one process take the art painted by the first: an override that
// replaced a sprite goes, the built-in comes back under the same id.
TEST_F(ArtTest, RepaintingPutsTheBuiltInArtBack) {
    const int id = sprite_find("spr_lambo");
    ASSERT_GE(id, 0);
    const std::vector<uint32_t> before = sprite_frame(id, 3)->px;
    const int ox = sprite_origin_x(id), frames = sprite_frames(id);
    Image plain;
    plain.resize(4, 4, 0xFF00FF00);
    sprite_add("spr_lambo", {plain}, 0, 0);
    ASSERT_EQ(sprite_frames(id), 1);
    art_paint_all();
    EXPECT_EQ(sprite_find("spr_lambo"), id);
    EXPECT_EQ(sprite_frames(id), frames);
    EXPECT_EQ(sprite_origin_x(id), ox);
    EXPECT_EQ(sprite_frame(id, 3)->px, before);
}

// The families paint on several threads; the result must not depend on how many.
TEST(ArtThreads, OneThreadAndManyPaintTheSameSpritesInTheSameOrder) {
    const std::vector<ArtSprite> one = art_paint(1);
    const std::vector<ArtSprite> many = art_paint(std::max(4, tasks_threads()));
    ASSERT_EQ(one.size(), many.size());
    ASSERT_GT(one.size(), 100u);
    for (size_t i = 0; i < one.size(); ++i) {
        const ArtSprite& a = one[i];
        const ArtSprite& b = many[i];
        ASSERT_EQ(a.name, b.name) << i;
        ASSERT_TRUE(a.art && b.art) << a.name;
        EXPECT_EQ(a.ox, b.ox) << a.name;
        EXPECT_EQ(a.oy, b.oy) << a.name;
        const std::vector<Image>& fa = sprite_art_frames(*a.art);
        const std::vector<Image>& fb = sprite_art_frames(*b.art);
        ASSERT_EQ(fa.size(), fb.size()) << a.name;
        for (size_t f = 0; f < fa.size(); ++f) {
            EXPECT_EQ(fa[f].w, fb[f].w) << a.name << " frame " << f;
            EXPECT_EQ(fa[f].h, fb[f].h) << a.name << " frame " << f;
            EXPECT_TRUE(fa[f].px == fb[f].px) << a.name << " frame " << f;
        }
    }
}

// Landmarks stand on their bottom centre beside the houses and high-rises, so their
// drawing must reach the ground row and be at the same scale: taller than a house, but not so
// tall that a baking slip would fill the screen.
TEST_F(ArtTest, LandmarksStandOnTheGroundAtTheScaleOfTheHouses) {
    int house = sprite_find("spr_house");
    ASSERT_GE(house, 0);
    const int hh = sprite_height(house);
    for (const char* n : landmarks) {
        int id = sprite_find(n);
        ASSERT_GE(id, 0) << n;
        EXPECT_EQ(sprite_origin_x(id), sprite_width(id) / 2) << n;
        EXPECT_EQ(sprite_origin_y(id), sprite_height(id)) << n;
        EXPECT_GT(sprite_height(id), hh * 6 / 5) << n;
        EXPECT_LT(sprite_height(id), hh * 3) << n;
        const Image* img = sprite_frame(id, 0);
        ASSERT_TRUE(img);
        bool ground = false;
        for (int x = 0; x < img->w; ++x) ground |= solid(*img, x, img->h - 1);
        EXPECT_TRUE(ground) << n;
    }
}

// Every skyline the themes hand out replaces the far strip, so it has that strip's size
// and origin, shows sky above its silhouette, leaves no hole below it, rises somewhere
// well above the town blocks, and is a picture of its own city, not a copy of another.
TEST_F(ArtTest, SkylinesFitTheFarStripAndDifferFromEachOther) {
    std::vector<const Image*> seen;
    for (const char* city : skyline_cities) {
        int id = city_skyline(city);
        ASSERT_GE(id, 0) << city;
        ASSERT_TRUE(sprite_has_art(id)) << city;
        EXPECT_EQ(sprite_width(id), 640) << city;
        EXPECT_EQ(sprite_height(id), 120) << city;
        EXPECT_EQ(sprite_origin_x(id), 0) << city;
        EXPECT_EQ(sprite_origin_y(id), 0) << city;
        const Image* img = sprite_frame(id, 0);
        ASSERT_TRUE(img && img->w == 640 && img->h == 120);
        int top_solid = 0, bottom_gaps = 0, highest = 0;
        for (int x = 0; x < img->w; ++x) {
            top_solid += solid(*img, x, 0);
            bottom_gaps += !solid(*img, x, img->h - 1);
            for (int y = 0; y < img->h; ++y)
                if (solid(*img, x, y)) { highest = std::max(highest, img->h - y); break; }
        }
        EXPECT_EQ(top_solid, 0) << city;
        EXPECT_EQ(bottom_gaps, 0) << city;
        EXPECT_GE(highest, 80) << city;
        for (const Image* other : seen) EXPECT_NE(other->px, img->px) << city;
        seen.push_back(img);
    }
}

// The rows of the near strip below the horizon meet the ground the renderer paints there
// (the verge fading into the fog), so no dark band shows under the trees when a crest
// lifts the horizon.
TEST_F(ArtTest, NearStripsMeetTheGroundBelowTheHorizon) {
    for (const char* id : themes) {
        const Theme th = theme_get(id);
        const Image* img = sprite_frame(th.bg_near, 0);
        ASSERT_TRUE(img) << id;
        const Rgb ground = road_mix(th.grass, th.fog, 0.72);
        for (int y = img->h - theme_near_below; y < img->h; ++y) {
            double sum[3] = {0, 0, 0};
            for (int x = 0; x < img->w; ++x)
                for (int c = 0; c < 3; ++c) sum[c] += double((img->at(x, y) >> (16 - 8 * c)) & 255);
            double diff = 0;
            for (int c = 0; c < 3; ++c) diff += std::abs(sum[c] / img->w - double((ground >> (16 - 8 * c)) & 255));
            EXPECT_LT(diff, 90) << id << " row " << y;
        }
    }
}

// Column by column, the height of a strip's silhouette.
std::vector<int> profile(const Image& img) {
    std::vector<int> out;
    for (int x = 0; x < img.w; ++x) {
        int y = 0;
        while (y < img.h && !solid(img, x, y)) ++y;
        out.push_back(img.h - y);
    }
    return out;
}

// Each theme has a skyline of hills or trees of its own: no two themes' strips share
// the same silhouette over most of their width.
TEST_F(ArtTest, EveryThemeHasItsOwnBackdrops) {
    for (const char* kind : {"spr_bg_far_", "spr_bg_near_"}) {
        std::vector<std::pair<std::string, std::vector<int>>> seen;
        for (const char* id : themes) {
            const Image* img = sprite_frame(sprite_find(std::string(kind) + id), 0);
            ASSERT_TRUE(img) << kind << id;
            std::vector<int> p = profile(*img);
            for (const auto& [other, q] : seen) {
                int alike = 0;
                for (size_t x = 0; x < p.size() && x < q.size(); ++x) alike += std::abs(p[x] - q[x]) <= 3;
                EXPECT_LT(alike * 10, int(p.size()) * 6) << kind << id << " and " << other << ": " << alike << " columns alike";
            }
            seen.push_back({id, std::move(p)});
        }
    }
}

// A city skyline stands behind the theme's near strip: its foot must show above the trees
// along at least half the strip instead of the town floating over a forest; a stage without a
// skyline keeps its far strip where it was.
TEST_F(ArtTest, SkylineFeetShowAboveTheNearStrip) {
    struct Case { const char* theme; const char* feature; };
    for (const Case& c : {Case{"fjord", "bergen"}, Case{"forest", "turku"}, Case{"snow", "oulu"},
                          Case{"coast", "oeresund"}, Case{"city", "berlin"}, Case{"lake", "tampere"}}) {
        const Theme th = theme_set(c.theme, 0, c.feature);
        const Image* near = sprite_frame(th.bg_near, 0);
        ASSERT_TRUE(near) << c.theme;
        const std::vector<int> p = profile(*near);
        int shown = 0;
        for (int h : p) shown += h - theme_near_below <= -th.far_below;
        EXPECT_GE(shown * 2, int(p.size())) << c.feature << ": foot shows in " << shown << " columns";
        EXPECT_LE(th.far_below, theme_far_below) << c.feature;
    }
    EXPECT_EQ(theme_set("fjord", 1, "").far_below, theme_far_below);
    EXPECT_EQ(theme_set("alpen", 0, "glockner").far_below, theme_far_below);
}

}  // namespace
