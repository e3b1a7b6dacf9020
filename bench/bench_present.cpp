// The window copy: the frame enlarged by a whole factor into a window surface, against a
// plain memcpy of a buffer that size (the least any copy of it can cost).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx.h"
#include "platform/window.h"

namespace {

// A frame with a picture in it, so no copy can tell a flat buffer apart.
Image picture() {
    Image f;
    f.resize(frame_w, frame_h);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) f.at(x, y) = 0xFF000000u | uint32_t(x * 2654435761u ^ y * 40503u) >> 8;
    return f;
}

void BM_copy_frame(benchmark::State& st) {
    const int k = int(st.range(0));
    const Image f = picture();
    const int w = frame_w * k, h = frame_h * k;
    std::vector<uint32_t> target(size_t(w) * size_t(h));
    const FrameFit fit{k, 0, 0, w, h};
    for (auto _ : st) {
        window_copy_frame(target.data(), w, h, w, f, fit);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * w * h * 4);
}

void BM_memcpy_window(benchmark::State& st) {
    const int k = int(st.range(0));
    const size_t n = size_t(frame_w * k) * size_t(frame_h * k);
    std::vector<uint32_t> from(n, 0xFF203040u), to(n);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), n * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(n) * 4);
}

}  // namespace

BENCHMARK(BM_copy_frame)->Name("copy_frame")->ArgName("scale")->DenseRange(2, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_memcpy_window)->Name("memcpy_window")->ArgName("scale")->DenseRange(2, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
