// Chases from the title screen against the computer driver, through the whole frame loop:
// the chase setup, the race with the bot and the helicopter, each way a chase can end,
// the result screen and back to the title. The autopilot drives the player's car where a
// case says so; otherwise the player never touches the gas.
#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"
#include "game/frame.h"
#include "core/game.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "race/race.h"
#include "race/result.h"
#include "support/autopilot.h"
#include "traffic/chase.h"

namespace {
enum class Ending { won_at_goal, stopped_by_rams, runner_stopped, runner_escaped, patrol_first, time_up };

struct ChaseCase {
    const char* name;
    int side, stage, difficulty;
    bool drive;  // the autopilot drives; else the car stands at the start
    Ending ending;
};
void PrintTo(const ChaseCase& c, std::ostream* os) { *os << c.name; }

class ChaseRun : public ::testing::TestWithParam<ChaseCase> {
protected:
    void TearDown() override {
        autopilot_off();
        game.stop();
    }
    FreshGame game;
};
}  // namespace

TEST_P(ChaseRun, EndsOnTheResultScreenWithItsOutcome) {
    const ChaseCase& c = GetParam();
    ASSERT_TRUE(game.start("chaserun"));
    run.difficulty = c.difficulty;
    // Title: down twice to CHASE; the setup's side row, then down to the stage row,
    // right to the stage, and down to START THE CHASE.
    std::string script = "5 tap DOWN\n8 tap DOWN\n11 tap ENTER\n";
    long f = 20;
    if (c.side == 1) script += std::to_string(f += 3) + " tap RIGHT\n";
    script += std::to_string(f += 3) + " tap DOWN\n";
    for (int i = 0; i < c.stage; ++i) script += std::to_string(f += 3) + " tap RIGHT\n";
    script += std::to_string(f += 3) + " tap DOWN\n";
    script += std::to_string(f += 3) + " tap ENTER\n";
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(headless_parse_script(script, ev, err)) << err;
    headless_set_script(ev);
    if (c.drive) autopilot_on(AutopilotConfig{});

    bool raced = false, rolled_out = false;
    int race_frames = 0;
    for (int i = 0; i < 9000 && std::string(screen_current_name()) != "result"; ++i) {
        ASSERT_TRUE(game_run_frames(1));
        if (std::string(screen_current_name()) != "race") continue;
        raced = true;
        ++race_frames;
        if (race.state == RaceState::rollout) rolled_out = true;
    }
    ASSERT_TRUE(raced);
    ASSERT_STREQ(screen_current_name(), "result");
    EXPECT_EQ(run.mode, RunMode::chase);
    EXPECT_EQ(chase_side, c.side);
    EXPECT_EQ(run.path, std::vector<int>{c.stage});
    EXPECT_NEAR(heli_t, race_frames / 60.0, 0.05) << "the helicopter flew over every drawn frame";

    // One coherent outcome: the verdict, the success flag and the headline agree.
    const int over = chase_over;
    EXPECT_EQ(run.result_ok, over == 1);
    EXPECT_EQ(result_clock_ran_out(), over == 0);
    EXPECT_EQ(rolled_out, c.ending == Ending::patrol_first);
    switch (c.ending) {
    case Ending::won_at_goal: EXPECT_EQ(over, 1); EXPECT_LT(chase_rams, 3); break;
    case Ending::stopped_by_rams: EXPECT_EQ(over, 2); EXPECT_EQ(chase_rams, 3); break;
    case Ending::runner_stopped: EXPECT_EQ(over, 1); EXPECT_EQ(chase_rams, 3); break;
    case Ending::runner_escaped:
    case Ending::patrol_first: EXPECT_EQ(over, 2); EXPECT_LT(chase_rams, 3); break;
    case Ending::time_up: EXPECT_EQ(over, 0); break;
    }

    // A key after the wait leads back to the title, out of the chase.
    game_run_frames(50);
    std::vector<ScriptEvent> key;
    ASSERT_TRUE(headless_parse_script(std::to_string(platform_frame_index() + 1) + " tap ENTER\n", key, err));
    headless_set_script(key);
    game_run_frames(4);
    EXPECT_STREQ(screen_current_name(), "title");
    EXPECT_EQ(run.mode, RunMode::cup);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ChaseRun,
    ::testing::Values(ChaseCase{"runner_escapes_to_the_goal", 0, 0, 0, true, Ending::won_at_goal},
                      ChaseCase{"runner_standing_is_rammed_three_times", 0, 0, 1, false, Ending::stopped_by_rams},
                      ChaseCase{"patrol_car_rams_the_runner_three_times", 1, 0, 0, true, Ending::runner_stopped},
                      ChaseCase{"runner_bot_reaches_the_goal", 1, 6, 0, true, Ending::runner_escaped},
                      ChaseCase{"patrol_car_crosses_the_line_first", 1, 3, 0, true, Ending::patrol_first},
                      ChaseCase{"patrol_car_standing_runs_out_of_time", 1, 0, 1, false, Ending::time_up}),
    [](const ::testing::TestParamInfo<ChaseCase>& i) { return std::string(i.param.name); });
