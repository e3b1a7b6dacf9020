// Actions, bindings and the once-per-frame poll that fills the input flags.
#pragma once
#include <array>
#include <string>
#include <vector>

constexpr int action_count = 9;
// Action indices: the race and the menus read them through the flags below.
enum Action { act_left, act_right, act_gas, act_brake, act_drift, act_reset, act_horn, act_start, act_back };

extern std::array<int, action_count> bind_key;  // Windows virtual-key code; <= 0 none
extern std::array<int, action_count> bind_pad;  // pad code 32769..32784

// Flags rewritten by every poll. Held flags are true while down; the others only in the
// frame in which their input went down.
extern bool k_left, k_right, k_gas, k_brake, k_drift;
extern bool k_reset_pressed, k_horn_pressed, k_start_pressed, k_back_pressed;
extern bool k_up, k_down, k_left_pressed, k_right_pressed;

const std::vector<std::string>& action_ids();
std::vector<std::string> action_names();       // looked up now, in the current language
void input_defaults();
// What binding a code did: the other action that held it (-1 none), and whether that
// action now has the old code of the one rebound (swapped) or nothing changed (refused).
struct BindChange {
    int other = -1;
    bool refused = false;
};
// Binds code to action a in one column (bind_key or bind_pad) the way the controls screen
// does: an action that held code takes a's old code instead, so a key never silently
// drives two actions. Only when a's old code is fixed (Escape in the key column, which
// is the back key wherever it is bound) it cannot move to the other action, and the
// binding is refused.
BindChange input_bind_swap(std::array<int, action_count>& binds, int a, int code, int fixed = 0);
void input_load_bindings();                    // save file open: section "keys"
void input_save_bindings();
std::string key_name(int code);
// A text with the current keys' names in place of %L (steer left and right, "LEFT/RIGHT"),
// %G (gas), %B (brake), %T (turbo) and %H (horn): the help pages and the garage's hints.
std::string key_names_fill(std::string text);
std::string pad_name(int code);
const std::vector<int>& pad_button_list();
int pad_scan();
int key_scan();
void input_poll();                             // once per frame, before any screen's step
void input_init();                             // flags and switches to their start-up state

// The mouse (pointer 0) in logical frame pixels, through the window's whole-factor fit, as
// the menus and the pause menu read it once a step.
struct FrameMouse {
    double x = -1, y = -1;    // logical pixels; outside the frame when the mouse is elsewhere
    bool on = false;          // the mouse has been seen over the window
    bool moved = false;       // moved since the previous step; the first sighting is no move
    bool click = false;       // left button went down in this step
    int wheel = 0;            // notches turned in this step, positive up
    double moved_ms = -1e18;  // sys_ms() when it last moved over the window
    // Where it was last seen, in window pixels, and the fit that mapped it: a window that
    // opens or is resized under a resting mouse reports a position, but nobody moved it.
    float raw_x = 0, raw_y = 0;
    int fit_scale = 0, fit_x = 0, fit_y = 0;
    void poll();
    // Reads the pointer without acting on it: a mouse resting where a row appears selects
    // nothing, and the click that opened a screen does not act on it too.
    void take();
    // Inside the rectangle, edges included.
    bool in(double x0, double y0, double x1, double y1) const;
};
