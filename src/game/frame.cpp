// The frame loop: poll, step, draw, present; fixed 60 Hz steps with bounded catch-up.
#include "game/frame.h"

#include <algorithm>
#include <chrono>

#include "core/font.h"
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
#include "platform/sys.h"
#include "platform/window.h"
#include "present/devlog.h"
#include "present/video.h"

#include <cstdio>
#include <string_view>

namespace {
InputSource input_source = nullptr;
FrameWork last_work;  // the last headless frame's step and draw

// The race screen counts and draws the award toast itself, under its goal panel and pause
// menu, and holds it still while paused; every other screen gets it from the frame loop.
bool race_showing() { return std::string_view(screen_current_name()) == "race"; }

// What measuring the presentation found goes to the developer log once per round.
int present_rounds_logged = 0;

std::string present_cost_text(double us) {
    if (us < 0) return "nicht gemessen";
    if (us >= PresentProbe::failed_cost) return "geht nicht";
    char b[32];
    std::snprintf(b, sizeof b, "%.0f us", us);
    return b;
}

bool first_picture_logged = false;

void present_log_round() {
    const PresentReport r = window_present_report();
    if (!first_picture_logged && r.first_picture_ms >= 0) {
        first_picture_logged = true;
        char b[64];
        std::snprintf(b, sizeof b, "%.0f ms", r.first_picture_ms);
        dev_log(std::string("Erstes Bild ") + b + " nach dem Programmstart");
    }
    if (r.rounds == present_rounds_logged) return;
    present_rounds_logged = r.rounds;
    dev_log("Darstellung bei " + std::to_string(r.w) + "x" + std::to_string(r.h) + ": Renderer " +
            present_cost_text(r.renderer_us) + ", Fensterflaeche " + present_cost_text(r.surface_us) +
            " CPU je Bild; gewaehlt: " + (r.in_use == PresentPath::surface ? "Fensterflaeche" : "Renderer"));
}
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
    save_poll();
    audio_dev_step();
}

void game_draw() {
    gfx_set_target(GfxTarget::frame);
    gfx_set_alpha(1);
    gfx_set_blend(GfxBlend::normal);
    gfx_reset_clip();
    font_frame_begin();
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
        if (touch_active()) {
            Image& layer = gfx_screen();
            std::fill(layer.px.begin(), layer.px.end(), 0u);
            touch_draw();
        } else {
            gfx_screen_release();  // nothing on it: no window-sized buffer held for it
        }
        window_screen_layer_changed();
    }
    gfx_set_target(GfxTarget::frame);
    window_use_screen_layer(touch_active());
    window_present();
    present_log_round();
    platform_frame_done();
}

bool game_frame() {
    int due = platform_steps_due();
    for (int i = 0; i < due; ++i) {
        if (!platform_pump()) return false;
        game_step();
    }
    // A minimised window still steps the game but draws nothing.
    if (due > 0 && window_visible()) game_draw();
    else if (due > 0) platform_frame_done();
    return true;
}

void game_run() {
    while (game_frame()) {
    }
}

bool game_run_frames(long n) {
    for (long i = 0; i < n; ++i) {
        platform_steps_due();
        if (!platform_pump()) return false;
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = sys_thread_cpu_ms();
        const long waits0 = sys_thread_waits();
        game_step();
        game_draw();
        last_work = FrameWork{std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                              sys_thread_cpu_ms() - cpu0, sys_thread_waits() - waits0};
    }
    return true;
}

FrameWork game_frame_work() { return last_work; }
