// The game window: logical frame scaled by a whole factor, letterboxed, plus screen layer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/present_probe.h"

// Opens the window centred at w x h pixels (headless: a virtual window of that size).
bool window_open(std::string_view caption, int w, int h);
void window_close();
void window_set_caption(std::string_view caption);
void window_set_size(int w, int h);     // windowed size in pixels, keeps it centred
void window_center();
void window_set_fullscreen(bool on);    // borderless desktop fullscreen on the current display
bool window_fullscreen();
void window_drawable_size(int& w, int& h);  // in real pixels (high-DPI aware)
bool window_visible();                  // false while minimised or hidden
// False while another window has the keyboard. Starts true, so a desktop that never
// reports focus (no window manager) never counts as away.
bool window_focused();
// The room a window's picture may take on its display: the desktop's usable area (less
// panels and docks) less the window's own frame. Headless: 3840x2160 unless a test says.
void window_usable_size(int& w, int& h);
// Whole-factor scale and letterbox of the logical frame inside the drawable area.
struct FrameFit { int scale, x, y, w, h; };
FrameFit window_fit(int drawable_w, int drawable_h);
// The frame enlarged by fit.scale into a 32-bit target of the frame's own pixel layout
// (w x h pixels, pitch_px pixels a row), at the fit's place. A block of rows that would
// fall outside is left out; false, and nothing drawn, when the fit is wider than the target.
// With `shown` (the frame the target already holds at this fit, same size), rows equal to
// it are left as they are.
struct Image;
bool window_copy_frame(uint32_t* target, int w, int h, int pitch_px, const Image& frame, const FrameFit& fit,
                       const Image* shown = nullptr);
// Shows the logical frame and the screen-space layer above it.
void window_present();
// The frame loop says whether anything was drawn on the screen layer this frame, so an
// empty layer costs nothing to present.
void window_use_screen_layer(bool on);
// The screen layer's pixels changed since the last present: the backend takes them again
// (it keeps what it took otherwise).
void window_screen_layer_changed();
// How frames reach the window. measure tries both paths over the first frames, and again
// once the window has settled at a new size, and keeps the cheaper; the others force one.
void window_set_present_path(PresentPath p);
// The path in use and what the last round of measuring found (rounds 0: none finished).
struct PresentReport {
    int rounds = 0;
    PresentPath in_use = PresentPath::renderer;
    double renderer_us = -1, surface_us = -1;  // median CPU time per frame, -1 not measured
    int w = 0, h = 0;                          // the drawable size it was measured at
    double first_picture_ms = -1;              // process age at the first picture shown, -1 none yet
};
PresentReport window_present_report();
float window_point_scale();   // drawable pixels per window point
const std::string& window_caption();
