// The game's one pixel font: glyph map, and text drawing in it.
#pragma once
#include <string_view>

#include "platform/gfx.h"

// Frame i of spr_font is the glyph of the i-th character here (UTF-8, 62 characters).
inline constexpr std::string_view font_map =
    " !\"'(),-./0123456789:;<=>?+*%\u00B0ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00C4\u00D6\u00DC[]@";
inline constexpr int font_glyphs = 62;
inline constexpr int font_advance = 6;  // pixels per character at scale 1

// Start-up, after the font art is painted: makes spr_font the current font.
void font_init();

// halign: x is the left edge, the centre or the right edge; y is always the top.
void draw_px(float x, float y, std::string_view text, float scale, Rgb colour,
             TextAlign halign = TextAlign::left, float alpha = 1);
// draw_px with a drop shadow one scaled pixel down and right, at alpha 0.75.
void draw_px_shadow(float x, float y, std::string_view text, float scale, Rgb colour,
                    TextAlign halign = TextAlign::left, Rgb shadow = 0x000000);
// Width of text in pixels: characters (not bytes) x 6 x scale.
float px_width(std::string_view text, float scale);
// Number of characters (UTF-8 code points) in text.
int px_chars(std::string_view text);
