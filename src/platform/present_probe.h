// Choosing how frames reach the window by what each way costs on this machine.
//
// SDL's renderer is nearly free where a GPU draws the texture, but where the only OpenGL
// is a software one (a machine without a GPU, a virtual X server) it rasterises the
// enlargement on the CPU and can cost several times our own copy into the window surface.
// Neither is cheaper everywhere, so the window measures both over its first frames.
#pragma once

enum class PresentPath { measure = 0, renderer = 1, surface = 2 };

// One round of measuring: a few frames on a path to let it settle (texture and
// shared-memory set-up land there), then a run of frames whose median CPU time is its
// cost; then the same on the other path. Near ties keep the renderer, whose cost does not
// grow with the window on a GPU.
class PresentProbe {
public:
    static constexpr int settle_frames = 8;
    static constexpr int measure_frames = 30;
    static constexpr double surface_margin = 0.9;  // the surface must cost less than this share

    // Starts a round on the path in use, so a round switches paths at most twice.
    void start(PresentPath first);
    bool running() const { return step_ >= 0; }
    // Drops the round under way; the choice of the last finished round stays.
    void cancel() { step_ = -1; }
    // The path the next frame is to be presented on while a round runs, else the choice.
    PresentPath path() const;
    // The CPU time of the frame just presented on path(); a negative value says the path
    // does not work here, which ends its turn at once.
    void sample(double cpu_us);
    PresentPath chosen() const { return chosen_; }
    // Median cost per frame in microseconds; -1 not measured, a huge value a failed path.
    double cost_us(PresentPath p) const { return p == PresentPath::surface ? cost_[1] : cost_[0]; }
    int rounds() const { return rounds_; }  // rounds finished

    static constexpr double failed_cost = 1e12;

private:
    void finish_turn(double cost);
    PresentPath first_ = PresentPath::renderer;
    PresentPath chosen_ = PresentPath::renderer;
    int step_ = -1;  // frames taken in this turn, -1 when no round runs
    int turn_ = 0;   // 0: the first path, 1: the other
    int count_ = 0;
    double samples_[measure_frames] = {};
    double cost_[2] = {-1, -1};  // renderer, surface
    int rounds_ = 0;
};
