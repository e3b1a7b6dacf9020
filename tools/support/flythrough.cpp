// A camera flying through the stages of the cups: the simulator's way to look at any stage.
#include "support/flythrough.h"
#include <algorithm>
#include <cmath>
#include <string>
#include "core/font.h"
#include "core/game.h"
#include "core/util.h"
#include "input/input.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "race/race.h"
#include "road/render.h"
#include "road/road.h"
#include "theme/theme.h"
#include "track/build.h"
#include "track/catalogue.h"

namespace {

// Confirm races the stage on show as a single stage.
void start_stage_race(int stage) {
    run.stage_pick = stage;
    race_run_begin(RunMode::single, stage);
    screen_open(race_screen_create());
}

// The camera moves a fixed sixtieth of a second per step, whatever the real frame rate; the wall
// clock feeds only the FPS readout. step() alone moves the camera and switches track, and draw()
// just reads the result.
struct FlyScreen : Screen {
    int stage = 0;
    double speed = 9000;  // world units per second
    double pos = 0;
    long frames = 0;
    double fps = 60, fps_t0 = 0;
    long fps_f0 = 0;
    StageInfo info;

    const char* name() const override { return "flythrough"; }

    // Runs on opening and again after each stage or cup switch. The track comes first, because its
    // info names the theme; the position returns to 0, as the old one could lie past the new goal.
    void build() {
        info = track_build(stage);
        theme = theme_set(info.theme, info.water, info.feature);
        pos = 0;
        run.bg_far_off = run.bg_near_off = 0;
    }

    void create() override {
        input_lock = false;
        fps_t0 = sys_ms();
        build();
    }

    void step() override {
        ++frames;
        if (k_back_pressed) sys_quit();
        if (k_start_pressed) {
            start_stage_race(stage);
            // Leaving here keeps a left or right press in the same step from rebuilding the track
            // under the race just set up.
            return;
        }
        if (k_left_pressed || k_right_pressed) {
            // Adding stage_count - 1 steps back without going negative: with 15 stages, left from
            // stage 0 gives 14 % 15 = 14. Right wins if both are pressed.
            stage = (stage + (k_right_pressed ? 1 : stage_count - 1)) % stage_count;
            build();
        }
        if (k_up || k_down) {
            track_use_cup((run.cup + (k_down ? 1 : cup_count() - 1)) % cup_count());
            build();
        }
        // Fly to the goal, then start the stage over.
        pos += speed / 60.0;
        // Segments are 200 units long, so the camera runs 20 of them past the goal before it jumps
        // back. The wrap precedes the segment lookup below.
        if (pos > goal_seg * 200.0 + 4000) pos = 0;
        const Segment& seg = road_find_segment(pos);
        const double v = speed / full_speed;
        road_backdrop_scroll(seg.curve, v);
        double now = sys_ms();
        // Averages over at least a second: 61 frames in 1016 ms read as 60.04.
        if (now - fps_t0 >= 1000) {
            fps = double(frames - fps_f0) * 1000.0 / (now - fps_t0);
            fps_t0 = now;
            fps_f0 = frames;
        }
    }

    void draw() override {
        road_render(theme, pos, 0);
        gfx_set_alpha(0.6f);
        gfx_rect(0, 0, 319, 21, 0x000000);
        gfx_set_alpha(1);
        draw_px_shadow(4, 3, cup_name(run.cup) + "  " + std::to_string(stage + 1) + "/15", 1, 0xFFD24A);
        draw_px_shadow(4, 12, info.name, 1, 0xFFFFFF);
        draw_px_shadow(316, 3, std::to_string(int(fps + 0.5)) + " FPS", 1, 0xFFFFFF, TextAlign::right);
        draw_px_shadow(316, 12, std::to_string(int(pos / 200)) + "/" + std::to_string(goal_seg), 1, 0xC0C0C0, TextAlign::right);
        draw_px_shadow(160, 214, "ENTER: RACE  LEFT RIGHT: STAGE  UP DOWN: CUP", 1, 0xE0E0E0, TextAlign::centre);
    }
};
}  // namespace

std::unique_ptr<Screen> flythrough_create(int cup, int stage, double speed) {
    auto s = std::make_unique<FlyScreen>();
    track_use_cup(cup);
    // Set before create() runs, since build() reads it there.
    s->stage = std::clamp(stage, 0, stage_count - 1);
    s->speed = std::clamp(speed, 0.0, 20000.0);
    return s;
}

