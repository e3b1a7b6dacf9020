// Rasterizer internals shared by the gfx_*.cpp files: the current target, the paint of
// one draw call, the span kernels that do all pixel writes, and scratch rows.
#pragma once
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include "platform/gfx.h"

// What one draw call puts down, resolved from its arguments and the drawing state.
struct GfxPaint {
    uint32_t alpha = 255;      // call alpha x global alpha, 0..255
    uint32_t tint = 0xFFFFFF;  // multiplies source RGB; 0xFFFFFF leaves it
    bool add = false;          // additive instead of normal blending
    bool dst_alpha = false;    // target keeps its own alpha (screen layer), else opaque
};

// The current target with the scissor applied; clip box is [cx0, cx1) x [cy0, cy1).
struct GfxSurface {
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    bool dst_alpha = false;
    uint32_t* row(int y) const { return px + size_t(y) * size_t(w); }
};

// False when nothing can be drawn (empty clip, no target yet).
bool gfx_surface(GfxSurface& s);
// Call alpha (0..1, times the global alpha) and tint resolved for the current state.
// The drawing state a paint is made from, kept by the gfx_set_* calls. gfx_paint runs
// once per draw call, so it is inline: built in registers, not through the stack.
struct GfxPaintState {
    float alpha = 1;
    bool add = false;
    bool screen = false;
};
extern GfxPaintState g_paint_state;
inline GfxPaint gfx_paint(float call_alpha, Rgb tint = 0xFFFFFF) {
    GfxPaint p;
    const float a = std::isfinite(call_alpha) ? std::clamp(call_alpha, 0.0f, 1.0f) : 0.0f;
    p.alpha = uint32_t(a * g_paint_state.alpha * 255.0f + 0.5f);
    p.tint = tint & 0xFFFFFF;
    p.add = g_paint_state.add;
    p.dst_alpha = g_paint_state.screen;
    return p;
}

inline uint32_t gfx_div255(uint32_t x) {  // x / 255 rounded, exact for x <= 255 * 255
    x += 128;
    return (x + (x >> 8)) >> 8;
}
inline uint32_t gfx_tint_rgb(uint32_t c, uint32_t tint) {
    if ((tint & 0xFFFFFF) == 0xFFFFFF) return c & 0xFFFFFF;
    uint32_t r = gfx_div255(((c >> 16) & 255) * ((tint >> 16) & 255));
    uint32_t g = gfx_div255(((c >> 8) & 255) * ((tint >> 8) & 255));
    uint32_t b = gfx_div255((c & 255) * (tint & 255));
    return (r << 16) | (g << 8) | b;
}

#if defined(__SSE2__)
inline __m128i gfx_div255_16(__m128i x) {  // (x + 128) * 257 >> 16 is x / 255 rounded for x <= 65025
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
#endif

// The span kernels. A solid span is one colour at the paint's alpha (its tint is not
// applied: fold it into rgb); a pixel span takes each source pixel's own alpha times
// the paint's alpha, tinted. Both write n pixels from d on.
void gfx_span_solid(uint32_t* d, int n, uint32_t rgb, const GfxPaint& p);
void gfx_span_pixels(uint32_t* d, const uint32_t* s, int n, const GfxPaint& p);
// The same with pixel i taken from s[map[i]] (map: the target's source columns).
void gfx_span_pixels_gather(uint32_t* d, const uint32_t* s, const int32_t* map, int n, const GfxPaint& p);
// Which kernels draw sprite pixels: eight at a time (AVX2) where the processor has them,
// else four (SSE2). Chosen once; tests turn the eight-pixel ones off to check the others.
bool gfx_kernels_wide_ok();  // the processor runs the eight-pixel kernels
bool gfx_kernels_wide();     // they are in use
void gfx_kernels_set_wide(bool on);

// Scratch rows for gathered or interpolated pixels, grown to the widest target once;
// the gfx_scratch_* pointers stay valid until the next gfx_scratch_reserve.
void gfx_scratch_reserve(int n);
void gfx_scratch_reserve_source(int w);  // room for per-source-column tables of frames this wide
int32_t* gfx_scratch_cols();
uint32_t* gfx_scratch_row();
int32_t* gfx_scratch_map();
int32_t* gfx_scratch_rel();     // a row's worth, like the map
int32_t* gfx_scratch_blocks();  // one per eight of a row

// floor and ceil for values already known to be well inside int range: plain SSE2 has
// no rounding instruction, and these run several times per draw call.
inline int gfx_floor(double x) { int t = int(x); return t - (x < t); }
inline int gfx_ceil(double x) { int t = int(x); return t + (x > t); }

// First pixel whose centre is at or right of a (or below), kept in int range.
inline int gfx_pixel_first(double a) {
    return gfx_ceil((a < -1e9 ? -1e9 : a > 1e9 ? 1e9 : a) - 0.5);
}
// The pixels whose centres lie in [a, b), limited to [lo, hi): first .. end - 1.
// False when none (also for NaN bounds).
inline bool gfx_pixel_range(double a, double b, int lo, int hi, int& first, int& end) {
    if (!(a < hi + 1.0) || !(b > lo - 1.0) || !(a < b)) return false;
    first = std::max(lo, gfx_ceil(std::max(a, lo - 1.0) - 0.5));
    end = std::min(hi, gfx_ceil(std::min(b, hi + 1.0) - 0.5));
    return first < end;
}

// An opaque run written in place: the common case of every solid shape, kept inline so
// a short row costs a few stores and no call.
inline void gfx_fill_px(uint32_t* d, int n, uint32_t v) {
#if defined(__linux__)
    // Long runs go to the C library's wide fill, which picks the widest stores the CPU
    // has (the build itself targets plain x86-64).
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    if (n >= 32) {
        std::wmemset(reinterpret_cast<wchar_t*>(d), wchar_t(v), size_t(n));
        return;
    }
#endif
#if defined(__SSE2__)
    const __m128i x = _mm_set1_epi32(int(v));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), x);
    }
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), x);
    for (; i < n; ++i) d[i] = v;
#else
    for (int i = 0; i < n; ++i) d[i] = v;
#endif
}
// Whether a paint writes its colour unchanged (opaque, normal blending, opaque target).
inline bool gfx_paint_opaque(const GfxPaint& p) { return p.alpha == 255 && !p.add && !p.dst_alpha; }

// Sprite drawing helpers (gfx_sprite.cpp) used by the font and the shapes.
void gfx_font_reset();
// Sprite store side (sprites.cpp): true the first time a sprite without art is drawn,
// so the error is logged once per name.
bool sprite_note_missing(int id);
// A stretch of one sprite row worth drawing: copy (every pixel opaque) or blend (the rest,
// clear pixels included). Clear stretches of a few pixels or more are left out.
struct SpriteRun { uint16_t x0, x1; bool copy; };
// Per source row of a frame: the first and one past the last pixel with alpha > 0
// (first == end for a fully transparent row), the longest run of fully opaque pixels
// inside it, which plain draws copy without blending, and the row's stretches.
struct SpriteRowSpan {
    uint16_t first, end, solid_first, solid_end;
    uint16_t nruns;
    const SpriteRun* runs;  // nruns stretches, left to right
};
// One frame at one size, as a draw reads it: its pixels (w x h, rows contiguous) and rows.
// Binary: every pixel fully opaque or fully clear (pixel art mostly is), so a plain draw
// is a select, no blend.
struct SpriteView {
    const uint32_t* px = nullptr;
    const SpriteRowSpan* rows = nullptr;
    int w = 0, h = 0;
    bool binary = false;
};
// A frame with its copies at 1 / 2^k of its size for drawing it small (level[k], k < levels;
// level[0] is the frame itself): reading every 2^k-th pixel of a large frame costs a cache
// miss per pixel, reading a small copy costs few. Kept together, so a draw's look-up
// touches one or two cache lines.
constexpr int sprite_max_level = 4;  // down to a sixteenth
struct SpriteFrameDraw {
    SpriteView level[sprite_max_level + 1];
    int levels = 0;
};
// The frame taken modulo the count, ready to draw; null without art.
const SpriteFrameDraw* sprite_frame_draw(int id, int frame);
