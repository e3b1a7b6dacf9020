// Sprites drawn small read from a smaller copy of their frame: the picture stays where the
// full frame puts it, block for block, whole or in part, mirrored or not.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gfx.h"
#include "platform/sprites.h"

namespace {

constexpr int block = 8, blocks = 16;  // a 128 x 128 frame of 8 x 8 blocks

// Opaque blocks, each of its own colour.
Image blocks_image() {
    Image img;
    img.resize(block * blocks, block * blocks);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            img.at(x, y) = 0xFF000000u | (uint32_t(x / block) << 16) * 13 | (uint32_t(y / block) << 8) * 11 | 0x40;
    return img;
}

uint32_t block_colour(int bx, int by) {
    return 0xFF000000u | (uint32_t(bx) << 16) * 13 | (uint32_t(by) << 8) * 11 | 0x40;
}

class SpriteLevels : public ::testing::Test {
protected:
    void SetUp() override {
        gfx_init();
        sprite_reset();
        id = sprite_add("spr_blocks", {blocks_image()}, 0, 0);
    }
    void TearDown() override { sprite_reset(); }
    int id = -1;
};

// At 1/8 every block becomes one target pixel; at 1/4 and 1/2, 2 x 2 and 4 x 4 pixels.
TEST_F(SpriteLevels, EachBlockLandsWhereTheFullFramePutsIt) {
    for (float scale : {0.5f, 0.25f, 0.125f, 0.3f}) {
        SCOPED_TRACE(scale);
        gfx_clear(0x000000);
        gfx_sprite(id, 0, 10, 20, scale, scale);
        const double px = block * scale;
        for (int by = 0; by < blocks; ++by)
            for (int bx = 0; bx < blocks; ++bx) {
                // The target pixel whose centre lies in the middle of the block.
                const int x = 10 + int((bx + 0.5) * px), y = 20 + int((by + 0.5) * px);
                ASSERT_EQ(gfx_frame().at(x, y), block_colour(bx, by)) << bx << "," << by;
            }
    }
}

// A part cut at the top and left (as a clip does) shows the same pixels as the whole frame
// there, and a mirrored draw shows the blocks turned round.
TEST_F(SpriteLevels, PartsAndMirrorsMatchTheWholeDraw) {
    for (float scale : {0.25f, 0.2f}) {
        SCOPED_TRACE(scale);
        gfx_clear(0x000000);
        gfx_sprite(id, 0, 40, 40, scale, scale);
        const Image whole = gfx_frame();
        gfx_clear(0x000000);
        gfx_sprite_part(id, 0, 32, 48, 96, 80, 40 + 32 * scale, 40 + 48 * scale, scale, scale);
        for (int y = 40 + int(48 * scale) + 1; y < 40 + int(128 * scale); ++y)
            for (int x = 40 + int(32 * scale) + 1; x < 40 + int(128 * scale); ++x)
                ASSERT_EQ(gfx_frame().at(x, y), whole.at(x, y)) << x << "," << y;
        gfx_clear(0x000000);
        gfx_sprite(id, 0, 40 + 128 * scale, 40, -scale, scale);
        const double px = block * scale;
        for (int by = 0; by < blocks; ++by)
            for (int bx = 0; bx < blocks; ++bx) {
                const int x = 40 + int((bx + 0.5) * px), y = 40 + int((by + 0.5) * px);
                ASSERT_EQ(gfx_frame().at(x, y), block_colour(blocks - 1 - bx, by)) << bx << "," << by;
            }
    }
}

}  // namespace
