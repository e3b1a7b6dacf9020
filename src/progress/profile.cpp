// Profile: the driver's name at start-up, the social page link and the statistics shown.
#include "progress/profile.h"

#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "platform/sys.h"

void profile_init() { profile_name.clear(); }

bool like_enabled() { return fb_url.size() > 4; }

bool like_open() {
    if (!like_enabled()) return false;
    sys_open_url(fb_url);
    return true;
}

int profile_goals_found(int c) {
    if (c < 0 || size_t(c) >= goals_seen.size()) return 0;
    int n = 0;
    for (bool g : goals_seen[size_t(c)]) n += g ? 1 : 0;
    return n;
}

std::vector<std::pair<std::string, std::string>> profile_stat_rows() {
    // Counts are stored as reals; a damaged file could hold anything, shown as a whole number.
    auto count = [](double v) { return std::to_string(std::isfinite(v) ? (long long)std::max(0.0, std::floor(v)) : 0); };
    return {
        {"stats_races", count(stat_races)},
        {"stats_wins", count(stat_wins) + "/" + count(stat_duels)},
        {"stats_km", count(units_to_km(stat_dist)) + " KM"},
        {"stats_crashes", count(stat_crashes)},
        {"stats_full", fmt_time_plain(std::max(0.0, stat_full_t))},
        {"stats_awards", std::to_string(count_true(awards)) + "/" + std::to_string(awards.size())},
        {"stats_risky", count(stat_risky)},
    };
}
