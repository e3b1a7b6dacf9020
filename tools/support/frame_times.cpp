// Frame-time distribution: sorted once at the end, percentiles by the nearest rank.
#include "support/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {
// Expects ascending order. The rank counts from 1, hence the step down to an index: for 5 values
// and q = 0.5, ceil(2.5) = 3 picks index 2. With 100 values, p99.9 is already the maximum.
double rank(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    const size_t i = size_t(std::ceil(q * double(sorted.size())));
    return sorted[std::min(sorted.size() - 1, i == 0 ? 0 : i - 1)];
}
}  // namespace

FrameTimeSummary FrameTimes::summary() const {
    FrameTimeSummary s;
    s.frames = long(ms_.size());
    // An empty run keeps the defaults, with worst_frame at -1; the max_element results below may
    // be dereferenced only when there is data.
    if (ms_.empty()) return s;
    // Sorts a copy, because the index in ms_ also ties each time to its entry in at_, cpu_ and
    // waits_.
    std::vector<double> sorted = ms_;
    std::sort(sorted.begin(), sorted.end());
    s.median = rank(sorted, 0.5);
    s.p99 = rank(sorted, 0.99);
    s.p999 = rank(sorted, 0.999);
    // On a tie the earliest frame is reported.
    const auto worst = std::max_element(ms_.begin(), ms_.end());
    s.max = *worst;
    s.worst_frame = at_[size_t(worst - ms_.begin())];
    // Strictly above: a frame of exactly 2.0 ms is within budget.
    const auto over = [](double v) { return v > frame_budget_ms; };
    s.over_budget = long(std::count_if(ms_.begin(), ms_.end(), over));
    // May come from a different frame than the wall-clock maximum.
    s.cpu_max = *std::max_element(cpu_.begin(), cpu_.end());
    s.cpu_over_budget = long(std::count_if(cpu_.begin(), cpu_.end(), over));
    s.waited = long(std::count_if(waits_.begin(), waits_.end(), [](long w) { return w > 0; }));
    return s;
}

bool FrameTimes::write(const std::string& path) const {
    std::ofstream f(path);
    if (!f) return false;
    f << "# frame wall_ms cpu_ms waits\n";
    char b[96];
    for (size_t i = 0; i < ms_.size(); ++i) {
        std::snprintf(b, sizeof b, "%ld %.4f %.4f %ld\n", at_[i], ms_[i], cpu_[i], waits_[i]);
        f << b;
    }
    return bool(f);
}

std::string frame_time_line(const FrameTimeSummary& s) {
    char b[300];
    std::snprintf(b, sizeof b,
                  "frames %ld, median %.3f ms, p99 %.3f, p99.9 %.3f, max %.3f (frame %ld), over %.0f ms: %ld; "
                  "CPU max %.3f, over %.0f ms: %ld; frames that waited: %ld",
                  s.frames, s.median, s.p99, s.p999, s.max, s.worst_frame, frame_budget_ms, s.over_budget, s.cpu_max,
                  frame_budget_ms, s.cpu_over_budget, s.waited);
    return b;
}
