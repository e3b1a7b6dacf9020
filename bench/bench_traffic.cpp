// One traffic step of the heaviest pool: the busiest stage at the highest difficulty,
// with the player's car driving through it.
#include <benchmark/benchmark.h>
#include "game/frame.h"
#include "core/game.h"
#include "driving/player.h"
#include "input/input.h"
#include "platform/files.h"
#include "track/build.h"
#include "track/catalogue.h"
#include "traffic/traffic.h"

namespace {
void BM_TrafficUpdate(benchmark::State& state) {
    save_dir_override("/tmp/dashvane_bench_save/");
    game_startup();
    run.difficulty = 2;
    int stage = 0;
    for (int i = 0; i < stage_count; ++i)
        if (stage_get(i).traffic > stage_get(stage).traffic) stage = i;
    const StageInfo st = track_build(stage);
    auto restart = [&] {
        player_reset();
        traffic_init(st.traffic);
        pl.speed = 9000;
    };
    restart();
    state.SetLabel("stage " + std::to_string(stage) + ", " + std::to_string(cars.size()) + " cars");
    const double dt = 1.0 / 60;
    for (auto _ : state) {
        // The player cruises down the middle so the bonus and crash tests see cars pass.
        pl.pos += pl.speed * dt;
        traffic_update(dt, true);
        if (pl.pos > traffic_clear_line()) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
    game_shutdown();
}
BENCHMARK(BM_TrafficUpdate)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
