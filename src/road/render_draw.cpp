// Road renderer, the pieces: backdrops, one road segment, one tunnel segment, and the
// direct drawing calls they all go through.
#include <algorithm>
#include <cmath>

#include "core/font.h"
#include "platform/sprites.h"
#include "road/render.h"

namespace {

// Draws the road picture back to front through a table of drawing functions, the sink, which each
// of the three road_draw functions fetches once at its start. Sky, sun and backdrops come first,
// then a segment's ground, shore and road, and a tunnel segment's walls, ceiling and lamps.
// Nothing here tests depth, so whatever is drawn later covers what came before. Segments must
// already be projected and have their fog and tunnel fields set. Without a sink of the caller's
// own, calls go straight to the current target.
constexpr Rgb tunnel_grass = 0x26282E;
constexpr Rgb tunnel_wall_dark = 0x969AA2, tunnel_wall_light = 0xAAAEB6;
constexpr Rgb tunnel_ceiling = 0x1C1E24, tunnel_lamp = 0xFFEEAA;
constexpr Rgb portal_facade = 0x8B8F94, portal_frame = 0x34363C;
constexpr Rgb sign_red = 0xFF0000, sign_white = 0xFFFFFF, sign_text = 0x141418;
constexpr int sun_segments = 16;

// ---- drawing straight into the current target ----------------------------------------

void direct_rect(Rgb c, double x1, double y1, double x2, double y2) {
    gfx_rect(float(x1), float(y1), float(x2), float(y2), c);
}
void direct_circle(Rgb c, double x, double y, double r) {
    gfx_set_circle_segments(sun_segments);
    gfx_circle(float(x), float(y), float(r), c);
}
void direct_sprite(int spr, int frm, double x, double y, double scale) {
    gfx_sprite(spr, frm, float(x), float(y), float(scale), float(scale));
}
// The recording flag is switched on for this one text and is off afterwards, whatever it was
// before, so both branches must reach the last call.
void direct_text(double x, double y, std::string_view s, Rgb c, bool shadow) {
    font_record_scene(true);
    if (shadow)
        draw_px_shadow(float(x), float(y), s, 1, c, TextAlign::centre);
    else
        draw_px(float(x), float(y), s, 1, c, TextAlign::centre);
    font_record_scene(false);
}
// Limits drawing to the rows above end. An end at or past the frame's height lifts the limit, and
// a negative one counts as 0.
void direct_rows(int end) {
    if (end >= frame_h)
        gfx_reset_clip();
    else
        gfx_set_clip(0, 0, frame_w, std::max(0, end));
}

const RenderSink* g_sink = nullptr;

// One backdrop strip tiled across the screen, its bottom `below` rows under the horizon.
void backdrop(const RenderSink& k, int spr, double off, double horizon, double below) {
    const int w = sprite_width(spr);
    if (w <= 0) return;  // no art: nothing to tile
    const double top = horizon - sprite_height(spr) + below;
    // Brings the offset into (-w, 0] for either sign of off: with w 100 and off -30, the inner
    // fmod gives -30, adding w gives 70, and o is -70. Tiling then starts one more width to the
    // left, so the left edge is covered.
    const double o = -std::fmod(std::fmod(off, w) + w, w);
    // A NaN or infinite offset comes out of fmod as NaN and draws no strip.
    if (!std::isfinite(o)) return;
    for (double x = o - w; x < frame_w + w; x += w)
        k.scaled(spr, 0, 1, x, top, 0, 0, 0, 1, -16000, -16000, 16000);
}

}  // namespace

// The order of the entries matters: quad, wall and band share one signature, so swapping them
// would still compile and draw the wrong shapes.
const RenderSink render_sink_direct = {
    draw_quad, draw_wall, draw_band, direct_rect, direct_circle,
    draw_scaled, direct_sprite, direct_text, direct_rows,
};

// Keeps the pointer and not a copy, so the sink must live for as long as it is set. Null brings
// back direct drawing.
void road_render_set_sink(const RenderSink* sink) { g_sink = sink; }
const RenderSink& road_render_sink() { return g_sink ? *g_sink : render_sink_direct; }

// Blends from a at k = 0 to b at k = 1, channel by channel; bits above the lowest 24 are dropped.
// Black to white at 0.5 gives 127.5 + 0.5, so 128 in each channel.
Rgb road_merge(Rgb a, Rgb b, double k) {
    if (!(k > 0)) k = 0;  // NaN too: a channel must never leave 0..255
    if (k > 1) k = 1;
    Rgb out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        const double ca = double((a >> sh) & 255), cb = double((b >> sh) & 255);
        out |= Rgb(ca + (cb - ca) * k + 0.5) << sh;  // rounded; stays within 0..255
    }
    return out;
}

void road_draw_background(const Theme& th, double far_off, double near_off, double horizon) {
    const RenderSink& k = road_render_sink();
    // The six sky bands run 24 rows past the horizon, and each reaches one row into the next so
    // that fractional edges leave no gap. With the horizon at 96 they are 20 rows apart: 0 to 21,
    // 20 to 41 and so on.
    const double sky_end = horizon + 24;
    for (int i = 0; i < 6; ++i)
        k.rect(road_merge(th.sky_top, th.sky_bot, i / 5.0), 0, sky_end * i / 6, frame_w,
               sky_end * (i + 1) / 6 + 1);
    // Must follow the sky bands, whose rows below the horizon it covers.
    k.rect(road_merge(th.grass, th.fog, 0.85), 0, horizon, frame_w, frame_h);
    // The sun drifts with the far layer at a third of its speed and is not wrapped.
    const double sun_x = frame_w * 0.72 - far_off * 0.35, sun_y = horizon - 44;
    k.circle(th.sun, sun_x, sun_y, 22);
    // The smaller, paler disc goes on top of the larger one, leaving a 7 pixel rim in the sun's
    // own colour. The backdrops follow and can hide both.
    k.circle(road_merge(th.sun, 0xFFFFFF, 0.5), sun_x, sun_y, 15);
    backdrop(k, th.bg_far, far_off, horizon, th.far_below);
    backdrop(k, th.bg_near, near_off, horizon, theme_near_below);
}

void road_draw_segment(const Segment& seg, const Theme& th) {
    const RenderSink& k = road_render_sink();
    const SegmentPoint &p1 = seg.p1, &p2 = seg.p2;
    Rgb grass = seg.dark ? th.grass_d : th.grass;
    Rgb rumble = seg.dark ? th.rumble_d : th.rumble;
    Rgb road = seg.dark ? th.road_d : th.road;
    Rgb lane = th.lane;
    const double fog = seg.fog;
    // In a tunnel colours fade towards road_tunnel_dark instead of the theme's fog, and the ground
    // loses its light and dark stripes.
    if (seg.tunnel != TunnelKind::open) {
        grass = road_merge(tunnel_grass, road_tunnel_dark, fog);
        rumble = road_merge(road_merge(rumble, 0x000000, 0.45), road_tunnel_dark, fog);
        road = road_merge(road_merge(road, 0x000000, 0.35), road_tunnel_dark, fog);
        lane = road_merge(road_merge(lane, 0x000000, 0.25), road_tunnel_dark, fog);
    } else if (fog > 0) {
        grass = road_merge(grass, th.fog, fog);
        rumble = road_merge(rumble, th.fog, fog);
        road = road_merge(road, th.fog, fog);
        lane = road_merge(lane, th.fog, fog);
    }

    // Rows p2.sy .. p1.sy - 1: the next segment starts on row p1.sy.
    if (p1.sy > p2.sy) k.rect(grass, 0, p2.sy, frame_w - 1, p1.sy - 1);

    if (th.water_side != WaterSide::none && seg.tunnel == TunnelKind::open) {
        Rgb water = seg.dark ? th.water_d : th.water;
        Rgb sand = seg.dark ? th.shore_d : th.shore;
        if (fog > 0) {
            water = road_merge(water, th.fog, fog);
            sand = road_merge(sand, th.fog, fog);
        }
        for (int s = -1; s <= 1; s += 2) {
            if (!water_on(th.water_side, s)) continue;
            // The sand lies between a and b, the water from b outwards. With water_off 1.5 and
            // shore_w 0.3, the right side gets 1.5 and 1.8, the left -1.5 and -1.8.
            const double a = s * th.water_off, b = s * (th.water_off + th.shore_w);
            const double edge = s < 0 ? -32 : frame_w + 32;
            k.band(water, p1.sy, edge, p1.sx + p1.sw * b, p2.sy, edge, p2.sx + p2.sw * b);
            k.band(sand, p1.sy, p1.sx + p1.sw * b, p1.sx + p1.sw * a, p2.sy,
                   p2.sx + p2.sw * b, p2.sx + p2.sw * a);
        }
    }

    if (seg.apron > 0) {  // right side only: road-coloured, with a kerb on its outer edge
        // The kerb is drawn first and 0.12 wider, so just that strip stays visible beyond the
        // apron. Both start at 0.9, inside the road, which is painted over them later and hides
        // the joint.
        const double curb = seg.apron + 0.12;
        k.band(rumble, p1.sy, p1.sx + p1.sw * 0.9, p1.sx + p1.sw * curb, p2.sy,
               p2.sx + p2.sw * 0.9, p2.sx + p2.sw * curb);
        k.band(road, p1.sy, p1.sx + p1.sw * 0.9, p1.sx + p1.sw * seg.apron, p2.sy,
               p2.sx + p2.sw * 0.9, p2.sx + p2.sw * seg.apron);
    }

    // A sixth wider than the road, which then covers its middle: a half-width of 120 leaves 20
    // pixels of rumble on each side.
    k.quad(rumble, p1.sx, p1.sy, p1.sw + p1.sw / 6.0, p2.sx, p2.sy, p2.sw + p2.sw / 6.0);
    k.quad(road, p1.sx, p1.sy, p1.sw, p2.sx, p2.sy, p2.sw);

    if (!seg.dark && p1.sw > 8) {  // two lines part three lanes
        const double l1 = p1.sw * 2.0 / 3, l2 = p2.sw * 2.0 / 3;
        const double w1 = std::max(0.5, p1.sw / 80.0), w2 = std::max(0.5, p2.sw / 80.0);
        for (int i = 1; i <= 2; ++i)
            k.quad(lane, p1.sx - p1.sw + l1 * i, p1.sy, w1, p2.sx - p2.sw + l2 * i, p2.sy, w2);
    }
}

void road_draw_tunnel(const Segment& seg, const Theme& th) {
    const RenderSink& k = road_render_sink();
    const SegmentPoint &p1 = seg.p1, &p2 = seg.p2;
    const double h1 = p1.scale * road_tunnel_height, h2 = p2.scale * road_tunnel_height;
    const double wl1 = p1.sx - p1.sw * road_tunnel_wall, wr1 = p1.sx + p1.sw * road_tunnel_wall;
    const double wl2 = p2.sx - p2.sw * road_tunnel_wall, wr2 = p2.sx + p2.sw * road_tunnel_wall;
    const double fog = seg.fog;
    const Rgb wall = road_merge(seg.dark ? tunnel_wall_dark : tunnel_wall_light, road_tunnel_dark, fog);
    const Rgb ceiling = road_merge(tunnel_ceiling, road_tunnel_dark, fog);
    const Rgb lamp = road_merge(tunnel_lamp, road_tunnel_dark, fog);

    k.wall(wall, wl1, p1.sy, p1.sy - h1, wl2, p2.sy, p2.sy - h2);
    k.wall(wall, wr1, p1.sy, p1.sy - h1, wr2, p2.sy, p2.sy - h2);
    k.quad(ceiling, p1.sx, p1.sy - h1, p1.sw * road_tunnel_wall, p2.sx, p2.sy - h2,
           p2.sw * road_tunnel_wall);
    for (int s = -1; s <= 1; s += 2)  // continuous strips, one piece per segment
        k.quad(lamp, p1.sx + p1.sw * s * 0.86, p1.sy - h1 * 0.985, std::max(0.6, p1.sw * 0.035),
               p2.sx + p2.sw * s * 0.86, p2.sy - h2 * 0.985, std::max(0.6, p2.sw * 0.035));

    // From here on the colours fade into the theme's fog, as the portal is seen from the open
    // road.
    if (seg.tunnel != TunnelKind::portal) return;
    // The portal: a façade around the opening at the near edge, framed, with speed signs.
    const Rgb facade = road_merge(portal_facade, th.fog, fog);
    const Rgb frame = road_merge(portal_frame, th.fog, fog);
    const double fl = p1.sx - p1.sw * road_tunnel_wall * 2.6;
    const double fr = p1.sx + p1.sw * road_tunnel_wall * 2.6;
    const double open_top = p1.sy - h1, facade_top = p1.sy - h1 * 1.34;
    const double z = std::max(1.0, p1.sw * 0.03);
    // Three panels leave the opening free, so the walls and lamps drawn above stay visible through
    // it.
    k.rect(facade, fl, facade_top, wl1, p1.sy);
    k.rect(facade, wr1, facade_top, fr, p1.sy);
    k.rect(facade, wl1, facade_top, wr1, open_top);
    k.rect(frame, wl1 - z, open_top - z, wr1 + z, open_top);
    k.rect(frame, wl1 - z, open_top - z, wl1, p1.sy);
    k.rect(frame, wr1, open_top - z, wr1 + z, p1.sy);

    const double r = p1.sw * 0.075;
    // Signs need a road half-width of at least 40 pixels, and their number, needing a radius of 8,
    // about 107.
    if (r < 3) return;
    const double ty = (facade_top + open_top) / 2;
    for (int s = -1; s <= 1; s += 2) {
        const double tx = p1.sx + p1.sw * s * 0.55;
        k.circle(sign_red, tx, ty, r);
        k.circle(sign_white, tx, ty, r * 0.66);
        if (r >= 8) k.text(tx, ty - 3, "90", sign_text, false);
    }
}
