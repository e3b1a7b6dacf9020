// Traffic pool: the car records, lanes and widths, placing the pool at stage start,
// the per-segment lists, respawning ahead, and the list handed to the renderer.
#include "traffic/traffic.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/util.h"
#include "driving/player.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "road/road.h"
#include "track/build.h"

std::vector<TrafficCar> cars;
int car_id = 0;

namespace {

// One RenderCar per pool car; `synced` says the renderer has seen it since the last step,
// so the screen positions it holds belong to the cars as they are now.
std::vector<RenderCar> render_list;
bool render_synced = false;

constexpr int place_tries = 8;
constexpr double respawn_step = 1000;  // world units between respawn tries

int seg_of(double z) {
    const int n = int(segs.size());
    if (n == 0) return 0;
    return std::clamp(int(std::floor(z / road_seg_len)), 0, n - 1);
}

double road_z_limit() { return std::max(0.0, (double(segs.size()) - 2) * road_seg_len); }

int random_frame(int spr) { return rng_int(std::max(1, sprite_frames(spr)) - 1); }

}  // namespace

double lane_offset(int l) { return (l - 1) * lane_step; }

int lane_nearest(double x) {
    return std::clamp(int(std::lround(x / lane_step + 1)), 0, lane_count - 1);
}

double vehicle_half_width(int spr, double s) {
    // Vehicle sprites are drawn at world scale 2400 on a 320-pixel screen; one half-width
    // of road is 2200 world units.
    return sprite_width(spr) * s * 0.9 * (2400.0 / (2200.0 * 320.0));
}

void traffic_reset() {
    cars.clear();
    car_id = 0;
    render_list.clear();
    render_synced = false;
    for (Segment& s : segs) s.cars.clear();
}

double traffic_clear_line() { return (fork_start - 50) * road_seg_len; }

TrafficCar traffic_make(bool is_truck) {
    TrafficCar c;
    c.id = car_id++;
    c.is_truck = is_truck;
    c.spr = sprite_get(is_truck ? "spr_traffic_truck" : "spr_traffic_car");
    c.frm = random_frame(c.spr);
    c.spd_want = full_speed * (is_truck ? 0.18 + rng_real(0.08) : 0.3 + rng_real(0.22));
    c.spd = c.spd_want;
    c.timer = rng_real(4);
    c.half_w = vehicle_half_width(c.spr, traffic_car_scale);
    c.len = is_truck ? 680 : 400;
    return c;
}

void traffic_attach(TrafficCar& car) {
    car.seg = seg_of(car.z);
    if (segs.empty()) return;
    segs[size_t(car.seg)].cars.push_back(car.id);
}

namespace {
// Takes the car out of the list of the segment it was filed under.
void traffic_detach(const TrafficCar& car) {
    if (car.seg < 0 || size_t(car.seg) >= segs.size()) return;
    std::vector<int>& list = segs[size_t(car.seg)].cars;
    const auto it = std::find(list.begin(), list.end(), car.id);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void traffic_rebucket(TrafficCar& car) {
    const int s = seg_of(car.z);
    if (s == car.seg) return;
    traffic_detach(car);
    traffic_attach(car);
}

void traffic_init(int count) {
    count = std::max(0, count);
    traffic_reset();
    run.blink_on = true;
    cars.reserve(size_t(count));

    // Kinds: the first 30 % are trucks, then shuffled (Fisher-Yates).
    const int trucks = int(std::lround(count * 0.3));
    std::vector<bool> kinds(size_t(count), false);
    for (int i = 0; i < trucks; ++i) kinds[size_t(i)] = true;
    for (int i = count - 1; i >= 1; --i) {
        const int j = rng_int(i);
        const bool t = kinds[size_t(i)];
        kinds[size_t(i)] = kinds[size_t(j)];
        kinds[size_t(j)] = t;
    }

    // Evenly spread with jitter from segment 60 to about 70 segments before the fork.
    const double span = fork_start - 50 - 80;
    const double step = span / std::max(1, count);
    for (int i = 0; i < count; ++i) {
        TrafficCar c = traffic_make(kinds[size_t(i)]);
        c.z = road_seg_len * (60 + i * step + rng_real(0.6 * step));
        traffic_attach(c);
        cars.push_back(c);
        TrafficCar& car = cars.back();
        for (int t = 0; t < place_tries; ++t) {
            car.lane = rng_int(lane_count - 1);
            car.off = lane_offset(car.lane);
            if (traffic_gap_after_move(car, car.off)) break;
        }
        car.target_off = car.off;
    }
    render_list.resize(cars.size());
}

void traffic_respawn(TrafficCar& car) {
    const double limit = traffic_clear_line();
    traffic_detach(car);
    car.blink_dir = 0;
    car.blink_t = 0;
    car.moving = false;
    car.slow_t = 0;
    car.fade = 1;
    car.was_ahead = false;
    car.sx = -1000;

    const double ahead = pl.pos + road_seg_len * (70 + rng_real(200));
    if (ahead > limit) {
        car.active = false;
        car.z = 0;
    } else {
        car.z = std::clamp(ahead, 0.0, road_z_limit());
        for (int t = 0; t < place_tries; ++t) {
            car.lane = rng_int(lane_count - 1);
            car.off = lane_offset(car.lane);
            if (traffic_spot_free(car.z, car.off, car.id) && traffic_gap_after_move(car, car.off))
                break;
            car.z += respawn_step;
        }
        // Never on top of another car: past the eighth try the car keeps moving on in
        // its last lane until the spot is free (or the clear line retires it).
        while (car.z <= limit && !traffic_spot_free(car.z, car.off, car.id)) car.z += respawn_step;
        car.z = std::clamp(car.z, 0.0, road_z_limit());
        car.active = car.z <= limit;
        car.target_off = car.off;
        car.frm = random_frame(car.spr);
    }
    car.hit_cd = 0;
    traffic_attach(car);
}

std::span<RenderCar> traffic_render_cars() {
    if (render_list.size() != cars.size()) render_list.resize(cars.size());
    for (size_t i = 0; i < cars.size(); ++i) {
        const TrafficCar& c = cars[i];
        RenderCar& r = render_list[i];
        r.active = c.active;
        r.z = c.z;
        r.off = c.off;
        r.spr = c.spr;
        r.frm = c.frm;
        r.fade = c.fade;
        r.blink_dir = c.blink_dir;
        r.sx = c.sx;
        r.sy = c.sy;
    }
    render_synced = true;
    return render_list;
}

// Called at the start of each step: the renderer's positions of the last frame.
void traffic_read_back_screen() {
    if (!render_synced || render_list.size() != cars.size()) return;
    for (size_t i = 0; i < cars.size(); ++i) {
        cars[i].sx = render_list[i].sx;
        cars[i].sy = render_list[i].sy;
    }
    render_synced = false;
}
