/*
 * Converts doubles to text and back through one of two implementations, picked at compile time,
 * whose readers both leave out untouched when they reject the text.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#if defined(__cpp_lib_to_chars)
std::string real_format(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

bool real_parse(std::string_view s, double& out) {
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so the end check refuses "1.5x"; it
    // also accepts "inf" and "nan", which isfinite refuses.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}
#else
std::string real_format(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    // The fewest significant digits that read back exactly.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        // 0.1 stops at one digit; 17 digits are enough for any finite double.
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

bool real_parse(std::string_view s, double& out) {
    // strtod takes more than a decimal number: blanks, '+', hexadecimal, "inf".
    if (s.empty() || s.size() > 63) return false;
    const char c0 = s.front();
    if (!((c0 >= '0' && c0 <= '9') || c0 == '-' || c0 == '.')) return false;
    if (s.size() > 1 && s[0] == '-' && !((s[1] >= '0' && s[1] <= '9') || s[1] == '.')) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    char buf[64];
    s.copy(buf, s.size());
    buf[s.size()] = 0;
    char* end = nullptr;
    const double v = std::strtod(buf, &end);
    // The character filter still passes "1-2", where strtod stops at the '-', and "1e999", which
    // overflows to infinity.
    if (end != buf + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}
#endif
