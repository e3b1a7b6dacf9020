// Baking a vehicle model in several poses with its brake-lamp overlay (vehicles, traffic).
#pragma once
#include <functional>
#include <vector>

#include "art/bake.h"

namespace art {

struct PoseSetup {
    int frame_w = 112;           // every frame has this width
    std::vector<float> yaw;      // one pose per entry, degrees
    std::vector<float> roll;     // lean per pose (optional), degrees
    int phases = 1;              // wheel phases per pose; frame = pose * phases + phase
    float pitch = 11, persp = 420, scale = 1;
    int top_margin = 0;          // empty rows kept above the tallest frame
    bool centre_box = true;      // centre each frame's drawing in its frame
    Rgb lamp_lit = 0xFF2A1E;
};

struct PoseBake {
    std::vector<Image> frames;   // all of one size, the contact point on the bottom row
    std::vector<Image> lamps;    // the lit lamps of the same frames, transparent elsewhere
};

// build(model, phase) fills a fresh model and returns its lamp materials.
PoseBake bake_poses(const std::function<std::vector<int>(Model&, int)>& build, const PoseSetup& s);

}  // namespace art
