// Road renderer, the frame: projection and clip bookkeeping near to far, then tunnels,
// scenery, the rival and traffic far to near.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/game.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "road/render.h"
#include "road/render_hooks.h"

RoadRenderStats road_render_stats;

namespace {

constexpr Rgb tail_light = 0xFF4030;
constexpr Rgb rival_name_colour = 0xFFE278;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Frame of an animated sprite at t milliseconds: the cycle starts at frm.
int anim_frame(const RoadSprite& sp, double t) {
    if (sp.anim <= 0) return sp.frm;
    const int count = sprite_frames(sp.spr);
    if (count <= 0) return sp.frm;
    const long long f = (long long)std::floor(t / sp.anim) + sp.frm;
    return int(((f % count) + count) % count);
}

void draw_scenery(const RenderSink& k, const Segment& seg, double t) {
    const double alpha = std::clamp((1 - seg.fog) / 0.6, 0.0, 1.0);
    for (const RoadSprite& sp : seg.sprites) {
        const double size = seg.p1.scale * road_sprite_scale * sp.scl;
        const double x = seg.p1.sx + seg.p1.sw * sp.off;
        k.scaled(sp.spr, anim_frame(sp, t), size, x, seg.p1.sy, -0.5, -1, seg.clip, alpha,
                 seg.tclip, seg.txl, seg.txr);
        ++road_render_stats.sprites;
        if (sp.egg >= 0 && sprite_width(sp.spr) * size >= road_egg_min_px) {
            if (sp.egg < 32) road_render_stats.eggs |= 1u << sp.egg;
            road_hook_note_egg(sp.egg);
        }
    }
}

void draw_rival(const RenderSink& k, const Segment& seg, RenderRival& rival, double rz, double t) {
    const double rp = std::clamp((rz - seg.p1.wz) / road_seg_len, 0.0, 1.0);
    const double world = lerp(seg.p1.scale, seg.p2.scale, rp) * road_sprite_scale;
    const double rsc = world * rival.size;
    const double rx = lerp(seg.p1.sx, seg.p2.sx, rp) + lerp(seg.p1.sw, seg.p2.sw, rp) * rival.x;
    const double ry = lerp(seg.p1.sy, seg.p2.sy, rp);
    k.scaled(rival.spr, rival.frm, rsc, rx, ry, -0.5, -1, seg.clip, rival.alpha, seg.tclip, seg.txl,
             seg.txr);
    rival.sx = rx;
    rival.sy = ry;
    rival.scale = rsc;
    // The marker bobs gently over the car and keeps a readable size at any distance; it
    // grows with the car as drawn, so a smaller car does not leave it hanging high.
    const double ms = std::max(0.55, std::min(1.2, rsc * 1.6));
    const double my = ry - sprite_height(rival.spr) * rsc - 6 + std::sin(t / 260) * 2;
    k.sprite(sprite_get("spr_marker"), 0, rx, my, ms);
    if (!rival.name.empty()) k.text(rx, my - 22 * ms, rival.name, rival_name_colour, true);
}

void draw_car(const RenderSink& k, const Segment& seg, RenderCar& c, int blinker) {
    const double cp = (c.z - seg.p1.wz) / road_seg_len;
    const double size = lerp(seg.p1.scale, seg.p2.scale, cp) * road_sprite_scale * road_traffic_scale;
    const double cx = lerp(seg.p1.sx, seg.p2.sx, cp) + lerp(seg.p1.sw, seg.p2.sw, cp) * c.off;
    const double cy = lerp(seg.p1.sy, seg.p2.sy, cp);
    k.scaled(c.spr, c.frm, size, cx, cy, -0.5, -1, seg.clip, c.fade, seg.tclip, seg.txl, seg.txr);
    ++road_render_stats.cars;
    const double w = sprite_width(c.spr) * size, h = sprite_height(c.spr) * size;
    c.sx = cx;
    c.sy = cy - h;
    // In the dark of a tunnel a car shows its tail lights, within the tunnel's opening.
    if (seg.tunnel != TunnelKind::open && cy <= seg.clip) {
        const double d = std::max(1.0, size * 2.4);
        for (int s = -1; s <= 1; s += 2) {
            const double lx = cx + s * w * 0.3, ly = cy - h * 0.3;
            if (ly < seg.tclip || lx < seg.txl || lx > seg.txr) continue;
            k.rect(tail_light, lx - d / 2, ly, lx + d / 2, ly + d);
        }
    }
    // A car that is fading out no longer signals.
    if (c.blink_dir != 0 && run.blink_on && c.fade >= 1)
        k.scaled(blinker, 0, size, cx + c.blink_dir * w * 0.36, cy - h * 0.34, -0.5, -0.5,
                 seg.clip, 1, -16000, -16000, 16000);
}

}  // namespace

void road_backdrop_scroll(double curve, double v) {
    run.bg_far_off += curve * v * road_bg_far_parallax;
    run.bg_near_off += curve * v * road_bg_near_parallax;
}

void road_render_init() {
    road_render_set_sink(nullptr);
    road_render_stats = RoadRenderStats{};
}

void road_render(const Theme& th, double cam_pos, double player_x, std::span<RenderCar> cars,
                 RenderRival* rival) {
    const RenderSink& k = road_render_sink();
    RoadRenderStats& stats = road_render_stats;
    stats = RoadRenderStats{};
    const double t = sys_ms();
    const int count = int(segs.size());

    const Segment& base = road_find_segment(cam_pos);
    const double pct = (cam_pos - base.p1.wz) / road_seg_len;
    const double cam_y = lerp(base.p1.wy, base.p2.wy, pct) + road_cam_height;
    const double cam_x = player_x * road_half_width;
    // Uphill raises the backdrops' horizon, downhill lowers it; the road itself always
    // projects around row 112.
    const double slope = (base.p2.wy - base.p1.wy) / road_seg_len;
    const double horizon = 112 - std::clamp(slope * 90, -26.0, 26.0);

    // Projection and clips, near to far. A segment is drawn only where it rises above the
    // nearest road so far (maxy), so road behind a crest costs only its projection.
    const int first = count > 0 ? base.index : 0;
    const int in_view = std::clamp(count - first, 0, road_draw_dist);
    std::array<int, road_draw_dist> shown;  // the segments to draw, near to far
    int shown_n = 0;
    // The segments in view with a tunnel, and with anything standing on them, near to
    // far, so the passes after the road visit only those.
    std::array<int, road_draw_dist> tunnels, busy;
    int tunnels_n = 0, busy_n = 0;
    if (rival) rival->sx = -1;
    int rival_seg = -1;
    double rz = 0;
    if (rival && rival->active && count > 0) {
        rz = rival->pos + road_rival_ahead;
        rival_seg = road_find_segment(rz).index;
    }

    double maxy = frame_h, xx = 0, dx = -(base.curve * pct);
    double tclip = -16000, txl = -16000, txr = 16000;
    for (int n = 0; n < std::min(in_view, 12); ++n) {
        const char* seg = reinterpret_cast<const char*>(&segs[size_t(first + n)]);
        for (size_t off = 0; off < sizeof(Segment); off += 64) __builtin_prefetch(seg + off, 1);
    }
    for (int n = 0; n < in_view; ++n) {
        Segment& seg = segs[size_t(first + n)];
        // The walk runs far ahead of what the last frame touched after a jump (a new stage
        // or a reset): ask for the segments a few steps on before they are needed.
        if (n + 12 < in_view) {
            const char* ahead = reinterpret_cast<const char*>(&segs[size_t(first + n + 12)]);
            for (size_t off = 0; off < sizeof(Segment); off += 64) __builtin_prefetch(ahead + off, 1);
        }
        seg.fog = fog_lut[size_t(n)];
        // Where a segment starts at the point the last one ended, that point has been
        // projected already, with the same camera offset.
        const SegmentPoint* prev = n > 0 ? &segs[size_t(first + n - 1)].p2 : nullptr;
        if (prev && prev->wx == seg.p1.wx && prev->wy == seg.p1.wy && prev->wz == seg.p1.wz) {
            seg.p1 = *prev;
        } else {
            road_project(seg.p1, cam_x - xx, cam_y, cam_pos);
        }
        road_project(seg.p2, cam_x - xx - dx, cam_y, cam_pos);
        // The lateral drift grows by the accumulated curvature: a steady curve draws a
        // parabola, and starting from the base segment's share keeps it steady in motion.
        xx += dx;
        dx += seg.curve;
        seg.clip = maxy;
        seg.tclip = tclip;
        seg.txl = txl;
        seg.txr = txr;
        // A tunnel narrows what may show beyond it even where a crest hides its road.
        if (seg.tunnel != TunnelKind::open) {
            tclip = std::max(tclip, seg.p2.sy - seg.p2.scale * road_tunnel_height);
            txl = std::max(txl, seg.p2.sx - seg.p2.sw * road_tunnel_wall);
            txr = std::min(txr, seg.p2.sx + seg.p2.sw * road_tunnel_wall);
        }
        if (seg.tunnel != TunnelKind::open) tunnels[size_t(tunnels_n++)] = n;
        if (!seg.sprites.empty() || !seg.cars.empty() || seg.index == rival_seg) busy[size_t(busy_n++)] = n;
        if (seg.p2.sy >= maxy) continue;
        shown[size_t(shown_n++)] = first + n;
        maxy = seg.p2.sy;
    }
    stats.projected = in_view;
    stats.drawn = shown_n;

    // Every row from maxy down to the near edge of the nearest drawn segment is covered by
    // full-width grass, so there the backdrops would only be painted over.
    const bool covered = shown_n > 0 && segs[size_t(shown[0])].p1.sy >= frame_h;
    k.rows(covered ? int(maxy) : frame_h);
    road_draw_background(th, run.bg_far_off, run.bg_near_off, horizon);
    k.rows(frame_h);
    road_hook_sky_draw();

    for (int i = 0; i < shown_n; ++i) {
        const Segment& seg = segs[size_t(shown[size_t(i)])];
        k.rows(int(seg.clip));
        road_draw_segment(seg, th);
    }
    k.rows(frame_h);

    // Tunnels, far to near, over the road.
    bool farthest = true;
    for (int ti = tunnels_n - 1; ti >= 0; --ti) {
        const int n = tunnels[size_t(ti)];
        const Segment& seg = segs[size_t(first + n)];
        if (farthest) {
            farthest = false;
            const int next = first + n + 1;
            if (next < count && segs[size_t(next)].tunnel != TunnelKind::open) {
                // The tunnel runs on past the draw distance: close it with its dark end.
                const SegmentPoint& p = seg.p2;
                const double h = p.scale * road_tunnel_height;
                const double xl = p.sx - p.sw * road_tunnel_wall, xr = p.sx + p.sw * road_tunnel_wall;
                k.band(road_tunnel_dark, p.sy - h, xl, xr, p.sy, xl, xr);
                stats.end_cap = true;
            }
        }
        road_draw_tunnel(seg, th);
        ++stats.tunnels;
    }

    // Scenery, the rival and traffic, far to near, each cut by its segment's clips.
    const int blinker = sprite_get("spr_blinker");
    for (int bi = busy_n - 1; bi >= 0; --bi) {
        const Segment& seg = segs[size_t(first + busy[size_t(bi)])];
        draw_scenery(k, seg, t);
        if (seg.index == rival_seg) draw_rival(k, seg, *rival, rz, t);
        for (int ci : seg.cars) {
            if (ci < 0 || size_t(ci) >= cars.size()) continue;
            RenderCar& c = cars[size_t(ci)];
            if (c.active) draw_car(k, seg, c, blinker);
        }
    }
}
