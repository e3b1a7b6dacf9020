// Sprite drawing: scaled and mirrored frames, parts, rotation, tiling, and the bitmap font.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>
#include "platform/gfx_raster.h"
#include "platform/sprites.h"
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

struct Font {
    int spr = -1;
    int advance = 0;                               // pixels per character at x scale 1
    std::array<int16_t, 256> low{};                // frame of code points below 256, -1 none
    std::vector<std::pair<uint32_t, int>> high;    // the rest, few
};
Font g_font;
std::vector<int> g_bad_ids_logged;  // ids that were never registered, logged once each
constexpr size_t max_bad_ids_logged = 64;

// The magenta and black checker box drawn where art is missing.
void gfx_missing_box(float x, float y) {
    GfxSurface s;
    if (!gfx_surface(s)) return;
    // Opaque whatever the drawing state, so missing art cannot hide.
    GfxPaint p;
    p.dst_alpha = s.dst_alpha;
    constexpr int size = 8, cell = 2;
    double fx = std::clamp(std::floor(double(x)), -1e9, 1e9), fy = std::clamp(std::floor(double(y)), -1e9, 1e9);
    int bx = int(fx), by = int(fy);
    for (int j = 0; j < size; ++j) {
        int py = by + j;
        if (py < s.cy0 || py >= s.cy1) continue;
        for (int i = 0; i < size; ++i) {
            int px = bx + i;
            if (px < s.cx0 || px >= s.cx1) continue;
            bool magenta = ((i / cell) + (j / cell)) % 2 == 0;
            gfx_span_solid(s.row(py) + px, 1, magenta ? 0xFF00FFu : 0x000000u, p);
        }
    }
}

// The frame to draw, or null after drawing the missing-art box and logging it once.
const SpriteFrameDraw* frame_or_box(int spr, int frame, float x, float y) {
    const SpriteFrameDraw* fd = sprite_frame_draw(spr, frame);
    if (fd) return fd;
    if (spr >= 0 && spr < sprite_count()) {
        if (sprite_note_missing(spr)) std::fprintf(stderr, "gfx: sprite '%s' has no art\n", sprite_name(spr).c_str());
    } else if (std::find(g_bad_ids_logged.begin(), g_bad_ids_logged.end(), spr) == g_bad_ids_logged.end() &&
               g_bad_ids_logged.size() < max_bad_ids_logged) {
        g_bad_ids_logged.push_back(spr);
        std::fprintf(stderr, "gfx: no sprite with id %d\n", spr);
    }
    if (std::isfinite(x) && std::isfinite(y)) gfx_missing_box(x, y);
    return nullptr;
}

// floor(start + k * step) in 32.32 fixed point: exact for the halves and quarters of
// common scales, and no float-to-int conversion per pixel. A step too large to hold
// belongs to a draw less than a pixel wide, where only k = 0 is asked for.
struct FixedStep {
    int64_t at, step;
    int index(int k) const { return int((at + k * step) >> 32); }
};
inline FixedStep fixed_step(double start, double step) {
    constexpr double one = 4294967296.0, lim = 9e18;
    double a = std::clamp(start * one, -lim, lim), s = std::clamp(step * one, -lim, lim);
    int64_t ai = int64_t(a);
    return {ai - (a < double(ai)), int64_t(s + (s < 0 ? -0.5 : 0.5))};
}

// map[i] = the source column of target column i, i in [0, n): floor(start + i * step) in
// 32.32 fixed point, four at a time (the whole part of a 64-bit value is its upper half),
// then kept inside [lo, hi]. The columns run one way, so only a few at either end can
// fall outside (rounding at the draw's edges). Writes up to map[n + 2].
inline void fill_map(int32_t* map, int n, const FixedStep& c, int lo, int hi) {
#if defined(__SSE2__)
    // Unsigned: lanes past n may wrap (a huge step belongs to a draw one pixel wide).
    const uint64_t at = uint64_t(c.at), st = uint64_t(c.step);
    __m128i a = _mm_set_epi64x(int64_t(at + st), int64_t(at));
    __m128i b = _mm_set_epi64x(int64_t(at + 3 * st), int64_t(at + 2 * st));
    const __m128i step4 = _mm_set1_epi64x(int64_t(4 * st));
    for (int i = 0; i < n; i += 4) {
        const __m128i ha = _mm_shuffle_epi32(a, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128i hb = _mm_shuffle_epi32(b, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(map + i), _mm_unpacklo_epi64(ha, hb));
        a = _mm_add_epi64(a, step4);
        b = _mm_add_epi64(b, step4);
    }
#else
    for (int i = 0; i < n; ++i) map[i] = c.index(i);
#endif
    for (int i = 0; i < n && (map[i] < lo || map[i] > hi); ++i) map[i] = std::clamp(map[i], lo, hi);
    for (int i = n - 1; i >= 0 && (map[i] < lo || map[i] > hi); --i) map[i] = std::clamp(map[i], lo, hi);
}

namespace kern16 {
#if defined(__SSE2__)
#define DV_VEC_BYTES 16
#else
#define DV_VEC_BYTES 4
#endif
#include "platform/gfx_span_kernels.h"
#include "platform/gfx_blit_kernels.h"
#undef DV_VEC_BYTES
}  // namespace kern16
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define DV_BLIT_WIDE 1
// The eight-pixel kernels take and return 32-byte vectors between functions that are all
// inlined into the row loops, so the warning about how such calls would pass them does
// not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// clang (the fuzzing build) takes the target for a region by its own pragma.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace kern32 {
#define DV_VEC_BYTES 32
#include "platform/gfx_span_kernels.h"
#include "platform/gfx_blit_kernels.h"
#undef DV_VEC_BYTES
}  // namespace kern32
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#pragma GCC diagnostic pop
#endif

// A draw at any scale without rotation, by the widest kernels the processor runs.
void blit_axis(const GfxSurface& s, const SpriteView& img, double u0, double v0, double u1, double v1, double X,
               double Y, double sx, double sy, const GfxPaint& p) {
#if defined(DV_BLIT_WIDE)
    if (gfx_kernels_wide()) return kern32::blit_axis(s, img, u0, v0, u1, v1, X, Y, sx, sy, p);
#endif
    kern16::blit_axis(s, img, u0, v0, u1, v1, X, Y, sx, sy, p);
}

// A frame drawn at scale s (either axis) reads from its smallest level that still gives
// every target pixel a pixel of its own: f = 2^level, with s x f <= 1. Returns that level
// and sets f.
const SpriteView& level_for_scale(const SpriteFrameDraw& fd, double sx, double sy, int& f) {
    const double s = std::min(std::fabs(sx), std::fabs(sy));
    // s = m x 2^e, 1 <= m < 2: s x 2^k <= 1 holds up to k = -e, or -e - 1 when m > 1.
    uint64_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    const int e = int((bits >> 52) & 0x7FF) - 1023;
    const int k = std::clamp((bits & ((uint64_t(1) << 52) - 1)) == 0 ? -e : -e - 1, 0, fd.levels - 1);
    f = 1 << k;
    return fd.level[k];
}

// The general path: any rotation, each target pixel mapped back into the frame.
void blit_rotated(const SpriteView& img, double ox, double oy, double x, double y, double xs, double ys,
                  double deg, const GfxPaint& p) {
    GfxSurface s;
    if (p.alpha == 0 || xs == 0 || ys == 0 || !gfx_surface(s)) return;
    const double t = deg * std::numbers::pi / 180, c = std::cos(t), sn = std::sin(t);
    // Counter-clockwise on screen (y down): X = x + c lx + s ly, Y = y - s lx + c ly.
    double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
    for (int k = 0; k < 4; ++k) {
        double lx = ((k & 1) ? img.w - ox : -ox) * xs, ly = ((k & 2) ? img.h - oy : -oy) * ys;
        double X = x + c * lx + sn * ly, Y = y - sn * lx + c * ly;
        bx0 = std::min(bx0, X); bx1 = std::max(bx1, X);
        by0 = std::min(by0, Y); by1 = std::max(by1, Y);
    }
    int x0, x1, y0, y1;
    if (!gfx_pixel_range(bx0, bx1, s.cx0, s.cx1, x0, x1) || !gfx_pixel_range(by0, by1, s.cy0, s.cy1, y0, y1)) return;
    uint32_t* row = gfx_scratch_row();
    const double du = c / xs, dv = sn / ys;
    for (int py = y0; py < y1; ++py) {
        double rx = x0 + 0.5 - x, ry = py + 0.5 - y;
        double u = ox + (c * rx - sn * ry) / xs, v = oy + (sn * rx + c * ry) / ys;
        bool any = false;
        for (int i = 0; i < x1 - x0; ++i, u += du, v += dv) {
            if (u >= 0 && u < img.w && v >= 0 && v < img.h) {
                row[i] = img.px[size_t(v) * size_t(img.w) + size_t(u)];
                any = true;
            } else {
                row[i] = 0;
            }
        }
        if (any) gfx_span_pixels(s.row(py) + x0, row, x1 - x0, p);
    }
}

// Source index of a target pixel in a repeating pattern of period n. Far from the origin
// u's rounding error outgrows the period and t leaves [0, n), so it is clamped while
// still a double.
inline int wrap_index(double u, int n) {
    double t = u - std::floor(u / n) * n;
    return int(std::clamp(t, 0.0, double(n - 1)));
}

// Tiles the target (or the band of one tile's height when !wrap_y) with the frame, one
// tile's top-left corner at (x, y).
void blit_tiled(const SpriteView& img, double x, double y, double xs, double ys, bool wrap_y, const GfxPaint& p) {
    GfxSurface s;
    if (p.alpha == 0 || xs == 0 || ys == 0 || !gfx_surface(s)) return;
    int y0 = s.cy0, y1 = s.cy1;
    if (!wrap_y) {
        double ya = y, yb = y + img.h * ys;
        if (ya > yb) std::swap(ya, yb);
        if (!gfx_pixel_range(ya, yb, s.cy0, s.cy1, y0, y1)) return;
    }
    const int x0 = s.cx0, n = s.cx1 - s.cx0;
    int32_t* map = gfx_scratch_map();
    for (int i = 0; i < n; ++i) map[i] = wrap_index((x0 + i + 0.5 - x) / xs, img.w);
    uint32_t* row = gfx_scratch_row();
    int cached_v = -1;
    for (int py = y0; py < y1; ++py) {
        double vv = (py + 0.5 - y) / ys;
        int v = wrap_y ? wrap_index(vv, img.h) : std::clamp(int(std::floor(vv)), 0, img.h - 1);
        if (v != cached_v) {
            const uint32_t* srow = img.px + size_t(v) * size_t(img.w);
            for (int i = 0; i < n; ++i) row[i] = srow[map[i]];
            cached_v = v;
        }
        gfx_span_pixels(s.row(py) + x0, row, n, p);
    }
}

bool finite(float a) { return std::isfinite(a); }
template <class... T>
bool finite(float a, T... rest) { return std::isfinite(a) && finite(rest...); }

// Next code point of UTF-8 text; a malformed byte counts as one character of its own.
uint32_t utf8_next(std::string_view s, size_t& i) {
    const uint32_t c = uint8_t(s[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) { ++i; return c; }
    if (extra < 0 || i + size_t(extra) >= s.size()) { ++i; return 0xFFFD; }
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const uint32_t cc = uint8_t(s[i + size_t(k)]);
        if ((cc & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

int utf8_count(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); ++n) utf8_next(s, i);
    return n;
}

int glyph_frame(uint32_t cp) {
    if (cp < 256) return g_font.low[cp];
    for (const auto& [c, f] : g_font.high)
        if (c == cp) return f;
    return -1;
}

}  // namespace

void gfx_font_reset() {
    g_font.spr = -1;
    g_font.advance = 0;
    g_font.low.fill(-1);
    g_font.high.clear();
    g_bad_ids_logged.clear();
}

void gfx_sprite(int spr, int frame, float x, float y, float xs, float ys, float rot, Rgb tint, float alpha) {
    if (!finite(x, y, xs, ys, rot)) return;
    const SpriteFrameDraw* fd = frame_or_box(spr, frame, x, y);
    if (!fd) return;
    const SpriteView& img = fd->level[0];
    const GfxPaint p = gfx_paint(alpha, tint);
    const double ox = sprite_origin_x(spr), oy = sprite_origin_y(spr);
    double r = rot == 0 ? 0.0 : std::fmod(double(rot), 360.0);
    if (r < 0) r += 360;
    double sx = xs, sy = ys;
    if (r == 180) { sx = -sx; sy = -sy; r = 0; }  // a half turn is a mirror on both axes
    if (r != 0) {
        blit_rotated(img, ox, oy, x, y, sx, sy, r, p);
        return;
    }
    GfxSurface s;
    if (!gfx_surface(s)) return;
    int f = 1;
    const SpriteView& use = level_for_scale(*fd, sx, sy, f);
    // The level covers the same area: its pixels are f times the size.
    blit_axis(s, use, 0, 0, double(img.w) / f, double(img.h) / f, x - ox * sx, y - oy * sy, sx * f, sy * f, p);
}

void gfx_sprite_part(int spr, int frame, float left, float top, float w, float h, float x, float y, float xs,
                     float ys, Rgb tint, float alpha) {
    if (!finite(left, top, w, h, x, y, xs, ys)) return;
    const SpriteFrameDraw* fd = frame_or_box(spr, frame, x, y);
    if (!fd || w <= 0 || h <= 0) return;
    GfxSurface s;
    if (!gfx_surface(s)) return;
    int f = 1;
    const SpriteView& use = level_for_scale(*fd, xs, ys, f);
    const double k = 1.0 / f;
    blit_axis(s, use, left * k, top * k, (double(left) + w) * k, (double(top) + h) * k, x, y, double(xs) * f,
              double(ys) * f, gfx_paint(alpha, tint));
}

void gfx_sprite_tiled(int spr, int frame, float x, float y, float xs, float ys, Rgb tint, float alpha) {
    if (!finite(x, y, xs, ys)) return;
    if (const SpriteFrameDraw* fd = frame_or_box(spr, frame, x, y))
        blit_tiled(fd->level[0], x, y, xs, ys, true, gfx_paint(alpha, tint));
}

void gfx_sprite_tiled_x(int spr, int frame, float x, float y, float xs, float ys, Rgb tint, float alpha) {
    if (!finite(x, y, xs, ys)) return;
    if (const SpriteFrameDraw* fd = frame_or_box(spr, frame, x, y))
        blit_tiled(fd->level[0], x, y, xs, ys, false, gfx_paint(alpha, tint));
}

// ---- bitmap font -------------------------------------------------------------------

void gfx_font_set(int spr, std::string_view map_utf8, int advance) {
    g_font.spr = spr;
    g_font.advance = advance;
    g_font.low.fill(-1);
    g_font.high.clear();
    int frame = 0;
    for (size_t i = 0; i < map_utf8.size(); ++frame) {
        uint32_t cp = utf8_next(map_utf8, i);
        if (glyph_frame(cp) >= 0) continue;  // the first frame of a repeated character wins
        if (cp < 256) g_font.low[cp] = int16_t(std::min(frame, 32767));
        else g_font.high.emplace_back(cp, frame);
    }
}

void gfx_text(float x, float y, std::string_view text, float xs, float ys, Rgb c, float alpha, TextAlign halign) {
    if (!finite(x, y, xs, ys) || text.empty()) return;
    if (!frame_or_box(g_font.spr, 0, x, y)) return;
    const double adv = double(g_font.advance) * xs;
    const double width = adv * utf8_count(text);
    const double x0 = x - (halign == TextAlign::centre ? width / 2 : halign == TextAlign::right ? width : 0);
    const GfxPaint p = gfx_paint(alpha, c);
    GfxSurface s;
    if (p.alpha == 0 || !gfx_surface(s)) return;
    int k = 0;
    for (size_t i = 0; i < text.size(); ++k) {
        int f = glyph_frame(utf8_next(text, i));
        if (f < 0 || f >= sprite_frames(g_font.spr)) continue;
        const SpriteFrameDraw* fd = sprite_frame_draw(g_font.spr, f);
        if (!fd) continue;
        const SpriteView& img = fd->level[0];
        blit_axis(s, img, 0, 0, img.w, img.h, x0 + k * adv, y, xs, ys, p);
    }
}

int gfx_text_width(std::string_view text, float xs) {
    if (!std::isfinite(xs)) return 0;
    return int(std::lround(double(g_font.advance) * xs * utf8_count(text)));
}
