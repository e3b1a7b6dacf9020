// Rasterizer: coverage rules, blending, sprites (scale, mirror, part, tiling), clipping, font.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include "platform/gfx.h"
#include "platform/gfx_raster.h"
#include "platform/sprites.h"

namespace {

// An Rgb carries no alpha, while a frame pixel is read back with 255 in its top byte, so an
// expected colour needs this before it can be compared with at(): 0x80FF00 becomes 0xFF80FF00.
constexpr uint32_t opaque(Rgb c) { return 0xFF000000u | c; }

// The rasterizer keeps its target, alpha, blend mode and sprites as global state, so every test
// starts from the same setup here. A test that changes the clip or target still has to put it back
// itself if a later step in the same test depends on it.
class Gfx : public ::testing::Test {
protected:
    void SetUp() override {
        gfx_init();
        sprite_reset();
        // Black on the frame reads back as 0xFF000000, not 0. The tests use that value as "nothing
        // was drawn here".
        gfx_clear(0x000000);
    }
    void TearDown() override { sprite_reset(); }
};

// A sprite painted from rows of letters: each letter a colour from the table, '.' clear.
const std::map<char, uint32_t> palette = {
    {'A', 0xFFFF0000}, {'B', 0xFF00FF00}, {'C', 0xFF0000FF}, {'D', 0xFFFFFF00},
    {'E', 0xFF00FFFF}, {'F', 0xFFFF00FF}, {'G', 0xFF808080}, {'H', 0xFFFFFFFF}, {'.', 0x00000000},
};

// The width comes from the first row alone, so there must be at least one row and every other row
// must be at least as long as it. A letter missing from the palette throws out of map::at instead
// of painting a wrong colour.
Image paint_image(const std::vector<std::string>& rows) {
    Image img;
    img.resize(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.at(x, y) = palette.at(rows[size_t(y)][size_t(x)]);
    return img;
}

// The frame region as letters ('.' for black, '?' for anything not in the palette).
std::string frame_letters(int x0, int y0, int w, int h) {
    // Rows are joined with '|' and none follows the last one, so a 2 x 2 region reads "AB|CD". The
    // colour must match a palette entry exactly: a pixel that was blended even slightly comes out
    // as '?'.
    std::string out;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            uint32_t c = gfx_frame().at(x, y);
            char ch = c == 0xFF000000u ? '.' : '?';
            // The '.' entry is skipped because its palette value is transparent zero, which is a
            // different number from the opaque black that stands for '.' here.
            for (const auto& [k, v] : palette)
                if (k != '.' && v == c) ch = k;
            out += ch;
        }
        if (y + 1 < y0 + h) out += '|';
    }
    return out;
}

// Shift 16 gives red, 8 green, 0 blue and 24 alpha. For example channel(0xFF204060, 8) is 0x40, or
// 64.
int channel(uint32_t c, int shift) { return int((c >> shift) & 255); }

// ---- coverage ----------------------------------------------------------------------

// Quads as two triangles, drawn additively with colour 1 so each pixel counts its coverage.
struct Quad { float x[4], y[4]; };  // top-left, top-right, bottom-right, bottom-left

// The same four corners go through either the strip or the triangle code, so both can be held to
// the same coverage rule. The quad lists its corners clockwise, and each path needs them in its
// own order.
void add_quad(const Quad& q, bool strip) {
    if (strip) {
        // A strip zigzags, so the bottom-left corner comes before the bottom-right: indices 0, 1,
        // 3, 2. Its inner edge therefore runs from top-right to bottom-left, the other diagonal
        // than in the two triangles below.
        const StripVertex v[4] = {{q.x[0], q.y[0], 0x010101}, {q.x[1], q.y[1], 0x010101},
                                  {q.x[3], q.y[3], 0x010101}, {q.x[2], q.y[2], 0x010101}};
        gfx_tri_strip(v);
    } else {
        // Both triangles contain corners 0 and 2. That diagonal is an inner edge, and a pixel
        // centre on it must go to just one of them or the additive count becomes 2.
        gfx_triangle(q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], 0x010101, 0x010101, 0x010101);
        gfx_triangle(q.x[0], q.y[0], q.x[2], q.y[2], q.x[3], q.y[3], 0x010101, 0x010101, 0x010101);
    }
}

TEST_F(Gfx, AdjacentPolygonsCoverEachPixelOnce) {
    // Quads a and b share one full edge, with identical coordinates in both, so any pixel counted
    // twice or missed near it comes from the fill rule and not from rounding in the table. In
    // "edge on centres" the shared y of 140.5 is the exact centre of row 140, a tie that only one
    // quad may win.
    struct Case { const char* name; Quad a, b; };
    const Case cases[] = {
        // road segments: the far one ends on the row where the near one starts
        {"integer edge row", {{150, 170, 190, 130}, {100, 100, 140, 140}}, {{130, 190, 230, 90}, {140, 140, 200, 200}}},
        // the shared row passes exactly through pixel centres
        {"edge on centres", {{150.5f, 170.5f, 190.5f, 130.5f}, {100.5f, 100.5f, 140.5f, 140.5f}},
                            {{130.5f, 190.5f, 230.5f, 90.5f}, {140.5f, 140.5f, 200.5f, 200.5f}}},
        {"fractional", {{151.3f, 168.7f, 190.2f, 129.9f}, {100.25f, 100.25f, 140.6f, 140.6f}},
                       {{129.9f, 190.2f, 230.1f, 90.4f}, {140.6f, 140.6f, 199.1f, 199.1f}}},
        // side by side, sharing a slanted edge with centres lying on it
        {"shared slant", {{10, 30, 40.5f, 10}, {20, 20, 60, 60}}, {{30, 70, 80, 40.5f}, {20, 20, 60, 60}}},
        {"shared vertical on centres", {{10.5f, 50.5f, 50.5f, 10.5f}, {5, 5, 30, 30}}, {{50.5f, 90.5f, 90.5f, 50.5f}, {5, 5, 30, 30}}},
    };
    for (const Case& c : cases) {
        for (bool strip : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (strip ? " strip" : " triangles"));
            gfx_init();
            // Counting starts from zero in every channel, so after both quads the blue channel of
            // a pixel is the number of times it was covered.
            gfx_clear(0x000000);
            gfx_set_blend(GfxBlend::add);
            add_quad(c.a, strip);
            add_quad(c.b, strip);
            // Two opposite errors are counted: pixels claimed by more than one triangle, and
            // pixels claimed by none although they lie between covered ones.
            int twice = 0, holes = 0;
            for (int y = 0; y < frame_h; ++y) {
                // On a row nothing touches, first stays -1, and the hole scan below is skipped for
                // it.
                int first = -1, last = -1;
                for (int x = 0; x < frame_w; ++x) {
                    int n = channel(gfx_frame().at(x, y), 0);
                    if (n > 1) ++twice;
                    if (n > 0) { if (first < 0) first = x; last = x; }
                }
                // the union of the two quads is convex per row: no zero between covered pixels
                for (int x = first; first >= 0 && x <= last; ++x)
                    if (channel(gfx_frame().at(x, y), 0) == 0) ++holes;
            }
            EXPECT_EQ(twice, 0);
            EXPECT_EQ(holes, 0);
        }
    }
}

TEST_F(Gfx, VerticallyStackedPolygonsLeaveNoGapRow) {
    // The three pieces are drawn as triangles, strip, triangles, so each seam lies between two
    // different drawing paths that have to agree on who owns the shared row.
    gfx_set_blend(GfxBlend::add);
    // Three segments meeting on rows 60 and 60.5 + 30.
    add_quad({{100, 200, 210, 90}, {30, 30, 60, 60}}, false);
    // The lower edge at 90.5 is the centre of row 90. The strip and the piece below it both touch
    // that centre, and just one of them may draw it.
    add_quad({{90, 210, 220, 80}, {60, 60, 90.5f, 90.5f}}, true);
    add_quad({{80, 220, 230, 70}, {90.5f, 90.5f, 120, 120}}, false);
    for (int y = 0; y < frame_h; ++y) {
        // Column 160 runs through the inside of all three pieces. Row 30 has its centre at 30.5
        // and row 119 at 119.5, so rows 30 to 119 are expected once each, and rows 29 and 120 not
        // at all.
        int n = channel(gfx_frame().at(160, y), 0);
        EXPECT_EQ(n, y >= 30 && y < 120 ? 1 : 0) << "row " << y;
    }
}

// The trapezoid call is checked against a strip with the same corners, pixel for pixel, so the two
// can be swapped without changing a picture. The strip serves as the reference.
TEST_F(Gfx, TrapezoidCoversTheStripsPixels) {
    // Each case gives one horizontal edge at y1 from xa1 to xb1 and another at y2 from xa2 to xb2;
    // y1 may be the larger one, and the sides may cross. "Thinner than a pixel" is only 0.7 high
    // but holds the centre 111.5, so row 111 is still touched. In the lane line the left side
    // passes about 158.5 at y 112.5, close to a pixel centre.
    struct Case { const char* what; float y1, xa1, xb1, y2, xa2, xb2; };
    const Case cases[] = {
        {"road piece", 120.5f, 40.25f, 280.75f, 100.2f, 120.1f, 200.6f},
        {"upside down", 60, 150, 170, 90.7f, 10.3f, 300.2f},
        {"point at the top", 80, 160.4f, 160.4f, 130, 100, 220},
        {"sides crossed", 50, 100, 200, 90, 210, 90},
        {"reaching past the frame", 230, -400.5f, 900.2f, 150.5f, -20, 340},
        {"thinner than a pixel", 111.2f, 10, 300, 111.9f, 12, 298},
        {"one row high lane line", 112, 158.6f, 159.4f, 113, 158.4f, 159.7f},
    };
    for (const Case& c : cases) {
        gfx_clear(0x000000);
        // Left and right at y1, then left and right at y2, which is the zigzag order a strip needs
        // for the same outline as the trapezoid.
        const StripVertex v[4] = {{c.xa1, c.y1, 0x30A050}, {c.xb1, c.y1, 0x30A050},
                                  {c.xa2, c.y2, 0x30A050}, {c.xb2, c.y2, 0x30A050}};
        gfx_tri_strip(v);
        // This has to be a copy: the next clear and draw overwrite the frame it is compared with.
        const Image strip = gfx_frame();
        gfx_clear(0x000000);
        gfx_trapezoid(c.y1, c.xa1, c.xb1, c.y2, c.xa2, c.xb2, 0x30A050);
        // The covered count is only printed on failure, to tell a small disagreement on a large
        // shape from one on a shape of a few pixels.
        int differ = 0, covered = 0;
        for (int y = 0; y < frame_h; ++y)
            for (int x = 0; x < frame_w; ++x) {
                differ += gfx_frame().at(x, y) != strip.at(x, y);
                covered += strip.at(x, y) != 0xFF000000u;
            }
        EXPECT_EQ(differ, 0) << c.what << " (" << covered << " pixels covered)";
    }
}

TEST_F(Gfx, RectEdgesAreInclusive) {
    // The first four numbers are the corners passed to the call, the last four the pixels expected
    // to be lit, both ends included. So 10, 20, 10, 20 is one pixel, and 0, 0, 319, 223 fills the
    // whole frame.
    struct Case { float x1, y1, x2, y2; int px0, py0, px1, py1; };
    const Case cases[] = {
        {0, 0, 319, 223, 0, 0, 319, 223},
        {10, 20, 10, 20, 10, 20, 10, 20},
        {12, 7, 5, 3, 5, 3, 12, 7},            // corners given in any order
        {-50, -50, 3, 2, 0, 0, 3, 2},          // clipped at the frame
        {300, 200, 1e9f, 1e9f, 300, 200, 319, 223},
    };
    for (const Case& c : cases) {
        gfx_clear(0x000000);
        gfx_rect(c.x1, c.y1, c.x2, c.y2, 0xFFFFFF);
        int bad = 0;
        for (int y = 0; y < frame_h; ++y)
            for (int x = 0; x < frame_w; ++x) {
                bool in = x >= c.px0 && x <= c.px1 && y >= c.py0 && y <= c.py1;
                // Comparing the two truths catches both errors at once: a pixel inside that is not
                // white, and a white pixel outside.
                bad += in != (gfx_frame().at(x, y) == opaque(0xFFFFFF));
            }
        EXPECT_EQ(bad, 0) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Gfx, RectCornerColoursAndOutline) {
    // The colours go clockwise from the top-left corner: top-left, top-right, bottom-right,
    // bottom-left. Four different colours make a swapped pair visible.
    const Rgb c1 = 0xFF0000, c2 = 0x00FF00, c3 = 0x0000FF, c4 = 0xFFFFFF;
    for (bool outline : {false, true}) {
        gfx_clear(0x000000);
        gfx_rect(10, 20, 19, 24, c1, c2, c3, c4, outline);
        EXPECT_EQ(gfx_frame().at(10, 20), opaque(c1));
        EXPECT_EQ(gfx_frame().at(19, 20), opaque(c2));
        EXPECT_EQ(gfx_frame().at(19, 24), opaque(c3));
        EXPECT_EQ(gfx_frame().at(10, 24), opaque(c4));
        // halfway along the top edge: red fades to green
        uint32_t mid = gfx_frame().at(14, 20);
        // The rectangle spans x 10 to 19, nine steps from corner to corner, and x 14 is four of
        // them along. That leaves 5/9 of the red, about 141, and 4/9 of the green, about 113.
        EXPECT_NEAR(channel(mid, 16), 255 * 5 / 9, 2);
        EXPECT_NEAR(channel(mid, 8), 255 * 4 / 9, 2);
        // One line serves both passes: the inner pixel must be black exactly when only the outline
        // was asked for.
        EXPECT_EQ(gfx_frame().at(14, 22) == 0xFF000000u, outline) << "interior";
        EXPECT_EQ(gfx_frame().at(9, 20), 0xFF000000u);
        EXPECT_EQ(gfx_frame().at(20, 24), 0xFF000000u);
    }
}

// ---- blending ----------------------------------------------------------------------

TEST_F(Gfx, BlendMath) {
    // The effective alpha is the product of the pixel's own alpha over 255, the alpha passed to
    // the call and the global alpha. In "sprite pixel x call x global" that is 0.5 * 0.5 * 128 /
    // 255, about 0.125, so blue over white leaves red at about 223.
    struct Case {
        const char* name;
        Rgb dst, src;
        float global, call;
        int pixel_alpha;  // -1: a rectangle, else a sprite pixel with this alpha
        GfxBlend blend;
        double a;         // expected effective alpha
    };
    const Case cases[] = {
        {"opaque rect", 0x204060, 0xFF8000, 1, 1, -1, GfxBlend::normal, 1},
        {"rect at global half", 0x204060, 0xFF8000, 0.5f, 1, -1, GfxBlend::normal, 0.5},
        {"additive saturates", 0x808080, 0xC0C0C0, 1, 1, -1, GfxBlend::add, 1},
        {"additive at global quarter", 0x102030, 0xFFFFFF, 0.25f, 1, -1, GfxBlend::add, 0.25},
        {"sprite pixel x call x global", 0xFFFFFF, 0x0000FF, 0.5f, 0.5f, 128, GfxBlend::normal, 0.5 * 0.5 * 128 / 255},
        {"sprite additive", 0x404040, 0x808080, 1, 0.5f, 255, GfxBlend::add, 0.5},
        {"sprite transparent pixel", 0x123456, 0xFFFFFF, 1, 1, 0, GfxBlend::normal, 0},
        {"sprite opaque", 0x123456, 0xABCDEF, 1, 1, 255, GfxBlend::normal, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets its own target colour, global alpha and blend mode after this, so no
        // case depends on what the one before left behind. The sprites are dropped too, as several
        // cases add one under the same name.
        gfx_init();
        sprite_reset();
        gfx_clear(c.dst);
        gfx_set_alpha(c.global);
        gfx_set_blend(c.blend);
        // 7 pixels wide so both the four-at-a-time and the single-pixel paths run
        if (c.pixel_alpha < 0) {
            // The edges are inclusive, so x 0 to 6 is seven pixels, the same as the sprite's width
            // below.
            gfx_rect(0, 0, 6, 0, c.src);
        } else {
            Image img;
            img.resize(7, 1, (uint32_t(c.pixel_alpha) << 24) | c.src);
            gfx_sprite(sprite_add("spr_t", {img}, 0, 0), 0, 0, 0, 1, 1, 0, 0xFFFFFF, c.call);
        }
        for (int x = 0; x < 7; ++x) {
            uint32_t got = gfx_frame().at(x, 0);
            EXPECT_EQ(got >> 24, 255u) << "frame stays opaque";
            for (int sh : {0, 8, 16}) {
                double s = channel(c.src, sh), d = channel(c.dst, sh);
                // Additive blending leaves the target at full strength and stops at 255: 0x80 plus
                // 0xC0 would be 320 and gives 255. At a global quarter, 16 plus 255 / 4 gives
                // about 80.
                double want = c.blend == GfxBlend::add ? std::min(255.0, d + s * c.a) : s * c.a + d * (1 - c.a);
                // A tolerance just over one step allows for either way of rounding in the blend,
                // but not for a wrong alpha.
                EXPECT_NEAR(channel(got, sh), want, 1.01) << "x " << x << " shift " << sh;
            }
        }
        // The first pixel after the draw must keep its colour. A group of four written in full for
        // the last three pixels would spill into it.
        EXPECT_EQ(gfx_frame().at(7, 0), opaque(c.dst));
    }
}

TEST_F(Gfx, TintMultipliesChannels) {
    Image img;
    // Five pixels, so one is left over after a group of four. That last one is grey, to show a
    // product of two values that are both below 255.
    img.resize(5, 1, 0xFFFFFFFF);
    img.at(4, 0) = 0xFF808080;
    int id = sprite_add("spr_w", {img}, 0, 0);
    gfx_sprite(id, 0, 0, 0, 1, 1, 0, 0x80FF00);
    EXPECT_EQ(gfx_frame().at(0, 0), opaque(0x80FF00));
    EXPECT_EQ(gfx_frame().at(3, 0), opaque(0x80FF00));
    // Grey times tint, channel by channel: 128 * 128 / 255 is about 64, or 0x40; 128 * 255 / 255
    // stays 0x80; and anything times 0 is 0.
    EXPECT_EQ(gfx_frame().at(4, 0), opaque(0x408000));
}

TEST_F(Gfx, ScreenLayerKeepsAlpha) {
    gfx_screen_resize(40, 30);
    gfx_set_target(GfxTarget::screen);
    // Unlike the frame, a fresh screen layer is fully transparent, so it reads 0 and not opaque
    // black.
    EXPECT_EQ(gfx_screen().at(5, 5), 0u);
    gfx_set_alpha(0.5f);
    gfx_rect(0, 0, 9, 9, 0xFF0000);
    uint32_t p = gfx_screen().at(5, 5);
    // Half alpha over nothing: 0.5 * 255 is 127.5, rounded up to 128.
    EXPECT_EQ(p >> 24, 128u);
    EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u) << "straight alpha: colour not darkened";
    gfx_rect(0, 0, 9, 9, 0x0000FF);
    p = gfx_screen().at(5, 5);
    // The second layer adds half of what was still open: 0.5 + 0.5 * 0.5 = 0.75, about 192. Red
    // then has a weight of 0.25 and blue 0.5; divided by the 0.75 coverage they give a third and
    // two thirds of 255, which are the 85 and 170 below.
    EXPECT_NEAR(int(p >> 24), 192, 1);
    EXPECT_NEAR(channel(p, 16), 85, 2);   // red 0.25 of 0.75 coverage
    EXPECT_NEAR(channel(p, 0), 170, 2);
    EXPECT_EQ(gfx_screen().at(20, 20), 0u);
    EXPECT_EQ(gfx_frame().at(5, 5), 0xFF000000u) << "the frame was not the target";
}

// The layer's pixels come and go (released while nothing shows on it) but its size is
// kept throughout, so the window and the touch zones never see it change.
TEST_F(Gfx, ScreenLayerReleasedKeepsItsSizeAndComesBackClear) {
    int w = 0, h = 0;
    gfx_screen_resize(40, 30);
    gfx_set_target(GfxTarget::screen);
    gfx_rect(0, 0, 9, 9, 0xFF0000);
    // The release comes while the red square is on the layer, so the later check at (5, 5) can
    // tell fresh pixels from kept ones.
    gfx_screen_release();
    gfx_screen_size(w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    gfx_screen_resize(64, 48);  // the window grew while the layer held nothing
    gfx_screen_size(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // This rectangle lies wholly outside the old 40 x 30 size, so it can only appear if the layer
    // is made again at 64 x 48.
    gfx_rect(60, 40, 62, 42, 0x00FF00);  // drawing makes it again, at the size now
    const Image& l = gfx_screen();
    // These stop the test on failure, because the reads below use coordinates that exist only at
    // the new size.
    ASSERT_EQ(l.w, 64);
    ASSERT_EQ(l.h, 48);
    EXPECT_EQ(l.at(5, 5), 0u) << "what was drawn before the release is gone";
    EXPECT_EQ(l.at(61, 41), opaque(0x00FF00));
    gfx_set_target(GfxTarget::frame);
}

// ---- sprites -----------------------------------------------------------------------

TEST_F(Gfx, SpriteScaleMirrorRotateExactPixels) {
    // 3 x 2 sprite, origin at (1, 0).
    int id = sprite_add("spr_abc", {paint_image({"ABC", "DEF"})}, 1, 0);
    // Each wanted string is four rows of eight pixels. With the origin in column 1, a plain draw
    // at x 10 puts A at pixel 9, the fourth letter of its row. Mirroring flips around x 10 itself,
    // so C, B, A land on pixels 8, 9 and 10.
    struct Case { const char* name; float x, y, xs, ys, rot; const char* want; };  // window (6..13, 3..6)
    // At scale 0.5 the sprite spans x 9.5 to 11. The centre of pixel 9 is 9.5, which maps to
    // source column 0, and that of pixel 10 maps to column 2, so A and C are kept and B is
    // dropped.
    const Case cases[] = {
        {"plain", 10, 4, 1, 1, 0, "........|...ABC..|...DEF..|........"},
        {"mirror x about origin", 10, 4, -1, 1, 0, "........|..CBA...|..FED...|........"},
        {"mirror y", 10, 6, 1, -1, 0, "........|...DEF..|...ABC..|........"},
        {"scale 2 x", 10, 4, 2, 1, 0, "........|..AABBCC|..DDEEFF|........"},
        {"half turn mirrors both", 10, 6, 1, 1, 180, "........|..FED...|..CBA...|........"},
        {"scale 0.5 keeps every other pixel", 10, 3, 0.5f, 2, 0, "...AC...|...AC...|...DF...|...DF..."},
    };
    for (const Case& c : cases) {
        gfx_clear(0x000000);
        gfx_sprite(id, 0, c.x, c.y, c.xs, c.ys, c.rot);
        EXPECT_EQ(frame_letters(6, 3, 8, 4), c.want) << c.name;
    }
    // A quarter turn counter-clockwise: the row A B C now runs upward from the origin.
    int id2 = sprite_add("spr_ab", {paint_image({"ABC"})}, 0, 0);
    gfx_clear(0x000000);
    // Source x now points up the screen, so A, B and C land in column 10 on rows 9, 8 and 7. The
    // window starts at row 6, which is why C comes first in the string.
    gfx_sprite(id2, 0, 10, 10, 1, 1, 90);
    EXPECT_EQ(frame_letters(9, 6, 3, 5), "...|.C.|.B.|.A.|...");
}

TEST_F(Gfx, TransparentPixelsLeaveTarget) {
    int id = sprite_add("spr_holes", {paint_image({"A..B", "....", "C.D."})}, 0, 0);
    // Here G means an untouched background pixel, as the backdrop is painted in the palette's
    // grey. A clear source pixel that wrote anything, even black, would replace a G.
    struct Case { float x, xs; int w; const char* want; };
    const Case cases[] = {
        {0, 1, 4, "AGGB|GGGG|CGDG"},
        {4, -1, 4, "BGGA|GGGG|GDGC"},
        {0, 2, 8, "AAGGGGBB|GGGGGGGG|CCGGDDGG"},
    };
    for (const Case& c : cases) {
        // Painting the backdrop again covers what the previous case drew, and its ten pixels reach
        // past the widest draw, which is eight.
        gfx_rect(0, 0, 9, 9, 0x808080);
        gfx_sprite(id, 0, c.x, 0, c.xs, 1);
        EXPECT_EQ(frame_letters(0, 0, c.w, 3), c.want) << c.xs;
    }
}

TEST_F(Gfx, UnscaledRowsMatchTheMirroredGeneralPath) {
    // One row of every stretch kind: long and short opaque runs, short and long gaps,
    // a half-transparent pixel, a trailing run. Drawn unscaled it takes the run path; the
    // mirror image drawn mirrored takes the general one, and both must agree pixel for pixel.
    Image img = paint_image({"AAAAAAAAAA..BBB......CDDDDDDDDD...EEEEEE", "A.A.A.A.A.BBBBBBBBBBBBB....CCCCCCCCC...D"});
    // These two pixels are neither clear nor opaque. The first replaces the lone C that follows a
    // gap of six; the second puts a faint white with alpha 64 into a one-pixel gap of the second
    // row.
    img.at(21, 0) = 0x800000FF;
    img.at(5, 1) = 0x40FFFFFF;
    Image mirrored = img;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) mirrored.at(x, y) = img.at(img.w - 1 - x, y);
    const int plain = sprite_add("spr_runs", {img}, 0, 0), flipped = sprite_add("spr_runs_m", {mirrored}, 0, 0);
    // x is the left end on the target, u0 the first source column and w the number of columns.
    // Negative x values cut the draw at the left edge, x 300 cuts it at the right, and the last
    // case takes only columns 7 to 31.
    struct Case { float x, u0, w; };
    for (const Case c : {Case{10, 0, 40}, Case{-5, 0, 40}, Case{-13, 0, 40}, Case{300, 0, 40}, Case{20, 7, 25}}) {
        auto draw = [&](bool mirror) {
            gfx_clear(0x000000);
            // Every third column has a darker colour, so a blend that reads the target one or two
            // pixels off shows up as a difference.
            for (int x = 0; x < 320; ++x) gfx_rect(float(x), 0, float(x), 9, x % 3 ? 0x808080 : 0x204060);
            if (mirror) {
                // Columns u0 to u0 + w - 1 of the plain image lie mirrored from img.w - u0 - w on:
                // for u0 7 and w 25 in a 40 wide image, from column 8. With a scale of -1 the draw
                // grows leftwards, so it starts at x + w to cover the same target pixels.
                gfx_sprite_part(flipped, 0, float(img.w) - c.u0 - c.w, 0, c.w, 2, c.x + c.w, 3, -1, 1);
            } else {
                gfx_sprite_part(plain, 0, c.u0, 0, c.w, 2, c.x, 3, 1, 1);
            }
            // The lambda returns the frame by value. Both drawings go to the same frame, so a
            // reference would make the two results below one and the same image.
            return gfx_frame();
        };
        const Image fast = draw(false), general = draw(true);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(fast.at(x, y), general.at(x, y)) << "drawn at " << c.x << " from " << c.u0 << ": " << x << "," << y;
    }
}

// Scaled sprites against a pixel-by-pixel reference: nearest source pixel under each
// target pixel's centre, blended by the plain formulas. Narrow draws (a few groups of four
// that may reach past the draw's edge), wider ones and wide ones take different paths;
// every case checks the whole frame, so a pixel written outside the draw or its clip shows.
TEST_F(Gfx, ScaledSpritesMatchAReferenceBlend) {
    // Rounds x / 255 to the nearest whole number: 127 gives 0 and 128 gives 1. No exact half can
    // occur because 255 is odd, so there is only one right answer to compare with.
    auto div255 = [](int x) { return int(std::floor(x / 255.0 + 0.5)); };
    // Every alpha kind in every column phase: clear, opaque, half and faint; or, as pixel
    // art mostly is, only clear and opaque (drawn by a select, not a blend).
    auto art = [](int w, int h, bool binary) {
        Image img;
        img.resize(w, h);
        const uint32_t alpha[8] = {0, 255, 255, 128, 255, 0, 64, 255};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each row shifts the alpha table by three places, so over eight rows every column
                // sees all eight entries.
                const uint32_t a = alpha[(x + 3 * y) % 8];
                // The whole-number division snaps alpha for binary art: 255 and 128 become 255,
                // while 64 and 0 become 0. The colour depends on both x and y, so reading a
                // neighbouring source pixel changes the result.
                img.at(x, y) = (binary ? a / 128 * 255 : a) << 24 | uint32_t(x * 37 + y * 11) % 256 << 16 |
                               uint32_t(x * 5 + 90) % 256 << 8 | uint32_t(y * 41 + x) % 256;
            }
        return img;
    };
    // The backdrop also changes from pixel to pixel, so blending against the wrong target pixel
    // cannot go unnoticed.
    auto background = [](int x, int y) {
        return 0xFF000000u | uint32_t(x * 3 + y) % 256 << 16 | uint32_t(y * 7) % 256 << 8 | 0x5A;
    };
    // A negative scale mirrors about (x, y), so a mirrored draw extends to the left of x or above
    // y. That is why those cases start further right or lower than their plain counterparts.
    struct Case {
        const char* name;
        int w, h;           // sprite size
        float x, y, xs, ys; // origin (0, 0)
        Rgb tint;
        float alpha;
        bool add;
        int clip_right;     // scissor's right edge (exclusive)
        bool binary = false;
    };
    // Take "narrow": pixel 40 has its centre at 40.5, which maps to (40.5 - 40.1) / 0.75 = 0.53,
    // source column 0. Pixel 41 gives 1.87, column 1, and pixel 42 gives 3.2, column 3, so column
    // 2 is skipped. Sixteen columns shrink to twelve pixels this way.
    const Case cases[] = {
        {"narrow", 16, 8, 40.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320},
        {"narrow mirrored", 16, 8, 60.1f, 20.1f, -0.75f, 0.75f, 0xFFFFFF, 1, false, 320},
        {"narrow upside down", 16, 8, 40.1f, 30.1f, 0.75f, -0.75f, 0xFFFFFF, 1, false, 320},
        {"narrow, clip through it", 16, 8, 40.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 46},
        {"narrow at the frame's right edge", 16, 8, 310.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320},
        {"narrow past the left edge", 16, 8, -3.9f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320},
        {"narrow, one pixel", 2, 2, 40.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320},
        {"narrow, faded and tinted", 16, 8, 40.1f, 20.1f, 0.75f, 0.75f, 0x80C040, 0.5f, false, 320},
        {"narrow, additive", 16, 8, 40.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 0.75f, true, 320},
        {"narrow, enlarged", 8, 4, 40.1f, 20.1f, 1.75f, 2.75f, 0xFFFFFF, 1, false, 320},
        {"narrow unscaled, tinted", 10, 8, 40, 20, 1, 1, 0x80C040, 1, false, 320},
        {"narrow unscaled binary, clip through it", 10, 8, 40, 20, 1, 1, 0xFFFFFF, 1, false, 47, true},
        {"narrow binary", 16, 8, 40.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320, true},
        {"narrow binary mirrored, clip through it", 16, 8, 50.1f, 20.1f, -0.75f, 0.75f, 0xFFFFFF, 1, false, 45, true},
        {"narrow binary, faded", 16, 8, 40.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 0.5f, false, 320, true},
        {"wider binary", 40, 8, 30.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320, true},
        {"wider binary mirrored, clipped", 60, 8, 80.1f, 20.1f, -0.75f, 0.75f, 0xFFFFFF, 1, false, 70, true},
        {"wide binary", 96, 10, 20.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320, true},
        {"wider", 40, 8, 30.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320},
        {"wider mirrored, clipped", 40, 8, 70.1f, 20.1f, -0.75f, 0.75f, 0xFFFFFF, 1, false, 55},
        {"wide", 96, 10, 20.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320},
        {"wide mirrored, faded", 96, 10, 100.1f, 20.1f, -0.75f, 0.75f, 0xFFFFFF, 0.5f, false, 320},
        {"wide enlarged", 40, 6, 20.1f, 20.1f, 1.75f, 1.75f, 0xFFFFFF, 1, false, 320},
        {"wide enlarged, faded", 40, 6, 20.1f, 20.1f, 1.75f, 1.75f, 0xFFFFFF, 0.5f, false, 320},
        {"wide enlarged binary, clipped", 40, 6, 20.1f, 20.1f, 1.75f, 2.5f, 0xFFFFFF, 1, false, 83, true},
        {"wide binary mirrored", 96, 10, 100.1f, 20.1f, -0.75f, 0.75f, 0xFFFFFF, 1, false, 320, true},
        {"wide binary, faded", 96, 10, 20.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 0.5f, false, 320, true},
        {"wider binary mirrored, faded and clipped", 40, 8, 70.1f, 20.1f, -0.75f, 0.75f, 0xFFFFFF, 0.3f, false, 55, true},
        {"wide binary, tinted", 96, 10, 20.1f, 20.1f, 0.75f, 0.75f, 0x80C040, 0.8f, false, 320, true},
        {"wide binary at the frame's right edge", 96, 10, 270.1f, 20.1f, 0.75f, 0.75f, 0xFFFFFF, 1, false, 320, true},
        {"wider, tinted and additive", 40, 8, 30.1f, 20.1f, 0.6f, 0.75f, 0xC08040, 0.75f, true, 320},
    };
    // Both sets of kernels where the processor runs the eight-pixel ones.
    for (const bool wide : {false, true}) {
        // The wide kernels must not be selected on a processor that cannot run them, so that pass
        // is left out there and only the four-pixel one is tested.
        if (wide && !gfx_kernels_wide_ok()) continue;
        gfx_kernels_set_wide(wide);
        SCOPED_TRACE(wide ? "eight pixels at a time" : "four pixels at a time");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            sprite_reset();
            const Image img = art(c.w, c.h, c.binary);
            const int id = sprite_add("spr_ref", {img}, 0, 0);
            // A reference, so the loop below writes the backdrop straight into the frame without
            // using any of the drawing code under test.
            Image& f = gfx_frame();
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x) f.at(x, y) = background(x, y);
            // The last two arguments are a width and a height. With the clip starting at 0 the
            // width equals the exclusive right edge given in the case.
            gfx_set_clip(0, 0, c.clip_right, f.h);
            gfx_set_blend(c.add ? GfxBlend::add : GfxBlend::normal);
            gfx_sprite(id, 0, c.x, c.y, c.xs, c.ys, 0, c.tint, c.alpha);
            // Blend mode and clip are global, so both are put back before the next case draws.
            gfx_set_blend(GfxBlend::normal);
            gfx_reset_clip();
            // The call's alpha as a whole number, rounded to nearest: 0.5 becomes 128 and 0.75
            // becomes 191. The pixels are compared exactly, so the reference has to round at the
            // same steps as the drawing does.
            const int ca = int(c.alpha * 255 + 0.5f);
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x) {
                    uint32_t want = background(x, y);
                    // Goes backwards from the centre of a target pixel to the source position.
                    // With a negative scale, pixels left of the origin get a positive u, so
                    // mirroring needs no case of its own.
                    const double u = (x + 0.5 - c.x) / c.xs, v = (y + 0.5 - c.y) / c.ys;
                    // The test for u and v being at least 0 has to come before the cast to int,
                    // which would turn -0.5 into 0 and extend the sprite by a column or row.
                    if (x < c.clip_right && u >= 0 && u < c.w && v >= 0 && v < c.h) {
                        const uint32_t s = img.at(int(u), int(v)), d = want;
                        const int a = div255(int(s >> 24) * ca);
                        // An effective alpha of 0 leaves the target pixel as it was. Anything
                        // above it yields an opaque pixel, so the alpha byte is set afresh and
                        // only the three colours are worked out.
                        if (a > 0) {
                            want = 0xFF000000u;
                            for (int sh = 0; sh <= 16; sh += 8) {
                                // The tint is applied and rounded first, the alpha afterwards.
                                // Doing both in one step could end one level off, which the exact
                                // comparison would report.
                                const int sc = div255(channel(s, sh) * channel(c.tint, sh)), dc = channel(d, sh);
                                // The additive form rounds the source share alone and then caps
                                // the sum at 255. The normal form adds both shares first and
                                // rounds once.
                                const int out =
                                    c.add ? std::min(255, dc + div255(sc * a)) : div255(sc * a + dc * (255 - a));
                                want |= uint32_t(out) << sh;
                            }
                        }
                    }
                    ASSERT_EQ(f.at(x, y), want) << x << "," << y;
                }
        }
    }
    gfx_kernels_set_wide(true);
}

// A row whose few opaque pixels start where the row above ended its last stretch: the
// stretches of one row were once merged into the row above, and such a row drew nothing
// on the paths that follow the stretches (unscaled, and wide scaled draws).
TEST_F(Gfx, ARowStartingWhereTheRowAboveEndedIsDrawn) {
    const std::string gap(80, '.');
    std::string top = gap, below = gap;
    // The top row's opaque pixels are columns 10 to 12, so its stretch ends at 13, which is
    // exactly where the two pixels of the row below begin.
    top.replace(10, 3, "AAA");
    below.replace(13, 2, "BB");
    const int id = sprite_add("spr_thin", {paint_image({top, below, gap})}, 0, 0);
    for (float scale : {1.0f, 0.75f}) {
        SCOPED_TRACE(scale);
        gfx_clear(0x000000);
        gfx_sprite(id, 0, 0.1f, 0.1f, scale, scale);
        // Row 1 has its centre at 1.5. Less the offset of 0.1 that is 1.4 at full size and about
        // 1.87 at 0.75, both within source row 1.
        const int y = 1;  // the target row whose centre shows source row 1 at either scale
        int blue = 0;
        for (int x = 0; x < 80; ++x) blue += gfx_frame().at(x, y) == palette.at('B');
        // Two blue pixels appear at full size. At 0.75 the two columns cover only the centre of
        // pixel 10, so one is all that can be asked for.
        EXPECT_GE(blue, 1);
    }
}

TEST_F(Gfx, PartIsCutNotSquashed) {
    // Rows of one colour each, so a squashed draw would show the wrong rows.
    int id = sprite_add("spr_rows", {paint_image({"AAAA", "BBBB", "CCCC", "DDDD"})}, 0, 0);
    // The arguments after the frame number are the part's left, top, width and height in the
    // sprite, then target position and scale. Two rows of four at scale 2 give 8 x 4 pixels, each
    // row doubled.
    gfx_sprite_part(id, 0, 0, 0, 4, 2, 10, 10, 2, 2);
    EXPECT_EQ(frame_letters(9, 9, 10, 6), "..........|.AAAAAAAA.|.AAAAAAAA.|.BBBBBBBB.|.BBBBBBBB.|..........");

    // A sprite half hidden below a clip row: the visible rows match the full drawing.
    for (float scale : {2.5f, 3.0f, 1.75f}) {
        // dh is the full height on the target, and the cut lies 60 percent of the way down. At
        // scale 2.5 that is 10 high with the cut at y 56, so rows 50 to 55 remain.
        const float x = 40, y = 50, dh = 4 * scale, clip_y = y + dh * 0.6f;
        gfx_clear(0x000000);
        gfx_sprite(id, 0, x, y, scale, scale);
        Image full = gfx_frame();
        gfx_clear(0x000000);
        // The hidden height on the target is turned into source rows to leave out. Here src_h
        // comes to 2.4 rows, so the part ends in the middle of a source row and its scale must not
        // be adjusted to fit.
        const float bottom = y + dh - clip_y, src_h = 4 * (1 - bottom / dh);
        gfx_sprite_part(id, 0, 0, 0, 4, src_h, x, y, scale, scale);
        for (int py = 45; py < 70; ++py)
            for (int px = 35; px < 60; ++px) {
                // A pixel belongs to the visible part if its centre lies above the cut, and it
                // must then equal the full drawing. Everything below the cut must stay black.
                uint32_t want = py + 0.5 < clip_y ? full.at(px, py) : 0xFF000000u;
                ASSERT_EQ(gfx_frame().at(px, py), want) << "scale " << scale << " at " << px << "," << py;
            }
    }
    // A part cut on the left lands where it lies in the whole sprite.
    gfx_clear(0x000000);
    // Columns 1 and 2 of rows 2 and 3. The position names the part's own top-left corner, so the
    // first C lands on (20, 20).
    gfx_sprite_part(id, 0, 1, 2, 2, 2, 20, 20);
    EXPECT_EQ(frame_letters(19, 19, 4, 4), "....|.CC.|.DD.|....");
    // A part reaching left of the frame draws what exists, in its place.
    gfx_clear(0x000000);
    // The part starts at column -1, which does not exist. Pixel 20 stays empty for it, and columns
    // 0 and 1 follow at 21 and 22 instead of moving up to 20.
    gfx_sprite_part(id, 0, -1, 0, 3, 1, 20, 30);
    EXPECT_EQ(frame_letters(19, 30, 5, 1), "..AA.");
}

TEST_F(Gfx, TilingWrapsAroundTheTarget) {
    int id = sprite_add("spr_tile", {paint_image({"AB", "CD"})}, 1, 1);  // origin ignored
    struct Case { float x, y; };
    // Positions inside, before and past the frame, and some 100000 pixels away: the pattern
    // depends only on the position modulo the tile size.
    for (Case c : std::initializer_list<Case>{{0, 0}, {-1, 3}, {321, -7}, {1e5f, -1e5f + 1}}) {
        gfx_clear(0x000000);
        gfx_sprite_tiled(id, 0, c.x, c.y);
        int bad = 0;
        for (int y = 0; y < frame_h; ++y)
            for (int x = 0; x < frame_w; ++x) {
                // The remainder of a negative number is negative or zero in C++, so 2 is added and
                // the remainder taken again. For x 0 and a tile at 321, -321 % 2 is -1, which
                // becomes column 1.
                int u = int(((x - (long long)c.x) % 2 + 2) % 2), v = int(((y - (long long)c.y) % 2 + 2) % 2);
                bad += gfx_frame().at(x, y) != palette.at("ABCD"[v * 2 + u]);
            }
        EXPECT_EQ(bad, 0) << c.x << "," << c.y;
    }
    // Scaled tiles: one tile's top-left corner at (x, y).
    gfx_clear(0x000000);
    gfx_sprite_tiled(id, 0, 3, 1, 2, 2);
    // A tile is 4 x 4 here and one starts at (3, 1), so row 0 is the last row of the tiles above,
    // CCDD repeated. Pixels 0 to 2 show the end of one tile, CDD, and pixel 3 starts the next.
    EXPECT_EQ(frame_letters(0, 0, 7, 1), "CDDCCDD");
    EXPECT_EQ(frame_letters(3, 1, 4, 4), "AABB|AABB|CCDD|CCDD");

    // Along x only: rows outside the band stay untouched.
    gfx_clear(0x000000);
    // The tile starts at x -1, so pixel 0 already shows its second column, B. A vertical scale of
    // 2 makes the band rows 10 to 13, with row 9 and row 14 checked as untouched.
    gfx_sprite_tiled_x(id, 0, -1, 10, 1, 2);
    EXPECT_EQ(frame_letters(0, 9, 4, 6), "....|BABA|BABA|DCDC|DCDC|....");
    EXPECT_EQ(frame_letters(316, 10, 4, 1), "BABA");
}

// ---- clipping ----------------------------------------------------------------------

TEST_F(Gfx, EveryCallStaysInsideClipAndTarget) {
    Image big;
    big.resize(40, 30, 0xFF00FF00);
    int spr = sprite_add("spr_big", {big}, 20, 15);
    int font = sprite_add("spr_fnt", {big, big}, 0, 0);
    gfx_font_set(font, "AB", 40);
    // Each entry is kept as a function so the same list can run on both targets, with the scissor
    // and without it. The sprite id is captured by value. The calls mix ordinary overhang with
    // coordinates close to the largest float.
    const std::vector<std::function<void()>> calls = {
        [] { gfx_rect(-1e6f, -1e6f, 1e6f, 1e6f, 0xFFFFFF); },
        [] { gfx_rect(-5, -5, 400, 300, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, false); },
        [] { gfx_rect(-5, -5, 400, 300, 0xFFFFFF, true); },
        [] { gfx_circle(0, 0, 500, 0xFFFFFF); },
        [] { gfx_circle(319, 223, 40, 0xFFFFFF, true); },
        [] { gfx_ellipse(-100, 200, 400, 260, 0xFFFFFF); },
        [] { gfx_triangle(-1e7f, 5, 1e7f, 6, 160, 1e7f, 0xFF0000, 0x00FF00, 0x0000FF); },
        [] { gfx_triangle(-10, -10, 330, 112, -10, 234, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, true); },
        [] { gfx_line(-1e8f, -3e7f, 1e8f, 4e7f, 0xFFFFFF); },
        [] { gfx_line(-20, 230, 340, -10, 0xFFFFFF, 9); },
        [] {
            const StripVertex v[] = {{-50, -50, 0xFF0000, 1}, {400, -50, 0x00FF00, 0.5f},
                                     {-50, 300, 0x0000FF, 0}, {400, 300, 0xFFFFFF, 1}};
            gfx_tri_strip(v);
        },
        [spr] { gfx_sprite(spr, 0, 0, 0, 30, 30); },
        [spr] { gfx_sprite(spr, 0, 319, 223, -25, 17, 33); },
        [spr] { gfx_sprite(spr, 0, 160, 112, 1e4f, 1e4f, 45); },
        [spr] { gfx_sprite_part(spr, 0, -10, -10, 100, 100, -30, -30, 12, 12); },
        [spr] { gfx_sprite_tiled(spr, 0, -7, -9, 0.5f, 3); },
        [spr] { gfx_sprite_tiled_x(spr, 0, 5, 200, -2, 2); },
        [] { gfx_text(-30, 215, "ABABABABABAB", 3, 3, 0xFFFFFF); },
        [] { gfx_sprite(sprite_get("spr_none"), 0, 318, -3); },
        // Finite but far outside any pixel index: nothing may overflow on the way in.
        [] { gfx_rect(-3e38f, -3e38f, 3e38f, 3e38f, 0xFFFFFF, true); },
        [] { gfx_circle(1e30f, -1e30f, 3e38f, 0xFFFFFF); },
        [] { gfx_triangle(-3e38f, -3e38f, 3e38f, 0, 0, 3e38f, 0xFF0000, 0x00FF00, 0x0000FF, true); },
        [] { gfx_line(50, 3e27f, 6e8f, -1e35f, 0xFFFFFF); },
        [] { gfx_line(-3e38f, 3e38f, 3e38f, -3e38f, 0xFFFFFF, 3e38f); },
        [] { gfx_trapezoid(-3e38f, -3e38f, 3e38f, 3e38f, -1e30f, 1e30f, 0xFFFFFF); },
        [spr] { gfx_sprite(spr, 0, 1e30f, -1e30f, 1e30f, 1e30f, 1e30f); },
        [spr] { gfx_sprite_part(spr, 0, -3e38f, -3e38f, 3e38f, 3e38f, 1e30f, -1e30f, 3e38f, 3e38f); },
        [spr] { gfx_sprite_tiled(spr, 0, 5e20f, -5e20f, 1e-6f, 1e-38f); },
        [spr] { gfx_sprite_tiled_x(spr, 0, 5e20f, -3e38f, 1e-38f, 3e38f); },
        [] { gfx_text(-3e38f, 3e38f, "ABAB", 1e30f, 1e30f, 0xFFFFFF, 1, TextAlign::centre); },
    };
    for (GfxTarget t : {GfxTarget::frame, GfxTarget::screen}) {
        for (size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            // The layer is made 37 x 23, far smaller than the frame, so calls laid out for 320 x
            // 224 run well past its edges too.
            gfx_screen_resize(37, 23);
            gfx_set_target(t);
            gfx_clear(0x000000);
            Image& img = t == GfxTarget::frame ? gfx_frame() : gfx_screen();
            // The clip leaves a border on all four sides: 3 columns on the left and 6 on the
            // right, 2 rows above and 4 below. On the 37 x 23 layer that allows columns 3 to 30
            // and rows 2 to 18.
            const int cx = 3, cy = 2, cw = img.w - 9, ch = img.h - 6;
            gfx_set_clip(cx, cy, cw, ch);
            calls[i]();
            for (int y = 0; y < img.h; ++y)
                for (int x = 0; x < img.w; ++x)
                    if (x < cx || y < cy || x >= cx + cw || y >= cy + ch) {
                        // The target was cleared to opaque black before the clip was set, so any
                        // other value in the border was written by the call.
                        ASSERT_EQ(img.at(x, y), 0xFF000000u) << x << "," << y;
                    }
            // without the scissor the same call fills up to the target's edges unharmed
            gfx_reset_clip();
            // No pixels are compared this time; the call has to finish with the target's own edges
            // as the only limit. The clip stays reset, so the next round clears the whole target
            // again.
            calls[i]();
        }
    }
}

TEST_F(Gfx, TargetResizedBehindItsBackIsDrawnWhole) {
    // The screen layer is a plain Image: a caller may resize it without gfx_screen_resize.
    int tile = sprite_add("spr_t2", {paint_image({"AB", "CD"})}, 0, 0);
    // 1500 pixels is far wider than the frame, so a draw that relied on the frame's width or on an
    // earlier layer size would not reach the last column read below.
    gfx_screen().resize(1500, 4, 0);
    gfx_set_target(GfxTarget::screen);
    gfx_rect(0, 0, 1499, 3, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, false);
    EXPECT_EQ(gfx_screen().at(1499, 0), opaque(0x00FF00));
    gfx_sprite_tiled(tile, 0, 0, 0);
    // Column 1499 and row 1 are both odd, so the 2 x 2 tile starting at (0, 0) shows its
    // bottom-right letter there.
    EXPECT_EQ(gfx_screen().at(1499, 1), palette.at('D'));
}

TEST_F(Gfx, ClipIsKeptPerTarget) {
    // The one-pixel clip is set while the frame is the target. It must not limit the screen layer,
    // and it must still hold when the frame is selected again, without being set a second time.
    gfx_set_clip(0, 0, 1, 1);
    gfx_set_target(GfxTarget::screen);
    gfx_rect(0, 0, 319, 223, 0xFFFFFF);
    EXPECT_EQ(gfx_screen().at(100, 100), opaque(0xFFFFFF));
    gfx_set_target(GfxTarget::frame);
    gfx_rect(0, 0, 319, 223, 0xFFFFFF);
    EXPECT_EQ(gfx_frame().at(0, 0), opaque(0xFFFFFF));
    EXPECT_EQ(gfx_frame().at(1, 0), 0xFF000000u);
}

// ---- shapes ------------------------------------------------------------------------

TEST_F(Gfx, LinesCoverTheirPixels) {
    // w is the line width, the next four numbers the box the line must stay in, both ends
    // included, and count the pixels it must light. Width 3 from x 10 to 19 reaches one pixel
    // further on each side: 12 columns by 3 rows makes 36.
    struct Case { float x1, y1, x2, y2, w; int bx0, by0, bx1, by1, count; };
    const Case cases[] = {
        {10, 5, 19, 5, 1, 10, 5, 19, 5, 10},   // both ends drawn
        {19, 5, 10, 5, 1, 10, 5, 19, 5, 10},
        {7, 3, 7, 12, 1, 7, 3, 7, 12, 10},
        {0, 0, 9, 9, 1, 0, 0, 9, 9, 10},       // one pixel per step on a diagonal
        {10, 5, 19, 5, 3, 9, 4, 20, 6, 36},    // width 3, square ends
        {4, 4, 4, 4, 2, 3, 3, 4, 4, 4},        // a dot
    };
    for (const Case& c : cases) {
        gfx_clear(0x000000);
        gfx_line(c.x1, c.y1, c.x2, c.y2, 0xFFFFFF, c.w);
        int n = 0, outside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (gfx_frame().at(x, y) != 0xFF000000u) {
                    ++n;
                    outside += x < c.bx0 || x > c.bx1 || y < c.by0 || y > c.by1;
                }
        // The count and the box work together: for a straight line they leave no choice but a
        // solid block, and for the diagonal they require ten pixels out of a hundred.
        EXPECT_EQ(n, c.count) << c.x1 << "," << c.y1 << " w " << c.w;
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(Gfx, CirclesAreCentredOnTheirPixel) {
    // The circle is drawn as a polygon, so a coarse, a medium and a fine one are checked with the
    // same limits.
    for (int segments : {16, 24, 64}) {
        gfx_set_circle_segments(segments);
        for (bool outline : {false, true}) {
            SCOPED_TRACE(std::to_string(segments) + (outline ? " outline" : " filled"));
            gfx_clear(0x000000);
            gfx_circle(50, 60, 10, 0xFFFFFF, outline);
            int n = 0, asym = 0, off_ring = 0;
            for (int dy = -12; dy <= 12; ++dy)
                for (int dx = -12; dx <= 12; ++dx) {
                    bool on = gfx_frame().at(50 + dx, 60 + dy) != 0xFF000000u;
                    n += on;
                    // Each pixel is compared with its mirror image across both axes. A pair that
                    // differs is met from both sides and so counts twice.
                    asym += on != (gfx_frame().at(50 - dx, 60 + dy) != 0xFF000000u);
                    asym += on != (gfx_frame().at(50 + dx, 60 - dy) != 0xFF000000u);
                    // An outline pixel may lie at most 1.5 from the radius of 10, measured between
                    // pixel centres.
                    off_ring += on && std::abs(std::hypot(dx, dy) - 10) > 1.5;
                }
            if (outline) {
                EXPECT_EQ(off_ring, 0);
                EXPECT_NEAR(n, 2 * std::numbers::pi * 10, 15);
            } else {
                // only pixel centres lying exactly on an edge may differ (the fill rule is one-sided)
                EXPECT_LE(asym, 4);
                // The full disc has an area of about 314. A 16-sided polygon inscribed in it has
                // only about 306, so the limit leaves room for the coarsest setting as well as for
                // pixel rounding.
                EXPECT_NEAR(n, std::numbers::pi * 100, 25);
            }
        }
    }
}

TEST_F(Gfx, StripInterpolatesVertexAlpha) {
    gfx_clear(0xFFFFFF);
    // The vertices are black and fade from alpha 1 at x 0 to alpha 0 at x 100, over white. The
    // brightness therefore rises from left to right: near 0 at the start, about half at x 50 and
    // almost white at x 99.
    const StripVertex v[] = {{0, 0, 0x000000, 1}, {100, 0, 0x000000, 0}, {0, 10, 0x000000, 1}, {100, 10, 0x000000, 0}};
    gfx_tri_strip(v);
    EXPECT_LE(channel(gfx_frame().at(0, 5), 0), 4);
    EXPECT_NEAR(channel(gfx_frame().at(50, 5), 0), 128, 4);
    EXPECT_GE(channel(gfx_frame().at(99, 5), 0), 250);
}

// ---- font --------------------------------------------------------------------------

class GfxFont : public Gfx {
protected:
    void SetUp() override {
        Gfx::SetUp();
        // 3 x 2 glyphs: 'A' red, 'Ä' green, '°' blue; each glyph's first column lit only.
        font = sprite_add("spr_font", {paint_image({"A..", "A.."}), paint_image({"B..", "B.."}),
                                       paint_image({"C..", "C.."})}, 0, 0);
        // The string is UTF-8: one byte for A and two each for the other characters, five bytes
        // for three glyphs. The order of characters in it picks the sprite image, and 3 is the
        // advance per character before scaling.
        gfx_font_set(font, "A\xC3\x84\xC2\xB0", 3);
    }
    int font = -1;
};

TEST_F(GfxFont, WidthCountsCharactersNotBytes) {
    // Three characters of advance 3 make 9, where counting the five bytes would make 15. The last
    // check passes a lead byte without its second byte, which must end the string without reading
    // on.
    EXPECT_EQ(gfx_text_width("A\xC3\x84\xC2\xB0", 1), 9);
    EXPECT_EQ(gfx_text_width("AAA", 2), 18);
    EXPECT_EQ(gfx_text_width("", 3), 0);
    EXPECT_EQ(gfx_text_width("A?A", 1), 9) << "unknown characters still advance";
    EXPECT_EQ(gfx_text_width("\xC3", 1), 3) << "a cut sequence counts as one character";
}

TEST_F(GfxFont, AlignmentAndGlyphs) {
    // Alignment shifts the start by the scaled width: right-aligned text of 9 starts at 11, and at
    // scale 2 it is 18 wide and starts at 2. In the fourth case the third glyph would begin at
    // pixel 32, outside the 30 that are read.
    struct Case { int halign; float xs; const char* want; };  // "AÄ°" at x = 20: row 5, pixels 0..29
    const Case cases[] = {
        {0, 1, "....................A..B..C..."},
        {1, 1, "...............A..B..C........"},  // 9 wide: starts at 15.5, the pixel whose centre that is
        {2, 1, "...........A..B..C............"},
        {0, 2, "....................AA....BB.."},
        {2, 2, "..AA....BB....CC.............."},
    };
    for (const Case& c : cases) {
        gfx_clear(0x000000);
        gfx_text(20, 5, "A\xC3\x84\xC2\xB0", c.xs, 1, 0xFFFFFF, 1, TextAlign(c.halign));
        EXPECT_EQ(frame_letters(0, 5, 30, 1), c.want) << "halign " << c.halign << " xs " << c.xs;
    }
    gfx_clear(0x000000);
    gfx_text(0, 0, "A", 1, 1, 0xFF0000, 0.5f);
    // The red glyph times the red tint stays 255, and half of that over black rounds to 0x80.
    EXPECT_EQ(gfx_frame().at(0, 0), opaque(0x800000)) << "tinted by the colour at half alpha";
    gfx_clear(0x000000);
    gfx_text(0, 0, "?A", 1, 1, 0xFFFFFF);
    EXPECT_EQ(frame_letters(0, 0, 6, 1), "...A..") << "an unknown character leaves a gap";
}

}  // namespace
