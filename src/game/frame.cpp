// The frame loop: poll, step, draw, present; fixed 60 Hz steps with bounded catch-up.
#include "game/frame.h"

#include <algorithm>

#include "core/game.h"
#include "core/util.h"
#include "game/shot.h"
#include "input/input.h"
#include "net/net.h"
#include "net/online.h"
#include "input/touch.h"
#include "platform/audio_dev.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "progress/awards.h"
#include "progress/save.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "present/video.h"

#include <string_view>

namespace {
InputSource input_source = nullptr;

// The race screen counts and draws the award toast itself, under its goal panel and pause
// menu, and holds it still while paused; every other screen gets it from the frame loop.
bool race_showing() { return std::string_view(screen_current_name()) == "race"; }
}  // namespace

void game_input_source(InputSource src) { input_source = src; }

void game_step() {
    // Socket events arrived between the frames; the protocol ticks after the screen.
    net_events();
    if (input_source) input_source();
    input_poll();
    if (kb_pressed(vk::f12)) shot_request();
    if (!race_showing()) award_toast_update(step_dt);
    if (Screen* s = screen_current()) s->step();
    net_update(step_dt);
    screen_apply_pending();
    // Leaderboard answers that came in since the last frame, handled on this thread.
    online_poll();
    audio_dev_step();
}

void game_draw() {
    gfx_set_target(GfxTarget::frame);
    gfx_set_alpha(1);
    gfx_set_blend(GfxBlend::normal);
    gfx_reset_clip();
    if (Screen* s = screen_current()) s->draw();
    if (!race_showing()) award_toast_draw();
    // The shot holds what the player sees of the game, not the notices drawn over it.
    shot_take_if_requested();
    // Over whatever screen shows: the note of a shot, then the one notice that progress
    // cannot be written.
    shot_note_draw();
    save_notice_draw();
    gfx_set_alpha(1);
    gfx_set_blend(GfxBlend::normal);
    gfx_reset_clip();
    // The filter over the finished picture, then the touch controls above it all.
    video_overlay_draw();
    video_post_draw();
    gfx_set_alpha(1);
    gfx_set_blend(GfxBlend::normal);
    // The touch layer only changes when what it shows does.
    if (touch_layer_stale()) {
        Image& layer = gfx_screen();
        std::fill(layer.px.begin(), layer.px.end(), 0u);
        touch_draw();
        window_screen_layer_changed();
    }
    gfx_set_target(GfxTarget::frame);
    window_use_screen_layer(touch_active());
    window_present();
    platform_frame_done();
}

void game_run() {
    for (;;) {
        int due = platform_steps_due();
        for (int i = 0; i < due; ++i) {
            if (!platform_pump()) return;
            game_step();
        }
        // A minimised window still steps the game but draws nothing.
        if (due > 0 && window_visible()) game_draw();
        else if (due > 0) platform_frame_done();
    }
}

bool game_run_frames(long n) {
    for (long i = 0; i < n; ++i) {
        platform_steps_due();
        if (!platform_pump()) return false;
        game_step();
        game_draw();
    }
    return true;
}
