// Chase mode: runner against patrol car, and the other driver `rival` (chase bot or LAN peer).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/game.h"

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

// Size factor of a driven car (the player's, the rival's) on its vehicle's size: how it is
// drawn and how wide it is against the traffic.
constexpr double rival_car_size = 0.82;

extern int chase_side;     // the player's side: 0 runner, 1 patrol car
extern int chase_stage;    // 0..14 stage of the current cup the chase is driven on
extern int chase_rams;     // rams so far; three end the chase
extern double chase_cd;    // seconds until the next ram can count
extern int chase_over;     // 0 running, 1 the player won, 2 the player lost
extern double chase_bump;  // seconds the HUD still shows the ram message
extern double heli_t;      // the helicopter's animation clock, seconds

// The chase's rules, for the bot, the tests and the HUD.
constexpr int chase_rams_to_stop = 3;        // rams that end the chase
constexpr double chase_ram_wait = 1.1;       // seconds before another contact counts
constexpr double chase_ram_reach_z = 140;    // world units apart along the road for a ram
constexpr double chase_ram_reach_x = 0.34;   // half-widths apart across the road for a ram
constexpr double chase_bump_len = 1.4;       // seconds the HUD shows the ram message
constexpr double chase_start_hold = 1.6;     // seconds the patrol bot waits after the start
constexpr double chase_start_grace = 2.1;    // seconds without rams after the start
constexpr double chase_stun_len = 1.2;       // seconds a bot is stunned
constexpr double chase_runner_lead = 2600;   // world units the runner bot starts ahead
constexpr double chase_runner_start = 6000;  // world units per second of the runner bot's start

// Calls the chase makes up the stack; the top layer connects them at start-up. With the
// result screen left null a decided chase stays on the race screen (tests of the bot).
struct ChaseHooks {
    std::unique_ptr<Screen> (*result_screen)() = nullptr;
};
extern ChaseHooks chase_hooks;

// Start-up state of the chase globals (the rival is net_init's).
void chase_init();

bool chase_player_is_runner();
// Catalogue index of the vehicle a side drives: the runner the one drawn as spr_lambo,
// the patrol car the one drawn as spr_car3; 0 when none is.
int chase_vehicle_for(int side);

// Starts a chase of chase_side on chase_stage of the current cup: the run state, the
// player's vehicle and the bot. The caller then opens the race screen.
void chase_begin();

// The bot's step, called by the race screen in its driving state after the player and
// the traffic have moved: speed, lane, steering, traffic, rams and the end of the chase.
void chase_bot_update(double dt);
// The speed the bot aims for at a lead of gap world units over the player (negative
// behind), before the start hold and a stun: the runner slows the further ahead it is,
// the patrol car closes in to sit just behind the player.
double chase_bot_target(const Rival& r, double gap);
// Whether the bot could take lane 0..2 without a traffic car in front of or beside it.
bool chase_lane_free(const Rival& r, int lane);
// The bot against the traffic: at most one hit per step; a stunned bot hits nothing.
void chase_bot_traffic(Rival& r, double dt);
// One ram between the two cars: counts, shows, sounds and pushes the rammed car.
void chase_ram();
// Decides the chase once (1 the player won, 2 lost), stores the duel and opens the
// result screen at the end of the frame; later calls change nothing.
void chase_finish(int result);
// The player's car crossed the goal line before the chase was decided: the runner got
// away, a win for the runner, a loss for the patrol car (the case the bot's own step
// leaves: the patrol car passed the runner). Decides the chase like chase_finish, but
// leaves the stage's distance and the screen to the race screen's goal, roll-out and
// goal panel.
void chase_goal_reached();

// The helicopter over the runner, drawn after the player's car; nothing outside a chase.
// (sx, sy, scale) is where the renderer drew the rival in this frame, sx < 0 when it did
// not draw it.
void chase_heli_draw(double rival_sx, double rival_sy, double rival_scale);
// Where the helicopter hangs for a runner standing at (x, y) drawn at scale: its centre
// and its own scale; the searchlight reaches from below it down to y.
struct ChaseHeli {
    bool shown = false;
    double x = 0, y = 0, scale = 0;
};
ChaseHeli chase_heli_place(double x, double y, double scale, double t);
