// Save file: the globals it mirrors, their defaults, and the local high-score lists.
#include "progress/save.h"

#include <algorithm>

#include "core/game.h"
#include "core/util.h"
#include "platform/files.h"
#include "present/lang.h"
#include "track/catalogue.h"

std::vector<std::array<bool, 5>> goals_seen;
std::vector<ScoreList> scores;
std::array<bool, 8> awards{};
std::array<bool, 7> eggs_seen{};
std::vector<std::array<bool, 15>> stages_driven;
std::vector<bool> cup_done;
double stat_crashes = 0, stat_full_t = 0, stat_dist = 0, stat_races = 0, stat_duels = 0,
       stat_wins = 0, stat_risky = 0;
std::string profile_name, fb_url;

namespace {

// The per-cup lists sized to the catalogue, whatever happened before (a test that never
// called save_defaults, a catalogue read after the defaults).
void fit_cups() {
    const size_t cups = size_t(std::max(0, cup_count()));
    if (goals_seen.size() != cups) goals_seen.resize(cups);
    if (scores.size() != cups) scores.resize(cups);
    if (stages_driven.size() != cups) stages_driven.resize(cups);
    if (cup_done.size() != cups) cup_done.resize(cups, false);
}

// The first n characters (UTF-8 code points) of s.
std::string clip_chars(const std::string& s, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < s.size(); ++k) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}

}  // namespace

std::string save_path() { return path_join(save_dir(), save_file_name); }

void save_defaults() {
    const size_t cups = size_t(std::max(0, cup_count()));
    goals_seen.assign(cups, {});
    scores.assign(cups, {});
    awards = {};
    eggs_seen = {};
    stages_driven.assign(cups, {});
    cup_done.assign(cups, false);
    stat_crashes = stat_full_t = stat_dist = stat_races = stat_duels = stat_wins = stat_risky = 0;
    profile_name.clear();
    fb_url.clear();
}

void save_load() {
    save_defaults();
    // Without a stored language the system's one is taken.
    lang = lang_from_system();
}

bool save_store() { return true; }

ScoreList& score_list(int c) {
    fit_cups();
    if (c < 0) c = run.cup;
    if (c >= 0 && size_t(c) < scores.size()) return scores[size_t(c)];
    // Outside the catalogue: an empty list that nothing keeps.
    static ScoreList none;
    none = ScoreList{};
    return none;
}

int score_rank(double s) {
    const ScoreList& list = score_list();
    for (int r = 0; r < int(list.size()); ++r)
        if (list[size_t(r)].score < s) return r;
    return -1;
}

int score_insert(const std::string& name, double s, int goal, int veh) {
    const int r = score_rank(s);
    if (r < 0) return -1;
    ScoreList& list = score_list();
    for (int i = int(list.size()) - 1; i > r; --i) list[size_t(i)] = list[size_t(i - 1)];
    list[size_t(r)] = ScoreEntry{clip_chars(name, score_name_max), s, fmt_date_today(), goal, veh};
    save_store();
    return r;
}

void goal_mark(int g) {
    if (g < 0 || g > 4) return;
    fit_cups();
    if (run.cup < 0 || size_t(run.cup) >= goals_seen.size()) return;
    goals_seen[size_t(run.cup)][size_t(g)] = true;
    save_store();
}

bool save_ok() { return true; }
void save_notice_draw() {}
