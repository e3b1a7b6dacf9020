// Whole built stages at every difficulty, driven flat out by a driver that weaves through
// the pool: after every step no two cars overlap, cars at rest sit on their lane, and a
// wall without a gap near the player breaks up within 1.5 s.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/sprites.h"
#include "track/catalogue.h"
#include "traffic_fixture.h"

namespace {

// Picks the lane whose nearest car ahead is farthest away (a lane change costs a little),
// and steers toward it with the held keys, as a player would.
void drive_step(double pw) {
    const double pz = pl.pos + player_car_ahead;
    double target = pl.x, best = -1e18;
    for (int l = 0; l < lane_count; ++l) {
        const double x = lane_offset(l);
        const CarAhead a = traffic_nearest_in_line(pz - 450, x, pw + 0.06, 9000);
        const double score = a.gap - std::abs(x - pl.x) * 1500;
        if (score > best) {
            best = score;
            target = x;
        }
    }
    k_gas = true;
    k_brake = false;
    k_right = target - pl.x > 0.04;
    k_left = target - pl.x < -0.04;
    k_drift = pl.turbo_chg >= 1;
    player_update(step_dt, true);
}

// A closed three-wide wall opens by a slide (a quarter second of signalling and 1.2 s
// across a lane) or by a 1.4 s slow-down of its rearmost car; it must never stay closed
// for longer than this.
constexpr double wall_limit = 1.5;  // seconds

struct StageRun {
    int steps = 0, crashes = 0, slides = 0, signals = 0;
    double worst_wall = 0;
};

TEST_F(TrafficTest, InvariantsOverWholeStages) {
    std::vector<int> stages = {0, 4, 14};  // levels 0, 2 and 4
    if (std::getenv("DV_TRAFFIC_ALL")) {
        stages.clear();
        for (int i = 0; i < 15; ++i) stages.push_back(i);
    }
    // A survey prints the figures of every stage instead of stopping at the first breach.
    const bool survey = std::getenv("DV_TRAFFIC_SURVEY") != nullptr;
    for (int d = 0; d < 3; ++d) {
        for (int stage : stages) {
            run.difficulty = d;
            const StageInfo st = track_build(stage);
            player_reset();
            traffic_init(st.traffic);
            ASSERT_EQ(int(cars.size()), traffic_count_for_level(d, st.level));
            const double pw = vehicle_half_width(sprite_get(run.veh.img), 0.82 * run.veh.size);
            const int crashes0 = run.crashes;
            StageRun r;
            // How long the wall around each car has been closed without a break.
            std::vector<double> walled(cars.size(), 0);
            std::vector<bool> was_moving(cars.size(), false), was_signal(cars.size(), false);
            const double end = goal_seg * 200.0;
            while (pl.pos < end && r.steps < 60 * 200) {
                drive_step(pw);
                traffic_update(step_dt, true);
                ++r.steps;

                for (size_t i = 0; i < cars.size(); ++i) {
                    const TrafficCar& a = cars[i];
                    if (!a.active) {
                        walled[i] = 0;
                        continue;
                    }
                    for (size_t j = i + 1; j < cars.size(); ++j) {
                        const TrafficCar& b = cars[j];
                        if (!b.active) continue;
                        ASSERT_FALSE(std::abs(a.z - b.z) < 400 && std::abs(a.off - b.off) < 0.45)
                            << "stage " << stage << " difficulty " << d << " step " << r.steps
                            << ": cars " << i << " and " << j << " overlap";
                    }
                    if (!a.moving) {
                        ASSERT_NEAR(a.off, lane_offset(a.lane), 0.02)
                            << "stage " << stage << " step " << r.steps << " car " << i;
                    }
                    r.slides += a.moving && !was_moving[i];
                    r.signals += a.blink_t > 0 && !was_signal[i];
                    was_moving[i] = a.moving;
                    was_signal[i] = a.blink_t > 0;
                    const double ahead = a.z - pl.pos;
                    const bool near = a.fade >= 1 && ahead > 0 && ahead < 9000;
                    walled[i] = near && !traffic_gap_after_move(a, a.off) ? walled[i] + step_dt : 0;
                    r.worst_wall = std::max(r.worst_wall, walled[i]);
                    if (!survey) {
                        ASSERT_LE(walled[i], wall_limit + 1e-9)
                            << "stage " << stage << " difficulty " << d << " step " << r.steps
                            << ": the wall around car " << i << " stays closed";
                    }
                }
                if (r.steps % 120 == 0) {
                    ASSERT_TRUE(lists_consistent()) << "step " << r.steps;
                }
            }
            r.crashes = run.crashes - crashes0;
            EXPECT_GE(pl.pos, end) << "the driver reached the goal of stage " << stage;
            EXPECT_TRUE(lists_consistent());
            std::printf("stage %2d difficulty %d: %2zu cars, %5d steps, %3d crashes, %4d signals, "
                        "%4d slides, longest closed wall %.2f s\n",
                        stage, d, cars.size(), r.steps, r.crashes, r.signals, r.slides,
                        r.worst_wall);
        }
    }
}

}  // namespace
