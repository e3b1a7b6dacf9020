// Themes: palette table, backdrops, skylines and the water theme_set adds for a stage.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "platform/sprites.h"
#include "theme/theme.h"

namespace {

// Guards the lookup: city_skyline answers -1 for no skyline, so a negative id becomes the text
// "-1" and a failed comparison prints something readable.
std::string spr(int id) { return id < 0 ? std::string("-1") : sprite_name(id); }

// Folds in each byte by xor, then multiplies, wrapping modulo 2^64, so the result depends on the
// order of the bytes as well as their values. The number expected in PaletteDigest holds only for
// exactly these steps and constants.
uint64_t fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    // Read as unsigned char so that a byte above 127 is not sign-extended into the upper bits of
    // h.
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
    return h;
}

std::string hex(Rgb c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X ", unsigned(c));
    return buf;
}

// A theme's colours and water geometry as text, for the digest.
std::string theme_text(const Theme& t) {
    // The id goes in first, so two themes that swapped palettes would still change the digest.
    std::string out = t.id + ": ";
    for (Rgb c : {t.sky_top, t.sky_bot, t.sun, t.road, t.road_d, t.grass, t.grass_d, t.rumble, t.rumble_d, t.lane, t.fog})
        out += hex(c);
    // Water fields of a theme without water are left out, so values it never uses cannot move the
    // digest. The water side and the sprites are not in the text either; other tests check those.
    if (t.has_water) {
        out += "water ";
        for (Rgb c : {t.water, t.water_d, t.shore, t.shore_d}) out += hex(c);
        // to_string writes six decimals, 1.55 as 1.550000, so a smaller change than that goes
        // unseen here.
        out += std::to_string(t.water_off) + " " + std::to_string(t.shore_w);
    }
    return out + "\n";
}

TEST(Theme, EveryIdHasItsOwnPalette) {
    std::set<std::string> ids;
    std::set<std::pair<Rgb, Rgb>> skies;
    for (std::string_view id : theme_ids) {
        SCOPED_TRACE(id);
        Theme t = theme_get(id);
        EXPECT_EQ(t.id, id);
        EXPECT_TRUE(ids.insert(t.id).second);
        // Only the pair has to be unique: two themes may share a top or a bottom colour, but not
        // both.
        EXPECT_TRUE(skies.insert({t.sky_top, t.sky_bot}).second) << "a sky of its own";
        // Alternating segments and the lane marks must be told apart.
        EXPECT_NE(t.road, t.road_d);
        EXPECT_NE(t.grass, t.grass_d);
        EXPECT_NE(t.rumble, t.rumble_d);
        EXPECT_NE(t.lane, t.road);
        EXPECT_NE(t.lane, t.road_d);
        EXPECT_EQ(spr(t.bg_far), "spr_bg_far_" + t.id);
        EXPECT_EQ(spr(t.bg_near), "spr_bg_near_" + t.id);
        EXPECT_EQ(t.water_side, WaterSide::none);
        EXPECT_EQ(t.has_water, t.id == "lake");
    }
    // The set drops duplicates, so this fails both for a repeated id and for a list that does not
    // match theme_count.
    EXPECT_EQ(ids.size(), size_t(theme_count));
}

// One number for every palette and the water each theme gets beside a stage's water
// and under a bridge. When a colour is changed on purpose, the new value goes here.
TEST(Theme, PaletteDigest) {
    std::string text;
    // The three calls may run in any order within the expression. The text still comes out the
    // same as long as each call returns its own copy and carries nothing over from the one before.
    for (std::string_view id : theme_ids)
        text += theme_text(theme_get(id)) + theme_text(theme_set(id, 1)) + theme_text(theme_set(id, 2));
    const uint64_t digest = fnv1a(text);
    EXPECT_EQ(digest, 0x0e8a855052635140ull) << "palette digest now 0x" << std::hex << digest;
}

// Names match exactly: upper case, a trailing space and the empty string all count as unknown.
TEST(Theme, UnknownIdIsCoast) {
    const Theme coast = theme_get("coast");
    for (const char* id : {"", "moon", "COAST", "coast "}) {
        SCOPED_TRACE(id);
        Theme t = theme_get(id);
        EXPECT_EQ(t.id, "coast");
        EXPECT_EQ(theme_text(t), theme_text(coast));
        EXPECT_EQ(spr(t.bg_far), "spr_bg_far_coast");
    }
}

// One call of theme_set and what it must return. In rows with has_water false, water_off, shore_w
// and lake_water are not looked at.
struct SetCase {
    const char* id;
    // Both the argument and the expected water_side as an int: -1 and 1 are the two sides, 2 is
    // the bridge, 0 is none.
    int water;
    const char* feature;
    bool has_water;
    double water_off, shore_w;
    bool lake_water;  // the lake's own water, else the water every other theme shares
    const char* bg_far;
};
const SetCase set_cases[] = {
    // Lake without water on this stage keeps its fields; water_side 0 keeps them undrawn.
    {"lake", 0, "", true, 1.55, 0.38, true, "spr_bg_far_lake"},
    {"lake", 1, "", true, 1.55, 0.38, true, "spr_bg_far_lake"},
    {"lake", 2, "", true, 1.12, 0.1, true, "spr_bg_far_lake"},
    {"coast", -1, "", true, 1.55, 0.38, false, "spr_bg_far_coast"},
    {"fjord", 1, "bergen", true, 1.55, 0.38, false, "spr_sky_bergen"},
    {"city", 2, "hamburg", true, 1.12, 0.1, false, "spr_sky_hamburg"},
    {"city", 1, "hamburg", true, 1.55, 0.38, false, "spr_sky_hamburg"},
    {"desert", 0, "", false, 0, 0, false, "spr_bg_far_desert"},
    // Features without a skyline leave the theme's own far strip.
    {"coast", 2, "bridge", true, 1.12, 0.1, false, "spr_bg_far_coast"},
    {"alpen", 0, "glockner", false, 0, 0, false, "spr_bg_far_alpen"},
    {"desert", 0, "canyon", false, 0, 0, false, "spr_bg_far_desert"},
    {"city", 0, "monaco", false, 0, 0, false, "spr_bg_far_city"},
    {"moon", 1, "gibraltar", true, 1.55, 0.38, false, "spr_sky_gibraltar"},
};

TEST(Theme, SetForStage) {
    // Desert has no water of its own, so asking for it with side water yields the shared colours
    // to compare against.
    const Theme lake = theme_get("lake"), sea = theme_set("desert", 1);
    // If the two waters were equal, the lake_water column would prove nothing.
    EXPECT_NE(lake.water, sea.water);
    for (const SetCase& c : set_cases) {
        SCOPED_TRACE(std::string(c.id) + " water " + std::to_string(c.water) + " feature " + c.feature);
        Theme t = theme_set(c.id, c.water, c.feature);
        EXPECT_EQ(int(t.water_side), c.water);
        EXPECT_EQ(t.has_water, c.has_water);
        if (c.has_water) {
            EXPECT_DOUBLE_EQ(t.water_off, c.water_off);
            EXPECT_DOUBLE_EQ(t.shore_w, c.shore_w);
            const Theme& src = c.lake_water ? lake : sea;
            if (theme_is_night(t.id)) {
                // At night the water and shore darken with everything else.
                auto sum = [](Rgb v) { return int((v >> 16) & 255) + int((v >> 8) & 255) + int(v & 255); };
                // Channel sums are compared: a day sum of 400 must drop below 300 for water and
                // below 240 for shore.
                EXPECT_LT(sum(t.water), sum(src.water) * 3 / 4);
                EXPECT_LT(sum(t.water_d), sum(src.water_d) * 3 / 4);
                EXPECT_LT(sum(t.shore), sum(src.shore) * 3 / 5);
                EXPECT_LT(sum(t.shore_d), sum(src.shore_d) * 3 / 5);
                // Darkening must not merge the two shades, or the alternating bands would vanish.
                EXPECT_NE(t.water, t.water_d);
                EXPECT_NE(t.shore, t.shore_d);
            } else {
                EXPECT_EQ(t.water, src.water);
                EXPECT_EQ(t.water_d, src.water_d);
                EXPECT_EQ(t.shore, src.shore);
                EXPECT_EQ(t.shore_d, src.shore_d);
            }
        }
        EXPECT_EQ(spr(t.bg_far), c.bg_far);
        // Going through theme_get resolves unknown ids: "moon" expects spr_bg_near_coast.
        EXPECT_EQ(spr(t.bg_near), "spr_bg_near_" + theme_get(c.id).id);  // never the skyline
        // The global holds exactly what was returned.
        EXPECT_EQ(theme.id, t.id);
        // theme_get has run since theme_set, so these checks also show that it leaves the global
        // alone.
        EXPECT_EQ(theme.bg_far, t.bg_far);
        EXPECT_EQ(theme.water_side, t.water_side);
        EXPECT_EQ(theme.has_water, t.has_water);
        EXPECT_DOUBLE_EQ(theme.water_off, t.water_off);
    }
}

// A dry stage after a wet one, or a side-water stage after a bridge, carries nothing over.
TEST(Theme, SuccessiveStagesShareNothing) {
    // The result is dropped on purpose; only what the call might leave behind matters to the next
    // one.
    theme_set("city", 2, "hamburg");
    Theme dry = theme_set("city", 0, "");
    EXPECT_FALSE(dry.has_water);
    EXPECT_EQ(spr(dry.bg_far), "spr_bg_far_city");
    EXPECT_FALSE(theme.has_water);

    // The bridge sets 1.12 and 0.1; the side stage after it must be back at 1.55 and 0.38.
    theme_set("lake", 2);
    Theme side = theme_set("lake", -1);
    EXPECT_DOUBLE_EQ(side.water_off, 1.55);
    EXPECT_DOUBLE_EQ(side.shore_w, 0.38);
    // theme_set works on a copy: had it written to the palette table, the side would show up here.
    EXPECT_EQ(theme_get("lake").water_side, WaterSide::none);
}

TEST(Theme, Skylines) {
    const char* with[] = {"hamburg",   "bremen",    "berlin",    "hannover",  "dresden",  "frankfurt",
                          "duesseldorf", "darmstadt", "nuernberg", "muenchen", "stuttgart", "oeresund",
                          "kopenhagen", "malmoe",   "aarhus",    "goeteborg", "stockholm", "stavanger",
                          "oslo",      "trondheim", "turku",     "reykjavik", "bergen",    "oulu",
                          "tampere",   "helsinki",  "amsterdam", "bruessel",  "prag",      "paris",
                          "wien",      "mailand",   "barcelona", "rom",       "gibraltar"};
    std::set<int> ids;
    for (const char* f : with) {
        SCOPED_TRACE(f);
        int id = city_skyline(f);
        // Must stop here on -1, before the id reaches sprite_name.
        ASSERT_GE(id, 0);
        EXPECT_EQ(sprite_name(id), std::string("spr_sky_") + f);
        ids.insert(id);
    }
    // As many distinct ids as names in the list, so no two cities share a picture.
    EXPECT_EQ(ids.size(), 35u);
    for (const char* f : {"", "canyon", "glockner", "bordeaux", "monaco", "salzburg", "lissabon", "sevilla",
                          "bridge", "neon", "Hamburg"}) {
        SCOPED_TRACE(f);
        // The same features in set_cases, such as canyon and monaco, keep the theme's own far
        // strip.
        EXPECT_EQ(city_skyline(f), -1);
    }
}

TEST(Theme, NightOnlyInTheCity) {
    for (std::string_view id : theme_ids) EXPECT_EQ(theme_is_night(id), id == "city") << id;
    // An unknown id falls back to coast, which is a day theme.
    EXPECT_FALSE(theme_is_night("moon"));
}

}  // namespace
