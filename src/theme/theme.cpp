// Themes: the nine palettes, their backdrops, city skylines and the water of a stage.
#include "theme/theme.h"

#include <algorithm>
#include <string>

#include "platform/sprites.h"

Theme theme;

namespace {

struct Palette {
    std::string_view id;
    Rgb sky_top, sky_bot, sun, road, road_d, grass, grass_d, rumble, rumble_d, lane, fog;
};

constexpr std::array<Palette, theme_count> palettes = {{
    {"desert", 0x70B0E2, 0xEECE96, 0xFFECA0, 0x7A7476, 0x6C666A, 0xCEA870, 0xBC9662, 0xE8E8E2, 0xC4483C, 0xECECE2, 0xE8CC9E},
    {"fjord",  0x6082AC, 0xCEE0E8, 0xFFF6DA, 0x60626C, 0x545660, 0x486C54, 0x385A46, 0xECEEEC, 0xB44A42, 0xF0F0E8, 0xC8DAE4},
    {"forest", 0x5896D2, 0xC4E0E2, 0xFFFAD2, 0x686870, 0x5C5C64, 0x42944A, 0x34803E, 0xECECE6, 0xC4483C, 0xEEEEE4, 0xBAD6DA},
    {"city",   0x141230, 0x602E6E, 0xFFA860, 0x4A4A5C, 0x404050, 0x282842, 0x202038, 0xE2E2EA, 0xB43C5A, 0xF0E296, 0x342454},
    {"lake",   0x4692E0, 0xC6E6EC, 0xFFFAD6, 0x6C6C74, 0x5E5E66, 0x4AA254, 0x3A8E48, 0xEEEEE8, 0xC8423C, 0xF0F0E6, 0xC4E2E8},
    {"autumn", 0x608CC4, 0xF0D6AC, 0xFFE296, 0x686468, 0x5A565C, 0x8E8A44, 0x787438, 0xECE8DC, 0xB25234, 0xEEEADA, 0xE4CAA8},
    {"alpen",  0x568CD2, 0xC6E0F2, 0xFFFCE6, 0x6C6E76, 0x5E6068, 0x68804E, 0x587044, 0xD6D2C8, 0x807E78, 0xE2E4E8, 0xBECEE0},
    // Snow swaps the rumble pair: red on light segments, white on dark ones.
    {"snow",   0x7EA6D6, 0xE2EEFA, 0xFFFFF0, 0x767A86, 0x686C78, 0xE8F0FA, 0xD2DEF0, 0xD23C3C, 0xEEEEF4, 0xF0F0F6, 0xDEEAF8},
    {"coast",  0x3C84DC, 0xB2E0F0, 0xFFF4BA, 0x6E6E76, 0x606068, 0x58B060, 0x469C54, 0xEEEEE8, 0xC8423C, 0xF0F0E6, 0xBADCEC},
}};

// Water a stage beside the sea or a river gets when its theme has none of its own.
constexpr Rgb default_water = 0x2660A8, default_water_d = 0x367CC0;
constexpr Rgb default_shore = 0xE0D2A8, default_shore_d = 0xCCBE96;
constexpr double side_water_off = 1.55, side_shore_w = 0.38;
// A bridge or causeway: water on both sides right beside the road.
constexpr double bridge_water_off = 1.12, bridge_shore_w = 0.1;

// Features whose far backdrop is the city's skyline, spr_sky_<feature>.
constexpr std::array<std::string_view, 35> skyline_features = {
    "hamburg",   "bremen",    "berlin",   "hannover",   "dresden", "frankfurt", "duesseldorf",
    "darmstadt", "nuernberg", "muenchen", "stuttgart",  "oeresund", "kopenhagen", "malmoe",
    "aarhus",    "goeteborg", "stockholm", "stavanger", "oslo",    "trondheim", "turku",
    "reykjavik", "bergen",    "oulu",     "tampere",    "helsinki", "amsterdam", "bruessel",
    "prag",      "paris",     "wien",     "mailand",    "barcelona", "rom",      "gibraltar"};

// Night water: the default water and shore pulled toward the night sky, so a harbour at
// night does not shine in daylight blue.
constexpr double night_dim = 0.62;

Rgb channel_mix(Rgb a, Rgb b, double k) {
    Rgb out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        const double ca = double((a >> sh) & 255), cb = double((b >> sh) & 255);
        out |= Rgb(ca + (cb - ca) * k + 0.5) << sh;
    }
    return out;
}

// How far the silhouette of a near strip rises above the horizon: the height that half
// its columns stay under; -1 without art.
int near_silhouette(int spr) {
    const Image* img = sprite_frame(spr, 0);
    if (!img || img->w <= 0 || img->h <= theme_near_below) return -1;
    const int horizon_row = img->h - theme_near_below;
    std::array<int, 64> counts{};  // columns by height above the horizon, capped
    for (int x = 0; x < img->w; ++x) {
        int top = horizon_row;
        for (int y = 0; y < horizon_row; ++y)
            if ((img->at(x, y) >> 24) >= 128) { top = y; break; }
        counts[size_t(std::min(63, horizon_row - top))]++;
    }
    int seen = 0;
    for (int hgt = 0; hgt < 64; ++hgt) {
        seen += counts[size_t(hgt)];
        if (seen * 2 >= img->w) return hgt;
    }
    return 63;
}

const Palette& palette_of(std::string_view id) {
    for (const Palette& p : palettes)
        if (p.id == id) return p;
    return palettes.back();  // coast
}

}  // namespace

Theme theme_get(std::string_view id) {
    const Palette& p = palette_of(id);
    Theme t;
    t.id = std::string(p.id);
    t.sky_top = p.sky_top;
    t.sky_bot = p.sky_bot;
    t.sun = p.sun;
    t.road = p.road;
    t.road_d = p.road_d;
    t.grass = p.grass;
    t.grass_d = p.grass_d;
    t.rumble = p.rumble;
    t.rumble_d = p.rumble_d;
    t.lane = p.lane;
    t.fog = p.fog;
    t.bg_far = sprite_get("spr_bg_far_" + t.id);
    t.bg_near = sprite_get("spr_bg_near_" + t.id);
    if (t.id == "lake") {
        t.has_water = true;
        t.water = 0x2C6CB0;
        t.water_d = 0x3E8AC8;
        t.shore = 0xDACCA0;
        t.shore_d = 0xC8BA92;
        t.water_off = side_water_off;
        t.shore_w = side_shore_w;
    }
    return t;
}

void theme_init() { theme = theme_set("coast", 0); }

Theme theme_set(std::string_view id, int water, std::string_view feature) {
    Theme t = theme_get(id);
    t.water_side = WaterSide(water);
    if (int sky = city_skyline(feature); sky != -1) {
        t.bg_far = sky;
        // The skyline's blocks stand on its bottom row; lift it so that row sits on the
        // near strip's trees, but not so far that its towers leave the top of the screen.
        constexpr int most_lift = 30;
        if (const int trees = near_silhouette(t.bg_near); trees >= 0)
            t.far_below = theme_far_below - std::clamp(trees + theme_far_below, 0, most_lift);
    }
    if (water == 2) {
        t.water_off = bridge_water_off;
        t.shore_w = bridge_shore_w;
    }
    if (water != 0 && !t.has_water) {
        t.has_water = true;
        t.water = default_water;
        t.water_d = default_water_d;
        t.shore = default_shore;
        t.shore_d = default_shore_d;
        if (water != 2) {
            t.water_off = side_water_off;
            t.shore_w = side_shore_w;
        }
        if (theme_is_night(t.id)) {
            t.water = channel_mix(t.water, t.sky_top, night_dim);
            t.water_d = channel_mix(t.water_d, t.sky_top, night_dim);
            t.shore = channel_mix(t.shore, t.grass, night_dim);
            t.shore_d = channel_mix(t.shore_d, t.grass_d, night_dim);
        }
    }
    theme = t;
    return t;
}

int city_skyline(std::string_view feature) {
    for (std::string_view f : skyline_features)
        if (f == feature) return sprite_get("spr_sky_" + std::string(f));
    return -1;
}

bool theme_is_night(std::string_view id) { return id == "city"; }
