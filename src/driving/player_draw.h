// Drawing the player's car at the screen centre with its effects, and where it stands.
#pragma once

constexpr double player_proj_scale = 0.0004794855035298743;  // camera depth / 1750
constexpr double player_rest_row = 187;    // screen row of the car on level road
constexpr double player_row_follow = 0.8;  // share of the road's height change followed
constexpr double player_row_limit = 34;    // pixels the car may rise or sink
constexpr double player_screen_x = 160;

// The screen row the car stands on and its drawing scale.
struct PlayerAnchor {
    double y = player_rest_row;
    double scale = 0;
};
PlayerAnchor player_anchor();

// What the car looks like this frame; player_draw draws from it.
struct PlayerLook {
    bool in_tunnel = false;     // the road under the car is inside a tunnel
    bool spinning = false;
    double alpha = 1;           // 0.45 on the dark beats of the protection blink
    double xs = 0;              // x-scale of the car; negative mirrors it during a spin
    double angle = 0;           // degrees, only during a spin
    double lamp_alpha = 0;      // brake or tunnel lamps at this opacity, 0 none
    bool indicator = false;
    int indicator_side = 0;     // -1 left, +1 right
    double flame_boost = 0;     // exhaust flames at this size factor, 0 none
    bool streaks = false;       // turbo streaks beside the road
    bool dust = false;          // dust thrown up off the road
    bool wheel_smoke = false;   // wheel spin at low speed
    bool scrape_sparks = false; // the car rubs the water barrier
    bool gesture = false;
    bool warp = false;
    bool light_bar = false;
};
PlayerLook player_look();

// Draws the car and its effects; the race screen calls it right after the road.
void player_draw();
// Top-left of the bubble text of width w pixels, kept on screen.
struct BubblePos { double x = 0, y = 0; };
BubblePos player_bubble_pos(double cx, double cy, double scale, double w);

// Restarts the effects' own random sequence (start-up). The effects never draw from the
// game's generator, so whether frames are drawn cannot change the race.
void player_draw_reset();
