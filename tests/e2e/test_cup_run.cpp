// A cup run from the title screen: race setup, countdown, the stage driven by the autopilot,
// the goal panel and on into the branch it chose, through the whole frame loop.
#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"
#include "game/frame.h"
#include "core/game.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "race/race.h"
#include "support/autopilot.h"
#include "track/catalogue.h"

namespace {
struct CupRunCase { int cup; int side; };
// Test listings show the case, not its bytes.
void PrintTo(const CupRunCase& c, std::ostream* os) { *os << "cup " << c.cup << " side " << c.side; }
class CupRun : public ::testing::TestWithParam<CupRunCase> {
protected:
    void TearDown() override {
        autopilot_off();
        game.stop();
    }
    FreshGame game;
};
}  // namespace

TEST_P(CupRun, FirstStageLeadsIntoTheChosenBranch) {
    ASSERT_TRUE(game.start("cuprun"));
    std::vector<ScriptEvent> ev;
    std::string err;
    // RACE on the title opens the setup on its cup row; right moves to the next cup, up
    // wraps to START.
    std::string script = "5 tap ENTER\n";
    for (int i = 0; i < GetParam().cup; ++i) script += std::to_string(10 + 3 * i) + " tap RIGHT\n";
    script += "30 tap UP\n36 tap ENTER\n";
    ASSERT_TRUE(headless_parse_script(script, ev, err)) << err;
    headless_set_script(ev);
    AutopilotConfig cfg;
    cfg.fork_side = GetParam().side;
    autopilot_on(cfg);

    bool raced = false;
    double min_clock = 1e9;
    int cps = 0;
    for (int f = 0; f < 8000 && run.path.size() < 2; ++f) {
        ASSERT_TRUE(game_run_frames(1));
        if (std::string(screen_current_name()) == "race") {
            raced = true;
            if (race.state == RaceState::driving) min_clock = std::min(min_clock, race.time_left);
            cps = std::max(cps, race.cp_next);
        }
    }
    ASSERT_TRUE(raced);
    EXPECT_EQ(run.cup, GetParam().cup);
    EXPECT_EQ(cps, 5);
    EXPECT_GT(min_clock, 0.0);
    const int want = stage_next(0, GetParam().side > 0 ? 1 : 0);
    ASSERT_EQ(run.path, (std::vector<int>{0, want}));
    EXPECT_EQ(race.stage, want);
    EXPECT_STREQ(screen_current_name(), "race");
}

INSTANTIATE_TEST_SUITE_P(Cups, CupRun,
                         ::testing::Values(CupRunCase{0, 1}, CupRunCase{1, -1}, CupRunCase{2, 1}, CupRunCase{3, -1}),
                         [](const ::testing::TestParamInfo<CupRunCase>& i) {
                             return "cup" + std::to_string(i.param.cup) + (i.param.side > 0 ? "_right" : "_left");
                         });
