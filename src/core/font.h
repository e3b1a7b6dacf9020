// The game's one pixel font: glyph map, and text drawing in it.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx.h"

// Frame i of spr_font is the glyph of the i-th character here (UTF-8, 62 characters).
inline constexpr std::string_view font_map =
    " !\"'(),-./0123456789:;<=>?+*%\u00B0ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00C4\u00D6\u00DC[]@";
inline constexpr int font_glyphs = 62;
inline constexpr int font_advance = 6;  // pixels per character at scale 1
inline constexpr int font_cell_rows = 8;  // glyph rows at scale 1, umlaut dots included

// Start-up, after the font art is painted: makes spr_font the current font.
void font_init();

// halign: x is the left edge, the centre or the right edge; y is always the top.
void draw_px(float x, float y, std::string_view text, float scale, Rgb colour,
             TextAlign halign = TextAlign::left, float alpha = 1);
// draw_px with a drop shadow one scaled pixel down and right, at alpha 0.75.
void draw_px_shadow(float x, float y, std::string_view text, float scale, Rgb colour,
                    TextAlign halign = TextAlign::left, Rgb shadow = 0x000000);
// draw_px over a 1-px dark outline all round, so the text reads over any road, sky or sign.
void draw_px_outline(float x, float y, std::string_view text, float scale, Rgb colour,
                     TextAlign halign = TextAlign::left, float alpha = 1, Rgb outline = 0x000000);
// Width of text in pixels: characters (not bytes) x 6 x scale.
float px_width(std::string_view text, float scale);
// Number of characters (UTF-8 code points) in text.
int px_chars(std::string_view text);

// One line of text as drawn into the logical frame: where its glyph cells lie and what
// drew it, so a check can redraw it alone. Shadows and outlines are not lines of their own.
struct TextBox {
    float x = 0, y = 0, w = 0, h = 0;  // cells of the characters, less the blank last column
    std::string text;
    float draw_x = 0, draw_y = 0;      // the arguments of the call
    float scale = 1;
    Rgb colour = 0;
    TextAlign align = TextAlign::left;
    float alpha = 1;                    // the call's alpha times the global alpha
};
// Cells of text drawn at (x, y) with that scale and alignment.
TextBox px_box(float x, float y, std::string_view text, float scale, TextAlign halign);
// The lines drawn into the frame since font_frame_begin, which the frame loop calls before
// each frame's drawing: for what is placed over a finished screen (the award toast finds a
// free spot with it) and for the layout checks. Holds at most font_frame_cap lines; later
// ones are drawn but not listed.
inline constexpr size_t font_frame_cap = 1024;
void font_frame_begin();
std::span<const TextBox> font_frame_boxes();
// While on, lines are drawn but not listed: the road renderer's names over cars, which
// move with the road rather than stand in the screen's layout.
void font_record_scene(bool on);
// Something opaque was drawn over the rectangle: the lines it covers come off the list.
void font_record_cover(float x1, float y1, float x2, float y2);
// A dark plate behind text that must read over anything: a rectangle at alpha (times the
// global alpha). One opaque enough to hide what lies under it (alpha 0.8 and more) takes
// the lines it covers off the list.
void draw_plate(float x1, float y1, float x2, float y2, float alpha, Rgb colour = 0x0A0C1E);
// draw_plate around a text box, margin pixels wider on every side.
void draw_plate_around(const TextBox& b, float margin, float alpha, Rgb colour = 0x0A0C1E);
