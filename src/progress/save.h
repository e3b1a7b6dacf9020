// Save file: progress and settings mirrored by brimrun.ini, the local high-score lists and
// the goal marks. Every change worth keeping calls save_store(), which rewrites the file.
#pragma once
#include <array>
#include <string>
#include <vector>

struct ScoreEntry {
    std::string name;   // at most 16 characters of the font
    double score = 0;
    std::string datum;  // date of the entry as fmt_date_today gives it
    int goal = -1;      // 0..4 goal reached, -1 none
    int veh = -1;       // vehicle index 0..5, -1 none
};
using ScoreList = std::array<ScoreEntry, 3>;  // best first; an empty entry holds score 0

extern std::vector<std::array<bool, 5>> goals_seen;       // per cup, goals A..E
extern std::vector<ScoreList> scores;                     // per cup
extern std::array<bool, 8> awards;
extern std::array<bool, 7> eggs_seen;                    // kept by the sky events (track/sky.h)
extern std::vector<std::array<bool, 15>> stages_driven;   // per cup
extern std::vector<bool> cup_done;                        // per cup
extern double stat_crashes;  // crashes in total
extern double stat_full_t;   // seconds driven at full speed
extern double stat_dist;     // world units driven
extern double stat_races, stat_duels, stat_wins, stat_risky;  // counts
extern std::string profile_name, fb_url;
// The leaderboard's address and signing key: set only by editing the save file, which
// holds them; the key is never shown and never logged.
extern std::string online_url;   // full URL the query strings are appended to; "" off
extern std::string online_key;
// A race pauses itself when its window loses the keyboard or is minimised; on unless
// the save file says otherwise.
extern bool auto_pause;
// A single stage is raced against the ghost of the stage's best run; on unless the
// save file says otherwise.
extern bool ghost_race;

// The file's name inside the save folder.
constexpr const char* save_file_name = "brimrun.ini";
constexpr int score_name_max = 16;  // characters of a stored driver's name

// Path of the save file: the save folder and save_file_name.
std::string save_path();
// Puts every value above at its default, one entry per cup of the catalogue.
void save_defaults();
// Start-up, after every subsystem has its initial state: reads the whole file into the
// game's state (missing keys take their defaults, out-of-range values are clamped). A
// file that cannot be parsed is kept aside as brimrun.ini.broken and everything starts
// from its default.
void save_load();
// Whether the save file asks for fullscreen, read straight from its text before anything
// is loaded, so the window can open that way (false when there is no file or no such key).
bool save_stored_fullscreen();
// Rewrites every key from the current state, keeping keys the game does not know. The
// text is made at once and written by the platform's background writer (a failed write
// leaves the previous file untouched); false when not even the text could be made.
bool save_store();
// Once a frame: takes in how the writes that finished went (save_ok, the notice).
void save_poll();
// Waits until every write handed off so far is on disk, then save_poll; save_ok().
// The end of the program and whoever reads the file straight after a change call it.
bool save_flush();

// The settings rows that the pause menu and the audio screen share, one step of dir
// (-1, +1) each: the row's value changes, the file is written and the step sounds. False,
// changing nothing, while the row's sound is switched off or dir is 0.
// The music or effects volume by a tenth; the music's is heard at once.
bool save_volume_step(bool music, int dir);
// The music choice, wrapping; the caller switches the music it plays.
bool save_music_choice_step(int dir);

// The three-entry list of cup c, or of the current cup when c < 0. The live state:
// changing it changes scores. A cup outside the catalogue gets an empty list.
ScoreList& score_list(int c = -1);
// The points a high-score list keeps of a run's score: rounded down, within 0..99999999.
// Ranking, the list and its file all take this one value, so a ranking reads back the
// same after a restart; the leaderboard's report rounds down alike (online_submit).
double score_whole(double s);
// The rank 0..2 that score s (taken whole) would take in the current cup's list, or -1.
// A score equal to an entry's ranks after it, so 0 never ranks.
int score_rank(double s);
// Enters a run into the current cup's list with its whole score (the name clipped to
// score_name_max characters, dated today) and writes the file; its rank, or -1 and
// nothing changed.
int score_insert(const std::string& name, double s, int goal, int veh);
// Records that goal g (0..4) of the current cup was reached and writes the file; any
// other g does nothing.
void goal_mark(int g);

// False after the last write failed (read-only or full save folder); true again after
// one that succeeded.
bool save_ok();
// Drawn by the frame loop over any screen: the notice that progress cannot be saved,
// shown for a few seconds after the first failed write of the program run and never
// again in that run.
void save_notice_draw();
bool save_notice_showing();
