// Small shared helpers: approach and easing, unit conversions, time/number/date texts.
#pragma once
#include <span>
#include <string>
#include <vector>

// The measures every part of the game shares.
constexpr double step_dt = 1.0 / 60;     // seconds per game step, whatever the frame time
constexpr double full_speed = 12000;     // world units per second, shown as full_speed_kmh
constexpr double full_speed_kmh = 305;

// Moves value toward target by at most step, never past it.
double approach(double value, double target, double step);
// A setting moved by d tenths within lo..hi; the stored value stays a clean 0.1 multiple.
double step_tenth(double v, int d, double lo, double hi);
// -1 for negative v, +1 otherwise (zero counts as positive).
int sign_nz(double v);
// a + (b - a) * t^2.
double ease_in(double a, double b, double t);
// a + (b - a) * (0.5 - 0.5 * cos(pi * t)).
double ease_in_out(double a, double b, double t);

// World units per second to the whole km/h the game shows (full_speed is 305 km/h).
int speed_kmh(double v);
// World units to kilometres, for the statistics.
double units_to_km(double u);

// Digits of floor(abs(v)), zero-padded on the left to w characters; longer numbers whole.
std::string num_pad(double v, int w);
// Race clock: 83.47 s -> 1'23"4 (negative shows 0'00"0, tenths are cut, not rounded).
std::string fmt_time(double s);
// Same parts as plain text: 83.47 s -> 1:23,4.
std::string fmt_time_plain(double s);
// "dd.mm.yy", each number right-aligned in two characters with a blank before a single digit.
std::string fmt_date(int day, int month, int year);
// fmt_date of the local date today (high-score entries).
std::string fmt_date_today();

int count_true(std::span<const bool> list);
int count_true(const std::vector<bool>& list);

// Whether the game runs inside a web browser; the desktop build never does.
bool im_browser();
