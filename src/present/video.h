// Video settings: window scale, fullscreen, retro filter and its strength, and the two
// drawing steps that lay the filter over every frame.
#pragma once
#include <string>

#include "platform/present_probe.h"

constexpr int video_scale_min = 1, video_scale_max = 5;
// The largest scale whose window fits the room the desktop gives it (at least the smallest).
int video_scale_fitting();
// Windowed at the largest scale that fits while a larger one exists: the video screen
// then says that a larger window would not fit.
bool video_scale_at_room();
constexpr int video_filter_count = 6;  // 0 off, 1 CRT, 2 scanlines, 3 LCD, 4 16-bit, 5 dot matrix
enum VideoFilter : int { filter_none = 0, filter_crt, filter_scanlines, filter_lcd, filter_16bit, filter_dotmatrix };

extern int win_scale;       // 1..5: the window is 320 x scale by 224 x scale pixels
extern bool fullscreen;
extern VideoFilter filter;
extern double filter_amt;   // strength 0.1..1 in steps of 0.1
extern bool shader_ok;      // both colour passes (16-bit, dot matrix) can be used
extern int uni_snes_amt;    // handle of the 16-bit pass's strength, -1 none
extern int uni_gb_amt;      // handle of the dot-matrix pass's strength, -1 none
// How frames reach the window, from the save file only (stored as its number): the
// cheaper of the two as measured on this machine, SDL's renderer, or our own copy into
// the window surface.
extern PresentPath video_present;

// Start-up, before the save file is read: the settings at their defaults and the colour
// passes made ready.
void video_init();
// Makes the window follow win_scale, fullscreen and video_present. Start-up calls it right after the
// save file is read; the video screen calls it on every change of scale or fullscreen.
void video_apply();

// The current filter's name ("CRT"), "FILTER: " and that name, and its description.
std::string video_filter_label();
std::string video_filter_name();
std::string video_filter_desc();
// Name of filter i (0..5); "" outside.
std::string video_filter_label_of(int i);

// The frame loop, every frame: the overlay of the current filter drawn into the logical
// frame after the screen has drawn, then the colour pass over the finished frame.
void video_overlay_draw();
void video_post_draw();
