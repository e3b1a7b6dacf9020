// Rasterizer state, targets, clipping and the shapes: rectangles, polygons, lines, strips.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include "platform/gfx_raster.h"

namespace {

struct Clip { int x = 0, y = 0, w = 1 << 30, h = 1 << 30; };

struct GfxState {
    GfxTarget target = GfxTarget::frame;
    float alpha = 1;
    GfxBlend blend = GfxBlend::normal;
    int circle_segments = 24;
    std::array<Clip, 2> clip{};  // one scissor per target, so switching keeps both
};

Image g_frame, g_screen;
int g_screen_w = 0, g_screen_h = 0;  // the layer's size while it holds no pixels
GfxState g_gfx;

constexpr int max_circle_segments = 256;

Image& target_image() { return g_gfx.target == GfxTarget::frame ? g_frame : gfx_screen(); }
Clip& target_clip() { return g_gfx.clip[g_gfx.target == GfxTarget::frame ? 0 : 1]; }

bool finite(float a) { return std::isfinite(a); }
template <class... T>
bool finite(float a, T... rest) { return std::isfinite(a) && finite(rest...); }

// Colour channels as floats, for interpolation.
struct Rgba { float r, g, b, a; };
Rgba rgba(Rgb c, float a255 = 255) {
    return {float((c >> 16) & 255), float((c >> 8) & 255), float(c & 255), a255};
}
inline uint32_t chan(float v) { return v <= 0 ? 0u : v >= 255 ? 255u : uint32_t(v + 0.5f); }
inline uint32_t pack(float r, float g, float b, float a) {
    return (chan(a) << 24) | (chan(r) << 16) | (chan(g) << 8) | chan(b);
}

struct Vec2 { double x, y; };

// A polygon edge walked from its upper end: x at row centre yc is x0 + (yc - y0) * dxdy.
// Computing it the same way in every polygon that shares the edge, with rows taken
// top-inclusive and bottom-exclusive and spans left-inclusive, gives the top-left rule:
// neighbours sharing an edge cover each pixel exactly once.
struct Edge { double x0, y0, y1, dxdy; };

inline bool make_edge(Vec2 a, Vec2 b, Edge& e) {
    if (a.y == b.y) return false;
    if (a.y > b.y) std::swap(a, b);
    e = {a.x, a.y, b.y, (b.x - a.x) / (b.y - a.y)};
    return true;
}

// Scan-converts a convex polygon; for each covered row calls span(y, first, end) with a
// clipped, non-empty pixel range.
template <class SpanFn>
void scan_convex(const Vec2* v, int n, const GfxSurface& s, SpanFn&& span) {
    std::array<Edge, max_circle_segments + 4> edges;
    int ne = 0;
    double ymin = v[0].y, ymax = v[0].y;
    for (int i = 0; i < n; ++i) {
        ymin = std::min(ymin, v[i].y);
        ymax = std::max(ymax, v[i].y);
        if (make_edge(v[i], v[i + 1 == n ? 0 : i + 1], edges[size_t(ne)])) ++ne;
    }
    int y0, y1;
    if (ne < 2 || !gfx_pixel_range(ymin, ymax, s.cy0, s.cy1, y0, y1)) return;
    // Edges by their upper end; a row sweeps in the ones it has reached and drops the
    // ones it has passed, so each row looks only at the edges that cover it (two, for a
    // convex shape) instead of at all of them.
    std::array<int, max_circle_segments + 4> order, active;
    for (int i = 0; i < ne; ++i) {
        int k = i;
        for (; k > 0 && edges[size_t(order[size_t(k - 1)])].y0 > edges[size_t(i)].y0; --k) order[size_t(k)] = order[size_t(k - 1)];
        order[size_t(k)] = i;
    }
    int next = 0, na = 0;
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        while (next < ne && edges[size_t(order[size_t(next)])].y0 <= yc) active[size_t(na++)] = order[size_t(next++)];
        double xl = 0, xr = 0;
        int hits = 0;
        for (int k = 0; k < na;) {
            const Edge& e = edges[size_t(active[size_t(k)])];
            if (yc >= e.y1) {  // passed for good: rows only go down
                active[size_t(k)] = active[size_t(--na)];
                continue;
            }
            ++k;
            if (yc < e.y0) continue;
            const double x = e.x0 + (yc - e.y0) * e.dxdy;
            if (hits == 0) xl = xr = x;
            else { xl = std::min(xl, x); xr = std::max(xr, x); }
            ++hits;
        }
        int a, b;
        if (hits >= 2 && gfx_pixel_range(xl, xr, s.cx0, s.cx1, a, b)) span(y, a, b);
    }
}

void fill_convex_solid(const Vec2* v, int n, Rgb c, const GfxPaint& p) {
    GfxSurface s;
    if (p.alpha == 0 || !gfx_surface(s)) return;
    if (gfx_paint_opaque(p)) {
        const uint32_t px = 0xFF000000u | (c & 0xFFFFFF);
        scan_convex(v, n, s, [&](int y, int a, int b) { gfx_fill_px(s.row(y) + a, b - a, px); });
        return;
    }
    scan_convex(v, n, s, [&](int y, int a, int b) { gfx_span_solid(s.row(y) + a, b - a, c, p); });
}

// A triangle with colour and alpha interpolated from its corners (linear in x and y).
void fill_triangle_shaded(const Vec2 v[3], const Rgba c[3], const GfxPaint& p) {
    GfxSurface s;
    if (p.alpha == 0 || !gfx_surface(s)) return;
    double ax = v[1].x - v[0].x, ay = v[1].y - v[0].y, bx = v[2].x - v[0].x, by = v[2].y - v[0].y;
    double det = ax * by - bx * ay;
    if (det == 0) return;
    // Plane of each channel: f(x, y) = f0 + fx (x - x0) + fy (y - y0).
    std::array<double, 4> f0, fx, fy;
    for (int k = 0; k < 4; ++k) {
        auto ch = [&](int i) { return double(k == 0 ? c[i].r : k == 1 ? c[i].g : k == 2 ? c[i].b : c[i].a); };
        double d1 = ch(1) - ch(0), d2 = ch(2) - ch(0);
        f0[size_t(k)] = ch(0);
        fx[size_t(k)] = (d1 * by - d2 * ay) / det;
        fy[size_t(k)] = (ax * d2 - bx * d1) / det;
    }
    uint32_t* row = gfx_scratch_row();
    scan_convex(v, 3, s, [&](int y, int a, int b) {
        double px = a + 0.5 - v[0].x, py = y + 0.5 - v[0].y;
        float f[4], st[4];
        for (size_t k = 0; k < 4; ++k) {
            f[k] = float(f0[k] + fx[k] * px + fy[k] * py);
            st[k] = float(fx[k]);
        }
        for (int i = 0; i < b - a; ++i) {
            row[i] = pack(f[0], f[1], f[2], f[3]);
            for (int k = 0; k < 4; ++k) f[k] += st[k];
        }
        gfx_span_pixels(s.row(y) + a, row, b - a, p);
    });
}

// Pixel (x, y) in one colour, clipped.
void plot(const GfxSurface& s, int x, int y, Rgb c, const GfxPaint& p) {
    if (x < s.cx0 || x >= s.cx1 || y < s.cy0 || y >= s.cy1) return;
    gfx_span_solid(s.row(y) + x, 1, c, p);
}

// Liang-Barsky: trims the segment to the box; false when nothing is left.
bool clip_segment(double& x1, double& y1, double& x2, double& y2, double bx0, double by0, double bx1, double by1) {
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    const double pq[4][2] = {{-dx, x1 - bx0}, {dx, bx1 - x1}, {-dy, y1 - by0}, {dy, by1 - y1}};
    for (const auto& e : pq) {
        if (e[0] == 0) {
            if (e[1] < 0) return false;
            continue;
        }
        double t = e[1] / e[0];
        if (e[0] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    double ox = x1, oy = y1;
    x1 = ox + t0 * dx; y1 = oy + t0 * dy;
    x2 = ox + t1 * dx; y2 = oy + t1 * dy;
    return true;
}

// A one-pixel line between pixel coordinates (rounded), both ends drawn unless
// skip_last (polygon outlines, so each corner is blended once).
void thin_line(double x1, double y1, double x2, double y2, Rgb c, const GfxPaint& p, bool skip_last) {
    GfxSurface s;
    if (p.alpha == 0 || !gfx_surface(s)) return;
    // Far-away ends are trimmed to a margin around the clip box first, so the walk is
    // bounded; lines inside the box are untouched.
    double m = 2;
    const double xl = s.cx0 - m, yl = s.cy0 - m, xh = s.cx1 + m, yh = s.cy1 + m;
    if (!clip_segment(x1, y1, x2, y2, xl, yl, xh, yh)) return;
    // Trimming a huge end leaves a rounding error as large as the end was: pin the ends
    // into the margin before they become pixel indices.
    x1 = std::clamp(x1, xl, xh), y1 = std::clamp(y1, yl, yh);
    x2 = std::clamp(x2, xl, xh), y2 = std::clamp(y2, yl, yh);
    int ax = int(std::floor(x1 + 0.5)), ay = int(std::floor(y1 + 0.5));
    int bx = int(std::floor(x2 + 0.5)), by = int(std::floor(y2 + 0.5));
    int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
    int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1, err = dx + dy;
    for (;;) {
        bool last = ax == bx && ay == by;
        if (last && skip_last) break;
        plot(s, ax, ay, c, p);
        if (last) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; ax += sx; }
        if (e2 <= dx) { err += dx; ay += sy; }
    }
}

// Closed outline through polygon corners given in continuous coordinates.
void outline_polygon(const Vec2* v, int n, Rgb c, const GfxPaint& p) {
    for (int i = 0; i < n; ++i) {
        const Vec2 &a = v[i], &b = v[(i + 1) % n];
        thin_line(a.x - 0.5, a.y - 0.5, b.x - 0.5, b.y - 0.5, c, p, true);
    }
}

// Corners of an ellipse polygon around (cx, cy) with radii rx, ry.
int ellipse_points(double cx, double cy, double rx, double ry, std::array<Vec2, max_circle_segments>& pts) {
    int n = g_gfx.circle_segments;
    for (int i = 0; i < n; ++i) {
        double t = 2 * std::numbers::pi * i / n;
        pts[size_t(i)] = {cx + rx * std::cos(t), cy + ry * std::sin(t)};
    }
    return n;
}

void draw_ellipse(double cx, double cy, double rx, double ry, Rgb c, bool outline) {
    if (rx <= 0 || ry <= 0) return;
    std::array<Vec2, max_circle_segments> pts;
    int n = ellipse_points(cx, cy, rx, ry, pts);
    GfxPaint p = gfx_paint(1);
    if (outline) outline_polygon(pts.data(), n, c, p);
    else fill_convex_solid(pts.data(), n, c, p);
}

}  // namespace

// ---- state -------------------------------------------------------------------------

void gfx_init() {
    g_gfx = GfxState{};
    g_paint_state = GfxPaintState{};
    g_frame.resize(frame_w, frame_h, 0xFF000000u);
    g_screen = Image{};
    g_screen_w = frame_w;
    g_screen_h = frame_h;
    gfx_scratch_reserve(frame_w);
    gfx_font_reset();
}

Image& gfx_frame() { return g_frame; }
Image& gfx_screen() {
    if (g_screen.px.empty() && g_screen_w > 0 && g_screen_h > 0) g_screen.resize(g_screen_w, g_screen_h, 0);
    return g_screen;
}
void gfx_screen_size(int& w, int& h) {
    // Once made, the layer is a plain Image a caller may resize: its own size holds.
    w = g_screen.px.empty() ? g_screen_w : g_screen.w;
    h = g_screen.px.empty() ? g_screen_h : g_screen.h;
}

void gfx_screen_resize(int w, int h) {
    w = std::clamp(w, 0, 16384);
    h = std::clamp(h, 0, 16384);
    int cw = 0, ch = 0;
    gfx_screen_size(cw, ch);
    if (w == cw && h == ch) return;
    g_screen_w = w;
    g_screen_h = h;
    if (!g_screen.px.empty()) g_screen.resize(w, h, 0);
    gfx_scratch_reserve(w);
}

void gfx_screen_release() {
    gfx_screen_size(g_screen_w, g_screen_h);
    g_screen = Image{};
}

void gfx_set_target(GfxTarget t) {
    g_gfx.target = t;
    g_paint_state.screen = t == GfxTarget::screen;
}
GfxTarget gfx_target() { return g_gfx.target; }
void gfx_set_alpha(float a) {
    g_gfx.alpha = std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f;
    g_paint_state.alpha = g_gfx.alpha;
}
float gfx_alpha() { return g_gfx.alpha; }
void gfx_set_blend(GfxBlend b) {
    g_gfx.blend = b;
    g_paint_state.add = b == GfxBlend::add;
}
GfxBlend gfx_blend() { return g_gfx.blend; }
void gfx_set_circle_segments(int n) { g_gfx.circle_segments = std::clamp(n, 3, max_circle_segments); }
void gfx_set_clip(int x, int y, int w, int h) { target_clip() = {x, y, std::max(w, 0), std::max(h, 0)}; }
void gfx_reset_clip() { target_clip() = Clip{}; }

bool gfx_surface(GfxSurface& s) {
    Image& img = target_image();
    if (img.w <= 0 || img.h <= 0 || img.px.size() != size_t(img.w) * size_t(img.h)) return false;
    // The targets are plain Images anyone may resize: the scratch rows follow.
    static int reserved_w = 0;
    if (img.w > reserved_w) {
        gfx_scratch_reserve(img.w);
        reserved_w = img.w;
    }
    const Clip& c = target_clip();
    s.px = img.px.data();
    s.w = img.w;
    s.h = img.h;
    s.cx0 = std::clamp(c.x, 0, img.w);
    s.cy0 = std::clamp(c.y, 0, img.h);
    s.cx1 = int(std::clamp<long long>((long long)c.x + c.w, s.cx0, img.w));
    s.cy1 = int(std::clamp<long long>((long long)c.y + c.h, s.cy0, img.h));
    s.dst_alpha = g_gfx.target == GfxTarget::screen;
    return s.cx0 < s.cx1 && s.cy0 < s.cy1;
}

GfxPaintState g_paint_state;

// ---- shapes ------------------------------------------------------------------------

void gfx_clear(Rgb c) {
    Image& img = target_image();
    std::fill(img.px.begin(), img.px.end(), 0xFF000000u | (c & 0xFFFFFF));
}

void gfx_rect(float x1, float y1, float x2, float y2, Rgb c1, Rgb c2, Rgb c3, Rgb c4, bool outline) {
    if (!finite(x1, y1, x2, y2)) return;
    if (x1 > x2) { std::swap(x1, x2); std::swap(c1, c2); std::swap(c4, c3); }
    if (y1 > y2) { std::swap(y1, y2); std::swap(c1, c4); std::swap(c2, c3); }
    GfxSurface s;
    GfxPaint p = gfx_paint(1);
    if (p.alpha == 0 || !gfx_surface(s)) return;
    // x2/y2 are inclusive pixel edges: the rectangle covers [x1, x2 + 1) x [y1, y2 + 1).
    int px0 = gfx_pixel_first(x1), px1 = gfx_pixel_first(x2 + 1.0) - 1;
    int py0 = gfx_pixel_first(y1), py1 = gfx_pixel_first(y2 + 1.0) - 1;
    if (px1 < px0 || py1 < py0) return;
    const bool flat = c1 == c2 && c2 == c3 && c3 == c4;
    auto cl = [](int v, int lo, int hi) { return std::clamp(v, lo, hi); };

    // Row y, pixels a..b inclusive (unclipped); colours interpolated so the corner
    // pixels get exactly the corner colours.
    uint32_t* row = gfx_scratch_row();
    const Rgba k1 = rgba(c1), k2 = rgba(c2), k3 = rgba(c3), k4 = rgba(c4);
    auto run = [&](int y, int a, int b) {
        if (y < s.cy0 || y >= s.cy1) return;
        int ca = cl(a, s.cx0, s.cx1), cb = cl(b + 1, s.cx0, s.cx1);
        if (ca >= cb) return;
        if (flat) {
            if (gfx_paint_opaque(p)) gfx_fill_px(s.row(y) + ca, cb - ca, 0xFF000000u | (c1 & 0xFFFFFF));
            else gfx_span_solid(s.row(y) + ca, cb - ca, c1, p);
            return;
        }
        float ty = py1 > py0 ? float(y - py0) / float(py1 - py0) : 0.0f;
        Rgba l{k1.r + (k4.r - k1.r) * ty, k1.g + (k4.g - k1.g) * ty, k1.b + (k4.b - k1.b) * ty, 255};
        Rgba r{k2.r + (k3.r - k2.r) * ty, k2.g + (k3.g - k2.g) * ty, k2.b + (k3.b - k2.b) * ty, 255};
        float span = px1 > px0 ? float(px1 - px0) : 1.0f;
        for (int x = ca; x < cb; ++x) {
            float tx = float(x - px0) / span;
            row[x - ca] = pack(l.r + (r.r - l.r) * tx, l.g + (r.g - l.g) * tx, l.b + (r.b - l.b) * tx, 255);
        }
        gfx_span_pixels(s.row(y) + ca, row, cb - ca, p);
    };
    // Rows outside the clip are skipped without touching the far-away bounds.
    int ry0 = cl(py0, s.cy0 - 1, s.cy1), ry1 = cl(py1, s.cy0 - 1, s.cy1);
    if (!outline) {
        for (int y = std::max(ry0, s.cy0); y <= ry1 && y < s.cy1; ++y) run(y, px0, px1);
        return;
    }
    int qx0 = cl(px0, s.cx0 - 1, s.cx1), qx1 = cl(px1, s.cx0 - 1, s.cx1);
    run(py0, qx0, qx1);
    if (py1 != py0) run(py1, qx0, qx1);
    for (int y = std::max(ry0 + 1, s.cy0); y < ry1 && y < s.cy1; ++y) {
        run(y, px0, px0);
        if (px1 != px0) run(y, px1, px1);
    }
}

void gfx_circle(float x, float y, float r, Rgb c, bool outline) {
    if (!finite(x, y, r)) return;
    // Integer coordinates name a pixel: the circle is centred on that pixel's centre.
    draw_ellipse(x + 0.5, y + 0.5, r, r, c, outline);
}

void gfx_ellipse(float x1, float y1, float x2, float y2, Rgb c, bool outline) {
    if (!finite(x1, y1, x2, y2)) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Bounding box with inclusive edges, as for rectangles.
    draw_ellipse((double(x1) + x2 + 1) / 2, (double(y1) + y2 + 1) / 2, (double(x2) - x1 + 1) / 2,
                 (double(y2) - y1 + 1) / 2, c, outline);
}

void gfx_triangle(float x1, float y1, float x2, float y2, float x3, float y3, Rgb c1, Rgb c2, Rgb c3,
                  bool outline) {
    if (!finite(x1, y1, x2, y2, x3, y3)) return;
    const Vec2 v[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    GfxPaint p = gfx_paint(1);
    if (outline) {
        // Edges take the colour of the corner they start from.
        const Rgb cs[3] = {c1, c2, c3};
        for (int i = 0; i < 3; ++i) {
            const Vec2 &a = v[i], &b = v[(i + 1) % 3];
            thin_line(a.x - 0.5, a.y - 0.5, b.x - 0.5, b.y - 0.5, cs[i], p, true);
        }
        return;
    }
    if (c1 == c2 && c2 == c3) {
        fill_convex_solid(v, 3, c1, p);
        return;
    }
    const Rgba c[3] = {rgba(c1), rgba(c2), rgba(c3)};
    fill_triangle_shaded(v, c, p);
}

void gfx_line(float x1, float y1, float x2, float y2, Rgb c, float width) {
    if (!finite(x1, y1, x2, y2, width)) return;
    GfxPaint p = gfx_paint(1);
    if (width <= 1.0f) {
        thin_line(x1, y1, x2, y2, c, p, false);
        return;
    }
    // A wide line is a rectangle around the centre line (pixel coordinates name pixel
    // centres), extended by half the width past both ends like the thin line's end pixels.
    double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
    double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy), hw = width * 0.5;
    if (len == 0) { dx = 1; dy = 0; }
    else { dx /= len; dy /= len; }
    double nx = -dy * hw, ny = dx * hw, ex = dx * hw, ey = dy * hw;
    const Vec2 q[4] = {{ax - ex + nx, ay - ey + ny}, {bx + ex + nx, by + ey + ny},
                       {bx + ex - nx, by + ey - ny}, {ax - ex - nx, ay - ey - ny}};
    fill_convex_solid(q, 4, c, p);
}

namespace {
// True when the quad a b c d (in order around it) is strictly convex.
bool convex_quad(const Vec2 q[4]) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 &a = q[i], &b = q[(i + 1) % 4], &c = q[(i + 2) % 4];
        double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        int sg = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (sg == 0 || (sign != 0 && sg != sign)) return false;
        sign = sg;
    }
    return true;
}
}  // namespace

void gfx_trapezoid(float y1, float xa1, float xb1, float y2, float xa2, float xb2, Rgb c) {
    if (!finite(y1, xa1, xb1, y2, xa2, xb2)) return;
    // Crossed sides make two triangles, not one piece: the strip handles those.
    if ((xa1 > xb1) != (xa2 > xb2)) {
        const StripVertex v[4] = {{xa1, y1, c}, {xb1, y1, c}, {xa2, y2, c}, {xb2, y2, c}};
        gfx_tri_strip(v);
        return;
    }
    if (y1 == y2) return;
    GfxSurface s;
    const GfxPaint p = gfx_paint(1);
    if (p.alpha == 0 || !gfx_surface(s)) return;
    // The two sides as edges from their upper ends, exactly as the polygon fill makes them.
    Edge l, r;
    make_edge({xa1, y1}, {xa2, y2}, l);
    make_edge({xb1, y1}, {xb2, y2}, r);
    int ry0, ry1;
    if (!gfx_pixel_range(std::min(y1, y2), std::max(y1, y2), s.cy0, s.cy1, ry0, ry1)) return;
    const bool opaque = gfx_paint_opaque(p);
    const uint32_t px = 0xFF000000u | (c & 0xFFFFFF);
    for (int y = ry0; y < ry1; ++y) {
        const double yc = y + 0.5;
        const double xa = l.x0 + (yc - l.y0) * l.dxdy, xb = r.x0 + (yc - r.y0) * r.dxdy;
        int a, b;
        if (!gfx_pixel_range(std::min(xa, xb), std::max(xa, xb), s.cx0, s.cx1, a, b)) continue;
        if (opaque) gfx_fill_px(s.row(y) + a, b - a, px);
        else gfx_span_solid(s.row(y) + a, b - a, c, p);
    }
}

void gfx_tri_strip(std::span<const StripVertex> v) {
    // A flat four-corner strip (a road piece) is filled as one quad: the same pixels as
    // its two triangles, half the work.
    if (v.size() == 4 && v[0].c == v[1].c && v[1].c == v[2].c && v[2].c == v[3].c && v[0].a == v[1].a &&
        v[1].a == v[2].a && v[2].a == v[3].a && finite(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y, v[3].x, v[3].y, v[0].a)) {
        const Vec2 q[4] = {{v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[3].x, v[3].y}, {v[2].x, v[2].y}};
        if (convex_quad(q)) {
            fill_convex_solid(q, 4, v[0].c, gfx_paint(v[0].a));
            return;
        }
    }
    for (size_t i = 0; i + 2 < v.size(); ++i) {
        const StripVertex &a = v[i], &b = v[i + 1], &c = v[i + 2];
        if (!finite(a.x, a.y, a.a, b.x, b.y, b.a, c.x, c.y, c.a)) continue;
        const Vec2 t[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
        if (a.c == b.c && b.c == c.c && a.a == b.a && b.a == c.a) {
            fill_convex_solid(t, 3, a.c, gfx_paint(a.a));
            continue;
        }
        auto va = [](const StripVertex& s) { return rgba(s.c, std::clamp(s.a, 0.0f, 1.0f) * 255.0f); };
        const Rgba col[3] = {va(a), va(b), va(c)};
        fill_triangle_shaded(t, col, gfx_paint(1));
    }
}
