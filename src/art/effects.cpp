// Effects drawn over the race: smoke, flames, sparks, streaks, indicator, time-jump
// flash, the raised fist, the helicopter and its searchlight.
#include <algorithm>
#include <cmath>

#include "art/bake.h"
#include "art/painters.h"

namespace art {

namespace {

// Paints the frames of the race effects and registers them as sprites. Most painters draw straight
// onto a small image of fixed size, back to front, with the frame number f setting growth, turn or
// fade; the helicopter is baked from a model and gets its rotor drawn on top. Random detail is
// seeded from the frame number, so a frame looks the same on every run. paint_effects collects the
// frames in order and gives each sprite its origin.
constexpr float pi = 3.14159265f;

Image smoke(int f) {
    Image img = make_image(40, 40);
    const Ramp r = ramp_of(0x7C7880, 0xA6A2A8, 0xC8C4C8, 0xEEEAEC);
    // The scale grows from 0.55 to 0.99 over the five frames and drives both the size of the puffs
    // and their distance from the middle.
    float g = 0.55f + f * 0.11f;
    Rand rnd(uint32_t(17 + f));
    for (int i = 0; i < 5; ++i) {
        float a = i * 2 * pi / 5 + f * 0.6f;
        float d = 7 * g;
        ball(img, 20 + std::cos(a) * d, 21 + std::sin(a) * d * 0.8f, 8 * g + rnd.f(2), 7 * g + rnd.f(2), r);
    }
    // The central ball is drawn last and covers the hollow between the five around it.
    ball(img, 20, 19, 9 * g, 8 * g, r, 0.1f);
    outline(img, 0x6A6670);
    // Older puffs thin out.
    int a = 235 - f * 30;
    // The whole shape, outline included, gets one alpha, from 235 in frame 0 down to 115 in frame
    // 4, so overlapping balls do not show as denser patches. Empty pixels are skipped, or the
    // background would turn into a translucent square.
    for (uint32_t& p : img.px)
        if (p >> 24) p = with_alpha(p & 0xFFFFFFu, a);
    return img;
}

Image flame(int f) {
    Image img = make_image(20, 28);
    // Only the length changes between frames; the top edge stays at row 8, so the flame flickers
    // without leaving its source.
    float len = 10 + f * 2.0f;
    const P2 outer[] = {{3, 8}, {17, 8}, {13, 8 + len}, {10, 10 + len + 4}, {7, 8 + len}};
    poly(img, outer, opaque(0xFF7A1E));
    const P2 mid[] = {{6, 8}, {14, 8}, {12, 8 + len * 0.7f}, {10, 10 + len * 0.85f}, {8, 8 + len * 0.7f}};
    poly(img, mid, opaque(0xFFD040));
    ellipse(img, 10, 9, 5, 4, opaque(0xDDEEFF));
    ellipse(img, 10, 9, 3, 2.5f, opaque(0xFFFFFF));
    glow(img, 10, 10, 10, 0xFFA040, 0.4f);
    return img;
}

Image spark(int f) {
    Image img = make_image(20, 20);
    // Four rays on even frames and six on odd ones. Both counts are even, so long and short rays
    // alternate all the way round.
    int rays = 4 + (f % 2) * 2;
    float rot = f * 0.5f;
    for (int i = 0; i < rays; ++i) {
        float a = rot + i * 2 * pi / rays;
        float len = (i % 2 ? 6.0f : 9.0f) - f * 0.5f;
        line(img, 10, 10, 10 + std::cos(a) * len, 10 + std::sin(a) * len, 1.6f, opaque(0xFFC83A));
    }
    ellipse(img, 10, 10, 2.5f, 2.5f, opaque(0xFFFBE0));
    glow(img, 10, 10, 8, 0xFFB030, 0.35f);
    return img;
}

Image streak(int f) {
    Image img = make_image(5, 48);
    int len = 30 + f * 5;
    // Centres the streak vertically. The lengths 30, 35, 40 and 45 start at rows 9, 6, 4 and 1,
    // and the longest still fits the 48 rows.
    int y0 = (48 - len) / 2;
    for (int y = 0; y < len; ++y) {
        float t = float(y) / len;
        // Half a sine wave fades both ends: alpha is 0 at the first row and peaks at 255 halfway
        // down.
        int a = int(255 * std::sin(t * pi));
        put(img, 2, y0 + y, with_alpha(0xF4FAFF, a));
        put(img, 1, y0 + y, with_alpha(0x9CCCFF, a / 2));
        put(img, 3, y0 + y, with_alpha(0x9CCCFF, a / 2));
    }
    return img;
}

Image blinker() {
    Image img = make_image(16, 16);
    // The glow is laid down first so that the lamp body and its highlight stay crisp on top.
    glow(img, 8, 8, 8, 0xFFA020, 0.6f);
    ellipse(img, 8, 8, 3.5f, 3, opaque(0xFFC040));
    ellipse(img, 7.5f, 7.5f, 1.8f, 1.4f, opaque(0xFFF4C8));
    return img;
}

Image plasma(int f) {
    Image img = make_image(120, 120);
    // Grows from 1/6 to 1 over six frames and scales everything here; at full size the outer glow
    // has radius 58, just inside the 60 available.
    float g = (f + 1) / 6.0f;
    glow(img, 60, 60, 58 * g, 0x6AB8FF, 0.55f);
    glow(img, 60, 60, 34 * g, 0xC8F0FF, 0.8f);
    // Lightning arcs around the core.
    Rand rnd(uint32_t(91 + f));
    for (int i = 0; i < 6; ++i) {
        float a = rnd.f(2 * pi);
        float x = 60, y = 60;
        // Each arc is a chain of five steps of 10 * g that bends a little at every joint, so it
        // can end no further than 50 * g from the centre.
        for (int s = 0; s < 5; ++s) {
            float nx = x + std::cos(a) * 10 * g, ny = y + std::sin(a) * 10 * g;
            line(img, x, y, nx, ny, 1.3f, opaque(0xE8F8FF));
            x = nx; y = ny;
            a += rnd.f(1.2f) - 0.6f;
        }
    }
    // Drawn after the arcs to hide the point where they all start.
    ellipse(img, 60, 60, 8 * g + 2, 8 * g + 2, opaque(0xFFFFFF));
    return img;
}

// The raised arm from the shoulder up, shaking between frames.
Image fist(int f) {
    Image img = make_image(30, 44);
    const Ramp sleeve = ramp_of(0x30343E);
    const Ramp skin = ramp_of(0xE8B088);
    // Gives -2, 0 and 2 for the three frames. Whole pixels keep the int() casts below from
    // shifting parts of the hand unevenly.
    const float sway = (f - 1) * 2.0f;
    // A raised fist: the sleeved forearm, a cuff, and the hand seen from the front with
    // four curled fingers side by side and the thumb folded across them.
    const P2 arm[] = {{9, 43}, {20, 43}, {19 + sway, 25}, {10 + sway, 25}};
    poly_ramp(img, arm, sleeve, 0.55f);
    const P2 arm_shade[] = {{16, 43}, {20, 43}, {19 + sway, 25}, {16 + sway, 25}};
    poly_ramp(img, arm_shade, sleeve, 0.25f);
    fill_rect(img, int(9 + sway), 23, int(20 + sway), 25, opaque(0xE8E4DA));
    const float x0 = 5 + sway;
    fill_rect(img, int(x0 + 1), 9, int(x0 + 19), 22, opaque(skin.c[2]));
    for (int k = 0; k < 4; ++k) {
        const float cx = x0 + 3 + k * 4.8f;
        ball(img, cx, 8.5f, 2.6f, 3.2f, skin, -0.1f);
        fill_rect(img, int(cx - 2), 8, int(cx + 2), 13, opaque(k % 2 ? skin.c[2] : skin.c[3]));
        // Dark gaps separate neighbouring fingers. The first finger has none, since its left side
        // is the edge of the hand.
        if (k > 0) fill_rect(img, int(cx - 2.4f), 7, int(cx - 2.4f), 13, opaque(skin.c[0]));
    }
    // The thumb across the fingers' lower joints.
    fill_rect(img, int(x0 + 2), 14, int(x0 + 14), 17, opaque(skin.c[3]));
    fill_rect(img, int(x0 + 2), 18, int(x0 + 14), 18, opaque(skin.c[0]));
    fill_rect(img, int(x0 + 15), 14, int(x0 + 15), 18, opaque(skin.c[0]));
    fill_rect(img, int(x0 + 16), 19, int(x0 + 19), 22, opaque(skin.c[1]));
    outline(img);
    return img;
}

Image spotlight() {
    Image img = make_image(64, 120);
    for (int y = 0; y < 120; ++y) {
        float t = y / 119.0f;
        // The beam's half width widens from 4 at the top to 32 at the bottom, where it fills the
        // image.
        float hw = 4 + t * 28;
        for (int x = 0; x < 64; ++x) {
            // The half pixel measures from pixel centres, so columns 31 and 32 are equally far
            // from the axis and the beam is symmetric.
            float d = std::fabs(x + 0.5f - 32) / hw;
            if (d > 1) continue;
            // Brightness falls off toward the sides and down the beam: on the axis it is 0.8 at
            // the top and 0.35 at the bottom. The small dither term breaks up visible bands.
            float a = (1 - d * d) * (0.35f + 0.45f * (1 - t)) + (bayer4(x, y) - 0.5f) * 0.06f;
            if (a > 0) img.at(x, y) = with_alpha(0xFFFFFF, int(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    }
    return img;
}

Image heli(int f) {
    Model m;
    int body = model_mat(m, 0x2A3A6A);
    int glass = model_mat(m, ramp_of(0x141A2C, 0x243048, 0x3A5070, 0x7A9CC0));
    int black = model_mat(m, ramp_of(0x0E0E12, 0x18181E, 0x24242C, 0x34343E));
    int white = model_mat(m, 0xE8E8E2);
    model_sphere(m, {0, 20, 0}, {16, 13, 24}, body, 12);
    // The glass ellipsoid reaches z = 26 against the body's 24, so it breaks through at the nose
    // as a canopy.
    model_sphere(m, {0, 22, 14}, {12, 10, 12}, glass, 10);
    model_box(m, {0, 22, -34}, {3, 3, 22}, body);
    model_box(m, {0, 30, -56}, {1.5f, 10, 4}, body);
    model_box(m, {0, 12, 0}, {16.5f, 2, 10}, white);
    for (float sx : {-1.0f, 1.0f}) model_box(m, {sx * 14, 2, 0}, {1.5f, 1.5f, 22}, black);
    for (float sx : {-1.0f, 1.0f}) model_box(m, {sx * 10, 6, 0}, {1, 4, 1}, black);
    model_box(m, {0, 35, 0}, {2, 3, 2}, black);
    View v;
    // The view is fixed, not fitted to the model, because the rotor below is drawn at fixed pixels
    // and must stay over the hub.
    v.w = 96; v.h = 60; v.ox = 48; v.oy = 50; v.pitch = 14; v.yaw = 20; v.persp = 300;  // room under the skids
    Baked b = bake(m, v);
    // Rotor disc: a blade across, turning through eight frames, with a faint blur.
    float a = f * pi / 8;
    float cx = 48, cy = 13;
    for (int i = 0; i < 2; ++i) {
        float aa = a + i * pi / 2;
        // The wide, flat ellipse makes the disc look nearly edge-on; its 46 pixel reach from
        // column 48 stays within the 96 columns.
        float dx = std::cos(aa) * 46, dy = std::sin(aa) * 6;
        line(b.img, cx - dx, cy - dy, cx + dx, cy + dy, 1.6f, opaque(0x202430));
    }
    for (int x = 2; x < 94; ++x)
        for (int y = 10; y <= 16; ++y) {
            float nx = (x - cx) / 46, ny = (y - cy) / 6;
            // The haze goes only on pixels still empty, so it must follow the body and blades. The
            // dither threshold leaves it as scattered dots.
            if (nx * nx + ny * ny <= 1 && (b.img.at(x, y) >> 24) == 0 && bayer4(x, y) < 0.25f)
                b.img.at(x, y) = with_alpha(0x6A7080, 110);
        }
    return b.img;
}

}  // namespace

void paint_effects() {
    std::vector<Image> v;
    for (int f = 0; f < 5; ++f) v.push_back(smoke(f));
    add_centre("spr_smoke", std::move(v));
    // A moved-from vector has unspecified contents, so it is cleared before it is filled again.
    v.clear();
    for (int f = 0; f < 3; ++f) v.push_back(flame(f));
    add("spr_flame", std::move(v), 10, 9);  // centred on the pipe, the flame licks downward-back
    v.clear();
    for (int f = 0; f < 4; ++f) v.push_back(spark(f));
    add_centre("spr_spark", std::move(v));
    v.clear();
    for (int f = 0; f < 4; ++f) v.push_back(streak(f));
    add_centre("spr_streak", std::move(v));
    add_centre("spr_blinker", {blinker()});
    v.clear();
    for (int f = 0; f < 6; ++f) v.push_back(plasma(f));
    add_centre("spr_plasma", std::move(v));
    v.clear();
    for (int f = 0; f < 3; ++f) v.push_back(fist(f));
    add_bottom("spr_fist", std::move(v));
    // The origin is the narrow top of the beam, so the sprite hangs from its light source.
    add("spr_spotlight", {spotlight()}, 32, 0);
    v.clear();
    for (int f = 0; f < 8; ++f) v.push_back(heli(f));
    add_centre("spr_heli", std::move(v));
}

}  // namespace art
