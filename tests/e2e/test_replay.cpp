// The committed recordings replay with the digests they were recorded with, so a change
// of physics or traffic shows even when the run still finishes; and the check itself
// notices a drift of one bit, a lost key press and a run that stops early.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "game/frame.h"
#include "core/game.h"
#include "driving/player.h"
#include "platform/headless.h"
#include "net/net.h"
#include "progress/awards.h"
#include "progress/save.h"
#include "race/ghost.h"
#include "race/race.h"
#include "support/replay.h"
#include "traffic/chase.h"
#include "traffic/traffic.h"

namespace {
std::string recording_path(const std::string& name) { return std::string(DV_SOURCE_DIR) + "/tests/e2e/" + name; }

// What a recording must still show after it is recorded again, watched over the replay.
struct Seen {
    bool time_up = false;
    int max_cp = 0;
    int crashes = 0;
    size_t stages = 0;
    bool ghost_shown = false;
    int splits = 0;  // splits shown against the ghost
    std::string last_screen;
    std::vector<std::string> screens;  // each screen in the order it opened
};

struct ReplayCase {
    const char* file;
    std::function<void(const Seen&)> expect;
    friend void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.file; }
};

class Replay : public ::testing::TestWithParam<ReplayCase> {
protected:
    void TearDown() override { game_shutdown(); }
    // Starts the game the way every recorded run starts and loads the recording.
    void start(const std::string& file) {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(game_startup());
        std::string err;
        ASSERT_TRUE(recording_load(recording_path(file), rec, err)) << err;
    }
    ReplayEnv env;
    Recording rec;
};
}  // namespace

TEST_P(Replay, MatchesEveryDigest) {
    start(GetParam().file);
    if (HasFatalFailure()) return;
    Seen seen;
    const RunTrace trace = replay_run(rec, [&](long) {
        seen.time_up |= race.state == RaceState::time_up;
        seen.max_cp = std::max(seen.max_cp, race.cp_next);
        seen.crashes = run.crashes;
        seen.ghost_shown |= ghost.shown;
        if (ghost.split_t == ghost_split_len) ++seen.splits;
        seen.stages = run.path.size();
        seen.last_screen = screen_current_name();
        if (seen.screens.empty() || seen.screens.back() != seen.last_screen) seen.screens.push_back(seen.last_screen);
    });
    EXPECT_FALSE(trace.failed()) << GetParam().file << ": " << trace.message();
    EXPECT_GE(rec.digests.size(), size_t(rec.frames / replay_digest_every));
    GetParam().expect(seen);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, Replay,
    ::testing::Values(
        // From the title through the setup, five stages to goal E, the result, the name
        // entry and the high-score table, and back to the title; the save holds the run.
        ReplayCase{"cup_run.rec",
                   [](const Seen& s) {
                       EXPECT_EQ(s.stages, 5u);
                       EXPECT_FALSE(s.time_up);
                       const std::vector<std::string> flow{"title", "setup", "race", "result", "name_entry",
                                                           "title", "scores", "title"};
                       EXPECT_EQ(s.screens, flow);
                       EXPECT_EQ(score_list(0)[0].name, "ACE");
                       EXPECT_EQ(score_list(0)[0].goal, 4);
                       EXPECT_TRUE(goals_seen[0][4]);
                       EXPECT_EQ(award_stages_driven(0), 5);
                   }},
        // The clock runs out and the run ends on the result screen.
        ReplayCase{"time_up.rec",
                   [](const Seen& s) {
                       EXPECT_TRUE(s.time_up);
                       EXPECT_EQ(s.last_screen, "result");
                   }},
        ReplayCase{"crash_stage.rec", [](const Seen& s) { EXPECT_GE(s.crashes, 3); }},
        // A chase as the runner, rammed three times, its result and back to the title;
        // the digests hold the bot and the rams.
        ReplayCase{"chase.rec",
                   [](const Seen& s) {
                       const std::vector<std::string> flow{"title", "chase", "race", "result", "title"};
                       EXPECT_EQ(s.screens, flow);
                       EXPECT_EQ(chase_rams, 3);
                       EXPECT_EQ(chase_over, 2);
                   }},
        // A single stage against the ghost beside it (ghost_stage.rec.ghost): the digests
        // hold the ghost, and the splits of the first two checkpoints show.
        ReplayCase{"ghost_stage.rec",
                   [](const Seen& s) {
                       EXPECT_TRUE(s.ghost_shown);
                       EXPECT_GE(s.max_cp, 2);
                       EXPECT_EQ(s.splits, s.max_cp);
                   }}),
    [](const ::testing::TestParamInfo<ReplayCase>& p) {
        std::string name = p.param.file;
        return name.substr(0, name.find('.'));
    });

// Deliberate changes, each in a game of its own: a drift too small to see in any frame
// fails at the next digest and names the part; so does a key press taken out; a quit put
// in stops the run before the recording's end.
struct Tamper {
    const char* name;
    long at;                                 // frames run when nudge acts
    std::function<void()> nudge;             // changes the state then
    std::function<void(Recording&)> edit;    // or changes the recording before the replay
    const char* says;
    friend void PrintTo(const Tamper& t, std::ostream* os) { *os << t.name; }
};

class ReplayCheck : public ::testing::TestWithParam<Tamper> {
protected:
    void TearDown() override { game_shutdown(); }
};

TEST_P(ReplayCheck, FailsAtTheFirstFrameThatDiffers) {
    const Tamper& t = GetParam();
    ReplayEnv env;
    ASSERT_TRUE(env.ok());
    ASSERT_TRUE(game_startup());
    Recording rec;
    std::string err;
    ASSERT_TRUE(recording_load(recording_path("time_up.rec"), rec, err)) << err;
    if (t.edit) t.edit(rec);
    const RunTrace trace = replay_run(rec, [&](long n) {
        if (t.nudge && n == t.at) t.nudge();
    });
    ASSERT_TRUE(trace.failed());
    EXPECT_NE(trace.message().find(t.says), std::string::npos) << trace.message();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ReplayCheck,
    ::testing::Values(
        // The nudge after frame 301 shows in the digest at 360; 300 still matched.
        Tamper{"traffic_thousandth_of_a_unit", 301, [] { cars.at(0).z += 0.001; }, {},
               "frame 360: traffic differs (traffic recorded "},
        Tamper{"player_x_one_bit", 421, [] { pl.x = std::nextafter(pl.x, 10.0); }, {},
               "frame 480: player differs"},
        Tamper{"race_clock", 601, [] { race.time_left += 1e-9; }, {},
               "; the state last matched at frame 600"},
        // The save state and the LAN have parts of their own.
        Tamper{"distance_statistic", 301, [] { stat_dist += 1e-6; }, {}, "frame 360: progress differs"},
        Tamper{"lan_seed", 541, [] { ++net_seed; }, {}, "frame 600: net differs"},
        Tamper{"reset_press_dropped", 0, {},
               [](Recording& r) {
                   std::erase_if(r.input, [](const ScriptEvent& e) { return e.kind == ScriptEvent::press && e.code == 'R'; });
               },
               "frame 420: "},
        Tamper{"quit_at_250", 0, {},
               [](Recording& r) {
                   ScriptEvent q;
                   q.kind = ScriptEvent::quit;
                   q.frame = 250;
                   auto by_frame = [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; };
                   r.input.insert(std::upper_bound(r.input.begin(), r.input.end(), q, by_frame), q);
               },
               "frame 250: the run stopped here; the recording ran to frame 1000"}),
    [](const ::testing::TestParamInfo<Tamper>& p) { return std::string(p.param.name); });

// The ghost is part of the run: another one fails the replay at once, in the race part,
// and a recording whose ghost file is gone is refused when it is loaded.
TEST(ReplayGhost, AnotherGhostFailsAndAMissingOneIsRefused) {
    ReplayEnv env;
    ASSERT_TRUE(env.ok());
    ASSERT_TRUE(game_startup());
    Recording rec;
    std::string err;
    ASSERT_TRUE(recording_load(recording_path("ghost_stage.rec"), rec, err)) << err;
    GhostRun g;
    ASSERT_EQ(ghost_decode(std::vector<uint8_t>(rec.start.ghost.begin(), rec.start.ghost.end()), g), GhostLoad::ok);
    g.frames.at(1000).x = std::nextafter(g.frames.at(1000).x, 10.0f);
    rec.start.ghost = ghost_encode(g);
    const RunTrace trace = replay_run(rec, {});
    ASSERT_TRUE(trace.failed());
    EXPECT_NE(trace.message().find("frame 0: race differs"), std::string::npos) << trace.message();
    game_shutdown();

    const std::string lone = ::testing::TempDir() + "dv_ghost_lone.rec";
    ASSERT_TRUE(recording_save(lone, rec, "no ghost beside"));
    std::remove((lone + ".ghost").c_str());
    EXPECT_FALSE(recording_load(lone, rec, err));
    EXPECT_NE(err.find(".ghost cannot be read"), std::string::npos) << err;
    std::remove(lone.c_str());
}

// A recording written and read back is the same recording; broken ones are refused with a reason.
TEST(RecordingText, RoundTripAndRefusals) {
    Recording rec;
    std::string err;
    ASSERT_TRUE(recording_load(recording_path("time_up.rec"), rec, err)) << err;
    Recording again;
    ASSERT_TRUE(recording_parse(recording_text(rec, "note\nsecond line"), again, err)) << err;
    EXPECT_EQ(again.start.kind, RunStart::Kind::stage_race);
    EXPECT_EQ(again.start.cup, rec.start.cup);
    EXPECT_EQ(again.start.stage, rec.start.stage);
    EXPECT_EQ(again.frames, rec.frames);
    ASSERT_EQ(again.input.size(), rec.input.size());
    for (size_t i = 0; i < rec.input.size(); ++i) {
        EXPECT_EQ(again.input[i].frame, rec.input[i].frame);
        EXPECT_EQ(again.input[i].kind, rec.input[i].kind);
        EXPECT_EQ(again.input[i].code, rec.input[i].code);
    }
    EXPECT_EQ(again.digests, rec.digests);

    const std::string d =
        " digest player=0000000000000001 race=0000000000000002 traffic=0000000000000003 run=0000000000000004"
        " progress=0000000000000005 net=0000000000000006\n";
    struct Bad { std::string text; const char* says; };
    const Bad bad[] = {
        {"0 press Z\n", "no end line"},
        {"0" + d + "60 end\n70 press Z\n", "input after the end"},
        {"90" + d + "60 end\n", "digest after the end"},
        {"60 end\n70 end\n", "second end"},
        {"5 start race 0 0 1\n60 end\n", "frame 0"},
        {"0 start race 0 0 x\n60 end\n", "start race"},
        {"0 digest player=0000000000000001 race=0000000000000002\n60 end\n", "player, race, traffic, run, progress and net"},
        {"0 digest player=00000001\n60 end\n", "16 hex digits"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(recording_parse(b.text, again, err)) << b.text;
        EXPECT_NE(err.find(b.says), std::string::npos) << b.text << " -> " << err;
    }
}
