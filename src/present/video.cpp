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
int filter = 0;
double filter_amt = 1;
bool shader_ok = false;
int uni_snes_amt = -1;
int uni_gb_amt = -1;

namespace {
constexpr const char* name_keys[video_filter_count] = {"filter_off", "filter_crt",  "filter_scan",
                                                        "filter_lcd", "filter_snes", "filter_gb"};
constexpr const char* desc_keys[video_filter_count] = {"filter_d_off", "filter_d_crt",  "filter_d_scan",
                                                        "filter_d_lcd", "filter_d_snes", "filter_d_gb"};
// Overlay opacities at full strength.
constexpr float scan_alpha = 0.34f, vignette_alpha = 0.85f, grid_alpha = 0.3f, lcd_tint_alpha = 0.018f;
constexpr Rgb lcd_tint = 0x3CFF5A;

int cur_filter() { return std::clamp(filter, 0, video_filter_count - 1); }
float strength() { return float(std::clamp(filter_amt, 0.0, 1.0)); }

void tile(const char* sprite, float alpha) {
    gfx_sprite_tiled(sprite_get(sprite), 0, 0, 0, 1, 1, 0xFFFFFF, alpha);
}
}  // namespace

void video_init() {
    win_scale = 3;
    fullscreen = false;
    filter = 0;
    filter_amt = 1;
    // The colour passes run on the CPU over the finished frame, so they are there on
    // every machine; each takes its strength through the handle 0.
    shader_ok = true;
    uni_snes_amt = 0;
    uni_gb_amt = 0;
}

void video_apply() {
    if (fullscreen) {
        if (!window_fullscreen()) window_set_fullscreen(true);
        return;
    }
    if (window_fullscreen()) window_set_fullscreen(false);
    // The save file clamps the scale; a bad value must still not make a 0-pixel window.
    const int s = std::clamp(win_scale, video_scale_min, video_scale_max);
    window_set_size(frame_w * s, frame_h * s);
    window_center();
}

std::string video_filter_label_of(int i) { return i >= 0 && i < video_filter_count ? L(name_keys[i]) : ""; }
std::string video_filter_label() { return video_filter_label_of(cur_filter()); }
std::string video_filter_name() { return L("filter") + ": " + video_filter_label(); }
std::string video_filter_desc() { return L(desc_keys[cur_filter()]); }

void video_overlay_draw() {
    const float a = strength();
    gfx_set_alpha(1);
    gfx_set_blend(GfxBlend::normal);
    switch (cur_filter()) {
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

void video_post_draw() {
    const int f = cur_filter();
    if ((f != filter_16bit && f != filter_dotmatrix) || !shader_ok) return;
    Image& frame = gfx_frame();
    if (frame.px.empty()) return;
    const int handle = f == filter_16bit ? uni_snes_amt : uni_gb_amt;
    // Without its strength handle a pass runs at full strength.
    const float a = handle >= 0 ? strength() : 1.0f;
    if (f == filter_16bit) filter_pass_snes(frame, a);
    else filter_pass_gb(frame, a);
}
