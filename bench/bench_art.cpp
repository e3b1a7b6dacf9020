// Start-up cost of painting all built-in art (goal: well under a second).
#include <benchmark/benchmark.h>

#include "art/art.h"
#include "platform/sprites.h"

static void BM_ArtPaintAll(benchmark::State& state) {
    for (auto _ : state) {
        sprite_reset();
        art_paint_all();
        benchmark::DoNotOptimize(sprite_count());
    }
}
BENCHMARK(BM_ArtPaintAll)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
