// The SDL window: never smaller than one whole frame, and the key labels of the layout.
#include <gtest/gtest.h>
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/window.h"

#include <cstdlib>
#include <filesystem>

namespace {

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char tmpl[] = "/tmp/dv_win_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        save_dir_override(dir);
        if (!platform_init()) GTEST_SKIP() << "SDL cannot start here";
        up = true;
    }
    void TearDown() override {
        if (up) platform_shutdown();
        save_dir_override("");
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    bool up = false;
};

TEST_F(SdlWindow, NeverSmallerThanOneFrame) {
    ASSERT_TRUE(window_open("test", frame_w * 2, frame_h * 2));
    window_set_size(100, 60);
    int w = 0, h = 0;
    window_drawable_size(w, h);
    EXPECT_GE(w, frame_w);
    EXPECT_GE(h, frame_h);
    EXPECT_GE(window_fit(w, h).scale, 1);
    window_set_size(frame_w * 3, frame_h * 3);
    window_drawable_size(w, h);
    EXPECT_EQ(w, frame_w * 3);
    window_close();
}

TEST_F(SdlWindow, LettersAndDigitsHaveTheLayoutsLabels) {
    // The dummy driver has SDL's default (US) layout: each key is labelled as its place.
    for (int vk = vk::letter_a; vk <= vk::letter_z; ++vk) EXPECT_EQ(kb_key_label(vk), std::string(1, char(vk)));
    EXPECT_EQ(kb_key_label(vk::digit_0 + 5), "5");
    EXPECT_EQ(kb_key_label(vk::left), "") << "arrows keep the game's own names";
}

}  // namespace
