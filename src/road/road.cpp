// Road segments: the segment list of a stage, laying road and scenery, projection, fog,
// and the clipped drawing primitives the renderer builds on.
#include "road/road.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/util.h"
#include "platform/sprites.h"

std::vector<Segment> segs;
std::array<double, road_fog_len> fog_lut{};
// These two belong to the track builder, which sets them before laying a stage; they live
// here because road_add_sprite is their only reader.
WaterSide build_water = WaterSide::none;
int build_goal = 0;

namespace {

// Sprite ids that road_sprite_medium and the tunnel rule test against. Ids are stable for
// the program run, but tests may forget all sprites, so the cache is checked by name
// before it is trusted.
constexpr std::array<std::string_view, 12> medium_names = {
    "spr_sail", "spr_ship",                                     // water
    "spr_rock", "spr_cliff", "spr_mesa", "spr_gibrock", "spr_snowpole",
    "spr_pylon", "spr_lighthouse", "spr_roadsign", "spr_lamp",  // anywhere
    "spr_checkpoint"};
constexpr size_t water_count = 2, anywhere_end = 11, checkpoint_slot = 11;
std::array<int, medium_names.size()> medium_ids;

const std::array<int, medium_names.size()>& medium() {
    bool valid = true;
    for (size_t i = 0; i < medium_names.size() && valid; ++i) {
        int id = medium_ids[i];
        valid = id >= 0 && id < sprite_count() && sprite_name(id) == medium_names[i];
    }
    if (!valid)
        for (size_t i = 0; i < medium_names.size(); ++i)
            medium_ids[i] = sprite_get(medium_names[i]);
    return medium_ids;
}

// Whole screen pixels, so neighbouring segments meet without gaps. Edges far off screen are
// held to a range an int can take.
int round_px(double v) {
    // Clamped first, then floored by conversion: the build has no rounding instruction
    // and this runs three times per projected point.
    const double c = std::clamp(v + 0.5, -1073741824.0, 1073741824.0);
    if (!(c == c)) return -1073741824;  // NaN: far off screen rather than undefined
    const int t = int(c);
    return t - (c < double(t));
}

void strip4(Rgb c, double x0, double y0, double x1, double y1, double x2, double y2,
            double x3, double y3) {
    const std::array<StripVertex, 4> v = {{
        {float(x0), float(y0), c, 1},
        {float(x1), float(y1), c, 1},
        {float(x2), float(y2), c, 1},
        {float(x3), float(y3), c, 1},
    }};
    gfx_tri_strip(v);
}

// The fog table: the fog's share at each depth step, 1 - e^(-4.2 d^2) of the distance d.
void fog_init() {
    for (int n = 0; n < road_fog_len; ++n) {
        double d = double(n) / road_fog_len;
        fog_lut[size_t(n)] = 1 - std::exp(-(d * d) * 4.2);
    }
}
}  // namespace

void road_init() {
    fog_init();
    road_reset();
    build_water = WaterSide::none;
    build_goal = 0;
    medium_ids.fill(-1);
}

void road_reset() { segs.clear(); }

double road_last_y() { return segs.empty() ? 0.0 : segs.back().p2.wy; }

void road_add_segment(double curve, double y) {
    Segment s;
    int n = int(segs.size());
    s.index = n;
    s.p1.wy = road_last_y();
    s.p1.wz = n * road_seg_len;
    s.p2.wy = y;
    s.p2.wz = (n + 1) * road_seg_len;
    s.curve = curve;
    s.dark = (n / 3) % 2 == 0;
    segs.push_back(std::move(s));
}

void road_add_road(int enter, int hold, int leave, double curve, double hill) {
    double y0 = road_last_y();
    double y1 = y0 + hill * road_seg_len;
    double total = double(enter) + hold + leave;
    for (int i = 0; i < enter; ++i)
        road_add_segment(ease_in(0, curve, double(i) / enter), ease_in_out(y0, y1, i / total));
    for (int i = 0; i < hold; ++i)
        road_add_segment(curve, ease_in_out(y0, y1, (enter + i) / total));
    for (int i = 0; i < leave; ++i)
        road_add_segment(ease_in_out(curve, 0, double(i) / leave),
                         ease_in_out(y0, y1, (enter + hold + i) / total));
}

int road_sprite_medium(int spr) {
    if (spr < 0) return 0;
    const auto& ids = medium();
    for (size_t i = 0; i < anywhere_end; ++i)
        if (ids[i] == spr) return i < water_count ? 1 : 2;
    return 0;
}

void road_add_sprite(int seg, int spr, int frm, double off, double scl, int egg, int anim) {
    if (seg < 0 || seg >= int(segs.size())) return;
    Segment& s = segs[size_t(seg)];
    if (s.tunnel != TunnelKind::open && spr != medium()[checkpoint_slot]) return;  // tunnels hold only banners
    if (egg < 0) {
        int med = road_sprite_medium(spr);
        const WaterSide wl = build_water;
        if (med == 0) {
            int side = off > 0 ? 1 : -1;  // only read when abs(off) > 1.05
            if (std::fabs(off) > 1.05 && water_on(wl, side)) {
                // Past the goal the far side of the fork is water too: nowhere to move it.
                if (wl == WaterSide::both || seg > build_goal + 4) return;
                off = -off;
            }
        } else if (med == 1) {
            if (wl == WaterSide::none) return;
            int side = off > 0 ? 1 : (off < 0 ? -1 : 0);
            if (!water_on(wl, side)) off = -off;
        }
    }
    s.sprites.push_back(RoadSprite{spr, frm, off, scl, egg, anim});
}

Segment& road_find_segment(double z) {
    if (segs.empty()) {
        static Segment blank;
        blank = Segment{};
        return blank;
    }
    double n = std::floor(z / road_seg_len);
    double last = double(segs.size() - 1);
    // Clamp as a real first: a huge or non-finite z must not overflow the integer index.
    if (!(n > 0)) n = 0;
    if (n > last) n = last;
    return segs[size_t(n)];
}

void road_project(SegmentPoint& p, double cam_x, double cam_y, double cam_z) {
    p.camz = std::max(1.0, p.wz - cam_z);
    p.scale = road_cam_depth / p.camz;
    p.sx = round_px(160 + p.scale * (p.wx - cam_x) * 160);
    p.sy = round_px(112 - p.scale * (p.wy - cam_y) * 112);
    p.sw = round_px(p.scale * road_half_width * 160);
}

void draw_quad(Rgb colour, double x1, double y1, double w1, double x2, double y2, double w2) {
    gfx_trapezoid(float(y1), float(x1 - w1), float(x1 + w1), float(y2), float(x2 - w2), float(x2 + w2), colour);
}

void draw_wall(Rgb colour, double x1, double y1a, double y1b, double x2, double y2a, double y2b) {
    strip4(colour, x1, y1a, x1, y1b, x2, y2a, x2, y2b);
}

void draw_band(Rgb colour, double y1, double xa1, double xb1, double y2, double xa2, double xb2) {
    gfx_trapezoid(float(y1), float(xa1), float(xb1), float(y2), float(xa2), float(xb2), colour);
}

bool draw_scaled_rect(int sw, int sh, double scale, double x, double y, double ax, double ay,
                      double clip_y, double alpha, double clip_top, double clip_left,
                      double clip_right, ScaledRect& out) {
    double dw = sw * scale, dh = sh * scale;
    if (!(dw >= 1) || !(dh >= 1)) return false;
    double dx = x + dw * ax, dy = y + dh * ay;
    if (dx > frame_w || dx + dw < 0) return false;
    double bottom = clip_y > 0 ? std::max(0.0, dy + dh - clip_y) : 0.0;
    double top = std::max(0.0, clip_top - dy);
    double left = std::max(0.0, clip_left - dx);
    double right = std::max(0.0, dx + dw - clip_right);
    if (bottom + top >= dh || left + right >= dw || alpha <= 0) return false;
    out.src_y = sh * top / dh;
    out.src_h = sh * (1 - bottom / dh) - out.src_y;
    out.src_x = sw * left / dw;
    out.src_w = sw * (1 - right / dw) - out.src_x;
    out.dst_x = dx + left;
    out.dst_y = dy + top;
    return true;
}

void draw_scaled(int spr, int frm, double scale, double x, double y, double ax, double ay,
                 double clip_y, double alpha, double clip_top, double clip_left,
                 double clip_right) {
    if (spr < 0 || spr >= sprite_count()) return;
    ScaledRect r;
    if (!draw_scaled_rect(sprite_width(spr), sprite_height(spr), scale, x, y, ax, ay, clip_y,
                          alpha, clip_top, clip_left, clip_right, r))
        return;
    gfx_sprite_part(spr, frm, float(r.src_x), float(r.src_y), float(r.src_w), float(r.src_h),
                    float(r.dst_x), float(r.dst_y), float(scale), float(scale), 0xFFFFFF,
                    float(alpha));
}
