// The far backdrop strips of the cities, spr_sky_<feature>: 640 x 120, tiling sideways,
// transparent above the silhouette, each showing the towers, domes, bridges and hills
// that tell the place at a glance. The shapes come from skyline_kit.h.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "art/painters.h"
#include "art/skyline_kit.h"

namespace art {

namespace skyline {
namespace {

// The light of the stages the cities stand on.
constexpr Look night{0x602e6e, 0x3a2c60, 0x2a1e48, true};
constexpr Look coast{0xb2e0f0, 0x6a8aa8, 0x7a8aa0, false};
constexpr Look lake{0xc6e6ec, 0x5a88a0, 0x7a8c98, false};
constexpr Look forest{0xc4e0e2, 0x5a7a9a, 0x6a7a8a, false};
constexpr Look autumn{0xf0d6ac, 0x9a7a6a, 0x8a7a70, false};
constexpr Look snow{0xe2eefa, 0x8aa0c8, 0x8a94a8, false};
constexpr Look fjord{0xcee0e8, 0x4a5e6e, 0x6a7480, false};

void hamburg(Sky& s) {
    blocks(s, 18, 22, 1, 101, 0.2f);
    tv_tower(s, 60, 3, 1.8f, 78, 7, 8, 108, 0xc8c8c4);
    // St. Michael's: brick tower, the copper lantern and spire.
    Ramp brick = far_ramp(s, 0xa04a3a), cu = far_ramp(s, 0x5aa088);
    tower(s, 200, 8, 0, 62, brick);
    windows(s, 193, 207, 30, 60, 4, 8, 0.5f, 3, true);
    cyl(s, 200, 6, 62, 70, cu);
    dome(s, 200, 6, 70, 5, cu);
    cyl(s, 200, 3.5f, 74, 82, cu);
    cone(s, 200, 3.5f, 0, 82, 106, cu);
    blocks(s, 10, 12, 0.2f, 102, 0.35f);
    // The concert hall on its brick warehouse, the wave roof catching the light.
    Ramp wh = far_ramp(s, 0x9a4a36);
    block(s, 380, 470, 0, 40, wh, 3);
    windows(s, 381, 467, 4, 38, 3, 4, 0.12f, 9);
    Ramp gl = far_ramp(s, 0xa8c8e0);
    auto roof = [](float x) {
        float t = (x - 380) / 90;
        return 58 + 18 * (1 - t) * (1 - t) - 7 * std::fabs(std::sin(t * 3 * pi)) + 4 * t;
    };
    each_px(s, 380, 470, 40, 80, [&](int px, int row, float x, float h) {
        if (x < 380 || x > 470 || h < 40) return;
        float top = roof(x);
        if (h > top) return;
        Rgb c = h > top - 1.5f ? 0xf4f6fa : (x > 467 ? gl.c[1] : gl.c[2]);
        if (s.look.night && h < top - 2 && int(h) % 5 == 0 && (px / 3) % 3 != 0) c = window_cool;
        set(s, px, row, c);
    });
    crane(s, 540, 56, 34, 0xe8b42a);
    crane(s, 592, 50, 28, 0xd8a02a);
}

void bremen(Sky& s) {
    blocks(s, 16, 18, 1, 111, 0.2f);
    // The cathedral's two west towers with their green pyramids.
    Ramp stone = far_ramp(s, 0xa89480), cu = far_ramp(s, 0x5aa088);
    block(s, 170, 210, 0, 46, stone, 2);
    spire(s, 190, 21, 46, 60, cu);
    for (float x : {156.0f, 178.0f}) {
        tower(s, x, 7, 0, 64, stone, 2);
        windows(s, x - 6, x + 6, 40, 60, 4, 8, 0.5f, 5, true);
        spire(s, x, 7.5f, 64, 102, cu);
    }
    // The town hall with its three gables and the old windmill on the rampart.
    Ramp th = far_ramp(s, 0x8a4a3a), sand = far_ramp(s, 0xe0d4b8);
    block(s, 226, 296, 0, 34, sand, 2);
    block(s, 226, 296, 20, 34, th, 2);
    spire(s, 261, 36, 34, 50, cu);
    for (float gx : {238.0f, 261.0f, 284.0f}) {
        block(s, gx - 6, gx + 6, 34, 44 + (gx == 261 ? 6 : 0), sand, 1);
        spire(s, gx, 4, 44 + (gx == 261 ? 6 : 0), 52 + (gx == 261 ? 8 : 0), sand);
    }
    windows(s, 227, 295, 22, 33, 4, 6, 0.5f, 8);
    blocks(s, 8, 10, 0.1f, 112, 0.35f);
    Ramp mill = far_ramp(s, 0x6a6a70), sails = far_ramp(s, 0xe8e4dc);
    cone(s, 470, 12, 7, 0, 44, mill);
    dome(s, 470, 7, 44, 6, far_ramp(s, 0x4a4a50));
    for (int k = 0; k < 4; ++k) {
        float a = pi / 4 + k * pi / 2;
        line_h(s, 470, 48, 470 + std::cos(a) * 30, 48 + std::sin(a) * 30, 2.4f, sails.c[2]);
    }
    lamp(s, 470, 48, sails.c[3]);
    gables(s, 520, 630, 0, 26, 14, {0x8a4a3a, 0xd8c8a0, 0x6a6a7a}, 1, 7);
}

void berlin(Sky& s) {
    blocks(s, 16, 22, 1, 121, 0.2f);
    // The television tower: shaft, steel ball with its lit ring, red and white mast.
    Ramp con = far_ramp(s, 0xd0cec8), steel = far_ramp(s, 0xc0c8d8);
    cone(s, 160, 3.4f, 2.2f, 0, 80, con);
    ball(s, 160, 88, 10, steel);
    if (s.look.night)
        for (float x = 151; x <= 169; x += 2) lamp(s, x, 86, window_warm);
    cone(s, 160, 1.8f, 1.4f, 97, 104, con);
    for (int i = 0; i < 4; ++i)
        cyl(s, 160, 1, 104 + i * 3.0f, 107 + i * 3.0f, i % 2 ? far_ramp(s, 0xeeeeea) : far_ramp(s, 0xd0342e));
    if (s.look.night) lamp(s, 160, 116, lamp_red);
    // The Brandenburg Gate with its quadriga.
    Ramp sand = far_ramp(s, 0xd8ccb0);
    block(s, 318, 366, 36, 44, sand, 1);
    block(s, 334, 350, 44, 48, sand, 1);
    for (int i = 0; i < 6; ++i) block(s, 319 + i * 9.0f, 321 + i * 9.0f, 0, 36, sand, 0.5f);
    block(s, 312, 318, 0, 32, sand, 1);
    block(s, 366, 372, 0, 32, sand, 1);
    Ramp cu = far_ramp(s, 0x5aa088);
    poly_h(s, {{336, 48}, {340, 54}, {346, 54}, {348, 48}}, cu.c[2]);
    line_h(s, 342, 54, 342, 58, 1, cu.c[2]);
    // The parliament with its glass dome.
    Ramp rs = far_ramp(s, 0xc8bca0);
    block(s, 420, 500, 0, 38, rs, 2);
    for (float x : {424.0f, 496.0f}) tower(s, x, 5, 0, 46, rs, 1);
    block(s, 446, 474, 38, 42, rs, 1);
    windows(s, 421, 499, 6, 36, 4, 7, 0.5f, 12);
    Ramp gl = s.look.night ? ramp_of(0x6a6a9a, 0x9a9ac8, 0xd8d0f0, 0xfff4d0) : far_ramp(s, 0xa8c8e0);
    dome(s, 460, 12, 42, 13, gl);
    blocks(s, 8, 12, 0.15f, 122, 0.35f);
    // The radio tower at the fair grounds.
    Ramp fk = far_ramp(s, 0x8a8e98);
    lattice(s, 590, 0, 96, [](float t) { return 1.2f + 8 * (1 - t) * (1 - t); }, 0.12f, {0.62f}, fk);
    if (s.look.night) lamp(s, 590, 97, lamp_red);
}

void hannover(Sky& s) {
    tree_line(s, 20, 12, mix(0x3a7a44, s.look.haze, 0.4f), true, 31);
    blocks(s, 14, 16, 0.8f, 131, 0);
    // The new town hall: palace front, corner pavilions, the great copper dome.
    Ramp stone = far_ramp(s, 0xd8cca8), roof = far_ramp(s, 0x4a5864), cu = far_ramp(s, 0x5aa088);
    block(s, 110, 230, 0, 34, stone, 2);
    windows(s, 111, 229, 4, 32, 4, 7, 0.6f, 14);
    poly_h(s, {{110, 34}, {230, 34}, {224, 40}, {116, 40}}, roof.c[1]);
    for (float x : {118.0f, 222.0f}) {
        tower(s, x, 8, 0, 42, stone, 2);
        spire(s, x, 9, 42, 50, roof);
    }
    tower(s, 170, 13, 0, 52, stone, 2);
    cyl(s, 170, 12, 52, 60, stone);
    lathe(s, 170, 60, 86, [](float h) { float t = (h - 60) / 26; return 12 * std::sqrt(std::max(0.0f, 1 - t * t * t)); }, cu);
    cyl(s, 170, 2.5f, 86, 92, stone);
    cone(s, 170, 2.5f, 0, 92, 99, cu);
    // The market church: a square brick tower with a steep spire and four gables.
    Ramp brick = far_ramp(s, 0x9a4a36);
    tower(s, 340, 9, 0, 62, brick, 2);
    windows(s, 332, 348, 40, 60, 5, 8, 0.5f, 15, true);
    for (float d : {-6.0f, 6.0f}) spire(s, 340 + d, 4, 62, 68, brick);
    spire(s, 340, 8, 62, 100, far_ramp(s, 0x3a4048));
    // The telecommunication tower.
    tv_tower(s, 490, 4, 2.5f, 86, 6, 6, 112, 0xd0d0cc);
    gables(s, 380, 460, 0, 16, 10, {0xd8c8a0, 0xc8a088, 0xe0d8c8}, 0, 16);
}

void dresden(Sky& s) {
    blocks(s, 18, 16, 1, 141, 0.2f);
    Ramp sand = far_ramp(s, 0xd8c8a0), soot = far_ramp(s, 0x8a7a6a), cu = far_ramp(s, 0x5aa088);
    // The church of Our Lady: its bell-shaped stone dome and lantern, corner towers.
    block(s, 122, 178, 0, 40, sand, 2);
    windows(s, 123, 177, 6, 38, 6, 10, 0.5f, 17, true);
    for (float x : {124.0f, 176.0f}) {
        cyl(s, x, 4, 40, 54, sand);
        dome(s, x, 4, 54, 4, soot);
    }
    lathe(s, 150, 40, 86, [](float h) {
        float t = (h - 40) / 46;
        return 24 * (t < 0.15f ? 1 - t * 0.9f : std::sqrt(std::max(0.0f, 1 - std::pow((t - 0.15f) / 0.85f, 2.0f))) * 0.87f);
    }, sand);
    cyl(s, 150, 4.5f, 84, 94, sand);
    dome(s, 150, 4.5f, 94, 4, sand);
    cone(s, 150, 1.5f, 0.6f, 98, 106, far_ramp(s, 0xe8c040));
    // The court church's openwork tower and the opera's arched front.
    Ramp hk = far_ramp(s, 0xd0c098);
    block(s, 238, 300, 0, 34, hk, 2);
    tower(s, 256, 8, 34, 60, hk, 1);
    tower(s, 256, 6, 60, 74, hk, 1);
    tower(s, 256, 4, 74, 86, hk, 1);
    dome(s, 256, 4, 86, 4, cu);
    cone(s, 256, 1.5f, 0, 90, 100, cu);
    windows(s, 240, 298, 6, 32, 4, 7, 0.5f, 18);
    block(s, 316, 372, 0, 30, sand, 2);
    lathe(s, 344, 30, 44, [](float h) { float t = (h - 30) / 14; return 26 * std::sqrt(std::max(0.0f, 1 - t * t)); }, soot);
    block(s, 338, 350, 30, 48, sand, 1);
    windows(s, 318, 370, 4, 28, 5, 8, 0.6f, 19, true);
    // The Elbe and the old bridge's arches.
    water(s, 14);
    arches(s, 400, 630, 26, 9, 16, far_ramp(s, 0xb8a888));
    if (s.look.night)
        for (float x = 402; x < 630; x += 10) lamp(s, x, 28, window_warm);
}

void frankfurt(Sky& s) {
    blocks(s, 20, 26, 1, 151, 0.25f);
    Ramp granite = far_ramp(s, 0xb06a5a), glass = far_ramp(s, 0x5a6a84), bank = far_ramp(s, 0x8aa8c8);
    // The fair tower: a granite pencil with its glass drum and pyramid.
    tower(s, 110, 8, 0, 88, granite, 2);
    windows(s, 103, 117, 4, 86, 3, 4, 0.35f, 21);
    cyl(s, 110, 7, 88, 96, glass);
    spire(s, 110, 8, 96, 110, granite);
    // The bank tower with its masts, the glass cylinder with its antenna, the twin towers.
    poly_h(s, {{180, 0}, {180, 104}, {188, 108}, {196, 104}, {196, 0}}, glass.c[2]);
    block(s, 196, 200, 0, 104, glass, 4);
    for (float x : {183.0f, 193.0f}) line_h(s, x, 104, x, 116, 0.8f, glass.c[3]);
    windows(s, 181, 199, 4, 102, 3, 4, 0.35f, 22);
    cyl(s, 236, 9, 0, 94, glass);
    cyl(s, 236, 5, 94, 98, glass);
    line_h(s, 236, 98, 236, 112, 0.8f, glass.c[3]);
    windows(s, 228, 244, 4, 92, 3, 4, 0.35f, 23);
    for (float x : {276.0f, 300.0f}) {
        block(s, x - 9, x + 9, 0, 80, bank, 3);
        windows(s, x - 8, x + 8, 4, 78, 3, 4, 0.3f, uint32_t(x));
    }
    if (s.look.night) for (float x : {110.0f, 188.0f, 236.0f}) lamp(s, x, x == 110 ? 111 : 117, lamp_red);
    // The cathedral's red sandstone spire in the old town.
    Ramp red = far_ramp(s, 0xa8584a);
    tower(s, 390, 7, 0, 52, red, 2);
    tower(s, 390, 5, 52, 62, red, 1);
    dome(s, 390, 5, 62, 4, red);
    cone(s, 390, 2, 0, 66, 80, red);
    blocks(s, 10, 14, 0.15f, 152, 0.35f);
    tv_tower(s, 500, 4, 2.4f, 84, 9, 8, 116, 0xc8c8c8);
    tower(s, 570, 8, 0, 72, glass, 2);
    windows(s, 563, 577, 4, 70, 3, 4, 0.35f, 24);
}

void duesseldorf(Sky& s) {
    blocks(s, 16, 18, 1, 161, 0.2f);
    // The Rhine tower with its light clock.
    Ramp con = far_ramp(s, 0xd2cec6), pod = far_ramp(s, 0x7a8494);
    cone(s, 150, 4, 2, 0, 84, con);
    lathe(s, 150, 82, 94, [](float h) { float t = (h - 82) / 12; return t < 0.5f ? 2 + t * 16 : 10 - (t - 0.5f) * 8; }, pod);
    if (s.look.night)
        for (float x = 142; x <= 158; x += 2) lamp(s, x, 89, window_warm);
    cone(s, 150, 1.4f, 0.5f, 94, 115, far_ramp(s, 0xeeeeea));
    for (float h = 8; h < 80; h += 4.5f) lamp(s, 150, h, s.look.night ? Rgb(0xffe080) : con.c[1]);
    if (s.look.night) lamp(s, 150, 116, lamp_red);
    // The crooked houses by the harbour: white, brick and silver.
    const Rgb cols[3] = {0xf0ece4, 0xa04a3a, 0xb8c0cc};
    for (int k = 0; k < 3; ++k) {
        float x0 = 200 + k * 28.0f;
        Ramp rp = far_ramp(s, cols[k]);
        each_px(s, x0, x0 + 24, 0, 50, [&](int px, int row, float x, float h) {
            float t = (x - x0) / 24;
            if (t < 0 || t > 1) return;
            float top = 36 + k * 3 + 6 * std::sin(t * pi * 1.5f + k) + 2 * std::sin(h * 0.4f);
            float lean = 2.5f * std::sin(h * 0.12f + k);
            if (h > top || x < x0 + lean || x > x0 + 24 + lean * 0.5f) return;
            set(s, px, row, t < 0.3f ? rp.c[3] : t < 0.75f ? rp.c[2] : rp.c[1]);
        });
        windows(s, x0 + 3, x0 + 20, 4, 30, 4, 6, 0.5f, uint32_t(40 + k), true);
    }
    blocks(s, 8, 10, 0.15f, 162, 0.35f);
    // The harp bridge over the Rhine.
    water(s, 14);
    stayed_bridge(s, 26, {440, 560}, 70, 0xe8e8e2, 44);
}

void darmstadt(Sky& s) {
    hills(s, 40, {8, 5, 0, 0}, {2, 5, 0, 0}, mix(0x3a6a44, s.look.haze, 0.3f));
    tree_line(s, 26, 12, mix(0x2e6a38, s.look.haze, 0.3f), false, 41);
    blocks(s, 12, 12, 0.6f, 171, 0);
    // The artists' hill with the wedding tower and its five fingers.
    Ramp hill = far_ramp(s, 0x3a6a3a);
    poly_h(s, {{110, 0}, {150, 30}, {180, 38}, {270, 38}, {300, 24}, {330, 0}}, hill.c[1]);
    const float b = 36;
    Ramp brick = far_ramp(s, 0x8a4436), cu = far_ramp(s, 0x5aa088);
    tower(s, 200, 11, b - 10, b + 62, brick, 3);
    block(s, 198, 202, b + 16, b + 44, far_ramp(s, 0x2a3040), 0);
    const float fh[5] = {4, 8, 11, 8, 4};
    for (int i = 0; i < 5; ++i) {
        float x0 = 189 + i * 4.4f;
        block(s, x0 + 0.2f, x0 + 4, b + 62, b + 62 + fh[i], brick, 1);
        dome(s, x0 + 2.1f, 2.1f, b + 62 + fh[i], 2.2f, cu);
    }
    // The Russian chapel's golden onions beside it.
    Ramp white = far_ramp(s, 0xece6da), g = far_ramp(s, 0xe8c040), blue = far_ramp(s, 0x4a6aa8);
    block(s, 230, 254, b - 6, b + 16, white, 2);
    spire(s, 242, 13, b + 16, b + 22, blue);
    tower(s, 242, 4, b + 20, b + 28, white, 1);
    onion(s, 242, 4.5f, b + 28, g);
    for (float x : {232.0f, 252.0f}) onion(s, x, 2.5f, b + 18, g);
    // The tall Ludwig column on its square and the palace.
    Ramp sand = far_ramp(s, 0xc8b8a0);
    block(s, 410, 426, 0, 14, sand, 1);
    cyl(s, 418, 2.5f, 14, 84, sand);
    block(s, 414, 422, 84, 86, sand, 0);
    cyl(s, 418, 1.5f, 86, 92, far_ramp(s, 0x5a7a6a));
    block(s, 460, 560, 0, 30, sand, 2);
    windows(s, 461, 559, 4, 28, 5, 7, 0.5f, 43);
    poly_h(s, {{460, 30}, {560, 30}, {554, 36}, {466, 36}}, far_ramp(s, 0x5a5a64).c[1]);
    tower(s, 510, 6, 30, 50, sand, 1);
    onion(s, 510, 4, 50, cu);
}

void nuernberg(Sky& s) {
    // The castle rock rising over the old town.
    Ramp rock = far_ramp(s, 0xb0704e), sand = far_ramp(s, 0xc89070), tile = far_ramp(s, 0x9a4030);
    poly_h(s, {{60, 0}, {90, 30}, {120, 44}, {250, 46}, {280, 30}, {310, 0}}, rock.c[2]);
    poly_h(s, {{250, 46}, {280, 30}, {310, 0}, {270, 0}}, rock.c[1]);
    block(s, 110, 260, 44, 56, sand, 2);
    for (float x = 111; x < 259; x += 5) block(s, x, x + 2, 56, 58, sand, 0);
    cyl(s, 140, 8, 44, 86, sand);
    cone(s, 140, 9, 0, 86, 108, tile);
    block(s, 170, 230, 56, 70, sand, 2);
    poly_h(s, {{168, 70}, {232, 70}, {200, 84}}, tile.c[2]);
    poly_h(s, {{200, 84}, {232, 70}, {214, 70}}, tile.c[1]);
    tower(s, 246, 7, 44, 80, sand, 2);
    spire(s, 246, 8, 80, 92, tile);
    windows(s, 172, 228, 58, 68, 6, 6, 0.4f, 51, true);
    // Timber-framed gables, St. Lorenz's twin spires, a round tower of the city wall.
    gables(s, 0, 640, 0, 18, 12, {0xece2cc, 0xd8b890, 0xe8d8c0, 0xc89878}, 0, 52);
    Ramp red = far_ramp(s, 0xb8684a);
    block(s, 404, 452, 0, 46, red, 2);
    for (float x : {412.0f, 444.0f}) {
        tower(s, x, 7, 0, 66, red, 2);
        cone(s, x, 7, 0, 66, 102, red);
        for (float h = 72; h < 98; h += 6) lamp(s, x - 1, h, red.c[0]);
    }
    Ramp wall = far_ramp(s, 0xb87856);
    for (float x : {560.0f, 340.0f}) {
        cyl(s, x, 9, 0, 52, wall);
        cone(s, x, 10, 0, 52, 72, tile);
    }
}

void muenchen(Sky& s) {
    hills(s, 62, {18, 8, 4, 0}, {3, 7, 13, 0}, mix(0x8aa0c8, s.look.haze, 0.25f), true, 66);
    blocks(s, 14, 16, 0.7f, 181, 0);
    // The cathedral's two brick towers under their green domes.
    Ramp brick = far_ramp(s, 0xa8583e), cu = far_ramp(s, 0x5aa088), tile = far_ramp(s, 0x8a4434);
    poly_h(s, {{150, 40}, {236, 40}, {226, 62}, {160, 62}}, tile.c[1]);
    block(s, 150, 236, 0, 40, brick, 2);
    for (float x : {170.0f, 214.0f}) {
        tower(s, x, 9, 0, 76, brick, 2);
        windows(s, x - 8, x + 8, 44, 72, 5, 10, 0.6f, uint32_t(x), true);
        cyl(s, x, 8.5f, 76, 80, brick);
        lathe(s, x, 80, 96, [](float h) { float t = (h - 80) / 16; return 8.5f * std::sqrt(std::max(0.0f, 1 - t * t)) * (1 + 0.15f * std::sin(t * pi)); }, cu);
        cyl(s, x, 2, 94, 99, cu);
        cone(s, x, 1.5f, 0, 99, 106, far_ramp(s, 0xe8c040));
    }
    // The town hall's Gothic tower.
    Ramp hall = far_ramp(s, 0x8a8a80);
    block(s, 260, 320, 0, 36, hall, 2);
    tower(s, 290, 6, 36, 78, hall, 2);
    spire(s, 290, 6, 78, 90, hall);
    windows(s, 261, 319, 4, 34, 4, 6, 0.5f, 61);
    // The Olympic tower and the tent roof.
    tv_tower(s, 430, 3.5f, 2.5f, 84, 8, 7, 118, 0xd0d0cc);
    Ramp tent = far_ramp(s, 0xa8c8dc);
    each_px(s, 460, 580, 0, 40, [&](int px, int row, float x, float h) {
        float t = (x - 460) / 120;
        if (t < 0 || t > 1) return;
        float top = 14 + 20 * std::fabs(std::sin(t * pi * 2.5f)) * (1 - t * 0.4f);
        if (h > top) return;
        set(s, px, row, h > top - 1.2f ? tent.c[3] : ((px + row) % 3 == 0 ? tent.c[1] : tent.c[2]));
    });
    for (float x : {470.0f, 510.0f, 550.0f}) line_h(s, x, 0, x - 4, 36, 0.8f, tent.c[0]);
}

void stuttgart(Sky& s) {
    hills(s, 44, {12, 6, 3, 0}, {2, 5, 11, 0}, s.look.hills);
    if (s.look.night) {
        Rand r(191);
        for (int i = 0; i < 140; ++i) {
            float x = r.f(float(sw)), h = r.f(44);
            lamp(s, x, h, window_warm);
        }
    }
    blocks(s, 10, 14, 0.2f, 192, 0.35f);
    // The station tower with the turning star on its roof.
    Ramp st = far_ramp(s, 0xb8b0a0);
    block(s, 120, 200, 0, 24, st, 2);
    tower(s, 170, 9, 0, 78, st, 2);
    windows(s, 162, 178, 10, 76, 4, 8, 0.35f, 193);
    Ramp star = s.look.night ? ramp_of(0xd8e0f0) : far_ramp(s, 0xe0e4ea);
    cyl(s, 170, 0.8f, 78, 82, star);
    each_px(s, 162, 178, 82, 98, [&](int px, int row, float x, float h) {
        float dx = x - 170, dh = h - 90, d = std::hypot(dx, dh);
        if (std::fabs(d - 7) < 0.7f) { set(s, px, row, star.c[3]); return; }
        for (int k = 0; k < 3; ++k) {
            float a = pi / 2 + k * 2 * pi / 3;
            float along = dx * std::cos(a) + dh * std::sin(a), across = -dx * std::sin(a) + dh * std::cos(a);
            if (along > 0 && along < 7 && std::fabs(across) < 0.7f + (7 - along) * 0.12f) set(s, px, row, star.c[3]);
        }
    });
    // The first concrete television tower, on its wooded hill.
    tv_tower(s, 450, 5, 2.5f, 90, 6, 9, 118, 0xd6d2c8);
    for (float x : {300.0f, 340.0f, 560.0f}) {
        Ramp g = far_ramp(s, 0x5a6a84);
        tower(s, x, 6, 0, 48, g, 2);
        windows(s, x - 5, x + 5, 4, 46, 3, 4, 0.4f, uint32_t(x));
    }
}

void oeresund(Sky& s) {
    // Low land across the strait, the wind farm and the twisting tower far off.
    hills(s, 20, {3, 2, 0, 0}, {2, 5, 0, 0}, mix(0x5a8a6a, s.look.haze, 0.45f));
    Ramp far = far_ramp(s, 0xe0e4ea, 0.3f);
    for (int k = 0; k < 9; ++k) {
        float x = 400 + k * 12.0f;
        block(s, x - 0.5f, x + 0.5f, 14, 34, far, 0);
        int a = k * 40;
        for (int b = 0; b < 3; ++b) {
            float ang = (a + b * 120) * pi / 180;
            line_h(s, x, 34, x + std::cos(ang) * 7, 34 + std::sin(ang) * 7, 0.7f, far.c[3]);
        }
    }
    for (int k = 0; k < 9; ++k) block(s, 590 + (k % 2), 598 + (k % 2), 20 + k * 3.0f, 23 + k * 3.0f, far, 1);
    water(s, 18);
    stayed_bridge(s, 30, {150, 330}, 84, 0xe8e8e2, 80);
    // A ship passing under the bridge.
    Ramp hull = far_ramp(s, 0x2a3a5a), white = far_ramp(s, 0xecece6);
    poly_h(s, {{232, 14}, {290, 14}, {286, 8}, {236, 8}}, hull.c[2]);
    block(s, 240, 256, 14, 22, white, 1);
    block(s, 262, 284, 14, 18, far_ramp(s, 0xc8502a), 1);
}

void kopenhagen(Sky& s) {
    blocks(s, 16, 18, 1, 201, 0.2f);
    Ramp cu = far_ramp(s, 0x5aa088), brick = far_ramp(s, 0x9a5a44), g = far_ramp(s, 0xe8c040);
    // The Church of Our Saviour and its corkscrew spire with the gold stair.
    tower(s, 120, 8, 0, 58, brick, 2);
    windows(s, 113, 127, 30, 56, 4, 8, 0.5f, 202, true);
    cone(s, 120, 7, 0.5f, 58, 108, far_ramp(s, 0x3a3a44));
    for (float h = 58; h < 104; h += 0.5f) {
        float r = 7 - 6.5f * (h - 58) / 50;
        float a = (h - 58) * 0.55f;
        if (std::sin(a) > -0.2f) lamp(s, 120 + std::cos(a) * r, h, g.c[3]);
    }
    // The palace tower with its crowns, and the stock exchange's dragon-tail spire.
    Ramp pal = far_ramp(s, 0xd0c8b8);
    block(s, 210, 290, 0, 34, pal, 2);
    windows(s, 211, 289, 4, 32, 4, 6, 0.5f, 203);
    tower(s, 250, 8, 34, 62, pal, 2);
    cyl(s, 250, 6, 62, 70, cu);
    dome(s, 250, 6, 70, 4, cu);
    cone(s, 250, 2.5f, 0, 74, 100, cu);
    for (float d : {-2.0f, 0.0f, 2.0f}) lamp(s, 250 + d, 88, g.c[3]);
    Ramp bors = far_ramp(s, 0x9a5a44);
    block(s, 306, 380, 0, 22, bors, 2);
    spire(s, 343, 37, 22, 28, cu);
    for (float h = 28; h < 62; h += 1) {
        float w = 2.4f * (1 - (h - 28) / 34);
        float o = std::sin((h - 28) * 0.7f) * w;
        lamp(s, 343 + o, h, cu.c[2]);
        lamp(s, 343 - o, h, cu.c[1]);
    }
    // The harbour's painted houses, and the marble church dome.
    gables(s, 400, 560, 0, 22, 10, {0xe8b040, 0xc8503a, 0x4a7ab8, 0xe8d8b0, 0xd87a3a}, 0, 204);
    for (float x : {420.0f, 470.0f, 530.0f}) line_h(s, x, 4, x, 50, 0.7f, far_ramp(s, 0x6a5a4a).c[1]);
    block(s, 582, 618, 0, 40, far_ramp(s, 0xe0dcd0), 2);
    cyl(s, 600, 15, 40, 46, far_ramp(s, 0xe0dcd0));
    dome(s, 600, 15, 46, 18, cu);
    cyl(s, 600, 2, 64, 70, cu);
}

void malmoe(Sky& s) {
    water(s, 14);
    stayed_bridge(s, 24, {450, 560}, 50, 0xe8e8e2, 46);
    blocks(s, 14, 16, 0.8f, 211, 0.2f);
    // The twisting tower: nine cubes, each turned a little more than the one below.
    Ramp wt = far_ramp(s, 0xe0e4ea), gl = far_ramp(s, 0x6a88a8);
    for (int k = 0; k < 9; ++k) {
        float h0 = 8 + k * 11.0f, h1 = h0 + 10;
        float split = 190 + (k * 1.9f);
        block(s, 186, 206, h0, h1, wt, 0);
        block(s, split, 206, h0, h1, gl, 1);
        if (s.look.night) windows(s, 187, 205, h0, h1, 3, 3, 0.45f, uint32_t(212 + k));
    }
    line_h(s, 207, 8, 207 - 3, 107, 1.4f, wt.c[3]);
    // St. Peter's church and the town hall.
    Ramp brick = far_ramp(s, 0x9a5a44), cu = far_ramp(s, 0x5aa088);
    block(s, 90, 140, 0, 30, brick, 2);
    tower(s, 104, 7, 0, 60, brick, 2);
    cyl(s, 104, 5, 60, 66, cu);
    cone(s, 104, 4, 0, 66, 86, cu);
    gables(s, 260, 350, 0, 18, 12, {0xd8c8a0, 0x9a5a44, 0xe8e0d0}, 1, 213);
    blocks(s, 6, 8, 0.1f, 214, 0.35f);
}

void aarhus(Sky& s) {
    blocks(s, 14, 16, 0.8f, 221, 0);
    // The cathedral's tall spire.
    Ramp wall = far_ramp(s, 0xe0d8c8), cu = far_ramp(s, 0x5aa088);
    block(s, 140, 200, 0, 32, wall, 2);
    tower(s, 150, 8, 0, 58, wall, 2);
    spire(s, 150, 9, 58, 108, cu);
    poly_h(s, {{160, 32}, {200, 32}, {196, 44}, {164, 44}}, cu.c[1]);
    // The art museum's cube with the rainbow walkway on its roof.
    Ramp mus = far_ramp(s, 0xb0503a);
    block(s, 290, 350, 0, 60, mus, 3);
    const Rgb rainbow[6] = {0xe84a3a, 0xf0943a, 0xf0d84a, 0x4ab85a, 0x3a7ae8, 0x8a4ad8};
    each_px(s, 286, 354, 58, 76, [&](int px, int row, float x, float h) {
        float ex = (x - 320) / 32, ey = (h - 66) / 5;
        float d = ex * ex + ey * ey;
        if (d > 1 || d < 0.62f) return;
        int k = std::clamp(int((std::atan2(ey, ex) + pi) / (2 * pi) * 6), 0, 5);
        set(s, px, row, mix(rainbow[k], s.look.haze, 0.2f));
    });
    // The iceberg flats on the harbour front, and the cranes.
    Ramp ice = far_ramp(s, 0xf4f6f8), blue = far_ramp(s, 0x6a9ac8);
    const float peaks[6][2] = {{440, 60}, {468, 46}, {490, 70}, {514, 52}, {536, 64}, {556, 44}};
    for (int i = 0; i < 6; ++i) {
        float x = peaks[i][0], h = peaks[i][1];
        poly_h(s, {{x - 16, 0}, {x - 10, h - 8}, {x, h}, {x + 16, h - 12}, {x + 16, 0}}, ice.c[2]);
        poly_h(s, {{x, h}, {x + 16, h - 12}, {x + 16, 0}, {x + 4, 0}}, ice.c[1]);
        block(s, x - 6, x - 2, 2, h - 14, blue, 0);
    }
    water(s, 10);
    crane(s, 600, 58, 30, 0xd8d8d2);
    crane(s, 50, 50, 26, 0xe8b42a);
}

void goeteborg(Sky& s) {
    blocks(s, 14, 16, 1, 231, 0.2f);
    // The Lipstick: red and white tower with its red top.
    Ramp red = far_ramp(s, 0xc83a32), white = far_ramp(s, 0xe8e8e4);
    block(s, 150, 166, 0, 76, white, 2);
    for (float h = 4; h < 76; h += 6) block(s, 150, 166, h, h + 2, red, 2);
    block(s, 151, 165, 76, 90, red, 2);
    if (s.look.night) windows(s, 151, 165, 4, 74, 3, 6, 0.4f, 232);
    // The church on the hill with its square tower.
    Ramp hill = far_ramp(s, 0x4a5a4a), brick = far_ramp(s, 0x8a4a3a);
    poly_h(s, {{40, 0}, {60, 30}, {100, 36}, {130, 20}, {140, 0}}, hill.c[1]);
    block(s, 70, 110, 34, 50, brick, 2);
    tower(s, 80, 6, 34, 78, brick, 2);
    spire(s, 80, 7, 78, 96, far_ramp(s, 0x3a4a44));
    // The shipyard's great gantry crane.
    Ramp gant = far_ramp(s, 0xc83a32);
    block(s, 226, 230, 0, 70, gant, 1);
    block(s, 274, 278, 0, 70, gant, 1);
    block(s, 220, 284, 70, 76, gant, 1);
    if (s.look.night) for (float x = 222; x < 284; x += 8) lamp(s, x, 77, lamp_red);
    // The suspension bridge over the river mouth.
    water(s, 14);
    Ramp br = far_ramp(s, 0xe0dcd4);
    each_px(s, 320, 640, 30, 33, [&](int px, int row, float x, float h) {
        if (x >= 320 && h >= 30 && h <= 33) set(s, px, row, h > 32 ? br.c[3] : br.c[1]);
    });
    for (float x : {400.0f, 560.0f}) {
        block(s, x - 4, x - 2, 0, 94, br, 1);
        block(s, x + 2, x + 4, 0, 94, br, 1);
        block(s, x - 4, x + 4, 80, 83, br, 1);
        block(s, x - 4, x + 4, 50, 52, br, 1);
        if (s.look.night) lamp(s, x - 3, 95, lamp_red), lamp(s, x + 3, 95, lamp_red);
    }
    cable(s, 400, 94, 560, 94, 60, br.c[3]);
    cable(s, 330, 34, 400, 94, -8, br.c[3]);
    cable(s, 560, 94, 630, 34, -8, br.c[3]);
    for (float x = 408; x < 556; x += 8) {
        float t = (x - 400) / 160;
        line_h(s, x, 33, x, 94 - 60 * 4 * t * (1 - t), 0.5f, br.c[2]);
    }
    if (s.look.night) for (float x = 322; x < 638; x += 6) lamp(s, x, 34, window_warm);
}

void stockholm(Sky& s) {
    blocks(s, 14, 16, 1, 241, 0.2f);
    // The city hall: long brick hall and its tower with the three golden crowns.
    Ramp brick = far_ramp(s, 0xa0503a), g = far_ramp(s, 0xe8c040), cu = far_ramp(s, 0x5aa088);
    block(s, 100, 200, 0, 34, brick, 2);
    poly_h(s, {{100, 34}, {200, 34}, {196, 40}, {104, 40}}, cu.c[1]);
    windows(s, 101, 199, 4, 32, 5, 7, 0.4f, 242, true);
    tower(s, 184, 8, 0, 86, brick, 2);
    windows(s, 177, 191, 60, 84, 4, 8, 0.5f, 243, true);
    cone(s, 184, 5, 2, 86, 96, cu);
    for (float d : {-3.0f, 0.0f, 3.0f}) {
        block(s, 183 + d, 185 + d, 98, 100, g, 0);
        lamp(s, 184 + d, 101, g.c[3]);
    }
    cyl(s, 184, 0.6f, 96, 98, g);
    // Riddarholmen church's openwork iron spire.
    Ramp iron = far_ramp(s, 0x5a5e6a);
    block(s, 270, 310, 0, 36, brick, 2);
    tower(s, 290, 7, 0, 56, brick, 2);
    lattice(s, 290, 56, 106, [](float t) { return 6.5f * (1 - t) + 0.3f; }, 0.0f, {0.3f, 0.55f}, iron);
    blocks(s, 8, 10, 0.1f, 244, 0.35f);
    // The Kaknaes tower and the great white globe of the arena.
    Ramp con = far_ramp(s, 0x9a9890);
    block(s, 460, 476, 0, 100, con, 3);
    block(s, 458, 478, 100, 112, con, 3);
    if (s.look.night) lamp(s, 468, 113, lamp_red), windows(s, 459, 477, 101, 111, 3, 3, 0.6f, 245);
    ball(s, 580, 34, 28, far_ramp(s, 0xf0f0ec));
}

void stavanger(Sky& s) {
    hills(s, 70, {20, 10, 4, 0}, {3, 7, 14, 0}, mix(0x4a5e6e, s.look.haze, 0.2f), true, 84);
    // The Pulpit Rock: a square-cut plateau jutting from the mountainside, sheer below.
    Ramp rock = far_ramp(s, 0x5a5c5e, 0.05f);
    poly_h(s, {{60, 0}, {100, 60}, {130, 96}, {150, 88}, {160, 82}, {236, 82}, {240, 76}, {234, 60}, {238, 36}, {250, 0}},
           rock.c[2]);
    poly_h(s, {{236, 82}, {240, 76}, {234, 60}, {238, 36}, {250, 0}, {222, 0}, {226, 40}, {222, 70}}, rock.c[1]);
    poly_h(s, {{160, 82}, {236, 82}, {234, 79}, {162, 79}}, rock.c[3]);
    for (float h = 66; h > 10; h -= 9) line_h(s, 226, h, 238, h - 2, 0.7f, rock.c[0]);
    water(s, 14);
    // The three swords planted in the rock by the fjord.
    Ramp sword = far_ramp(s, 0x6a6e76);
    for (int k = 0; k < 3; ++k) {
        float x = 360 + k * 16.0f, top = 84 + (k == 1 ? 10 : 0);
        block(s, x - 1.5f, x + 1.5f, 10, top - 16, sword, 1);
        poly_h(s, {{x - 1.5f, 10}, {x, 4}, {x + 1.5f, 10}}, sword.c[2]);
        block(s, x - 6, x + 6, top - 16, top - 13, sword, 1);
        block(s, x - 1, x + 1, top - 13, top - 2, sword, 0);
        ball(s, x, top - 1, 2, sword);
    }
    // An oil platform out at sea: legs, deck, derrick and the flare boom.
    Ramp steel = far_ramp(s, 0x7a7e88), yel = far_ramp(s, 0xe8b42a);
    for (float x : {560.0f, 584.0f, 608.0f}) block(s, x - 2.5f, x + 2.5f, 0, 48, steel, 1);
    block(s, 548, 620, 48, 56, yel, 2);
    block(s, 556, 584, 56, 64, steel, 1);
    lattice(s, 600, 56, 100, [](float t) { return 5.0f * (1 - t) + 0.8f; }, 0.0f, {}, steel);
    line_h(s, 548, 54, 518, 80, 1.2f, steel.c[1]);
    ball(s, 517, 82, 2.5f, ramp_of(0xf09a3a));
}

void oslo(Sky& s) {
    hills(s, 48, {10, 6, 3, 0}, {2, 5, 9, 0}, s.look.hills);
    // The ski jump on the ridge: its tower, the in-run sweeping down.
    Ramp jump = far_ramp(s, 0xd8dce4);
    for (float x = 70; x < 116; x += 8) line_h(s, x, 52 + (x - 62) * 1.0f, x, 44, 1.2f, jump.c[1]);
    block(s, 112, 120, 56, 110, jump, 2);
    for (int k = 0; k < 4; ++k) cable(s, 116, 108 - k, 56, 50 - k, -7, k == 0 ? jump.c[3] : jump.c[2]);
    block(s, 110, 122, 108, 112, jump, 1);
    if (s.look.night) lamp(s, 116, 109, lamp_red);
    blocks(s, 12, 14, 0.3f, 261, 0.3f);
    // The opera house: white planes sliding into the water, the glass stage tower.
    Ramp marble = far_ramp(s, 0xf0f0ec), gl = far_ramp(s, 0x6a88a8);
    poly_h(s, {{230, 10}, {330, 40}, {390, 40}, {410, 10}}, marble.c[2]);
    poly_h(s, {{390, 40}, {410, 10}, {396, 10}}, marble.c[1]);
    poly_h(s, {{230, 10}, {330, 40}, {330, 36}, {246, 10}}, marble.c[3]);
    block(s, 336, 370, 40, 58, marble, 2);
    block(s, 330, 390, 14, 38, gl, 2);
    if (s.look.night) windows(s, 331, 389, 16, 36, 3, 4, 0.7f, 262);
    // The city hall's two brick towers.
    Ramp brick = far_ramp(s, 0x9a5a44);
    block(s, 460, 560, 0, 38, brick, 2);
    for (float x : {478.0f, 542.0f}) {
        tower(s, x, 12, 0, 92, brick, 3);
        windows(s, x - 11, x + 11, 10, 88, 4, 6, 0.35f, uint32_t(x));
        block(s, x - 4, x + 4, 78, 84, far_ramp(s, 0xe8c040), 0);
    }
    water(s, 8);
}

void trondheim(Sky& s) {
    hills(s, 54, {14, 8, 3, 0}, {3, 7, 12, 0}, mix(0x4a5e6e, s.look.haze, 0.2f), true, 62);
    tree_line(s, 22, 10, mix(0x2a4a3a, s.look.haze, 0.3f), false, 271);
    // The cathedral: Gothic west front, long copper roof, central tower and spire.
    Ramp stone = far_ramp(s, 0x8a9088), cu = far_ramp(s, 0x5aa088);
    const float b = 18;
    block(s, 180, 320, 0, b + 36, stone, 2);
    poly_h(s, {{180, b + 36}, {320, b + 36}, {314, b + 48}, {186, b + 48}}, cu.c[1]);
    block(s, 168, 210, 0, b + 56, stone, 2);
    for (float x : {172.0f, 206.0f}) { tower(s, x, 4, 0, b + 66, stone, 1); spire(s, x, 4, b + 66, b + 78, cu); }
    each_px(s, 182, 196, b + 20, b + 44, [&](int px, int row, float x, float h) {
        float d = std::hypot(x - 189, h - b - 34);
        if (d < 7 && (int(d) == 6 || int(x) == 189 || int(h) == int(b) + 34)) set(s, px, row, stone.c[0]);
    });
    tower(s, 260, 9, b + 36, b + 62, stone, 2);
    spire(s, 260, 9, b + 62, 116, cu);
    // The old wharf houses on stilts by the river, and the television tower.
    water(s, 12);
    gables(s, 360, 460, 12, 14, 10, {0xd8503a, 0xe8b040, 0xf4f2ec, 0x4a6a8a}, 0, 272);
    for (float x = 362; x < 460; x += 5) block(s, x, x + 0.8f, 0, 12, far_ramp(s, 0x5a4a3a), 0);
    tv_tower(s, 540, 4, 2.4f, 84, 8, 7, 112, 0xd0d0cc);
}

void turku(Sky& s) {
    hills(s, 34, {6, 4, 0, 0}, {2, 5, 0, 0}, mix(0x3a6a4a, s.look.haze, 0.35f));
    tree_line(s, 24, 14, mix(0x1e4a36, s.look.haze, 0.3f), false, 281);
    // The castle at the river mouth: white walls under tall steep roofs.
    Ramp white = far_ramp(s, 0xe8e4d8), roof = far_ramp(s, 0x5a5a60);
    block(s, 90, 220, 0, 52, white, 2);
    poly_h(s, {{90, 52}, {220, 52}, {212, 70}, {98, 70}}, roof.c[1]);
    for (float x : {110.0f, 170.0f}) {
        tower(s, x, 12, 0, 70, white, 2);
        spire(s, x, 13, 70, 94, roof);
    }
    windows(s, 92, 218, 30, 50, 8, 9, 0.6f, 282);
    // The cathedral's brick tower and tall dark spire.
    Ramp brick = far_ramp(s, 0x9a5040);
    block(s, 350, 420, 0, 34, brick, 2);
    tower(s, 380, 10, 0, 62, brick, 2);
    cyl(s, 380, 6, 62, 70, brick);
    cone(s, 380, 5, 0, 70, 110, far_ramp(s, 0x2e4a40));
    // A tall ship moored on the river.
    water(s, 10);
    Ramp hull = far_ramp(s, 0xe8e8e4), mast = far_ramp(s, 0x6a5a4a);
    poly_h(s, {{486, 16}, {570, 16}, {562, 8}, {492, 8}}, hull.c[2]);
    for (float x : {500.0f, 524.0f, 548.0f}) {
        line_h(s, x, 16, x, 60, 1, mast.c[1]);
        for (float h : {30.0f, 42.0f, 52.0f}) line_h(s, x - 7, h, x + 7, h, 0.8f, mast.c[1]);
    }
    line_h(s, 548, 58, 584, 18, 0.6f, mast.c[1]);
}

void reykjavik(Sky& s) {
    // Mount Esja across the bay: long, flat-topped, streaked with snow.
    hills(s, 52, {6, 3, 2, 0}, {1, 4, 9, 0}, mix(0x5a6a80, s.look.haze, 0.2f), false, 50);
    water(s, 16);
    gables(s, 0, 640, 12, 8, 6, {0xd8503a, 0xf4f2ec, 0x4a7ab8, 0xe8c040, 0x6a9a6a}, 0, 291);
    // The church on the hill: stepped columns rising to the tower, like basalt.
    Ramp con = far_ramp(s, 0xd8d8d4);
    for (int k = 0; k < 7; ++k) {
        float w = 3.2f;
        float h = 30 + k * 9.0f;
        block(s, 150 + k * w, 150 + (k + 1) * w, 0, h, con, 1);
        block(s, 210 - (k + 1) * w, 210 - k * w, 0, h, con, 1);
    }
    tower(s, 180, 7, 0, 96, con, 2);
    spire(s, 180, 5, 96, 112, con);
    lamp(s, 180, 113, con.c[3]);
    block(s, 176, 184, 70, 76, far_ramp(s, 0x3a4048), 0);
    // The concert hall's glass cells and the pearl on its hot water tanks.
    Ramp harpa = far_ramp(s, 0x6a9ab8);
    poly_h(s, {{290, 12}, {300, 58}, {350, 52}, {370, 12}}, harpa.c[2]);
    poly_h(s, {{350, 52}, {370, 12}, {352, 12}}, harpa.c[1]);
    for (float x = 296; x < 366; x += 6) line_h(s, x, 14, x + 3, 52, 0.6f, harpa.c[3]);
    Ramp hill = far_ramp(s, 0x6a7060), tank = far_ramp(s, 0xb8bcc0), dm = far_ramp(s, 0xa8c8e0);
    poly_h(s, {{420, 0}, {456, 44}, {544, 44}, {580, 0}}, hill.c[1]);
    for (int k = 0; k < 6; ++k) cyl(s, 470 + k * 12.0f, 5, 44, 62, tank);
    dome(s, 500, 26, 62, 18, dm);
}

void bergen(Sky& s) {
    hills(s, 80, {18, 8, 4, 0}, {3, 7, 13, 0}, mix(0x3a5a46, s.look.haze, 0.15f), false, 92);
    // The funicular's line up the mountain.
    Ramp rail = far_ramp(s, 0x5a5a5a);
    line_h(s, 380, 40, 500, 100, 1.2f, rail.c[0]);
    block(s, 452, 460, 74, 79, far_ramp(s, 0xd83a2a), 1);
    water(s, 10);
    // The wharf: a row of steep wooden gables in red, ochre and white.
    gables(s, 60, 380, 10, 36, 10, {0xc8402a, 0xe8b040, 0xf4f2ec, 0xd87a3a, 0xa8302a, 0xe8d8a8}, 0, 301);
    // Haakon's hall with its stepped gable and the Rosenkrantz tower.
    Ramp stone = far_ramp(s, 0xa8a090), roof = far_ramp(s, 0x4a4a52);
    block(s, 420, 480, 10, 50, stone, 2);
    for (int st = 0; st < 4; ++st) block(s, 424 + st * 4.0f, 440 - st * 4.0f + 0.5f, 50 + st * 5.0f, 55 + st * 5.0f, stone, 0);
    poly_h(s, {{440, 50}, {480, 50}, {476, 64}, {444, 64}}, roof.c[1]);
    block(s, 500, 526, 10, 64, stone, 2);
    spire(s, 513, 14, 64, 78, roof);
    // St. Mary's twin towers.
    for (float x : {580.0f, 598.0f}) {
        tower(s, x, 6, 10, 60, stone, 1);
        spire(s, x, 6, 60, 74, roof);
    }
    block(s, 586, 592, 10, 52, stone, 0);
}

void oulu(Sky& s) {
    tree_line(s, 28, 14, mix(0x2a5a48, s.look.haze, 0.35f), false, 311);
    // Snow on the ground between the trees.
    each_px(s, 0, sw - 1, 0, 8, [&](int px, int row, float, float h) { if (h < 8) set(s, px, row, mix(0xe8f0fa, s.look.haze, 0.3f)); });
    blocks(s, 10, 12, 0.7f, 312, 0);
    // The cathedral: yellow walls, the tall tower with its green spire.
    Ramp yel = far_ramp(s, 0xe8d090), cu = far_ramp(s, 0x5aa088);
    block(s, 160, 240, 0, 32, yel, 2);
    poly_h(s, {{160, 32}, {240, 32}, {234, 40}, {166, 40}}, far_ramp(s, 0x5a5a60).c[1]);
    dome(s, 214, 10, 40, 8, cu);
    tower(s, 180, 8, 0, 64, yel, 2);
    cyl(s, 180, 6, 64, 72, yel);
    cone(s, 180, 6, 0, 72, 100, cu);
    // The pulp mill's chimneys and the water tower.
    Ramp brick = far_ramp(s, 0x9a5a44), grey = far_ramp(s, 0xa8aab0);
    block(s, 380, 460, 0, 30, grey, 2);
    for (float x : {400.0f, 440.0f}) cone(s, x, 4, 3, 30, 86, brick);
    for (int k = 0; k < 4; ++k) ball(s, 440 + k * 3.0f, 92 + k * 4.0f, 3 + k * 0.8f, ramp_of(mix(0xf4f6fa, s.look.haze, 0.2f)));
    cyl(s, 560, 3, 0, 50, grey);
    lathe(s, 560, 50, 64, [](float h) { float t = (h - 50) / 14; return 4 + 10 * std::sin(t * pi * 0.9f + 0.2f); }, grey);
}

void tampere(Sky& s) {
    hills(s, 38, {6, 3, 0, 0}, {2, 5, 0, 0}, mix(0x3a6a4a, s.look.haze, 0.35f));
    // The needle on the hill by the lake.
    Ramp con = far_ramp(s, 0xd8d8d2), disk = far_ramp(s, 0x7a8494);
    cone(s, 200, 3.2f, 2.6f, 0, 92, con);
    lathe(s, 200, 90, 100, [](float h) { float t = (h - 90) / 10; return 3 + 9 * std::sin(std::clamp(t, 0.0f, 1.0f) * pi); }, disk);
    cone(s, 200, 1.2f, 0.5f, 100, 118, con);
    // The red brick mills on the rapids with their chimneys.
    Ramp brick = far_ramp(s, 0xa8503a);
    block(s, 300, 420, 0, 34, brick, 2);
    windows(s, 301, 419, 4, 32, 4, 6, 0.6f, 321);
    poly_h(s, {{300, 34}, {420, 34}, {416, 38}, {304, 38}}, brick.c[1]);
    for (float x : {330.0f, 390.0f}) cone(s, x, 4, 2.8f, 34, 84, brick);
    // The ridge's stone lookout tower and the cathedral.
    Ramp stone = far_ramp(s, 0x9a9488);
    poly_h(s, {{480, 0}, {500, 30}, {560, 34}, {600, 0}}, far_ramp(s, 0x4a7a4a).c[1]);
    cyl(s, 530, 5, 32, 70, stone);
    block(s, 524, 536, 70, 74, stone, 1);
    cone(s, 530, 4, 0, 74, 80, far_ramp(s, 0x5a5a60));
    Ramp gr = far_ramp(s, 0x8a8e84);
    block(s, 430, 470, 0, 30, gr, 2);
    tower(s, 440, 6, 0, 58, gr, 2);
    spire(s, 440, 6, 58, 76, far_ramp(s, 0x4a4e52));
    water(s, 10);
}

void helsinki(Sky& s) {
    blocks(s, 16, 16, 1, 331, 0.2f);
    // The white cathedral over the senate square: colonnade, green dome, four small domes.
    Ramp white = far_ramp(s, 0xf0eee6), cu = far_ramp(s, 0x5aa088);
    block(s, 130, 200, 0, 24, white, 2);
    for (int i = 0; i < 6; ++i) block(s, 140 + i * 9.0f, 142 + i * 9.0f, 12, 36, white, 0.5f);
    block(s, 136, 194, 36, 44, white, 2);
    spire(s, 165, 28, 44, 50, white);
    cyl(s, 165, 12, 44, 64, white);
    dome(s, 165, 13, 64, 14, cu);
    cyl(s, 165, 2, 78, 84, cu);
    for (float x : {138.0f, 192.0f}) {
        cyl(s, x, 4, 44, 52, white);
        dome(s, x, 4.5f, 52, 5, cu);
    }
    // The red brick Orthodox cathedral with its golden onions.
    Ramp brick = far_ramp(s, 0xa04a3a), g = far_ramp(s, 0xe8c040);
    block(s, 330, 380, 0, 34, brick, 2);
    tower(s, 355, 7, 34, 58, brick, 2);
    onion(s, 355, 6, 58, g);
    for (float x : {336.0f, 346.0f, 364.0f, 374.0f}) {
        tower(s, x, 2.5f, 34, 42, brick, 1);
        onion(s, x, 2.8f, 42, g);
    }
    // The station clock tower and the harbour's big wheel.
    Ramp gran = far_ramp(s, 0xb8b0a0);
    block(s, 460, 530, 0, 26, gran, 2);
    tower(s, 520, 6, 0, 84, gran, 2);
    dome(s, 520, 5, 84, 5, cu);
    block(s, 517, 523, 70, 76, s.look.night ? ramp_of(0xf0e8c0) : far_ramp(s, 0xe8e4d8), 0);
    blocks(s, 8, 10, 0.1f, 332, 0.35f);
    wheel(s, 600, 36, 26, 12, 0xd8d8d4);
}

void amsterdam(Sky& s) {
    blocks(s, 14, 12, 1, 341, 0.2f);
    // The Westerkerk tower, tiered and crowned.
    Ramp brick = far_ramp(s, 0x8a4a3a), stone = far_ramp(s, 0xd8ccb0), cu = far_ramp(s, 0x5aa088);
    tower(s, 180, 9, 0, 58, brick, 2);
    tower(s, 180, 7, 58, 74, stone, 1);
    tower(s, 180, 5, 74, 86, stone, 1);
    dome(s, 180, 5, 86, 4, cu);
    cyl(s, 180, 2.2f, 90, 96, cu);
    lamp(s, 180, 97, far_ramp(s, 0xe8c040).c[3]);
    cone(s, 180, 1.4f, 0, 98, 108, cu);
    // The Old Church's spire and a windmill on the dyke.
    tower(s, 420, 7, 0, 56, brick, 2);
    tower(s, 420, 5, 56, 68, stone, 1);
    cone(s, 420, 5, 0, 68, 92, far_ramp(s, 0x3a3a44));
    Ramp mill = far_ramp(s, 0x6a5a4a), sails = far_ramp(s, 0xe8e4dc);
    cone(s, 560, 11, 6, 20, 58, mill);
    dome(s, 560, 6, 58, 5, mill);
    for (int k = 0; k < 4; ++k) {
        float a = 0.3f + k * pi / 2;
        line_h(s, 560, 60, 560 + std::cos(a) * 32, 60 + std::sin(a) * 32, 2.6f, sails.c[2]);
    }
    // Canal houses with stepped, bell and neck gables along the whole front.
    gables(s, 0, 640, 0, 18, 14, {0x6a3a2a, 0x8a4a3a, 0x3a3a44, 0xd8c8a0, 0x5a4a3a}, -1, 342);
}

void bruessel(Sky& s) {
    blocks(s, 16, 16, 1, 351, 0.2f);
    // The Atomium: nine steel balls of an iron crystal standing on one corner.
    Ramp steel = far_ramp(s, 0xd8dce8), tube = far_ramp(s, 0xa8acb8);
    const float cx = 150, base = 30, a = 25;
    std::array<P2, 9> p;
    p[0] = {cx, base};
    for (int k = 0; k < 3; ++k) {
        float ang1 = 0.35f + k * 2 * pi / 3, ang2 = ang1 + pi / 3;
        p[size_t(1 + k)] = {cx + std::cos(ang1) * a * 0.82f, base + a * 0.58f};
        p[size_t(4 + k)] = {cx + std::cos(ang2) * a * 0.82f, base + a * 1.15f};
    }
    p[7] = {cx, base + a * 1.73f};
    p[8] = {cx, base + a * 0.87f};
    auto tube_h = [&](size_t i, size_t j) { line_h(s, p[i].x, p[i].y, p[j].x, p[j].y, 2, tube.c[1]); };
    for (size_t k = 0; k < 3; ++k) {
        tube_h(0, 1 + k);
        tube_h(1 + k, 4 + k);
        tube_h(1 + k, 4 + (k + 2) % 3);
        tube_h(4 + k, 7);
    }
    tube_h(0, 7);
    for (size_t k = 0; k < 3; ++k) line_h(s, p[1 + k].x, p[1 + k].y, p[1 + k].x * 1.0f + (p[1 + k].x - cx) * 0.3f, 0, 2.4f, tube.c[1]);
    for (const P2& q : p) {
        ball(s, q.x, q.y, 6, steel);
        if (s.look.night) lamp(s, q.x - 2, q.y + 1, window_cool), lamp(s, q.x + 1, q.y - 2, window_cool);
    }
    // The town hall on the Grand Place, its openwork spire with the archangel.
    Ramp stone = far_ramp(s, 0xc8b898);
    block(s, 340, 440, 0, 40, stone, 2);
    windows(s, 341, 439, 4, 38, 4, 6, 0.5f, 352, true);
    poly_h(s, {{340, 40}, {440, 40}, {430, 50}, {350, 50}}, far_ramp(s, 0x4a4a56).c[1]);
    tower(s, 390, 7, 40, 66, stone, 1);
    tower(s, 390, 5, 66, 80, stone, 1);
    lattice(s, 390, 80, 108, [](float t) { return 4.5f * (1 - t) + 0.4f; }, 0.0f, {0.35f, 0.65f}, stone);
    lamp(s, 390, 110, far_ramp(s, 0xe8c040).c[3]);
    // The palace of justice under its vast dome.
    Ramp pj = far_ramp(s, 0xa8a090);
    block(s, 520, 620, 0, 34, pj, 2);
    block(s, 550, 590, 34, 52, pj, 2);
    cyl(s, 570, 14, 52, 60, pj);
    dome(s, 570, 14, 60, 14, far_ramp(s, 0x8a9a8a));
    cyl(s, 570, 2.5f, 74, 82, pj);
    blocks(s, 6, 8, 0.1f, 353, 0.35f);
}

void prag(Sky& s) {
    // The castle hill: the palace front and St. Vitus' spires above the river.
    Ramp hill = far_ramp(s, 0x3a4a3a), pal = far_ramp(s, 0xe0d8c4), stone = far_ramp(s, 0x7a7670);
    Ramp cu = far_ramp(s, 0x5aa088);
    poly_h(s, {{0, 0}, {0, 30}, {40, 40}, {250, 42}, {290, 22}, {320, 0}}, hill.c[1]);
    block(s, 30, 230, 40, 56, pal, 2);
    windows(s, 31, 229, 42, 54, 4, 5, 0.6f, 361);
    block(s, 100, 180, 56, 68, stone, 2);
    poly_h(s, {{100, 68}, {180, 68}, {174, 78}, {106, 78}}, cu.c[1]);
    tower(s, 170, 8, 56, 92, stone, 2);
    lathe(s, 170, 92, 104, [](float h) { float t = (h - 92) / 12; return 8 * (1 - t) * (0.8f + 0.4f * std::sin(t * pi * 2)) + 1; }, cu);
    for (float x : {106.0f, 118.0f}) {
        tower(s, x, 4, 56, 84, stone, 1);
        spire(s, x, 4.5f, 84, 104, stone);
    }
    // Charles Bridge with its towers at both ends.
    water(s, 12);
    Ramp br = far_ramp(s, 0x9a9080), roof = far_ramp(s, 0x3a3a44);
    arches(s, 330, 560, 24, 10, 12, br);
    for (float x : {330.0f, 560.0f}) {
        tower(s, x, 8, 0, 50, br, 2);
        spire(s, x, 9, 50, 68, roof);
        for (float d : {-7.0f, 7.0f}) spire(s, x + d, 1.6f, 50, 56, roof);
    }
    if (s.look.night) for (float x = 342; x < 552; x += 12) lamp(s, x, 27, window_warm);
    blocks(s, 8, 8, 0.1f, 362, 0.35f);
    // The Tyn church's twin towers bristling with turrets.
    Ramp tyn = far_ramp(s, 0x5a5a60);
    for (float x : {592.0f, 612.0f}) {
        tower(s, x, 6, 0, 62, far_ramp(s, 0xa09888), 1);
        spire(s, x, 7, 62, 100, tyn);
        for (float d : {-5.0f, 5.0f}) spire(s, x + d, 1.8f, 62, 74, tyn);
        spire(s, x, 2, 78, 84, tyn);
        lamp(s, x, 101, far_ramp(s, 0xe8c040).c[3]);
    }
}

void paris(Sky& s) {
    blocks(s, 14, 12, 1, 371, 0.2f);
    // Montmartre with the white domes of the basilica.
    Ramp hill = far_ramp(s, 0x3a3a58), sc = far_ramp(s, 0xf4f2ea);
    poly_h(s, {{360, 0}, {380, 30}, {420, 42}, {480, 40}, {520, 20}, {540, 0}}, hill.c[1]);
    block(s, 420, 470, 42, 56, sc, 2);
    cyl(s, 445, 9, 56, 66, sc);
    lathe(s, 445, 66, 86, [](float h) { float t = (h - 66) / 20; return 10 * std::sqrt(std::max(0.0f, 1 - t * t)) * (1 - t * 0.25f); }, sc);
    cyl(s, 445, 2.2f, 84, 92, sc);
    cone(s, 445, 2, 0, 92, 96, sc);
    for (float x : {427.0f, 463.0f}) { cyl(s, x, 4, 56, 62, sc); dome(s, x, 4.5f, 62, 7, sc); }
    cyl(s, 474, 3, 42, 74, sc);
    dome(s, 474, 3.2f, 74, 6, sc);
    // The Arc de Triomphe.
    Ramp arc = far_ramp(s, 0xd8ccb0);
    each_px(s, 286, 326, 0, 52, [&](int px, int row, float x, float h) {
        if (x < 286 || x > 326 || h > 52) return;
        float ex = (x - 306) / 7, ey = h / 30;
        if (std::fabs(ex) < 1 && ex * ex + ey * ey < 1) return;
        set(s, px, row, h > 50.5f ? arc.c[3] : x > 324 ? arc.c[1] : arc.c[2]);
    });
    block(s, 286, 326, 42, 44, far_ramp(s, 0xb8ac90), 0);
    // The Montparnasse tower.
    Ramp mt = far_ramp(s, 0x3a3a4a);
    block(s, 570, 590, 0, 84, mt, 4);
    windows(s, 571, 589, 4, 82, 3, 3, 0.3f, 372);
    // The iron tower, lit gold at night.
    Ramp iron = s.look.night ? ramp_of(0x6a4a2a, 0xa8783a, 0xe0a848, 0xffe0a0) : far_ramp(s, 0x8a6a4a);
    lattice(s, 180, 0, 116, [](float t) {
        return 0.8f + 25 * std::pow(1 - t, 2.4f) + (t < 0.2f ? 1.5f : 0.0f);
    }, 0.2f, {0.2f, 0.42f, 0.84f}, iron);
    if (s.look.night) lamp(s, 180, 118, 0xfff0c0);
    blocks(s, 6, 8, 0.1f, 373, 0.35f);
}

void wien(Sky& s) {
    blocks(s, 14, 14, 1, 381, 0.2f);
    // St. Stephen's: its patterned steep roof and the tall south spire.
    Ramp stone = far_ramp(s, 0xb8ac90), tile = far_ramp(s, 0xd8a040), tile2 = far_ramp(s, 0x2a6a5a);
    block(s, 100, 220, 0, 36, stone, 2);
    each_px(s, 104, 216, 36, 64, [&](int px, int row, float x, float h) {
        float t = (h - 36) / 28;
        if (x < 104 + t * 10 || x > 216 - t * 10 || t > 1) return;
        bool zig = int(std::fabs(std::fmod(x - 104 + (h - 36) * 1.5f, 12.0f) - 6) + h * 0.5f) % 4 < 2;
        set(s, px, row, zig ? tile2.c[2] : tile.c[2]);
    });
    lattice(s, 190, 30, 118, [](float t) { return 9.0f * (1 - t) * (1 - t * 0.3f) + 0.5f; }, 0.0f, {0.3f}, stone);
    for (float x : {108.0f, 122.0f}) { tower(s, x, 4, 36, 60, stone, 1); spire(s, x, 4, 60, 70, stone); }
    // St. Charles' church: dome between its two columns.
    Ramp kc = far_ramp(s, 0xe0d8c4), cu = far_ramp(s, 0x5aa088);
    block(s, 250, 310, 0, 30, kc, 2);
    for (float x : {256.0f, 304.0f}) { cyl(s, x, 3, 30, 66, kc); cyl(s, x, 3.6f, 66, 70, kc); }
    cyl(s, 280, 12, 30, 48, kc);
    lathe(s, 280, 48, 74, [](float h) { float t = (h - 48) / 26; return 12 * std::sqrt(std::max(0.0f, 1 - t * t)); }, cu);
    cyl(s, 280, 2, 72, 80, cu);
    // The giant wheel in the Prater and the Danube tower.
    wheel(s, 420, 58, 34, 15, 0xc84a3a);
    tv_tower(s, 560, 3.6f, 2.6f, 88, 8, 8, 118, 0xd0d0cc);
    blocks(s, 6, 8, 0.1f, 382, 0.35f);
}

void mailand(Sky& s) {
    blocks(s, 14, 16, 1, 391, 0.2f);
    // The cathedral: a marble front bristling with pinnacles, the golden Madonna on top.
    Ramp marble = far_ramp(s, 0xf0e8e0), g = far_ramp(s, 0xe8c040);
    block(s, 110, 230, 0, 38, marble, 2);
    poly_h(s, {{130, 38}, {170, 54}, {210, 38}}, marble.c[2]);
    for (float x = 112; x <= 228; x += 7) {
        float h = 38 + (std::fabs(x - 170) < 40 ? 8 : 0);
        cyl(s, x, 0.8f, 38, h + 4, marble);
        cone(s, x, 1, 0, h + 4, h + 10, marble);
    }
    tower(s, 170, 5, 54, 72, marble, 1);
    lattice(s, 170, 72, 100, [](float t) { return 4.0f * (1 - t) + 0.4f; }, 0.0f, {0.4f}, marble);
    lamp(s, 170, 101, g.c[3]);
    lamp(s, 170, 102, g.c[3]);
    windows(s, 112, 228, 4, 36, 6, 8, 0.4f, 392, true);
    // The Pirelli slab, the new tower's spire, and the mushroom-topped tower.
    Ramp gl = far_ramp(s, 0x5a7aa0), con = far_ramp(s, 0x9a8a7a);
    poly_h(s, {{374, 0}, {376, 96}, {394, 96}, {396, 0}}, gl.c[2]);
    windows(s, 376, 394, 4, 94, 3, 4, 0.35f, 393);
    cyl(s, 480, 9, 0, 92, gl);
    cone(s, 480, 1.2f, 0.4f, 92, 118, far_ramp(s, 0xe8e8e8));
    windows(s, 472, 488, 4, 90, 3, 4, 0.35f, 394);
    block(s, 574, 590, 0, 66, con, 2);
    poly_h(s, {{574, 66}, {570, 72}, {594, 72}, {590, 66}}, con.c[1]);
    block(s, 570, 594, 72, 88, con, 2);
    windows(s, 571, 593, 4, 86, 3, 4, 0.35f, 395);
    blocks(s, 6, 8, 0.1f, 396, 0.35f);
}

void barcelona(Sky& s) {
    hills(s, 36, {10, 4, 0, 0}, {1, 4, 0, 0}, s.look.hills);
    blocks(s, 14, 14, 0.7f, 401, 0.25f);
    // The basilica's spindle towers around the tallest.
    Ramp sf = far_ramp(s, 0xc8b090), fin = far_ramp(s, 0xe8a040);
    auto spindle = [&](float x, float h, float r) {
        lathe(s, x, 0, h, [=](float hh) {
            float t = hh / h;
            return r * (t < 0.55f ? 1.0f : std::sqrt(std::max(0.0f, 1 - std::pow((t - 0.55f) / 0.45f, 1.6f)))) + 0.3f;
        }, sf);
        ball(s, x, h + 1.5f, 2, fin);
        for (float hh = 10; hh < h * 0.55f; hh += 6) lamp(s, x, hh, sf.c[0]);
    };
    block(s, 150, 250, 0, 40, sf, 2);
    for (float x : {160.0f, 172.0f, 228.0f, 240.0f}) spindle(x, 78 + (x == 172 || x == 228 ? 10 : 0), 4);
    spindle(200, 110, 7);
    for (float x : {187.0f, 213.0f}) spindle(x, 92, 5);
    // The bullet tower, the column of Columbus and the sail hotel on the beach.
    Ramp ag = s.look.night ? ramp_of(0x3a2a7a, 0x5a4ab8, 0xd84a8a, 0x4ac8e8) : far_ramp(s, 0x6a8ab8);
    lathe(s, 400, 0, 100, [](float h) { float t = h / 100; return t < 0.7f ? 11.0f : 11 * std::sqrt(std::max(0.0f, 1 - std::pow((t - 0.7f) / 0.3f, 2.0f))); }, ag);
    if (s.look.night) windows(s, 390, 410, 4, 90, 3, 3, 0.4f, 402);
    Ramp col = far_ramp(s, 0xb8a888);
    block(s, 474, 486, 0, 14, col, 1);
    cyl(s, 480, 2, 14, 70, col);
    ball(s, 480, 72, 2.5f, far_ramp(s, 0x7a6a4a));
    Ramp w = far_ramp(s, 0x8aa8c8);
    poly_h(s, {{550, 0}, {556, 84}, {570, 70}, {580, 0}}, w.c[2]);
    poly_h(s, {{556, 84}, {570, 70}, {580, 0}, {568, 0}}, w.c[1]);
    if (s.look.night) windows(s, 556, 578, 4, 66, 3, 4, 0.35f, 403);
    blocks(s, 6, 8, 0.1f, 404, 0.35f);
}

void rom(Sky& s) {
    hills(s, 30, {6, 4, 2, 0}, {2, 5, 9, 0}, s.look.hills);
    blocks(s, 12, 12, 0.7f, 411, 0.25f);
    // The Colosseum: tiers of arches, its outer ring broken away on one side.
    Ramp tra = far_ramp(s, 0xd8c098);
    each_px(s, 90, 250, 0, 60, [&](int px, int row, float x, float h) {
        if (x < 90 || x > 250) return;
        float t = (x - 90) / 160;
        float top = t < 0.65f ? 58 : 58 - (t - 0.65f) * 80 + 3 * std::sin(x * 0.9f);
        top = std::max(top, 34.0f);
        if (h > top) return;
        int tier = int(h / 14);
        float ax = std::fmod(x - 90, 10.0f), ah = std::fmod(h, 14.0f);
        bool opening = tier < 3 && ax > 2.5f && ax < 8.5f && ah > 2 && ah < 11 - (std::fabs(ax - 5.5f) > 2 ? 1.5f : 0);
        Rgb c = opening ? tra.c[0] : (ah < 1.5f ? tra.c[3] : (t > 0.85f ? tra.c[1] : tra.c[2]));
        if (opening && s.look.night && (px / 10 + tier) % 3 == 0) c = window_warm;
        set(s, px, row, c);
    });
    // The great white monument of the fatherland.
    Ramp vit = far_ramp(s, 0xf0ece4);
    block(s, 290, 370, 0, 34, vit, 2);
    for (float x = 294; x < 368; x += 5) block(s, x, x + 1.5f, 34, 48, vit, 0);
    block(s, 292, 368, 48, 52, vit, 1);
    for (float x : {294.0f, 366.0f}) block(s, x - 3, x + 3, 52, 60, far_ramp(s, 0x8a7a5a), 1);
    // St. Peter's dome over the Vatican.
    Ramp sp = far_ramp(s, 0xd8d0c0), dm = far_ramp(s, 0x8a9aa8);
    block(s, 420, 520, 0, 40, sp, 2);
    cyl(s, 470, 20, 40, 58, sp);
    windows(s, 452, 488, 42, 56, 5, 10, 0.6f, 412, true);
    lathe(s, 470, 58, 90, [](float h) { float t = (h - 58) / 32; return 20 * std::pow(std::max(0.0f, 1 - t * t), 0.6f); }, dm);
    cyl(s, 470, 3.5f, 88, 98, sp);
    cone(s, 470, 2.5f, 0.5f, 98, 106, sp);
    // Umbrella pines.
    Ramp pine = far_ramp(s, 0x2e4a2e), bark = far_ramp(s, 0x5a4030);
    for (float x : {40.0f, 270.0f, 396.0f, 560.0f, 610.0f}) {
        line_h(s, x, 0, x + 2, 40, 1.4f, bark.c[1]);
        each_px(s, x - 16, x + 20, 36, 50, [&](int px, int row, float fx, float h) {
            float ex = (fx - x - 2) / 16, ey = (h - 42) / 6;
            if (ex * ex + ey * ey > 1 || (ey < 0 && ex * ex + ey * ey * 0.4f > 1)) return;
            set(s, px, row, pine.c[ey > 0.2f ? 2 : 1]);
        });
    }
}

void gibraltar(Sky& s) {
    water(s, 18);
    // The Rock: a long ridge rising from the southern point to its sheer north face,
    // pale limestone with green scrub on the lower western slopes.
    Ramp rock = far_ramp(s, 0xb8b4a8), scrub = far_ramp(s, 0x4a6a3a);
    auto top = [](float x) {
        float h;
        if (x < 150) h = 12 + (x - 70) * 0.35f;
        else if (x < 220) h = 40 + (x - 150) * 0.63f;
        else if (x < 400) h = 84 + 14 * std::sin((x - 220) / 180 * pi * 0.5f) + 6 * std::sin((x - 220) * 0.05f);
        else h = 108 - std::pow((x - 400) / 22, 1.6f) * 94;
        return h + (x < 400 ? 2.0f * std::sin(x * 0.13f) + 0.8f * std::sin(x * 0.41f) : 0);
    };
    each_px(s, 70, 424, 0, 112, [&](int px, int row, float x, float h) {
        if (x < 70 || x > 423) return;
        float t = top(x);
        if (h > t || h < 0) return;
        float slope = top(x + 1) - top(x - 1);
        float light = 0.6f + std::clamp(slope * 0.12f, -0.3f, 0.25f) - (t - h) / 140;
        if (x > 402) light = 0.15f;
        Rgb c = rock.c[tone(light, px, row)];
        float green = (60 - h) / 40 + 0.25f * std::sin(x * 0.31f) * std::sin(h * 0.5f) - (t - h < 6 ? 1 : 0);
        if (x < 400 && green > bayer4(px, row) + 0.3f) c = scrub.c[green > 0.9f ? 1 : 2];
        set(s, px, row, c);
    });
    // The town at its foot, the lighthouse on the southern point, a ship in the strait.
    gables(s, 120, 400, 10, 6, 6, {0xf0ece0, 0xe8d8b8, 0xd8c8a0}, 0, 422);
    Ramp lh = far_ramp(s, 0xf0f0ea), red = far_ramp(s, 0xd0342e);
    block(s, 46, 52, 10, 36, lh, 1);
    block(s, 46, 52, 22, 28, red, 1);
    block(s, 45, 53, 36, 40, far_ramp(s, 0xfff0a0), 0);
    Ramp hull = far_ramp(s, 0x2a3a5a), white = far_ramp(s, 0xecece6);
    poly_h(s, {{500, 14}, {580, 14}, {576, 6}, {504, 6}}, hull.c[2]);
    block(s, 508, 530, 14, 24, white, 1);
    block(s, 512, 516, 24, 32, far_ramp(s, 0xe8b42a), 1);
}

struct City {
    const char* feature;
    const Look* look;
    void (*paint)(Sky&);
};

}  // namespace
}  // namespace skyline

void paint_skylines() {
    using namespace skyline;
    static const City cities[] = {
        {"hamburg", &night, hamburg},       {"bremen", &night, bremen},         {"berlin", &night, berlin},
        {"hannover", &lake, hannover},      {"dresden", &night, dresden},       {"frankfurt", &night, frankfurt},
        {"duesseldorf", &night, duesseldorf}, {"darmstadt", &forest, darmstadt}, {"nuernberg", &autumn, nuernberg},
        {"muenchen", &snow, muenchen},      {"stuttgart", &night, stuttgart},   {"oeresund", &coast, oeresund},
        {"kopenhagen", &night, kopenhagen}, {"malmoe", &night, malmoe},         {"aarhus", &coast, aarhus},
        {"goeteborg", &night, goeteborg},   {"stockholm", &night, stockholm},   {"stavanger", &fjord, stavanger},
        {"oslo", &night, oslo},             {"trondheim", &fjord, trondheim},   {"turku", &forest, turku},
        {"reykjavik", &snow, reykjavik},    {"bergen", &fjord, bergen},         {"oulu", &snow, oulu},
        {"tampere", &lake, tampere},        {"helsinki", &night, helsinki},     {"amsterdam", &night, amsterdam},
        {"bruessel", &night, bruessel},     {"prag", &night, prag},             {"paris", &night, paris},
        {"wien", &night, wien},             {"mailand", &night, mailand},       {"barcelona", &night, barcelona},
        {"rom", &night, rom},               {"gibraltar", &coast, gibraltar},
    };
    for (const City& c : cities) {
        Sky s(*c.look);
        c.paint(s);
        add(std::string("spr_sky_") + c.feature, {std::move(s.img)}, 0, 0);
    }
}

}  // namespace art
