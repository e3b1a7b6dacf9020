// The route map: the cup's fifteen stages as a pyramid with the route driven so far.
#include <algorithm>

#include "core/font.h"
#include "platform/sprites.h"
#include "race/hud.h"
#include "track/catalogue.h"

namespace {

// Joins each stage to the stages that can follow it, then sets a dot on every stage, tinted by
// path and current. Lines and dots take their places from the same node_pos, so they meet, and
// nothing is kept between calls.
constexpr Rgb col_lit = 0xFFDC64;
constexpr Rgb col_grey = 0x5A6482;

struct NodePos { double x, y; };

// Centres a level's l + 1 nodes on cx: level 2 has three, so j = 0, 1, 2 gives cx - dx, cx, cx +
// dx.
NodePos node_pos(int s, double cx, double top, double dx, double dy) {
    const int l = stage_level_of(s);
    const int j = s - stage_level_start(l);
    const double n = l + 1;
    return {cx + (j - (n - 1) / 2) * dx, top + l * dy};
}

}  // namespace

bool route_line_lit(std::span<const int> path, int from, int to) {
    // Written as i + 1 < size because size() - 1 would wrap round on an empty path.
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (path[i] == from && path[i + 1] == to) return true;
    return false;
}

Rgb route_node_tint(std::span<const int> path, int current, int s) {
    // Tested before the path, so the current stage keeps its own colour even when path holds it.
    if (s == current) return col_lit;
    if (std::find(path.begin(), path.end(), s) != path.end()) return 0xFFFFFF;
    return col_grey;
}

void route_map_draw(double cx, double top, std::span<const int> path, int current, double dx,
                    double dy) {
    const float keep = gfx_alpha();
    const int last_level_start = stage_level_start(level_count - 1);
    for (int s = 0; s < last_level_start; ++s) {
        const NodePos a = node_pos(s, cx, top, dx, dy);
        for (int b = 0; b < 2; ++b) {
            const int t = stage_next(s, b);
            if (t < 0) continue;
            const NodePos z = node_pos(t, cx, top, dx, dy);
            const bool lit = route_line_lit(path, s, t);
            // Scaled by the caller's alpha, so the map can fade as a whole.
            gfx_set_alpha(keep * (lit ? 1.0f : 0.35f));
            gfx_line(float(a.x), float(a.y), float(z.x), float(z.y), lit ? col_lit : 0xFFFFFF);
        }
    }
    // Gives the caller's alpha back; the dots, drawn later, cover the line ends.
    gfx_set_alpha(keep);
    const int dot = sprite_get("spr_dot");
    for (int s = 0; s < stage_count; ++s) {
        const NodePos p = node_pos(s, cx, top, dx, dy);
        const Rgb tint = route_node_tint(path, current, s);
        gfx_sprite(dot, 0, float(p.x), float(p.y), 1, 1, 0, tint);
        if (s >= last_level_start)
            draw_px(float(p.x), float(p.y + 7), goal_letters[size_t(s - last_level_start)], 1, tint, TextAlign::centre);
    }
}
