// Touch controls: the zones, the pointers that touch them, the flags they raise and their
// drawing on the screen layer.
#include "input/touch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/font.h"
#include "core/game.h"
#include "input/input.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "present/lang.h"

// Maps pressed pointers onto rectangular zones and turns touched zones into the shared input
// flags. Each active touch_apply shifts touch_now into touch_prev and rebuilds touch_now, so
// touch_down and touch_edge answer for the latest poll. Hit testing and drawing take their
// rectangles from the same touch_zones layout, which keeps what is seen and what reacts in step.
// touch_layer_stale compares a text summary of the visible state with drawn_state to tell whether
// touch_draw is needed again.
bool touch_on = false;
bool touch_dbg = false;
std::map<std::string, bool> touch_now, touch_prev;

namespace {
constexpr Rgb col_on = 0xFFF0A0, col_off_outline = 0x96A5C3, col_off = 0xFFFFFF;
std::string drawn_state;  // what the layer last showed (touch_layer_stale), "" nothing yet

// Looks up with find, because operator[] would insert the missing id; brake, drift, horn and reset
// have no entry in the menu layout and so read as untouched.
bool touched(const std::map<std::string, bool>& set, const std::string& id) {
    auto it = set.find(id);
    return it != set.end() && it->second;
}
}  // namespace

// Clearing drawn_state makes the next touch_layer_stale return true, since its summary is never
// empty.
void touch_init() {
    drawn_state.clear();
    touch_on = false;
    touch_dbg = false;
    touch_now.clear();
    touch_prev.clear();
}

bool touch_active() { return touch_on || touch_dbg; }

// The null test must come first: a string_view cannot be built from a null name. With no screen
// the menu layout applies.
bool touch_race_layout() {
    const char* s = screen_current_name();
    return s && std::string_view(s) == "race" && !run.paused;
}

// Offsets are in units of 1/224 of the height, measured from the left or right edge and from the
// top or bottom. At 400 x 224, u is 1 and gas covers x 348..394, y 158..214; at double height its
// size and margins double.
std::vector<TouchZone> touch_zones(int gw, int gh, bool race_layout) {
    // One unit keeps the controls at the same size relative to the picture.
    const float u = float(gh) / 224.0f, w = float(gw), h = float(gh);
    std::vector<TouchZone> z;
    z.push_back({"up", "", 1, 34 * u, h - 166 * u, 78 * u, h - 118 * u});
    z.push_back({"left", "", 3, 6 * u, h - 112 * u, 50 * u, h - 64 * u});
    z.push_back({"right", "", 4, 62 * u, h - 112 * u, 106 * u, h - 64 * u});
    z.push_back({"down", "", 2, 34 * u, h - 58 * u, 78 * u, h - 10 * u});
    // The menu reuses the ids "gas" and "back", so a finger held across a layout change raises no
    // second edge for them.
    if (!race_layout) {
        z.push_back({"gas", L("t_ok"), 0, w - 52 * u, h - 66 * u, w - 6 * u, h - 10 * u});
        z.push_back({"back", L("act_back"), 0, w - 58 * u, 8 * u, w - 6 * u, 36 * u});
        return z;
    }
    z.push_back({"gas", L("t_gas"), 0, w - 52 * u, h - 66 * u, w - 6 * u, h - 10 * u});
    z.push_back({"brake", L("t_brake"), 0, w - 104 * u, h - 66 * u, w - 58 * u, h - 10 * u});
    z.push_back({"drift", L("t_drift"), 0, w - 52 * u, h - 126 * u, w - 6 * u, h - 72 * u});
    z.push_back({"horn", L("t_horn"), 0, w - 104 * u, h - 126 * u, w - 58 * u, h - 72 * u});
    z.push_back({"reset", L("t_reset"), 0, w - 52 * u, h - 184 * u, w - 6 * u, h - 132 * u});
    z.push_back({"back", L("pause"), 0, w - 58 * u, 8 * u, w - 6 * u, 36 * u});
    return z;
}

std::vector<TouchZone> touch_zones() {
    int w = 0, h = 0;
    gfx_screen_size(w, h);
    return touch_zones(w, h, touch_race_layout());
}

bool touch_down(const std::string& id) { return touched(touch_now, id); }

bool touch_edge(const std::string& id) { return touched(touch_now, id) && !touched(touch_prev, id); }

// A finger that switches the controls on is already tested against the zones in this same call.
void touch_apply() {
    // The first finger on the screen brings the controls up for good; a desktop without a
    // touch screen never has them drawn over its picture.
    for (int i = 0; i < ptr_max && !touch_on; ++i)
        if (ptr_get(i).active && ptr_get(i).down && ptr_get(i).finger) touch_on = true;
    if (!touch_active()) return;
    const bool race = touch_race_layout();
    int w = 0, h = 0;
    gfx_screen_size(w, h);
    const std::vector<TouchZone> zones = touch_zones(w, h, race);
    struct Point { float x, y; };
    std::vector<Point> points;
    // Outside the race the mouse clicks the menu under the buttons, not the buttons.
    for (int i = 0; i < ptr_max; ++i) {
        const Pointer& p = ptr_get(i);
        if (p.active && p.down && (race || p.finger)) points.push_back({p.x, p.y});
    }
    // The move must precede the rebuild, or no edge could be seen; clear() then gives the
    // moved-from map a known empty state.
    touch_prev = std::move(touch_now);
    touch_now.clear();
    // Zones are tested independently against all points, so one finger can steer while another
    // holds gas.
    for (const TouchZone& z : zones) {
        bool hit = false;
        for (const Point& p : points)
            hit = hit || (p.x >= z.x0 && p.x <= z.x1 && p.y >= z.y0 && p.y <= z.y1);
        touch_now[z.id] = hit;
    }
    if (touch_down("left")) k_left = true;
    if (touch_down("right")) k_right = true;
    if (touch_down("gas")) k_gas = true;
    if (touch_down("brake")) k_brake = true;
    if (touch_down("drift")) k_drift = true;
    // The lock holds back only these menu edges; the held driving flags, horn and reset still
    // pass.
    if (!input_lock) {
        if (touch_edge("up")) k_up = true;
        if (touch_edge("down")) k_down = true;
        if (touch_edge("left")) k_left_pressed = true;
        if (touch_edge("right")) k_right_pressed = true;
        if (touch_edge("gas")) k_start_pressed = true;
        if (touch_edge("back")) k_back_pressed = true;
    }
    if (touch_edge("horn")) k_horn_pressed = true;
    if (touch_edge("reset")) k_reset_pressed = true;
}

// Asking uses up the change: a second call with nothing altered returns false, so a true result
// must lead to a redraw. The two labels stand in for the language, and the map's sorted ids make
// the order of touches irrelevant.
bool touch_layer_stale() {
    std::string& last = drawn_state;
    int w = 0, h = 0;
    gfx_screen_size(w, h);
    std::string now = std::to_string(w) + "x" + std::to_string(h) + (touch_active() ? "+" : "-") +
                      (touch_race_layout() ? "race" : "menu") + L("t_ok") + L("pause");
    for (const auto& [id, on] : touch_now)
        if (on) now += " " + id;
    if (now == last) return false;
    last = std::move(now);
    return true;
}

void touch_draw() {
    if (!touch_active()) return;
    const Image& layer = gfx_screen();
    const float u = float(layer.h) / 224.0f;
    // Whole-number text scale, at least 1: a height of 224 gives 0.55, raised to 1, and 896 gives
    // 2.2, cut to 2.
    const float sc = std::max(1.0f, std::floor(0.55f * u));
    const float a = 5.6f * u;
    const GfxTarget was = gfx_target();
    gfx_set_target(GfxTarget::screen);
    gfx_set_blend(GfxBlend::normal);
    for (const TouchZone& z : touch_zones()) {
        const bool on = touch_down(z.id);
        const float cx = (z.x0 + z.x1) / 2, cy = (z.y0 + z.y1) / 2;
        gfx_set_alpha(on ? 0.55f : 0.28f);
        gfx_rect(z.x0, z.y0, z.x1, z.y1, 0x000000);
        gfx_set_alpha(on ? 0.95f : 0.45f);
        gfx_rect(z.x0, z.y0, z.x1, z.y1, on ? col_on : col_off_outline, true);
        gfx_set_alpha(1);
        const Rgb c = on ? col_on : col_off;
        switch (z.dir) {
        case 1: gfx_triangle(cx, cy - a, cx - a, cy + a, cx + a, cy + a, c, c, c); break;
        case 2: gfx_triangle(cx, cy + a, cx - a, cy - a, cx + a, cy - a, c, c, c); break;
        case 3: gfx_triangle(cx - a, cy, cx + a, cy - a, cx + a, cy + a, c, c, c); break;
        case 4: gfx_triangle(cx + a, cy, cx - a, cy - a, cx - a, cy + a, c, c, c); break;
        default: draw_px_shadow(cx, cy - 3 * sc, z.lab, sc, c, TextAlign::centre); break;
        }
    }
    gfx_set_alpha(1);
    gfx_set_target(was);
}
