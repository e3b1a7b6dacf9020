// Frame-time reports: the game's own work per frame over a run, as a distribution.
#pragma once
#include <string>
#include <vector>

constexpr double frame_budget_ms = 2.0;  // a frame's own work above this counts as a hitch

struct FrameTimeSummary {
    long frames = 0;
    double median = 0, p99 = 0, p999 = 0, max = 0;  // wall-clock milliseconds
    long over_budget = 0;                            // frames over frame_budget_ms
    long worst_frame = -1;                           // index of the slowest frame
    double cpu_max = 0;                              // the most CPU one frame used
    long cpu_over_budget = 0;                        // frames whose CPU time alone is over
    long waited = 0;                                 // frames in which the thread waited
};

class FrameTimes {
public:
    // After each frame: its index in the run and the work it took.
    void add(long frame, double wall_ms, double cpu_ms, long waits) {
        ms_.push_back(wall_ms), cpu_.push_back(cpu_ms), waits_.push_back(waits), at_.push_back(frame);
    }
    FrameTimeSummary summary() const;
    // One line per frame, "frame wall_ms cpu_ms waits", after a comment line; false when
    // it cannot be written.
    bool write(const std::string& path) const;

private:
    std::vector<double> ms_, cpu_;
    std::vector<long> waits_, at_;
};

// "frames 26400, median 0.212 ms, p99 0.610, p99.9 1.020, max 1.730 (frame 812), over 2 ms: 0;
//  CPU max 1.700, over 2 ms: 0; frames that waited: 0"
std::string frame_time_line(const FrameTimeSummary& s);
