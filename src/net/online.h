// Online leaderboard client: service address and key, signed reports, the per-cup lists
// and the HTTP controller that hands their answers back.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "progress/save.h"

// Sent with every request; the title screen's version line shows the same numbers.
constexpr const char* online_version = "0.2.0";
constexpr const char* online_build = "47";

// An open request: what it asked for and for which cup.
struct OnlineReq {
    std::string art;  // "submit" or "top"
    int cup = 0;
};

// Per-cup state of the loaded list.
enum class OnlineState : int { never = 0, loading = 1, loaded = 2, failed = 3 };

// The most characters of an answer's body that go into one developer-log line.
constexpr size_t online_log_body_max = 1000;
// Highest score a list entry can show (seven digits).
constexpr double online_score_max = 9999999;
constexpr int online_date_max = 10;  // characters of a shown date

extern std::map<int, OnlineReq> online_reqs;            // platform request id -> request
extern std::vector<std::vector<ScoreEntry>> online_top; // per cup, best first, at most 3
extern std::vector<int> online_state;                   // per cup, an OnlineState value

// Start-up state, before the save file is read: no address, no key, nothing open, and one
// empty list and state 0 for each of the catalogue's cups. Open transfers are cancelled.
void online_init(int cups);
// The leaderboard is used only when both address and key are set.
bool online_on();
// SHA-1 of payload + "|" + key as 40 hexadecimal digits.
std::string online_sig(const std::string& payload);
// Form encoding of one value: letters, digits, "-" and "." stay, a blank becomes "+",
// every other byte "%XX".
std::string online_form_encode(std::string_view text);
// The signed payload and the form body of a report (score already whole).
std::string online_payload(int cup, const std::string& name, long long score, int goal, int veh);
std::string online_report_body(int cup, const std::string& name, long long score, int goal, int veh);

// Reports one finished run, unless the leaderboard is off or a cheat is active. The name
// goes out clipped to score_name_max characters, as the local table stores it.
void online_submit(int cup, const std::string& name, double score, int goal, int veh);
// Asks for the cup's list unless the leaderboard is off or that list is loading.
void online_fetch(int cup);
// Handles one event of a request: status > 0 running, 0 done, < 0 failed; code is the
// HTTP status. The body is outside input: a list is taken only from a well-formed answer
// (status 200, at most http_body_max bytes, the HTTP layer's one limit, a JSON object with ok true and a liste
// array); of that list the first three elements are kept, each cleaned: the name and date
// by online_clean_text (16 and online_date_max characters), the score whole and within
// 0..online_score_max, a goal outside 0..4 and a vehicle outside 0..5 as -1. An element
// that is not an object or lacks a text name or a numeric score stays an empty row. A
// report the service took (HTTP 200) marks its cup's loaded list as never asked, so the
// high-score screen loads it again with the new run.
void online_result(int id, int status, int code, const std::string& body);
// The HTTP controller: once a frame, hands every completed transfer to online_result.
void online_poll();

// A text from an answer as the screen may show it: lower-case letters raised, every
// character the font lacks (control characters included) as "?", at most max_chars
// characters.
std::string online_clean_text(std::string_view utf8, int max_chars);
