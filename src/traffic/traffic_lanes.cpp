// Traffic queries and lane changes: the wall around a car and its gap test, free spots,
// the car ahead, lane clearance, requests, overtaking, forcing a gap, clearing the middle.
#include <algorithm>
#include <cmath>
#include <limits>

#include "traffic/traffic.h"

namespace {

constexpr double gap_edge = 1.05;     // the player may pass this far beyond a road edge
constexpr double gap_probe = 0.51;    // candidate points this far beside each car
constexpr double lane_taken = 0.51;   // someone this close to the target offset is in it
constexpr double blink_forced = 0.25; // seconds of signalling before a forced change
constexpr double blink_quick = 0.35;  // seconds of signalling before moving aside
constexpr double slow_len = 1.4;      // seconds of the forced slow-down
constexpr double clear_reach = 1600;  // world units around the reset point
constexpr double clear_middle = 0.58; // cars nearer the centre line than this move out

// Scratch lists of the hot queries, kept so that a step allocates nothing once warm.
std::vector<double> wall_scratch;
std::vector<int> wall_cars;

bool point_free(double p, std::span<const double> offsets) {
    p = std::clamp(p, -gap_edge, gap_edge);
    for (double o : offsets)
        if (std::abs(p - o) < traffic_gap_need) return false;
    return true;
}

bool at_rest(const TrafficCar& c) { return c.blink_t <= 0 && !c.moving; }

}  // namespace

void traffic_wall_offsets(const TrafficCar& car, double off, std::vector<double>& out) {
    out.clear();
    for (const TrafficCar& o : cars) {
        if (!o.active) continue;
        if (o.id == car.id)
            out.push_back(off);
        else if (std::abs(o.z - car.z) < traffic_wall_reach)
            out.push_back(o.off);
    }
}

bool traffic_gap_exists(std::span<const double> offsets) {
    if (offsets.empty()) return true;
    if (point_free(-gap_edge, offsets) || point_free(gap_edge, offsets)) return true;
    for (double o : offsets)
        if (point_free(o - gap_probe, offsets) || point_free(o + gap_probe, offsets)) return true;
    return false;
}

bool traffic_gap_after_move(const TrafficCar& car, double off) {
    traffic_wall_offsets(car, off, wall_scratch);
    return traffic_gap_exists(wall_scratch);
}

bool traffic_spot_free(double z, double off, int id) {
    for (const TrafficCar& o : cars) {
        if (!o.active || o.id == id) continue;
        if (std::abs(o.z - z) < 800 && std::abs(o.off - off) < traffic_line_width) return false;
    }
    return true;
}

CarAhead traffic_car_ahead(const TrafficCar& car) {
    CarAhead best;
    for (size_t i = 0; i < cars.size(); ++i) {
        const TrafficCar& o = cars[i];
        if (!o.active || o.id == car.id) continue;
        const double dz = o.z - car.z;
        if (dz <= 0 || dz > 3200 || std::abs(o.off - car.off) >= traffic_line_width) continue;
        if (dz < best.gap) best = {int(i), dz};
    }
    return best;
}

bool traffic_lane_clear(const TrafficCar& car, double off, double ahead, double behind) {
    const double mid = (car.off + off) / 2;
    for (const TrafficCar& o : cars) {
        if (!o.active || o.id == car.id) continue;
        const double dz = o.z - car.z;
        if (dz < -road_seg_len * behind || dz > road_seg_len * ahead) continue;
        if (std::abs(o.off - off) < lane_taken) return false;
        // Halfway means between the lanes. A car in the mover's own line is only a third
        // of a lane from the midpoint, so counting it would let the very car being
        // overtaken (or the one following) block every change, and no car could ever
        // pass another; the slide does not cut across it.
        const bool own_line = std::abs(o.off - car.off) < traffic_line_width;
        if (!own_line && std::abs(o.off - mid) < traffic_line_width) return false;
    }
    return true;
}

AheadGroup traffic_ahead_group(double z0, double seg_span, int id) {
    AheadGroup g;
    bool taken[lane_count] = {false, false, false};
    for (const TrafficCar& o : cars) {
        if (!o.active || o.id == id) continue;
        if (std::abs(o.z - z0) >= road_seg_len * seg_span) continue;
        taken[std::clamp(o.lane, 0, lane_count - 1)] = true;
        g.slowest = std::min(g.slowest, o.spd);
    }
    g.lanes = int(taken[0]) + int(taken[1]) + int(taken[2]);
    return g;
}

bool traffic_request_lane(TrafficCar& car, int lane, double blink) {
    lane = std::clamp(lane, 0, lane_count - 1);
    if (lane == car.lane) return false;
    const double target = lane_offset(lane);
    if (!traffic_gap_after_move(car, target)) return false;
    car.pending = target;
    car.pending_lane = lane;
    car.blink_dir = target > car.off ? 1 : -1;
    car.blink_t = blink;
    car.moving = false;
    return true;
}

bool traffic_request_side(TrafficCar& car, int first) {
    for (int d : {first, -first}) {
        const int l = car.lane + d;
        if (l < 0 || l >= lane_count) continue;
        if (!traffic_lane_clear(car, lane_offset(l))) continue;
        if (traffic_request_lane(car, l, blink_quick)) return true;
    }
    return false;
}

bool traffic_try_overtake(TrafficCar& car, const TrafficCar& lead) {
    return traffic_request_side(car, car.off >= lead.off ? 1 : -1);
}

void traffic_force_gap(const TrafficCar& car) {
    wall_cars.clear();
    for (size_t i = 0; i < cars.size(); ++i)
        if (cars[i].active && std::abs(cars[i].z - car.z) < traffic_wall_reach)
            wall_cars.push_back(int(i));

    // The cheapest lane change that is free and keeps a gap.
    int best = -1, best_lane = 0;
    double best_cost = std::numeric_limits<double>::infinity();
    for (int i : wall_cars) {
        const TrafficCar& c = cars[size_t(i)];
        if (!at_rest(c)) continue;
        for (int k = 0; k < lane_count; ++k) {
            if (k == c.lane) continue;
            const double o = lane_offset(k);
            const double cost = std::abs(o - c.off);
            if (cost >= best_cost) continue;
            if (!traffic_lane_clear(c, o) || !traffic_gap_after_move(c, o)) continue;
            best = i;
            best_lane = k;
            best_cost = cost;
        }
    }
    if (best >= 0) {
        TrafficCar& c = cars[size_t(best)];
        c.pending = lane_offset(best_lane);
        c.pending_lane = best_lane;
        c.blink_dir = c.pending > c.off ? 1 : -1;
        c.blink_t = blink_forced;
        c.moving = false;
        return;
    }

    // No change helps: the rearmost car falls back, one slow-down at a time.
    int rear = -1;
    for (int i : wall_cars) {
        if (cars[size_t(i)].slow_t > 0) return;
        if (rear < 0 || cars[size_t(i)].z < cars[size_t(rear)].z) rear = i;
    }
    if (rear >= 0) cars[size_t(rear)].slow_t = slow_len;
}

void traffic_clear_around(double z) {
    for (TrafficCar& c : cars) {
        if (!c.active || std::abs(c.z - z) >= clear_reach || std::abs(c.off) >= clear_middle)
            continue;
        c.lane = c.off >= 0 ? 2 : 0;
        c.off = c.target_off = lane_offset(c.lane);
        c.blink_dir = 0;
        c.blink_t = 0;
        c.moving = false;
    }
}

CarAhead traffic_nearest_in_line(double z, double x, double width, double range) {
    CarAhead best;
    for (size_t i = 0; i < cars.size(); ++i) {
        const TrafficCar& c = cars[i];
        if (!c.active || c.fade < 1) continue;
        const double dz = c.z - z;
        if (dz < 0 || dz > range || std::abs(c.off - x) >= width + c.half_w) continue;
        if (dz < best.gap) best = {int(i), dz};
    }
    return best;
}
