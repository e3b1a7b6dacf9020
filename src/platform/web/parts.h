// What the parts of the browser backend take from each other. Only src/platform/web/
// includes it.
#pragma once
#include <string_view>

// The canvas the game draws on (id "canvas" in the page).
inline constexpr const char* web_canvas_target = "#canvas";

// platform.cpp: the game's key code for a KeyboardEvent.code ("KeyZ" -> Z), 0 for none.
int web_vk_from_code(std::string_view code);

// window.cpp: canvas pixels per CSS pixel; the focus, visibility and fullscreen events.
float web_css_to_pixels();
void web_window_handlers_install();
// Once per step, in the pump: a spell away since the last one is reported to this step.
void web_window_pump();
void web_cursor_show(bool hand);

// sys.cpp: one step began (the step clock of web_lockstep moves on); whether it is on.
void web_clock_step();
bool web_lockstep_on();

// audio_dev.cpp: a key, click or touch happened: browsers start sound only on one.
void web_audio_gesture();
void audio_dev_close_web();

// storage.cpp: once a frame, what was written to the save folder since the last frame goes
// to the browser's database, and a new screenshot is offered as a download.
void web_storage_frame();
