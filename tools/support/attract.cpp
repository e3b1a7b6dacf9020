#include "support/attract.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "core/game.h"
#include "game/frame.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "support/autopilot.h"
#include "support/frame_times.h"
#include "support/startup_report.h"

namespace {

constexpr long title_frames = 600;  // ten seconds of the road driving itself
constexpr long wait_frames = 180;   // three seconds on a result or a name

std::string g_screen;
long g_on_screen = 0;
int g_runs = 0;
int g_tapped = -1;  // the key pressed last step, released this one
int g_step = 0;     // where in the current screen's key sequence the loop is

void tap(int vk) {
    input_raw_key(vk, true);
    g_tapped = vk;
}

void attract_tick() {
    if (g_tapped >= 0) {
        input_raw_key(g_tapped, false);
        g_tapped = -1;
    }
    autopilot_tick();
    const std::string now = screen_current_name();
    if (now != g_screen) {
        g_screen = now;
        g_on_screen = 0;
        g_step = 0;
    }
    ++g_on_screen;
    // Keys go in every tenth frame so each one is seen as a fresh press.
    if (g_tapped >= 0 || g_on_screen % 10 != 0) return;
    if (now == "title" && g_on_screen >= title_frames) {
        tap(vk::enter);  // RACE
    } else if (now == "setup") {
        // Cup row: the next cup each run; then up (wrapping) to START and go.
        if (g_step < g_runs % 4) tap(vk::right);
        else if (g_step == g_runs % 4) tap(vk::up);
        else {
            tap(vk::enter);
            ++g_runs;
            AutopilotConfig cfg;
            cfg.fork_side = g_runs % 3 - 1;
            autopilot_on(cfg);
            game_input_source(attract_tick);
        }
        ++g_step;
    } else if (now == "name_entry" && g_on_screen >= wait_frames) {
        if (g_step++ == 0) input_raw_text("SOAK");
        else tap(vk::enter);
    } else if ((now == "result" || now == "scores") && g_on_screen >= wait_frames) {
        tap(vk::enter);
    }
}

}  // namespace

void attract_on() {
    autopilot_on(AutopilotConfig{});
    game_input_source(attract_tick);
}

int attract_runs() { return g_runs; }

int attract_run(long frames, FrameTimes* times) {
    if (!game_startup()) return 1;
    attract_on();
    constexpr long settle = 10000;  // caches, pools and the first cup run are in place by then
    double rss_settled = -1;
    const auto t0 = std::chrono::steady_clock::now();
    long ran = 0;
    for (; ran < frames; ++ran) {
        if (!game_run_frames(1)) break;
        if (times) {
            const FrameWork w = game_frame_work();
            times->add(ran, w.wall_ms, w.cpu_ms, w.waits);
        }
        if (ran + 1 == settle) rss_settled = proc_status_mb("VmRSS");
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double rss_end = proc_status_mb("VmRSS");
    std::printf("attract: %ld frames (%.1f min of play) in %.1f s, %d cup runs\n", ran, ran / 3600.0, secs, g_runs);
    std::printf("memory: VmRSS %.1f MB at the end, VmHWM %.1f MB\n", rss_end, proc_status_mb("VmHWM"));
    int rc = 0;
    if (rss_settled >= 0) {
        const double grew = rss_end - rss_settled;
        std::printf("memory after %ld frames: VmRSS %.1f MB; grew by %.2f MB since\n", settle, rss_settled, grew);
        if (grew >= 1.0) {
            std::fprintf(stderr, "attract: resident memory grew by %.2f MB after the first %ld frames\n", grew, settle);
            rc = 1;
        }
    }
    game_shutdown();
    return rc;
}
