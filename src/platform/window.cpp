// Window arithmetic both backends share.
#include <algorithm>
#include "platform/gfx.h"
#include "platform/window.h"

// Picks the largest whole scale that fits, at least 1, and centres it; offsets can go negative.
FrameFit window_fit(int dw, int dh) {
    int s = std::max(1, std::min(dw / frame_w, dh / frame_h));
    FrameFit f{s, 0, 0, frame_w * s, frame_h * s};
    f.x = (dw - f.w) / 2;
    f.y = (dh - f.h) / 2;
    return f;
}
