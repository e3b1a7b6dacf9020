// Software rasterizer: draws into the 320x224 logical frame or the screen-space layer.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using Rgb = uint32_t;  // 0xRRGGBB; drawing colours carry no alpha of their own

// An owned pixel buffer, row-major, each pixel 0xAARRGGBB with straight (not
// premultiplied) alpha. The logical frame is always opaque.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    void resize(int nw, int nh, uint32_t fill = 0) { w = nw; h = nh; px.assign(size_t(nw) * nh, fill); }
    uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

enum class GfxTarget { frame, screen };
enum class GfxBlend { normal, add };

constexpr int frame_w = 320, frame_h = 224;

// Start-up: allocates the logical frame and resets the drawing state.
void gfx_init();
Image& gfx_frame();                    // the logical frame
// The screen-space layer, in window pixels (the touch controls). Its pixels are made
// when first asked for here, so a window without anything on the layer holds none (33 MB
// on a 4K desktop); gfx_screen_size tells its size without making them.
Image& gfx_screen();
void gfx_screen_size(int& w, int& h);
void gfx_screen_resize(int w, int h);  // called by the window when its drawable size changes
void gfx_screen_release();             // nothing shows on the layer: its pixels go back
void gfx_set_target(GfxTarget t);      // where the calls below draw
GfxTarget gfx_target();

// Drawing state; every draw call reads it.
void gfx_set_alpha(float a);           // global alpha 0..1, multiplies every draw
float gfx_alpha();
void gfx_set_blend(GfxBlend b);
GfxBlend gfx_blend();
void gfx_set_circle_segments(int n);   // polygon used for circles and ellipses (start-up: 24)
void gfx_set_clip(int x, int y, int w, int h);  // scissor in target pixels
void gfx_reset_clip();

void gfx_clear(Rgb c);                 // fills the target, ignoring alpha and blend
// Corners c1..c4: top-left, top-right, bottom-right, bottom-left; x2/y2 inclusive edges.
void gfx_rect(float x1, float y1, float x2, float y2, Rgb c1, Rgb c2, Rgb c3, Rgb c4, bool outline);
inline void gfx_rect(float x1, float y1, float x2, float y2, Rgb c, bool outline = false) {
    gfx_rect(x1, y1, x2, y2, c, c, c, c, outline);
}
void gfx_circle(float x, float y, float r, Rgb c, bool outline = false);
void gfx_ellipse(float x1, float y1, float x2, float y2, Rgb c, bool outline = false);
void gfx_triangle(float x1, float y1, float x2, float y2, float x3, float y3,
                  Rgb c1, Rgb c2, Rgb c3, bool outline = false);
void gfx_line(float x1, float y1, float x2, float y2, Rgb c, float width = 1);
struct StripVertex { float x, y; Rgb c; float a = 1; };
// Triangles (v0,v1,v2), (v1,v2,v3), ... with colour and alpha interpolated per vertex.
void gfx_tri_strip(std::span<const StripVertex> v);
// One flat-coloured piece with level top and bottom: row y1 from xa1 to xb1, row y2 from
// xa2 to xb2. The same pixels as the strip of those four corners, without its set-up.
void gfx_trapezoid(float y1, float xa1, float xb1, float y2, float xa2, float xb2, Rgb c);

// Sprites by id (see sprites.h). (x, y) is where the sprite's origin lands; xs/ys scale
// (negative mirrors), rot in degrees counter-clockwise about the origin, tint multiplies.
void gfx_sprite(int spr, int frame, float x, float y, float xs = 1, float ys = 1,
                float rot = 0, Rgb tint = 0xFFFFFF, float alpha = 1);
// The part (left, top, w, h) of a frame, its top-left corner at (x, y), origin ignored.
void gfx_sprite_part(int spr, int frame, float left, float top, float w, float h,
                     float x, float y, float xs = 1, float ys = 1, Rgb tint = 0xFFFFFF, float alpha = 1);
// Repeats a frame over the whole target, one tile having its top-left corner at (x, y).
void gfx_sprite_tiled(int spr, int frame, float x, float y, float xs = 1, float ys = 1,
                      Rgb tint = 0xFFFFFF, float alpha = 1);
// Same, repeated along x only, between rows y and y + height.
void gfx_sprite_tiled_x(int spr, int frame, float x, float y, float xs = 1, float ys = 1,
                        Rgb tint = 0xFFFFFF, float alpha = 1);

// Bitmap font from a sprite strip: frame i is the glyph of the i-th code point of map
// (UTF-8). Each character advances `advance` pixels times the x scale, whatever the width
// of the frames (art replaced from a PNG may have other cells); unknown characters draw
// nothing but still advance.
void gfx_font_set(int spr, std::string_view map_utf8, int advance);
// Where x lies on a line of text.
enum class TextAlign : int { left = 0, centre = 1, right = 2 };
// Draws UTF-8 text aligned on x; y is the top edge.
void gfx_text(float x, float y, std::string_view text, float xs, float ys, Rgb c,
              float alpha = 1, TextAlign halign = TextAlign::left);
int gfx_text_width(std::string_view text, float xs);  // in pixels
