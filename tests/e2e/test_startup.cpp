// Whole-game start-up on the headless backend.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include <algorithm>
#include <set>
#include <string>
#include "audio/audio.h"
#include "core/game.h"
#include "driving/vehicle.h"
#include "game/frame.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "present/devlog.h"
#include "present/lang.h"
#include "progress/awards.h"
#include "progress/names.h"
#include "road/road.h"
#include "track/build.h"
#include "traffic/traffic.h"

namespace {
struct StartupCase { const char* system_lang; int expect_lang; const char* german_name; };
// Test listings show the case, not its pointers.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << '"' << c.system_lang << "\" -> " << c.expect_lang; }

class Startup : public ::testing::TestWithParam<StartupCase> {
protected:
    void SetUp() override { game.prepare("startup", {.language = GetParam().system_lang}); }
    void TearDown() override { game.stop(); }
    FreshGame game;
};
}  // namespace

TEST_P(Startup, FreshStartTakesDefaultsAndSystemLanguage) {
    ASSERT_TRUE(game.startup());
    EXPECT_EQ(lang, GetParam().expect_lang);
    EXPECT_EQ(run.cup, 0);
    EXPECT_EQ(run.difficulty, 1);
    EXPECT_EQ(run.vehicle, 0);
    EXPECT_EQ(run.path, std::vector<int>{0});
    EXPECT_DOUBLE_EQ(run.run_time_left, 16.0);
    EXPECT_EQ(window_caption(), "KRELLO: Dashvane");
    EXPECT_STREQ(screen_current_name(), "title");
    // The catalogues follow the language that start-up made current.
    EXPECT_EQ(run.veh.name, L("veh_sport"));
    EXPECT_EQ(L("lang_de"), GetParam().german_name);
}

INSTANTIATE_TEST_SUITE_P(Languages, Startup,
                         ::testing::Values(StartupCase{"de-DE", 0, "DEUTSCH"}, StartupCase{"fr_FR", 2, "ALLEMAND"},
                                           StartupCase{"en-US", 1, "GERMAN"}, StartupCase{"", 1, "GERMAN"}),
                         [](const ::testing::TestParamInfo<StartupCase>& i) {
                             std::string name = *i.param.system_lang ? i.param.system_lang : "unset";
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(StartupFrames, ProvisionalScreenRunsAndDraws) {
    FreshGame game;
    ASSERT_TRUE(game.start("startup"));
    ASSERT_TRUE(game_run_frames(120));
    // Two simulated seconds have passed, and the frame shows many colours.
    EXPECT_NEAR(sys_ms(), 2000.0, 1.0);
    std::set<uint32_t> colours(gfx_frame().px.begin(), gfx_frame().px.end());
    EXPECT_GT(colours.size(), 50u);
}

TEST(StartupFrames, EscapeLeavesTheTitleAloneAndQuitEnds) {
    FreshGame game;
    ASSERT_TRUE(game.start("startup"));
    std::vector<ScriptEvent> ev;
    std::string err;
    // Up from RACE wraps to QUIT: the social button (the default address is set) is the
    // pointer's alone.
    ASSERT_TRUE(headless_parse_script("10 tap ESC\n70 tap UP\n73 tap ENTER\n", ev, err)) << err;
    headless_set_script(ev);
    EXPECT_TRUE(game_run_frames(60));
    EXPECT_STREQ(screen_current_name(), "title");
    EXPECT_FALSE(game_run_frames(60));
}

// A second start in the same process begins from scratch: nothing of the first game's
// traffic, toasts, name entry, music folder or developer log survives it.
TEST(StartupFrames, SecondStartKeepsNothingOfTheFirstGame) {
    FreshGame game;
    ASSERT_TRUE(game.start("startup"));
    track_build(3);
    traffic_init(25);
    ASSERT_EQ(cars.size(), 25u);
    aw_toast = AwardToast{4, 2.5};
    stage_clean = false;
    name_mode = 1;
    custom_dir = "/music/";
    custom_idx = 3;
    custom_is_stream = false;
    dev_mode = true;
    dev_file = "old.log";
    ASSERT_TRUE(game.restart());
    // The title's road drives with its own ten cars; none of the first game's 25 are left.
    EXPECT_EQ(cars.size(), 10u) << "the first game's traffic pool was kept";
    EXPECT_EQ(aw_toast.idx, 0);
    EXPECT_EQ(aw_toast.t, 0);
    EXPECT_TRUE(stage_clean);
    EXPECT_EQ(name_mode, 0);
    EXPECT_EQ(custom_dir, "");
    EXPECT_EQ(custom_idx, -1);
    EXPECT_TRUE(custom_is_stream);
    EXPECT_FALSE(dev_mode);
    EXPECT_EQ(dev_file, "");
    EXPECT_EQ(build_water, WaterSide::none);
}
