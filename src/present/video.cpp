// Video settings and the window that follows them.
#include "present/video.h"

#include <algorithm>

#include "platform/gfx.h"
#include "platform/window.h"

int win_scale = 3;
bool fullscreen = false;
int filter = 0;
double filter_amt = 1;
bool shader_ok = false;
int uni_snes_amt = -1;
int uni_gb_amt = -1;

void video_init() {
    win_scale = 3;
    fullscreen = false;
    filter = 0;
    filter_amt = 1;
    // The two colour passes arrive with the filters; until then neither can be used and
    // filters 4 and 5 fall back to the plain picture and the grid overlay.
    shader_ok = false;
    uni_snes_amt = -1;
    uni_gb_amt = -1;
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
