// Awards: eight long-term goals, their definitions and the toast that announces one.
#pragma once
#include <string>
#include <vector>

struct AwardDef { std::string name, desc; };  // looked-up texts
struct AwardToast { int idx = 0; double t = 0; };  // t: seconds left to show, 0 idle

extern std::vector<AwardDef> aw_defs;
extern AwardToast aw_toast;
extern bool stage_clean;  // no crash yet in the current stage

// Start-up state: no award toast showing, the stage clean.
void award_init();
std::vector<AwardDef> award_defs_build();
const std::vector<AwardDef>& award_defs();
// How many of the 15 stages of cup c have been driven; 0 for a cup outside the catalogue.
int award_stages_driven(int c);
// The race screen opens on a stage (0..14) of the current cup: the stage starts clean, and
// one never driven before is marked and the save file written.
void award_note_stage(int stage);
