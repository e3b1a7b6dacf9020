// Video settings, the window that follows them, and the filters laid over every frame.
#include "present/video.h"

#include <algorithm>

#include "platform/gfx.h"
#include "platform/sprites.h"
#include "platform/window.h"
#include "present/filter.h"
#include "present/lang.h"

int win_scale = 3;
bool fullscreen = false;
VideoFilter filter = filter_none;
double filter_amt = 1;
bool shader_ok = false;
int uni_snes_amt = -1;
int uni_gb_amt = -1;
PresentPath video_present = PresentPath::measure;

namespace {
constexpr const char* name_keys[video_filter_count] = {"filter_off", "filter_crt",  "filter_scan",
                                                        "filter_lcd", "filter_snes", "filter_gb"};
constexpr const char* desc_keys[video_filter_count] = {"filter_d_off", "filter_d_crt",  "filter_d_scan",
                                                        "filter_d_lcd", "filter_d_snes", "filter_d_gb"};
// Overlay opacities at full strength.
constexpr float scan_alpha = 0.34f, vignette_alpha = 0.85f, grid_alpha = 0.3f, lcd_tint_alpha = 0.018f;
constexpr Rgb lcd_tint = 0x3CFF5A;

int cur_filter() { return std::clamp(int(filter), 0, video_filter_count - 1); }
float strength() { return float(std::clamp(filter_amt, 0.0, 1.0)); }

void tile(const char* sprite, float alpha) {
    gfx_sprite_tiled(sprite_get(sprite), 0, 0, 0, 1, 1, 0xFFFFFF, alpha);
}
}  // namespace

void video_init() {
    win_scale = 3;
    fullscreen = false;
    filter = filter_none;
    filter_amt = 1;
    video_present = PresentPath::measure;
    // The colour passes run on the CPU over the finished frame, so they are there on
    // every machine; each takes its strength through the handle 0.
    shader_ok = true;
    uni_snes_amt = 0;
    uni_gb_amt = 0;
}

int video_scale_fitting() {
    int w = 0, h = 0;
    window_usable_size(w, h);
    int s = video_scale_max;
    while (s > video_scale_min && (frame_w * s > w || frame_h * s > h)) --s;
    return s;
}

bool video_scale_at_room() {
    const int fit = video_scale_fitting();
    return !fullscreen && win_scale >= fit && fit < video_scale_max;
}

void video_apply() {
    window_set_present_path(video_present);
    if (fullscreen) {
        if (!window_fullscreen()) window_set_fullscreen(true);
        return;
    }
    if (window_fullscreen()) window_set_fullscreen(false);
    // The save file clamps the scale; a bad value must still not make a 0-pixel window,
    // and a window larger than the desktop would put its title bar off the screen.
    win_scale = std::clamp(win_scale, video_scale_min, video_scale_fitting());
    window_set_size(frame_w * win_scale, frame_h * win_scale);
    window_center();
}

std::string video_filter_label_of(int i) { return i >= 0 && i < video_filter_count ? L(name_keys[i]) : ""; }
std::string video_filter_label() { return video_filter_label_of(cur_filter()); }
std::string video_filter_name() { return L("filter") + ": " + video_filter_label(); }
std::string video_filter_desc() { return L(desc_keys[cur_filter()]); }

namespace {

// The overlay of the current filter drawn with the sprites, the way the table gives it.
void overlay_paint(int f, float a) {
    gfx_set_alpha(1);
    gfx_set_blend(GfxBlend::normal);
    switch (f) {
    case filter_crt:
        tile("spr_scanline", scan_alpha * a);
        gfx_sprite(sprite_get("spr_vignette"), 0, 0, 0, 1, 1, 0, 0xFFFFFF, vignette_alpha * a);
        break;
    case filter_scanlines: tile("spr_scanline", scan_alpha * a); break;
    case filter_lcd:
        tile("spr_lcdgrid", grid_alpha * a);
        gfx_set_blend(GfxBlend::add);
        gfx_set_alpha(lcd_tint_alpha * a);
        gfx_rect(0, 0, frame_w - 1, frame_h - 1, lcd_tint);
        gfx_set_alpha(1);
        gfx_set_blend(GfxBlend::normal);
        break;
    case filter_dotmatrix: tile("spr_lcdgrid", grid_alpha * a); break;
    default: break;
    }
}

// What the overlay does to each pixel is the same in every frame until the filter, its
// strength or one of its sprites changes: it is worked out once by drawing the overlay
// over black and over grey, and then each frame costs one pass.
struct OverlayCache {
    int filter = -1;
    float amt = -1;
    const Image* sprites[3] = {};
    int sizes[3] = {};
    FilterMap map;
};
OverlayCache overlay_cache;

bool overlay_current(int f, float a) {
    static constexpr const char* names[3] = {"spr_scanline", "spr_vignette", "spr_lcdgrid"};
    OverlayCache& c = overlay_cache;
    bool same = c.filter == f && c.amt == a && c.map.w == gfx_frame().w && c.map.h == gfx_frame().h;
    for (int i = 0; i < 3; ++i) {
        const Image* img = sprite_frame(sprite_get(names[i]), 0);
        const int size = img ? img->w * 65536 + img->h : 0;
        same = same && c.sprites[i] == img && c.sizes[i] == size;
        c.sprites[i] = img;
        c.sizes[i] = size;
    }
    c.filter = f;
    c.amt = a;
    return same;
}

void overlay_rebuild(int f, float a) {
    Image& frame = gfx_frame();
    const std::vector<uint32_t> kept = frame.px;
    const GfxTarget target = gfx_target();
    gfx_set_target(GfxTarget::frame);
    gfx_reset_clip();
    gfx_clear(0x000000);
    overlay_paint(f, a);
    const Image over_black = frame;
    gfx_clear(0x808080);
    overlay_paint(f, a);
    overlay_cache.map = filter_map_from_probes(over_black, frame);
    frame.px = kept;
    gfx_set_target(target);
}

// The dot-matrix grid goes on in the same pass as its colours when both run.
bool grid_with_pass(int f) { return f == filter_dotmatrix && shader_ok && uni_gb_amt >= 0; }

}  // namespace

void video_overlay_draw() {
    const int f = cur_filter();
    if (f == filter_none || f == filter_16bit) return;
    const float a = strength();
    if (!overlay_current(f, a)) overlay_rebuild(f, a);
    if (grid_with_pass(f) && filter_map_periodic(overlay_cache.map)) return;
    filter_apply_map(gfx_frame(), overlay_cache.map);
}

void video_post_draw() {
    const int f = cur_filter();
    if ((f != filter_16bit && f != filter_dotmatrix) || !shader_ok) return;
    Image& frame = gfx_frame();
    if (frame.px.empty()) return;
    const int handle = f == filter_16bit ? uni_snes_amt : uni_gb_amt;
    // Without its strength handle a pass runs at full strength.
    const float a = handle >= 0 ? strength() : 1.0f;
    if (f == filter_16bit) {
        filter_pass_snes(frame, a);
        return;
    }
    // The grid the overlay step left to this pass (see video_overlay_draw).
    const bool grid = overlay_cache.filter == f && filter_map_periodic(overlay_cache.map);
    filter_pass_gb(frame, a, grid ? &overlay_cache.map : nullptr);
}
