// dashvane-board: checking reports, the per-address rate limit and the answers.
#pragma once
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "store.h"

namespace board {

// Limits of what a report may hold.
constexpr int cups = 4, goals = 5, vehicles = 6;
constexpr int name_max_chars = 16;
constexpr long long score_max = 999999999;
constexpr size_t body_max = 4096;  // bytes of a request body; a real report is ~150
constexpr const char* versions[] = {"0.2.0"};

// One answer: HTTP status and a JSON body.
struct Reply {
    int status = 200;
    std::string body;
};

// Reports per client address in a sliding minute.
class RateLimit {
public:
    explicit RateLimit(int per_minute) : per_minute_(per_minute) {}
    // True when addr may make one more report now (and counts it).
    bool allow(const std::string& addr, std::chrono::steady_clock::time_point now);

private:
    int per_minute_;
    std::mutex mu_;
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> seen_;
    std::chrono::steady_clock::time_point last_sweep_{};
};

// A report as sent, its values decoded and checked.
struct Report {
    int cup = 0, goal = 0, veh = 0;
    long long score = 0;
    std::string name, version, build, sig;
};

// Decodes and checks a form body; on failure returns false and why in err.
bool parse_report(std::string_view body, Report& out, std::string& err);
// The signature the key gives the report's values, lower-case hexadecimal.
std::string signature(const Report& r, const std::string& key);
// Whether sig (any letter case) is the report's signature under key, compared in
// constant time.
bool signature_ok(const Report& r, const std::string& key);

// The service's answers.
Reply submit(Store& store, RateLimit& limit, const std::string& key, const std::string& addr,
             std::string_view content_type, std::string_view body);
Reply top(Store& store, std::string_view cup_text);
Reply error(int status, const std::string& why);

// Whether text is a decimal number as the game writes it ("0", "17", "-1"; no sign "+",
// no leading zeros) within lo..hi.
bool decimal_in(std::string_view text, long long lo, long long hi, long long& out);

}  // namespace board
