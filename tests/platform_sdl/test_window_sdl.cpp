// The SDL window: never smaller than one whole frame, and the key labels of the layout.
#include <gtest/gtest.h>
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "test_folder.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>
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

// What the surface path puts in the window: every frame pixel as a 3 x 3 block, black
// around the picture, after the window has been cleared once.
TEST_F(SdlWindow, SurfacePathShowsTheFrameEnlargedInPlace) {
    ASSERT_TRUE(window_open("copy", frame_w * 3 + 20, frame_h * 3 + 10));
    window_set_present_path(PresentPath::surface);
    Image& f = gfx_frame();
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) f.at(x, y) = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y);
    window_present();
    SDL_Window* win = nullptr;
    for (Uint32 id = 1; id < 1000 && !win; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::string_view(SDL_GetWindowTitle(w)) == "copy") win = w;
    ASSERT_NE(win, nullptr);
    // The window holds the frame; after some rows change, it holds the new one.
    auto wrong_pixels = [&] {
        SDL_Surface* s = SDL_GetWindowSurface(win);
        if (!s || s->format->BytesPerPixel != 4) return -1L;
        const FrameFit fit = window_fit(s->w, s->h);
        if (fit.scale != 3) return -1L;
        long wrong = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const uint32_t got = reinterpret_cast<const uint32_t*>(static_cast<const char*>(s->pixels) + y * s->pitch)[x];
                const int fx = (x - fit.x) / 3, fy = (y - fit.y) / 3;
                const bool in = x >= fit.x && y >= fit.y && fx < f.w && fy < f.h;
                Uint8 r, g, b;
                SDL_GetRGB(got, s->format, &r, &g, &b);
                const uint32_t rgb = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
                wrong += rgb != (in ? f.at(fx, fy) & 0xFFFFFF : 0u);
            }
        return wrong;
    };
    EXPECT_EQ(wrong_pixels(), 0);
    for (int y = 50; y < 60; ++y)
        for (int x = 0; x < f.w; ++x) f.at(x, y) = 0xFFFF8000u;
    window_present();
    EXPECT_EQ(wrong_pixels(), 0) << "the changed rows are shown, the others kept";
    window_close();
}

TEST_F(SdlWindow, LettersAndDigitsHaveTheLayoutsLabels) {
    // The dummy driver has SDL's default (US) layout: each key is labelled as its place.
    for (int vk = vk::letter_a; vk <= vk::letter_z; ++vk) EXPECT_EQ(kb_key_label(vk), std::string(1, char(vk)));
    EXPECT_EQ(kb_key_label(vk::digit_0 + 5), "5");
    EXPECT_EQ(kb_key_label(vk::left), "") << "arrows keep the game's own names";
}

}  // namespace
