// Small shared helpers: approach and easing, unit conversions, time/number/date texts.
#include "core/util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/sys.h"

double approach(double value, double target, double step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

double step_tenth(double v, int d, double lo, double hi) { return std::clamp(std::round(v * 10 + d) / 10, lo, hi); }

int sign_nz(double v) { return v < 0 ? -1 : 1; }

double ease_in(double a, double b, double t) { return a + (b - a) * t * t; }

double ease_in_out(double a, double b, double t) {
    return a + (b - a) * (0.5 - 0.5 * std::cos(std::numbers::pi * t));
}

int speed_kmh(double v) { return int(std::floor(v / full_speed * full_speed_kmh)); }

double units_to_km(double u) { return u * 84.72222222222221 / full_speed / 1000.0; }

std::string num_pad(double v, int w) {
    // %.0f of an already whole value prints every digit, however large the number.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::floor(std::fabs(v)));
    std::string digits = buf;
    if (int(digits.size()) < w) digits.insert(0, size_t(w) - digits.size(), '0');
    return digits;
}

namespace {

struct TimeParts { std::string m, ss; int z; };

TimeParts time_parts(double s) {
    s = std::max(0.0, s);
    double whole = std::floor(s);
    TimeParts t;
    t.m = num_pad(std::floor(s / 60.0), 1);
    t.ss = num_pad(std::fmod(whole, 60.0), 2);
    // The tiny bias keeps a value such as 4.1 (stored as 4.0999...) from showing 4"0;
    // it is far too small to round 59.96 up into the next tenth.
    t.z = std::min(9, int(std::floor((s - whole) * 10.0 + 1e-9)));
    return t;
}

std::string two_wide(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2d", v);
    return buf;
}

}  // namespace

std::string fmt_time(double s) {
    TimeParts t = time_parts(s);
    return t.m + "'" + t.ss + "\"" + std::to_string(t.z);
}

std::string fmt_time_plain(double s) {
    TimeParts t = time_parts(s);
    return t.m + ":" + t.ss + "," + std::to_string(t.z);
}

std::string fmt_date(int day, int month, int year) {
    return two_wide(day) + "." + two_wide(month) + "." + two_wide(((year % 100) + 100) % 100);
}

std::string fmt_date_today() {
    LocalTime now = sys_local_time();
    return fmt_date(now.day, now.month, now.year);
}

int count_true(std::span<const bool> list) {
    return int(std::count(list.begin(), list.end(), true));
}

int count_true(const std::vector<bool>& list) {
    return int(std::count(list.begin(), list.end(), true));
}

// The browser build is the one Emscripten compiles.
bool im_browser() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}
