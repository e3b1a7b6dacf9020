// Touch controls: on-screen pad and buttons that raise the same input flags as keys.
#pragma once
#include <map>
#include <string>
#include <vector>

// One on-screen button or arrow, in pixels of the screen-space layer.
struct TouchZone {
    std::string id;    // "up", "left", "right", "down", "gas", "back", "brake", "drift", "horn", "reset"
    std::string lab;   // label text, "" for an arrow
    int dir = 0;       // 0 labelled button, 1 up, 2 down, 3 left, 4 right
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // rectangle, borders inclusive
};

extern bool touch_on;   // touch controls on: from the first finger on; nothing switches them off
extern bool touch_dbg;  // forces them on as well (F7)
// Zone id -> touched this frame / in the previous frame; an absent id is not touched.
extern std::map<std::string, bool> touch_now, touch_prev;

// Start-up state: on, no debug override, nothing touched.
void touch_init();
bool touch_active();
// The zones for a screen layer of gw x gh pixels: the race layout on the race screen
// while it is not paused, the menu layout everywhere else.
std::vector<TouchZone> touch_zones(int gw, int gh, bool race_layout);
// The same for the current screen layer and screen.
std::vector<TouchZone> touch_zones();
bool touch_race_layout();
bool touch_down(const std::string& id);
// Touched now and not in the previous frame.
bool touch_edge(const std::string& id);
// Last step of the input poll: the pointers onto the zones, the zones onto the flags. It
// only ever raises flags. Fingers count everywhere; the mouse (pointer 0) counts in the
// race layout only, since every menu screen takes the mouse itself (rows, links, the
// social button), and a click there must not also press the button drawn over it.
void touch_apply();
// Draws the controls on the screen layer (the frame loop, above the filtered frame).
void touch_draw();
// Whether the controls would look different from when this was last asked (layer size,
// layout, language, what is touched, on or off): the frame loop redraws the layer only
// then, and keeps it otherwise.
bool touch_layer_stale();
