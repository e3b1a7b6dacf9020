// The contract between the shared platform code and a backend (sdl/, headless/, and any
// later one): what a backend must define, and what it may take from the shared code. The
// shared code never calls a backend, so the platform layer has no cycle. Not for game
// code: only files under src/platform/ include it.
//
// A backend defines every function below, with the meaning its header gives; a program
// that links a backend missing one fails to link, naming it.
//   platform.h   platform_init, platform_shutdown, platform_pump, platform_steps_due,
//                platform_frame_done, platform_frame_index
//   window.h     window_open, window_close, window_set_caption, window_caption,
//                window_set_size, window_center, window_set_fullscreen, window_fullscreen,
//                window_visible, window_focused, window_drawable_size, window_point_scale,
//                window_use_screen_layer, window_screen_layer_changed, window_present,
//                window_set_present_path, window_present_report
//   audio_dev.h  audio_dev_open, audio_dev_close, audio_dev_active, audio_dev_lock,
//                audio_dev_unlock, audio_dev_step
//   sys.h        sys_ms, sys_local_time, sys_language, sys_open_url, sys_reset
//   tcp.h        tcp_listen, tcp_connect, tcp_send, tcp_close, tcp_poll, tcp_local_port
//   input.h      kb_text_input, cursor_set
//
// It feeds the shared code and may build on it:
//   input.h      input_raw_* : each pump's keys, key labels, text, pad 0, pointers, wheel
//   gfx.h        gfx_init, gfx_frame, gfx_screen, gfx_screen_resize: the frames it shows
//   window.h     window_fit: the whole-factor scale and letterbox of the logical frame
//   present_probe.h  PresentProbe: choosing between two ways of presenting by their cost
//   tcp_posix.h  tcp_posix_*: TCP on POSIX sockets, where the machine has them
//   files.h      save_dir, file_exists: the save folder (the pad mappings file lives there)
//   and the declarations below, which exist only for the backends.
// What a backend needs inside itself stays in a header of its own folder
// (sdl/sdl_internal.h, headless/headless_internal.h).
#pragma once
#include <string>
#include "platform/input.h"
#include "platform/sys.h"

// Clock, language and browser state that sys_reset, sys_language and sys_open_url of
// every backend share.
void sys_reset_shared();                     // no quit pending, no address, default seed
bool sys_language_overridden(std::string& code);  // true and the code when a test set one
std::string sys_language_from_env();         // LC_ALL, LC_MESSAGES, LANG as "de-DE"
std::string sys_locale_code(const std::string& language, const std::string& country);  // "de", "DE" -> "de-DE"
void sys_url_taken(const std::string& url);  // remembered for sys_last_url
// The machine's local date and time, and t with the date a test set (sys_date_override).
LocalTime sys_local_time_machine();
LocalTime sys_date_applied(LocalTime t);

// Raw input state kept for the backends' cursor and text input.
void cursor_set_state(Cursor c);
bool text_input_state();
void text_input_state_set(bool on);
