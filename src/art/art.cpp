// Start-up painting of all built-in art, and the helpers that store finished frames.
#include "art/art.h"

#include <algorithm>

#include "art/font.h"
#include "art/painters.h"
#include "platform/sprites.h"

namespace art {

void add(std::string_view name, std::vector<Image> frames, int ox, int oy) {
    sprite_add(name, std::move(frames), ox, oy);
}

void add_bottom(std::string_view name, std::vector<Image> frames) {
    if (frames.empty()) return;
    int w = frames[0].w, h = frames[0].h;
    add(name, std::move(frames), w / 2, h);
}

void add_centre(std::string_view name, std::vector<Image> frames) {
    if (frames.empty()) return;
    int w = frames[0].w, h = frames[0].h;
    add(name, std::move(frames), w / 2, h / 2);
}

std::vector<Image> pad_bottom(std::vector<Image> frames) {
    int w = 0, h = 0;
    for (const Image& f : frames) { w = std::max(w, f.w); h = std::max(h, f.h); }
    for (Image& f : frames) {
        if (f.w == w && f.h == h) continue;
        Image p = make_image(w, h);
        blit(p, f, (w - f.w) / 2, h - f.h);
        f = std::move(p);
    }
    return frames;
}

}  // namespace art

void art_paint_all() {
    art_paint_font();
    art::paint_vehicles();
    art::paint_traffic();
    art::paint_markers();
    art::paint_effects();
    art::paint_backdrops();
    art::paint_plants();
    art::paint_buildings();
    art::paint_signs();
    art::paint_extras();
    art::paint_ui();
    art::paint_landmarks();
    art::paint_skylines();
}
