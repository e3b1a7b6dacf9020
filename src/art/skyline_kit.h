// The shape kit of the city skylines: a 640 x 120 strip that tiles sideways, and the
// towers, domes, blocks, bridges and water the city painters in skylines.cpp build from,
// each drawn in all three tiling copies so a shape crossing the seam goes on at the
// other side. Heights count up from the strip's bottom.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "art/kit.h"

namespace art::skyline {

constexpr int sw = 640, sh = 120;
constexpr float pi = 3.14159265f;

// The light and air of the stage a skyline belongs to: the sky colour at the horizon
// that distance fades into, the colour of the far hills and of the town's blocks.
struct Look {
    Rgb haze, hills, blocks;
    bool night;
};

constexpr Rgb window_warm = 0xf0c870, window_cool = 0xa8d0f0, lamp_red = 0xff4a3a;

struct Sky {
    Image img = make_image(sw, sh);
    Look look;
    explicit Sky(const Look& l) : look(l) {}
};

// Calls f(px, row, x, h) for every pixel of the box [x0, x1] x [h0, h1], where x is the
// pixel centre in skyline coordinates and h its height above the bottom, in each of the
// strip's three tiling copies, so a shape crossing the seam goes on at the other side.
template <class F>
void each_px(Sky&, float x0, float x1, float h0, float h1, F f) {
    int ra = std::clamp(int(std::floor(sh - h1)) - 1, 0, sh - 1);
    int rb = std::clamp(int(std::ceil(sh - h0)) + 1, 0, sh - 1);
    for (int copy = -1; copy <= 1; ++copy) {
        float off = float(copy * sw);
        int xa = std::max(0, int(std::floor(x0 + off)) - 1), xb = std::min(sw - 1, int(std::ceil(x1 + off)) + 1);
        for (int row = ra; row <= rb; ++row)
            for (int px = xa; px <= xb; ++px) f(px, row, px + 0.5f - off, sh - row - 0.5f);
    }
}

inline void set(Sky& s, int px, int row, Rgb c) { s.img.at(px, row) = opaque(c); }

// A solid of revolution standing at cx: radius(h) gives its profile. Shaded as a round
// body lit from the upper left, so towers, domes, cones and balls share one light.
template <class R>
void lathe(Sky& s, float cx, float h0, float h1, R radius, const Ramp& rp, float bias = 0) {
    float rmax = 0;
    for (float h = h0; h <= h1; h += 0.5f) rmax = std::max(rmax, radius(h));
    each_px(s, cx - rmax, cx + rmax, h0, h1, [&](int px, int row, float x, float h) {
        if (h < h0 || h > h1) return;
        float r = radius(h);
        float dx = x - cx;
        if (r <= 0.02f || std::fabs(dx) > std::max(r, 0.5f)) return;
        float sn = std::clamp(dx / std::max(r, 0.5f), -1.0f, 1.0f), cs = std::sqrt(1 - sn * sn);
        float dr = radius(std::min(h1, h + 0.5f)) - radius(std::max(h0, h - 0.5f));
        float a = 1 / std::sqrt(1 + dr * dr), b = -dr * a;
        float i = sn * a * kit_light.x - b * kit_light.y + cs * a * kit_light.z;
        set(s, px, row, rp.c[tone(i * 0.9f + 0.2f + bias, px, row)]);
    });
}

// A lattice tower (radio masts, the iron tower of Paris): profile hw(t) over t in 0..1,
// an arch between the legs up to t_arch, platforms at the listed heights.
template <class W>
void lattice(Sky& s, float cx, float h0, float h1, W hw, float t_arch, std::initializer_list<float> decks,
             const Ramp& rp) {
    float wmax = hw(0.0f);
    each_px(s, cx - wmax, cx + wmax, h0, h1, [&](int px, int row, float x, float h) {
        if (h < h0 || h > h1) return;
        float t = (h - h0) / (h1 - h0), w = hw(t), dx = x - cx;
        bool deck = false;
        for (float d : decks) deck |= std::fabs(t - d) < 0.012f && std::fabs(dx) < w + 1.5f;
        if (!deck && std::fabs(dx) > w) return;
        if (!deck && t < t_arch) {
            float aw = hw(t_arch) * 0.8f * std::sqrt(std::max(0.0f, 1 - (t / t_arch) * (t / t_arch)));
            if (std::fabs(dx) < aw - 1) return;
        }
        Rgb c = dx < 0 ? rp.c[2] : rp.c[1];
        if (deck) c = rp.c[3];
        else if (std::fabs(dx) < w - 1.2f && ((px + row) % 4 == 0 || (px - row + 400) % 4 == 0)) c = rp.c[0];
        else if (std::fabs(dx) >= w - 1.2f && dx < 0) c = rp.c[3];
        set(s, px, row, c);
    });
}

// The colour of a thing of this real colour, seen far off in this light: lifted by
// floodlights at night, hazed by day.
Ramp far_ramp(const Sky& s, Rgb real, float extra_haze = 0);

// Blocks of the town: depth 0 is the nearest row, 1 the farthest.
Ramp block_ramp(const Sky& s, float depth);

void cyl(Sky& s, float cx, float r, float h0, float h1, const Ramp& rp);

void cone(Sky& s, float cx, float r0, float r1, float h0, float h1, const Ramp& rp);

// Upper half of an ellipse standing on h0: a dome.
void dome(Sky& s, float cx, float r, float h0, float ry, const Ramp& rp);

void ball(Sky& s, float cx, float ch, float r, const Ramp& rp);

// An onion dome on h0 with its spike; returns the height of the tip.
float onion(Sky& s, float cx, float r, float h0, const Ramp& rp);

// A flat-fronted block: lit top and left edge, the shaded side on the right.
void block(Sky& s, float x0, float x1, float h0, float h1, const Ramp& rp, float side = 1);

void tower(Sky& s, float cx, float hw, float h0, float h1, const Ramp& rp, float side = 1);

// A filled polygon given as (x, h) pairs, in one colour or split into a lit left and a
// shaded right part at x = split.
void poly_h(Sky& s, std::initializer_list<P2> pts, Rgb c);

void line_h(Sky& s, float x0, float h0, float x1, float h1, float w, Rgb c);

void lamp(Sky& s, float x, float h, Rgb c);

// A pointed spire or pyramid roof: lit left half, shaded right half.
void spire(Sky& s, float cx, float hw, float h0, float h1, const Ramp& rp);

// Windows on a facade: lit ones at night, dark panes by day.
void windows(Sky& s, float x0, float x1, float h0, float h1, int dx, int dy, float chance, uint32_t seed,
             bool big = false);

// A row of town blocks filling the whole strip, so it tiles by construction.
void blocks(Sky& s, float base, float var, float depth, uint32_t seed, float lit = 0.3f);

// Hills behind the town: a tiling ridge from the shared backdrop painter.
void hills(Sky& s, float base, std::array<float, 4> amp, std::array<int, 4> waves, Rgb col, bool sharp = false,
           float snow_line = 0);

void tree_line(Sky& s, float base, float size, Rgb col, bool round, uint32_t seed);

// Water along the bottom (sea, river, lake) up to height h, with a glint line.
void water(Sky& s, float h);

// A row of narrow gabled houses from x0 to x1 (0 pointed, 1 stepped, 2 bell gables).
void gables(Sky& s, float x0, float x1, float h0, float hmin, float hvar, std::initializer_list<Rgb> walls, int kind,
            uint32_t seed);

// A harbour crane: tower, jib and hook line.
void crane(Sky& s, float x, float h, float jib, Rgb col);

// A television or observation tower: shaft, pod and mast.
void tv_tower(Sky& s, float x, float r0, float r1, float pod_h, float pod_r, float pod_t, float top, Rgb col);

// Cables hung between two points, sagging to a catenary-like parabola.
void cable(Sky& s, float x0, float h0, float x1, float h1, float sag, Rgb c);

// A cable-stayed bridge deck across the whole strip, with pylons at the given places.
void stayed_bridge(Sky& s, float deck, std::initializer_list<float> pylons, float ph, Rgb col, float fan = 56);

// A row of stone arches from x0 to x1 carrying a deck at height top.
void arches(Sky& s, float x0, float x1, float top, int n, float spring, const Ramp& rp);

// A Ferris wheel: rim, spokes, gondolas and its A-frame.
void wheel(Sky& s, float cx, float ch, float r, int gondolas, Rgb col);

}  // namespace art::skyline
