// Parallax backdrop strips of the nine themes: a far range and a near ridge each, tiling
// seamlessly because every wave in them repeats a whole number of times across the strip.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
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

namespace {
// Blocks of buildings along the bottom, with lit windows at night.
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

// The near strip stands this many rows below the horizon (the renderer's own figure):
// those rows meet the ground, so they carry the ground's colours, not the treeline's.
constexpr int near_below = 30, near_h = 80, far_h = 120, strip_w = 640;

// The ground of a theme as the road renderer paints it: the verge colours and the fog
// the distance fades into.
struct Ground {
    Rgb grass, grass_d, fog;
};

// Rows from the horizon line down: from the verge, dithered with its dark stripe, into
// the fogged ground the renderer fills below the horizon (grass 85 % toward fog).
void paint_ground(Image& img, int horizon_row, const Ground& g) {
    const Rgb far_ground = mix(g.grass, g.fog, 0.85f);
    const Rgb near_top = mix(g.grass, g.fog, 0.6f), near_top_d = mix(g.grass_d, g.fog, 0.6f);
    const int rows = img.h - horizon_row;
    for (int y = horizon_row; y < img.h; ++y) {
        const float t = float(y - horizon_row) / std::max(1, rows - 1);
        for (int x = 0; x < img.w; ++x) {
            Rgb top = bayer4(x, y) < 0.35f ? near_top_d : near_top;
            img.at(x, y) = opaque(bayer4(x + 1, y) < t * 1.3f ? far_ground : top);
        }
    }
}

// Trees along the foot of the near strip, tiling: pointed firs or round crowns, from a
// few ramps in turn (autumn woods mix their colours). density 1 stands them shoulder to
// shoulder, lower values leave meadow between them.
struct Trees {
    float size = 12, density = 1;
    bool round = false;
    std::array<Ramp, 3> ramps{};
    int ramp_count = 1;
    float snow = 0;  // share of each fir's height covered by snow from the top
    uint32_t seed = 1;
};

void paint_trees(Image& img, int foot_row, const Trees& t) {
    const int w = img.w;
    Rand rnd(t.seed);
    const int n = int(w / (t.size * 0.7f));
    for (int i = 0; i < n; ++i) {
        const float x = (i + 0.5f) * w / float(n) + rnd.f(t.size * 0.3f);
        const float s = t.size * (0.7f + rnd.f(0.6f));
        const float y = foot_row - rnd.f(4);
        const Ramp& r = t.ramps[size_t(i % t.ramp_count)];
        const bool skip = rnd.f() > t.density;
        if (skip) continue;
        for (int copy = -1; copy <= 1; ++copy) {
            const float cx = x + copy * w;
            if (t.round) {
                line(img, cx, y, cx, y - s * 0.5f, std::max(1.0f, s * 0.12f), opaque(mix(r.c[0], 0x3A2A1A, 0.5f)));
                ball(img, cx, y - s * 0.75f, s * 0.55f, s * 0.5f, r);
            } else {
                const P2 body[] = {{cx, y - s * 1.5f}, {cx + s * 0.4f, y}, {cx - s * 0.4f, y}};
                poly(img, body, opaque(r.c[1]));
                const P2 lit[] = {{cx, y - s * 1.5f}, {cx - s * 0.04f, y}, {cx - s * 0.4f, y}};
                poly(img, lit, opaque(r.c[2]));
                if (t.snow > 0) {
                    const float k = t.snow;
                    const P2 cap[] = {{cx, y - s * 1.5f}, {cx + s * 0.4f * k, y - s * 1.5f * (1 - k)},
                                      {cx - s * 0.4f * k, y - s * 1.5f * (1 - k)}};
                    poly(img, cap, opaque(0xF4F8FF));
                }
            }
        }
    }
}

// Palms leaning over low dunes, for the coast.
void paint_palms(Image& img, int foot_row, uint32_t seed) {
    Rand rnd(seed);
    const Rgb trunk = 0x7A5A3A, frond = 0x2E7A3A, frond_lit = 0x4EA04A;
    for (int i = 0; i < 14; ++i) {
        const float x = (i + 0.5f) * img.w / 14.0f + rnd.f(20) - 10;
        const float hgt = 14 + rnd.f(9), lean = rnd.f(8) - 4;
        const float y = foot_row - rnd.f(3);
        for (int copy = -1; copy <= 1; ++copy) {
            const float cx = x + copy * img.w, tx = cx + lean;
            line(img, cx, y, tx, y - hgt, 1.4f, opaque(trunk));
            for (int f = 0; f < 5; ++f) {
                const float a = -2.8f + f * 1.4f;
                const float ex = tx + std::cos(a) * 7, ey = y - hgt + std::sin(a) * 3 + 3;
                line(img, tx, y - hgt, ex, ey, 1.3f, opaque(f % 2 ? frond : frond_lit));
            }
        }
    }
}

struct ThemeArt {
    const char* id;
    Ridge far;
    Rgb far_haze;
    Ridge near_ridge;   // the rise behind the trees (base 0: none)
    int near_kind;      // 0 ridge only, 1 trees, 2 palms, 3 city blocks
    Trees trees;
    Ground ground;
};

Image far_strip(const ThemeArt& t) {
    Image img = make_image(strip_w, far_h);
    if (std::string_view(t.id) == "city") {
        paint_city_blocks(img, 30, 60, 0x2A1E48, 0xF0C870, 11, true);
    } else {
        paint_ridge(img, t.far, t.far_haze);
    }
    return img;
}

Image near_strip(const ThemeArt& t) {
    Image img = make_image(strip_w, near_h);
    const int horizon_row = near_h - near_below;
    if (t.near_kind == 3) {
        paint_city_blocks(img, near_below + 6, 20, 0x161030, 0xFFD890, 12, true);
    } else {
        if (t.near_ridge.base > 0) paint_ridge(img, t.near_ridge, t.near_ridge.ramp.c[1]);
        if (t.near_kind == 1) paint_trees(img, horizon_row + 1, t.trees);
        if (t.near_kind == 2) paint_palms(img, horizon_row + 1, t.trees.seed);
    }
    paint_ground(img, horizon_row, t.ground);
    return img;
}

Ridge ridge(Rgb base, float b, std::array<float, 4> amp, std::array<int, 4> waves, bool sharp,
            std::array<float, 4> phase, float snow = 0, float cap = 0) {
    Ridge r;
    r.ramp = ramp_of(base);
    r.base = b; r.amp = amp; r.waves = waves; r.sharp = sharp; r.snow = snow; r.cap = cap;
    r.phase = phase;
    return r;
}

Trees trees(float size, float density, bool round, std::initializer_list<Ramp> ramps, uint32_t seed,
            float snow = 0) {
    Trees t;
    t.size = size;
    t.density = density;
    t.round = round;
    t.ramp_count = 0;
    for (const Ramp& r : ramps)
        if (t.ramp_count < int(t.ramps.size())) t.ramps[size_t(t.ramp_count++)] = r;
    t.seed = seed;
    t.snow = snow;
    return t;
}

}  // namespace

void paint_backdrops() {
    // Heights: the far strip's bottom 16 rows and the near strip's bottom 30 lie below the
    // horizon, so a near ridge of base b shows b - 30 rows above it. Every theme has a
    // silhouette of its own: the waves and phases differ from theme to theme.
    const ThemeArt themes[] = {
        // Coast: low blue islands out at sea; dunes with leaning palms.
        {"coast", ridge(0x7A98B4, 24, {9, 5, 2, 0}, {1, 4, 9, 0}, false, {0.2f, 2.6f, 1.1f, 0}), 0xB2E0F0,
         ridge(0xC8B888, 36, {3, 2, 0, 0}, {5, 13, 0, 0}, false, {1.3f, 0.4f, 0, 0}), 2,
         trees(12, 1, false, {ramp_of(0x3A8A44)}, 6), {0x58B060, 0x469C54, 0xBADCEC}},
        // Desert: flat-topped mesas; wind-rippled dunes.
        {"desert", ridge(0xB87450, 44, {24, 10, 4, 0}, {2, 5, 13, 0}, false, {0.3f, 1.7f, 2.9f, 0}, 0, 56), 0xEECE96,
         ridge(0xD8B078, 40, {6, 3, 1.5f, 0}, {4, 9, 23, 0}, false, {2.2f, 0.9f, 1.4f, 0}), 0,
         trees(12, 1, false, {ramp_of(0xC89A60)}, 1), {0xCEA870, 0xBC9662, 0xE8CC9E}},
        // Forest: rounded blue hills; a dense wall of pines on a gentle rise.
        {"forest", ridge(0x5E80A0, 46, {14, 7, 3, 0}, {2, 3, 7, 0}, false, {1.9f, 0.5f, 3.7f, 0}), 0xC4E0E2,
         ridge(0x2E7034, 36, {4, 2, 0, 0}, {2, 5, 0, 0}, false, {0.8f, 2.0f, 0, 0}), 1,
         trees(12, 1, false, {ramp_of(0x2A6A34), ramp_of(0x347A3A)}, 5), {0x42944A, 0x34803E, 0xBAD6DA}},
        {"city", Ridge{}, 0x602E6E, Ridge{}, 3, Trees{}, {0x282842, 0x202038, 0x342454}},
        // Snow: soft white hills; spruces weighed down with snow.
        {"snow", ridge(0x9AB0D4, 52, {16, 8, 3, 0}, {3, 5, 10, 0}, false, {2.4f, 0.2f, 1.8f, 0}, 44), 0xE2EEFA,
         ridge(0xD2DEF0, 38, {4, 2, 0, 0}, {3, 9, 0, 0}, false, {0.1f, 1.1f, 0, 0}), 1,
         trees(12, 0.8f, false, {ramp_of(0x2A5A48, 0x3A6A58, 0x4A7A68, 0xE8F0FA)}, 17, 0.45f),
         {0xE8F0FA, 0xD2DEF0, 0xDEEAF8}},
        // Lake: low wooded hills beyond the water; round trees along the shore.
        {"lake", ridge(0x4E7A6E, 30, {8, 5, 2, 0}, {3, 5, 13, 0}, false, {0.9f, 2.9f, 0.3f, 0}), 0xC6E6EC,
         ridge(0x3A8A48, 34, {2, 1, 0, 0}, {4, 11, 0, 0}, false, {1.5f, 0.2f, 0, 0}), 1,
         trees(10, 0.85f, true, {ramp_of(0x357A3E), ramp_of(0x2E6E3A)}, 8), {0x4AA254, 0x3A8E48, 0xC4E2E8}},
        // Autumn: rolling ochre downs; woods in orange, red and yellow.
        {"autumn", ridge(0xA08060, 36, {12, 6, 2, 0}, {2, 7, 10, 0}, false, {3.1f, 1.2f, 0.6f, 0}), 0xF0D6AC,
         ridge(0x8E7A3A, 35, {3, 1, 0, 0}, {3, 7, 0, 0}, false, {0.4f, 2.5f, 0, 0}), 1,
         trees(12, 1, true, {ramp_of(0xC8602A), ramp_of(0xD8A030), ramp_of(0xA83A24)}, 9),
         {0x8E8A44, 0x787438, 0xE4CAA8}},
        // Fjord: dark cliffs falling steeply into the water, snow in the clefts; a sparse
        // stand of tall, narrow spruces on rock.
        {"fjord", ridge(0x4A5A66, 74, {22, 12, 5, 0}, {4, 9, 21, 0}, true, {1.0f, 0.3f, 2.2f, 0}, 88, 92), 0xCEE0E8,
         ridge(0x4A5450, 38, {5, 3, 0, 0}, {5, 12, 0, 0}, true, {2.7f, 1.6f, 0, 0}), 1,
         trees(12, 0.6f, false, {ramp_of(0x1E4A36)}, 21), {0x486C54, 0x385A46, 0xC8DAE4}},
        // High Alps: tall snowy peaks; an alpine meadow with a few spruces.
        {"alpen", ridge(0x6A7A96, 70, {26, 12, 5, 0}, {2, 5, 11, 0}, true, {2.0f, 0.7f, 4.4f, 0}, 74), 0xC6E0F2,
         ridge(0x6A8A50, 42, {6, 3, 0, 0}, {2, 6, 0, 0}, false, {3.3f, 0.5f, 0, 0}), 1,
         trees(12, 0.35f, false, {ramp_of(0x2A5A38)}, 31), {0x68804E, 0x587044, 0xBECEE0}},
    };
    for (const ThemeArt& t : themes) {
        std::string id = t.id;
        add("spr_bg_far_" + id, {far_strip(t)}, 0, 0);
        add("spr_bg_near_" + id, {near_strip(t)}, 0, 0);
    }
}

}  // namespace art
