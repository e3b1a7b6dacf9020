// The game's one pixel font: glyph map, and text drawing in it.
#include "core/font.h"

#include "platform/sprites.h"

// Draws and measures text in a single fixed-advance font; the drawing ends in gfx_text, which uses
// the font made current here.
void font_init() { gfx_font_set(sprite_get("spr_font"), font_map, font_advance); }

void draw_px(float x, float y, std::string_view text, float scale, Rgb colour, TextAlign halign,
             float alpha) {
    gfx_text(x, y, text, scale, scale, colour, alpha, halign);
}

void draw_px_shadow(float x, float y, std::string_view text, float scale, Rgb colour,
                    TextAlign halign, Rgb shadow) {
    // The shadow goes first, so the text covers it where the two overlap.
    draw_px(x + scale, y + scale, text, scale, shadow, halign, 0.75f);
    draw_px(x, y, text, scale, colour, halign, 1);
}

int px_chars(std::string_view text) {
    int n = 0;
    // In UTF-8 a two-byte character such as U+00C4 is C3 84: only C3 counts.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;  // skip continuation bytes
    return n;
}

float px_width(std::string_view text, float scale) {
    return float(px_chars(text)) * float(font_advance) * scale;
}
