// One whole race frame (step and draw) on a busy stage, driven by the autopilot, and its
// drawing alone under each retro filter.
#include <benchmark/benchmark.h>
#include "game/frame.h"
#include "core/game.h"
#include "platform/files.h"
#include "present/video.h"
#include "race/race.h"
#include "support/autopilot.h"
#include "track/catalogue.h"

namespace {
// The stage of the cup with the most traffic at the highest difficulty.
int busiest_stage() {
    int best = 0, most = -1;
    for (int i = 0; i < stage_count; ++i) {
        int n = stage_get(i).traffic;
        if (n > most) { most = n; best = i; }
    }
    return best;
}

void open_stage(int stage) {
    run.mode = RunMode::single;
    run.cur_stage = stage;
    run.path = {stage};
    run.run_time_left = 60;
    screen_open(race_screen_create());
    screen_apply_pending();
    // Through the countdown, so every measured frame is a driving frame.
    for (int i = 0; i < 240; ++i) game_step();
}

void BM_RaceFrame(benchmark::State& state) {
    save_dir_override("/tmp/dashvane_bench_save/");
    game_startup();
    track_use_cup(int(state.range(0)));
    run.difficulty = 2;
    const int stage = busiest_stage();
    state.SetLabel(cup_name(run.cup) + " stage " + std::to_string(stage) + ", " +
                   std::to_string(stage_get(stage).traffic) + " cars");
    autopilot_on(AutopilotConfig{});
    open_stage(stage);
    for (auto _ : state) {
        game_step();
        game_draw();
        if (race.state != RaceState::driving) {
            state.PauseTiming();
            open_stage(stage);
            state.ResumeTiming();
        }
    }
    autopilot_off();
    game_shutdown();
}
BENCHMARK(BM_RaceFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A race frame's drawing alone (the frame loop's draw: the race screen, the filter, the
// touch controls), with each retro filter at full strength; filter 0 is the plain frame,
// so the difference to it is what a filter costs.
void BM_RaceDraw(benchmark::State& state) {
    save_dir_override("/tmp/dashvane_bench_save/");
    game_startup();
    track_use_cup(0);
    run.difficulty = 2;
    const int stage = busiest_stage();
    autopilot_on(AutopilotConfig{});
    open_stage(stage);
    filter = VideoFilter(state.range(0));
    filter_amt = 1;
    state.SetLabel(filter == filter_none ? "no filter" : video_filter_label());
    for (auto _ : state) {
        state.PauseTiming();
        game_step();
        if (race.state != RaceState::driving) open_stage(stage);
        state.ResumeTiming();
        game_draw();
    }
    filter = filter_none;
    autopilot_off();
    game_shutdown();
}
BENCHMARK(BM_RaceDraw)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
