// Tests of the pixel font: the glyph map, the painted glyphs, widths and aligned drawing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "art/font.h"
#include "core/font.h"
#include "platform/gfx.h"
#include "platform/sprites.h"

namespace {

// Byte offset of the n-th code point of s.
size_t cp_offset(std::string_view s, int n) {
    size_t i = 0;
    for (int k = 0; k < n; ++k) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

std::string_view cp_at(std::string_view s, int n) {
    size_t a = cp_offset(s, n), b = cp_offset(s, n + 1);
    return s.substr(a, b - a);
}

struct Box { int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; int count = 0; };

// Bounding box of the frame pixels that equal colour c.
Box ink_box(Rgb c) {
    const Image& f = gfx_frame();
    Box b;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if ((f.at(x, y) & 0xFFFFFF) == c) {
                b.x0 = std::min(b.x0, x); b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x); b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

class Font : public ::testing::Test {
protected:
    void SetUp() override {
        sprite_reset();
        gfx_init();
        art_paint_font();
        font_init();
        gfx_set_target(GfxTarget::frame);
        gfx_clear(0x000000);
    }
};

}  // namespace

TEST(FontMap, SixtyTwoCharactersInOrder) {
    ASSERT_EQ(px_chars(font_map), font_glyphs);
    struct Case { int index; const char* ch; };
    const Case cases[] = {
        {0, " "}, {1, "!"}, {2, "\""}, {3, "'"}, {9, "/"}, {10, "0"}, {19, "9"}, {20, ":"},
        {25, "?"}, {26, "+"}, {27, "*"}, {28, "%"}, {29, "\u00B0"}, {30, "A"}, {55, "Z"},
        {56, "\u00C4"}, {57, "\u00D6"}, {58, "\u00DC"}, {59, "["}, {60, "]"}, {61, "@"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp_at(font_map, c.index), c.ch) << c.index;
}

TEST(FontMap, WidthCountsCharactersNotBytes) {
    struct Case { const char* text; float scale; float width; };
    const Case cases[] = {
        {"ABC", 2, 36}, {"", 3, 0}, {"1'23\"4", 1, 36}, {"\u00C4\u00D6\u00DC", 1, 18},
        {"25\u00B0", 1.5f, 27}, {"M\u00DCNCHEN", 1, 42},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(px_width(c.text, c.scale), c.width) << c.text;
}

TEST_F(Font, GlyphArt) {
    int spr = sprite_find("spr_font");
    ASSERT_GE(spr, 0);
    ASSERT_EQ(sprite_frames(spr), font_glyphs);
    ASSERT_EQ(sprite_width(spr), font_advance);
    ASSERT_EQ(sprite_height(spr), font_cell_h);
    std::set<std::vector<uint32_t>> distinct;
    for (int i = 0; i < font_glyphs; ++i) {
        SCOPED_TRACE(std::string(cp_at(font_map, i)));
        const Image* img = sprite_frame(spr, i);
        ASSERT_NE(img, nullptr);
        int ink = 0, top_row_ink = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                uint32_t p = img->at(x, y);
                ASSERT_TRUE(p == 0 || p == 0xFFFFFFFF) << x << "," << y;  // white or clear
                if (p == 0) continue;
                ++ink;
                if (y == 0) ++top_row_ink;
                EXPECT_LT(x, 5) << "the last column is the gap";
            }
        EXPECT_EQ(ink == 0, i == 0) << "only the blank is empty";
        // Row 0 is kept for the umlaut dots.
        bool umlaut = i >= 56 && i <= 58;
        EXPECT_EQ(top_row_ink, umlaut ? 2 : 0);
        distinct.insert(img->px);
    }
    EXPECT_EQ(distinct.size(), size_t(font_glyphs)) << "two glyphs look the same";
}

TEST_F(Font, AlignedTextLandsWhereAsked) {
    // "I" has ink in columns 1..3 of its cell and rows 1..7; at scale 2 that is x 2..7, y 2..15.
    struct Case { int halign; float x; int x0, x1; };
    const Case cases[] = {
        {0, 100, 102, 107},  // x is the left edge
        {1, 100, 96, 101},   // centre: the 12 px cell spans 94..105
        {2, 100, 90, 95},    // right edge: the cell spans 88..99
    };
    for (const Case& c : cases) {
        gfx_clear(0x000000);
        draw_px(c.x, 50, "I", 2, 0xFF0000, TextAlign(c.halign));
        Box b = ink_box(0xFF0000);
        EXPECT_EQ(b.x0, c.x0) << c.halign;
        EXPECT_EQ(b.x1, c.x1) << c.halign;
        EXPECT_EQ(b.y0, 52) << c.halign;
        EXPECT_EQ(b.y1, 65) << c.halign;
    }
    // Alignment does not stick: a later left-aligned call starts at its x.
    gfx_clear(0x000000);
    draw_px(10, 10, "I", 1, 0x00FF00);
    EXPECT_EQ(ink_box(0x00FF00).x0, 11);
}

TEST_F(Font, ShadowFallsOneScaledPixelDownRight) {
    gfx_clear(0xFFFFFF);
    draw_px_shadow(40, 40, "-", 3, 0xFF0000, TextAlign::left, 0x0000FF);
    // "-" is columns 1..3 of row 4: at scale 3, x 43..51 and y 52..54.
    Box front = ink_box(0xFF0000);
    EXPECT_EQ(front.x0, 43);
    EXPECT_EQ(front.x1, 51);
    EXPECT_EQ(front.y0, 52);
    EXPECT_EQ(front.y1, 54);
    // The shadow is blue at 0.75 over white: it peeks out 3 px below and right.
    const Image& f = gfx_frame();
    uint32_t shadow = f.at(53, 56) & 0xFFFFFF;
    EXPECT_NE(shadow, 0xFFFFFFu);
    EXPECT_NE(shadow, 0x0000FFu) << "shadow alpha is 0.75, not opaque";
    EXPECT_EQ(shadow & 0xFF, 0xFFu);
    EXPECT_EQ(f.at(43, 51) & 0xFFFFFF, 0xFFFFFFu);  // nothing above the text
}

TEST_F(Font, AdvanceStaysSixWhateverTheGlyphWidth) {
    // A replacement spr_font (a PNG in the assets folder) may have wider or narrower cells;
    // text still advances 6 pixels a character so that px_width and drawing agree.
    for (int cell : {4, 6, 8, 11}) {
        SCOPED_TRACE(cell);
        Image glyph;
        glyph.resize(cell, 8, 0);
        glyph.at(0, 0) = 0xFFFFFFFF;  // one lit pixel in each cell's top-left corner
        sprite_add("spr_font", std::vector<Image>(size_t(font_glyphs), glyph), 0, 0);
        font_init();
        gfx_clear(0x000000);
        const char* text = "AAA";
        draw_px(100, 20, text, 2, 0xFF0000, TextAlign::right);  // right-aligned: starts px_width before x
        const Image& f = gfx_frame();
        const int x0 = 100 - int(px_width(text, 2));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(f.at(x0 + 12 * k, 20) & 0xFFFFFF, 0xFF0000u) << "glyph " << k;
            EXPECT_EQ(f.at(x0 + 12 * k - 1, 20) & 0xFFFFFF, 0u) << "glyph " << k;
        }
    }
}
