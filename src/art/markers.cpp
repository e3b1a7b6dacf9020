// Race furniture: start and goal gates, the checkpoint banner, the rival marker, the
// street lamp and the starting lights.
#include <cmath>
#include <string_view>

#include "art/painters.h"

namespace art {

namespace {

// Draws each roadside object into its own small image with fixed pixel coordinates, then registers
// the images under sprite names. The drawing helpers paint back to front: solid parts first, then
// details over them, then an outline pass over the finished shape. Where a lamp shines, its glow
// is added after the outline, so that pass sees only the solid shape. paint_markers calls the
// builders and fixes the frame order of the sprites that have several.
const Ramp steel = ramp_of(0x8C94A4);
const Ramp dark_steel = ramp_of(0x4A505E);

// Dark seams two pixels high break up the shaft every 14 rows. For y0 = 20 and y1 = 124 they start
// at 26, 40 and so on to 110.
void pillar(Image& img, int x0, int x1, int y0, int y1) {
    column(img, float(x0), float(x1), float(y0), float(y1), steel);
    for (int y = y0 + 6; y < y1 - 4; y += 14) fill_rect(img, x0, y, x1 - 1, y + 1, opaque(steel.c[0]));
}

// A banner with centred text, lit from above: light top edge, dark bottom edge.
void banner(Image& img, int x0, int y0, int x1, int y1, const Ramp& r, std::string_view text, Rgb ink, int scale) {
    fill_rect(img, x0, y0, x1, y1, opaque(r.c[2]));
    fill_rect(img, x0, y0, x1, y0 + 2, opaque(r.c[3]));
    fill_rect(img, x0, y1 - 2, x1, y1, opaque(r.c[1]));
    int tw = text3_width(text, scale);
    // x1 and y1 are inclusive, hence the + 1. Text height is taken as 5 * scale: for rows 6 to 44
    // at scale 5, ty = (51 - 25) / 2 = 13.
    int tx = (x0 + x1 + 1 - tw) / 2, ty = (y0 + y1 + 1 - 5 * scale) / 2;
    // The dark copy goes first, offset by half the scale, so the ink copy leaves it showing as a
    // drop shadow.
    text3(img, tx + scale / 2, ty + scale / 2, text, opaque(r.c[0]), scale);
    text3(img, tx, ty, text, opaque(ink), scale);
}

Image gate(bool goal) {
    Image img = make_image(300, 124);
    // Pillars start at row 20, behind the banner drawn next, which hides their tops.
    pillar(img, 8, 30, 20, 124);
    pillar(img, 270, 292, 20, 124);
    if (goal) {
        // Chequered flag band under a red banner.
        banner(img, 4, 6, 295, 40, ramp_of(0xC8282C), "GOAL", 0xFFF4D0, 5);
        // Fourteen rows give two rows of 7-pixel squares. Columns count from x = 0, so the first
        // square is only 3 pixels wide (4 to 6).
        for (int y = 41; y < 55; ++y)
            for (int x = 4; x < 296; ++x) put(img, x, y, opaque(((x / 7) + (y - 41) / 7) % 2 ? 0x1A1A22 : 0xF0F0EA));
    } else {
        banner(img, 4, 6, 295, 44, ramp_of(0x2A6CD0), "START", 0xFFF4D0, 5);
        fill_rect(img, 4, 45, 295, 50, opaque(0xF0C030));
    }
    outline(img);
    return img;
}

Image checkpoint() {
    Image img = make_image(280, 112);
    column(img, 10, 18, 20, 112, steel);
    column(img, 262, 270, 20, 112, steel);
    banner(img, 4, 8, 275, 40, ramp_of(0xF0A020), "CHECKPOINT", 0x2A1A10, 4);
    // Dashes 12 pixels wide with equal gaps; the last starts at 248.
    for (int x = 8; x < 272; x += 24) fill_rect(img, x, 41, x + 11, 44, opaque(0x2A1A10));
    outline(img);
    return img;
}

Image marker() {
    Image img = make_image(20, 18);  // a clear pixel round the arrow's outline
    const P2 arrow[] = {{2, 2}, {18, 2}, {10, 16}};
    poly(img, arrow, opaque(0xFFD23C));
    const P2 lit[] = {{4, 3}, {10, 3}, {7, 8}};
    poly(img, lit, opaque(0xFFF4B0));
    // Drawn after the highlight to darken the right-hand slope down to the tip.
    const P2 shade[] = {{11, 10}, {16, 3}, {18, 2}, {10, 16}};
    poly(img, shade, opaque(0xD89A1C));
    outline(img);
    return img;
}

Image street_lamp() {
    Image img = make_image(44, 190);
    column(img, 19, 25, 30, 184, dark_steel);
    fill_rect(img, 15, 178, 29, 189, opaque(dark_steel.c[1]));
    fill_rect(img, 15, 178, 29, 179, opaque(dark_steel.c[3]));
    // Lantern: a hood over a warm glass.
    const P2 hood[] = {{8, 18}, {36, 18}, {30, 10}, {14, 10}};
    poly_ramp(img, hood, dark_steel, 0.6f);
    fill_rect(img, 12, 19, 31, 28, opaque(0xFFE69A));
    fill_rect(img, 12, 19, 31, 20, opaque(0xFFF8DC));
    fill_rect(img, 12, 27, 31, 28, opaque(0xE0B04A));
    outline(img);
    glow(img, 22, 26, 20, 0xFFE69A, 0.25f);
    return img;
}

// Frames 0/1 red (on, dim), 2/3 amber, 4/5 green.
Image starter(int frame) {
    Image img = make_image(28, 100);
    column(img, 11, 17, 50, 100, dark_steel);
    fill_rect(img, 2, 2, 25, 52, opaque(0x1C1E26));
    fill_rect(img, 2, 2, 25, 3, opaque(0x3A3E4A));
    const Rgb on[3] = {0xFF3A30, 0xFFB42A, 0x3CFF6A};
    const Rgb off[3] = {0x4A1418, 0x4A3414, 0x143A20};
    // frame must be 0 to 5, since lit indexes the colour arrays. Frame 3 gives lit = 1 and bright
    // = false: dim amber.
    int lit = frame / 2;
    bool bright = frame % 2 == 0;
    for (int i = 0; i < 3; ++i) {
        // Centres fall at 11, 27 and 43, so lamps of radius 7 fit the housing.
        float cy = 11 + i * 16.0f;
        Rgb c = (i == lit) ? (bright ? on[i] : mix(on[i], off[i], 0.45f)) : off[i];
        ellipse(img, 13.5f, cy, 7, 7, opaque(c));
        if (i == lit && bright) ellipse(img, 11.5f, cy - 2, 2.5f, 2.5f, opaque(mix(c, 0xFFFFFF, 0.7f)));
    }
    outline(img);
    if (bright) glow(img, 13.5f, 11 + lit * 16.0f, 14, on[lit], 0.35f);
    return img;
}

}  // namespace

void paint_markers() {
    add_bottom("spr_gate", {gate(false), gate(true)});
    add_bottom("spr_checkpoint", {checkpoint()});
    add_bottom("spr_marker", {marker()});
    add_bottom("spr_lamp", {street_lamp()});
    std::vector<Image> st;
    // Pushed in ascending order so each image's index equals its frame number.
    for (int f = 0; f < 6; ++f) st.push_back(starter(f));
    add_bottom("spr_starter", std::move(st));
}

}  // namespace art
