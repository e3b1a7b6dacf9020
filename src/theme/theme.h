// Themes: the palette, backdrops and water geometry of a stage, and the current one.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/gfx.h"

// Which side of the road has water: the numbers the stage table uses.
enum class WaterSide : int { none = 0, left = -1, right = 1, both = 2 };  // both: bridge, causeway
// Whether there is water on side (-1 left, +1 right) of the road.
constexpr bool water_on(WaterSide w, int side) { return w == WaterSide::both || (w != WaterSide::none && int(w) == side); }

constexpr int theme_far_below = 16;   // the far strip's rows below the horizon
constexpr int theme_near_below = 30;  // the near strip's rows below the horizon

// One stage's look. theme_get hands out a fresh record every time, so nothing theme_set
// adds (water, a skyline) can leak into a later stage.
struct Theme {
    std::string id;
    Rgb sky_top = 0, sky_bot = 0;   // sky gradient, top and at the horizon
    Rgb sun = 0;                    // sun disc
    Rgb road = 0, road_d = 0;       // road surface, light and dark segments
    Rgb grass = 0, grass_d = 0;     // verge
    Rgb rumble = 0, rumble_d = 0;   // rumble strips and the goal apron's kerb
    Rgb lane = 0;                   // lane marks, light segments only
    Rgb fog = 0;                    // what distant segments fade into
    int bg_far = -1;                // sprite id: far backdrop strip, slow parallax
    int bg_near = -1;               // sprite id: near backdrop strip, faster parallax
    int far_below = theme_far_below;   // rows of the far strip below the horizon
    // The water fields below are meaningful only while has_water is set: the lake
    // carries them of its own, theme_set adds them for a stage with water.
    bool has_water = false;
    Rgb water = 0, water_d = 0;     // water surface
    Rgb shore = 0, shore_d = 0;     // shore band between road side and water
    double water_off = 0;           // half-widths from the centre line to the shore's road-side edge
    double shore_w = 0;             // shore band width in half-widths; water starts at water_off + shore_w
    WaterSide water_side = WaterSide::none;
};

// The record the last theme_set made. The driving model reads its water side and shore.
extern Theme theme;

constexpr int theme_count = 9;
// The nine theme ids, in the order of their labels (label key = "theme_" + id).
constexpr std::array<std::string_view, theme_count> theme_ids = {
    "coast", "desert", "forest", "city", "snow", "lake", "autumn", "fjord", "alpen"};

// A fresh record for id: palette, backdrops and (lake only) water fields; water_side is
// left at 0. An unknown id gives the coast theme.
Theme theme_get(std::string_view id);
// The record for a stage with the given water side (-1, 0, 1, 2) and feature word;
// also stored in `theme`. A city skyline behind a theme's treeline is raised until its
// foot shows above the trees; at night the water and shore darken with the rest.
Theme theme_set(std::string_view id, int water = 0, std::string_view feature = "");
// Start-up theme: the coast without water.
void theme_init();
// Skyline sprite id for a city feature, -1 when the feature has none.
int city_skyline(std::string_view feature);
// Night stages get the helicopter's searchlight in the chase.
bool theme_is_night(std::string_view id);
