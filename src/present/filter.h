// The retro filters' passes over the finished logical frame, in place, four or eight
// pixels at a time like the rasterizer's blend loops.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx.h"

// An overlay reduced to what it does to each pixel: every channel c becomes
// c * w / 255 plus add, held at 255. The pass computes the product as c * W / 256 with
// W = 256 w / 255 rounded: within one level of c * w / 255, c itself for w 255.
struct FilterMap {
    enum RowKind : uint8_t { row_keep, row_periodic, row_general };
    int w = 0, h = 0;
    std::vector<uint8_t> weight;     // per pixel
    std::vector<uint16_t> weight16;  // per pixel W (0..256), as the pass multiplies
    std::vector<uint32_t> add;       // per pixel, 0x00RRGGBB
    std::vector<uint8_t> row_kind;   // per row: untouched, repeating every 8 pixels, or neither
    std::vector<uint32_t> row_w;     // per row 8 entries, weight16 in both halves, for repeating rows
    std::vector<uint32_t> row_add;   // per row 8 entries, for repeating rows
    std::vector<uint8_t> row_adds;   // per row: 1 when some pixel of it adds anything
    // For the dot-matrix pass through a repeating row: per row, for shade j = 1..3 and
    // each of the 8 pixels, the darkest brightness of the unmapped pixel that reaches
    // shade j once mapped, minus 1 (255 when none does).
    std::vector<int32_t> row_gb;
};
void filter_apply_map(Image& img, const FilterMap& m);
// The map an overlay makes: out0 is the overlay drawn over black, out128 over grey 128.
FilterMap filter_map_from_probes(const Image& out0, const Image& out128);
// Every row is untouched or repeats every 8 pixels (tiled overlays of narrow sprites).
bool filter_map_periodic(const FilterMap& m);

// Colours snapped to fewer levels a channel through a 4x4 ordered dither: one bit
// dropped at a small strength a, four (16 levels) at 1.
void filter_pass_snes(Image& img, float a);
// Brightness mapped onto four shades of green, mixed in by a (in eighths). With a map,
// the map is applied first, in the same pass; it must be periodic (filter_map_periodic).
void filter_pass_gb(Image& img, float a, const FilterMap* first = nullptr);
