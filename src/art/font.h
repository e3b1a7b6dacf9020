// Art of the pixel font: paints spr_font, one 6x8 glyph per frame in font_map order.
#pragma once
#include "core/font.h"

inline constexpr int font_cell_w = font_advance;  // 5 px glyph + 1 px gap
inline constexpr int font_cell_h = font_cell_rows;  // row 0 holds umlaut dots, capitals stand on rows 1..7

void art_paint_font();
