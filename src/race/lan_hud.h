// The duel's line on the race HUD: how far the other driver is, or that it is gone.
#pragma once
#include <string>

// The text of that line and whether it warns: the distance to the rival while it is
// drawn and the countdown is over ("42 M >" ahead, "<" behind), the status text once the other side has left or
// fallen silent during the race, else nothing.
struct LanHudLine {
    std::string text;
    bool warn = false;
};
LanHudLine hud_lan_line();
// Draws it under the clock, LAN duels only.
void hud_lan();
