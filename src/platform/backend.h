// What the two backends (sdl/, headless/) take from the shared platform code. The shared
// code never calls a backend, so the platform layer has no cycle. Not for game code:
// only files under src/platform/ include it.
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
