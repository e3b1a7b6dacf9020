// dashvane-board: checking reports, the per-address rate limit and the answers.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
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

// Failed requests per client address in a sliding minute. Only failures are counted
// here: a correctly signed report is judged on its own, so junk sent from an address
// never blocks the genuine reports that come from it. Each address costs a few bytes
// (this minute's count and the last one's), and past addresses_max addresses the new
// ones share one count, so a flood from many addresses cannot grow the table.
class FailureLimit {
public:
    static constexpr size_t addresses_max = 65536;
    explicit FailureLimit(int per_minute) : per_minute_(per_minute) {}
    // Counts one failure of addr now; false when addr is past its limit.
    bool note(const std::string& addr, std::chrono::steady_clock::time_point now);

private:
    struct Count {
        long long minute = 0;  // the minute (since the clock's epoch) that now counts
        int now = 0, before = 0;
    };
    int per_minute_;
    std::mutex mu_;
    std::map<std::string, Count> seen_;
    long long swept_ = 0;
};

// Each cup's answer to a list request as last built, rebuilt when the store's version
// moves (a run was stored here or by another instance).
class ListCache {
public:
    Reply top(Store& store, int cup);

private:
    struct Entry {
        bool valid = false, building = false;
        std::uint64_t version = 0, building_version = 0;
        std::string body;
    };
    std::mutex mu_;
    std::condition_variable built_;
    Entry cups_[cups];
};

// A report as sent, its values decoded and checked.
struct Report {
    int cup = 0, goal = 0, veh = 0;
    long long score = 0;
    std::string name, version, build, sig;
};

// Whether s is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) without control characters; its number of characters, else -1.
int name_chars(std::string_view s);
// Whether a Content-Type names the form media type, in any letter case, with or
// without parameters.
bool is_form_type(std::string_view content_type);
// Form decoding: "+" is a blank, "%XX" a byte; a broken escape fails.
bool form_decode(std::string_view in, std::string& out);
// The first value of key in a query string (after "?"), decoded; "" when absent.
std::string query_value(std::string_view target, std::string_view key);

// Decodes and checks a form body; on failure returns false and why in err.
bool parse_report(std::string_view body, Report& out, std::string& err);
// The signature the key gives the report's values, lower-case hexadecimal.
std::string signature(const Report& r, const std::string& key);
// Whether sig (any letter case) is the report's signature under key, compared in
// constant time.
bool signature_ok(const Report& r, const std::string& key);

// The service: every request's answer. Safe from any thread.
struct Service {
    Store& store;
    std::string key;
    int reports_per_minute = 30;  // stored reports of one client address
    FailureLimit failures{600};   // refused requests of one client address
    ListCache lists;

    Reply submit(const std::string& addr, std::string_view content_type, std::string_view body);
    Reply top(std::string_view cup_text);
    // Routes by method and the query's "action"; every path answers, as the game
    // appends its query to whatever address it was given.
    Reply handle(bool post, std::string_view target, const std::string& addr, std::string_view content_type,
                 std::string_view body);
};
Reply error(int status, const std::string& why);

// Whether text is a decimal number as the game writes it ("0", "17", "-1"; no sign "+",
// no leading zeros) within lo..hi.
bool decimal_in(std::string_view text, long long lo, long long hi, long long& out);

}  // namespace board
