// Online leaderboard client: service address and key, open requests and loaded lists.
#pragma once
#include <map>
#include <string>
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

extern std::map<int, OnlineReq> online_reqs;            // platform request id -> request
extern std::vector<std::vector<ScoreEntry>> online_top; // per cup, best first
extern std::vector<int> online_state;                   // per cup, an OnlineState value

// Start-up state, before the save file is read: no address, no key, nothing open, and one
// empty list and state 0 for each of the catalogue's cups.
void online_init(int cups);
// The leaderboard is used only when both address and key are set.
bool online_on();
