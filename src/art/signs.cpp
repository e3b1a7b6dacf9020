// Signs by the road: the regional road signs, billboards, neon signs, the moose warning,
// snow poles, and the moose itself.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "art/art.h"
#include "art/painters.h"

namespace art {

namespace {

// Paints the signs, boards, kiosks and moose that stand by the road, and the fork boards that are
// made on request. Road signs are driven by a table: each SignDef row becomes one frame, with its
// Shape choosing the layout in road_sign(). The other painters take their words and colours as
// arguments, and nearly all lettering goes through text_fit(), which shrinks a word to its space.
// Supports are painted first so that plates cover their tops, and outline() comes last, around the
// finished silhouette. paint_signs() registers the fixed sprites, while art_fork_board() returns
// its image straight to the caller.
enum class Shape { rect, circle, shield, triangle, diamond };

// An empty line2 selects the one-line layout on rect signs and leaves the top band of a shield
// blank. Circles and triangles show line1 alone, and diamond signs paint chevrons and read neither
// line.
struct SignDef {
    Shape shape;
    Rgb face, border, ink;
    std::string_view line1, line2;
};

// One frame per regional style; the features that stand along a stage pick frames by region.
constexpr SignDef road_signs[25] = {
    {Shape::rect, 0xF0C828, 0x1A1A1E, 0x1A1A1E, "ZENTRUM", ""},        // 0 German yellow direction
    {Shape::rect, 0x1E50A8, 0xF0F0F0, 0xF0F0F0, "A 7", "AUSFAHRT"},    // 1 German motorway
    {Shape::rect, 0x7A4A2A, 0xF0F0F0, 0xF0F0F0, "HAFEN", ""},          // 2 German tourist brown
    {Shape::circle, 0xF4F4F0, 0xD0282A, 0x1A1A1E, "120", ""},          // 3 German limit
    {Shape::shield, 0xF4F4F0, 0x1A1A1E, 0x1A1A1E, "1", "CA"},          // 4 US state route
    {Shape::rect, 0x1E7A44, 0xF0F0F0, 0xF0F0F0, "EXIT 12", "DOWNTOWN"},// 5 US guide sign
    {Shape::shield, 0x1E3C8A, 0xD0282A, 0xF0F0F0, "95", ""},           // 6 US interstate
    {Shape::rect, 0x1E50A8, 0xF0F0F0, 0xF0F0F0, "CENTRUM", ""},        // 7 Danish direction
    {Shape::rect, 0x1E50A8, 0xF0F0F0, 0xF0F0F0, "MOTORVEJ", "E20"},    // 8 Danish motorway
    {Shape::rect, 0x1E7A44, 0xF0F0F0, 0xF0F0F0, "E20", ""},            // 9 European route
    {Shape::rect, 0x1E50A8, 0xF0C828, 0xF0F0F0, "CENTRUM", "E4"},      // 10 Swedish direction
    {Shape::triangle, 0xF0C828, 0xD0282A, 0x1A1A1E, "!", ""},          // 11 Swedish warning
    {Shape::circle, 0xF0C828, 0xD0282A, 0x1A1A1E, "110", ""},          // 12 Swedish limit
    {Shape::rect, 0xF0C828, 0x1A1A1E, 0x1A1A1E, "SENTRUM", ""},        // 13 Norwegian direction
    {Shape::rect, 0x1E50A8, 0xF0F0F0, 0xF0F0F0, "FERJE", ""},          // 14 Norwegian ferry
    {Shape::rect, 0x1E50A8, 0xF0F0F0, 0xF0F0F0, "KESKUSTA", ""},       // 15 Finnish direction
    {Shape::circle, 0xF0C828, 0xD0282A, 0x1A1A1E, "80", ""},           // 16 Finnish limit
    {Shape::rect, 0xF4F4F0, 0xD0282A, 0x1A1A1E, "BYZONE", "50"},       // 17 Danish town zone
    {Shape::rect, 0xF0C828, 0x1A1A1E, 0x1A1A1E, "EINBREID", "BRU"},    // 18 Icelandic bridge
    {Shape::rect, 0x1E50A8, 0xF0F0F0, 0xF0F0F0, "A 6", "PARIS"},       // 19 French motorway
    {Shape::rect, 0x1E7A44, 0xF0F0F0, 0xF0F0F0, "A1", "CENTRO"},       // 20 Southern motorway
    {Shape::rect, 0x1E50A8, 0xF0F0F0, 0xF0F0F0, "A10", "RING"},        // 21 Dutch motorway
    {Shape::rect, 0x6A3A1E, 0xF0F0F0, 0xF0F0F0, "GLOCKNER", "2504 M"}, // 22 Alpine pass
    {Shape::diamond, 0xF4F4F0, 0xD0282A, 0xD0282A, "<<", ""},          // 23 Riviera bend chevron
    {Shape::rect, 0x1E50A8, 0xF0F0F0, 0xF0F0F0, "AP-7", ""},           // 24 Spanish motorway
};

void posts(Image& img, int cx, int top, int bottom, int n) {
    const Ramp r = ramp_of(0x8C94A4);
    for (int i = 0; i < n; ++i) {
        // A single post stands at cx, while a pair stands 30 pixels to either side of it.
        int x = n == 1 ? cx : cx - 30 + i * 60;
        column(img, float(x - 3), float(x + 3), float(top), float(bottom), r);
    }
}

void text_fit(Image& img, int cx, int cy, std::string_view s, Rgb ink, int max_w, int max_scale) {
    // Steps down from max_scale until the word fits in max_w. At scale 1 it stops regardless, so a
    // very long word can still run past max_w.
    int scale = max_scale;
    while (scale > 1 && text3_width(s, scale) > max_w) --scale;
    int w = text3_width(s, scale);
    // Centres the word on (cx, cy), counting letters as 5 units tall: at scale 4 they start 10
    // pixels above cy.
    text3(img, cx - w / 2, cy - 5 * scale / 2, s, opaque(ink), scale);
}

Image road_sign(const SignDef& d) {
    // Every shape uses this same frame size, because the whole table is registered as one sprite
    // without padding.
    Image img = make_image(120, 150);
    int cx = 60;
    switch (d.shape) {
    case Shape::rect: {
        bool two = !d.line2.empty();
        // The plate's bottom edge: a second line makes the plate 14 pixels taller.
        int y1 = two ? 70 : 56;
        posts(img, cx, 30, 150, 2);
        fill_rect(img, 4, 6, 115, y1, opaque(d.border));
        // Four pixels inside the border on all sides; the 96 pixels allowed for text leave another
        // 4 free at each end of the face.
        fill_rect(img, 8, 10, 111, y1 - 4, opaque(d.face));
        fill_rect(img, 8, 10, 111, 11, opaque(mix(d.face, 0xFFFFFF, 0.3f)));
        if (two) {
            // At full scale the first line covers rows 17 to 36 and the second, at scale 3, rows
            // 46 to 60, so both stay clear of each other and of the face's lower edge at 66.
            text_fit(img, cx, 27, d.line1, d.ink, 96, 4);
            text_fit(img, cx, 53, d.line2, d.ink, 96, 3);
        } else {
            text_fit(img, cx, 33, d.line1, d.ink, 96, 4);
        }
        break;
    }
    case Shape::circle:
        posts(img, cx, 60, 150, 1);
        ellipse(img, cx, 42, 38, 38, opaque(d.border));
        // The radii 38 and 29 leave a ring 9 pixels wide, and the 50 pixels allowed for the number
        // stay within the inner disc's 58.
        ellipse(img, cx, 42, 29, 29, opaque(d.face));
        text_fit(img, cx, 42, d.line1, d.ink, 50, 4);
        break;
    case Shape::shield: {
        posts(img, cx, 60, 150, 1);
        const P2 outer[] = {{18, 8}, {102, 8}, {100, 48}, {60, 86}, {20, 48}};
        poly(img, outer, opaque(d.border));
        const P2 inner[] = {{24, 22}, {96, 22}, {95, 48}, {60, 80}, {25, 48}};
        poly(img, inner, opaque(d.face));
        // The band across the head takes the border colour when that is this red and the face
        // colour otherwise. The \"CA\" shield therefore gets a light band, the \"95\" shield a red
        // one.
        fill_rect(img, 24, 12, 96, 20, opaque(d.border == 0xD0282A ? d.border : d.face));
        text_fit(img, cx, 46, d.line1, d.ink, 60, 5);
        // Tests the same red as the band above, so that the small text contrasts with it: near
        // white on red, the sign's ink on the face colour. Change both tests together.
        if (!d.line2.empty()) text_fit(img, cx, 15, d.line2, d.border == 0xD0282A ? 0xF0F0F0 : d.ink, 60, 1);
        break;
    }
    case Shape::triangle: {
        posts(img, cx, 60, 150, 1);
        const P2 outer[] = {{60, 4}, {112, 90}, {8, 90}};
        poly(img, outer, opaque(d.border));
        const P2 inner[] = {{60, 20}, {99, 83}, {21, 83}};
        poly(img, inner, opaque(d.face));
        text_fit(img, cx, 60, d.line1, d.ink, 40, 5);
        break;
    }
    case Shape::diamond: {
        posts(img, cx, 60, 150, 1);
        // The plate for this shape is an upright rectangle, not a square standing on its corner.
        fill_rect(img, 10, 10, 109, 70, opaque(d.border));
        fill_rect(img, 14, 14, 105, 66, opaque(d.face));
        // Bend chevrons.
        for (int k = 0; k < 3; ++k) {
            // The left tip of a chevron, so all three point left. Each is 24 pixels wide at a step
            // of 22, and the last ends at x 98, inside the face.
            float x = 30 + k * 22.0f;
            const P2 ch[] = {{x + 16, 20}, {x + 24, 20}, {x + 8, 40}, {x + 24, 60}, {x + 16, 60}, {x, 40}};
            poly(img, ch, opaque(d.ink));
        }
        break;
    }
    }
    outline(img);
    return img;
}

Image billboard(std::string_view l1, std::string_view l2, Rgb face, Rgb ink, Rgb accent) {
    Image img = make_image(240, 170);
    // The posts start at row 80, behind the panel, so no gap can show at its lower edge.
    posts(img, 120, 80, 170, 2);
    fill_rect(img, 2, 4, 237, 104, opaque(0x2A2E38));
    // The face fades from a lighter tint at the top to a darker shade at the bottom, which gives
    // the flat board some volume.
    vgrad(img, 8, 10, 231, 98, mix(face, 0xFFFFFF, 0.25f), scale_rgb(face, 0.8f), 4);
    // The second line as large as its band allows: at a distance the board is drawn a
    // fifth of its size, and letters three pixels thick would close up ("MCTCR OIL").
    fill_rect(img, 8, 68, 231, 98, opaque(accent));
    text_fit(img, 120, 38, l1, ink, 210, 6);
    // Always white, whatever ink is, so accent has to be dark enough to carry white letters. The
    // 216 pixels allowed leave 4 free at each end of the band.
    text_fit(img, 120, 83, l2, 0xFFFFFF, 216, 5);
    fill_rect(img, 2, 104, 237, 108, opaque(0x4A4E5A));
    outline(img);
    return img;
}

Image neon(std::string_view word) {
    Image img = make_image(110, 200);
    const Ramp r = ramp_of(0x4A505E);
    column(img, 51, 59, 70, 200, r);
    // This exact colour marks bare panel for the halo loop below; change it in all three places or
    // the halo disappears.
    fill_rect(img, 6, 6, 103, 72, opaque(0x1A1428));
    fill_rect(img, 6, 6, 103, 7, opaque(0x3A2E58));
    // Tubes: pink word with a cyan arrow, each with a soft halo.
    Image tubes = make_image(110, 200);
    // The tubes go on a layer of their own, so the loops below can tell lit pixels from the panel
    // by alpha alone.
    text_fit(tubes, 55, 28, word, 0xFF5AC8, 92, 5);
    fill_rect(tubes, 16, 50, 80, 53, opaque(0x5AF0FF));
    const P2 head[] = {{80, 44}, {94, 51.5f}, {80, 59}};
    poly(tubes, head, opaque(0x5AF0FF));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 110; ++x) {
            uint32_t p = tubes.at(x, y);
            if (!(p >> 24)) continue;
            // Tints the panel up to 2 pixels around each lit pixel. Just pixels that still have
            // the bare panel colour are changed, so overlapping halos don't add up, and the post
            // and the light top edge keep their colours. inside() is tested first because the
            // neighbourhood may leave the frame.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (inside(img, x + dx, y + dy) && (img.at(x + dx, y + dy) & 0xFFFFFFu) == 0x1A1428)
                        img.at(x + dx, y + dy) = opaque(mix(0x1A1428, p & 0xFFFFFFu, 0.3f));
        }
    // Lays the tubes themselves over their halo, a third of the way to white so that they look
    // brighter than the glow.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 110; ++x)
            if (tubes.at(x, y) >> 24) img.at(x, y) = opaque(mix(tubes.at(x, y) & 0xFFFFFFu, 0xFFFFFF, 0.35f));
    outline(img);
    return img;
}

// (ox, oy) is the ground point under the body, and all offsets are multiplied by k, so the whole
// animal scales from that point. c colours the coat and c2 the antlers.
void moose_shape(Image& img, float ox, float oy, float k, bool grazing, Rgb c, Rgb c2) {
    const Ramp r = ramp_of(c);
    const Ramp pale = ramp_of(mix(c, 0xC8B08A, 0.45f));
    // Seen from the side, facing right: long pale-stockinged legs, a deep body that rises
    // to a shoulder hump, a heavy head with a drooping muzzle and a bell under the throat,
    // and broad palmate antlers with points along their rim.
    auto leg = [&](float x, float lean) {
        // The upper leg ends 30 units above the ground and the lower one starts at 31; the overlap
        // of one unit keeps a seam from opening at the knee. lean shifts knee and hoof sideways
        // while the hip stays in place.
        const P2 upper[] = {{ox + x * k, oy - 62 * k}, {ox + (x + 9) * k, oy - 62 * k},
                            {ox + (x + 7 + lean) * k, oy - 30 * k}, {ox + (x + 1 + lean) * k, oy - 30 * k}};
        poly_ramp(img, upper, r, 0.45f);
        const P2 lower[] = {{ox + (x + 1 + lean) * k, oy - 31 * k}, {ox + (x + 7 + lean) * k, oy - 31 * k},
                            {ox + (x + 6 + lean) * k, oy}, {ox + (x + 2 + lean) * k, oy}};
        poly_ramp(img, lower, pale, 0.6f);
    };
    // The legs come before the body, which then covers their tops.
    leg(-40, -2); leg(-28, 2); leg(20, -1); leg(32, 2);
    const P2 body[] = {{ox - 48 * k, oy - 70 * k}, {ox - 30 * k, oy - 90 * k}, {ox + 14 * k, oy - 96 * k},
                       {ox + 34 * k, oy - 108 * k}, {ox + 46 * k, oy - 98 * k}, {ox + 46 * k, oy - 62 * k},
                       {ox + 20 * k, oy - 56 * k}, {ox - 20 * k, oy - 58 * k}, {ox - 46 * k, oy - 56 * k}};
    poly_ramp(img, body, r, 0.55f);
    const P2 back_lit[] = {{ox - 30 * k, oy - 88 * k}, {ox + 14 * k, oy - 94 * k}, {ox + 34 * k, oy - 106 * k},
                           {ox + 30 * k, oy - 96 * k}, {ox - 26 * k, oy - 84 * k}};
    poly_ramp(img, back_lit, r, 0.85f);
    // Neck and head: held high, or lowered to graze.
    const float hx = ox + 66 * k, hy = grazing ? oy - 30 * k : oy - 100 * k;
    const P2 neck[] = {{ox + 34 * k, oy - 104 * k}, {ox + 48 * k, oy - 70 * k}, {hx + 2 * k, hy + 10 * k},
                       {hx - 6 * k, hy - 8 * k}};
    poly_ramp(img, neck, r, 0.5f);
    const P2 head[] = {{hx - 8 * k, hy - 8 * k}, {hx + 6 * k, hy - 10 * k}, {hx + 24 * k, hy + 4 * k},
                       {hx + 26 * k, hy + 14 * k}, {hx + 18 * k, hy + 18 * k}, {hx - 2 * k, hy + 8 * k}};
    poly_ramp(img, head, r, 0.6f);
    put(img, int(hx + 6 * k), int(hy - 2 * k), opaque(0x0E0A08));
    // The bell hangs free under the throat only while the head is up.
    if (!grazing) {
        const P2 bell[] = {{hx - 4 * k, hy + 8 * k}, {hx + 2 * k, hy + 10 * k}, {hx - 2 * k, hy + 26 * k}};
        poly(img, bell, opaque(r.c[1]));
    }
    // Antlers: a broad palm on each side with tines along the rim.
    for (float s : {-1.0f, 1.0f}) {
        // Both antlers grow from the same spot on the head; dir mirrors one to the left and the
        // other to the right.
        const float bx = hx - 2 * k, by = hy - 8 * k, dir = s * 1.0f;
        const float px = bx + dir * 22 * k, py = by - 14 * k;
        const P2 palm[] = {{bx, by}, {bx + dir * 8 * k, by - 4 * k}, {px + dir * 8 * k, py - 2 * k},
                           {px + dir * 4 * k, py - 12 * k}, {px - dir * 10 * k, py - 8 * k},
                           {bx + dir * 2 * k, by - 6 * k}};
        poly(img, palm, opaque(c2));
        for (int t = 0; t < 4; ++t) {
            // Each tine starts 5 units further in and 2.5 units higher than the last.
            const float tx = px + dir * (6 - t * 5.0f) * k, ty = py - (4 + t * 2.5f) * k;
            // At least one pixel wide, which matters at the scale of the warning sign: 2.2 times
            // 0.42 would be about 0.92.
            line(img, tx, ty, tx + dir * 2 * k, ty - 8 * k, std::max(1.0f, 2.2f * k), opaque(c2));
        }
    }
}

Image moose(int f) {
    // Painted with room for head and antlers, then cut to the drawing.
    Image img = make_image(300, 190);
    // Hooves stand on the last row, 189. With the head up, the antler points reach to about row 19
    // and the muzzle to about x 250, so the drawing fits the frame. Frame 1 is the grazing one.
    moose_shape(img, 140, 189, 1.2f, f == 1, 0x5A3E2A, 0xC8B08A);
    outline(img);
    // The column given here must be the ox passed to moose_shape(), so that the crop is made
    // around the animal's standing point.
    return crop_standing(img, 140);
}

Image moose_sign() {
    Image img = make_image(120, 150);
    posts(img, 60, 60, 150, 1);
    const P2 outer[] = {{60, 4}, {114, 96}, {6, 96}};
    poly(img, outer, opaque(0xD0282A));
    const P2 inner[] = {{60, 20}, {101, 89}, {19, 89}};
    poly(img, inner, opaque(0xF4F0E0));
    // The animal is painted on a separate layer because moose_shape() shades the coat and lightens
    // the lower legs. Copying just its coverage in one ink turns it into the flat silhouette of a
    // sign.
    Image m = make_image(120, 150);
    // The hooves end at row 84, above the inner triangle's base at 89.
    moose_shape(m, 55, 84, 0.42f, false, 0x1A1A1E, 0x1A1A1E);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 120; ++x)
            if (m.at(x, y) >> 24) img.at(x, y) = opaque(0x1A1A1E);
    outline(img);
    return img;
}

Image snow_pole() {
    Image img = make_image(10, 111);
    for (int y = 2; y < 111; ++y) {  // the outline's cap stays inside the frame
        // Bands are 12 rows tall and start with orange. The first loses two rows to the gap at the
        // top, and the last, from row 108, is a dark one of 3 rows.
        Rgb c = (y / 12) % 2 ? 0x1A1A1E : 0xF07A1E;
        fill_rect(img, 3, y, 6, y, opaque(c));
        // A lighter left column makes the flat strip read as a round pole.
        put(img, 3, y, opaque(mix(c, 0xFFFFFF, 0.3f)));
    }
    outline(img);
    return img;
}

Image fork_board(std::string_view name, bool left) {
    Image img = make_image(fork_board_w, fork_board_h);
    const int cx = fork_board_w / 2;
    // Two posts for a wide board, a third under its middle so it reads as a gantry sign.
    posts(img, cx, 70, fork_board_h, 2);
    fill_rect(img, 2, 4, fork_board_w - 3, 88, opaque(0xF4F4EE));
    fill_rect(img, 6, 8, fork_board_w - 7, 84, opaque(0x1E6E3C));
    fill_rect(img, 6, 8, fork_board_w - 7, 9, opaque(0x3C8E58));
    // The limit follows the board's width, so a long place name shrinks instead of running over
    // the frame.
    text_fit(img, cx, 28, name, 0xFFFFFF, fork_board_w - 24, 4);
    // A broad arrow under the name, toward the branch.
    const float d = left ? -1.0f : 1.0f;
    // d mirrors the arrow about the centre: to the right the shaft runs from cx - 40 to cx + 30
    // and the tip lies at cx + 58, to the left the signs are reversed.
    const float tip = float(cx) + d * 58, base = float(cx) - d * 40, neck = float(cx) + d * 30;
    // For a left arrow the neck lies left of the base, so min and max put the corners in rising
    // order for fill_rect().
    fill_rect(img, int(std::min(base, neck)), 56, int(std::max(base, neck)), 66, opaque(0xFFFFFF));
    const P2 head[] = {{neck, 46}, {tip, 61}, {neck, 76}};
    poly(img, head, opaque(0xFFFFFF));
    outline(img);
    return img;
}

// A small roadside stand of the European stages: a hut under a striped awning with its
// word on a board above.
Image kiosk(std::string_view word, Rgb wall, Rgb awning) {
    Image img = make_image(110, 96);
    const Ramp w = ramp_of(wall);
    // The hut's wall starts at row 40, and the awning, painted later and reaching down to row 42,
    // covers its upper edge.
    column(img, 10, 100, 40, 95, w);
    fill_rect(img, 22, 52, 88, 72, opaque(0x2A3A4E));   // the hatch
    fill_rect(img, 22, 52, 88, 54, opaque(0x6A86A8));
    fill_rect(img, 18, 72, 92, 76, opaque(scale_rgb(wall, 0.7f)));  // the counter
    for (int k = 0; k < 6; ++k) {
        // Six stripes of 17 pixels start at x 4, and their lower edge is shifted 2 to the right,
        // so the awning ends at x 108 within the 110 pixel frame.
        const int x0 = 4 + k * 17;
        const P2 stripe[] = {{float(x0), 30}, {float(x0 + 17), 30}, {float(x0 + 19), 42}, {float(x0 + 2), 42}};
        poly(img, stripe, opaque(k % 2 ? 0xF4F0E4 : awning));
    }
    fill_rect(img, 14, 4, 96, 28, opaque(0x1E2230));
    text_fit(img, 55, 16, word, 0xFFE07A, 76, 4);
    outline(img);
    return img;
}

}  // namespace

// The order within each list is the frame number. Billboards come four to a region, so region r
// starts at frame 4 * r: the Alps, region 3, begin at 12 with \"KAESE\".
void paint_signs() {
    std::vector<Image> rs;
    // Frame i is row i of the table, so a row inserted in the middle would renumber all signs
    // after it.
    for (const SignDef& d : road_signs) rs.push_back(road_sign(d));
    add_bottom("spr_roadsign", std::move(rs));
    // Four boards per region, in the order of roadside_region: America, Germany, the
    // Nordic countries, the Alps, the rest of Europe.
    add_bottom("spr_billboard", {billboard("TURBO", "MOTOR OIL", 0xE8C030, 0x1A1A1E, 0xD0282A),
                                 billboard("FIZZ", "ICE COLD COLA", 0xD0282A, 0xFFF4E0, 0x1A1A1E),
                                 billboard("SURF", "BEACH SHOP", 0x3AB0E0, 0xFFFFFF, 0x1E50A8),
                                 billboard("PIZZA", "HOT AND FAST", 0x4AA040, 0xFFF4E0, 0xD0282A),
                                 billboard("BRATWURST", "HEISS VOM GRILL", 0xE8D8B0, 0x5A2A1A, 0xB8302A),
                                 billboard("AUTOHAUS", "NEU UND GEBRAUCHT", 0xE8E8EC, 0x1A2A5A, 0x2A4AA0),
                                 billboard("PILS", "FRISCH GEZAPFT", 0xF0C040, 0x3A2410, 0x2A7A3A),
                                 billboard("KAFFEE", "UND KUCHEN", 0x7A4A2A, 0xFFF0D8, 0xC8783A),
                                 billboard("KAFFE", "OCH BULLAR", 0x2A5AA8, 0xFFF4C0, 0xE8C030),
                                 billboard("SAUNA", "HELA DAGEN", 0xC8A070, 0x3A2410, 0x7A4A2A),
                                 billboard("FISK", "FERSK HVER DAG", 0xE8F0F4, 0x1A3A5A, 0xC8302A),
                                 billboard("BASTU", "VID SJON", 0x3A7A4A, 0xFFFFFF, 0x1E4A2E),
                                 billboard("KAESE", "VON DER ALM", 0xF4E07A, 0x3A2A10, 0x3A8A3A),
                                 billboard("SKILIFT", "2 KM", 0x3A8AD8, 0xFFFFFF, 0xD0282A),
                                 billboard("ALPENMILCH", "BERGFRISCH", 0xF4F4F0, 0x2A5AA0, 0x7AB84A),
                                 billboard("HUETTE", "ZUM ADLER", 0x8A5A3A, 0xFFF0D8, 0x3A2A1A),
                                 billboard("ESPRESSO", "BAR CENTRALE", 0x2A1A12, 0xF0D8A8, 0xC8302A),
                                 billboard("GELATO", "ARTIGIANALE", 0xF4C8D8, 0x7A2A4A, 0x3AA8A0),
                                 billboard("CAFE", "CROISSANTS", 0x2A3A7A, 0xFFFFFF, 0xD0282A),
                                 billboard("TAPAS", "Y VINO", 0xE8A030, 0x5A1A12, 0x8A2A2A)});
    add_bottom("spr_billboard_dmc", {billboard("88 MPH", "TIME TRAVEL", 0xB8C0CA, 0x1A1E2A, 0x2A3A6A)});
    add_bottom("spr_neon", {neon("MOTEL"), neon("KINO"), neon("HOTELL"), neon("HOTEL"), neon("BAR")});
    add_bottom("spr_kiosk", pad_bottom({kiosk("IMBISS", 0xC8B898, 0xC8302A), kiosk("GRILL", 0xA8483A, 0x2A5AA8),
                                        kiosk("KIOSK", 0x8A5A3A, 0x3A8A3A), kiosk("TABAC", 0xD8C8A8, 0x2A4AA0)}));
    // The two poses are cropped to different outlines, so they are padded to one size, with the
    // feet kept on the bottom line.
    add_bottom("spr_moose", pad_bottom({moose(0), moose(1)}));
    add_bottom("spr_moosesign", {moose_sign()});
    add_bottom("spr_snowpole", {snow_pole()});
}

}  // namespace art

// Sits outside the namespace and registers nothing: the name is known only to the caller, who gets
// the finished image.
Image art_fork_board(std::string_view name, bool left) { return art::fork_board(name, left); }
