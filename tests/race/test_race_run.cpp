// Whole stages driven by the autopilot through the real input poll: countdown, five
// checkpoints, the goal on the chosen side, the goal panel and on into the next stage.
#include <algorithm>

#include "race_fixture.h"
#include "support/autopilot.h"

namespace {
struct StageRun {
    int driving_from = -1;    // first step in the driving state
    int checkpoints_at_goal = -1;
    double min_clock = 1e9;   // lowest clock while driving
    int next_stage = -1;      // picked at the goal
    int stage_after = -1;     // stage of the race screen that followed
    bool finished = false;
};

// Steps the game (poll, screen, pending change) until the race moved on from `stage`.
StageRun drive_stage(int stage, int side) {
    StageRun r;
    AutopilotConfig cfg;
    cfg.fork_side = side;
    autopilot_on(cfg);
    for (int f = 0; f < 12000; ++f) {
        game_step();
        if (std::string(screen_current_name()) != "race") break;
        if (race.stage != stage) {
            r.stage_after = race.stage;
            r.finished = true;
            break;
        }
        if (race.state == RaceState::driving) {
            if (r.driving_from < 0) r.driving_from = f;
            r.min_clock = std::min(r.min_clock, race.time_left);
        }
        if (race.state == RaceState::rollout && r.checkpoints_at_goal < 0) {
            r.checkpoints_at_goal = race.cp_next;
            r.next_stage = race.next_stage;
        }
    }
    autopilot_off();
    return r;
}
}  // namespace

class RaceRun : public RaceTest, public ::testing::WithParamInterface<int> {};

TEST_P(RaceRun, AutopilotDrivesStageZeroIntoTheChosenBranch) {
    const int cup = GetParam();
    track_use_cup(cup);
    open_race(0, 0, 1);
    const int side = cup % 2 == 0 ? -1 : 1;
    const StageRun r = drive_stage(0, side);
    ASSERT_TRUE(r.finished) << "cup " << cup << " min clock " << r.min_clock << ", " << run.crashes
                            << " crashes";
    EXPECT_EQ(r.driving_from, 228);
    EXPECT_EQ(r.checkpoints_at_goal, checkpoint_count);
    EXPECT_GT(r.min_clock, 0.0);
    EXPECT_EQ(r.next_stage, stage_next(0, side < 0 ? 0 : 1));
    EXPECT_EQ(r.stage_after, r.next_stage);
    EXPECT_EQ(run.path, (std::vector<int>{0, r.next_stage}));
    EXPECT_EQ(race.state, RaceState::countdown);
}

INSTANTIATE_TEST_SUITE_P(Cups, RaceRun, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "cup" + std::to_string(i.param); });
