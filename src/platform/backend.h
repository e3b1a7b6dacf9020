// What the shared platform code and the two backends (sdl/, headless/) ask of each other.
// Not for game code: only files under src/platform/ include it.
#pragma once
#include <string>
#include "platform/input.h"

// Each backend implements these for the shared code.
void platform_clock_reset();             // sys_reset: the clock starts again from 0
std::string platform_system_language();  // the system's language code, "" if unknown
bool platform_open_url(const std::string& url);  // an address sys_url_allowed took

// Shared code for the backends.
std::string sys_language_from_env();     // LC_ALL, LC_MESSAGES, LANG as "de-DE"
std::string sys_locale_code(const std::string& language, const std::string& country);  // "de", "DE" -> "de-DE"
void cursor_set_state(Cursor c);
bool text_input_state();
void text_input_state_set(bool on);
