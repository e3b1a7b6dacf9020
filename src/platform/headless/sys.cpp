// The headless backend's simulated clock, language from the environment, and a browser
// that only remembers the address (sys_last_url).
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

void platform_clock_reset() { g_sim_ms = 0; }

std::string platform_system_language() { return sys_language_from_env(); }

bool platform_open_url(const std::string&) { return true; }
