// The race HUD drawn over road and car (score, clock, stage, progress, speed, turbo,
// messages, popups, starting lights, fork signs, chase panel, goal panel) and the route
// map of a cup's stage pyramid.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx.h"

constexpr double popup_life = 0.9;  // seconds a score popup lives

// A score popup at screen position (x, y); ignored for x < -500 (a car never drawn).
void hud_popup(double x, double y, std::string txt);
// Ages the popups by dt and drops the spent ones; called by every unpaused race step.
void hud_popups_update(double dt);
void hud_popups_draw();
// Everything of the race HUD except the popups and the goal panel, every frame.
void hud_draw();
// The stage summary, once the car has stopped behind the goal.
void hud_goal_panel();

// The rules the drawing follows, for the HUD and its tests. ms is the millisecond clock.
// Clock value colour: gold, or red and white alternating every 1/6 s from 5 s down.
Rgb hud_clock_colour(double time_left);
// Share of the built road (run-out included) behind the player, 0..1.
double hud_progress();
// Whether "X1.2" stands beside the score label.
bool hud_multiplier_shown();
// Turbo gauge: fill 0..1, colour and the text key of its tag ("" none).
struct HudTurbo {
    double fill = 0;
    Rgb colour = 0;
    std::string_view tag;
};
HudTurbo hud_turbo_gauge(double ms);
// Frame of spr_starter for the countdown value count.
int starter_frame(double count, double ms);
// Fork signs before the goal of a cup stage with two successors.
struct HudForkSigns {
    bool shown = false;
    int left = -1, right = -1;  // successor stages
    Rgb left_col = 0, right_col = 0;
};
HudForkSigns hud_fork_state();
// Title of the goal panel: the chase's own in a chase, "STAGE CLEAR" for a single stage
// or a LAN duel, the goal letter on a cup's last level, else "STAGE CLEAR".
std::string hud_goal_title();
// Whether the goal panel's prompt shows at panel time panel_t.
bool hud_prompt_visible(double panel_t);

// Route map of the current cup's pyramid: node j of level l at
// (cx + (j - l / 2) x dx, top + l x dy). Lines on the path and the nodes of the path are lit.
void route_map_draw(double cx, double top, std::span<const int> path, int current,
                    double dx = 36, double dy = 15);
// Whether path drives from stage `from` straight on to stage `to`.
bool route_line_lit(std::span<const int> path, int from, int to);
// Tint of stage s's node: gold for current, white on the path, grey otherwise.
Rgb route_node_tint(std::span<const int> path, int current, int s);
