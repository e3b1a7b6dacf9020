// Themes: palette table, backdrops, skylines and the water theme_set adds for a stage.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/sprites.h"
#include "track/theme.h"

namespace {

// Turns a sprite id into its name so that a failure reads as names. A negative id becomes the text
// -1 and is not looked up.
std::string spr(int id) { return id < 0 ? std::string("-1") : sprite_name(id); }

// First, middle and last palette columns of every theme: a shifted or swapped column
// shows up here.
struct PaletteRow {
    const char* id;
    Rgb sky_top, road_d, rumble, rumble_d, lane, fog;
};
const PaletteRow palette_rows[] = {
    {"desert", 0x70B0E2, 0x6C666A, 0xE8E8E2, 0xC4483C, 0xECECE2, 0xE8CC9E},
    {"fjord", 0x6082AC, 0x545660, 0xECEEEC, 0xB44A42, 0xF0F0E8, 0xC8DAE4},
    {"forest", 0x5896D2, 0x5C5C64, 0xECECE6, 0xC4483C, 0xEEEEE4, 0xBAD6DA},
    {"city", 0x141230, 0x404050, 0xE2E2EA, 0xB43C5A, 0xF0E296, 0x342454},
    {"lake", 0x4692E0, 0x5E5E66, 0xEEEEE8, 0xC8423C, 0xF0F0E6, 0xC4E2E8},
    {"autumn", 0x608CC4, 0x5A565C, 0xECE8DC, 0xB25234, 0xEEEADA, 0xE4CAA8},
    {"alpen", 0x568CD2, 0x5E6068, 0xD6D2C8, 0x807E78, 0xE2E4E8, 0xBECEE0},
    {"snow", 0x7EA6D6, 0x686C78, 0xD23C3C, 0xEEEEF4, 0xF0F0F6, 0xDEEAF8},
    {"coast", 0x3C84DC, 0x606068, 0xEEEEE8, 0xC8423C, 0xF0F0E6, 0xBADCEC},
};

// Checks each row against theme_get, then checks that the rows cover the whole list of themes.
TEST(Theme, PaletteTable) {
    std::set<std::string> seen;
    for (const PaletteRow& r : palette_rows) {
        SCOPED_TRACE(r.id);
        Theme t = theme_get(r.id);
        EXPECT_EQ(t.id, r.id);
        EXPECT_EQ(t.sky_top, r.sky_top);
        EXPECT_EQ(t.road_d, r.road_d);
        EXPECT_EQ(t.rumble, r.rumble);
        EXPECT_EQ(t.rumble_d, r.rumble_d);
        EXPECT_EQ(t.lane, r.lane);
        EXPECT_EQ(t.fog, r.fog);
        // The names of both strips are built from the theme's own id: desert must have
        // spr_bg_far_desert and spr_bg_near_desert.
        EXPECT_EQ(spr(t.bg_far), "spr_bg_far_" + t.id);
        EXPECT_EQ(spr(t.bg_near), "spr_bg_near_" + t.id);
        // The water side belongs to a stage, not to a palette, so theme_get gives none, even for
        // the lake, which has water colours of its own.
        EXPECT_EQ(t.water_side, WaterSide::none);
        EXPECT_EQ(t.has_water, t.id == "lake");
        seen.insert(t.id);
    }
    // Every listed id is served by its own palette.
    EXPECT_EQ(seen.size(), size_t(theme_count));
    // An id without a palette would fall back to coast and return another id than the one asked
    // for.
    for (std::string_view id : theme_ids) EXPECT_EQ(theme_get(id).id, id);
}

// Whatever the id, a complete theme comes back: empty, unknown, in capitals or with a trailing
// space, the result is coast.
TEST(Theme, UnknownIdIsCoast) {
    for (const char* id : {"", "moon", "COAST", "coast "}) {
        SCOPED_TRACE(id);
        Theme t = theme_get(id);
        EXPECT_EQ(t.id, "coast");
        EXPECT_EQ(t.sky_top, 0x3C84DCu);
        EXPECT_EQ(t.sun, 0xFFF4BAu);
        EXPECT_EQ(spr(t.bg_far), "spr_bg_far_coast");
    }
}

// The lake keeps its own water colour, while other themes get the default one when the stage has
// water.
constexpr Rgb lake_water = 0x2C6CB0, default_water = 0x2660A8;

// One call of theme_set with the theme expected from it. The water and shore values are compared
// only where has_water is true, so the zeros in dry rows are fillers.
struct SetCase {
    const char* id;
    int water;
    const char* feature;
    bool has_water;
    double water_off, shore_w;
    Rgb water_col, water_d, shore, shore_d;
    const char* bg_far;
};
// Water on one side, -1 or 1, starts at 1.55 with a shore 0.38 wide. Water on both sides, 2, moves
// in to 1.12 with a shore of 0.1. The side changes the geometry but not the colours.
const SetCase set_cases[] = {
    // Lake without water on this stage keeps its fields; water_side 0 keeps them undrawn.
    {"lake", 0, "", true, 1.55, 0.38, lake_water, 0x3E8AC8, 0xDACCA0, 0xC8BA92, "spr_bg_far_lake"},
    {"lake", 1, "", true, 1.55, 0.38, lake_water, 0x3E8AC8, 0xDACCA0, 0xC8BA92, "spr_bg_far_lake"},
    {"lake", 2, "", true, 1.12, 0.1, lake_water, 0x3E8AC8, 0xDACCA0, 0xC8BA92, "spr_bg_far_lake"},
    {"coast", -1, "", true, 1.55, 0.38, default_water, 0x367CC0, 0xE0D2A8, 0xCCBE96, "spr_bg_far_coast"},
    {"fjord", 1, "bergen", true, 1.55, 0.38, default_water, 0x367CC0, 0xE0D2A8, 0xCCBE96, "spr_sky_bergen"},
    {"city", 2, "hamburg", true, 1.12, 0.1, default_water, 0x367CC0, 0xE0D2A8, 0xCCBE96, "spr_sky_hamburg"},
    {"desert", 0, "", false, 0, 0, 0, 0, 0, 0, "spr_bg_far_desert"},
    // Features without a skyline leave the theme's own far strip.
    {"coast", 2, "bridge", true, 1.12, 0.1, default_water, 0x367CC0, 0xE0D2A8, 0xCCBE96, "spr_bg_far_coast"},
    {"alpen", 0, "glockner", false, 0, 0, 0, 0, 0, 0, "spr_bg_far_alpen"},
    {"desert", 0, "canyon", false, 0, 0, 0, 0, 0, 0, "spr_bg_far_desert"},
    {"city", 0, "monaco", false, 0, 0, 0, 0, 0, 0, "spr_bg_far_city"},
    {"moon", 1, "gibraltar", true, 1.55, 0.38, default_water, 0x367CC0, 0xE0D2A8, 0xCCBE96, "spr_sky_gibraltar"},
};

TEST(Theme, SetForStage) {
    for (const SetCase& c : set_cases) {
        SCOPED_TRACE(std::string(c.id) + " water " + std::to_string(c.water) + " feature " + c.feature);
        Theme t = theme_set(c.id, c.water, c.feature);
        // The enum's values are the stage's water numbers, so the two can be compared directly.
        EXPECT_EQ(int(t.water_side), c.water);
        EXPECT_EQ(t.has_water, c.has_water);
        // A dry theme promises nothing about its water fields, so they are left unchecked.
        if (c.has_water) {
            EXPECT_DOUBLE_EQ(t.water_off, c.water_off);
            EXPECT_DOUBLE_EQ(t.shore_w, c.shore_w);
            EXPECT_EQ(t.water, c.water_col);
            EXPECT_EQ(t.water_d, c.water_d);
            EXPECT_EQ(t.shore, c.shore);
            EXPECT_EQ(t.shore_d, c.shore_d);
        }
        EXPECT_EQ(spr(t.bg_far), c.bg_far);
        // The id goes through theme_get because of the unknown moon, which has to end up with the
        // near strip of coast.
        EXPECT_EQ(spr(t.bg_near), "spr_bg_near_" + theme_get(c.id).id);  // never the skyline
        // The global holds exactly what was returned.
        EXPECT_EQ(theme.id, t.id);
        // theme_set both fills the global theme and returns it, so callers may use either.
        EXPECT_EQ(theme.bg_far, t.bg_far);
        EXPECT_EQ(theme.water_side, t.water_side);
        EXPECT_EQ(theme.has_water, t.has_water);
        EXPECT_DOUBLE_EQ(theme.water_off, t.water_off);
    }
}

// A dry stage after a wet one, or a side-water stage after a bridge, carries nothing over.
TEST(Theme, SuccessiveStagesShareNothing) {
    // Leaves a skyline and water in the global theme for the next call to clear away.
    theme_set("city", 2, "hamburg");
    Theme dry = theme_set("city", 0, "");
    EXPECT_FALSE(dry.has_water);
    EXPECT_EQ(spr(dry.bg_far), "spr_bg_far_city");
    EXPECT_FALSE(theme.has_water);

    // The lake has water fields of its own, so the narrow 1.12 and 0.1 set here would show up in
    // the next call if they were written back into the palette.
    theme_set("lake", 2);
    Theme side = theme_set("lake", -1);
    EXPECT_DOUBLE_EQ(side.water_off, 1.55);
    EXPECT_DOUBLE_EQ(side.shore_w, 0.38);
    // Setting a stage must leave the stored palette untouched: the lake asked for again still has
    // no side.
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
        // Stops before a negative id reaches sprite_name.
        ASSERT_GE(id, 0);
        EXPECT_EQ(sprite_name(id), std::string("spr_sky_") + f);
        ids.insert(id);
    }
    // All 35 features must have different sprites, so two cities cannot share a skyline.
    EXPECT_EQ(ids.size(), 35u);
    // These have no skyline and give -1, on which theme_set keeps the theme's own far strip.
    // Capitals count: hamburg has a skyline, Hamburg has none.
    for (const char* f : {"", "canyon", "glockner", "bordeaux", "monaco", "salzburg", "lissabon", "sevilla",
                          "bridge", "neon", "Hamburg"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(city_skyline(f), -1);
    }
}

TEST(Theme, NightOnlyInTheCity) {
    for (std::string_view id : theme_ids) EXPECT_EQ(theme_is_night(id), id == "city") << id;
    // An unknown id falls back to coast, so it is day there.
    EXPECT_FALSE(theme_is_night("moon"));
}

}  // namespace
