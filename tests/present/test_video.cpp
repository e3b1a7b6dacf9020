// The filters over a known frame: overlay opacities, the colour passes' palettes and
// strength, the fallback without the passes, and the names shown for them.
#include <gtest/gtest.h>

#include <set>

#include "art/art.h"
#include "platform/gfx.h"
#include "platform/sprites.h"
#include "present/filter.h"
#include "present/lang.h"
#include "present/video.h"

namespace {

class Video : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gfx_init();
        art_paint_all();
        lang_init();
    }
    void SetUp() override {
        video_init();
        gfx_set_target(GfxTarget::frame);
        gfx_set_alpha(1);
        gfx_set_blend(GfxBlend::normal);
    }
    // A frame of one colour, then the filter's two drawing steps.
    static void filtered(Rgb fill) {
        gfx_clear(fill);
        video_overlay_draw();
        video_post_draw();
    }
    // A frame with a ramp of greys and colours across it.
    static void ramp() {
        Image& f = gfx_frame();
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                f.at(x, y) = 0xFF000000u | uint32_t((x * 255 / 319) << 16) | uint32_t((y * 255 / 223) << 8) |
                             uint32_t(((x + y) * 7) & 255);
    }
    static int red(int x, int y) { return int((gfx_frame().at(x, y) >> 16) & 255); }
};

}  // namespace

TEST_F(Video, OverlaysDrawAtTheirOpacityTimesTheStrength) {
    struct Case { int filter; double amt; int x, y; int want; };
    // spr_scanline darkens every second row; the vignette darkens the corners (and the
    // centre by a dither of a few levels);
    // the LCD grid darkens the cells' right column and bottom row.
    const Case cases[] = {
        {filter_none, 1, 0, 1, 255},       {filter_scanlines, 1, 10, 0, 255}, {filter_scanlines, 1, 10, 1, 168},
        {filter_scanlines, 0.1, 10, 1, 246}, {filter_lcd, 1, 3, 1, 179},     {filter_dotmatrix, 1, 3, 1, 179},
        {filter_crt, 1, 160, 112, 254},    {filter_crt, 1, 160, 113, 166},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " amount " << c.amt << " at " << c.x << "," << c.y);
        filter = VideoFilter(c.filter);
        filter_amt = c.amt;
        shader_ok = false;  // the overlay alone
        filtered(0xFFFFFF);
        EXPECT_NEAR(red(c.x, c.y), c.want, 2);
    }
    // The CRT's vignette: a corner is much darker than the centre.
    filter = filter_crt;
    filter_amt = 1;
    filtered(0xFFFFFF);
    EXPECT_LT(red(0, 0), 100);
}

TEST_F(Video, ColourPassesSnapToTheirPalettesByStrength) {
    // Dot matrix at full strength: four greens only.
    ramp();
    filter_pass_gb(gfx_frame(), 1);
    std::set<uint32_t> shades(gfx_frame().px.begin(), gfx_frame().px.end());
    EXPECT_EQ(shades, (std::set<uint32_t>{0xFF0F380F, 0xFF306230, 0xFF8BAC0F, 0xFF9BBC0F}));
    // 16-bit at full strength: every channel on one of sixteen levels.
    ramp();
    filter_pass_snes(gfx_frame(), 1);
    for (uint32_t c : gfx_frame().px)
        for (int sh : {0, 8, 16}) ASSERT_EQ(((c >> sh) & 255) % 17, 0u) << std::hex << c;
    // Strength 0 leaves the frame; a half mixes halfway.
    ramp();
    const std::vector<uint32_t> before = gfx_frame().px;
    filter_pass_snes(gfx_frame(), 0);
    filter_pass_gb(gfx_frame(), 0);
    EXPECT_EQ(gfx_frame().px, before);
    gfx_clear(0xFFFFFF);
    filter_pass_gb(gfx_frame(), 0.5f);
    EXPECT_EQ(gfx_frame().at(5, 5), 0xFFCDDE87u) << "white halfway to #9BBC0F";
}

TEST_F(Video, PassesRunOnlyForTheirFiltersAndNotWithoutThem) {
    struct Case { int filter; bool ok; bool changes; };
    const Case cases[] = {{filter_16bit, true, true},   {filter_16bit, false, false}, {filter_dotmatrix, false, false},
                          {filter_dotmatrix, true, true}, {filter_crt, true, false},  {filter_none, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " passes " << c.ok);
        filter = VideoFilter(c.filter);
        shader_ok = c.ok;
        ramp();
        const std::vector<uint32_t> before = gfx_frame().px;
        video_post_draw();
        EXPECT_EQ(gfx_frame().px != before, c.changes);
    }
    // Without the passes the 16-bit filter shows the plain picture, the dot matrix its grid.
    shader_ok = false;
    filter = filter_16bit;
    filtered(0xFFFFFF);
    EXPECT_EQ(red(3, 3), 255);
    filter = filter_dotmatrix;
    filtered(0xFFFFFF);
    EXPECT_LT(red(3, 3), 200);
}

TEST_F(Video, NamesAndDescriptionsFollowTheFilter) {
    lang_apply(1);
    filter = filter_crt;
    EXPECT_EQ(video_filter_label(), "CRT");
    EXPECT_EQ(video_filter_name(), "FILTER: CRT");
    EXPECT_EQ(video_filter_desc(), L("filter_d_crt"));
    filter = VideoFilter(9);  // a bad value shows as the nearest filter, never out of the table
    EXPECT_EQ(video_filter_label(), L("filter_gb"));
    EXPECT_EQ(video_filter_label_of(-1), "");
}
