// The SDL backend's clock, system language and browser.
#include <SDL.h>
#include <chrono>
#include "platform/backend.h"
#include "platform/sys.h"

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point g_start = Clock::now();
}  // namespace

double sys_ms() { return std::chrono::duration<double, std::milli>(Clock::now() - g_start).count(); }

// Start-up state: clock at 0, no quit pending, no address opened, default seed.
void sys_reset() {
    g_start = Clock::now();
    sys_reset_shared();
}

LocalTime sys_local_time() { return sys_date_applied(sys_local_time_machine()); }

std::string sys_language() {
    std::string code;
    if (sys_language_overridden(code)) return code;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        if (list[0].language) code = sys_locale_code(list[0].language, list[0].country ? list[0].country : "");
        SDL_free(list);
        if (!code.empty()) return code;
    }
    return sys_language_from_env();
}

// The address goes to SDL as one argument to the desktop's opener, never through a shell.
bool sys_open_url(const std::string& url) {
    if (!sys_url_allowed(url)) return false;
    sys_url_taken(url);
    return SDL_OpenURL(url.c_str()) == 0;
}
