// Art kit: the 2D painters every sprite painter builds on.
#include "art/kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace art {

namespace {

// Returns a signed int so that mix can subtract a brighter channel from a darker one without
// wrapping.
int ch(Rgb c, int shift) { return int((c >> shift) & 255u); }
// Leaves the alpha byte 0, so a packed colour has to pass through opaque or with_alpha before it
// is stored as a visible pixel.
Rgb pack(int r, int g, int b) {
    return (Rgb(std::clamp(r, 0, 255)) << 16) | (Rgb(std::clamp(g, 0, 255)) << 8) | Rgb(std::clamp(b, 0, 255));
}

// Holds 0..15 once each; bayer4 turns them into evenly spaced thresholds.
constexpr std::array<std::array<int, 4>, 4> bayer = {{
    {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

}  // namespace

// t is not limited here: values outside 0..1 extrapolate, and pack clamps the channels.
Rgb mix(Rgb a, Rgb b, float t) {
    auto m = [&](int s) { return int(std::lround(ch(a, s) + (ch(b, s) - ch(a, s)) * t)); };
    return pack(m(16), m(8), m(0));
}

Rgb scale_rgb(Rgb c, float k) {
    return pack(int(ch(c, 16) * k), int(ch(c, 8) * k), int(ch(c, 0) * k));
}

// The base colour itself is tone 2. The two darker tones are scaled down and then pulled toward
// violet, the light one is pulled toward cream.
Ramp ramp_of(Rgb base) {
    Ramp r;
    r.c[0] = mix(scale_rgb(base, 0.42f), 0x1C1440, 0.28f);
    r.c[1] = mix(scale_rgb(base, 0.70f), 0x2A2458, 0.12f);
    r.c[2] = base;
    r.c[3] = mix(base, 0xFFF6DC, 0.38f);
    return r;
}

Ramp ramp_of(Rgb dark, Rgb mid_dark, Rgb mid, Rgb light) { return Ramp{{dark, mid_dark, mid, light}}; }

// The & 3 also wraps negative coordinates correctly. Results run from 0.03125 to 0.96875 and
// average 0.5, so subtracting 0.5 gives an unbiased dither.
float bayer4(int x, int y) { return (bayer[size_t(y & 3)][size_t(x & 3)] + 0.5f) / 16.0f; }

int tone(float i, int x, int y) {
    // Bands at 0.2, 0.5, 0.8; within +-0.05 of an edge the dither picks the side.
    float v = std::clamp(i, 0.0f, 1.0f) * 3.0f + 0.4f + (bayer4(x, y) - 0.5f) * 0.3f;
    // The dither moves v by at most about 0.14. An i of 0.2 gives v near 1.0, so neighbouring
    // pixels split between tones 0 and 1; 0.6 gives about 2.2 and stays flat at tone 2.
    return std::clamp(int(v), 0, 3);
}

// Sizes below 1 are raised to 1, so the returned image may be larger than asked for.
Image make_image(int w, int h) {
    Image img;
    img.resize(std::max(1, w), std::max(1, h), 0);
    return img;
}

bool inside(const Image& img, int x, int y) { return x >= 0 && y >= 0 && x < img.w && y < img.h; }

// Writes the whole pixel, alpha included: a c of 0 erases.
void put(Image& img, int x, int y, uint32_t c) {
    if (inside(img, x, y)) img.at(x, y) = c;
}

void blend(Image& img, int x, int y, Rgb c, float a) {
    if (!inside(img, x, y) || a <= 0) return;
    uint32_t d = img.at(x, y);
    float da = float(d >> 24) / 255.0f;
    float oa = a + da * (1 - a);
    if (oa <= 0) return;
    Rgb dc = d & 0xFFFFFFu;
    Rgb out = da <= 0 ? c : mix(dc, c, a / oa);
    img.at(x, y) = with_alpha(out, int(std::lround(oa * 255)));
}

// Corners may come in either order. A rectangle wholly outside the image ends up with its start
// past its end after clipping, so the loops do not run.
void fill_rect(Image& img, int x0, int y0, int x1, int y1, uint32_t c) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0); y0 = std::max(y0, 0);
    x1 = std::min(x1, img.w - 1); y1 = std::min(y1, img.h - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) img.at(x, y) = c;
}

namespace {

// Scanline fill at pixel centres; calls f(x, y) for each covered pixel.
template <class F>
void scan_poly(const Image& img, std::span<const P2> pts, F f) {
    // Also protects the pts[0] and pts.size() - 1 below from an empty span.
    if (pts.size() < 3) return;
    float miny = pts[0].y, maxy = pts[0].y;
    for (const P2& p : pts) { miny = std::min(miny, p.y); maxy = std::max(maxy, p.y); }
    // Keeps the rows whose centre lies within the shape: for y from 1.2 to 3.7 these are rows
    // 1..3, with centres 1.5, 2.5 and 3.5.
    int y0 = std::max(0, int(std::ceil(miny - 0.5f)));
    int y1 = std::min(img.h - 1, int(std::floor(maxy - 0.5f)));
    std::vector<float> xs;
    xs.reserve(16);
    for (int y = y0; y <= y1; ++y) {
        float sy = y + 0.5f;
        xs.clear();
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const P2& a = pts[i];
            const P2& b = pts[j];
            // Using <= on both ends counts a vertex lying on the scanline for one side only, which
            // keeps the crossings paired. Horizontal edges fail the test, so the division cannot
            // be by zero.
            if ((a.y <= sy) != (b.y <= sy)) xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as enter and leave, so areas a self-crossing outline covers
        // twice stay unpainted.
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Crossings at 2.0 and 5.0 cover pixels 2..4. Clipping here and on the rows is what
            // lets the callbacks write to the image without a bounds test.
            int xa = std::max(0, int(std::ceil(xs[k] - 0.5f)));
            int xb = std::min(img.w - 1, int(std::floor(xs[k + 1] - 0.5f)));
            for (int x = xa; x <= xb; ++x) f(x, y);
        }
    }
}

}  // namespace

void poly(Image& img, std::span<const P2> pts, uint32_t c) {
    scan_poly(img, pts, [&](int x, int y) { img.at(x, y) = c; });
}

// The light is the same for the whole shape; only the dither pattern varies from pixel to pixel.
void poly_ramp(Image& img, std::span<const P2> pts, const Ramp& r, float light) {
    scan_poly(img, pts, [&](int x, int y) { img.at(x, y) = opaque(r.c[tone(light, x, y)]); });
}

void tri(Image& img, P2 a, P2 b, P2 c, uint32_t col) {
    const P2 p[3] = {a, b, c};
    poly(img, p, col);
}

// Corners must follow the outline in order; swapping two neighbours gives a bow tie.
void quad(Image& img, P2 a, P2 b, P2 c, P2 d, uint32_t col) {
    const P2 p[4] = {a, b, c, d};
    poly(img, p, col);
}

void line(Image& img, float x0, float y0, float x1, float y1, float width, uint32_t c) {
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::sqrt(dx * dx + dy * dy);
    // A near-zero length has no usable direction to divide by, so the line becomes a round dot.
    if (len < 1e-4f) { ellipse(img, x0, y0, width / 2, width / 2, c); return; }
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    // Extend a little along the line so joints of polylines have no gaps.
    float ex = dx / len * 0.35f, ey = dy / len * 0.35f;
    // Goes along one side and back along the other to keep the outline uncrossed. From (2, 3) to
    // (6, 3) at width 2 the box is x 1.65..6.35, y 2..4, which paints columns 2..5 of rows 2 and
    // 3.
    quad(img, {x0 + nx - ex, y0 + ny - ey}, {x1 + nx + ex, y1 + ny + ey},
         {x1 - nx + ex, y1 - ny + ey}, {x0 - nx - ex, y0 - ny - ey}, c);
}

void ellipse(Image& img, float cx, float cy, float rx, float ry, uint32_t c) {
    if (rx <= 0 || ry <= 0) return;
    // The box is a pixel larger than the radii to absorb the truncation; the test at pixel centres
    // decides what is painted.
    int x0 = std::max(0, int(cx - rx - 1)), x1 = std::min(img.w - 1, int(cx + rx + 1));
    int y0 = std::max(0, int(cy - ry - 1)), y1 = std::min(img.h - 1, int(cy + ry + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
            if (nx * nx + ny * ny <= 1) img.at(x, y) = c;
        }
}

void ball(Image& img, float cx, float cy, float rx, float ry, const Ramp& r, float bias) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = std::max(0, int(cx - rx - 1)), x1 = std::min(img.w - 1, int(cx + rx + 1));
    int y0 = std::max(0, int(cy - ry - 1)), y1 = std::min(img.h - 1, int(cy + ry + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
            float d2 = nx * nx + ny * ny;
            if (d2 > 1) continue;
            // Treats (nx, ny, nz) as the surface normal of a unit sphere facing the viewer. The
            // check above keeps the root's argument from going negative.
            float nz = std::sqrt(1 - d2);
            float i = nx * kit_light.x + ny * kit_light.y + nz * kit_light.z;
            // At the centre i is 0.56, giving 0.596 and tone 2; positive bias brightens the whole
            // ball.
            img.at(x, y) = opaque(r.c[tone(i * 0.85f + 0.12f + bias, x, y)]);
        }
}

void column(Image& img, float x0, float x1, float y0, float y1, const Ramp& r, float bias) {
    if (x1 < x0) std::swap(x0, x1);
    float cx = (x0 + x1) / 2, rx = std::max(0.5f, (x1 - x0) / 2);
    // The end is exclusive for whole numbers: y0 = 2, y1 = 5 paints rows 2..4. Unlike x0 and x1,
    // the rows are not swapped when reversed.
    int ya = std::max(0, int(std::floor(y0))), yb = std::min(img.h - 1, int(std::ceil(y1)) - 1);
    int xa = std::max(0, int(std::floor(x0))), xb = std::min(img.w - 1, int(std::ceil(x1)) - 1);
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            // Partly covered edge columns can have centres beyond the radius; without the clamp
            // the root below would be of a negative number.
            float nx = std::clamp((x + 0.5f - cx) / rx, -1.0f, 1.0f);
            float nz = std::sqrt(1 - nx * nx);
            float i = nx * kit_light.x + nz * (kit_light.z + 0.25f);
            img.at(x, y) = opaque(r.c[tone(i * 0.9f + 0.1f + bias, x, y)]);
        }
}

void vgrad(Image& img, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom, int steps, bool only_opaque) {
    // Clipping comes before the span is measured, so a gradient starting above the image shows its
    // top colour at row 0, not a colour from partway down.
    x0 = std::max(0, x0); y0 = std::max(0, y0);
    x1 = std::min(img.w - 1, x1); y1 = std::min(img.h - 1, y1);
    steps = std::max(1, steps);
    float span = float(std::max(1, y1 - y0));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            uint32_t& p = img.at(x, y);
            if (only_opaque && (p >> 24) < 128) continue;
            float t = (y - y0) / span * steps + (bayer4(x, y) - 0.5f);
            // With 4 steps over a span of 8, the fourth row has t around 1.5, so half the dither
            // cells take k = 0.25 and half 0.5. There are steps + 1 colours, both ends included.
            float k = std::clamp(std::floor(t + 0.5f), 0.0f, float(steps)) / steps;
            Rgb c = mix(top, bottom, k);
            p = only_opaque ? ((p & 0xFF000000u) | c) : opaque(c);
        }
}

void glow(Image& img, float cx, float cy, float r, Rgb c, float a0) {
    int x0 = std::max(0, int(cx - r - 1)), x1 = std::min(img.w - 1, int(cx + r + 1));
    int y0 = std::max(0, int(cy - r - 1)), y1 = std::min(img.h - 1, int(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) / r;
            if (d >= 1) continue;
            // Stepped falloff keeps the glow in a few flat rings, like hand-made pixel art.
            float a = a0 * std::floor((1 - d) * (1 - d) * 5 + 0.999f) / 5;
            // At half the radius the alpha is 0.4 of a0; the outermost ring still has 0.2 of it.
            // Overlapping glows build up through blend.
            blend(img, x, y, c, a);
        }
}

void outline(Image& img, Rgb ink, bool diagonal) {
    // Neighbours are read from this copy, since fresh line pixels in img would count as solid and
    // make the outline spread.
    Image src = img;
    // Outside the image counts as clear, and no line can be drawn there, so a shape touching the
    // border needs with_margin first to be outlined on that side.
    auto solid = [&](int x, int y) { return inside(src, x, y) && (src.at(x, y) >> 24) >= 128; };
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Faint pixels below alpha 128 are not solid, so those next to the shape are replaced
            // by the line.
            if (solid(x, y)) continue;
            static constexpr int d4[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            static constexpr int d8[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
            int n = 0, r = 0, g = 0, b = 0;
            auto take = [&](int dx, int dy) {
                if (!solid(x + dx, y + dy)) return;
                Rgb c = src.at(x + dx, y + dy) & 0xFFFFFFu;
                r += ch(c, 16); g += ch(c, 8); b += ch(c, 0); ++n;
            };
            for (auto& d : d4) take(d[0], d[1]);
            // Corners are consulted only when no side neighbour is solid, so they do not affect
            // the colour of side pixels.
            if (n == 0 && diagonal)
                for (auto& d : d8) take(d[0], d[1]);
            if (n == 0) continue;
            Rgb avg = pack(r / n, g / n, b / n);
            img.at(x, y) = opaque(mix(scale_rgb(avg, 0.35f), ink, 0.6f));
        }
}

// x and y may be negative or run past dst, as put and blend both clip.
void blit(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            uint32_t p = src.at(i, j);
            int a = int(p >> 24);
            if (a == 0) continue;
            if (a == 255) put(dst, x + i, y + j, p);
            else blend(dst, x + i, y + j, p & 0xFFFFFFu, a / 255.0f);
        }
}

// Margins are expected to be zero or more, because the copy writes at the shifted position without
// clipping.
Image with_margin(const Image& img, int l, int t, int r, int b) {
    Image out = make_image(img.w + l + r, img.h + t + b);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) out.at(x + l, y + t) = img.at(x, y);
    return out;
}

Image crop_standing(const Image& img, int origin_x) {
    int x0, y0, x1, y1;
    if (!opaque_box(img, x0, y0, x1, y1)) return make_image(1, 1);
    // Takes the longer reach on either side of the origin. With origin 10 and a box of 4..12, half
    // is 6, the width 14, and the origin lands on column 7, half the width. No row is added below,
    // so the sprite still stands on its last row.
    const int half = std::max(origin_x - x0, x1 + 1 - origin_x);
    Image out = make_image(half * 2 + 2, img.h - y0 + 1);
    for (int y = y0; y < img.h; ++y)
        for (int x = origin_x - half; x < origin_x + half; ++x)
            if (inside(img, x, y)) out.at(x - (origin_x - half) + 1, y - y0 + 1) = img.at(x, y);
    return out;
}

bool opaque_box(const Image& img, int& x0, int& y0, int& x1, int& y1) {
    // Starts inverted so the first opaque pixel sets all four bounds. When the result is false
    // these values remain and are not a usable box.
    x0 = img.w; y0 = img.h; x1 = -1; y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if ((img.at(x, y) >> 24) >= 128) {
                x0 = std::min(x0, x); x1 = std::max(x1, x);
                y0 = std::min(y0, y); y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

namespace {

// 3x5 glyphs, rows top to bottom, bit 2 is the left column.
struct Glyph3 { char c; uint8_t rows[5]; };
// In 'A' the rows 2, 5, 7 read as 010, 101, 111. The lone lowercase entry is 'x', so other text
// must be passed in capitals.
constexpr Glyph3 glyphs3[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}}, {'/', {1, 1, 2, 4, 4}},
    {'<', {1, 2, 4, 2, 1}}, {'>', {4, 2, 1, 2, 4}}, {'!', {2, 2, 2, 0, 2}}, {'+', {0, 2, 7, 2, 0}},
    {'x', {0, 5, 2, 5, 0}}, {'^', {2, 7, 2, 2, 2}}, {'\'', {2, 2, 0, 0, 0}}, {'&', {2, 5, 2, 5, 3}},
};

const Glyph3* glyph3(char c) {
    for (const Glyph3& g : glyphs3)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

int text3(Image& img, int x, int y, std::string_view s, uint32_t c, int scale) {
    scale = std::max(1, scale);
    int cx = x;
    for (char ch3 : s) {
        const Glyph3* g = glyph3(ch3);
        // A character without a glyph, such as a space, draws nothing but still advances.
        if (g)
            for (int r = 0; r < 5; ++r)
                for (int col = 0; col < 3; ++col)
                    if (g->rows[r] & (4 >> col))
                        fill_rect(img, cx + col * scale, y + r * scale, cx + col * scale + scale - 1,
                                  y + r * scale + scale - 1, c);
        cx += 4 * scale;
    }
    // Includes the gap after the last character, which text3_width leaves out: "AB" at scale 2
    // returns 16 here and 14 there.
    return cx - x;
}

int text3_width(std::string_view s, int scale) {
    // Without the empty case, subtracting the trailing gap would give a negative width.
    return s.empty() ? 0 : int(s.size()) * 4 * std::max(1, scale) - std::max(1, scale);
}

}  // namespace art
