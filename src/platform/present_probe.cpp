/*
 * Turns per-frame CPU times into a choice between two ways of presenting. After start, the caller
 * presents each frame on path() and passes its cost to sample, which skips the settling frames and
 * hands the median of the rest to finish_turn. The first turn's end switches path() to the other
 * way; the second's makes the choice and ends the round.
 */
#include "platform/present_probe.h"

#include <algorithm>

namespace {
PresentPath other(PresentPath p) { return p == PresentPath::surface ? PresentPath::renderer : PresentPath::surface; }
}  // namespace

void PresentProbe::start(PresentPath first) {
    first_ = first == PresentPath::surface ? PresentPath::surface : PresentPath::renderer;
    step_ = 0;
    turn_ = 0;
    count_ = 0;
    cost_[0] = cost_[1] = -1;
}

PresentPath PresentProbe::path() const {
    if (!running()) return chosen_;
    return turn_ == 0 ? first_ : other(first_);
}

void PresentProbe::sample(double cpu_us) {
    if (!running()) return;
    if (cpu_us < 0) {
        finish_turn(failed_cost);
        return;
    }
    if (step_++ < settle_frames) return;
    samples_[count_++] = cpu_us;
    if (count_ < measure_frames) return;
    std::nth_element(samples_, samples_ + measure_frames / 2, samples_ + measure_frames);
    finish_turn(samples_[measure_frames / 2]);
}

void PresentProbe::finish_turn(double cost) {
    // path() depends on turn_, so the cost must be stored before the turn advances.
    cost_[path() == PresentPath::surface ? 1 : 0] = cost;
    if (turn_ == 0) {
        turn_ = 1;
        step_ = 0;
        count_ = 0;
        return;
    }
    const double r = cost_[0], s = cost_[1];
    // With the renderer at 1000 us, a surface at 950 us loses and one at 890 us wins.
    chosen_ = s < r * surface_margin ? PresentPath::surface : PresentPath::renderer;
    // A renderer that failed loses to any surface that works, margin or not.
    if (r >= failed_cost && s < failed_cost) chosen_ = PresentPath::surface;
    step_ = -1;
    ++rounds_;
}
