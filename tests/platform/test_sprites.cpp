// Sprite store: ids, missing art, PNG files and the player's override strips.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "platform/gfx.h"
#include "platform/sprites.h"

namespace {

namespace fs = std::filesystem;

class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        gfx_init();
        sprite_reset();
        dir = fs::temp_directory_path() / ("dv_sprites_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        sprite_reset();
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

// A strip of w x h where pixel (x, y) has a colour made from x and y, alpha varying.
Image pattern(int w, int h) {
    Image img;
    img.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = (uint32_t(255 - (x * 7) % 256) << 24) | (uint32_t(x & 255) << 16) | (uint32_t(y & 255) << 8) | 0x5A;
    return img;
}

Image solid(int w, int h, uint32_t c) {
    Image img;
    img.resize(w, h, c);
    return img;
}

TEST_F(Sprites, IdsAreStableAndArtArrivesLater) {
    int a = sprite_get("spr_car");
    EXPECT_EQ(sprite_get("spr_car"), a);
    EXPECT_EQ(sprite_find("spr_car"), a);
    EXPECT_EQ(sprite_find("spr_other"), -1);
    EXPECT_FALSE(sprite_has_art(a));
    EXPECT_EQ(sprite_frame(a, 0), nullptr);
    EXPECT_EQ(sprite_width(a), 0);

    EXPECT_EQ(sprite_add("spr_car", {solid(4, 3, 0xFF0000FF), solid(4, 3, 0xFF00FF00)}, 2, 3), a);
    EXPECT_TRUE(sprite_has_art(a));
    EXPECT_EQ(sprite_width(a), 4);
    EXPECT_EQ(sprite_height(a), 3);
    EXPECT_EQ(sprite_frames(a), 2);
    EXPECT_EQ(sprite_origin_x(a), 2);
    EXPECT_EQ(sprite_origin_y(a), 3);
    EXPECT_EQ(sprite_name(a), "spr_car");
    // frames are taken modulo the count, negative ones too
    EXPECT_EQ(sprite_frame(a, 3), sprite_frame(a, 1));
    EXPECT_EQ(sprite_frame(a, -1), sprite_frame(a, 1));
    EXPECT_EQ(sprite_frame(a, -2), sprite_frame(a, 0));
    EXPECT_EQ(sprite_frame(a, 7)->at(0, 0), 0xFF00FF00u);
    // unknown ids answer empty, not out of bounds
    for (int bad : {-1, 99}) {
        EXPECT_EQ(sprite_frame(bad, 0), nullptr);
        EXPECT_EQ(sprite_width(bad), 0);
        EXPECT_EQ(sprite_name(bad), "");
    }
}

TEST_F(Sprites, MismatchedFramesAreRefusedAndOldArtKept) {
    int a = sprite_add("spr_x", {solid(2, 2, 0xFFFFFFFF)}, 0, 0);
    Image broken;
    broken.w = 5;
    broken.h = 5;  // no pixels behind the size
    const std::vector<std::vector<Image>> bad = {{}, {solid(2, 2, 0), solid(3, 2, 0)}, {broken}, {solid(9000, 1, 0)}};
    for (const auto& frames : bad) {
        EXPECT_EQ(sprite_add("spr_x", frames, 1, 1), a);
        EXPECT_EQ(sprite_width(a), 2);
        EXPECT_EQ(sprite_origin_x(a), 0);
    }
}

TEST_F(Sprites, MissingArtDrawsCheckerBoxAndLogsOnce) {
    int id = sprite_get("spr_ghost");
    gfx_clear(0x000000);
    ::testing::internal::CaptureStderr();
    gfx_sprite(id, 0, 100, 50);
    gfx_sprite(id, 2, 200, 50, 3, 3, 45);
    gfx_sprite_part(id, 0, 0, 0, 4, 4, 10, 10);
    gfx_sprite_tiled(id, 0, 0, 0);
    gfx_sprite(-5, 0, 30, 30);
    gfx_sprite(12345, 0, 40, 40);
    gfx_sprite(-5, 0, 30, 30);
    const std::string err = ::testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& s) {
        size_t n = 0;
        for (size_t p = err.find(s); p != std::string::npos; p = err.find(s, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("spr_ghost"), 1u) << err;
    EXPECT_EQ(count("-5"), 1u) << err;
    EXPECT_EQ(count("12345"), 1u) << err;
    EXPECT_EQ(count("\n"), 3u) << err;
    // the box: magenta and black cells at the position
    const Image& f = gfx_frame();
    EXPECT_EQ(f.at(100, 50), 0xFFFF00FFu);
    EXPECT_EQ(f.at(102, 50), 0xFF000000u);
    EXPECT_EQ(f.at(103, 52), 0xFFFF00FFu);
    EXPECT_EQ(f.at(200, 50), 0xFFFF00FFu);
    EXPECT_EQ(f.at(30, 30), 0xFFFF00FFu);
    int magenta = 0;
    for (uint32_t p : f.px) magenta += p == 0xFFFF00FFu;
    EXPECT_EQ(magenta, 6 * 32);
}

TEST_F(Sprites, PngRoundTripKeepsAlpha) {
    Image img = pattern(37, 5);
    ASSERT_TRUE(image_save_png(path("a.png"), img));
    Image back;
    ASSERT_TRUE(image_load_png(path("a.png"), back));
    EXPECT_EQ(back.w, 37);
    EXPECT_EQ(back.h, 5);
    EXPECT_EQ(back.px, img.px);
}

TEST_F(Sprites, BadFilesAreRefused) {
    {
        std::ofstream(path("junk.png"), std::ios::binary) << "this is not a picture";
        // a valid PNG signature and header claiming 9000 x 1, with no image data behind it
        const unsigned char huge[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0, 0, 0x23, 0x28, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0, 0, 0, 0};
        std::ofstream(path("huge.png"), std::ios::binary).write(reinterpret_cast<const char*>(huge), sizeof huge);
        Image ok = pattern(4, 4);
        ASSERT_TRUE(image_save_png(path("cut.png"), ok));
        fs::resize_file(path("cut.png"), fs::file_size(path("cut.png")) / 2);
    }
    ::testing::internal::CaptureStderr();
    for (const char* name : {"junk.png", "huge.png", "cut.png", "none.png"}) {
        Image out = solid(1, 1, 0x12345678);
        EXPECT_FALSE(image_load_png(path(name), out)) << name;
        EXPECT_EQ(out.w, 1) << "output untouched on failure";
    }
    EXPECT_FALSE(image_save_png(path("empty.png"), Image{}));
    EXPECT_FALSE(image_save_png(path("no/such/dir/x.png"), pattern(2, 2)));
    ::testing::internal::GetCapturedStderr();
}

TEST_F(Sprites, OverridesReplaceBuiltInArt) {
    // Built in: 4 frames of 8 x 8, origin at the bottom centre.
    std::vector<Image> four(4, solid(8, 8, 0xFF000000));
    sprite_add("spr_even", four, 4, 8);
    sprite_add("spr_square", four, 4, 8);
    sprite_add("spr_broken", four, 4, 8);
    sprite_add("spr_untouched", four, 4, 8);
    int no_art = sprite_get("spr_noart");

    ASSERT_TRUE(image_save_png(path("spr_even.png"), pattern(64, 16)));     // divides by 4: 4 frames of 16
    ASSERT_TRUE(image_save_png(path("spr_square.png"), pattern(30, 10)));   // does not: 3 square frames of 10
    ASSERT_TRUE(image_save_png(path("spr_noart.png"), pattern(8, 8)));      // no built-in art: ignored
    std::ofstream(path("spr_broken.png")) << "garbage";

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(sprite_load_overrides(dir.string()), 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("spr_broken"), std::string::npos) << err;

    struct Case { const char* name; int frames, w, h, ox, oy; };
    const Case cases[] = {
        {"spr_even", 4, 16, 16, 8, 16},
        {"spr_square", 3, 10, 10, 5, 10},
        {"spr_broken", 4, 8, 8, 4, 8},
        {"spr_untouched", 4, 8, 8, 4, 8},
    };
    for (const Case& c : cases) {
        int id = sprite_find(c.name);
        EXPECT_EQ(sprite_frames(id), c.frames) << c.name;
        EXPECT_EQ(sprite_width(id), c.w) << c.name;
        EXPECT_EQ(sprite_height(id), c.h) << c.name;
        EXPECT_EQ(sprite_origin_x(id), c.ox) << c.name;
        EXPECT_EQ(sprite_origin_y(id), c.oy) << c.name;
    }
    // Frames are cut from the strip left to right.
    const Image strip = pattern(64, 16);
    int even = sprite_find("spr_even");
    for (int f = 0; f < 4; ++f)
        for (int y : {0, 15})
            for (int x : {0, 7, 15}) EXPECT_EQ(sprite_frame(even, f)->at(x, y), strip.at(f * 16 + x, y));
    EXPECT_FALSE(sprite_has_art(no_art));
    // A trailing slash and a missing folder are both fine.
    EXPECT_EQ(sprite_load_overrides(dir.string() + "/"), 2);
    EXPECT_EQ(sprite_load_overrides(path("nowhere")), 0);
}

// A deferred painter runs once, at the first call that needs art; asking for ids and
// names does not run it, and ids handed out before it ran keep their names.
int g_paints = 0;
void paint_two() {
    ++g_paints;
    sprite_add("spr_a", {solid(2, 2, 0xFF0000FF)}, 1, 2);
    sprite_add("spr_b", {solid(3, 1, 0xFF00FF00)}, 0, 0);
}

TEST_F(Sprites, DeferredPainterRunsOnceWhenArtIsFirstNeeded) {
    struct Ask { const char* what; bool (*call)(); };
    const Ask asks[] = {
        {"has_art", [] { return sprite_has_art(sprite_get("spr_b")); }},
        {"width", [] { return sprite_width(sprite_get("spr_b")) == 3; }},
        {"frame", [] { return sprite_frame(sprite_get("spr_b"), 0) != nullptr; }},
        {"find", [] { return sprite_find("spr_b") >= 0; }},
        {"add", [] { return sprite_add("spr_c", {solid(1, 1, 0xFFFFFFFF)}, 0, 0) >= 0 && sprite_has_art(sprite_find("spr_a")); }},
    };
    for (const Ask& a : asks) {
        sprite_reset();
        g_paints = 0;
        sprite_paint_when_needed(paint_two);
        const int b = sprite_get("spr_b");  // registered before the art exists
        EXPECT_EQ(sprite_count(), 1) << a.what;
        EXPECT_EQ(sprite_name(b), "spr_b") << a.what;
        EXPECT_EQ(g_paints, 0) << a.what;
        EXPECT_TRUE(a.call()) << a.what;
        EXPECT_EQ(g_paints, 1) << a.what;
        EXPECT_EQ(sprite_find("spr_b"), b) << a.what;
        EXPECT_EQ(sprite_width(b), 3) << a.what;
        EXPECT_EQ(sprite_origin_y(sprite_find("spr_a")), 2) << a.what;
        EXPECT_EQ(g_paints, 1) << a.what;
    }
    // A reset forgets the pending painter with the sprites.
    sprite_reset();
    g_paints = 0;
    sprite_paint_when_needed(paint_two);
    sprite_reset();
    EXPECT_EQ(sprite_find("spr_a"), -1);
    EXPECT_EQ(g_paints, 0);
}

// An override of a sprite not painted yet replaces the painted art, not the other way round.
TEST_F(Sprites, OverridesWaitForTheDeferredPainter) {
    Image strip = pattern(2, 2);
    ASSERT_TRUE(image_save_png(path("spr_a.png"), strip));
    g_paints = 0;
    sprite_paint_when_needed(paint_two);
    EXPECT_EQ(sprite_load_overrides(path("nowhere")), 0);
    EXPECT_EQ(g_paints, 0);  // no folder: nothing to look at, nothing painted
    EXPECT_EQ(sprite_load_overrides(dir.string()), 1);
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(sprite_frame(sprite_find("spr_a"), 0)->px, strip.px);
}

}  // namespace
