// Hidden extras: sea creatures and craft beside the water, gift parcels, the sleigh and
// the white firework burst (tinted when drawn).
#include <cmath>

#include "art/painters.h"

namespace art {

namespace {

// Builds a handful of small sprites in code, each in a function that fills a fresh Image with
// shapes and returns it. Shapes overwrite what lies under them, so the drawing order decides what
// shows, and an outline comes after the shapes because it reads their finished mask. The sea
// sprites end with splash, which cuts away what lies below the water line, outline included.
// paint_extras calls the painters and hands their frames over under the sprite names.
constexpr float pi = 3.14159265f;

// A water line across the bottom rows so the creature sits in the sea.
void splash(Image& img, int y) {
    for (int x = 0; x < img.w; ++x) {
        // The cast drops the fraction, so the wave moves the surface by -1, 0 or +1 row: y = 62
        // gives rows 61 to 63. The clearing below uses img.at without clipping, so y must be at
        // least 1.
        int wy = y + int(std::sin(x * 0.3f) * 1.5f);
        for (int yy = wy; yy < img.h; ++yy)
            if (img.at(x, yy) >> 24) img.at(x, yy) = 0;
        // Foam dashes are five columns long with gaps of four. They come after the clearing, which
        // would otherwise wipe them.
        if (x % 9 < 5) put(img, x, wy, opaque(0xE8F4FF));
    }
}

Image dolphin() {
    Image img = make_image(120, 70);
    const Ramp r = ramp_of(0x5A7A9A);
    // Leaping arc: body, beak, dorsal fin, tail flukes.
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f;
        float x = 14 + t * 92, y = 56 - std::sin(t * pi) * 38;
        // Thickness along the arc: about 6.7 at the beak end, nearly 18 around the middle and
        // about 4 at the tail, so the overlapping balls taper toward the flukes.
        float w = 15 * std::sin(t * pi * 0.9f + 0.25f) + 3;
        ball(img, x, y, w * 0.7f, w * 0.55f, r);
    }
    const P2 fin[] = {{54, 18}, {66, 4}, {68, 20}};
    poly(img, fin, opaque(r.c[1]));
    const P2 fluke[] = {{104, 56}, {116, 46}, {112, 60}, {118, 68}};
    poly(img, fluke, opaque(r.c[1]));
    ellipse(img, 30, 40, 2, 2, opaque(0x101420));
    outline(img);
    // Must follow outline: the foam is opaque, so an outline drawn later would put dark pixels
    // around it.
    splash(img, 62);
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
    Image img = make_image(70, 110);
    const Ramp tail = ramp_of(0x2AA08A);
    const Ramp skin = ramp_of(0xE8B088);
    const Ramp hair = ramp_of(0xD84A2A);
    // Sitting on a rock, tail curled to the side.
    const P2 rock[] = {{4, 109}, {10, 84}, {34, 76}, {62, 84}, {68, 109}};
    poly_ramp(img, rock, ramp_of(0x6A6A70), 0.5f);
    for (int i = 0; i <= 10; ++i) {
        float t = i / 10.0f;
        ball(img, 30 + t * 26, 78 - std::sin(t * pi) * 6 + t * 6, 9 - t * 5, 7 - t * 3, tail);
    }
    const P2 fl[] = {{54, 84}, {68, 74}, {64, 92}};
    poly(img, fl, opaque(tail.c[3]));
    column(img, 22, 38, 44, 74, skin);
    ball(img, 30, 32, 9, 10, skin);
    ball(img, 26, 34, 10, 18, hair);
    // Brings the face back after the hair has covered most of it; being smaller, it leaves hair
    // showing above and to the left.
    ball(img, 31, 32, 7, 8, skin);
    fill_rect(img, 22, 50, 38, 55, opaque(0x8A4AC8));
    outline(img);
    splash(img, 100);
    return img;
}

Image sub() {
    Image img = make_image(160, 70);
    const Ramp r = ramp_of(0xE8C030);
    ball(img, 80, 52, 70, 16, r);
    fill_rect(img, 66, 22, 96, 46, opaque(r.c[2]));
    // The far bounds of column are exclusive and those of fill_rect inclusive, so the flat colour
    // still shows in column 96 and row 46.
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
    // f indexes both three-entry tables unchecked, so it must be 0..2.
    const Ramp p = ramp_of(paper[f]);
    // Front face and lit top of a parcel, ribbon crossing both.
    fill_rect(img, 4, 18, 36, 49, opaque(p.c[2]));
    // The top leans 8 pixels right and 8 up from the front face. The ribbon strip on it uses the
    // same shift, so it meets the strip below.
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

Image sleigh() {
    Image img = make_image(150, 56);
    const Ramp red = ramp_of(0xC8282C);
    const Ramp deer = ramp_of(0x8A5A34);
    // Reindeer leading to the left, the sleigh behind with Santa and his sack.
    for (int i = 0; i < 2; ++i) {
        float x = 18 + i * 30.0f;
        ball(img, x + 8, 28, 11, 6, deer);
        line(img, x + 2, 32, x - 2, 42, 2.5f, opaque(deer.c[1]));
        line(img, x + 14, 32, x + 18, 42, 2.5f, opaque(deer.c[1]));
        line(img, x, 26, x - 5, 16, 4, opaque(deer.c[2]));
        ball(img, x - 7, 14, 4, 3, deer);
        line(img, x - 6, 11, x - 2, 4, 1.5f, opaque(0xC8B08A));
        line(img, x - 8, 11, x - 12, 4, 1.5f, opaque(0xC8B08A));
    }
    // Lands on the leading animal's head: x = 18 there, and the loop centres the head at (x - 7,
    // 14).
    ellipse(img, 11, 14, 1.8f, 1.8f, opaque(0xFF3030));
    line(img, 56, 30, 92, 34, 1, opaque(0xC8A040));
    const P2 body[] = {{92, 24}, {138, 24}, {146, 16}, {144, 42}, {96, 42}};
    poly_ramp(img, body, red, 0.6f);
    line(img, 88, 48, 146, 48, 2, opaque(0xE8C040));
    line(img, 88, 48, 84, 42, 2, opaque(0xE8C040));
    ball(img, 112, 16, 9, 10, red);
    ball(img, 112, 8, 5, 5, ramp_of(0xE8B088));
    fill_rect(img, 107, 12, 117, 15, opaque(0xF4F4F0));
    ball(img, 132, 16, 10, 10, ramp_of(0x8A6A3A));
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
        // The cap matters because with_alpha keeps only the low eight bits: at f = 0, a8 is 229,
        // and 269 would wrap to an almost invisible 13.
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
    // Frames go in by age, t rising from 1/6 to 1.
    for (int f = 0; f < 6; ++f) fw.push_back(firework(f));
    add_centre("spr_firework", std::move(fw));
}

}  // namespace art
