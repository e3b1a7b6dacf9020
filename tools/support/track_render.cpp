// A score rendered block by block: the first pass of a loop is played and dropped.
#include "support/track_render.h"

#include <algorithm>
#include <cstdint>

#include "audio/synth.h"

// One player serves both passes, so the kept pass carries on from the state the dropped one left.
// With loop_start 1000 and loop_end 9000, 9000 frames are dropped in blocks of 4096, 4096 and 808,
// then 8000 are kept.
std::vector<float> track_render_once(int score) {
    const ScoreInfo info = *synth_info(score);
    MusicPlayerPtr p = synth_player_new(score);
    constexpr int block = 4096;
    std::vector<float> lr, tmp(block * 2);
    auto run = [&](uint64_t frames, bool keep) {
        while (frames > 0) {
            const int n = int(std::min<uint64_t>(frames, block));
            std::fill(tmp.begin(), tmp.end(), 0.0f);
            const int got = synth_render(*p, tmp.data(), n, info.loop);
            if (keep) lr.insert(lr.end(), tmp.begin(), tmp.begin() + got * 2);
            // A short block ends the pass early; its frames are already kept.
            if (got < n) break;
            frames -= uint64_t(n);
        }
    };
    if (info.loop) {
        run(info.loop_end, false);
        run(info.loop_end - info.loop_start, true);
    } else {
        run(uint64_t(info.loop_end) + info.tail, true);
    }
    return lr;
}
