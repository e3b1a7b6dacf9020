// Tileable backdrop painters shared by the theme strips and the city skylines.
#pragma once
#include <array>
#include <cstdint>

#include "art/kit.h"

namespace art {

// A ridge line as the sum of up to four waves, each repeating waves[k] times across the
// strip, so the strip tiles. Heights are in pixels above the strip's bottom row.
struct Ridge {
    Ramp ramp = ramp_of(0x808080);
    float base = 30;
    std::array<float, 4> amp{};
    std::array<int, 4> waves{};
    std::array<float, 4> phase{};
    bool sharp = false;  // peaks instead of rounded hills
    float snow = 0;      // snow above this height (0: none)
    float cap = 0;       // flat tops at this height (0: none), for mesas
    float haze_k = 0.6f; // how far the foot of the range fades into the haze colour
};

float ridge_height(const Ridge& r, float x, int w);
void paint_ridge(Image& img, const Ridge& r, Rgb haze);
// A row of trees (pointed or round) standing base pixels above the bottom, tiling.
void paint_treeline(Image& img, float base, float size, const Ramp& r, bool round, uint32_t seed);

}  // namespace art
