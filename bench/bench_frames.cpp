// Frame times over whole runs: the recorded cup run (title to name entry and back) and the
// busiest stage driven by the autopilot, each frame's own work (step and draw) timed. Prints
// the median, p99, p99.9, maximum and the frames over 2 ms, by wall clock and by CPU, and
// the frames in which the game thread waited (on a disk, a lock).
// bench_frames [--runs N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game.h"
#include "game/frame.h"
#include "support/autopilot.h"
#include "support/frame_times.h"
#include "support/replay.h"

namespace {

void add_frame(FrameTimes& t, long frame) {
    const FrameWork w = game_frame_work();
    t.add(frame, w.wall_ms, w.cpu_ms, w.waits);
}

bool cup_run(FrameTimes& t) {
    Recording rec;
    std::string err;
    if (!recording_load(DV_SOURCE_DIR "/tests/e2e/cup_run.rec", rec, err)) {
        std::fprintf(stderr, "bench_frames: %s\n", err.c_str());
        return false;
    }
    ReplayEnv env;
    if (!env.ok() || !game_startup()) return false;
    const RunTrace trace = replay_run(rec, [&](long ran) { add_frame(t, ran - 1); });
    game_shutdown();
    if (trace.failed()) std::fprintf(stderr, "bench_frames: the cup run drifted: %s\n", trace.message().c_str());
    return !trace.failed();
}

// Grossglockner, the stage with the most scenery, from the countdown to the goal.
bool busiest_stage(FrameTimes& t) {
    ReplayEnv env;
    if (!env.ok() || !game_startup()) return false;
    std::string err;
    if (!run_start_apply(RunStart{RunStart::Kind::stage_race, 3, 4, 1, 0, ""}, err)) {
        std::fprintf(stderr, "bench_frames: %s\n", err.c_str());
        return false;
    }
    autopilot_on(AutopilotConfig{});
    for (long f = 0; f < 3085 && game_run_frames(1); ++f) add_frame(t, f);
    autopilot_off();
    game_shutdown();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_frames [--runs N]\n");
            return 2;
        }
    }
    for (int r = 0; r < runs; ++r) {
        FrameTimes cup, stage;
        if (!cup_run(cup) || !busiest_stage(stage)) return 1;
        std::printf("cup run:           %s\n", frame_time_line(cup.summary()).c_str());
        std::printf("busiest stage:     %s\n", frame_time_line(stage.summary()).c_str());
    }
    return 0;
}
