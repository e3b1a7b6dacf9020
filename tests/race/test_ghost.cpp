// The ghost of the best single-stage run: two autopilot runs of one stage, the split at
// each checkpoint, the faster run replacing the ghost, the file's bad cases, and the runs
// that show and keep none.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "race_fixture.h"
#include "support/autopilot.h"

#include "present/devlog.h"
#include "net/net.h"
#include "progress/cheats.h"
#include "progress/save.h"
#include "race/ghost.h"
#include "road/render.h"
#include "screens/screens.h"
#include "traffic/chase.h"

namespace fs = std::filesystem;

namespace {
// What one run did, step by step from control to the goal line.
struct Drive {
    std::vector<GhostFrame> car;                    // the player's car after each step
    std::vector<GhostFrame> ghost_drawn;            // the ghost as drawn at each step, pos -1 none
    std::array<int, checkpoint_count> cp_step{};    // step of each checkpoint
    std::array<int, checkpoint_count> split_at_cp{};
    std::array<std::string, checkpoint_count> split_text{};
    int goal_step = -1;
    bool rival_seen = false;
};

// Steps the game through the real poll with the autopilot until the goal line.
Drive drive(bool turbo) {
    Drive d;
    AutopilotConfig cfg;
    cfg.use_turbo = turbo;
    autopilot_on(cfg);
    int cp = 0;
    for (int f = 0; f < 12000 && race.state != RaceState::rollout; ++f) {
        // The step that ends the countdown does not drive yet.
        const bool drives = race.state == RaceState::driving;
        game_step();
        if (std::string(screen_current_name()) != "race" || race.state == RaceState::time_up) break;
        if (!drives) continue;
        d.car.push_back(GhostFrame{float(pl.pos), float(pl.x), 0, 0});
        RenderRival rv;
        ghost_render_car(rv);
        d.ghost_drawn.push_back(GhostFrame{rv.active ? float(rv.pos) : -1.0f, float(rv.x), 0, 0});
        d.rival_seen = d.rival_seen || rival.active;
        if (race.cp_next > cp) {
            d.cp_step[size_t(cp)] = int(d.car.size());
            d.split_at_cp[size_t(cp)] = ghost.split;
            d.split_text[size_t(cp)] = ghost_split_text(ghost.split);
            cp = race.cp_next;
        }
        if (race.state == RaceState::rollout) d.goal_step = int(d.car.size());
    }
    autopilot_off();
    return d;
}

// A made-up run of n steps with its checkpoints evenly spread.
GhostRun made_run(int cup, int stage, int veh, int n) {
    GhostRun g;
    g.cup = cup, g.stage = stage, g.veh = veh, g.goal_step = n;
    for (int i = 0; i < checkpoint_count; ++i) g.cp_step[size_t(i)] = n * (i + 1) / (checkpoint_count + 1);
    for (int i = 0; i < n; ++i) g.frames.push_back(GhostFrame{float(i * 90), float(i % 7) / 10, uint8_t(i % 14), uint8_t(i % 3)});
    return g;
}

// Feeds a run of n steps through the race's calls, as a race of the current stage would.
void feed_run(int n) {
    ghost_race_begin();
    int cp = 0;
    for (int i = 1; i <= n; ++i) {
        pl.pos = i * 100.0;
        ghost_race_step(true);
        if (cp < checkpoint_count && i == n * (cp + 1) / (checkpoint_count + 1)) ghost_checkpoint(cp++);
    }
    ghost_goal();
}

int log_lines_with(const std::string& what) {
    int n = 0;
    for (const std::string& l : file_lines(dev_file))
        if (l.find(what) != std::string::npos) ++n;
    return n;
}
}  // namespace

class GhostTest : public RaceTest {};

// The whole cycle on stage 0: the first run leaves its ghost, the second (faster through
// the turbo) races it, gets the splits to the step, replaces it, and a third start shows
// the second run.
TEST_F(GhostTest, SecondRunRacesTheFirstAndReplacesIt) {
    open_race(int(RunMode::single), 0, 1);
    EXPECT_FALSE(ghost.shown) << "no run kept yet";
    EXPECT_TRUE(ghost.recording);
    const Drive first = drive(false);
    ASSERT_GT(first.goal_step, 0) << "the first run did not reach the goal";
    ghost_wait();
    EXPECT_TRUE(ghost.new_best);

    GhostRun kept;
    ASSERT_EQ(ghost_read(ghost_path(run.cup, 0, run.vehicle), kept), GhostLoad::ok);
    EXPECT_EQ(kept.goal_step, first.goal_step);
    EXPECT_EQ(kept.cp_step, first.cp_step);
    ASSERT_EQ(kept.frames.size(), size_t(first.goal_step));
    for (size_t i = 0; i < kept.frames.size(); ++i) {
        ASSERT_EQ(kept.frames[i].pos, first.car[i].pos) << "step " << i + 1;
        ASSERT_EQ(kept.frames[i].x, first.car[i].x) << "step " << i + 1;
    }

    open_race(int(RunMode::single), 0, 1);
    ASSERT_TRUE(ghost.shown);
    const Drive second = drive(true);
    ASSERT_GT(second.goal_step, 0) << "the second run did not reach the goal";
    ASSERT_LT(second.goal_step, first.goal_step) << "the turbo did not make the second run faster";
    EXPECT_FALSE(second.rival_seen) << "the ghost is drawn, not driven: no rival takes part";
    EXPECT_EQ(run.crashes, 0) << "driving through the ghost is no crash";
    // The ghost stands each step where the first run's car stood after as many steps, and
    // is gone once it has crossed the goal line.
    for (size_t i = 0; i < second.ghost_drawn.size(); ++i) {
        if (i < first.car.size()) {
            ASSERT_EQ(second.ghost_drawn[i].pos, first.car[i].pos) << "step " << i + 1;
            ASSERT_EQ(second.ghost_drawn[i].x, first.car[i].x) << "step " << i + 1;
        } else {
            ASSERT_EQ(second.ghost_drawn[i].pos, -1.0f) << "step " << i + 1;
        }
    }
    bool ahead = false;
    for (int c = 0; c < checkpoint_count; ++c) {
        const int want = second.cp_step[size_t(c)] - first.cp_step[size_t(c)];
        EXPECT_EQ(second.split_at_cp[size_t(c)], want) << "checkpoint " << c;
        ahead = ahead || want < 0;
        char text[16];
        std::snprintf(text, sizeof text, "%s%.2f", want < 0 ? "-" : want > 0 ? "+" : "", std::abs(want) / 60.0);
        EXPECT_EQ(second.split_text[size_t(c)], text) << "checkpoint " << c;
    }
    EXPECT_TRUE(ahead) << "a faster run is ahead at some checkpoint";
    EXPECT_TRUE(ghost.goal_known);
    EXPECT_EQ(ghost.goal_diff, second.goal_step - first.goal_step);
    EXPECT_TRUE(ghost.new_best);
    EXPECT_NE(ghost_result_line().find(fmt_time_plain(second.goal_step / 60.0)), std::string::npos);
    ghost_wait();

    // A third start, with the files read afresh as after a restart.
    ghost_init();
    open_race(int(RunMode::single), 0, 1);
    ASSERT_TRUE(ghost.shown);
    EXPECT_EQ(ghost.best.goal_step, second.goal_step);
    ASSERT_EQ(ghost.best.frames.size(), size_t(second.goal_step));
    EXPECT_EQ(ghost.best.frames.back().pos, second.car[size_t(second.goal_step) - 1].pos);
}

TEST_F(GhostTest, SlowerRunKeepsTheGhostAndSplitTextsRound) {
    const GhostRun fast = made_run(run.cup, 2, run.vehicle, 600);
    ASSERT_TRUE(dir_make(path_dir(ghost_path(run.cup, 2, run.vehicle))));
    ASSERT_TRUE(file_write_atomic(ghost_path(run.cup, 2, run.vehicle), ghost_encode(fast)));
    run.mode = RunMode::single;
    run.cur_stage = 2;
    feed_run(700);
    ghost_wait();
    EXPECT_TRUE(ghost.shown);
    EXPECT_FALSE(ghost.new_best);
    EXPECT_EQ(ghost.goal_diff, 100);
    EXPECT_EQ(ghost_result_line(), "");
    GhostRun back;
    ASSERT_EQ(ghost_read(ghost_path(run.cup, 2, run.vehicle), back), GhostLoad::ok);
    EXPECT_EQ(back, fast);

    struct Case { int steps; const char* text; } cases[] = {
        {-74, "-1.23"}, {30, "+0.50"}, {0, "0.00"}, {1, "+0.02"}, {-6000, "-100.00"}};
    for (const Case& c : cases) EXPECT_EQ(ghost_split_text(c.steps), c.text) << c.steps;
}

// Cup runs, duels, chases and a cheat: no ghost shows and none is kept.
TEST_F(GhostTest, OnlyCleanSingleStagesShowAndKeep) {
    const GhostRun g = made_run(run.cup, 4, run.vehicle, 500);
    ASSERT_TRUE(dir_make(path_dir(ghost_path(run.cup, 4, run.vehicle))));
    ASSERT_TRUE(file_write_atomic(ghost_path(run.cup, 4, run.vehicle), ghost_encode(g)));
    struct Case { RunMode mode; bool cheat; bool setting; bool shown; bool kept; const char* name; } cases[] = {
        {RunMode::single, false, true, true, true, "single stage"},
        {RunMode::single, false, false, false, true, "single stage, ghost switched off"},
        {RunMode::single, true, true, false, false, "single stage with a cheat on"},
        {RunMode::cup, false, true, false, false, "cup run"},
        {RunMode::lan, false, true, false, false, "LAN duel"},
        {RunMode::chase, false, true, false, false, "chase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ghost_init();
        run.mode = c.mode;
        run.cur_stage = 4;
        ghost_race = c.setting;
        std::fill(cheat_on_flags.begin(), cheat_on_flags.end(), false);
        std::fill(cheat_found.begin(), cheat_found.end(), c.cheat);
        if (c.cheat) cheat_on_flags[0] = true;
        feed_run(400);  // faster than the kept 500
        ghost_wait();
        EXPECT_EQ(ghost.shown, c.shown);
        EXPECT_EQ(ghost.new_best, c.kept);
        GhostRun back;
        ASSERT_EQ(ghost_read(ghost_path(run.cup, 4, run.vehicle), back), GhostLoad::ok);
        EXPECT_EQ(back.goal_step, c.kept ? 400 : 500);
        // Put the slower one back for the next case.
        ASSERT_TRUE(file_write_atomic(ghost_path(run.cup, 4, run.vehicle), ghost_encode(g)));
    }
    std::fill(cheat_on_flags.begin(), cheat_on_flags.end(), false);
    ghost_race = true;
}

// A bad file is ignored with one log line, counts as no best, and is replaced by the next
// run that reaches the goal; where the folder cannot take the file, the race goes on.
TEST_F(GhostTest, BadFilesAreIgnoredOnceAndReplaced) {
    dev_mode = true;
    const int stage = 6, veh = run.vehicle;
    const std::string path = ghost_path(run.cup, stage, veh);
    const std::string dir = path_dir(path);
    const std::string good = ghost_encode(made_run(run.cup, stage, veh, 900));
    enum class Bad { truncated, checksum, version, magic, oversize, other_stage, dir_in_the_way, folder_is_file, read_only };
    struct Case { Bad bad; GhostLoad why; bool replaced; const char* name; } cases[] = {
        {Bad::truncated, GhostLoad::truncated, true, "truncated"},
        {Bad::checksum, GhostLoad::checksum, true, "wrong checksum"},
        {Bad::version, GhostLoad::foreign, true, "another version"},
        {Bad::magic, GhostLoad::foreign, true, "not a ghost at all"},
        {Bad::oversize, GhostLoad::oversize, true, "oversize"},
        {Bad::other_stage, GhostLoad::ok, true, "another stage's ghost under this name"},
        {Bad::dir_in_the_way, GhostLoad::unreadable, false, "a folder in the way"},
        {Bad::folder_is_file, GhostLoad::missing, false, "a file where the ghosts folder goes"},
        {Bad::read_only, GhostLoad::missing, false, "read-only ghosts folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bad == Bad::read_only && geteuid() == 0) continue;  // root writes anywhere
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        if (c.bad != Bad::folder_is_file) {
            ASSERT_TRUE(dir_make(dir));
        }
        std::string b = good;
        switch (c.bad) {
        case Bad::truncated: b.resize(b.size() / 2); break;
        case Bad::checksum: b[ghost_head_bytes + 5] ^= 0x40; break;
        case Bad::version: b[4] = char(ghost_version + 1); break;
        case Bad::magic: b = "[options]\nghost=1\n"; break;
        case Bad::oversize: b.assign(ghost_max_bytes + 1, '\0'); break;
        case Bad::other_stage: b = ghost_encode(made_run(run.cup, stage + 1, veh, 900)); break;
        default: break;
        }
        if (c.bad == Bad::dir_in_the_way) ASSERT_TRUE(dir_make(path));
        else if (c.bad == Bad::folder_is_file) put_file(dir.substr(0, dir.size() - 1), "not a folder");
        else if (c.bad != Bad::read_only) put_file(path, b);
        if (c.bad == Bad::read_only) chmod(dir.c_str(), 0500);

        GhostRun g;
        EXPECT_STREQ(ghost_load_name(ghost_read(path, g)), ghost_load_name(c.why));
        ghost_init();
        const int before = log_lines_with("Ghost:");
        EXPECT_EQ(ghost_best(run.cup, stage), nullptr);
        EXPECT_EQ(ghost_best(run.cup, stage), nullptr);
        const bool reported = c.bad != Bad::folder_is_file && c.bad != Bad::read_only;
        EXPECT_EQ(log_lines_with("Ghost:") - before, reported ? 1 : 0) << "one line, however often asked";

        run.mode = RunMode::single;
        run.cur_stage = stage;
        const int failed_before = log_lines_with("konnte nicht geschrieben");
        feed_run(950);
        ghost_wait();
        EXPECT_FALSE(ghost.shown);
        EXPECT_TRUE(ghost.new_best) << "no usable best: this run is the best";
        ASSERT_NE(ghost_best(run.cup, stage), nullptr) << "kept for the session even when unwritten";
        const bool wrote = ghost_read(path, g) == GhostLoad::ok && g.goal_step == 950;
        EXPECT_EQ(wrote, c.replaced);
        EXPECT_EQ(log_lines_with("konnte nicht geschrieben") - failed_before, c.replaced ? 0 : 1);
        chmod(dir.c_str(), 0700);
        fs::remove(dir.substr(0, dir.size() - 1), ec);
    }
}

// The single-stage setup's GHOST row: on and off, saved, with the best time and vehicle.
TEST_F(GhostTest, SetupRowShowsTheBestAndSwitches) {
    art_paint_on_demand(false);
    const GhostRun g = made_run(run.cup, 0, 1, 3725);  // 1:02,0 in the second vehicle
    ASSERT_TRUE(dir_make(path_dir(ghost_path(run.cup, 0, 1))));
    ASSERT_TRUE(file_write_atomic(ghost_path(run.cup, 0, 1), ghost_encode(g)));
    run.mode = RunMode::single;
    run.stage_pick = 0;
    run.select_row = 4;
    ghost_race = true;
    screen_open(setup_screen_create());
    screen_apply_pending();
    game_draw();
    EXPECT_TRUE(image_save_png(test_frame_path("ghost_setup_row.png"), gfx_frame()));
    k_right_pressed = true;
    screen_current()->step();
    k_right_pressed = false;
    EXPECT_FALSE(ghost_race);
    ASSERT_TRUE(ini_open(save_path()));
    EXPECT_EQ(ini_read_real("options", "ghost", 1), 0) << "the switch is kept in the save file";
    ini_close();
    open_race(int(RunMode::single), 0, 1);
    EXPECT_FALSE(ghost.shown);
    ghost_race = true;
    open_race(int(RunMode::single), 0, 1);
    EXPECT_TRUE(ghost.shown);
    EXPECT_EQ(ghost.best.veh, 1) << "the stage's best of any vehicle rides";
}

// Frames to look at: the ghost just ahead and to the side of the player, and a split.
TEST_F(GhostTest, RaceFramesWithTheGhost) {
    art_paint_on_demand(false);
    GhostRun g = made_run(run.cup, 0, run.vehicle, 2000);
    for (size_t i = 0; i < g.frames.size(); ++i) g.frames[i] = GhostFrame{float(i * 100 + 420), 0.55f, 6, 0};
    ASSERT_TRUE(dir_make(path_dir(ghost_path(run.cup, 0, run.vehicle))));
    ASSERT_TRUE(file_write_atomic(ghost_path(run.cup, 0, run.vehicle), ghost_encode(g)));
    open_race(int(RunMode::single), 0, 1);
    ASSERT_TRUE(ghost.shown);
    skip_countdown();
    for (int i = 0; i < 120; ++i) {
        step({.gas = true});
        pl.pos = ghost.step * 100.0;
        pl.x = -0.3;
    }
    game_draw();
    EXPECT_TRUE(image_save_png(test_frame_path("ghost_beside.png"), gfx_frame()));
    EXPECT_EQ(rival_sx, -1) << "a ghost drawn in the rival's place is no rival on screen";
    ghost.split = -74;
    ghost.split_t = ghost_split_len;
    game_draw();
    EXPECT_TRUE(image_save_png(test_frame_path("ghost_split.png"), gfx_frame()));
}
