// Start-up cost of the built-in art: painting it on 1, 2 and all threads, and putting
// the painted art back into a fresh store (a restart, the next test of a process).
#include <benchmark/benchmark.h>

#include "art/art.h"
#include "platform/sprites.h"
#include "platform/tasks.h"

static void BM_ArtPaint(benchmark::State& state) {
    const int threads = state.range(0) > 0 ? int(state.range(0)) : tasks_threads();
    for (auto _ : state) {
        std::vector<ArtSprite> art = art_paint(threads);
        benchmark::DoNotOptimize(art.data());
    }
    state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_ArtPaint)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(12)->Arg(15)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_ArtRestore(benchmark::State& state) {
    art_paint_all();
    for (auto _ : state) {
        sprite_reset();
        art_paint_all();
        benchmark::DoNotOptimize(sprite_count());
    }
}
BENCHMARK(BM_ArtRestore)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
