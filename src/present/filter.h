// The colour passes of the 16-bit and dot-matrix filters: CPU passes over the finished
// logical frame, in place. a is the strength 0..1 (0 leaves the frame as it is).
#pragma once
#include "platform/gfx.h"

// Colours snapped to 4 bits a channel through a 4x4 ordered dither, mixed in by a.
void filter_pass_snes(Image& img, float a);
// Brightness mapped onto four shades of green, mixed in by a.
void filter_pass_gb(Image& img, float a);
