// Chase mode: runner against patrol car, and the other driver `rival` (chase bot or LAN peer).
#pragma once
#include <cstdint>
#include <string>

// The other driver. net_init puts it into its start-up state.
struct Rival {
    bool active = false;   // driving and drawn
    double pos = 0;        // world units, like pl.pos: its car stands at pos + 1750
    double x = 0;          // lateral offset, half-widths
    double spd = 0;        // world units per second (chase bot)
    int kmh = 0;           // shown speed: speed_kmh(spd) for the bot, received for the LAN peer
    int frm = 0;           // frame of its vehicle sprite
    int flags = 0;         // LAN state bits: 1 brake, 2 turbo, 4 spinning, 8 siren; 0 in the chase
    int veh = 0;           // vehicle index
    int spr = -1;          // sprite id of its vehicle's image
    std::string name;      // label drawn above it
    bool finished = false; // LAN: its FINISH arrived
    int64_t time_ms = 0;   // LAN: its race time, milliseconds
    int64_t score = 0;     // LAN: its score
    int lane = 0;          // 0..2, lane the bot aims for
    double lane_t = 0;     // seconds until the bot picks a lane again
    double stun = 0;       // seconds stunned after hitting traffic or being rammed
    double hold = 0;       // seconds the bot waits at the start
};
extern Rival rival;

extern int chase_side;     // the player's side: 0 runner, 1 patrol car
extern int chase_stage;    // 0..14 stage of the current cup the chase is driven on
extern int chase_rams;     // rams so far; three end the chase
extern double chase_cd;    // seconds until the next ram can count
extern int chase_over;     // 0 running, 1 the player won, 2 the player lost
extern double chase_bump;  // seconds the HUD still shows the ram message
extern double heli_t;      // the helicopter's animation clock, seconds

// Start-up state of the chase globals (the rival is net_init's).
void chase_init();
