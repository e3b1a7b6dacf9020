// Parallax backdrop strips of the nine themes: a far range and a near ridge each, tiling
// seamlessly because every wave in them repeats a whole number of times across the strip.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/backdrops.h"
#include "art/painters.h"

namespace art {

namespace {

constexpr float pi = 3.14159265f;

}  // namespace

float ridge_height(const Ridge& r, float x, int w) {
    float h = 0;
    for (int k = 0; k < 4; ++k) {
        if (r.waves[k] == 0) continue;
        float s = std::sin(2 * pi * r.waves[k] * x / w + r.phase[k]);
        h += r.amp[k] * (r.sharp ? (1 - std::fabs(s)) * 2 - 1 : s);
    }
    h = r.base + h;
    if (r.cap > 0) h = std::min(h, r.cap);
    return h;
}

void paint_ridge(Image& img, const Ridge& r, Rgb haze) {
    int w = img.w, h = img.h;
    for (int x = 0; x < w; ++x) {
        float hx = ridge_height(r, float(x), w);
        float slope = ridge_height(r, float(x + 1), w) - ridge_height(r, float(x - 1), w);
        int top = std::clamp(int(h - hx), 0, h);
        for (int y = top; y < h; ++y) {
            float depth = float(y - top) / std::max(1.0f, hx);
            // Slopes rising to the right face the light from the left.
            float light = 0.5f + std::clamp(slope * 0.35f, -0.45f, 0.45f) - depth * 0.25f;
            Rgb c = r.ramp.c[tone(light, x, y)];
            if (r.snow > 0 && (h - y) > r.snow + std::sin(x * 0.21f) * 4) c = light > 0.45f ? 0xFFFFFF : 0xC8D4EC;
            float t = std::clamp(float(y - (h - r.base)) / std::max(1.0f, r.base), 0.0f, 1.0f);
            c = mix(c, haze, std::floor((t * r.haze_k) * 4 + bayer4(x, y)) / 4);
            img.at(x, y) = opaque(c);
        }
    }
}

void paint_treeline(Image& img, float base, float size, const Ramp& r, bool round, uint32_t seed) {
    int w = img.w, h = img.h;
    Rand rnd(seed);
    int n = int(w / (size * 0.7f));
    for (int i = 0; i < n; ++i) {
        float x = (i + 0.5f) * w / float(n) + rnd.f(size * 0.3f);
        float s = size * (0.75f + rnd.f(0.5f));
        float y = h - base + rnd.f(6);
        for (int copy = -1; copy <= 1; ++copy) {
            float cx = x + copy * w;
            if (round) {
                ball(img, cx, y - s * 0.6f, s * 0.6f, s * 0.55f, r);
            } else {
                const P2 t[] = {{cx, y - s * 1.6f}, {cx + s * 0.45f, y}, {cx - s * 0.45f, y}};
                poly(img, t, opaque(r.c[1]));
                const P2 lit[] = {{cx, y - s * 1.6f}, {cx - s * 0.05f, y}, {cx - s * 0.45f, y}};
                poly(img, lit, opaque(r.c[2]));
            }
        }
    }
    fill_rect(img, 0, int(h - base + 4), w - 1, h - 1, opaque(r.c[0]));
}

void paint_city_blocks(Image& img, float base, float max_h, Rgb wall, Rgb lit, uint32_t seed, bool windows_lit) {
    int w = img.w, h = img.h;
    Rand rnd(seed);
    int x = 0;
    while (x < w) {
        int bw = 16 + rnd.i(28);
        if (x + bw > w) bw = w - x;
        int bh = int(base + rnd.f(max_h));
        Rgb c = mix(wall, 0x000000, rnd.f(0.3f));
        fill_rect(img, x, h - bh, x + bw - 1, h - 1, opaque(c));
        fill_rect(img, x, h - bh, x, h - 1, opaque(mix(c, 0xFFFFFF, 0.12f)));
        if (windows_lit)
            for (int wy = h - bh + 4; wy < h - 4; wy += 6)
                for (int wx = x + 3; wx < x + bw - 3; wx += 5)
                    if (rnd.f() < 0.3f) fill_rect(img, wx, wy, wx + 1, wy + 2, opaque(lit));
        x += bw;
    }
}

namespace {

struct ThemeArt {
    const char* id;
    Ridge far;
    Rgb far_haze;
    Ridge near_ridge;
    int near_kind;  // 0 plain ridge, 1 pines, 2 round trees, 3 city, 4 dunes
    Ramp trees;
};

Image far_strip(const ThemeArt& t) {
    Image img = make_image(640, 120);
    if (std::string_view(t.id) == "city") {
        paint_city_blocks(img, 30, 60, 0x2A1E48, 0xF0C870, 11, true);
    } else {
        paint_ridge(img, t.far, t.far_haze);
    }
    return img;
}

Image near_strip(const ThemeArt& t) {
    Image img = make_image(640, 80);
    switch (t.near_kind) {
    case 1: paint_ridge(img, t.near_ridge, t.near_ridge.ramp.c[1]); paint_treeline(img, 40, 16, t.trees, false, 5); break;
    case 2: paint_ridge(img, t.near_ridge, t.near_ridge.ramp.c[1]); paint_treeline(img, 38, 14, t.trees, true, 6); break;
    case 3: paint_city_blocks(img, 14, 34, 0x161030, 0xFFD890, 12, true); break;
    default: paint_ridge(img, t.near_ridge, t.near_ridge.ramp.c[1]); break;
    }
    return img;
}

Ridge ridge(Rgb base, float b, std::array<float, 4> amp, std::array<int, 4> waves, bool sharp, float snow = 0, float cap = 0) {
    Ridge r;
    r.ramp = ramp_of(base);
    r.base = b; r.amp = amp; r.waves = waves; r.sharp = sharp; r.snow = snow; r.cap = cap;
    r.phase = {0.3f, 1.7f, 2.9f, 4.1f};
    return r;
}

}  // namespace

void paint_backdrops() {
    const ThemeArt themes[] = {
        {"coast", ridge(0x6A8AA8, 30, {10, 6, 3, 0}, {2, 5, 11, 0}, false), 0xB2E0F0,
         ridge(0x4A9A58, 26, {6, 4, 0, 0}, {3, 8, 0, 0}, false), 2, ramp_of(0x3A8A44)},
        {"desert", ridge(0xB87450, 44, {24, 10, 4, 0}, {2, 5, 13, 0}, false, 0, 56), 0xEECE96,
         ridge(0xD8B078, 22, {8, 4, 0, 0}, {4, 9, 0, 0}, false), 4, ramp_of(0xC89A60)},
        {"forest", ridge(0x5A7A9A, 56, {22, 12, 5, 0}, {2, 5, 12, 0}, true), 0xC4E0E2,
         ridge(0x2E7034, 26, {6, 3, 0, 0}, {3, 7, 0, 0}, false), 1, ramp_of(0x2A6A34)},
        {"city", Ridge{}, 0x602E6E, Ridge{}, 3, ramp_of(0x202038)},
        {"snow", ridge(0x8AA0C8, 64, {26, 12, 5, 0}, {2, 5, 11, 0}, true, 56), 0xE2EEFA,
         ridge(0xD2DEF0, 24, {6, 4, 0, 0}, {3, 7, 0, 0}, false), 1, ramp_of(0x2A5A48, 0xC8D6EE, 0xE8F0FA, 0xFFFFFF)},
        {"lake", ridge(0x5A88A0, 38, {14, 8, 3, 0}, {2, 5, 11, 0}, false), 0xC6E6EC,
         ridge(0x3A8A48, 24, {5, 3, 0, 0}, {3, 8, 0, 0}, false), 2, ramp_of(0x357A3E)},
        {"autumn", ridge(0x9A7A6A, 42, {16, 8, 3, 0}, {2, 5, 11, 0}, false), 0xF0D6AC,
         ridge(0x8E7A3A, 24, {6, 3, 0, 0}, {3, 8, 0, 0}, false), 2, ramp_of(0xC8602A)},
        {"fjord", ridge(0x4A5E6E, 80, {30, 10, 4, 0}, {3, 7, 15, 0}, true, 92), 0xCEE0E8,
         ridge(0x2A4A3A, 26, {6, 4, 0, 0}, {3, 7, 0, 0}, false), 1, ramp_of(0x1E4A36)},
        {"alpen", ridge(0x6A7A96, 84, {30, 14, 6, 0}, {3, 7, 16, 0}, true, 80), 0xC6E0F2,
         ridge(0x5A7A4A, 26, {6, 3, 0, 0}, {3, 7, 0, 0}, false), 1, ramp_of(0x2A5A38)},
    };
    for (const ThemeArt& t : themes) {
        std::string id = t.id;
        add("spr_bg_far_" + id, {far_strip(t)}, 0, 0);
        add("spr_bg_near_" + id, {near_strip(t)}, 0, 0);
    }
}

}  // namespace art
