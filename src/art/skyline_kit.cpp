// The skyline shape kit: blocks, round bodies, lines and the composite shapes built of them.
#include "art/skyline_kit.h"

#include <vector>

#include "art/backdrops.h"

namespace art::skyline {

// By night the colour first goes 0.42 of the way to a dark violet, and haze enters only through
// extra_haze. By day haze starts at 0.28 and extra_haze adds to it, so 0.05 gives 0.33.
Ramp far_ramp(const Sky& s, Rgb real, float extra_haze) {
    if (s.look.night) return ramp_of(mix(mix(real, 0x2a1e48, 0.42f), s.look.haze, extra_haze));
    return ramp_of(mix(real, s.look.haze, 0.28f + extra_haze));
}

// By day the haze share runs from 0.12 at depth 0 to 0.5 at depth 1. By night the look's own
// colours are not used, only two fixed violets.
Ramp block_ramp(const Sky& s, float depth) {
    if (s.look.night) return ramp_of(mix(0x1e163a, 0x3e2e64, depth));
    return ramp_of(mix(s.look.blocks, s.look.haze, 0.12f + depth * 0.38f));
}

void cyl(Sky& s, float cx, float r, float h0, float h1, const Ramp& rp) {
    lathe(s, cx, h0, h1, [r](float) { return r; }, rp);
}

void cone(Sky& s, float cx, float r0, float r1, float h0, float h1, const Ramp& rp) {
    // The floor of 0.01 keeps a cone of no height from dividing by zero. A cone from 3.5 to 0 over
    // heights 82 to 106 has radius 1.75 at 94.
    lathe(s, cx, h0, h1, [=](float h) { return r0 + (r1 - r0) * (h - h0) / std::max(0.01f, h1 - h0); }, rp);
}

// Here t is the share of the height climbed: with r 6, h0 70 and ry 5, height 73 gives t 0.6 and
// radius 4.8. ry must not be zero, as it divides.
void dome(Sky& s, float cx, float r, float h0, float ry, const Ramp& rp) {
    lathe(s, cx, h0, h0 + ry, [=](float h) {
        float t = (h - h0) / ry;
        return r * std::sqrt(std::max(0.0f, 1 - t * t));
    }, rp);
}

void ball(Sky& s, float cx, float ch, float r, const Ramp& rp) {
    lathe(s, cx, ch - r, ch + r, [=](float h) {
        float t = (h - ch) / r;
        return r * std::sqrt(std::max(0.0f, 1 - t * t));
    }, rp);
}

// The profile is measured in units of r, so the whole shape scales with it. The bulb is widest at
// t = 1, and at t = 1.2 it steps in from about 0.98 r to 0.72 r, where the taper begins.
float onion(Sky& s, float cx, float r, float h0, const Ramp& rp) {
    lathe(s, cx, h0, h0 + r * 3.2f, [=](float h) {
        float t = (h - h0) / r;
        if (t < 1.2f) return r * std::sqrt(std::max(0.0f, 1 - (t - 1) * (t - 1) / 1.1f)) + 0.3f;
        return std::max(0.0f, r * 0.72f * (1 - (t - 1.2f) / 2.0f) - (t - 1.2f) * 0.1f * r);
    }, rp);
    return h0 + r * 3.2f;
}

void block(Sky& s, float x0, float x1, float h0, float h1, const Ramp& rp, float side) {
    each_px(s, x0, x1, h0, h1, [&](int px, int row, float x, float h) {
        // each_px visits a margin of a pixel or more around the box, so the exact edges are tested
        // here.
        if (x < x0 || x > x1 || h < h0 || h > h1) return;
        Rgb c = rp.c[2];
        // The shaded side is tested first and so wins over the lit top in the right-hand corner.
        // With side 0 nothing passes this test, which gives a front without shade.
        if (x > x1 - side) c = rp.c[1];
        else if (x < x0 + 1 || h > h1 - 1) c = rp.c[3];
        set(s, px, row, c);
    });
}

void tower(Sky& s, float cx, float hw, float h0, float h1, const Ramp& rp, float side) {
    block(s, cx - hw, cx + hw, h0, h1, rp, side);
}

void poly_h(Sky& s, std::initializer_list<P2> pts, Rgb c) {
    std::vector<P2> p;
    for (int copy = -1; copy <= 1; ++copy) {
        p.clear();
        // Heights become image rows by counting down from sh, and the copies at -640, 0 and 640
        // carry a shape over the seam.
        for (const P2& q : pts) p.push_back({q.x + copy * sw, sh - q.y});
        poly(s.img, p, opaque(c));
    }
}

void line_h(Sky& s, float x0, float h0, float x1, float h1, float w, Rgb c) {
    for (int copy = -1; copy <= 1; ++copy)
        line(s.img, x0 + copy * sw, sh - h0, x1 + copy * sw, sh - h1, w, opaque(c));
}

// Both limits are inclusive and pixel centres lie on halves, so a lamp at whole coordinates lights
// 2 x 2 pixels: x = 160 takes the centres 159.5 and 160.5. Between those positions it is narrower.
void lamp(Sky& s, float x, float h, Rgb c) {
    each_px(s, x - 0.5f, x + 0.5f, h - 0.5f, h + 0.5f, [&](int px, int row, float fx, float fh) {
        if (std::fabs(fx - x) <= 0.5f && std::fabs(fh - h) <= 0.5f) set(s, px, row, c);
    });
}

void spire(Sky& s, float cx, float hw, float h0, float h1, const Ramp& rp) {
    poly_h(s, {{cx - hw, h0}, {cx, h1}, {cx, h0}}, rp.c[2]);
    poly_h(s, {{cx, h0}, {cx, h1}, {cx + hw, h0}}, rp.c[1]);
}

void windows(Sky& s, float x0, float x1, float h0, float h1, int dx, int dy, float chance, uint32_t seed,
             bool big) {
    Rand r(seed);
    // The grid hangs from the top edge and fills downwards. dx and dy must be above zero, or the
    // loops would not end.
    for (float h = h1 - 2; h >= h0 + 1; h -= float(dy))
        for (float x = x0 + 2; x <= x1 - 2; x += float(dx)) {
            bool on = r.f() < chance;
            // By day, chance decides which windows exist at all; by night it decides which are
            // lit. Night makes two random calls per window and day one, so one seed gives
            // different patterns in the two.
            if (!s.look.night && !on) continue;
            Rgb c = s.look.night ? (on ? (r.f() < 0.8f ? window_warm : window_cool) : mix(s.look.blocks, 0x000000, 0.3f))
                                 : mix(s.look.blocks, 0x000000, 0.25f);
            if (!on && r.f() < 0.6f) continue;
            each_px(s, x - 0.5f, x + (big ? 1.0f : 0.0f), h - 1.5f, h, [&](int px, int row, float fx, float fh) {
                if (fx >= x - 0.5f && fx <= x + (big ? 1.5f : 0.5f) && fh >= h - 1.5f && fh <= h) set(s, px, row, c);
            });
        }
}

void blocks(Sky& s, float base, float var, float depth, uint32_t seed, float lit) {
    Rand r(seed);
    Ramp rp = block_ramp(s, depth);
    float x = 0;
    while (x < sw) {
        float w = 12 + r.f(22);
        // If less than 8 would be left over, this block takes the rest and ends exactly on the
        // seam. From x = 600 a width of 33 would reach 633, so it becomes 40.
        if (x + w > sw - 8) w = sw - x;
        float h = base + r.f(var);
        Ramp b = rp;
        // Only the front tone varies between blocks, at most halfway to the shaded one; the lit
        // edge and the shade stay common to the row.
        b.c[2] = mix(rp.c[2], rp.c[1], r.f(0.5f));
        block(s, x, x + w, 0, h, b);
        if (r.f() < 0.25f) tower(s, x + w * 0.5f, 0.5f, h, h + 4 + r.f(5), b, 0);
        // The windows get a seed of their own, so their number does not disturb the outline. With
        // lit at 0 that draw is skipped, and the same seed then gives other blocks from the second
        // on.
        if (lit > 0) windows(s, x + 1, x + w - 2, 0, h - 2, 3, 4, lit, r.next(), false);
        x += w;
    }
}

void hills(Sky& s, float base, std::array<float, 4> amp, std::array<int, 4> waves, Rgb col, bool sharp,
           float snow_line) {
    Image tmp = make_image(sw, sh);
    Ridge r;
    r.ramp = ramp_of(col);
    r.base = base; r.amp = amp; r.waves = waves; r.sharp = sharp; r.snow = snow_line;
    // The phases are fixed, so two ridges with the same waves have their crests in the same
    // places.
    r.phase = {0.7f, 2.1f, 3.3f, 5.0f};
    r.haze_k = 0.45f;
    paint_ridge(tmp, r, s.look.haze);
    blit(s.img, tmp, 0, 0);
}

void tree_line(Sky& s, float base, float size, Rgb col, bool round, uint32_t seed) {
    Image tmp = make_image(sw, sh);
    paint_treeline(tmp, base, size, ramp_of(col), round, seed);
    blit(s.img, tmp, 0, 0);
}

void water(Sky& s, float h) {
    Rgb c = s.look.night ? Rgb(0x2a2456) : mix(0x3a78b8, s.look.haze, 0.35f);
    each_px(s, 0, sw - 1, 0, h, [&](int px, int row, float, float fh) {
        if (fh > h) return;
        // Glints lie on every third row as dashes 7 pixels long, repeating every 35. They depend
        // on px and row, not on x, so the tiling copies paint the same colour where they overlap
        // at the edges.
        Rgb k = (int(fh) % 3 == 1 && (px / 7 + row) % 5 == 0) ? mix(c, 0xffffff, 0.3f) : c;
        set(s, px, row, k);
    });
}

void gables(Sky& s, float x0, float x1, float h0, float hmin, float hvar, std::initializer_list<Rgb> walls, int kind,
            uint32_t seed) {
    Rand r(seed);
    std::vector<Rgb> wl(walls);
    float x = x0;
    int n = 0;
    // A remainder of 4 or less stays empty, and the last house is cut to end at x1.
    while (x < x1 - 4) {
        float w = 9 + r.f(5);
        if (x + w > x1) w = x1 - x;
        float h = h0 + hmin + r.f(hvar);
        // Wall colours repeat in the order given, so the list must not be empty.
        Ramp rp = far_ramp(s, wl[size_t(n++) % wl.size()]);
        block(s, x, x + w, h0, h, rp);
        float cx = x + (w - 1) / 2, gh = w * 0.7f;
        // A negative kind draws one for each house. That extra draw changes the following houses
        // compared with a fixed kind and the same seed.
        int k = kind < 0 ? r.i(2) : kind;
        if (k == 0) {
            spire(s, cx, w / 2, h, h + gh, rp);
        } else if (k == 1) {
            // Three steps, each a third of the gable's height and w / 7 narrower on either side
            // than the one below.
            for (int st = 0; st < 3; ++st) {
                float hw = w / 2 - st * w / 7;
                block(s, cx - hw, cx + hw - 1, h + st * gh / 3, h + (st + 1) * gh / 3, rp, 0);
            }
        } else {
            // A neck 0.44 w wide with a low dome on top; the two triangles lean against it from
            // the eaves to 0.6 of its height.
            block(s, cx - w * 0.22f, cx + w * 0.22f, h, h + gh, rp, 0);
            dome(s, cx, w * 0.22f, h + gh, 2, rp);
            poly_h(s, {{x, h}, {cx - w * 0.22f, h + gh * 0.6f}, {cx - w * 0.22f, h}}, rp.c[2]);
            poly_h(s, {{x + w - 1, h}, {cx + w * 0.22f, h + gh * 0.6f}, {cx + w * 0.22f, h}}, rp.c[1]);
        }
        windows(s, x + 1, x + w - 2, h0 + 2, h - 1, 3, 5, 0.45f, r.next());
        x += w;
    }
}

void crane(Sky& s, float x, float h, float jib, Rgb col) {
    Ramp rp = far_ramp(s, col);
    line_h(s, x - 3, 0, x - 1, h, 1.2f, rp.c[2]);
    line_h(s, x + 3, 0, x + 1, h, 1.2f, rp.c[1]);
    for (float y = 6; y < h - 4; y += 8) line_h(s, x - 2.5f, y, x + 2.5f, y + 6, 0.8f, rp.c[1]);
    line_h(s, x - 6, h, x + jib, h, 1.6f, rp.c[2]);
    // The stays run from a peak 6 above the jib, forward to 0.7 of its length and back to the end
    // of the short rear arm.
    line_h(s, x, h + 6, x + jib * 0.7f, h, 0.8f, rp.c[1]);
    line_h(s, x, h + 6, x - 6, h, 0.8f, rp.c[1]);
    line_h(s, x + jib * 0.6f, h, x + jib * 0.6f, h - 18, 0.6f, rp.c[0]);
    if (s.look.night) lamp(s, x, h + 6, lamp_red);
}

void tv_tower(Sky& s, float x, float r0, float r1, float pod_h, float pod_r, float pod_t, float top, Rgb col) {
    Ramp rp = far_ramp(s, col);
    cone(s, x, r0, r1, 0, pod_h, rp);
    // The radius swells from r1 to pod_r over the first third, holds, and shrinks back over the
    // last. The pod starts 2 below pod_h, overlapping the shaft. With r1 1.8, pod_r 7, pod_h 78
    // and pod_t 8, height 77 gives t 0.1 and radius 3.36.
    lathe(s, x, pod_h - 2, pod_h + pod_t, [=](float h) {
        float t = (h - (pod_h - 2)) / (pod_t + 2);
        return r1 + (pod_r - r1) * std::min(1.0f, t * 3) * std::min(1.0f, (1 - t) * 3);
    }, rp);
    if (s.look.night) {
        for (float px = x - pod_r + 1; px < x + pod_r - 1; px += 2) lamp(s, px, pod_h + pod_t * 0.5f, window_warm);
    }
    Ramp mast = far_ramp(s, 0xe8e8e4);
    cone(s, x, std::max(0.8f, r1 * 0.6f), 0.5f, pod_h + pod_t, top, mast);
    for (float h = pod_h + pod_t + 4; h < top - 2; h += 8) lamp(s, x, h, far_ramp(s, 0xd0342e).c[2]);
    if (s.look.night) lamp(s, x, top, lamp_red);
}

void cable(Sky& s, float x0, float h0, float x1, float h1, float sag, Rgb c) {
    float px = x0, ph = h0;
    for (int i = 1; i <= 24; ++i) {
        float t = i / 24.0f;
        // The factor 4t(1 - t) is 1 at the middle, so sag is the drop there: ends at 94 with sag
        // 60 pass through 34. A negative sag bows the cable upwards. The hangers in goeteborg
        // repeat this formula and must change with it.
        float x = x0 + (x1 - x0) * t, h = h0 + (h1 - h0) * t - sag * 4 * t * (1 - t);
        line_h(s, px, ph, x, h, 0.8f, c);
        px = x; ph = h;
    }
}

void stayed_bridge(Sky& s, float deck, std::initializer_list<float> pylons, float ph, Rgb col, float fan) {
    Ramp rp = far_ramp(s, col);
    each_px(s, 0, sw - 1, deck - 2, deck + 1, [&](int px, int row, float, float h) {
        if (h >= deck - 2 && h <= deck + 1) set(s, px, row, h > deck ? rp.c[3] : rp.c[1]);
    });
    // The spacing of 32 divides 640 evenly, so the piers keep their rhythm across the seam.
    for (float x = 8; x < sw; x += 32) block(s, x - 1.5f, x + 1.5f, 0, deck - 2, rp);
    for (float x : pylons) {
        // The cables come before the pylon legs, which then cover their inner ends.
        for (int k = 1; k <= 5; ++k)
            for (float d : {-1.0f, 1.0f})
                line_h(s, x, ph - k * (ph - deck) * 0.09f, x + d * fan * k / 5, deck + 1, 0.6f, rp.c[3]);
        block(s, x - 5, x - 2, 0, ph, rp);
        block(s, x + 2, x + 5, 0, ph, rp);
        block(s, x - 5, x + 5, deck + 8, deck + 11, rp);
        if (s.look.night) lamp(s, x - 3.5f, ph + 1, lamp_red), lamp(s, x + 3.5f, ph + 1, lamp_red);
    }
    if (s.look.night)
        for (float x = 2; x < sw; x += 6) lamp(s, x, deck + 2, window_warm);
}

void arches(Sky& s, float x0, float x1, float top, int n, float spring, const Ramp& rp) {
    float span = (x1 - x0) / n;
    each_px(s, x0, x1, 0, top, [&](int px, int row, float x, float h) {
        if (x < x0 || x > x1 || h > top) return;
        float k = std::floor((x - x0) / span);
        // The opening takes 0.76 of each span and the pier the rest: ten arches from 330 to 560
        // have spans of 23 and piers about 5.5 wide.
        float cx = x0 + (k + 0.5f) * span, rx = span * 0.38f, ry = spring;
        float ex = (x - cx) / rx, ey = h / ry;
        bool open = std::fabs(ex) < 1 && ex * ex + ey * ey < 1;
        // Open pixels are left untouched, so whatever was painted earlier, such as water, shows
        // through.
        if (open) return;
        set(s, px, row, h > top - 1.5f ? rp.c[3] : (x - cx > rx * 0.8f ? rp.c[1] : rp.c[2]));
    });
}

void wheel(Sky& s, float cx, float ch, float r, int gondolas, Rgb col) {
    Ramp rp = far_ramp(s, col);
    line_h(s, cx - r * 0.55f, 0, cx, ch, 1.6f, rp.c[1]);
    line_h(s, cx + r * 0.55f, 0, cx, ch, 1.6f, rp.c[1]);
    for (int i = 0; i < gondolas; ++i) {
        float a = i * 2 * pi / gondolas;
        line_h(s, cx, ch, cx + std::cos(a) * r, ch + std::sin(a) * r, 0.6f, rp.c[1]);
    }
    each_px(s, cx - r - 1, cx + r + 1, ch - r - 1, ch + r + 1, [&](int px, int row, float x, float h) {
        float d = std::hypot(x - cx, h - ch);
        if (std::fabs(d - r) < 0.75f) set(s, px, row, x < cx ? rp.c[3] : rp.c[2]);
    });
    for (int i = 0; i < gondolas; ++i) {
        float a = i * 2 * pi / gondolas;
        float gx = cx + std::cos(a) * r, gh = ch + std::sin(a) * r;
        // Each cabin spans 1 to 4 below its rim point whatever the angle, so it hangs upright.
        // This second loop runs after the rim so that the cabins lie on top.
        block(s, gx - 1.5f, gx + 1.5f, gh - 4, gh - 1, s.look.night ? ramp_of(0xe85a4a) : far_ramp(s, 0xc84a3a), 1);
    }
}

}  // namespace art::skyline
