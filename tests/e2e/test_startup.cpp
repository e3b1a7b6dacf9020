// Whole-game start-up on the headless backend.
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>
#include "core/frame.h"
#include "core/game.h"
#include "driving/vehicle.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "present/lang.h"

namespace {
struct StartupCase { const char* system_lang; int expect_lang; const char* german_name; };
// Test listings show the case, not its pointers.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << '"' << c.system_lang << "\" -> " << c.expect_lang; }

class Startup : public ::testing::TestWithParam<StartupCase> {
protected:
    void SetUp() override {
        save_dir_override(::testing::TempDir() + "dv_startup/");
        sys_language_override(GetParam().system_lang);
    }
    void TearDown() override { game_shutdown(); }
};
}  // namespace

TEST_P(Startup, FreshStartTakesDefaultsAndSystemLanguage) {
    ASSERT_TRUE(game_startup(Backend::headless));
    EXPECT_EQ(lang, GetParam().expect_lang);
    EXPECT_EQ(run.cup, 0);
    EXPECT_EQ(run.difficulty, 1);
    EXPECT_EQ(run.vehicle, 0);
    EXPECT_EQ(run.path, std::vector<int>{0});
    EXPECT_DOUBLE_EQ(run.run_time_left, 16.0);
    EXPECT_EQ(window_caption(), "KRELLO: Dashvane");
    EXPECT_STREQ(screen_current_name(), "start");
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
    save_dir_override(::testing::TempDir() + "dv_startup/");
    ASSERT_TRUE(game_startup(Backend::headless));
    ASSERT_TRUE(game_run_frames(120));
    // Two simulated seconds have passed, and the frame shows many colours.
    EXPECT_NEAR(sys_ms(), 2000.0, 1.0);
    std::set<uint32_t> colours(gfx_frame().px.begin(), gfx_frame().px.end());
    EXPECT_GT(colours.size(), 50u);
    game_shutdown();
}

TEST(StartupFrames, EscapeQuitsFromTheStartScreen) {
    save_dir_override(::testing::TempDir() + "dv_startup/");
    ASSERT_TRUE(game_startup(Backend::headless));
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(headless_parse_script("10 tap ESC\n", ev, err)) << err;
    headless_set_script(ev);
    EXPECT_FALSE(game_run_frames(60));
    game_shutdown();
}
