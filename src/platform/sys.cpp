// System services both backends share: local time, language, addresses, quitting, random
// numbers. The clock, the system language and the browser are the backends' own
// (sdl/sys.cpp, headless/sys.cpp); they call down into this file, never the reverse.
#include "platform/sys.h"
#include "platform/backend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

bool g_quit = false;
bool g_lang_overridden = false;
std::string g_lang_override;
std::string g_last_url;
int g_date_year = 0, g_date_month = 0, g_date_day = 0;  // month 0: no override

// xoshiro128**: small, fast, well mixed, and defined bit for bit, so every machine
// builds the same scenery from the same seed.
struct Rng { uint32_t s[4]; };
Rng g_rng;
constexpr uint32_t rng_default_seed = 1;

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t rng_next() {
    uint32_t* s = g_rng.s;
    const uint32_t result = rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

// Seeds that differ in one bit must give unrelated sequences: spread the seed with
// splitmix64 before it becomes the state.
void rng_fill(uint32_t seed) {
    uint64_t x = seed;
    for (uint32_t& w : g_rng.s) {
        x += 0x9E3779B97F4A7C15ull;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        w = static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    if ((g_rng.s[0] | g_rng.s[1] | g_rng.s[2] | g_rng.s[3]) == 0) g_rng.s[0] = 1;
}

struct RngInit { RngInit() { rng_fill(rng_default_seed); } } g_rng_init;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// "de_DE.UTF-8@euro" -> "de-DE"
std::string locale_from_env(const char* value) {
    std::string v = value ? value : "";
    size_t cut = v.find_first_of(".@");
    if (cut != std::string::npos) v.resize(cut);
    size_t us = v.find('_');
    if (us == std::string::npos) return sys_locale_code(v, "");
    return sys_locale_code(v.substr(0, us), v.substr(us + 1));
}

}  // namespace

// "de" + "DE" -> "de-DE"; the C locale names no language.
std::string sys_locale_code(const std::string& language, const std::string& country) {
    if (language.empty() || language == "C" || language == "POSIX") return "";
    return country.empty() ? language : language + "-" + country;
}

LocalTime sys_local_time_machine() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&now, &tm)) return LocalTime{1970, 1, 1, 0, 0, 0};
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalTime sys_date_applied(LocalTime t) {
    if (g_date_month > 0) {
        t.year = g_date_year;
        t.month = g_date_month;
        t.day = g_date_day;
    }
    return t;
}

void sys_date_override(int year, int month, int day) {
    const bool on = month >= 1 && month <= 12 && day >= 1 && day <= 31;
    g_date_year = on ? year : 0;
    g_date_month = on ? month : 0;
    g_date_day = on ? day : 0;
}

std::string sys_language_from_env() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return locale_from_env(v);
    }
    return "";
}

bool sys_language_overridden(std::string& code) {
    if (g_lang_overridden) code = g_lang_override;
    return g_lang_overridden;
}

// Stays in force for the rest of the run; "" pretends the system names no language.
void sys_language_override(const std::string& code) {
    g_lang_overridden = true;
    g_lang_override = code;
}

bool sys_url_allowed(const std::string& url) {
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    size_t rest = 0;
    for (const char* scheme : {"http://", "https://"}) {
        const std::string s = scheme;
        if (url.size() >= s.size() &&
            std::equal(s.begin(), s.end(), url.begin(), [](char a, char b) { return a == lower(b); })) {
            rest = s.size();
            break;
        }
    }
    return rest > 0 && url.size() > rest && url[rest] != '/';
}

void sys_url_taken(const std::string& url) { g_last_url = url; }

std::string sys_last_url() { return g_last_url; }

double sys_thread_cpu_ms() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return -1;
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long sys_thread_waits() {
#ifdef RUSAGE_THREAD
    rusage u{};
    if (getrusage(RUSAGE_THREAD, &u) == 0) return u.ru_nvcsw;
#endif
    return -1;
}

double sys_process_age_ms() {
    std::ifstream f("/proc/self/stat");
    std::string line;
    if (!std::getline(f, line)) return -1;
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::strtoull(field.c_str(), nullptr, 10);
    const long tick = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (start == 0 || tick <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6 - double(start) * 1e3 / double(tick);
}

void sys_quit() { g_quit = true; }

bool sys_quit_requested() { return g_quit; }

// The shared part of sys_reset: no quit pending, no address opened, default seed.
void sys_reset_shared() {
    g_quit = false;
    g_last_url.clear();
    rng_fill(rng_default_seed);
}

void rng_seed(uint32_t seed) { rng_fill(seed); }

RngState rng_state() {
    RngState st;
    for (int i = 0; i < 4; ++i) st.s[i] = g_rng.s[i];
    return st;
}

void rng_restore(const RngState& st) {
    for (int i = 0; i < 4; ++i) g_rng.s[i] = st.s[i];
    // An all-zero state would stay zero for ever.
    if ((g_rng.s[0] | g_rng.s[1] | g_rng.s[2] | g_rng.s[3]) == 0) g_rng.s[0] = 1;
}

// Rejection of the short top range keeps every value equally likely.
int rng_int(int n) {
    if (n <= 0) return 0;
    const uint32_t range = static_cast<uint32_t>(n) + 1u;
    const uint32_t limit = static_cast<uint32_t>(-range) % range;  // 2^32 mod range
    for (;;) {
        const uint32_t x = rng_next();
        if (x >= limit) return static_cast<int>(x % range);
    }
}

double rng_real(double x) {
    const uint64_t a = rng_next() >> 5, b = rng_next() >> 6;        // 27 + 26 bits
    const double u = (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) *
                     (1.0 / 9007199254740992.0);                   // [0, 1) in 2^-53 steps
    const double r = u * x;
    if (x > 0 && r >= x) return std::nextafter(x, 0.0);
    return r;
}
