// The headless backend's simulated clock and calendar, the language from the environment, and a
// browser that only remembers the address (sys_last_url).
#include <cmath>
#include "platform/backend.h"
#include "platform/sys.h"

namespace {
double g_sim_ms = 0;  // moved only by sys_clock_advance
}  // namespace

double sys_ms() { return g_sim_ms; }

void sys_clock_advance(double ms) {
    if (ms > 0 && std::isfinite(ms)) g_sim_ms += ms;
}

// Start-up state: clock at 0, no quit pending, no address opened, default seed.
void sys_reset() {
    g_sim_ms = 0;
    sys_reset_shared();
}

// A fixed day outside every seasonal window, so that a run replays the same whatever
// the machine's calendar says; the time of day follows the simulated clock from noon.
LocalTime sys_local_time() {
    const long s = long(g_sim_ms / 1000) % (12 * 3600);
    return sys_date_applied(LocalTime{2026, 6, 15, 12 + int(s / 3600), int(s / 60 % 60), int(s % 60)});
}

std::string sys_language() {
    std::string code;
    if (sys_language_overridden(code)) return code;
    return sys_language_from_env();
}

bool sys_open_url(const std::string& url) {
    if (!sys_url_allowed(url)) return false;
    sys_url_taken(url);
    return true;
}
