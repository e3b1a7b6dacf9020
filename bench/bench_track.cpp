// Building a stage with its full decoration: track_build of the busiest stage of the
// catalogue (the most sprites placed), and of every stage in turn.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "core/game.h"
#include "platform/platform.h"
#include "platform/sprites.h"
#include "road/road.h"
#include "track/build.h"
#include "track/catalogue.h"

namespace {

// (cup, stage) with the most sprites once built, and how many.
struct Busiest { int cup = 0, stage = 0; long sprites = 0; };

Busiest find_busiest() {
    Busiest b;
    for (int c = 0; c < cup_count(); ++c) {
        track_use_cup(c);
        for (int s = 0; s < stage_count; ++s) {
            track_build(s);
            long n = 0;
            for (const Segment& seg : segs) n += long(seg.sprites.size());
            if (n > b.sprites) b = {c, s, n};
        }
    }
    return b;
}

void setup() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    platform_init();
    run = RunState{};
    road_init();
    track_init();
}

void BM_track_build_busiest(benchmark::State& state) {
    setup();
    const Busiest b = find_busiest();
    track_use_cup(b.cup);
    for (auto _ : state) {
        track_build(b.stage);
        benchmark::DoNotOptimize(segs.data());
    }
    state.SetLabel(cup_name(b.cup) + " stage " + std::to_string(b.stage) + ", " + std::to_string(b.sprites) +
                   " sprites (goal 3 ms)");
}
BENCHMARK(BM_track_build_busiest)->Unit(benchmark::kMillisecond);

void BM_track_build_every_stage(benchmark::State& state) {
    setup();
    int i = 0;
    for (auto _ : state) {
        track_use_cup(i / stage_count % cup_count());
        track_build(i % stage_count);
        benchmark::DoNotOptimize(segs.data());
        ++i;
    }
}
BENCHMARK(BM_track_build_every_stage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
