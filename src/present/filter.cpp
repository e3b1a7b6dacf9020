// The retro filters' passes. Each is one kernel written with the compiler's vector types
// and built twice: 16 bytes (four pixels, SSE2 on x86) for every machine and 32 bytes
// (eight pixels) for processors with AVX2, chosen once at run time. A plain loop takes
// the pixels left over at the end of a row. Built at -O3 like the rasterizer.
#include "present/filter.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

// Constants and the pixel-at-a-time forms, shared with the vector kernels.
namespace {
namespace filter_common {

constexpr uint32_t alpha_mask = 0xFF000000u;
constexpr int period = 8;  // pixels after which a repeating row repeats

// A 4x4 Bayer matrix, 0..15.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The four shades of the dot-matrix pass, darkest first.
constexpr uint32_t gb_shade[4] = {0x0F380F, 0x306230, 0x8BAC0F, 0x9BBC0F};

// ---- one pixel at a time: the ends of rows, and the meaning of the vector code ---------

uint32_t avg8(uint32_t a, uint32_t b) {  // per byte (a + b + 1) / 2
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= ((((a >> sh) & 255) + ((b >> sh) & 255) + 1) >> 1) << sh;
    return out;
}

uint32_t adds8(uint32_t a, uint32_t b) {  // per byte a + b, held at 255
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= std::min(255u, ((a >> sh) & 255) + ((b >> sh) & 255)) << sh;
    return out;
}

uint32_t scaled_weight(uint32_t w) { return (w * 256 + 127) / 255; }

uint32_t map_px(uint32_t c, uint32_t w, uint32_t add) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= ((((c >> sh) & 255) * scaled_weight(w)) >> 8) << sh;
    return adds8(out, add) | alpha_mask;
}

// Bits dropped per channel by the 16-bit pass at strength a.
int snes_bits(float a) { return std::clamp(int(std::lround(1 + 3 * std::clamp(a, 0.0f, 1.0f))), 1, 4); }

uint32_t snes_px(uint32_t c, uint32_t dither, int n) {
    const uint32_t hm = (0xFFu << n) & 0xFFu, lm = (1u << n) - 1;
    const uint32_t hmask = hm | hm << 8 | hm << 16, lmask = lm | lm << 8 | lm << 16;
    const uint32_t v = adds8(c, dither) & hmask;
    return v | ((v >> (8 - n)) & lmask) | alpha_mask;
}

uint32_t gb_px(uint32_t c, int k) {  // k eighths of the shade into c
    const uint32_t l = avg8(avg8(c >> 16, c), c >> 8) & 255;
    const uint32_t s = gb_shade[l >> 6];
    if (k >= 8) return s | alpha_mask;
    uint32_t m = c;
    for (int bit = 0; bit < 3; ++bit) m = avg8(m, (k >> bit) & 1 ? s : c);
    return m | alpha_mask;
}

// A map's pixel, then the dot-matrix pass, as the vector kernel does it: at full strength
// the brightness alone goes through the map.
// Its shade level 0..3 for brightness l under weight w and added brightness la.
uint32_t gb_mapped_level(uint32_t l, uint32_t w, uint32_t la) { return std::min(255u, ((l * w + 255) >> 8) + la) >> 6; }

uint32_t gb_luma(uint32_t c) { return avg8(avg8(c >> 16, c), c >> 8) & 255; }

uint32_t gb_mapped_px(uint32_t c, uint32_t w, uint32_t add, int k) {
    if (k < 8) return gb_px(map_px(c, w, add), k);
    return gb_shade[gb_mapped_level(gb_luma(c), w, gb_luma(add))] | alpha_mask;
}

}  // namespace filter_common

// ---- vector kernels ------------------------------------------------------------------

// The 32-byte kernels take and return 32-byte vectors between functions that are all
// inlined into the row loops, so the warning about how such calls would pass them does
// not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace filter_narrow {
using namespace filter_common;
#define DV_VEC_BYTES 16
#include "present/filter_kernels.h"
#undef DV_VEC_BYTES
}  // namespace filter_narrow

#if defined(__x86_64__) || defined(__i386__)
// clang (the fuzzing build) takes the target for a region by its own pragma.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace filter_wide {
using namespace filter_common;
#define DV_VEC_BYTES 32
#include "present/filter_kernels.h"
#undef DV_VEC_BYTES
}  // namespace filter_wide
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#define DV_FILTER_WIDE 1
#endif

using namespace filter_common;

#ifdef DV_FILTER_WIDE
bool wide_ok() {
    static const bool ok = __builtin_cpu_supports("avx2");
    return ok;
}
#endif

int map_row(uint32_t* row, int w, const FilterMap& m, int y) {
#ifdef DV_FILTER_WIDE
    if (wide_ok()) return filter_wide::map_row(row, w, m, y);
#endif
    return filter_narrow::map_row(row, w, m, y);
}
int snes_row(uint32_t* row, int w, const uint32_t* d, int bits) {
#ifdef DV_FILTER_WIDE
    if (wide_ok()) return filter_wide::snes_row(row, w, d, bits);
#endif
    return filter_narrow::snes_row(row, w, d, bits);
}
int gb_row(uint32_t* row, int w, int k, const uint32_t* pw, const uint32_t* pa, const int32_t* pt) {
#ifdef DV_FILTER_WIDE
    if (wide_ok()) return filter_wide::gb_row(row, w, k, pw, pa, pt);
#endif
    return filter_narrow::gb_row(row, w, k, pw, pa, pt);
}

bool map_fits(const Image& img, const FilterMap& m) {
    const size_t n = size_t(img.w) * size_t(img.h);
    return m.w == img.w && m.h == img.h && img.px.size() == n && m.weight.size() == n && m.add.size() == n &&
           m.weight16.size() == n &&
           m.row_adds.size() == size_t(img.h) && m.row_kind.size() == size_t(img.h) &&
           m.row_w.size() == size_t(img.h) * period && m.row_add.size() == size_t(img.h) * period &&
           m.row_gb.size() == size_t(img.h) * 3 * period;
}

}  // namespace

void filter_apply_map(Image& img, const FilterMap& m) {
    if (!map_fits(img, m)) return;
    for (int y = 0; y < img.h; ++y) {
        if (m.row_kind[size_t(y)] == FilterMap::row_keep) continue;
        uint32_t* row = img.px.data() + size_t(y) * size_t(img.w);
        int x = map_row(row, img.w, m, y);
        const size_t at = size_t(y) * size_t(img.w);
        for (; x < img.w; ++x) row[x] = map_px(row[x], m.weight[at + size_t(x)], m.add[at + size_t(x)]);
    }
}

FilterMap filter_map_from_probes(const Image& out0, const Image& out128) {
    FilterMap m;
    if (out0.w != out128.w || out0.h != out128.h || out0.w <= 0 || out0.h <= 0) return m;
    m.w = out0.w;
    m.h = out0.h;
    const size_t n = out0.px.size();
    m.weight.resize(n);
    m.weight16.resize(n);
    m.add.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = out0.px[i] & 0xFFFFFFu, b = out128.px[i];
        // Over grey the overlay keeps w / 255 of the 128 and adds what it adds over black.
        int keep = 0;
        for (int sh = 0; sh < 24; sh += 8) keep = std::max(keep, int((b >> sh) & 255) - int((a >> sh) & 255));
        m.weight[i] = uint8_t(std::clamp((keep * 255 + 64) / 128, 0, 255));
        m.weight16[i] = uint16_t(scaled_weight(m.weight[i]));
        m.add[i] = a;
    }
    m.row_kind.assign(size_t(m.h), FilterMap::row_general);
    m.row_w.assign(size_t(m.h) * period, 0);
    m.row_add.assign(size_t(m.h) * period, 0);
    m.row_gb.assign(size_t(m.h) * 3 * period, 255);
    m.row_adds.assign(size_t(m.h), 0);
    for (int y = 0; y < m.h; ++y) {
        const size_t at = size_t(y) * size_t(m.w);
        m.row_adds[size_t(y)] = std::any_of(m.add.begin() + long(at), m.add.begin() + long(at) + m.w,
                                            [](uint32_t a) { return a != 0; });
        bool repeats = true, keeps = true;
        for (int x = 0; x < m.w; ++x) {
            const size_t i = at + size_t(x), first = at + size_t(x % period);
            repeats = repeats && m.weight[i] == m.weight[first] && m.add[i] == m.add[first];
            keeps = keeps && m.weight[i] == 255 && m.add[i] == 0;
        }
        if (!repeats) continue;
        m.row_kind[size_t(y)] = keeps ? FilterMap::row_keep : FilterMap::row_periodic;
        for (int k = 0; k < period; ++k) {
            const size_t i = at + size_t(k % m.w);
            m.row_w[size_t(y) * period + size_t(k)] = uint32_t(m.weight16[i]) * 0x10001u;
            m.row_add[size_t(y) * period + size_t(k)] = m.add[i];
            for (uint32_t j = 1; j <= 3; ++j) {
                int first = 256;
                for (uint32_t l = 256; l-- > 0;)
                    if (gb_mapped_level(l, m.weight[i], gb_luma(m.add[i])) >= j) first = int(l);
                m.row_gb[(size_t(y) * 3 + (j - 1)) * period + size_t(k)] = first - 1;
            }
        }
    }
    return m;
}

bool filter_map_periodic(const FilterMap& m) {
    return !m.row_kind.empty() &&
           std::none_of(m.row_kind.begin(), m.row_kind.end(), [](uint8_t k) { return k == FilterMap::row_general; });
}

void filter_pass_snes(Image& img, float a) {
    if (!(a > 0) || img.w <= 0) return;
    const int bits = snes_bits(a);
    const uint32_t step = 1u << bits;
    for (int y = 0; y < img.h; ++y) {
        uint32_t* row = img.px.data() + size_t(y) * size_t(img.w);
        // The dither of this row for four pixels: each offset in sixteenths of a step.
        uint32_t d[4];
        for (int k = 0; k < 4; ++k) {
            const uint32_t o = uint32_t(bayer[y & 3][k]) * step / 16;
            d[k] = o | o << 8 | o << 16;
        }
        int x = snes_row(row, img.w, d, bits);
        for (; x < img.w; ++x) row[x] = snes_px(row[x], d[x & 3], bits);
    }
}

void filter_pass_gb(Image& img, float a, const FilterMap* first) {
    const int k = int(std::lround(std::clamp(a, 0.0f, 1.0f) * 8));
    if (first && (!map_fits(img, *first) || !filter_map_periodic(*first))) first = nullptr;
    if (k <= 0 || img.w <= 0) {
        if (first) filter_apply_map(img, *first);
        return;
    }
    for (int y = 0; y < img.h; ++y) {
        uint32_t* row = img.px.data() + size_t(y) * size_t(img.w);
        const bool mapped = first && first->row_kind[size_t(y)] == FilterMap::row_periodic;
        const uint32_t* pw = mapped ? &first->row_w[size_t(y) * period] : nullptr;
        const uint32_t* pa = mapped ? &first->row_add[size_t(y) * period] : nullptr;
        const int32_t* pt = mapped ? &first->row_gb[size_t(y) * 3 * period] : nullptr;
        int x = gb_row(row, img.w, k, pw, pa, pt);
        const size_t at = size_t(y) * size_t(img.w);
        for (; x < img.w; ++x)
            row[x] = mapped ? gb_mapped_px(row[x], first->weight[at + size_t(x)], first->add[at + size_t(x)], k)
                            : gb_px(row[x], k);
    }
}
