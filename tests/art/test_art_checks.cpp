// The art checks of the contact-sheet exporter: on hand-made sprites they find exactly the
// frames cut off at an edge that should be clear and the copies of another sprite's frame,
// and the built-in art passes both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/art.h"
#include "art/check.h"
#include "platform/sprites.h"

namespace {

// A w x h frame with one opaque block [x0, x1] x [y0, y1] in colour c.
Image block(int w, int h, int x0, int y0, int x1, int y1, uint32_t c = 0xFF8040C0) {
    Image img;
    img.resize(w, h, 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) img.at(x, y) = c;
    return img;
}

std::vector<std::string> named(const std::vector<ArtFault>& faults) {
    std::vector<std::string> out;
    for (const ArtFault& f : faults) out.push_back(f.sprite + " " + std::to_string(f.frame) + " " + f.what);
    return out;
}

class ArtChecks : public ::testing::Test {
protected:
    void SetUp() override { sprite_reset(); }
    void TearDown() override { sprite_reset(); }
};

TEST_F(ArtChecks, EdgesThatShouldBeClear) {
    // Standing on the bottom centre: the bottom row may be drawn, the others not.
    sprite_add("spr_t_standing_ok", {block(10, 10, 1, 1, 8, 9)}, 5, 10);
    sprite_add("spr_t_standing_top", {block(10, 10, 1, 1, 8, 9), block(10, 10, 2, 0, 7, 9)}, 5, 10);
    sprite_add("spr_t_standing_side", {block(10, 10, 0, 3, 8, 9)}, 5, 10);
    // Centred: all four edges clear.
    sprite_add("spr_t_centred", {block(9, 9, 1, 1, 7, 8)}, 4, 4);
    // Hanging from its top centre, as a light cone: the top row may be drawn.
    sprite_add("spr_t_hanging", {block(9, 9, 3, 0, 5, 7)}, 4, 0);
    // Backdrop strips tile and stand on the ground; only their top row must be clear.
    sprite_add("spr_bg_far_t_ok", {block(16, 8, 0, 2, 15, 7)}, 0, 0);
    sprite_add("spr_bg_far_t_peak", {block(16, 8, 0, 0, 15, 7)}, 0, 0);
    // Screen furniture placed by its corner is left alone.
    sprite_add("spr_t_panel", {block(8, 8, 0, 0, 7, 7)}, 0, 0);
    const std::vector<std::string> expected = {
        "spr_t_standing_top 1 top row", "spr_t_standing_side 0 left column",
        "spr_t_centred 0 bottom row", "spr_bg_far_t_peak 0 top row"};
    EXPECT_EQ(named(art_check_edges()), expected);
}

TEST_F(ArtChecks, CopiesOfAnotherSpritesFrame) {
    const Image a = block(12, 12, 2, 2, 9, 11);
    Image near = a;
    near.at(2, 2) = 0xFF102030;  // one pixel of 64 differs
    Image other = block(12, 12, 2, 6, 9, 11);
    sprite_add("spr_t_a", {a, other}, 6, 12);
    sprite_add("spr_t_near", {block(12, 12, 0, 0, 1, 1), near}, 6, 12);
    sprite_add("spr_t_other", {block(12, 12, 4, 2, 7, 11)}, 6, 12);
    sprite_add("spr_t_small", {block(6, 6, 1, 1, 4, 5)}, 3, 6);
    // The two frames of spr_t_a differ from each other, which is no fault within a sprite.
    const std::vector<std::string> expected = {"spr_t_near 1 near copy of spr_t_a 0"};
    EXPECT_EQ(named(art_check_copies(0.95)), expected);
}

TEST(BuiltInArt, NoFrameCutOffOrCopied) {
    sprite_reset();
    art_paint_all();
    EXPECT_EQ(named(art_check_edges()), std::vector<std::string>{});
    EXPECT_EQ(named(art_check_copies()), std::vector<std::string>{});
}

}  // namespace
