// The SDL window: never smaller than one whole frame, and the key labels of the layout.
#include <gtest/gtest.h>
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "test_folder.h"

#include <cstdlib>
#include <filesystem>

namespace {

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        folder.enter(false);
        if (!platform_init()) GTEST_SKIP() << "SDL cannot start here";
        up = true;
    }
    void TearDown() override {
        if (up) platform_shutdown();
    }
    TestFolder folder{"window"};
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

// Presents n frames of whatever the frame holds.
void present_frames(int n) {
    for (int i = 0; i < n; ++i) window_present();
}

constexpr int frames_for_a_round = 30 + 2 * (PresentProbe::settle_frames + PresentProbe::measure_frames) + 5;

TEST_F(SdlWindow, PresentingMeasuresBothPathsAndKeepsTheCheaper) {
    // SDL's software renderer stands in for a renderer the dummy display can offer.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    ASSERT_TRUE(window_open("test", frame_w * 2, frame_h * 2));
    gfx_init();
    const int before = window_present_report().rounds;
    present_frames(frames_for_a_round);
    PresentReport r = window_present_report();
    ASSERT_EQ(r.rounds, before + 1) << "one round once the size has held";
    EXPECT_GT(r.renderer_us, 0);
    EXPECT_LT(r.renderer_us, PresentProbe::failed_cost);
    EXPECT_GT(r.surface_us, 0);
    EXPECT_LT(r.surface_us, PresentProbe::failed_cost);
    EXPECT_EQ(r.in_use, r.surface_us < r.renderer_us * PresentProbe::surface_margin ? PresentPath::surface
                                                                                   : PresentPath::renderer);
    EXPECT_EQ(r.w, frame_w * 2);
    present_frames(frames_for_a_round);
    EXPECT_EQ(window_present_report().rounds, before + 1) << "the same size is not measured again";

    // A new size is measured again once it has held.
    window_set_size(frame_w * 3, frame_h * 3);
    present_frames(frames_for_a_round);
    r = window_present_report();
    EXPECT_EQ(r.rounds, before + 2);
    EXPECT_EQ(r.w, frame_w * 3);

    // A forced path is used at once and never measured; measuring again starts a round.
    for (PresentPath p : {PresentPath::surface, PresentPath::renderer, PresentPath::surface}) {
        window_set_present_path(p);
        EXPECT_EQ(window_present_report().in_use, p);
        present_frames(frames_for_a_round);
        EXPECT_EQ(window_present_report().in_use, p);
        EXPECT_EQ(window_present_report().rounds, before + 2);
        int w = 0, h = 0;
        window_drawable_size(w, h);
        EXPECT_EQ(w, frame_w * 3) << "both paths report the same drawable";
    }
    window_set_present_path(PresentPath::measure);
    present_frames(frames_for_a_round);
    EXPECT_EQ(window_present_report().rounds, before + 3);
    window_close();
    unsetenv("SDL_RENDER_DRIVER");
}

TEST_F(SdlWindow, LettersAndDigitsHaveTheLayoutsLabels) {
    // The dummy driver has SDL's default (US) layout: each key is labelled as its place.
    for (int vk = vk::letter_a; vk <= vk::letter_z; ++vk) EXPECT_EQ(kb_key_label(vk), std::string(1, char(vk)));
    EXPECT_EQ(kb_key_label(vk::digit_0 + 5), "5");
    EXPECT_EQ(kb_key_label(vk::left), "") << "arrows keep the game's own names";
}

}  // namespace
