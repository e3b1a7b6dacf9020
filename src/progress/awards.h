// Awards: eight long-term goals, the statistics that feed them, and the toast that
// announces one. An award once won stays won; winning one writes the save file.
#pragma once
#include <string>
#include <vector>

struct AwardDef { std::string name, desc; };  // looked-up texts
struct AwardToast { int idx = 0; double t = 0; };  // t: seconds left to show, 0 idle

constexpr int award_count = 8;
constexpr double award_toast_len = 3.6;    // seconds a toast shows
constexpr double award_full_need = 300;    // seconds flat out for LEAD FOOT
constexpr int award_crash_need = 10;       // crashes for CRASH DUMMY

extern std::vector<AwardDef> aw_defs;
extern AwardToast aw_toast;
extern bool stage_clean;  // no crash yet in the current stage

// Start-up state: no award toast showing, the stage clean.
void award_init();
std::vector<AwardDef> award_defs_build();
const std::vector<AwardDef>& award_defs();
bool award_have(int i);  // false for an index outside 0..7
int award_done_count();
// How many of the 15 stages of cup c have been driven; 0 for a cup outside the catalogue.
int award_stages_driven(int c);
// The progress text the awards screen and the toast show for award i; "" outside 0..7.
std::string award_progress(int i);
// Wins award i (nothing if already won or outside 0..7): toast, sound, save file.
void award_unlock(int i);
// Tests every condition but the clean stage's and unlocks what is due, in award order.
void award_check();

// A crash took effect (the driving model reports only those).
void award_note_crash();
// One driving step of dt seconds at this speed; it counts toward LEAD FOOT at 98.5 % of
// the current vehicle's top speed or more, and not while spinning.
void award_note_speed(double dt, double speed, bool spinning);
// The race screen opens on a stage (0..14) of the current cup: the stage starts clean, and
// one never driven before is marked and the save file written.
void award_note_stage(int stage);
// The goal line of the current stage was crossed.
void award_note_goal();
// Hidden extra i (0..6) was seen; counts only while the race screen is current.
void award_note_egg(int i);

// The toast counts down only where it is shown and time runs (never in a paused race).
void award_toast_update(double dt);
// Draws the toast, sliding in from the right and out again; nothing while idle.
void award_toast_draw();
