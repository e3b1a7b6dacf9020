// Interface art: the logo, award trophies, the route-map dot, the social button and the
// video filter tiles.
#include <algorithm>
#include <cmath>

#include "art/painters.h"

namespace art {

namespace {

Image logo() {
    Image img = make_image(440, 96);
    // "DASHVANE" in large chunky letters with a sunset gradient, "KRELLO:" above it.
    Image big = make_image(440, 96);
    int scale = 9;
    int w = text3_width("DASHVANE", scale);
    int x0 = (440 - w) / 2, y0 = 40;
    text3(big, x0, y0, "DASHVANE", opaque(0xFFFFFF), scale);
    vgrad(big, 0, y0, 439, y0 + 5 * scale, 0xFFE070, 0xE8306A, 6, true);
    // A light top row on each letter stroke.
    for (int y = 1; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x)
            if ((big.at(x, y) >> 24) && !(big.at(x, y - 1) >> 24)) big.at(x, y) = opaque(0xFFF8D0);
    outline(big, 0x1A0E2A, true);
    outline(big, 0x1A0E2A, false);
    // Drop shadow down-right.
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (inside(big, x - 4, y - 4) && (big.at(x - 4, y - 4) >> 24)) img.at(x, y) = opaque(0x2A1240);
    blit(img, big, 0, 0);
    Image small = make_image(440, 40);
    int sw = text3_width("KRELLO:", 5);
    text3(small, (440 - sw) / 2, 6, "KRELLO:", opaque(0x78E0FF), 5);
    vgrad(small, 0, 6, 439, 30, 0xC8F4FF, 0x3C8CE0, 3, true);
    outline(small, 0x0E1430, true);
    blit(img, small, 0, 0);
    // Speed lines left and right of the name.
    for (int i = 0; i < 3; ++i) {
        int y = y0 + 10 + i * 12;
        fill_rect(img, 4 + i * 6, y, x0 - 14, y + 2, opaque(0xFFB04A));
        fill_rect(img, x0 + w + 14, y, 435 - i * 6, y + 2, opaque(0xFFB04A));
    }
    return img;
}

// Eight award trophies and a locked one; they share a cup shape and differ in metal and crest.
Image trophy(int i) {
    Image img = make_image(26, 32);
    const Rgb metals[9] = {0xE8B830, 0xC8CCD4, 0xC88A4A, 0xE8B830, 0x7AD0F0, 0xE86A5A, 0x8AE07A, 0xC89AF0, 0x6A6E7A};
    Ramp r = ramp_of(metals[i]);
    // Base, stem, cup with handles.
    fill_rect(img, 5, 27, 20, 31, opaque(0x4A3A2E));
    fill_rect(img, 5, 27, 20, 27, opaque(0x6E5A48));
    column(img, 8, 18, 24, 27, r);
    column(img, 11, 15, 17, 24, r);
    const P2 cup[] = {{4, 3}, {22, 3}, {19, 14}, {16, 18}, {10, 18}, {7, 14}};
    poly(img, cup, opaque(r.c[2]));
    column(img, 4, 22, 3, 12, r);
    const P2 low[] = {{7, 12}, {19, 12}, {16, 18}, {10, 18}};
    poly(img, low, opaque(r.c[1]));
    fill_rect(img, 4, 2, 22, 3, opaque(r.c[3]));
    if (i < 8) {
        // A crest number on the cup.
        const char* n[8] = {"1", "2", "3", "4", "5", "6", "7", "8"};
        text3(img, 12, 6, n[i], opaque(r.c[0]));
    } else {
        // Locked: a padlock over a grey cup.
        fill_rect(img, 9, 9, 17, 16, opaque(0x30323C));
        fill_rect(img, 10, 5, 11, 9, opaque(0x30323C));
        fill_rect(img, 15, 5, 16, 9, opaque(0x30323C));
        fill_rect(img, 10, 4, 16, 5, opaque(0x30323C));
        put(img, 13, 12, opaque(0x8A8E9A));
    }
    // The handles reach out past the cup: a wider frame holds them and their outline.
    Image out = make_image(img.w + 4, img.h + 1);
    for (float sx : {-1.0f, 1.0f}) {
        const float hx = 15 + sx * 10.5f;
        ellipse(out, hx, 9, 2.5f, 3.5f, opaque(r.c[1]));
        ellipse(out, hx, 9, 1.2f, 2, 0);
    }
    blit(out, img, 2, 1);
    outline(out);
    return out;
}

Image like_button() {
    Image img = make_image(16, 16);
    fill_rect(img, 0, 0, 15, 15, opaque(0x3A6AD8));
    fill_rect(img, 0, 0, 15, 0, opaque(0x6A94F0));
    fill_rect(img, 0, 15, 15, 15, opaque(0x1E3C8A));
    // Thumbs up.
    fill_rect(img, 3, 7, 5, 12, opaque(0xFFFFFF));
    fill_rect(img, 7, 7, 12, 12, opaque(0xFFFFFF));
    fill_rect(img, 8, 3, 9, 6, opaque(0xFFFFFF));
    put(img, 10, 6, opaque(0xFFFFFF));
    fill_rect(img, 8, 9, 12, 9, opaque(0xC8D8F8));
    fill_rect(img, 8, 11, 12, 11, opaque(0xC8D8F8));
    return img;
}

Image dot() {
    Image img = make_image(7, 7);
    ellipse(img, 3.5f, 3.5f, 3.5f, 3.5f, opaque(0x1A1A24));
    ellipse(img, 3.5f, 3.5f, 2.5f, 2.5f, opaque(0xFFFFFF));
    return img;
}

Image scanline() {
    Image img = make_image(8, 2);
    fill_rect(img, 0, 1, 7, 1, opaque(0x000000));
    return img;
}

Image vignette() {
    Image img = make_image(320, 224);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) {
            float nx = (x + 0.5f - 160) / 160, ny = (y + 0.5f - 112) / 112;
            float d = std::sqrt(nx * nx * 0.8f + ny * ny * 0.7f);
            float a = std::clamp((d - 0.55f) / 0.6f, 0.0f, 1.0f);
            a = a * a * 0.9f + (bayer4(x, y) - 0.5f) * 0.03f;
            if (a > 0) img.at(x, y) = with_alpha(0x000000, int(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    return img;
}

Image lcdgrid() {
    Image img = make_image(4, 4);
    fill_rect(img, 0, 3, 3, 3, opaque(0x000000));
    fill_rect(img, 3, 0, 3, 3, opaque(0x000000));
    return img;
}

}  // namespace

void paint_ui() {
    add("spr_logo", {logo()}, 220, 0);
    std::vector<Image> t;
    for (int i = 0; i < 9; ++i) t.push_back(trophy(i));
    add_bottom("spr_trophy", std::move(t));
    add("spr_like", {like_button()}, 0, 0);
    add_centre("spr_dot", {dot()});
    add("spr_scanline", {scanline()}, 0, 0);
    add("spr_vignette", {vignette()}, 0, 0);
    add("spr_lcdgrid", {lcdgrid()}, 0, 0);
}

}  // namespace art
