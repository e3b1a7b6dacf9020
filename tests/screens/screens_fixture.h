// A started headless game driven through the whole frame loop by script lines, the way a
// player's keys, pad and mouse reach the screens.
#pragma once
#include <gtest/gtest.h>

#include "game_fixture.h"

#include <string>
#include <vector>

#include "audio/mixer.h"
#include "game/frame.h"
#include "core/game.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/platform.h"

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.start("screens")); }
    void TearDown() override { game.stop(); }
    FreshGame game;

    // Runs script lines whose frame numbers count from now ("0 tap DOWN" is the next
    // frame), then frames more frames.
    void play(const std::string& lines, long frames) {
        std::vector<ScriptEvent> ev;
        std::string err;
        ASSERT_TRUE(headless_parse_script(lines, ev, err)) << err;
        const long now = headless_frame();
        for (ScriptEvent& e : ev) e.frame += now;
        headless_set_script(ev);
        game_run_frames(frames);
    }
    // Frames run since start-up: the script's clock.
    static long headless_frame() { return platform_frame_index(); }

    // Opens a screen at once, as the end of a frame would, on its first row: the cursors
    // the screens left behind are forgotten first, so each case of a table starts afresh.
    static void open(std::unique_ptr<Screen> s) {
        screen_reset();  // the screen shown leaves its cursor behind here
        run.menu_rows.clear();
        screen_open(std::move(s));
        screen_apply_pending();
    }
    static std::string current() { return screen_current_name(); }
    static bool sounding(const char* name) { return audio_sound_playing(sfx_id(name)); }
};

// The default window is 960 x 672 at scale 3: logical pixel (x, y) is window (3x, 3y).
inline std::string mouse_at(long frame, double x, double y, bool down = false) {
    return std::to_string(frame) + " mouse " + std::to_string(int(x * 3 + 1)) + " " +
           std::to_string(int(y * 3 + 1)) + (down ? " down\n" : " up\n");
}
