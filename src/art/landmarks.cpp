// City landmarks as baked models: the towers, halls, churches and castles that stand by
// the road in the cities that own them, each a recognisable silhouette of the real one.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>
#include <iterator>

#include "art/bake.h"
#include "art/painters.h"
#include "art/structures.h"

namespace art {

namespace {

constexpr float pi = 3.14159265f;

const Ramp glass_dark = ramp_of(0x141a2c, 0x22304a, 0x3a5274, 0x7a9cc0);
const Ramp glass_lit = ramp_of(0x2a2a3a, 0x4a5a72, 0xf0d890, 0xfff0c0);
const Ramp copper = ramp_of(0x2e5a4e, 0x3e7a66, 0x5aa088, 0x9ad0b4);
const Ramp gold = ramp_of(0x7a5418, 0xb0841e, 0xe8c040, 0xfff0a0);

// A grid of window boxes on the front face (z = zf) of a wall; pick() chooses each one's material.
template <class F>
void window_grid(Model& m, float x0, float x1, float y0, float y1, float zf, int cols, int rows, float ww,
                 float wh, F pick) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            float cx = x0 + (c + 0.5f) * (x1 - x0) / cols;
            float cy = y0 + (r + 0.5f) * (y1 - y0) / rows;
            model_box(m, {cx, cy, zf - 0.8f}, {ww / 2, wh / 2, 1}, pick(c, r));
        }
}

// The same on the right face (x = xf) of a wall, windows spread along z.
template <class F>
void window_grid_side(Model& m, float z0, float z1, float y0, float y1, float xf, int cols, int rows, float ww,
                      float wh, F pick) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            float cz = z0 + (c + 0.5f) * (z1 - z0) / cols;
            float cy = y0 + (r + 0.5f) * (y1 - y0) / rows;
            model_box(m, {xf + 0.8f, cy, cz}, {1, wh / 2, ww / 2}, pick(c, r));
        }
}

// A mast of alternating red and white sections, as on radio and television towers.
void striped_mast(Model& m, float y0, float y1, float r0, float r1, int bands, int red, int white) {
    for (int i = 0; i < bands; ++i) {
        float t0 = float(i) / bands, t1 = float(i + 1) / bands;
        float ra = r0 + (r1 - r0) * t0, rb = r0 + (r1 - r0) * t1;
        model_frustum(m, {0, y0 + (y1 - y0) * t0, 0}, ra, rb, (y1 - y0) / bands, 6, i % 2 ? white : red);
    }
}

// An onion dome: a bulb on a short neck with a spike on top; returns the spike's tip height.
float onion(Model& m, V3 base, float r, int mat, int tip) {
    model_frustum(m, base, r * 0.55f, r * 0.55f, r * 0.3f, 10, mat);
    model_sphere(m, {base.x, base.y + r * 1.1f, base.z}, {r, r * 1.05f, r}, mat, 12);
    model_frustum(m, {base.x, base.y + r * 1.9f, base.z}, r * 0.42f, 0, r * 1.2f, 8, mat);
    model_box(m, {base.x, base.y + r * 3.3f, base.z}, {1.2f, r * 0.25f, 1.2f}, tip);
    return base.y + r * 3.55f;
}

// A hipped (four-sided) roof: a frustum with square section, turned to face the viewer.
void hip_roof(Model& m, V3 base, float half_x, float half_z, float h, float ridge, int mat) {
    model_hex(m, {V3{base.x - half_x, base.y, base.z - half_z}, V3{base.x + half_x, base.y, base.z - half_z},
                  V3{base.x + half_x, base.y, base.z + half_z}, V3{base.x - half_x, base.y, base.z + half_z},
                  V3{base.x - ridge, base.y + h, base.z}, V3{base.x + ridge, base.y + h, base.z},
                  V3{base.x + ridge, base.y + h, base.z}, V3{base.x - ridge, base.y + h, base.z}},
              mat);
}

// A square pyramid spire over a base of half side half, its edges along the axes.
void pyramid(Model& m, V3 base, float half, float h, int mat) {
    model_frustum(m, base, half * 1.4142f, 0, h, 4, mat);
}

// A hill or rock of stacked frusta with rectangular section: each ring gives half width,
// half depth and height; the left side falls a little lower, so no hill is a table.
struct Ring { float hx, hz, y; };
void ledges(Model& m, std::initializer_list<Ring> rings, int mat) {
    const Ring* prev = nullptr;
    for (const Ring& r : rings) {
        if (prev) {
            const Ring& a = *prev;
            model_hex(m, {V3{-a.hx, a.y * 0.9f, -a.hz}, V3{a.hx, a.y, -a.hz}, V3{a.hx, a.y, a.hz}, V3{-a.hx, a.y * 0.9f, a.hz},
                          V3{-r.hx, r.y * 0.9f, -r.hz}, V3{r.hx, r.y, -r.hz}, V3{r.hx, r.y, r.hz}, V3{-r.hx, r.y * 0.9f, r.hz}},
                      mat);
        }
        prev = &r;
    }
}

// Boulders and ledges sticking out of the front of a rock or hill, so its face is not flat.
void outcrops(Model& m, int n, float half_w, float height, float front, std::initializer_list<int> mats, uint32_t seed) {
    Rand r(seed);
    std::vector<int> ms(mats);
    for (int i = 0; i < n; ++i) {
        float y = 6 + r.f(height - 12);
        float x = -half_w + 20 + r.f(2 * half_w - 40);
        V3 half{10 + r.f(22), 4 + r.f(8), 6 + r.f(4)};
        model_box(m, {x, y, -front + 2}, half, ms[size_t(i) % ms.size()], r.f(30) - 15);
    }
}

// A half-cylinder lying along z on top of a wall: the rounded top of a gable or finger.
void vault(Model& m, V3 b, float half_x, float half_z, int mat) {
    constexpr int n = 8;
    for (int i = 0; i < n; ++i) {
        float a0 = pi * i / n, a1 = pi * (i + 1) / n;
        V3 p0{b.x + std::cos(a0) * half_x, b.y + std::sin(a0) * half_x, 0};
        V3 p1{b.x + std::cos(a1) * half_x, b.y + std::sin(a1) * half_x, 0};
        V3 c{b.x, b.y, 0};
        auto at = [&](V3 p, float z) { return V3{p.x, p.y, b.z + z}; };
        model_hex(m, {at(c, -half_z), at(p0, -half_z), at(p1, -half_z), at(p1, -half_z),
                      at(c, half_z), at(p0, half_z), at(p1, half_z), at(p1, half_z)}, mat);
    }
}

// Gable roof running along z (the kit's gable runs along x).
void gable_z(Model& m, V3 b, float hx, float hz, float h, int mat) {
    model_hex(m, {V3{b.x - hx, b.y, b.z - hz}, V3{b.x + hx, b.y, b.z - hz}, V3{b.x + hx, b.y, b.z + hz},
                  V3{b.x - hx, b.y, b.z + hz}, V3{b.x, b.y + h, b.z - hz}, V3{b.x, b.y + h, b.z - hz},
                  V3{b.x, b.y + h, b.z + hz}, V3{b.x, b.y + h, b.z + hz}},
              mat);
}

// Berlin: the television tower by the square, a concrete shaft carrying a steel ball.
Image fernseh() {
    Model m;
    int con = model_mat(m, 0xcfcdc6);
    int steel = model_mat(m, ramp_of(0x4a5066, 0x7a8298, 0xb8c0d0, 0xf0f4fa), 0.05f);
    int glass = model_mat(m, glass_lit, 0, true);
    int red = model_mat(m, 0xd0342e);
    int white = model_mat(m, 0xeeeeea);
    int base = model_mat(m, 0x8a8e9a);
    // The pavilion's folded roofs around the foot.
    for (int k = 0; k < 6; ++k) {
        float a = k * pi / 3 + 0.3f;
        model_wedge(m, {std::cos(a) * 40, 0, std::sin(a) * 34}, 22, 16, 18, 30, base);
    }
    model_frustum(m, {0, 0, 0}, 20, 11, 372, 14, con);
    model_frustum(m, {0, 360, 0}, 12, 30, 14, 14, steel);
    model_sphere(m, {0, 404, 0}, {46, 44, 46}, steel, 18);
    model_frustum(m, {0, 390, 0}, 46.5f, 46.5f, 10, 18, glass);
    model_frustum(m, {0, 444, 0}, 9, 7, 34, 10, con);
    striped_mast(m, 478, 580, 6, 2.5f, 7, red, white);
    return bake_standing(m, 0, 6);
}

// Duesseldorf: the Rhine tower, a slim shaft with a flared restaurant pod, a long
// antenna, and the light clock of portholes running up its shaft.
Image rheinturm() {
    Model m;
    int con = model_mat(m, 0xd2cec6);
    int pod = model_mat(m, 0x7a8494);
    int glass = model_mat(m, glass_lit, 0, true);
    int lamp = model_mat(m, ramp_of(0xffe080), 0, true);
    int red = model_mat(m, 0xd0342e);
    int white = model_mat(m, 0xeeeeea);
    model_frustum(m, {0, 0, 0}, 24, 11, 350, 14, con);
    model_frustum(m, {0, 340, 0}, 11, 42, 30, 16, pod);
    model_frustum(m, {0, 370, 0}, 42, 42, 18, 16, glass);
    model_frustum(m, {0, 388, 0}, 42, 34, 8, 16, pod);
    model_frustum(m, {0, 396, 0}, 26, 26, 12, 14, glass);
    model_frustum(m, {0, 408, 0}, 27, 8, 12, 14, pod);
    striped_mast(m, 420, 560, 6, 2, 8, red, white);
    // The light clock: groups of lamps up the front of the shaft.
    for (int i = 0; i < 36; ++i) {
        float y = 30 + i * 8.5f + (i / 6) * 4.0f;
        float r = 24 - 13 * (y / 350);
        model_box(m, {0, y, -r - 0.5f}, {2.2f, 2.2f, 1.5f}, lamp);
    }
    return bake_standing(m, 0, 6);
}

// Stuttgart: the first concrete television tower, a tapering shaft with a tall
// four-storey basket and a red and white mast.
Image stuttgart() {
    Model m;
    int con = model_mat(m, 0xd6d2c8);
    int glass = model_mat(m, glass_dark);
    int lit = model_mat(m, glass_lit, 0, true);
    int red = model_mat(m, 0xd0342e);
    int white = model_mat(m, 0xeeeeea);
    model_frustum(m, {0, 0, 0}, 30, 10, 340, 14, con);
    model_frustum(m, {0, 330, 0}, 10, 30, 16, 14, con);
    model_frustum(m, {0, 346, 0}, 30, 30, 20, 16, glass);
    model_frustum(m, {0, 366, 0}, 32, 32, 6, 16, con);
    model_frustum(m, {0, 372, 0}, 30, 30, 18, 16, lit);
    model_frustum(m, {0, 390, 0}, 33, 33, 6, 16, con);
    model_frustum(m, {0, 396, 0}, 14, 12, 18, 10, con);
    model_frustum(m, {0, 414, 0}, 7, 5, 30, 8, white);
    striped_mast(m, 444, 540, 5, 1.5f, 6, red, white);
    return bake_standing(m, 0, 6);
}

// Hamburg: the concert hall on the harbour, a glass crown with a wave roof on the old
// brick quay warehouse.
Image elbphi() {
    Model m;
    int brick = model_mat(m, 0x9a4a36);
    int brick_win = model_mat(m, 0x3a2420);
    int glass = model_mat(m, ramp_of(0x4a6a8a, 0x7a9cbc, 0xb8d4e8, 0xf0f8ff), 0.05f);
    int lit = model_mat(m, glass_lit, 0, true);
    int plaza = model_mat(m, 0x2a2e3a);
    int roof = model_mat(m, 0xe8ecf0, 0.1f);
    const float hw = 210, hd = 80, hb = 150;
    model_box(m, {0, hb / 2, 0}, {hw, hb / 2, hd}, brick);
    window_grid(m, -hw + 6, hw - 6, 10, hb - 6, -hd, 28, 8, 6, 9, [&](int, int) { return brick_win; });
    window_grid_side(m, -hd + 6, hd - 6, 10, hb - 6, hw, 10, 8, 6, 9, [&](int, int) { return brick_win; });
    model_box(m, {0, hb + 6, 0}, {hw - 4, 6, hd - 6}, plaza);
    // The wave roof: pointed peaks with sagging spans between them.
    struct Pk { float x, h; };
    constexpr Pk pk[] = {{-210, 345}, {-80, 306}, {30, 318}, {130, 296}, {210, 300}};
    constexpr float sag[] = {62, 40, 46, 26};
    auto roof_h = [&](float x) {
        for (size_t i = 0; i + 1 < std::size(pk); ++i)
            if (x <= pk[i + 1].x) {
                float t = (x - pk[i].x) / (pk[i + 1].x - pk[i].x);
                return pk[i].h + (pk[i + 1].h - pk[i].h) * t - sag[i] * 4 * t * (1 - t);
            }
        return pk[std::size(pk) - 1].h;
    };
    constexpr int slices = 28;
    for (int i = 0; i < slices; ++i) {
        float xa = -hw + 2 * hw * i / slices, xb = -hw + 2 * hw * (i + 1) / slices;
        float ha = roof_h(xa), hb2 = roof_h(xb);
        model_hex(m, {V3{xa, hb + 12, -hd}, V3{xb, hb + 12, -hd}, V3{xb, hb + 12, hd}, V3{xa, hb + 12, hd},
                      V3{xa, ha - 8, -hd}, V3{xb, hb2 - 8, -hd}, V3{xb, hb2 - 8, hd}, V3{xa, ha - 8, hd}},
                  glass);
        model_hex(m, {V3{xa, ha - 8, -hd}, V3{xb, hb2 - 8, -hd}, V3{xb, hb2 - 8, hd}, V3{xa, ha - 8, hd},
                      V3{xa, ha, -hd + 4}, V3{xb, hb2, -hd + 4}, V3{xb, hb2, hd - 4}, V3{xa, ha, hd - 4}},
                  roof);
    }
    // Floor bands, stopping short of the roof, and the curved loggia cuts of the glass front.
    for (int i = 0; i < slices; ++i) {
        float xa = -hw + 2 * hw * i / slices, xb = -hw + 2 * hw * (i + 1) / slices;
        float top = std::min(roof_h(xa), roof_h(xb)) - 16;
        for (float y = hb + 34; y < top; y += 26)
            model_box(m, {(xa + xb) / 2, y, -hd - 0.6f}, {(xb - xa) / 2, 1.2f, 0.8f}, plaza);
    }
    Rand r(7);
    for (int i = 0; i < 14; ++i) {
        float x = -hw + 20 + r.f(2 * hw - 40), y = hb + 30 + r.f(100);
        if (y > roof_h(x) - 30) continue;
        model_box(m, {x, y, -hd - 1.2f}, {7, 4, 1}, i % 3 ? plaza : lit);
    }
    return bake_standing(m, 22, 8);
}

// Bremen: the twin green spires of the cathedral behind the gabled town hall.
Image bremen() {
    Model m;
    int stone = model_mat(m, 0xa89480);
    int dark = model_mat(m, glass_dark);
    int cu = model_mat(m, copper);
    int brick = model_mat(m, 0x8a4a3a);
    int sand = model_mat(m, 0xe0d4b8);
    int lit = model_mat(m, glass_lit, 0, true);
    // Cathedral nave and the two west towers.
    model_box(m, {40, 80, 150}, {80, 80, 120}, stone);
    model_gable(m, {40, 160, 150}, 84, 124, 70, cu);
    for (float x : {-10.0f, 90.0f}) {
        model_box(m, {x, 165, 0}, {32, 165, 32}, stone);
        window_grid(m, x - 20, x + 20, 200, 300, -32, 2, 2, 10, 34, [&](int, int) { return dark; });
        model_box(m, {x, 250, -33}, {14, 16, 1}, cu);  // clock face
        for (int k = 0; k < 4; ++k) {                  // the small gables at the spire's foot
            float a = k * pi / 2;
            model_box(m, {x + std::sin(a) * 26, 342, std::cos(a) * -26}, {12, 12, 12}, stone, k * 90.0f);
        }
        pyramid(m, {x, 330, 0}, 30, 150, cu);
        model_box(m, {x, 488, 0}, {1.5f, 10, 1.5f}, model_mat(m, gold));
    }
    window_grid(m, 20, 60, 30, 150, -32, 1, 1, 24, 60, [&](int, int) { return dark; });
    // Town hall: arcaded stone front, brick upper floor, three ornate gables, copper roof.
    const float tx = -130, tz = -90;
    model_box(m, {tx, 40, tz}, {110, 40, 40}, sand);
    for (int i = 0; i < 11; ++i)
        model_box(m, {tx - 100 + i * 20.0f, 22, tz - 40.8f}, {6, 16, 1}, dark);
    model_box(m, {tx, 100, tz}, {106, 20, 38}, brick);
    window_grid(m, tx - 100, tx + 100, 86, 116, tz - 38, 9, 1, 10, 20, [&](int c, int) { return c % 3 == 1 ? lit : dark; });
    model_gable(m, {tx, 120, tz}, 108, 40, 56, cu);
    for (float gx : {-70.0f, 0.0f, 70.0f}) {
        float w = gx == 0 ? 26.0f : 20.0f, h = gx == 0 ? 96.0f : 76.0f;
        model_box(m, {tx + gx, 120 + h / 4, tz - 40}, {w, h / 4, 3}, sand);
        model_box(m, {tx + gx, 120 + h * 0.6f, tz - 40}, {w * 0.65f, h * 0.15f, 3}, sand);
        model_frustum(m, {tx + gx, 120 + h * 0.75f, tz - 40}, w * 0.45f, 0, h * 0.3f, 4, sand);
        model_box(m, {tx + gx, 120 + h * 0.3f, tz - 43.5f}, {6, 9, 0.6f}, dark);
    }
    // Roland, the town's stone knight, on his pedestal.
    model_box(m, {tx + 150, 20, tz - 60}, {10, 20, 10}, sand);
    model_frustum(m, {tx + 150, 40, tz - 60}, 6, 5, 40, 8, sand);
    model_sphere(m, {tx + 150, 86, tz - 60}, {5, 6, 5}, sand, 8);
    model_frustum(m, {tx + 150, 92, tz - 60}, 9, 0, 10, 8, cu);
    return bake_standing(m, 20, 8);
}

// Hannover: the new town hall, a long palace front with its great copper dome.
Image hannover() {
    Model m;
    int stone = model_mat(m, 0xd8cca8);
    int dark = model_mat(m, glass_dark);
    int roof = model_mat(m, ramp_of(0x2e3a44, 0x3e4c58, 0x586a76, 0x8a9aa6));
    int cu = model_mat(m, copper);
    int g = model_mat(m, gold);
    const float hw = 220, hd = 50;
    model_box(m, {0, 70, 0}, {hw, 70, hd}, stone);
    window_grid(m, -hw + 10, hw - 10, 16, 130, -hd, 18, 3, 9, 20, [&](int, int) { return dark; });
    hip_roof(m, {0, 140, 0}, hw, hd, 40, hw - 40, roof);
    // Corner pavilions.
    for (float x : {-hw + 30, hw - 30}) {
        model_box(m, {x, 90, -6}, {34, 90, hd + 6}, stone);
        window_grid(m, x - 26, x + 26, 16, 170, -hd - 6, 2, 4, 9, 20, [&](int, int) { return dark; });
        hip_roof(m, {x, 180, -6}, 36, hd + 8, 40, 4, roof);
    }
    // Central tower: square body, arched drum, tall dome, lantern.
    model_box(m, {0, 110, -10}, {56, 110, hd + 10}, stone);
    window_grid(m, -40, 40, 40, 200, -hd - 20, 3, 3, 12, 30, [&](int, int) { return dark; });
    model_frustum(m, {0, 220, -10}, 52, 52, 44, 16, stone);
    for (int k = 0; k < 7; ++k) {
        float a = pi * (0.1f + k / 6.0f * 0.8f);
        model_box(m, {std::cos(a) * 51, 244, -10 - std::sin(a) * 51}, {3.5f, 12, 3.5f}, dark);
    }
    model_sphere(m, {0, 268, -10}, {50, 96, 50}, cu, 16);
    model_frustum(m, {0, 356, -10}, 12, 12, 30, 8, stone);
    model_frustum(m, {0, 386, -10}, 14, 0, 34, 8, cu);
    model_box(m, {0, 424, -10}, {1.5f, 6, 1.5f}, g);
    return bake_standing(m, 18, 8);
}

// Dresden: the church of Our Lady, a sandstone bell of a dome over a square body with
// four corner towers, crowned by its lantern.
Image dresden() {
    Model m;
    int sand = model_mat(m, 0xd8c8a0);
    int soot = model_mat(m, 0x7a6a5a);
    int dark = model_mat(m, glass_dark);
    int g = model_mat(m, gold);
    model_frustum(m, {0, 0, 0}, 110, 110, 150, 8, sand);
    window_grid(m, -60, 60, 30, 130, -101, 3, 2, 14, 40, [&](int, int) { return dark; });
    model_frustum(m, {0, 150, 0}, 100, 92, 12, 16, soot);
    // The bell: a flared foot under the stone dome.
    model_frustum(m, {0, 162, 0}, 92, 80, 24, 16, sand);
    model_sphere(m, {0, 186, 0}, {80, 118, 80}, sand, 18);
    // Corner towers with their small caps.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            V3 b{sx * 88, 0, sz * 88};
            model_frustum(m, b, 16, 16, 220, 10, sand);
            model_frustum(m, {b.x, 220, b.z}, 19, 19, 6, 10, soot);
            model_sphere(m, {b.x, 232, b.z}, {15, 18, 15}, sand, 10);
            model_frustum(m, {b.x, 248, b.z}, 5, 0, 16, 6, soot);
        }
    // The lantern and its golden cross.
    model_frustum(m, {0, 296, 0}, 26, 24, 46, 12, sand);
    for (int k = 0; k < 4; ++k)
        model_box(m, {-13.0f + k * 9, 318, -25}, {2.5f, 12, 1}, dark);
    model_sphere(m, {0, 346, 0}, {24, 18, 24}, sand, 10);
    model_frustum(m, {0, 360, 0}, 8, 5, 18, 8, sand);
    model_box(m, {0, 392, 0}, {2, 14, 2}, g);
    model_box(m, {0, 398, 0}, {8, 2, 2}, g);
    return bake_standing(m, 10, 8);
}

// Frankfurt: the fair tower, a granite pencil with a glass cylinder and a pyramid tip.
Image frankfurt() {
    Model m;
    int granite = model_mat(m, 0xb06a5a);
    int glass = model_mat(m, glass_dark);
    int lit = model_mat(m, glass_lit, 0, true);
    int roof = model_mat(m, 0x8a4a44);
    const float hw = 50, hh = 430;
    model_box(m, {0, hh / 2, 0}, {hw, hh / 2, hw}, granite);
    Rand r(11);
    auto pick = [&](int, int) { return r.f() < 0.25f ? lit : glass; };
    window_grid(m, -hw + 6, hw - 6, 12, hh - 10, -hw, 5, 40, 10, 6, pick);
    window_grid_side(m, -hw + 6, hw - 6, 12, hh - 10, hw, 5, 40, 10, 6, pick);
    // Corner notches run up the shaft.
    for (float sx : {-1.0f, 1.0f})
        model_box(m, {sx * hw, hh / 2, -hw}, {3, hh / 2, 3}, model_mat(m, 0x7a4a40));
    model_frustum(m, {0, hh, 0}, 46, 46, 60, 16, glass);
    window_grid(m, -30, 30, hh + 6, hh + 56, -46, 4, 4, 8, 6, pick);
    model_box(m, {0, hh + 64, 0}, {hw, 4, hw}, granite);
    pyramid(m, {0, hh + 68, 0}, hw, 70, roof);
    model_box(m, {0, hh + 152, 0}, {1.5f, 16, 1.5f}, model_mat(m, 0xc8ccd4));
    return bake_standing(m, 24, 8);
}

// Darmstadt: the wedding tower with its five rounded fingers, and the Russian chapel
// with its golden onions beside it.
Image darmstadt() {
    Model m;
    int brick = model_mat(m, 0x8a4436);
    int dark = model_mat(m, glass_dark);
    int cu = model_mat(m, copper);
    int g = model_mat(m, gold);
    int white = model_mat(m, 0xece6da);
    int blue = model_mat(m, 0x4a6aa8);
    const float hw = 56, hd = 36, h = 300;
    model_box(m, {0, h / 2, 0}, {hw, h / 2, hd}, brick);
    // The long window band that turns the corner, and the clock.
    model_box(m, {0, 150, -hd - 0.8f}, {8, 60, 1}, dark);
    model_box(m, {hw + 0.8f, 230, 0}, {1, 6, hd - 6}, dark);
    model_box(m, {-hw + 12, 230, -hd - 0.8f}, {10, 6, 1}, dark);
    model_box(m, {0, 262, -hd - 1}, {11, 11, 1}, g);
    model_box(m, {0, 266, -hd - 2.2f}, {1.2f, 5, 0.4f}, dark);
    model_box(m, {3, 262, -hd - 2.2f}, {4, 1.2f, 0.4f}, dark);
    const float fh[5] = {30, 52, 70, 52, 30};
    for (int i = 0; i < 5; ++i) {
        float fw = 2 * hw / 5, cx = -hw + fw * (i + 0.5f);
        model_box(m, {cx, h + fh[i] / 2, 0}, {fw / 2 - 1.5f, fh[i] / 2, hd}, brick);
        vault(m, {cx, h + fh[i], 0}, fw / 2 - 1.5f, hd, cu);
    }
    // The chapel: white walls, blue roof, a big onion and four small ones.
    const float cx = 150, cz = -40;
    model_box(m, {cx, 40, cz}, {46, 40, 40}, white);
    window_grid(m, cx - 34, cx + 34, 30, 60, cz - 40, 3, 1, 8, 22, [&](int, int) { return dark; });
    hip_roof(m, {cx, 80, cz}, 48, 42, 20, 10, blue);
    model_box(m, {cx, 110, cz}, {16, 16, 16}, white);
    onion(m, {cx, 126, cz}, 20, g, g);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) onion(m, {cx + sx * 30, 92, cz + sz * 26}, 9, g, g);
    return bake_standing(m, 18, 8);
}

// Nuernberg: the emperor's castle on its sandstone rock: the round tower with its
// spire, the square tower, the great hall and a timber-framed house.
Image nuernberg() {
    Model m;
    int rock = model_mat(m, 0x9a5a40);
    int sand = model_mat(m, 0xd8a880);
    int tile = model_mat(m, 0x9a4030);
    int dark = model_mat(m, glass_dark);
    int plaster = model_mat(m, 0xece2cc);
    int beam = model_mat(m, 0x5a3a28);
    int green = model_mat(m, 0x4a7a3a);
    // The rock: steep stepped ledges with scrub on them.
    ledges(m, {{240, 74, 0}, {232, 68, 30}, {220, 64, 56}, {206, 60, 80}}, rock);
    int ledge = model_mat(m, 0x7a4434);
    int pale = model_mat(m, 0xb8785a);
    outcrops(m, 22, 240, 80, 74, {ledge, pale, rock}, 17);
    for (int i = 0; i < 7; ++i) model_sphere(m, {-204 + i * 66.0f, 12.0f + (i % 2) * 40, -82}, {16, 11, 8}, green, 8);
    // Curtain wall along the rock.
    model_box(m, {0, 112, -30}, {180, 30, 8}, sand);
    for (int i = 0; i < 18; ++i) model_box(m, {-170 + i * 20.0f, 146, -30}, {5, 5, 8}, sand);
    // The round tower with its steep spire.
    model_frustum(m, {-120, 80, -10}, 36, 34, 200, 16, sand);
    window_grid(m, -126, -114, 200, 260, -46, 1, 2, 8, 16, [&](int, int) { return dark; });
    model_frustum(m, {-120, 280, -10}, 40, 0, 110, 16, tile);
    // The great hall with its steep roof.
    model_box(m, {20, 130, 10}, {90, 50, 40}, sand);
    window_grid(m, -60, 100, 130, 166, -30, 6, 1, 10, 20, [&](int, int) { return dark; });
    model_gable(m, {20, 180, 10}, 94, 44, 70, tile);
    // The square tower with a hipped roof.
    model_box(m, {140, 150, 0}, {30, 70, 30}, sand);
    window_grid(m, 126, 154, 170, 206, -30, 2, 1, 8, 18, [&](int, int) { return dark; });
    hip_roof(m, {140, 220, 0}, 34, 34, 46, 2, tile);
    // A timber-framed house by the wall.
    const float hx = -30, hz = -46;
    model_box(m, {hx, 110, hz}, {40, 30, 14}, plaster);
    for (int i = 0; i < 5; ++i) model_box(m, {hx - 36 + i * 18.0f, 110, hz - 14.8f}, {1.6f, 30, 0.6f}, beam);
    for (float y : {82.0f, 110.0f, 138.0f}) model_box(m, {hx, y, hz - 14.8f}, {40, 1.6f, 0.6f}, beam);
    model_gable(m, {hx, 140, hz}, 44, 18, 40, tile);
    return bake_standing(m, 16, 8);
}

// Muenchen: the cathedral of Our Lady, red brick with two towers under green domes.
Image muenchen() {
    Model m;
    int brick = model_mat(m, 0xa8583e);
    int tile = model_mat(m, 0x8a4434);
    int dark = model_mat(m, glass_dark);
    int cu = model_mat(m, copper);
    int g = model_mat(m, gold);
    model_box(m, {0, 90, 190}, {110, 90, 170}, brick);
    window_grid_side(m, 40, 340, 40, 160, 110, 6, 1, 14, 80, [&](int, int) { return dark; });
    model_gable(m, {0, 180, 190}, 112, 172, 150, tile);
    for (float x : {-52.0f, 52.0f}) {
        model_box(m, {x, 160, 0}, {42, 160, 42}, brick);
        window_grid(m, x - 24, x + 24, 180, 300, -42, 2, 2, 10, 44, [&](int, int) { return dark; });
        model_frustum(m, {x, 320, 0}, 44, 40, 40, 8, brick);
        window_grid(m, x - 10, x + 10, 330, 350, -41, 1, 1, 8, 18, [&](int, int) { return dark; });
        model_frustum(m, {x, 360, 0}, 42, 42, 6, 8, tile);
        model_sphere(m, {x, 392, 0}, {40, 44, 40}, cu, 14);
        model_frustum(m, {x, 430, 0}, 10, 10, 18, 8, cu);
        model_sphere(m, {x, 452, 0}, {9, 9, 9}, cu, 8);
        model_frustum(m, {x, 460, 0}, 3, 0, 18, 6, g);
    }
    window_grid(m, -20, 20, 20, 130, -42, 1, 1, 28, 90, [&](int, int) { return dark; });
    return bake_standing(m, 22, 8);
}

// Trondheim region: a stave church of tarred wood, its roofs stacked in tiers with
// dragon heads on the gables and a spire on top.
Image stavechurch() {
    Model m;
    int wood = model_mat(m, 0x9a6638);
    int tar = model_mat(m, ramp_of(0x141012, 0x221c1c, 0x342a26, 0x4a3c32));
    int dark = model_mat(m, 0x1a1410);
    int gold_mat = model_mat(m, gold);
    // Arcade around the foot with its low roof.
    model_box(m, {0, 26, 0}, {110, 26, 80}, wood);
    for (int i = 0; i < 9; ++i) model_box(m, {-96 + i * 24.0f, 20, -80.8f}, {6, 12, 1}, dark);
    hip_roof(m, {0, 52, 0}, 118, 88, 30, 90, tar);
    // Nave, then two stacked tiers, each with crossing gables.
    model_box(m, {0, 100, 0}, {82, 40, 58}, wood);
    model_gable(m, {0, 140, 0}, 88, 64, 64, tar);
    gable_z(m, {0, 140, 0}, 40, 64, 64, tar);
    model_box(m, {0, 200, 0}, {42, 30, 30}, wood);
    model_gable(m, {0, 230, 0}, 48, 36, 46, tar);
    gable_z(m, {0, 230, 0}, 24, 36, 46, tar);
    model_box(m, {0, 290, 0}, {18, 20, 18}, wood);
    for (int i = 0; i < 3; ++i) model_box(m, {-10 + i * 10.0f, 290, -18.8f}, {2.5f, 8, 1}, dark);
    model_frustum(m, {0, 310, 0}, 26, 0, 110, 4, tar);
    model_box(m, {0, 426, 0}, {1.2f, 8, 1.2f}, gold_mat);
    // Dragon heads rearing from the gable ends.
    auto dragon = [&](float x, float y, float z, float dir) {
        model_panel(m, {V3{x, y, z}, V3{x + dir * 24, y + 16, z}, V3{x + dir * 30, y + 30, z}, V3{x + dir * 22, y + 22, z},
                        V3{x + dir * 6, y + 8, z}}, tar);
    };
    for (float d : {-1.0f, 1.0f}) {
        dragon(d * 86, 196, 0, d);
        dragon(d * 46, 270, 0, d);
    }
    return bake_standing(m, 26, 8);
}

// Salzburg: the white fortress on its wooded hill above the town.
Image fortress() {
    Model m;
    int hill = model_mat(m, 0x5a7a44);
    int trees = model_mat(m, 0x3a6a34);
    int rock = model_mat(m, 0x8a8678);
    int white = model_mat(m, 0xeee8da);
    int roof = model_mat(m, 0x8a4e3a);
    int grey = model_mat(m, 0x6a6e78);
    int dark = model_mat(m, glass_dark);
    ledges(m, {{270, 100, 0}, {246, 88, 56}, {214, 76, 98}}, hill);
    ledges(m, {{214, 76, 98}, {198, 66, 124}}, rock);
    outcrops(m, 8, 220, 100, 92, {rock, rock}, 23);
    Rand r(29);
    for (int i = 0; i < 18; ++i) {
        float y = 14 + r.f(70), z = -100 + y * 0.2f - 8;
        model_sphere(m, {-250 + r.f(500) * (1 - y / 300), y, z}, {14 + r.f(10), 12 + r.f(6), 10}, i % 3 ? trees : hill, 8);
    }
    // The ring wall with its bastions.
    model_box(m, {0, 150, -20}, {180, 30, 40}, white);
    for (int i = 0; i < 20; ++i) model_box(m, {-170 + i * 18.0f, 184, -60}, {5, 4, 2}, white);
    for (float x : {-176.0f, 176.0f}) {
        model_frustum(m, {x, 120, -40}, 24, 24, 90, 12, white);
        model_frustum(m, {x, 210, -40}, 28, 0, 44, 12, roof);
    }
    // The palace blocks rising behind, each with its roof.
    model_box(m, {-30, 210, 0}, {110, 60, 40}, white);
    window_grid(m, -130, 70, 180, 250, -40, 9, 2, 8, 14, [&](int, int) { return dark; });
    model_gable(m, {-30, 270, 0}, 114, 44, 44, roof);
    model_box(m, {100, 190, 20}, {50, 40, 36}, white);
    window_grid(m, 60, 140, 180, 210, -16, 3, 1, 8, 14, [&](int, int) { return dark; });
    hip_roof(m, {100, 230, 20}, 54, 40, 34, 20, roof);
    model_box(m, {-150, 200, 10}, {36, 50, 30}, white);
    hip_roof(m, {-150, 250, 10}, 40, 34, 30, 10, roof);
    // The keep and the church spire.
    model_box(m, {30, 300, 10}, {26, 40, 26}, white);
    model_frustum(m, {30, 340, 10}, 36, 0, 40, 4, grey);
    model_box(m, {-80, 290, 10}, {12, 30, 12}, white);
    model_frustum(m, {-80, 320, 10}, 16, 0, 50, 8, grey);
    return bake_standing(m, 14, 8);
}

// Sevilla: the Giralda, the cathedral's brick bell tower with its belfry stages and the
// weather-vane figure on top.
Image giralda() {
    Model m;
    int brick = model_mat(m, 0xd09464);
    int pale = model_mat(m, 0xf0dcb0);
    int panel = model_mat(m, 0xb87850);
    int dark = model_mat(m, glass_dark);
    int g = model_mat(m, gold);
    const float hw = 40, h = 320;
    model_box(m, {0, h / 2, 0}, {hw, h / 2, hw}, brick);
    // Lattice panels and paired arched windows up the shaft, front and side.
    for (int k = 0; k < 3; ++k) {
        float y = 90 + k * 80.0f;
        model_box(m, {0, y + 30, -hw - 0.8f}, {26, 26, 1}, panel);
        model_box(m, {hw + 0.8f, y + 30, 0}, {1, 26, 26}, panel);
        for (float dx : {-8.0f, 8.0f}) {
            model_box(m, {dx, y + 30, -hw - 1.6f}, {4, 12, 1}, dark);
            model_box(m, {hw + 1.6f, y + 30, dx}, {1, 12, 4}, dark);
        }
    }
    // Belfry stages, each a little narrower, pale stone with arched openings.
    model_box(m, {0, h + 6, 0}, {hw + 4, 6, hw + 4}, pale);
    model_box(m, {0, h + 42, 0}, {hw - 2, 30, hw - 2}, pale);
    for (float dx : {-20.0f, 0.0f, 20.0f}) {
        model_box(m, {dx, h + 42, -hw + 1.2f}, {6, 20, 1}, dark);
        model_box(m, {hw - 1.2f, h + 42, dx}, {1, 20, 6}, dark);
    }
    model_box(m, {0, h + 76, 0}, {hw + 2, 4, hw + 2}, pale);
    model_box(m, {0, h + 100, 0}, {hw - 10, 20, hw - 10}, pale);
    for (float dx : {-10.0f, 10.0f}) model_box(m, {dx, h + 100, -hw + 9}, {4, 13, 1}, dark);
    model_box(m, {0, h + 124, 0}, {hw - 8, 4, hw - 8}, pale);
    model_box(m, {0, h + 142, 0}, {hw - 18, 14, hw - 18}, pale);
    model_sphere(m, {0, h + 160, 0}, {hw - 18, 18, hw - 18}, panel, 10);
    model_frustum(m, {0, h + 176, 0}, 6, 4, 14, 8, pale);
    model_sphere(m, {0, h + 194, 0}, {6, 6, 6}, g, 8);
    // The vane figure: a standing woman holding a shield, turned to the wind.
    model_frustum(m, {0, h + 200, 0}, 5, 2.5f, 26, 6, g);
    model_sphere(m, {0, h + 230, 0}, {3.5f, 4, 3.5f}, g, 6);
    model_panel(m, {V3{3, h + 222, -1}, V3{18, h + 226, -1}, V3{18, h + 212, -1}, V3{4, h + 210, -1}}, g);
    return bake_standing(m, 26, 8);
}

}  // namespace

namespace {

// One part per sprite, in registration order.
constexpr void (*paint_landmarks_list[])() = {
    +[] { add_bottom("spr_elbphi", {elbphi()}); },
    +[] { add_bottom("spr_bremen", {bremen()}); },
    +[] { add_bottom("spr_fernseh", {fernseh()}); },
    +[] { add_bottom("spr_rheinturm", {rheinturm()}); },
    +[] { add_bottom("spr_hannover", {hannover()}); },
    +[] { add_bottom("spr_dresden", {dresden()}); },
    +[] { add_bottom("spr_frankfurt", {frankfurt()}); },
    +[] { add_bottom("spr_darmstadt", {darmstadt()}); },
    +[] { add_bottom("spr_nuernberg", {nuernberg()}); },
    +[] { add_bottom("spr_muenchen", {muenchen()}); },
    +[] { add_bottom("spr_stuttgart", {stuttgart()}); },
    +[] { add_bottom("spr_stavechurch", {stavechurch()}); },
    +[] { add_bottom("spr_fortress", {fortress()}); },
    +[] { add_bottom("spr_giralda", {giralda()}); },
};

}  // namespace

const int landmark_parts = int(std::size(paint_landmarks_list));

void paint_landmarks(int part) {
    if (part >= 0 && part < landmark_parts) paint_landmarks_list[part]();
}

}  // namespace art
