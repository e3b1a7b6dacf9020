// The player's car on screen: anchor row, poses, lamps, indicator, turbo, smoke, spin,
// sparks, the horn-button effects and the patrol car's light bar.
#include "driving/player_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/font.h"
#include "core/game.h"
#include "core/util.h"
#include "driving/player.h"
#include "input/input.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "present/lang.h"
#include "road/render.h"
#include "road/road.h"

namespace {

constexpr double car_size = road_sprite_scale * 0.82;  // on top of the projection scale and vehicle size

// The effects' own generator: decorative only, independent of the game's sequence.
uint32_t fx_state = 0x2545F491u;

// A xorshift step whose top 24 bits, divided by 2^24, give a value from 0 up to but not including
// x. The state must never be set to zero, because the shifts would then return zero forever; from
// a nonzero seed they never reach it.
double fx_real(double x) {
    fx_state ^= fx_state << 13;
    fx_state ^= fx_state >> 17;
    fx_state ^= fx_state << 5;
    return double(fx_state >> 8) / double(1u << 24) * x;
}
// The draw stays below k + 1, so cutting it to an integer gives each frame an equal share: with k
// = 4 a draw of 4.25 picks frame 4.
int fx_frame(int k) { return std::min(k, int(fx_real(k + 1))); }  // 0..k
double fx_sign() { return fx_real(1) < 0.5 ? -1 : 1; }

// Interpolates linearly between the two ends of the segment. The clamp gives a z outside the
// segment found the height of its nearer end instead of a value beyond it.
double road_height_at(double z) {
    const Segment& seg = road_find_segment(z);
    const double t = std::clamp((z - seg.p1.wz) / road_seg_len, 0.0, 1.0);
    return seg.p1.wy + (seg.p2.wy - seg.p1.wy) * t;
}

// True in every other period, counted from 0: with a period of 150, 160 ms lies in period 1 and
// gives false, 310 ms in period 2 and gives true.
bool phase_even(double ms, double period) { return std::fmod(std::floor(ms / period), 2.0) == 0; }

int veh_sprite(const std::string& name) { return name.empty() ? -1 : sprite_get(name); }

// The alpha set here stays in force for later drawing, so it goes back to 1 before returning.
void ellipse_alpha(float x1, float y1, float x2, float y2, Rgb c, float a) {
    gfx_set_alpha(a);
    gfx_ellipse(x1, y1, x2, y2, c);
    gfx_set_alpha(1);
}

void rect_alpha(float x1, float y1, float x2, float y2, Rgb c, float a) {
    gfx_set_alpha(a);
    gfx_rect(x1, y1, x2, y2, c);
    gfx_set_alpha(1);
}

void smoke_puff(int spr, double x, double y, double sx, double sy, double a) {
    gfx_sprite(spr, fx_frame(4), float(x), float(y), float(sx), float(sy), 0, 0xFFFFFF, float(a));
}

// Defined further down.
void player_gesture_draw(double cx, double cy, double scale, double angle);
void player_warp_glow(double cx, double cy, double scale);

}  // namespace

void player_draw_reset() { fx_state = 0x2545F491u; }

// Projects the road height under the car as seen from the camera, then follows only part of its
// distance from the rest row. A projected row of 197 moves the car 8 pixels down to 195; a row of
// 237 would move it 40, but the limit stops it at 34. The bump is added after the limit, so the
// shake still shows there.
PlayerAnchor player_anchor() {
    const double wy = road_height_at(pl.pos + player_car_ahead);
    const double cam_y = road_height_at(pl.pos) + road_cam_height;
    const double sy = 112 - player_proj_scale * (wy - cam_y) * 112;
    const double dy = std::clamp((sy - player_rest_row) * player_row_follow, -player_row_limit,
                                 player_row_limit);
    PlayerAnchor a;
    a.y = player_rest_row + dy + pl.bump;
    // The car keeps a fixed distance from the camera, so hills change its row but never its scale.
    a.scale = player_proj_scale * car_size * run.veh.size;
    return a;
}

PlayerLook player_look() {
    PlayerLook k;
    const double s = player_anchor().scale;
    k.in_tunnel = road_find_segment(pl.pos + player_car_ahead).tunnel != TunnelKind::open;
    k.spinning = pl.spin > 0;
    // The remaining protection time is cut into twelfths of a second, and the even ones are dark:
    // 1.4 s gives 16 and dims the car, 1.3 s gives 15 and shows it fully.
    k.alpha = (pl.safe > 0 && std::fmod(std::floor(pl.safe * 12), 2.0) == 0) ? 0.45 : 1;
    k.xs = s;
    if (k.spinning) {
        // Share of the spin already done, 0 to 1, as pl.spin counts down. The lower bound on the
        // length prevents a division by zero.
        const double tt = 1 - pl.spin / std::max(1e-6, pl.spin_len);
        const double yaw = pl.spin_dir * 3 * 2 * std::numbers::pi * tt;
        const double c = std::cos(yaw);
        // Three full turns are faked by squeezing the sprite: after a twelfth of the spin the car
        // is edge-on and held at 0.12 of its width so it does not vanish, after a sixth it is
        // mirrored at full width. The cosine is the same for both directions, so only the tilt
        // below tells them apart.
        k.xs = s * std::max(0.12, std::fabs(c)) * sign_nz(c);
        k.angle = std::sin(tt * std::numbers::pi) * 6 * pl.spin_dir;
    }
    k.streaks = pl.turbo > 0;
    k.dust = pl.offroad && pl.speed > 3000;
    k.wheel_smoke = k_gas && !k.spinning && pl.speed > 0 && pl.speed < 2640;
    // A freshly fired turbo stands at 10 and gives 2.6; the flames shrink to size 1 within the
    // first quarter second, at 9.75, and keep it until the turbo ends.
    if (pl.turbo > 0 && !k.spinning) k.flame_boost = 1 + 1.6 * std::max(0.0, pl.turbo - 9.75) / 0.25;
    if (!k.spinning) {
        // Braking wins over the tunnel, so the lamps go to full strength inside one too. Both
        // cases multiply by the car's alpha, which makes the lamps blink with it.
        if (k_brake)
            k.lamp_alpha = k.alpha;
        else if (k.in_tunnel)
            k.lamp_alpha = k.alpha * 0.5;
        k.indicator = std::fabs(pl.steer) > 0.5 && run.blink_on && pl.speed > 600;
        k.indicator_side = pl.steer < 0 ? -1 : 1;
        // The water barrier sets the bump to 2.6, while the off-road shake peaks at 2.2, so this
        // threshold separates the two.
        k.scrape_sparks = pl.bump > 2.4 && pl.speed > 2400;
    }
    k.gesture = pl.gest > 0;
    k.warp = pl.warp > 0;
    k.light_bar = run.veh.siren && run.siren_on;
    return k;
}

// Draws from back to front: glow, streaks, dust, shadow, flames and smoke come before the car, and
// the lamps, indicator, sparks, gesture and light bar go over it.
void player_draw() {
    const double ms = sys_ms();
    const PlayerAnchor an = player_anchor();
    const double cx = player_screen_x, cy = an.y, s = an.scale;
    const PlayerLook k = player_look();
    const PlayerSprite car = player_sprite();
    const int smoke = sprite_get("spr_smoke");
    const int spark = sprite_get("spr_spark");

    if (k.in_tunnel) {
        for (int h = -1; h <= 1; h += 2) {
            const double hx = cx + h * 11 * s;
            ellipse_alpha(float(hx - 12 * s), float(cy - 52 * s), float(hx + 12 * s), float(cy - 38 * s),
                          0xFFF4BE, 0.16f);
        }
    }
    if (k.streaks) {
        const int streak = sprite_get("spr_streak");
        // Fades the streaks over the last second of the turbo: with 0.5 s left their opacity is
        // 0.35.
        const double b = std::min(1.0, pl.turbo);
        for (int i = 0; i < 6; ++i) {
            const int f = fx_frame(3);
            const double x = cx + fx_sign() * (52 + fx_real(46));
            const double y = 110 + fx_real(80);
            gfx_sprite(streak, f, float(x), float(y), 1, float(0.6 + fx_real(1.4)), 0, 0xFFFFFF,
                       float(b * 0.7));
        }
    }
    if (k.dust) {
        for (int i = 0; i < 3; ++i) {
            const double x = cx + fx_sign() * (18 + fx_real(26)) * s;
            const double y = cy - 4 - fx_real(10);
            const double sx = (0.7 + fx_real(0.5)) * s, sy = (0.7 + fx_real(0.5)) * s;
            smoke_puff(smoke, x, y, sx, sy, 0.55);
        }
    }
    if (k.wheel_smoke) {
        for (int i = 0; i < 2; ++i) {
            const double x = cx + fx_sign() * (12 + fx_real(8)) * s;
            const double y = cy - 2 - fx_real(6);
            const double sx = (0.5 + fx_real(0.4)) * s, sy = (0.5 + fx_real(0.4)) * s;
            smoke_puff(smoke, x, y, sx, sy, 0.5);
        }
    }
    ellipse_alpha(float(cx - 40 * s), float(cy - 8 * s), float(cx + 40 * s), float(cy + 2 * s), 0x000000,
                  0.35f);
    // Both flames share one frame, but each draws its own length factor between 0.85 and 1.25, so
    // they flicker unevenly.
    if (k.flame_boost > 0) {
        const int flame = sprite_get("spr_flame");
        const int f = fx_frame(2);
        const double g = k.flame_boost;
        for (int e = -1; e <= 1; e += 2) {
            const double ys = s * (0.85 + fx_real(0.4)) * g;
            gfx_sprite(flame, f, float(cx + e * 15.5 * s), float(cy - 8 * s), float(s * g), float(ys), 0,
                       0xFFFFFF, 0.9f);
        }
    }
    if (k.spinning) {
        const double tt = 1 - pl.spin / std::max(1e-6, pl.spin_len);
        for (int i = 0; i < 4; ++i) {
            const double x = cx + (fx_real(60) - 30) * s;
            const double y = cy - fx_real(22) * s;
            const double sx = (0.8 + fx_real(0.7)) * s, sy = (0.8 + fx_real(0.7)) * s;
            smoke_puff(smoke, x, y, sx, sy, 0.6);
        }
        // Sparks fly only in the first 40 % of the spin, the first 0.76 s of a 1.9 s one.
        if (tt < 0.4)
            gfx_sprite(spark, fx_frame(3), float(cx + (fx_real(52) - 26) * s), float(cy - 8 * s), float(s),
                       float(s), 0, 0xFFFFFF, 1);
    }
    if (k.warp) player_warp_glow(cx, cy, s);

    if (car.spr >= 0)
        gfx_sprite(car.spr, car.frm, float(cx), float(cy), float(k.xs), float(s), float(k.angle), 0xFFFFFF,
                   float(k.alpha));
    const int lamp = veh_sprite(run.veh.img_lamp);
    // The lamp sprite takes the car's frame, x-scale and angle so that it stays aligned with the
    // body.
    if (k.lamp_alpha > 0 && lamp >= 0)
        gfx_sprite(lamp, car.frm, float(cx), float(cy), float(k.xs), float(s), float(k.angle), 0xFFFFFF,
                   float(k.lamp_alpha));
    if (k.indicator) {
        const double w = car.spr >= 0 ? sprite_width(car.spr) : 0;
        gfx_sprite(sprite_get("spr_blinker"), 0, float(cx + k.indicator_side * w * s * 0.36),
                   float(cy - 6 * s), float(s), float(s), float(k.angle), 0xFFFFFF, float(k.alpha));
    }
    // The barrier holds the car on the side it touches, so the sign of pl.x tells where the sparks
    // belong.
    if (k.scrape_sparks)
        gfx_sprite(spark, fx_frame(3), float(cx + sign_nz(pl.x) * 30 * s), float(cy - 6 - fx_real(8)),
                   float(s), float(s), 0, 0xFFFFFF, 0.9f);
    if (k.gesture) player_gesture_draw(cx, cy, s, k.angle);
    if (k.light_bar) {
        const bool left = phase_even(ms, 150);
        const double h = car.spr >= 0 ? sprite_height(car.spr) : 0;
        const double by = cy - h * s + 9 * s;
        const double x0 = left ? cx - 22 * s : cx + 3 * s;
        const double x1 = left ? cx - 3 * s : cx + 22 * s;
        const Rgb c = left ? 0x5A96FF : 0xFF5042;
        rect_alpha(float(x0 - 6 * s), float(by - 7 * s), float(x1 + 6 * s), float(by + 7 * s), c, 0.3f);
        rect_alpha(float(x0), float(by - 3 * s), float(x1), float(by + 3 * s), c, 0.95f);
    }
}

BubblePos player_bubble_pos(double cx, double cy, double scale, double w) {
    BubblePos p;
    // Left bound wins on a text too wide for the screen.
    p.x = std::max(4.0, std::min(cx + 26 * scale, frame_w - w - 12));
    // The box reaches 3 pixels above this row and 11 below it, so the limits keep it between rows
    // 1 and 195.
    p.y = std::clamp(cy - 88 * scale, 4.0, 184.0);
    return p;
}

namespace {
// The raised fist and the speech bubble.
void player_gesture_draw(double cx, double cy, double scale, double angle) {
    // Full opacity until the last 0.3 s of the gesture, then a linear fade: 0.15 s left gives 0.5.
    const double k = std::min(1.0, pl.gest / 0.3);
    const int fist = sprite_get("spr_fist");
    // At least one frame, since a remainder by zero would give no usable frame number.
    const int n = std::max(1, sprite_frames(fist));
    const int frame = int(std::fmod(std::floor(sys_ms() / 90), double(n)));
    gfx_sprite(fist, frame, float(cx - 15 * scale), float(cy - 55 * scale), float(scale), float(scale),
               float(angle), 0xFFFFFF, float(k));

    const std::string& text = L("msg_screw");
    const double w = px_width(text, 1);
    const BubblePos b = player_bubble_pos(cx, cy, scale, w);
    const float bx = float(b.x), by = float(b.y);
    gfx_set_alpha(float(k * 0.9));
    gfx_rect(bx - 3, by - 3, float(bx + w + 3), by + 11, 0xFAFAF4);
    gfx_rect(bx - 3, by - 3, float(bx + w + 3), by + 11, 0x1C1A28, true);
    gfx_triangle(bx - 2, by + 11, bx + 7, by + 11, bx - 6, by + 17, 0xFAFAF4, 0xFAFAF4, 0xFAFAF4);
    gfx_set_alpha(1);
    draw_px(bx, by, text, 1, 0xC6282C);
}

// The time-jump flash.
void player_warp_glow(double cx, double cy, double scale) {
    // Seconds since the horn set pl.warp to 1.2. The flash ends at 1.1, so nothing shows in the
    // last tenth.
    const double t = 1.2 - pl.warp;
    if (t > 1.1) return;
    const int plasma = sprite_get("spr_plasma");
    const int n = std::max(1, sprite_frames(plasma));
    const double grow = std::clamp(t / 0.7, 0.0, 1.0);
    // At full growth the product equals n, one past the last frame, so it is clamped. With 8
    // frames, 0.35 s shows frame 4, and from 0.7 s on frame 7 stays while the opacity falls, to
    // 0.5 at 0.9 s.
    const int frame = std::clamp(int(std::floor(grow * n)), 0, n - 1);
    const double a = t <= 0.7 ? 1 : 1 - (t - 0.7) / (1.1 - 0.7);
    const int img = veh_sprite(run.veh.img);
    const double h = img >= 0 ? sprite_height(img) : 0;
    gfx_sprite(plasma, frame, float(cx), float(cy - h * scale / 2), float(scale), float(scale), 0, 0xFFFFFF,
               float(a));
}
}  // namespace
