// The browser backend's clock, language and links.
#include <emscripten.h>

#include <string>

#include "platform/backend.h"
#include "platform/sys.h"
#include "platform/web.h"
#include "platform/web/parts.h"

namespace {
double start_ms = emscripten_get_now();
bool by_steps = false;
long steps = 0;
}  // namespace

// Taken from the whole count, so rounding does not pile up: 3 steps read as 50 ms.
double sys_ms() { return by_steps ? double(steps) * (1000.0 / 60.0) : emscripten_get_now() - start_ms; }

// Either switch restarts the count, but start_ms stays: leaving step time returns to the real time
// since start-up or the last sys_reset.
void web_lockstep(bool on) {
    by_steps = on;
    steps = 0;
}

bool web_lockstep_on() { return by_steps; }

void web_clock_step() { ++steps; }

// Moves the real clock's zero to now; the step count is left alone here.
void sys_reset() {
    start_ms = emscripten_get_now();
    sys_reset_shared();
}

LocalTime sys_local_time() { return sys_date_applied(sys_local_time_machine()); }

// navigator.language, "de-DE" or "de"; the buffer takes any tag the browser gives.
EM_JS(int, web_language, (char* out, int cap), {
    var l = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    stringToUTF8(l, out, cap);
    return lengthBytesUTF8(l);
});

std::string sys_language() {
    std::string code;
    if (sys_language_overridden(code)) return code;
    char buf[64] = {};
    // The count is the whole tag's length even if buf took less, so it serves just to tell an
    // empty answer.
    if (web_language(buf, sizeof buf) <= 0) return "";
    const std::string tag(buf);
    const size_t dash = tag.find_first_of("-_");
    // "de-DE" is passed on as "de" and "DE", a bare "de" with an empty region.
    return dash == std::string::npos ? sys_locale_code(tag, "") : sys_locale_code(tag.substr(0, dash), tag.substr(dash + 1, 2));
}

// A new tab that cannot reach back into the game's page.
EM_JS(int, web_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
});

bool sys_open_url(const std::string& url) {
    // A refused address returns before sys_url_taken hears of it.
    if (!sys_url_allowed(url)) return false;
    sys_url_taken(url);
    return web_open_url(url.c_str()) != 0;
}
