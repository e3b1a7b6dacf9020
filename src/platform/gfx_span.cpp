// Span kernels: every pixel the rasterizer writes goes through here (SSE2 on x86-64, AVX2
// where the processor has it).
#include <algorithm>
#include <vector>
#include "platform/gfx_raster.h"
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

std::vector<uint32_t> g_row;
std::vector<int32_t> g_map, g_cols, g_rel, g_blocks;

// One pixel onto a target that keeps its own alpha: straight-alpha "over", or the
// additive sum weighted by coverage (reduces to the opaque formulas when dst is opaque).
inline uint32_t over_alpha(uint32_t d, uint32_t rgb, uint32_t a, bool add) {
    uint32_t da = d >> 24;
    if (da == 0) return (a << 24) | rgb;
    uint32_t sc[3] = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
    uint32_t dc[3] = {(d >> 16) & 255, (d >> 8) & 255, d & 255};
    uint32_t out[3];
    uint32_t oa;
    if (!add) {
        oa = a + gfx_div255(da * (255 - a));
        uint32_t den = oa * 255;
        for (int k = 0; k < 3; ++k)
            out[k] = std::min<uint32_t>(255, (sc[k] * a * 255 + dc[k] * da * (255 - a) + den / 2) / den);
    } else {
        oa = std::min<uint32_t>(255, da + a);
        for (int k = 0; k < 3; ++k)
            out[k] = std::min<uint32_t>(255, (dc[k] * da + sc[k] * a + oa / 2) / oa);
    }
    return (oa << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

// One pixel onto the opaque frame.
inline uint32_t over_opaque(uint32_t d, uint32_t rgb, uint32_t a, bool add) {
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh <= 16; sh += 8) {
        uint32_t s = (rgb >> sh) & 255, t = (d >> sh) & 255;
        uint32_t v = add ? std::min<uint32_t>(255, t + gfx_div255(s * a)) : gfx_div255(s * a + t * (255 - a));
        out |= v << sh;
    }
    return out;
}

#if defined(__SSE2__)
inline __m128i div255_16(__m128i x) { return gfx_div255_16(x); }
#endif

}  // namespace

namespace {
namespace kern16 {
#if defined(__SSE2__)
#define DV_VEC_BYTES 16
#else
#define DV_VEC_BYTES 4
#endif
#include "platform/gfx_span_kernels.h"
#undef DV_VEC_BYTES
}  // namespace kern16
}  // namespace
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define DV_SPAN_WIDE 1
// The eight-pixel kernels take and return 32-byte vectors between functions that are all
// inlined into their loops, so the warning about how such calls would pass them does not
// apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// clang (the fuzzing build) takes the target for a region by its own pragma.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace {
namespace kern32 {
#define DV_VEC_BYTES 32
#include "platform/gfx_span_kernels.h"
#undef DV_VEC_BYTES
}  // namespace kern32
}  // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#pragma GCC diagnostic pop
#endif

namespace {
bool g_wide_off = false;  // the eight-pixel kernels turned off (tests of the four-pixel ones)
}  // namespace

bool gfx_kernels_wide_ok() {
#if defined(DV_SPAN_WIDE)
    static const bool ok = __builtin_cpu_supports("avx2");
    return ok;
#else
    return false;
#endif
}
bool gfx_kernels_wide() { return !g_wide_off && gfx_kernels_wide_ok(); }
void gfx_kernels_set_wide(bool on) { g_wide_off = !on; }

void gfx_scratch_reserve(int n) {
    const size_t need = size_t(std::max(n, 1)) + 8;
    if (g_row.size() < need) {
        g_row.resize(need);
        g_map.resize(need);
        g_rel.resize(need);
        g_blocks.resize(need / 8 + 1);
    }
}
void gfx_scratch_reserve_source(int w) {
    size_t need = size_t(std::max(w, 1)) + 4;
    if (g_cols.size() < need) g_cols.resize(need);
}
int32_t* gfx_scratch_cols() { return g_cols.data(); }
uint32_t* gfx_scratch_row() { return g_row.data(); }
int32_t* gfx_scratch_map() { return g_map.data(); }
int32_t* gfx_scratch_rel() { return g_rel.data(); }
int32_t* gfx_scratch_blocks() { return g_blocks.data(); }

void gfx_span_solid(uint32_t* d, int n, uint32_t rgb, const GfxPaint& p) {
    uint32_t a = p.alpha;
    rgb &= 0xFFFFFF;
    if (n <= 0 || a == 0) return;
    if (p.dst_alpha) {
        if (a == 255 && !p.add) {
            std::fill_n(d, n, 0xFF000000u | rgb);
            return;
        }
        for (int i = 0; i < n; ++i) d[i] = over_alpha(d[i], rgb, a, p.add);
        return;
    }
    if (!p.add && a == 255) {
        std::fill_n(d, n, 0xFF000000u | rgb);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(rgb)), zero);
    if (p.add) {
        // The source term is the same for every pixel: one saturating add each.
        __m128i c16 = div255_16(_mm_mullo_epi16(s16, _mm_set1_epi16(short(a))));
        __m128i c = _mm_packus_epi16(c16, c16);
        auto step = [&](uint32_t* dp, const uint32_t*) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), _mm_or_si128(_mm_adds_epu8(v, c), amask));
        };
        for (; i + 4 <= n; i += 4) step(d + i, nullptr);
    } else {
        const __m128i sa = _mm_mullo_epi16(s16, _mm_set1_epi16(short(a)));
        const __m128i inv = _mm_set1_epi16(short(255 - a));
        auto step = [&](uint32_t* dp, const uint32_t*) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
            __m128i lo = div255_16(_mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), inv)));
            __m128i hi = div255_16(_mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), inv)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), _mm_or_si128(_mm_packus_epi16(lo, hi), amask));
        };
        for (; i + 4 <= n; i += 4) step(d + i, nullptr);
    }
    // The tail pixel by pixel, as in gfx_span_pixels.
#endif
    for (; i < n; ++i) d[i] = over_opaque(d[i], rgb, a, p.add);
}

namespace {
// Onto a target that keeps its own alpha (the screen layer): pixel by pixel.
template <class Src>
void span_pixels_alpha(uint32_t* d, int n, const GfxPaint& p, Src&& src) {
    const uint32_t ca = p.alpha;
    if (n <= 0 || ca == 0) return;
    for (int i = 0; i < n; ++i) {
        uint32_t a = src(i) >> 24;
        if (ca != 255) a = gfx_div255(a * ca);
        if (a == 0) continue;
        uint32_t rgb = gfx_tint_rgb(src(i), p.tint);
        d[i] = (a == 255 && !p.add) ? (0xFF000000u | rgb) : over_alpha(d[i], rgb, a, p.add);
    }
}
}  // namespace

void gfx_span_pixels(uint32_t* d, const uint32_t* s, int n, const GfxPaint& p) {
    if (p.dst_alpha) return span_pixels_alpha(d, n, p, [s](int i) { return s[i]; });
#if defined(DV_SPAN_WIDE)
    if (gfx_kernels_wide()) return kern32::span_linear(d, s, n, p);
#endif
    kern16::span_linear(d, s, n, p);
}

void gfx_span_pixels_gather(uint32_t* d, const uint32_t* s, const int32_t* map, int n, const GfxPaint& p) {
    if (p.dst_alpha) return span_pixels_alpha(d, n, p, [s, map](int i) { return s[map[i]]; });
#if defined(DV_SPAN_WIDE)
    if (gfx_kernels_wide()) return kern32::span_gather(d, s, map, n, 0, p);
#endif
    kern16::span_gather(d, s, map, n, 0, p);
}
