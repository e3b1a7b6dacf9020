// Pause menu over the race screen: resume, the filter, music and effect settings, the
// cheats page, give up. While it is open the race screen steps only the pause.
#pragma once
#include <string>
#include <string_view>

constexpr int pause_rows = 8;              // rows of the main page
constexpr int pause_row_resume = 0, pause_row_filter = 1, pause_row_strength = 2,
              pause_row_music = 3, pause_row_vol_music = 4, pause_row_vol_sfx = 5,
              pause_row_cheats = 6, pause_row_giveup = 7;
constexpr double pause_cheat_msg_len = 3.5;  // seconds a cheat message shows
constexpr int pause_code_max = 13;           // characters of a typed code
constexpr int pause_cheat_row_y = 56;        // y of the first found cheat on the cheats page
constexpr int pause_cheat_row_step = 26;     // pixels between found cheats
constexpr double pause_button_show_ms = 2500;  // the race's pause button stays after the mouse moved

extern int pause_sel;             // 0..7 selected row of the main page
extern bool pause_cheats;         // the cheats page is open instead of the main page
extern int pause_csel;            // selected row of the cheats page: 0 code, found cheats, BACK
extern std::string pause_centry;  // the code being typed on the cheats page

// The menu kit's drawing and navigation, which lives with the menu screens above the
// race; the top layer connects it at start-up. With a member left null the pause draws
// nothing of that kind and navigates without sound.
struct PauseKit {
    void (*title)(std::string_view text, std::string_view subtitle) = nullptr;
    int (*row_at)(int y, std::string_view label, std::string_view value, bool selected, bool disabled,
                  long value_colour) = nullptr;
    void (*hint)(std::string_view first, std::string_view second) = nullptr;
    int (*navigate)(int sel, int n) = nullptr;
    void (*cursor)(bool hand) = nullptr;
};
extern PauseKit pause_kit;

// Start-up state: not paused (run.paused), main page, row 0, nothing typed, the window
// not counted as away.
void pause_init();

// Opens the pause over the race: selection on RESUME, the cheats page closed, the skid
// stopped, the engine silent, a running siren paused.
void race_pause_begin();
// One step of the open pause; the race screen calls it instead of its own work.
void race_pause_step();
// Darkens the frozen race and draws the open page over it.
void race_pause_draw();

// Whether the race should pause by itself now: the window lost the keyboard or was
// minimised (auto_pause on), and no pause has opened yet during this spell away. The race
// screen asks at each step in which it may pause.
bool race_pause_auto_due();

// The mouse's way into the pause: a small button at the top right of the race, shown
// while the mouse has moved over the window in the last pause_button_show_ms. Clicked
// tells the race screen's step to pause; draw is called by the race's draw.
bool race_pause_button_clicked();
void race_pause_button_draw();

