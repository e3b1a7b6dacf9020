// Roadside nature: palms, cacti, broadleaf trees, pines, spruces, bushes, vineyards,
// rocks, cliffs, mesas, the rock of Gibraltar and stone walls.
#include <algorithm>
#include <cmath>

#include "art/painters.h"

namespace art {

namespace {

// Builds every plant and rock picture in code and hands the finished frames to the sprite store
// under fixed names. Each painter allocates a transparent image, lays shapes on it from back to
// front, runs outline() once the silhouette is complete, and returns the image by value.
// paint_plants() is the sole entry point and decides which pictures become frames of one sprite.
// The painters share just the constant colour ramps below, and their random numbers come from
// fixed seeds, so each run paints the same pictures.
constexpr float pi = 3.14159265f;
const Ramp bark = ramp_of(0x7A5436);
// Tones run from the darkest, c[0], to the lightest, c[3]; the painters index them directly, so a
// new ramp must keep that order.
const Ramp leaf = ramp_of(0x1E4A2A, 0x2E7034, 0x46A040, 0x8AD05A);
const Ramp needles = ramp_of(0x10302A, 0x1A4A36, 0x2A6A44, 0x4A9050);
const Ramp snow = ramp_of(0x8A9CC0, 0xB8C8E4, 0xE2ECFA, 0xFFFFFF);

Image palm(int f) {
    // Painted on a frame wide enough for the longest frond, then cut to the drawing.
    Image img = make_image(320, 240);
    // A different fixed seed per frame gives the two palms different fronds that stay the same
    // from run to run.
    Rand r(uint32_t(5 + f));
    float lean = f ? -18.0f : 22.0f;
    // Trunk: a curved chain of rings, thinner toward the crown.
    float tx = 160, ty = 239;
    // Frame 0 leans right to x 182, frame 1 left to x 142; the foot stays at 160 in both.
    float topx = 160 + lean, topy = 74;
    for (int i = 0; i < 24; ++i) {
        float t0 = i / 24.0f, t1 = (i + 1) / 24.0f;
        // Squaring t makes the trunk leave the ground upright and bend mostly near the top:
        // halfway up, a lean of 22 has moved it just 5.5 pixels.
        auto px = [&](float t) { return tx + (topx - tx) * t * t; };
        auto py = [&](float t) { return ty + (topy - ty) * t; };
        float w0 = 9 - 3.5f * t0, w1 = 9 - 3.5f * t1;
        const P2 seg[] = {{px(t0) - w0, py(t0)}, {px(t0) + w0, py(t0)}, {px(t1) + w1, py(t1)}, {px(t1) - w1, py(t1)}};
        poly_ramp(img, seg, bark, i % 2 ? 0.45f : 0.7f);
        line(img, px(t1) - w1, py(t1), px(t1) + w1, py(t1), 1, opaque(bark.c[0]));
    }
    // Fronds: arcs of leaflets drooping from the crown.
    for (int k = 0; k < 9; ++k) {
        // Nine angles sweep from left (-pi) over the top to right (0), plus jitter. Rows grow
        // downward, so a negative sine points up.
        float a = -pi + k * pi / 8 + r.f(0.2f);
        float len = 70 + r.f(20);
        float dir = std::cos(a);
        float px = topx, py = topy;
        for (int s = 1; s <= 12; ++s) {
            float t = s / 12.0f;
            float nx = topx + dir * len * t;
            // The rise is linear in t and the droop quadratic, so a frond first climbs and then
            // falls. Pointing straight up with len 70, the tip ends at -31.5 + 55, or 23.5 pixels
            // below the crown.
            float ny = topy + std::sin(a) * len * 0.45f * t + t * t * 55;
            float w = 9 * (1 - t) + 2;
            // Upward fronds are brightest; of the flatter ones the left side is lighter than the
            // right, in keeping with light from the upper left.
            float light = std::sin(a) < -0.4f ? 0.8f : (dir < 0 ? 0.6f : 0.4f);
            line(img, px, py, nx, ny, w, opaque(leaf.c[tone(light, int(nx), int(ny))]));
            // Leaflets hanging below the rib.
            line(img, nx, ny, nx + dir * 4, ny + 10 * (1 - t) + 4, 2, opaque(leaf.c[1]));
            // The next piece of rib starts where this one ended, which keeps the frond unbroken.
            px = nx; py = ny;
        }
    }
    // Painted after the fronds so that it hides the point where they all meet.
    ball(img, topx, topy + 2, 9, 7, ramp_of(0x6A4A2A), 0);
    outline(img);
    // Passes the column of the trunk's foot, not of the leaning crown, as the standing point.
    return crop_standing(img, int(tx));
}

Image cactus() {
    Image img = make_image(110, 200);
    const Ramp g = ramp_of(0x1E4A2E, 0x2E6A3A, 0x4A8E48, 0x7CB868);
    // An upright limb with a rounded cap centred on its top edge; the trunk's cap, for x 42 to 66,
    // has radii 12 and 10.
    auto arm = [&](float x0, float x1, float y0, float y1) {
        column(img, x0, x1, y0, y1, g);
        ellipse(img, (x0 + x1) / 2, y0, (x1 - x0) / 2, (x1 - x0) / 2.4f, opaque(g.c[2]));
    };
    arm(42, 66, 20, 199);
    arm(14, 32, 60, 130);
    // Joins the left arm to the trunk, overlapping both; without it the arm would float beside the
    // trunk. The right arm gets the same below.
    fill_rect(img, 20, 118, 44, 134, opaque(g.c[1]));
    arm(78, 94, 80, 140);
    fill_rect(img, 64, 128, 86, 142, opaque(g.c[1]));
    // Ribs.
    for (int x : {48, 54, 60}) line(img, float(x), 24, float(x), 196, 1, opaque(g.c[1]));
    outline(img);
    return img;
}

Image broadleaf(int f) {
    Image img = make_image(200, 240);
    // One crown ramp per frame, indexed by f, so f must stay within 0 to 2.
    static const Ramp crowns[3] = {leaf, ramp_of(0x6A2A10, 0xA8521A, 0xE08A24, 0xF8C04A),
                                   ramp_of(0x4A1014, 0x8A2020, 0xC23C24, 0xF07A3A)};
    column(img, 88, 112, 130, 239, bark);
    line(img, 100, 170, 62, 120, 9, opaque(bark.c[1]));
    line(img, 100, 160, 140, 112, 9, opaque(bark.c[2]));
    Rand r(uint32_t(31 + f));
    // Clusters from back to front, lower right ones darker: a rounded crown lit from the upper left.
    const float cl[][3] = {{60, 110, 42}, {140, 108, 40}, {100, 70, 52}, {58, 70, 36}, {146, 72, 34},
                           {100, 118, 44}, {76, 40, 30}, {124, 40, 30}};
    for (auto& c : cl) ball(img, c[0] + r.f(6), c[1] + r.f(6), c[2], c[2] * 0.85f, crowns[f], -0.05f);
    outline(img);
    return img;
}

// Conifer: stacked drooping tiers; snow lies on the upper face of each tier.
Image conifer(float width, float height, int tiers, bool snowy) {
    int w = int(width), h = int(height);
    Image img = make_image(w, h);
    float cx = w / 2.0f;
    column(img, cx - 7, cx + 7, h - 30.0f, float(h), bark);
    // Tiers go from the top down, so each lower tier's tip is painted over the hem of the one
    // above.
    for (int i = 0; i < tiers; ++i) {
        // Runs from 0 at the top tier to 1 at the lowest. It divides by tiers - 1, so at least two
        // tiers are needed.
        float t = float(i) / (tiers - 1);
        float top = 4 + t * (h - 60);
        // The factor 1.9 makes tiers overlap: with height 250 and 6 tiers they start 38 pixels
        // apart but are 66.5 tall.
        float bot = top + (h - 40) / float(tiers) * 1.9f;
        // Half width grows from 16 percent to full, and the 3 pixels taken off leave a margin at
        // the sides: at width 120 it goes from about 9 to 57.
        float hw = (0.16f + 0.84f * t) * (w / 2.0f - 3);
        const P2 tier[] = {{cx, top}, {cx + hw, bot}, {cx + hw * 0.3f, bot - 6}, {cx - hw * 0.3f, bot - 6}, {cx - hw, bot}};
        poly(img, tier, opaque(needles.c[1]));
        const P2 lit[] = {{cx, top}, {cx - hw * 0.15f, bot - 4}, {cx - hw, bot}};
        poly(img, lit, opaque(needles.c[2]));
        const P2 rim_l[] = {{cx, top + 3}, {cx - hw * 0.55f, top + (bot - top) * 0.6f}, {cx - hw * 0.35f, top + (bot - top) * 0.6f}};
        poly(img, rim_l, opaque(needles.c[3]));
        if (snowy) {
            const P2 s[] = {{cx, top}, {cx + hw * 0.7f, bot - 8}, {cx + hw * 0.2f, bot - 12}, {cx - hw * 0.3f, bot - 10}, {cx - hw * 0.9f, bot - 4}};
            poly(img, s, opaque(snow.c[2]));
            const P2 s2[] = {{cx, top}, {cx - hw * 0.3f, bot - 10}, {cx - hw * 0.9f, bot - 4}};
            poly(img, s2, opaque(snow.c[3]));
        }
    }
    outline(img);
    return img;
}

Image bush() {
    Image img = make_image(72, 44);
    const float b[][4] = {{22, 26, 18, 15}, {50, 26, 18, 15}, {36, 20, 20, 17}, {36, 30, 26, 13}};
    for (auto& c : b) ball(img, c[0], c[1], c[2], c[3], ramp_of(0x1A4424, 0x2A6A30, 0x3E903C, 0x78C054));
    // Empties the bottom rows so that the round undersides end in a flat foot. It comes before
    // outline(), which then follows the cut edge.
    fill_rect(img, 6, 40, 66, 43, 0);
    outline(img);
    return img;
}

// The desert's shrub: dry, brown and sparse where the green bush would stand.
Image dry_shrub() {
    // Same frame size as bush(), because paint_plants() registers the two as one sprite without
    // pad_bottom().
    Image img = make_image(72, 44);
    const float b[][4] = {{24, 30, 14, 10}, {48, 30, 14, 10}, {36, 25, 16, 12}};
    for (auto& c : b) ball(img, c[0], c[1], c[2], c[3], ramp_of(0x4A3420, 0x6E5232, 0x9A7A4A, 0xC8A870));
    Rand rnd{0x5EED1u};
    for (int k = 0; k < 14; ++k) {
        const float x = 14 + rnd.f() * 44, y = 16 + rnd.f() * 18;
        line(img, x, y, x + (rnd.f() - 0.5f) * 10, y - 4 - rnd.f() * 6, 1, opaque(0x5A4028));
    }
    fill_rect(img, 6, 40, 66, 43, 0);
    outline(img);
    return img;
}

Image vineyard() {
    Image img = make_image(150, 70);
    for (int row = 0; row < 3; ++row) {
        // Rows lie 14 pixels apart from back to front, so the foliage of a nearer row covers the
        // foot of the one behind.
        float y = 30 + row * 14.0f;
        for (int x = 6; x < 144; x += 18) column(img, float(x), float(x + 3), y - 18, y + 8, bark);
        for (int k = 0; k < 9; ++k) ball(img, 14 + k * 15.5f, y - 10, 9, 8, leaf);
        for (int k = 0; k < 8; ++k) ellipse(img, 20 + k * 16.0f, y - 2, 2.5f, 3.5f, opaque(0x5A2A6A));
    }
    outline(img);
    return img;
}

// A faceted boulder or crag: polygon facets shaded by which way they face.
Image rock_shape(int w, int h, std::span<const P2> outline_pts, Rgb base, uint32_t seed, bool snowcap) {
    Image img = make_image(w, h);
    Ramp r = ramp_of(base);
    // A base coat under the facets; it remains visible between the inner point and the ground,
    // where no facet is painted.
    poly(img, outline_pts, opaque(r.c[1]));
    // Facets: fan from an inner ridge point; the upper left facets catch the light.
    P2 c{w * 0.42f, h * 0.45f};
    Rand rnd(seed);
    // The points form an open chain from the left foot over the top to the right foot. Stopping
    // one short skips the closing edge along the ground, and writing it as i + 1 keeps an empty
    // span from wrapping around.
    for (size_t i = 0; i + 1 < outline_pts.size(); ++i) {
        P2 a = outline_pts[i], b = outline_pts[i + 1];
        float mx = (a.x + b.x) / 2 - c.x, my = (a.y + b.y) / 2 - c.y;
        // The small addend avoids a division by zero when an edge's midpoint falls on the inner
        // point.
        float len = std::sqrt(mx * mx + my * my) + 1e-3f;
        // The direction from the inner point to the edge stands in for the facet's normal; its dot
        // product with the light moves the tone by up to about 0.55 around the middle, plus
        // jitter.
        float light = std::clamp(0.5f + (mx * kit_light.x + my * kit_light.y) / len * 0.55f + rnd.f(0.1f), 0.0f, 1.0f);
        const P2 facet[] = {c, a, b};
        poly_ramp(img, facet, r, light);
    }
    if (snowcap) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((img.at(x, y) >> 24) && y < h * 0.32f + std::sin(x * 0.15f) * 5)
                    img.at(x, y) = opaque(snow.c[(img.at(x, y) & 0xFFFFFFu) == r.c[3] ? 3 : 2]);
    }
    outline(img);
    return img;
}

Image rock() {
    // Seven points make six facets, listed left to right as rock_shape() needs them.
    const P2 p[] = {{4, 88}, {10, 50}, {34, 22}, {62, 14}, {90, 30}, {112, 62}, {116, 88}};
    return rock_shape(120, 90, p, 0x8A847C, 3, false);
}

Image cliff() {
    const P2 p[] = {{2, 299}, {20, 160}, {50, 90}, {90, 30}, {140, 8}, {190, 40}, {230, 110}, {250, 200}, {258, 299}};
    return rock_shape(260, 300, p, 0x8E7A66, 7, false);
}

Image mesa() {
    Image img = make_image(300, 160);
    const Ramp r = ramp_of(0xB8643A);
    const P2 body[] = {{2, 159}, {36, 40}, {60, 22}, {240, 22}, {262, 40}, {298, 159}};
    poly(img, body, opaque(r.c[2]));
    const P2 shade[] = {{200, 22}, {240, 22}, {262, 40}, {298, 159}, {230, 159}};
    poly(img, shade, opaque(r.c[1]));
    const P2 lit[] = {{2, 159}, {36, 40}, {60, 22}, {76, 22}, {50, 159}};
    poly(img, lit, opaque(r.c[3]));
    // Strata bands.
    for (int y : {52, 78, 108, 136}) {
        // Blends half way toward the darkest tone, so the lit, middle and shaded faces still show
        // through a band; the alpha test ends it at the slopes.
        for (int x = 0; x < 300; ++x)
            if ((img.at(x, y) >> 24)) img.at(x, y) = opaque(mix(img.at(x, y) & 0xFFFFFFu, r.c[0], 0.5f));
    }
    fill_rect(img, 60, 22, 240, 26, opaque(0xE8A068));
    outline(img);
    return img;
}

Image gibrock() {
    Image img = make_image(320, 200);
    const Ramp r = ramp_of(0xA8A498);
    // The long ridge rising to a sheer north face on the right.
    const P2 body[] = {{2, 199}, {40, 150}, {110, 100}, {180, 60}, {230, 30}, {262, 18}, {276, 26}, {292, 120}, {300, 199}};
    poly(img, body, opaque(r.c[2]));
    const P2 face[] = {{262, 18}, {276, 26}, {292, 120}, {300, 199}, {250, 199}, {256, 60}};
    poly(img, face, opaque(r.c[1]));
    const P2 lit[] = {{2, 199}, {40, 150}, {110, 100}, {180, 60}, {230, 30}, {200, 70}, {120, 130}, {60, 199}};
    poly(img, lit, opaque(r.c[3]));
    // Scrub on the lower western slope.
    const Ramp scrub = ramp_of(0x3A5A30);
    // Each tuft sits 15 pixels right of the last and generally higher, with a three-step wobble so
    // that they don't form a straight line.
    for (int i = 0; i < 14; ++i) ball(img, 20 + i * 15.0f, 190 - i * 4.0f + (i % 3) * 4, 10, 6, scrub);
    outline(img);
    return img;
}

Image stonewall() {
    Image img = make_image(120, 40);
    const Ramp r = ramp_of(0x9A948A);
    fill_rect(img, 0, 8, 119, 39, opaque(r.c[1]));
    for (int row = 0; row < 4; ++row)
        for (int k = -1; k < 9; ++k) {
            // Odd rows shift by half a stone. Starting at k = -1 fills the left end, where an odd
            // row's first stone spans x -7 to 6 and is cut by the frame.
            int x0 = k * 16 + (row % 2) * 8 + 1, y0 = 9 + row * 8;
            // Stones are 14 by 7 pixels on a 16 by 8 grid, and the gaps show the base colour as
            // mortar.
            fill_rect(img, x0, y0, x0 + 13, y0 + 6, opaque(r.c[2]));
            fill_rect(img, x0, y0, x0 + 13, y0, opaque(r.c[3]));
            fill_rect(img, x0 + 13, y0, x0 + 13, y0 + 6, opaque(r.c[0]));
        }
    fill_rect(img, 0, 6, 119, 9, opaque(r.c[3]));
    img = with_margin(img, 2, 2, 2, 0);  // room for the outline at the ends and on top, and a clear pixel beyond
    outline(img);
    return img;
}

}  // namespace

void paint_plants() {
    // The palms are cropped to their own drawings and so can differ in size, which is why they
    // need padding to a common frame.
    add_bottom("spr_palm", pad_bottom({palm(0), palm(1)}));
    add_bottom("spr_cactus", {cactus()});
    add_bottom("spr_tree", {broadleaf(0), broadleaf(1), broadleaf(2)});
    // Frame 0 is bare and frame 1 snowy, as for the spruce; the position in the list is the frame
    // number.
    add_bottom("spr_pine", {conifer(120, 250, 6, false), conifer(120, 250, 6, true)});
    add_bottom("spr_spruce", {conifer(96, 280, 9, false), conifer(96, 280, 9, true)});
    add_bottom("spr_bush", {bush(), dry_shrub()});
    add_bottom("spr_vineyard", {vineyard()});
    add_bottom("spr_rock", {rock()});
    add_bottom("spr_cliff", {cliff()});
    add_bottom("spr_mesa", {mesa()});
    add_bottom("spr_gibrock", {gibrock()});
    add_bottom("spr_stonewall", {stonewall()});
}

}  // namespace art
