// Traffic: the pool of cars and trucks on three lanes, its queries and lane changes, the
// rule that always leaves the player a gap, and the behaviour that moves it every step.
#pragma once
#include <span>
#include <vector>

#include "core/util.h"
#include "road/render.h"

constexpr int lane_count = 3;                 // 0 left, 1 centre, 2 right
constexpr double lane_step = 2.0 / 3;          // half-widths between lane centres
constexpr double traffic_gap_need = 0.48;      // half-widths of free road the player needs
constexpr double traffic_wall_reach = 1200;    // world units: cars this close form one wall
constexpr double traffic_line_width = 0.45;    // half-widths: closer than this is one line
constexpr double traffic_car_scale = 0.9;      // size factor of traffic sprites
constexpr double traffic_behind_limit = 5000;  // world units behind the camera: respawn
constexpr double traffic_far = 999999;         // gap reported when nobody is ahead

struct TrafficCar {
    int id = 0;              // unique in the pool; also its index in `cars`
    double z = 0;            // world units along the road
    int seg = 0;             // segment whose `cars` list holds it
    int lane = 0;            // 0..2; during a slide the lane it moves to
    double off = 0;          // lateral offset, half-widths
    int spr = -1;            // sprite id: spr_traffic_car or spr_traffic_truck
    int frm = 0;             // frame of spr: the car's look
    double spd = 0;          // world units per second
    double spd_want = 0;     // cruising speed, fixed for the car's life
    double timer = 0;        // seconds until the next random lane change is considered
    double pending = 0;      // offset of the requested lane change
    int pending_lane = 0;    // lane of the requested change
    double target_off = 0;   // offset the car slides to; equals off at rest
    int blink_dir = 0;       // indicator: -1 left, +1 right, 0 none
    double blink_t = 0;      // seconds of signalling left before the change starts
    bool moving = false;     // sliding toward target_off
    bool active = true;      // inactive cars are skipped by every rule and by the renderer
    bool is_truck = false;
    double slow_t = 0;       // seconds left of a forced slow-down to 35 %
    double fade = 1;         // opacity 0..1; falls beyond the clear line
    double hit_cd = 0;       // seconds during which it cannot hit the player again
    double half_w = 0;       // half-widths
    double len = 400;        // world units, for collisions: 400 car, 680 truck
    bool was_ahead = false;  // ahead of the player's car in the previous step
    double sx = -1000, sy = 0;  // where the renderer last drew it: top centre; -1000 never
};

extern std::vector<TrafficCar> cars;  // the pool of the current stage, in creation order
extern int car_id;                    // id counter of traffic_make

// Lane geometry.
double lane_offset(int l);   // -2/3, 0, +2/3
int lane_nearest(double x);  // lane whose centre is nearest x, clamped to 0..2
// Half-width in road half-widths of sprite spr drawn at size factor s.
double vehicle_half_width(int spr, double s);

// Start-up state: empty pool, id counter 0.
void traffic_reset();

// z of the end of the traffic zone: 50 segments before the fork straight.
double traffic_clear_line();
// Replaces the pool with count cars spread over the stage, about 30 % trucks. Called at
// every stage start, and with 10 by the title and race setup screens.
void traffic_init(int count);
// A fresh car of that kind, not yet placed or attached.
TrafficCar traffic_make(bool is_truck);
void traffic_attach(TrafficCar& car);
// Moves the car into the list of the segment its z is on, if that changed.
void traffic_rebucket(TrafficCar& car);
// Moves the car 70..270 segments beyond the camera, or retires it past the clear line.
void traffic_respawn(TrafficCar& car);

// Queries (linear scans over the pool).
// Offsets of the cross-section around car: the car itself at off, the others at theirs.
void traffic_wall_offsets(const TrafficCar& car, double off, std::vector<double>& out);
// Whether the player fits through the wall somewhere across the road.
bool traffic_gap_exists(std::span<const double> offsets);
bool traffic_gap_after_move(const TrafficCar& car, double off);
bool traffic_spot_free(double z, double off, int id);
struct CarAhead {
    int idx = -1;              // index into `cars`, -1 none
    double gap = traffic_far;  // world units
};
// Nearest active car in the car's line up to 3200 ahead.
CarAhead traffic_car_ahead(const TrafficCar& car);
// Whether the car may move to off: nobody in the target lane from behind*200 units behind
// to ahead*200 ahead, and nobody in the way halfway.
bool traffic_lane_clear(const TrafficCar& car, double off, double ahead = 18, double behind = 5);
struct AheadGroup {
    int lanes = 0;           // distinct lanes occupied, 0..3
    double slowest = full_speed;  // lowest speed among them
};
AheadGroup traffic_ahead_group(double z0, double seg_span, int id);

// Lane changes.
// Asks the car to change lanes after signalling blink seconds; false when the lane is
// its own or the move would close the gap.
bool traffic_request_lane(TrafficCar& car, int lane, double blink);
// Asks for the lane on side `first` (+1 right, -1 left), else the other side: the first
// that is clear and accepted, signalled for 0.35 s.
bool traffic_request_side(TrafficCar& car, int first);
bool traffic_try_overtake(TrafficCar& car, const TrafficCar& lead);
// Restores the gap around the car: the cheapest safe lane change in its wall, or else
// a slow-down of the rearmost car.
void traffic_force_gap(const TrafficCar& car);
// Pushes the cars near z out of the road's middle (the player's reset).
void traffic_clear_around(double z);

// Behaviour.
// One step of the whole pool. live: the player's car takes part (bonus and collisions).
void traffic_update(double dt, bool live = true);
// The horn: the nearest car ahead in the player's way signals and moves over.
bool traffic_horn_dodge();
// Sets every car that overlaps a car in front exactly 400 units behind it.
void traffic_resolve_overlaps();

// The pool as the renderer takes it: one RenderCar per car, same order, refreshed on each
// call. Allocates only when the pool's size changed. Where the renderer draws a car it
// writes sx/sy, which the next traffic_update reads back into the pool.
std::span<RenderCar> traffic_render_cars();
// traffic_update's first act: takes over the screen positions of the last drawn frame.
void traffic_read_back_screen();

// For drivers that weave through the pool (autopilot, tests): the nearest active, fully
// visible car whose body comes within width of lateral position x, from z up to z + range.
CarAhead traffic_nearest_in_line(double z, double x, double width, double range);
