// Online leaderboard client: its globals and their start-up state.
#include "net/online.h"

#include <algorithm>

std::map<int, OnlineReq> online_reqs;
std::vector<std::vector<ScoreEntry>> online_top;
std::vector<int> online_state;

void online_init(int cups) {
    const size_t n = size_t(std::max(0, cups));
    online_url.clear();
    online_key.clear();
    online_reqs.clear();
    online_top.assign(n, {});
    online_state.assign(n, int(OnlineState::never));
}

bool online_on() { return !online_url.empty() && !online_key.empty(); }
