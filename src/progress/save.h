// Progress and settings mirrored by the save file, with their start-up defaults.
#pragma once
#include <array>
#include <string>
#include <vector>

struct ScoreEntry {
    std::string name;   // at most 16 characters
    double score = 0;
    std::string datum;  // date of the entry
    int goal = -1;      // 0..4 goal reached, -1 none
    int veh = -1;       // vehicle index, -1 none
};

extern std::vector<std::array<bool, 5>> goals_seen;       // per cup, goals A..E
extern std::vector<std::array<ScoreEntry, 3>> scores;     // per cup, best first
extern std::array<bool, 8> awards;
extern std::array<bool, 7> eggs_seen;
extern std::vector<std::array<bool, 15>> stages_driven;   // per cup
extern std::vector<bool> cup_done;                        // per cup
extern double stat_crashes, stat_full_t, stat_dist, stat_races, stat_duels, stat_wins, stat_risky;
extern std::string profile_name, fb_url;

// The file's name inside the save folder.
constexpr const char* save_file_name = "brimrun.ini";

// Puts every value above at its default, one entry per cup of the catalogue.
void save_defaults();
// Start-up read of the save file. The file's layout arrives with the progress work;
// until then every value keeps its default.
void save_load();
// Writes the save file after a change worth keeping (see save_load).
void save_store();
