// Checks over the painted art: frames cut off at their edge, frames copied between sprites.
#include "art/check.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>

#include "platform/sprites.h"

namespace {

constexpr int solid_alpha = 128;  // half-covered pixels count as drawn

bool solid(uint32_t p) { return int(p >> 24) >= solid_alpha; }

// Sprites that cover a whole frame by design: screen overlays, the glyph strip, dots.
bool fills_frame(std::string_view name) {
    for (std::string_view n : {"spr_font", "spr_scanline", "spr_vignette", "spr_lcdgrid", "spr_dot",
                               "spr_plasma"})
        if (name == n) return true;
    return false;
}

bool is_strip(std::string_view name) {
    return name.starts_with("spr_bg_") || name.starts_with("spr_sky_");
}

}  // namespace

std::vector<ArtFault> art_check_edges() {
    std::vector<ArtFault> out;
    for (int id = 0; id < sprite_count(); ++id) {
        if (!sprite_has_art(id)) continue;
        const std::string& name = sprite_name(id);
        if (fills_frame(name)) continue;
        const int w = sprite_width(id), h = sprite_height(id);
        const int ox = sprite_origin_x(id), oy = sprite_origin_y(id);
        // An edge the origin lies on is where the sprite meets what it stands on or
        // hangs from (the ground, a lamp's source): only the other edges must be clear.
        bool top = oy != 0, bottom = oy != h, left = ox != 0, right = ox != w;
        if (is_strip(name)) {
            top = true;  // strips tile sideways and stand on the ground: only the sky is clear
            left = right = bottom = false;
        } else if (ox == 0 && oy == 0) {
            continue;  // placed by its corner: screen furniture
        }
        for (int f = 0; f < sprite_frames(id); ++f) {
            const Image* img = sprite_frame(id, f);
            if (!img) continue;
            auto row_hit = [&](int y) {
                for (int x = 0; x < w; ++x)
                    if (solid(img->at(x, y))) return true;
                return false;
            };
            auto col_hit = [&](int x) {
                for (int y = 0; y < h; ++y)
                    if (solid(img->at(x, y))) return true;
                return false;
            };
            if (top && row_hit(0)) out.push_back({name, f, "top row"});
            if (bottom && row_hit(h - 1)) out.push_back({name, f, "bottom row"});
            if (left && col_hit(0)) out.push_back({name, f, "left column"});
            if (right && col_hit(w - 1)) out.push_back({name, f, "right column"});
        }
    }
    return out;
}

std::vector<ArtFault> art_check_copies(double share) {
    std::vector<ArtFault> out;
    // Frames grouped by size: only frames of one size can be copies of each other.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> by_size;
    for (int id = 0; id < sprite_count(); ++id) {
        if (!sprite_has_art(id) || fills_frame(sprite_name(id))) continue;
        for (int f = 0; f < sprite_frames(id); ++f)
            by_size[{sprite_width(id), sprite_height(id)}].push_back({id, f});
    }
    auto close = [](uint32_t a, uint32_t b) {
        int d = 0;
        for (int sh = 0; sh <= 16; sh += 8) d += std::abs(int((a >> sh) & 255) - int((b >> sh) & 255));
        return d <= 24;
    };
    for (auto& [size, frames] : by_size) {
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size(); ++j) {
                const auto [ia, fa] = frames[i];
                const auto [ib, fb] = frames[j];
                if (ia == ib) continue;  // poses and phases of one sprite may differ little
                const Image* a = sprite_frame(ia, fa);
                const Image* b = sprite_frame(ib, fb);
                if (!a || !b) continue;
                long drawn = 0, same = 0;
                for (size_t k = 0; k < a->px.size(); ++k) {
                    const bool sa = solid(a->px[k]), sb = solid(b->px[k]);
                    if (!sa && !sb) continue;
                    ++drawn;
                    same += sa && sb && close(a->px[k], b->px[k]);
                }
                if (drawn > 0 && double(same) >= share * double(drawn))
                    out.push_back({sprite_name(ib), fb,
                                   "near copy of " + sprite_name(ia) + " " + std::to_string(fa)});
            }
    }
    return out;
}
