// The game's one pixel font: glyph map, and text drawing in it.
#include "core/font.h"

#include <algorithm>
#include <vector>

#include "platform/sprites.h"

// Draws text in the single pixel font and keeps a list of the lines that reached the frame. The
// public draw calls end in draw_line, which paints through gfx_text and then files a TextBox
// measured by px_box. font_frame_begin empties the list by resetting a count, so it has to run
// before a frame's drawing. Plates drawn later take the lines they hide off again, so the list
// depends on drawing order.
void font_init() { gfx_font_set(sprite_get("spr_font"), font_map, font_advance); }

namespace {

// The list keeps its records from frame to frame and refills them, so a frame allocates
// nothing once the busiest one has been drawn.
std::vector<TextBox> frame_boxes;
size_t frame_used = 0;
bool record_scene = false;

// The text itself; only this part of a call is recorded.
void draw_line(float x, float y, std::string_view text, float scale, Rgb colour, TextAlign halign,
               float alpha) {
    gfx_text(x, y, text, scale, scale, colour, alpha, halign);
    const float shown = alpha * gfx_alpha();
    if (text.empty() || record_scene || shown <= 0 || gfx_target() != GfxTarget::frame ||
        frame_used >= font_frame_cap)
        return;
    // Grows only when the frame needs more records than exist. A reused slot still holds an old
    // line, so each field of TextBox has to be set below.
    if (frame_used == frame_boxes.size()) frame_boxes.emplace_back();
    TextBox& b = frame_boxes[frame_used++];
    const TextBox cells = px_box(x, y, text, scale, halign);
    b.x = cells.x, b.y = cells.y, b.w = cells.w, b.h = cells.h;
    b.draw_x = x, b.draw_y = y, b.scale = scale, b.align = halign;
    b.text.assign(text);
    b.colour = colour;
    b.alpha = shown;
}

}  // namespace

void draw_px(float x, float y, std::string_view text, float scale, Rgb colour, TextAlign halign,
             float alpha) {
    draw_line(x, y, text, scale, colour, halign, alpha);
}

void draw_px_shadow(float x, float y, std::string_view text, float scale, Rgb colour,
                    TextAlign halign, Rgb shadow) {
    gfx_text(x + scale, y + scale, text, scale, scale, shadow, 0.75f, halign);
    draw_line(x, y, text, scale, colour, halign, 1);
}

void draw_px_outline(float x, float y, std::string_view text, float scale, Rgb colour,
                     TextAlign halign, float alpha, Rgb outline) {
    static constexpr int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // The ring goes straight to gfx_text, so it stays off the list, and it comes first so the text
    // lies on top. Its offset is one pixel at any scale.
    for (const auto& d : ring)
        gfx_text(x + float(d[0]), y + float(d[1]), text, scale, scale, outline, alpha * 0.85f, halign);
    draw_line(x, y, text, scale, colour, halign, alpha);
}

TextBox px_box(float x, float y, std::string_view text, float scale, TextAlign halign) {
    TextBox b;
    const float w = px_width(text, scale);
    b.x = halign == TextAlign::centre ? x - w / 2 : halign == TextAlign::right ? x - w : x;
    b.y = y;
    // Two characters at scale 2 advance 24 pixels and give a box 22 wide. Empty text would come
    // out negative, hence the clamp to 0.
    b.w = std::max(0.0f, w - scale);
    b.h = float(font_cell_rows) * scale;
    b.draw_x = x;
    b.draw_y = y;
    b.scale = scale;
    b.align = halign;
    return b;
}

void font_frame_begin() { frame_used = 0; }

// The span points into frame_boxes: a later draw may reallocate the vector, so don't hold it
// across drawing.
std::span<const TextBox> font_frame_boxes() { return {frame_boxes.data(), frame_used}; }

void font_record_scene(bool on) { record_scene = on; }

void draw_plate(float x1, float y1, float x2, float y2, float alpha, Rgb colour) {
    const float keep = gfx_alpha();
    gfx_set_alpha(keep * alpha);
    gfx_rect(x1, y1, x2, y2, colour);
    gfx_set_alpha(keep);
    // The global alpha counts too: 0.85 under a global 0.9 gives 0.765, and the lines stay listed.
    if (keep * alpha >= 0.8f) font_record_cover(x1, y1, x2, y2);
}

void font_record_cover(float x1, float y1, float x2, float y2) {
    if (gfx_target() != GfxTarget::frame) return;
    const auto used = frame_boxes.begin() + std::ptrdiff_t(frame_used);
    const auto kept = std::remove_if(frame_boxes.begin(), used, [&](const TextBox& b) {
        // Any overlap drops the whole line, while boxes that merely share an edge stay.
        return b.x < x2 && x1 < b.x + b.w && b.y < y2 && y1 < b.y + b.h;
    });
    // The vector keeps its size; slots past the count wait for reuse.
    frame_used = size_t(kept - frame_boxes.begin());
}

void draw_plate_around(const TextBox& b, float margin, float alpha, Rgb colour) {
    draw_plate(b.x - margin, b.y - margin, b.x + b.w + margin, b.y + b.h + margin - 1, alpha, colour);
}

int px_chars(std::string_view text) {
    int n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;  // skip continuation bytes
    return n;
}

float px_width(std::string_view text, float scale) {
    return float(px_chars(text)) * float(font_advance) * scale;
}
