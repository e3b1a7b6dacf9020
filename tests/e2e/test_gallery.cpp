// The gallery walk in every language: no text leaves the frame or runs into other text, and
// the HUD stands out over snow, kerbs and signs. The checks themselves are shown failing on
// frames made broken on purpose.
#include <gtest/gtest.h>

#include "../game_fixture.h"

#include <string>
#include <vector>

#include "core/font.h"
#include "game/frame.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "present/lang.h"
#include "support/gallery.h"

namespace {

class Gallery : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body but still run TearDown, so stop() is
    // also reached after a start that failed.
    void SetUp() override { ASSERT_TRUE(game.start("gallery")); }
    void TearDown() override { game.stop(); }
    FreshGame game;

    // A shot of whatever draw() puts into a cleared frame, its lines listed as the game lists them.
    static GalleryShot made(const char* name, void (*draw)(), bool measure = false) {
        // Target and alpha are set before the clear so that nothing left by the game or an earlier
        // shot changes how draw() comes out. The text list is restarted before draw() too;
        // otherwise lines of an earlier shot would count as lines of this one.
        gfx_set_target(GfxTarget::frame);
        gfx_set_alpha(1);
        gfx_clear(0x303848);
        font_frame_begin();
        draw();
        GalleryShot s;
        s.name = name;
        s.frame = gfx_frame();
        const auto boxes = font_frame_boxes();
        s.texts.assign(boxes.begin(), boxes.end());
        s.measure = measure;
        return s;
    }
};

TEST_F(Gallery, EveryScreenInEveryLanguageIsLaidOutAndReadable) {
    for (const int lang_i : {1, 0, 2}) {
        SCOPED_TRACE(lang_i);
        int shots = 0, measured = 0;
        std::vector<std::string> faults;
        // The walk hands over one shot at a time. Faults are gathered across the whole walk and
        // reported after it, so one bad screen does not hide the others.
        gallery_walk(lang_i, [&](GalleryShot& s) {
            ++shots;
            if (s.measure) ++measured;
            EXPECT_FALSE(s.texts.empty()) << s.name << " draws no text at all";
            for (const auto& list : {gallery_layout_faults(s), gallery_contrast_faults(s)})
                faults.insert(faults.end(), list.begin(), list.end());
        });
        // Both counts are per language. The lower bound catches a walk that ends early, which
        // would otherwise pass for lack of faults.
        EXPECT_GE(shots, 50);
        // Contrast is judged only on shots with measure set, so a lost flag would silently switch
        // that check off; the exact count guards against this.
        EXPECT_EQ(measured, 4) << "the sign, kerb and snow frames and the green filter";
        for (const std::string& f : faults) ADD_FAILURE() << f;
    }
}

// Each check on a frame made to fail it, and on the same frame made right.
TEST_F(Gallery, ChecksFailOnBrokenFrames) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*draw)();
        bool measure;
        // Exact counts: a check that reports the same fault twice fails as well as one that misses
        // it.
        size_t layout, contrast;  // faults expected of each check
    };
    static const Case cases[] = {
        {"a line running off the right edge", [] { draw_px(280, 100, "OFF THE EDGE", 1, 0xFFFFFF); }, false, 1, 0},
        {"a line running off the bottom", [] { draw_px(20, 220, "LOW", 1, 0xFFFFFF); }, false, 1, 0},
        {"two lines one pixel into each other",
         [] {
             draw_px(20, 100, "FIRST LINE", 1, 0xFFFFFF);
             // A line at scale 1 is 8 pixels high: the first takes rows 100 to 107, so a second at
             // 107 shares one row with it, while one at 108 only touches it.
             draw_px(20, 107, "SECOND LINE", 1, 0xFFFFFF);
         },
         false, 1, 0},
        {"two lines stacked with nothing between them",
         [] {
             draw_px(20, 100, "FIRST LINE", 1, 0xFFFFFF);
             draw_px(20, 108, "SECOND LINE", 1, 0xFFFFFF);
         },
         false, 0, 0},
        {"a shadow and an outline are no lines of their own",
         [] {
             draw_px_shadow(20, 100, "SHADOWED", 2, 0xFFFFFF);
             draw_px_outline(20, 130, "OUTLINED", 2, 0xFFFFFF);
         },
         false, 0, 0},
        {"white text on a white sign",
         [] {
             gfx_rect(10, 10, 120, 30, 0xF4F4F0);
             draw_px(20, 16, "SCORE", 1, 0xFFFFFF);
         },
         true, 0, 1},
        {"the same text on its outline",
         [] {
             gfx_rect(10, 10, 120, 30, 0xF4F4F0);
             draw_px_outline(20, 16, "SCORE", 1, 0xFFFFFF);
         },
         true, 0, 0},
        {"pale blue on a pale sky",
         [] {
             gfx_rect(0, 0, 319, 40, 0xA8D4F0);
             draw_px(8, 6, "STAGE 1/5", 1, 0x78DCFF);
         },
         true, 0, 1},
        {"not measured away from the snow, kerb and sign frames",
         [] {
             // Same drawing as the white sign case above; only the measure flag differs, and with
             // it the expected contrast fault.
             gfx_rect(10, 10, 120, 30, 0xF4F4F0);
             draw_px(20, 16, "SCORE", 1, 0xFFFFFF);
         },
         false, 0, 0},
    };
    for (const Case& c : cases) {
        const GalleryShot s = made(c.what, c.draw, c.measure);
        const auto layout = gallery_layout_faults(s), contrast = gallery_contrast_faults(s);
        // The check for empty is needed because a mismatch can also mean that an expected fault
        // was not found, leaving no first entry to print.
        EXPECT_EQ(layout.size(), c.layout) << c.what << (layout.empty() ? "" : ": " + layout[0]);
        EXPECT_EQ(contrast.size(), c.contrast) << c.what << (contrast.empty() ? "" : ": " + contrast[0]);
    }
}

TEST_F(Gallery, OpaquePlatesTakeTheLinesTheyCoverOffTheList) {
    const GalleryShot s = made("covered", [] {
        draw_px(60, 100, "UNDER THE PANEL", 1, 0xFFFFFF);
        draw_px(60, 150, "BESIDE THE PANEL", 1, 0xFFFFFF);
        // Order matters here: the plate spans rows 90 to 120 and drops the line already drawn at
        // 100, while the one drawn at 104 afterwards stays. Were the covered line still listed,
        // the two would overlap and the layout check would report them.
        draw_plate(40, 90, 280, 120, 0.9f);
        draw_px(60, 104, "ON THE PANEL", 1, 0xFFE278);
        draw_plate(40, 160, 280, 190, 0.5f);  // see-through: what is under it still counts
    });
    std::vector<std::string> texts;
    for (const TextBox& b : s.texts) texts.push_back(b.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"BESIDE THE PANEL", "ON THE PANEL"}));
    EXPECT_TRUE(gallery_layout_faults(s).empty());
}

TEST_F(Gallery, ContactSheetHoldsEveryShot) {
    std::vector<GalleryShot> shots;
    // Seven shots are one more than a row of six holds, so the sheet needs a second row.
    for (int i = 0; i < 7; ++i) shots.push_back(made("shot", [] { draw_px(10, 10, "A", 1, 0xFFFFFF); }));
    const Image sheet = gallery_contact_sheet(shots);
    // Each cell is half a frame wide plus a gap of 4, with 4 more to close the row.
    EXPECT_EQ(sheet.w, 6 * (frame_w / 2 + 4) + 4);
    EXPECT_EQ(sheet.h, 2 * (frame_h / 2 + 11 + 4) + 4);
    // The second row's first cell carries the shot, not the sheet's ground.
    EXPECT_NE(sheet.at(4 + 40, 4 + frame_h / 2 + 15 + 40), sheet.at(0, 0));
}

}  // namespace
