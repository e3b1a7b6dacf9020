// Video settings: window scale, fullscreen, retro filter and its strength.
#pragma once

constexpr int video_scale_min = 1, video_scale_max = 5;
constexpr int video_filter_count = 6;  // 0 off, 1 CRT, 2 scanlines, 3 LCD, 4 16-bit, 5 dot matrix

extern int win_scale;       // 1..5: the window is 320 x scale by 224 x scale pixels
extern bool fullscreen;
extern int filter;          // 0..5, see video_filter_count
extern double filter_amt;   // strength 0.1..1 in steps of 0.1
extern bool shader_ok;      // both colour passes (16-bit, dot matrix) can be used
extern int uni_snes_amt;    // handle of u_amount of the 16-bit pass, -1 none
extern int uni_gb_amt;      // handle of u_amount of the dot-matrix pass, -1 none

// Start-up, before the save file is read: the settings at their defaults, no colour
// passes known yet.
void video_init();
// Makes the window follow win_scale and fullscreen. Start-up calls it right after the
// save file is read; the video screen calls it on every change of scale or fullscreen.
void video_apply();
