// The colour passes of the retro filters. Written as plain per-pixel arithmetic without
// table look-ups or branches, so that the compiler turns each row into vector code (the
// file is built at -O3 like the rasterizer's blend loops).
#include "present/filter.h"

#include <algorithm>
#include <cstdint>

namespace {

// A 4x4 Bayer matrix in sixteenths of a step of the 16 levels (step 17).
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The four shades of the dot-matrix pass, darkest first.
constexpr uint32_t gb_shade[4] = {0x0F380F, 0x306230, 0x8BAC0F, 0x9BBC0F};

constexpr uint32_t ch(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

// Strength as a 0..256 weight.
uint32_t weight(float a) { return uint32_t(std::clamp(a, 0.0f, 1.0f) * 256.0f + 0.5f); }

}  // namespace

void filter_pass_snes(Image& img, float a) {
    const uint32_t w = weight(a);
    if (w == 0 || img.w <= 0) return;
    const uint32_t iw = 256 - w;
    for (int y = 0; y < img.h; ++y) {
        uint32_t* row = img.px.data() + size_t(y) * size_t(img.w);
        const int* dith = bayer[y & 3];
        const int n = img.w;
        for (int x = 0; x < n; ++x) {
            const uint32_t c = row[x];
            // Ordered dither: an offset of 0..15/16 of a step before flooring.
            const uint32_t d = uint32_t(dith[x & 3]);
            auto snap = [d](uint32_t v) {
                // v in 0..255 onto 16 levels 0, 17, ..., 255.
                const uint32_t lvl = std::min<uint32_t>(15u, (v + d * 17u / 16u) / 17u);
                return lvl * 17u;
            };
            const uint32_t r = ch(c, 16), g = ch(c, 8), b = ch(c, 0);
            const uint32_t r2 = (r * iw + snap(r) * w) >> 8;
            const uint32_t g2 = (g * iw + snap(g) * w) >> 8;
            const uint32_t b2 = (b * iw + snap(b) * w) >> 8;
            row[x] = (c & 0xFF000000u) | (r2 << 16) | (g2 << 8) | b2;
        }
    }
}

void filter_pass_gb(Image& img, float a) {
    const uint32_t w = weight(a);
    if (w == 0 || img.w <= 0) return;
    const uint32_t iw = 256 - w;
    const size_t n = img.px.size();
    uint32_t* px = img.px.data();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = px[i];
        const uint32_t r = ch(c, 16), g = ch(c, 8), b = ch(c, 0);
        // Luma 0..255, then one of four shades.
        const uint32_t l = (77u * r + 150u * g + 29u * b) >> 8;
        const uint32_t s = l >> 6;
        const uint32_t shade = s == 0 ? gb_shade[0] : s == 1 ? gb_shade[1] : s == 2 ? gb_shade[2] : gb_shade[3];
        const uint32_t r2 = (r * iw + ch(shade, 16) * w) >> 8;
        const uint32_t g2 = (g * iw + ch(shade, 8) * w) >> 8;
        const uint32_t b2 = (b * iw + ch(shade, 0) * w) >> 8;
        px[i] = (c & 0xFF000000u) | (r2 << 16) | (g2 << 8) | b2;
    }
}
