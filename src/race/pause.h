// Pause menu over the race screen: its selection and the cheats page's state.
#pragma once
#include <string>

extern int pause_sel;             // 0..7 selected row of the main page
extern bool pause_cheats;         // the cheats page is open instead of the main page
extern int pause_csel;            // selected row of the cheats page
extern std::string pause_centry;  // the code being typed on the cheats page

// Start-up state: not paused (run.paused), main page, row 0, nothing typed.
void pause_init();
