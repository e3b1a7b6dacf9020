// Art kit: 2D painters on Images (polygons, shaded balls, dithered gradients, outlines,
// palettes, tiny sign text) used by every painter in src/art.
//
// How the art is made, for whoever continues it:
// - Every sprite is painted into an Image of 0xAARRGGBB straight alpha, then handed to
//   sprite_add with its origin. Road sprites, vehicles, gates and trophies stand on
//   their bottom centre (ox = w / 2, oy = h); effects and sky things are centred.
// - Light comes from the upper left and a little from the viewer (kit_light). Shaded
//   shapes pick one of four tones of a Ramp (dark .. light); band edges are blended with
//   a 4x4 ordered dither, never with noise.
// - Finish a sprite with kit_outline (a dark line around the alpha mask, tinted by the
//   colour it borders), so everything reads against any backdrop.
// - Scale: at scenery scale 1, about 24 sprite pixels per metre. A car is ~90..110 px
//   wide, a bush ~60, a house ~220 x 170, a palm ~210 tall.
// - Solid 3D things (vehicles, buildings, landmarks) are models baked by bake.h.
// - Where things live: vehicles.h bakes a model in steering poses with lamp overlays;
//   structures.h bakes a standing model cropped around its bottom-centre origin (see
//   buildings.cpp); backdrops.h paints tileable ridges, tree lines and city blocks (the
//   theme strips, and the base for city skylines, which share the far strip's size,
//   640 x 120). A new family gets its own file with a paint_ function declared in
//   painters.h and called from art_paint_all.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx.h"

namespace art {

struct P2 { float x, y; };

// Four tones of one colour, dark to light, with hue-shifted shadows and warm highlights.
struct Ramp { Rgb c[4]; };
Ramp ramp_of(Rgb base);
Ramp ramp_of(Rgb dark, Rgb mid_dark, Rgb mid, Rgb light);

constexpr uint32_t opaque(Rgb c) { return 0xFF000000u | (c & 0xFFFFFFu); }
constexpr uint32_t with_alpha(Rgb c, int a) { return (uint32_t(a & 255) << 24) | (c & 0xFFFFFFu); }
Rgb mix(Rgb a, Rgb b, float t);    // a + (b - a) * t per channel
Rgb scale_rgb(Rgb c, float k);     // each channel times k, clamped
float bayer4(int x, int y);        // ordered-dither threshold in [0, 1)

// Light direction used by all shading, in screen terms: x right, y down, z toward the viewer.
struct Light { float x, y, z; };
constexpr Light kit_light{-0.55f, -0.62f, 0.56f};

// Tone index 0..3 for a lighting value i in [0, 1], dithered at band edges.
int tone(float i, int x, int y);

Image make_image(int w, int h);
bool inside(const Image& img, int x, int y);
void put(Image& img, int x, int y, uint32_t c);           // clipped, overwrites
void blend(Image& img, int x, int y, Rgb c, float a);     // clipped, alpha-over

void fill_rect(Image& img, int x0, int y0, int x1, int y1, uint32_t c);   // inclusive
void poly(Image& img, std::span<const P2> pts, uint32_t c);                // even-odd, pixel centres
void poly_ramp(Image& img, std::span<const P2> pts, const Ramp& r, float light);  // flat, dithered tone
void tri(Image& img, P2 a, P2 b, P2 c, uint32_t col);
void quad(Image& img, P2 a, P2 b, P2 c, P2 d, uint32_t col);
void line(Image& img, float x0, float y0, float x1, float y1, float width, uint32_t c);
void ellipse(Image& img, float cx, float cy, float rx, float ry, uint32_t c);
// An ellipse shaded as a lit ball (or a rounded leaf cluster) with the ramp's four tones.
void ball(Image& img, float cx, float cy, float rx, float ry, const Ramp& r, float bias = 0);
// A vertical cylinder from x0 to x1, rows y0..y1, shaded across its width.
void column(Image& img, float x0, float x1, float y0, float y1, const Ramp& r, float bias = 0);
// Vertical gradient over rows y0..y1 between two colours, ordered-dithered into n steps.
// When only_opaque, pixels keep their alpha and only already painted pixels change.
void vgrad(Image& img, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom, int steps,
           bool only_opaque = false);
// Soft round glow: alpha falls from a0 at the centre to 0 at radius r (additive-looking).
void glow(Image& img, float cx, float cy, float r, Rgb c, float a0);

// Dark outline around everything with alpha >= 128; the line colour is the bordering
// colour darkened toward ink. diagonal adds corner pixels for a heavier line.
void outline(Image& img, Rgb ink = 0x181424, bool diagonal = false);
// Copies src over dst at (x, y) with alpha-over compositing.
void blit(Image& dst, const Image& src, int x, int y);
// The image in a larger frame with l, t, r, b clear pixels added on its four sides.
Image with_margin(const Image& img, int l, int t, int r, int b);
// The drawing of a sprite that stands on its bottom row at column origin_x, cut to what
// it holds: one clear pixel above and to either side, the origin column kept centred.
Image crop_standing(const Image& img, int origin_x);
// Trims nothing but reports the opaque bounding box (x0, y0, x1, y1 inclusive), or false.
bool opaque_box(const Image& img, int& x0, int& y0, int& x1, int& y1);

// Tiny 3x5 capitals, digits and a few signs for text on road signs and labels.
// Advance 4 px per character at scale 1; returns the width drawn.
int text3(Image& img, int x, int y, std::string_view s, uint32_t c, int scale = 1);
int text3_width(std::string_view s, int scale = 1);

// Deterministic small generator for placing leaves, windows and the like.
struct Rand {
    uint32_t s;
    explicit Rand(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t next() { s ^= s << 13; s ^= s >> 17; s ^= s << 5; return s; }
    float f(float a = 1) { return float(next() % 100000u) / 100000.0f * a; }  // [0, a)
    int i(int n) { return n <= 0 ? 0 : int(next() % uint32_t(n + 1)); }       // 0..n
};

}  // namespace art
