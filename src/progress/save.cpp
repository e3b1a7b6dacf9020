// Progress and settings kept in the save file: globals and their defaults.
#include "progress/save.h"
#include "present/lang.h"
#include "track/catalogue.h"

std::vector<std::array<bool, 5>> goals_seen;
std::vector<std::array<ScoreEntry, 3>> scores;
std::array<bool, 8> awards{};
std::array<bool, 7> eggs_seen{};
std::vector<std::array<bool, 15>> stages_driven;
std::vector<bool> cup_done;
double stat_crashes = 0, stat_full_t = 0, stat_dist = 0, stat_races = 0, stat_duels = 0,
       stat_wins = 0, stat_risky = 0;
std::string profile_name, fb_url;

void save_defaults() {
    const size_t n_cups = size_t(cup_count());
    goals_seen.assign(n_cups, {});
    scores.assign(n_cups, {});
    awards = {};
    eggs_seen = {};
    stages_driven.assign(n_cups, {});
    cup_done.assign(n_cups, false);
    stat_crashes = stat_full_t = stat_dist = stat_races = stat_duels = stat_wins = stat_risky = 0;
    profile_name.clear();
    fb_url.clear();
}

void save_load() {
    save_defaults();
    // Without a stored language the system's one is taken.
    lang = lang_from_system();
}

// Nothing is written yet: the save file's sections are not laid down, and writing a
// partial file now would only have to be migrated later.
void save_store() {}
