// F12 screenshots: the finished frame, enlarged by the window's whole factor, as a PNG in
// screenshots/ of the save folder, with a short note on screen.
#pragma once
#include <string>

#include "platform/gfx.h"
#include "platform/sys.h"

// Writes frame enlarged scale times into dir as dashvane_YYYYMMDD-HHMMSS.png (or -2, -3 ...
// when that name is taken: an earlier shot is never replaced). The path, or "" on failure.
std::string shot_save(const Image& frame, int scale, const std::string& dir, const LocalTime& t);
// The frame loop's part: a shot is asked for in the step, taken after the screen is drawn
// (so the note itself is not in it), and noted for two seconds.
void shot_request();
void shot_take_if_requested();
void shot_note_draw();
void shot_reset();
