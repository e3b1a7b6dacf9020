// Frame-time reports: the game's own work per frame over a run, as a distribution.
#pragma once
#include <string>
#include <vector>

constexpr double frame_budget_ms = 2.0;  // a frame's own work above this counts as a hitch

struct FrameTimeSummary {
    long frames = 0;
    double median = 0, p99 = 0, p999 = 0, max = 0;  // milliseconds
    long over_budget = 0;                            // frames over frame_budget_ms
    long worst_frame = -1;                           // index of the slowest frame
};

class FrameTimes {
public:
    // After each frame: its index in the run and the milliseconds of work it took.
    void add(long frame, double ms) { ms_.push_back(ms), at_.push_back(frame); }
    FrameTimeSummary summary() const;
    // One line per frame, "frame ms", after a comment line; false when it cannot be written.
    bool write(const std::string& path) const;

private:
    std::vector<double> ms_;
    std::vector<long> at_;
};

// "frames 26400, median 0.212 ms, p99 0.61, p99.9 1.02, max 1.73 (frame 812), over 2 ms: 0"
std::string frame_time_line(const FrameTimeSummary& s);
