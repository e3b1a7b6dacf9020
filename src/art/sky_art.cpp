// Art of the hidden extras and sky events: sea creatures and craft beside the water, gift
// parcels, the sleigh and the white firework burst (tinted when drawn).
#include <algorithm>
#include <cmath>
#include <vector>

#include "art/painters.h"

namespace art {

namespace {

constexpr float pi = 3.14159265f;

// A water line across the bottom rows so the creature sits in the sea.
void splash(Image& img, int y) {
    for (int x = 0; x < img.w; ++x) {
        int wy = y + int(std::sin(x * 0.3f) * 1.5f);
        for (int yy = wy; yy < img.h; ++yy)
            if (img.at(x, yy) >> 24) img.at(x, yy) = 0;
        if (x % 9 < 5) put(img, x, wy, opaque(0xE8F4FF));
    }
}

Image dolphin() {
    Image img = make_image(120, 70);
    const Rgb back = 0x4A6E96, back_d = 0x34506E, belly = 0xD8E4EE;
    // A leaping dolphin: one smooth body along an arched spine, from the tail stock low on
    // the left to the beak up on the right; dark back, pale belly, a swept dorsal fin, a
    // pectoral fin and wide flukes.
    constexpr int n = 40;
    auto spine = [](float t) { return P2{12 + t * 96, 58 - std::sin(t * pi * 0.92f + 0.12f) * 40}; };
    auto thick = [](float t) {
        if (t > 0.93f) return 2.2f;                          // the beak
        return 2 + 10 * std::pow(std::sin(std::min(1.0f, t * 1.1f) * pi * 0.96f), 0.8f);
    };
    std::vector<P2> top, bottom;
    for (int i = 0; i <= n; ++i) {
        const float t = i / float(n);
        const P2 p = spine(t), q = spine(std::min(1.0f, t + 0.01f)), o = spine(std::max(0.0f, t - 0.01f));
        float dx = q.x - o.x, dy = q.y - o.y;
        const float len = std::max(0.001f, std::sqrt(dx * dx + dy * dy));
        dx /= len;
        dy /= len;
        const float w = thick(t);
        top.push_back({p.x + dy * w, p.y - dx * w});
        bottom.push_back({p.x - dy * w * 0.9f, p.y + dx * w * 0.9f});
    }
    std::vector<P2> body = top;
    body.insert(body.end(), bottom.rbegin(), bottom.rend());
    poly(img, body, opaque(back));
    // The belly: the lower half of the body, from the jaw to the tail stock.
    std::vector<P2> under;
    for (int i = 4; i <= n - 1; ++i) {
        const P2 p = spine(i / float(n));
        under.push_back({p.x, p.y + 1});
    }
    for (int i = n - 1; i >= 4; --i) under.push_back(bottom[size_t(i)]);
    poly(img, under, opaque(belly));
    // A darker stripe along the top of the back.
    for (int i = 2; i < n - 3; ++i) line(img, top[size_t(i)].x, top[size_t(i)].y + 1, top[size_t(i + 1)].x,
                                        top[size_t(i + 1)].y + 1, 1.6f, opaque(back_d));
    const P2 dorsal_base = spine(0.48f);
    const P2 fin[] = {{dorsal_base.x - 9, dorsal_base.y - 9}, {dorsal_base.x - 8, dorsal_base.y - 22},
                      {dorsal_base.x + 5, dorsal_base.y - 10}};
    poly(img, fin, opaque(back_d));
    const P2 pec = spine(0.7f);
    const P2 flipper[] = {{pec.x - 2, pec.y + 6}, {pec.x - 12, pec.y + 14}, {pec.x + 3, pec.y + 8}};
    poly(img, flipper, opaque(back_d));
    const P2 tail = spine(0.0f);
    const P2 flukes[] = {{tail.x + 3, tail.y - 1}, {tail.x - 9, tail.y - 12}, {tail.x - 4, tail.y},
                         {tail.x - 10, tail.y + 9}, {tail.x + 3, tail.y + 2}};
    poly(img, flukes, opaque(back_d));
    const P2 eye = spine(0.86f);
    put(img, int(eye.x), int(eye.y - 1), opaque(0x101420));
    put(img, int(eye.x) + 1, int(eye.y - 1), opaque(0x101420));
    const P2 mouth = spine(0.9f);
    line(img, mouth.x - 2, mouth.y + 2, mouth.x + 8, mouth.y - 1, 1, opaque(back_d));
    outline(img);
    splash(img, 64);
    return img;
}

Image whale() {
    Image img = make_image(220, 90);
    const Ramp r = ramp_of(0x3A4A64);
    ball(img, 100, 66, 92, 28, r);
    const P2 tail[] = {{176, 60}, {214, 30}, {206, 52}, {216, 74}};
    poly(img, tail, opaque(r.c[1]));
    // Spout.
    for (int i = 0; i < 5; ++i) ball(img, 60 + (i - 2) * 7.0f, 20 - std::abs(i - 2) * 4.0f, 6, 8, ramp_of(0x9AC0E0, 0xC8E0F4, 0xE8F4FF, 0xFFFFFF));
    line(img, 60, 36, 60, 26, 3, opaque(0xE8F4FF));
    ellipse(img, 40, 62, 2.5f, 2.5f, opaque(0x101420));
    outline(img);
    splash(img, 78);
    return img;
}

Image mermaid() {
    // Big enough to read from the road: a mermaid on a rock, facing the road, long red
    // hair over her shoulders, her green scaled tail curled over the rock to its fluke.
    Image img = make_image(120, 170);
    const Ramp tail = ramp_of(0x1E9A7A);
    const Ramp skin = ramp_of(0xEAB48C);
    const Ramp hair = ramp_of(0xD8442A);
    const P2 rock[] = {{6, 169}, {12, 132}, {40, 118}, {84, 122}, {110, 140}, {114, 169}};
    poly_ramp(img, rock, ramp_of(0x6A6A70), 0.5f);
    const P2 rock_lit[] = {{14, 134}, {40, 121}, {70, 122}, {40, 130}};
    poly_ramp(img, rock_lit, ramp_of(0x6A6A70), 0.8f);
    // Tail: from the hips down over the rock and up into a fluke on the right.
    for (int i = 0; i <= 24; ++i) {
        const float t = i / 24.0f;
        const float x = 48 + t * 46, y = 108 + std::sin(t * pi) * 14 - t * t * 30;
        const float r = 13 - t * 9;
        ball(img, x, y, r, r * 0.85f, tail);
        if (i % 3 == 1) ellipse(img, x - r * 0.3f, y - r * 0.2f, r * 0.35f, r * 0.25f, opaque(tail.c[3]));
    }
    const P2 fluke_l[] = {{94, 80}, {84, 60}, {100, 74}};
    const P2 fluke_r[] = {{94, 80}, {114, 64}, {104, 82}};
    poly(img, fluke_l, opaque(tail.c[2]));
    poly(img, fluke_r, opaque(tail.c[1]));
    // Hair falling behind the shoulders, then body, arms resting on the rock, head.
    ball(img, 48, 60, 12, 13, hair);
    const P2 locks[] = {{36, 58}, {60, 58}, {64, 96}, {56, 92}, {40, 92}, {32, 96}};
    poly_ramp(img, locks, hair, 0.5f);
    const P2 torso[] = {{36, 108}, {60, 108}, {57, 74}, {39, 74}};
    poly_ramp(img, torso, skin, 0.6f);
    const P2 top_band[] = {{38, 80}, {58, 80}, {58, 88}, {38, 88}};
    poly(img, top_band, opaque(0x8A4AC8));
    line(img, 40, 78, 26, 110, 6, opaque(skin.c[2]));
    line(img, 56, 78, 68, 106, 6, opaque(skin.c[1]));
    ball(img, 48, 62, 9, 10, skin, 0.25f);
    const P2 fringe[] = {{38, 58}, {48, 48}, {58, 58}, {52, 55}, {44, 55}};
    poly(img, fringe, opaque(hair.c[2]));
    put(img, 45, 63, opaque(0x1A2A44));
    put(img, 51, 63, opaque(0x1A2A44));
    fill_rect(img, 47, 68, 49, 68, opaque(0xB0403A));
    outline(img);
    splash(img, 158);
    return img;
}
Image sub() {
    Image img = make_image(160, 70);
    const Ramp r = ramp_of(0xE8C030);
    ball(img, 80, 52, 70, 16, r);
    fill_rect(img, 66, 22, 96, 46, opaque(r.c[2]));
    column(img, 66, 96, 22, 46, r);
    fill_rect(img, 80, 8, 82, 22, opaque(0x4A4E5A));
    fill_rect(img, 80, 8, 90, 10, opaque(0x4A4E5A));
    for (int i = 0; i < 3; ++i) ellipse(img, 40 + i * 24.0f, 50, 4, 4, opaque(0x2A4A6A));
    outline(img);
    splash(img, 58);
    return img;
}

Image gift(int f) {
    static constexpr Rgb paper[3] = {0xD0282A, 0x2A8A4A, 0x2A5AC8};
    static constexpr Rgb ribbon[3] = {0xF0C830, 0xF0F0E8, 0xF0C830};
    Image img = make_image(48, 50);
    const Ramp p = ramp_of(paper[f]);
    // Front face and lit top of a parcel, ribbon crossing both.
    fill_rect(img, 4, 18, 36, 49, opaque(p.c[2]));
    const P2 top[] = {{4, 18}, {36, 18}, {44, 10}, {12, 10}};
    poly(img, top, opaque(p.c[3]));
    const P2 side[] = {{36, 18}, {44, 10}, {44, 41}, {36, 49}};
    poly(img, side, opaque(p.c[1]));
    fill_rect(img, 18, 18, 22, 49, opaque(ribbon[f]));
    const P2 rt[] = {{18, 18}, {22, 18}, {30, 10}, {26, 10}};
    poly(img, rt, opaque(ribbon[f]));
    ellipse(img, 18, 8, 6, 4, opaque(ribbon[f]));
    ellipse(img, 30, 8, 6, 4, opaque(ribbon[f]));
    outline(img);
    return img;
}

// Facing right, the way it flies unmirrored: three reindeer in front, the lead one with
// its red nose, the sleigh with Santa and his sack behind on runners.
Image sleigh() {
    // Everything sits oy pixels down, so the hat and the antlers keep a clear top row.
    constexpr float oy = 6;
    Image img = make_image(116, 50);
    const Ramp red = ramp_of(0xC8282C);
    const Ramp deer = ramp_of(0x8A5A34);
    const uint32_t antler = opaque(0xD8C09A);
    const uint32_t gold = opaque(0xE8C040);
    for (int i = 0; i < 3; ++i) {
        const float x = 50 + i * 21.0f, y = oy - i * 2.0f;  // each pair a little higher
        ball(img, x, 24 + y, 8, 4.5f, deer);                          // body
        line(img, x - 5, 27 + y, x - 9, 34 + y, 2, opaque(deer.c[1]));    // hind legs out
        line(img, x + 5, 27 + y, x + 10, 32 + y, 2, opaque(deer.c[1]));   // forelegs folded
        line(img, x + 6, 22 + y, x + 10, 14 + y, 3, opaque(deer.c[2]));   // neck
        ball(img, x + 12, 12 + y, 3.5f, 2.6f, deer);                  // head
        line(img, x + 10, 10 + y, x + 8, 3 + y, 1.2f, antler);
        line(img, x + 12, 10 + y, x + 15, 3 + y, 1.2f, antler);
        line(img, x + 9, 6 + y, x + 6, 5 + y, 1, antler);
    }
    ellipse(img, 50 + 2 * 21.0f + 15.5f, 8 + oy, 1.6f, 1.6f, opaque(0xFF3030));
    line(img, 38, 24 + oy, 48, 23 + oy, 1, gold);  // the reins
    const P2 body[] = {{4, 18 + oy}, {38, 18 + oy}, {42, 32 + oy}, {10, 32 + oy}, {2, 24 + oy}};
    poly_ramp(img, body, red, 0.6f);
    line(img, 2, 38 + oy, 40, 38 + oy, 2, gold);   // runners and struts
    line(img, 40, 38 + oy, 44, 33 + oy, 2, gold);
    line(img, 12, 32 + oy, 12, 38 + oy, 1.5f, gold);
    line(img, 32, 32 + oy, 32, 38 + oy, 1.5f, gold);
    ball(img, 10, 12 + oy, 7, 7, ramp_of(0x8A6A3A));        // the sack
    ball(img, 26, 13 + oy, 7, 8, red);                      // Santa
    ball(img, 27, 6 + oy, 4, 4, ramp_of(0xE8B088));
    fill_rect(img, 23, int(9 + oy), 31, int(12 + oy), opaque(0xF4F4F0));   // beard line
    const P2 hat[] = {{23, 4 + oy}, {31, 4 + oy}, {26, -2 + oy}};
    poly(img, hat, opaque(red.c[2]));
    outline(img);
    return img;
}

// White burst: sparks fly out and droop, fading; tinted by the sky code.
Image firework(int f) {
    Image img = make_image(80, 80);
    float t = (f + 1) / 6.0f;
    float rad = 8 + t * 28;
    int rays = 16;
    for (int i = 0; i < rays; ++i) {
        float a = i * 2 * pi / rays;
        float x1 = 40 + std::cos(a) * rad, y1 = 40 + std::sin(a) * rad + t * t * 8;
        float x0 = 40 + std::cos(a) * rad * 0.6f, y0 = 40 + std::sin(a) * rad * 0.6f + t * t * 5;
        int a8 = int(255 * (1 - t * 0.6f));
        if (f < 4) line(img, x0, y0, x1, y1, 1.2f, with_alpha(0xFFFFFF, a8));
        ellipse(img, x1, y1, 1.4f, 1.4f, with_alpha(0xFFFFFF, std::min(255, a8 + 40)));
    }
    if (f < 2) glow(img, 40, 40, 14 - f * 4.0f, 0xFFFFFF, 0.8f);
    return img;
}

}  // namespace

void paint_extras() {
    // A clear pixel at either end of the water line and above the creature.
    add_bottom("spr_dolphin", {with_margin(dolphin(), 1, 1, 1, 0)});
    add_bottom("spr_whale", {with_margin(whale(), 1, 1, 1, 0)});
    add_bottom("spr_mermaid", {with_margin(mermaid(), 1, 1, 1, 0)});
    add_bottom("spr_sub", {with_margin(sub(), 1, 1, 1, 0)});
    add_bottom("spr_gift", {gift(0), gift(1), gift(2)});
    add_centre("spr_sleigh", {sleigh()});
    std::vector<Image> fw;
    for (int f = 0; f < 6; ++f) fw.push_back(firework(f));
    add_centre("spr_firework", std::move(fw));
}

}  // namespace art
