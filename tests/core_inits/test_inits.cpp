// Start-up state of the subsystems: each init restores it after a game has run, so many
// games can run in one process. Plus the small behaviours that come with that state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "test_folder.h"

#include "core/game.h"
#include "driving/player.h"
#include "input/touch.h"
#include "net/net.h"
#include "net/online.h"
#include "platform/files.h"
#include "platform/sprites.h"
#include "platform/window.h"
#include "present/devlog.h"
#include "present/video.h"
#include "progress/profile.h"
#include "race/ghost.h"
#include "race/pause.h"
#include "track/sky.h"
#include "traffic/chase.h"

namespace {

// Each case dirties the globals the way a game in progress leaves them, runs the init and
// checks the values that matter.
struct InitCase {
    // The rows share process-wide globals and run in table order, so a row starts from whatever
    // the earlier ones left behind. That is why spoil has to set a value different from the one
    // check expects; otherwise an init that does nothing would pass.
    const char* what;
    // Captureless lambdas and plain functions both fit here. An init without arguments is named
    // directly, while online_init needs a cup count and is wrapped in a lambda.
    std::function<void()> spoil, init, check;
};

const InitCase init_cases[] = {
    {"net_init",
     [] {
         net_state = NetState::racing;
         net_host = true;
         net_sock = 7;
         net_peer = 8;
         net_msg = "CONNECTED";
         net_result = NetResult::lost;
         net_rx_len = 12;
         net_rx.assign(10, 1);
         net_tx.assign(30, 1);
         rival_sx = 80;
         rival.active = true;
         rival.name = "POLICE";
         rival.spr = sprite_get("spr_lambo");
         rival.finished = true;
         rival.time_ms = 60000;
         rival.stun = 1.2;
     },
     net_init,
     [] {
         EXPECT_EQ(net_state, NetState::idle);
         EXPECT_FALSE(net_host);
         EXPECT_EQ(net_sock, -1);
         EXPECT_EQ(net_peer, -1);
         EXPECT_EQ(net_msg, "");
         EXPECT_EQ(net_result, NetResult::undecided);
         EXPECT_EQ(net_rx_len, 0u);
         // The fill level net_rx_len is kept apart from the buffer's size, so an empty receive
         // buffer still has room. The spoil step shrank it to 10 bytes, so init has to enlarge it
         // again.
         EXPECT_GE(net_rx.size(), 4096u);
         EXPECT_TRUE(net_tx.empty());
         EXPECT_EQ(rival_sx, -1);
         EXPECT_FALSE(rival.active);
         EXPECT_EQ(rival.name, "");
         // Compared by name, so the check does not depend on the number the sprite happens to
         // have.
         EXPECT_EQ(sprite_name(rival.spr), "spr_car");
         EXPECT_FALSE(rival.finished);
         EXPECT_EQ(rival.time_ms, 0);
         EXPECT_EQ(rival.stun, 0);
     }},
    {"chase_init",
     [] {
         chase_side = 1;
         chase_stage = 9;
         chase_rams = 3;
         chase_cd = 1.1;
         chase_over = 2;
         chase_bump = 1.4;
         heli_t = 33;
     },
     chase_init,
     [] {
         EXPECT_EQ(chase_side, 0);
         EXPECT_EQ(chase_stage, 0);
         EXPECT_EQ(chase_rams, 0);
         EXPECT_EQ(chase_over, 0);
         // One sum covers three values: left untouched they would give 1.1 + 1.4 + 33 = 35.5.
         EXPECT_EQ(chase_cd + chase_bump + heli_t, 0);
     }},
    {"online_init",
     [] {
         online_url = "http://example.invalid/lb";
         online_key = "secret";
         online_reqs[3] = {"top", 1};
         // Two filled lists against the four cups passed to init: the check sees both the resizing
         // and the emptying of entries that already existed.
         online_top.assign(2, std::vector<ScoreEntry>(3));
         online_state.assign(2, int(OnlineState::loaded));
     },
     [] { online_init(4); },
     [] {
         EXPECT_FALSE(online_on());
         EXPECT_TRUE(online_reqs.empty());
         // A failed ASSERT leaves only this lambda, which keeps the loop below from indexing past
         // the end; the remaining rows of the table still run.
         ASSERT_EQ(online_top.size(), 4u);
         ASSERT_EQ(online_state.size(), 4u);
         for (int c = 0; c < 4; ++c) {
             EXPECT_TRUE(online_top[c].empty()) << c;
             EXPECT_EQ(online_state[c], int(OnlineState::never)) << c;
         }
     }},
    {"video_init",
     [] {
         win_scale = 5;
         fullscreen = true;
         filter = filter_16bit;
         filter_amt = 0.3;
         shader_ok = false;
         uni_snes_amt = -1;
         uni_gb_amt = -1;
     },
     video_init,
     [] {
         EXPECT_EQ(win_scale, 3);
         EXPECT_FALSE(fullscreen);
         EXPECT_EQ(filter, 0);
         EXPECT_DOUBLE_EQ(filter_amt, 1);
         // The colour passes run on the CPU: always there, each with its strength.
         EXPECT_TRUE(shader_ok);
         EXPECT_EQ(uni_snes_amt, 0);
         EXPECT_EQ(uni_gb_amt, 0);
     }},
    {"touch_init",
     [] {
         touch_on = true;
         touch_dbg = true;
         // Indexing inserts the id, so after this both maps hold an entry that init has to remove
         // or clear.
         touch_now["gas"] = true;
         touch_prev["left"] = true;
     },
     touch_init,
     [] {
         EXPECT_FALSE(touch_on) << "shown from the first finger on";
         EXPECT_FALSE(touch_dbg);
         EXPECT_FALSE(touch_active());
         EXPECT_FALSE(touch_down("gas"));
         EXPECT_TRUE(touch_prev.empty());
     }},
    {"sky_event_reset",
     [] {
         sky.kind = 2;
         sky.t = 3;
         // Zero lies outside the range checked below, so a reset that leaves the delay alone is
         // noticed.
         sky.delay = 0;
         sky.bursts.resize(4);
     },
     sky_event_reset,
     [] {
         EXPECT_EQ(sky.kind, 0);
         EXPECT_EQ(sky.t, 0);
         // The delay is checked as a range and not as one value: 5 is allowed, 19 is not.
         EXPECT_GE(sky.delay, 5);
         EXPECT_LT(sky.delay, 19);
         EXPECT_TRUE(sky.bursts.empty());
     }},
    {"player_reset",
     [] {
         pl.pos = 90000;
         pl.x = -1.3;
         pl.speed = 12000;
         pl.gear = 1;
         pl.spin = 0.7;
         pl.spin_len = 2.09;
         pl.spin_dir = -1;
         pl.turbo = 4;
         pl.turbo_chg = 0.5;
         pl.offroad = true;
         pl.score = 812;
     },
     player_reset,
     [] {
         EXPECT_EQ(pl.pos, 0);
         EXPECT_EQ(pl.speed, 0);
         EXPECT_EQ(pl.gear, 0);
         EXPECT_EQ(pl.spin, 0);
         // The spin length and direction go back to 1, unlike the neighbouring fields, which
         // return to zero.
         EXPECT_EQ(pl.spin_len, 1);
         EXPECT_EQ(pl.spin_dir, 1);
         EXPECT_EQ(pl.turbo + pl.turbo_chg, 0);
         EXPECT_FALSE(pl.offroad);
         EXPECT_EQ(pl.score, 0);
     }},
    {"pause_init",
     [] {
         // The paused flag lives in the run state and not among the pause menu's own variables,
         // yet pause_init has to clear it too.
         run.paused = true;
         pause_sel = 6;
         pause_cheats = true;
         pause_csel = 2;
         pause_centry = "ZOOM";
     },
     pause_init,
     [] {
         EXPECT_FALSE(run.paused);
         EXPECT_EQ(pause_sel, 0);
         EXPECT_FALSE(pause_cheats);
         EXPECT_EQ(pause_csel, 0);
         EXPECT_EQ(pause_centry, "");
     }},
    {"profile_init", [] { profile_name = "KAI"; }, profile_init, [] { EXPECT_EQ(profile_name, ""); }},
    {"ghost_init",
     [] {
         ghost.shown = true;
         ghost.recording = true;
         ghost.step = 900;
         ghost.best.frames.assign(10, GhostFrame{});
         ghost.rec.frames.assign(10, GhostFrame{});
         ghost.split_t = 2;
         ghost.new_best = true;
     },
     ghost_init,
     [] {
         EXPECT_FALSE(ghost.shown);
         EXPECT_FALSE(ghost.recording);
         EXPECT_EQ(ghost.step, 0);
         EXPECT_TRUE(ghost.best.frames.empty());
         EXPECT_TRUE(ghost.rec.frames.empty());
         EXPECT_EQ(ghost.split_t, 0);
         EXPECT_FALSE(ghost.new_best);
     }},
};

// There is no fixture to clean up, so the globals stay as the last init of each subsystem left
// them.
TEST(Inits, RestoreStartUpState) {
    for (const InitCase& c : init_cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        c.init();
        c.check();
    }
}

// online_init sizes its per-cup lists to the catalogue, also when called again.
TEST(Inits, OnlinePerCupListsFollowTheCatalogue) {
    // The order makes the lists shrink from 4 to 1, grow to 6 and then empty out; a negative count
    // behaves like 0.
    for (int cups : {4, 1, 6, 0, -2}) {
        SCOPED_TRACE(cups);
        online_init(cups);
        // The sign is tested before the cast, because size_t(-2) would be a huge number.
        size_t n = cups > 0 ? size_t(cups) : 0;
        EXPECT_EQ(online_top.size(), n);
        EXPECT_EQ(online_state.size(), n);
    }
    // The next check relies on this call having emptied the key, which earlier tests may have set.
    online_init(4);
    online_url = "http://example.invalid/lb";
    EXPECT_FALSE(online_on());  // address without key
    // One character is enough: the key only has to be present.
    online_key = "k";
    EXPECT_TRUE(online_on());
    online_url.clear();
    EXPECT_FALSE(online_on());
    online_init(4);
}

TEST(Inits, TouchEdgeOnlyOnFirstFrame) {
    touch_init();
    // touch_prev is empty after touch_init, so this finger counts as new.
    touch_now = {{"gas", true}};
    EXPECT_TRUE(touch_down("gas"));
    EXPECT_TRUE(touch_edge("gas"));
    // Copying the current touches into the previous ones plays the step to the next frame with the
    // finger still down, which ends the edge but not the touch.
    touch_prev = touch_now;
    EXPECT_TRUE(touch_down("gas"));
    EXPECT_FALSE(touch_edge("gas"));
    EXPECT_FALSE(touch_down("brake"));  // an id never seen counts as not touched
    touch_init();
}

TEST(Inits, SocialLinkNeedsMoreThanFourCharacters) {
    // The link is a global, so it is put back at the end. The checks in between are EXPECTs, which
    // do not leave the test early and skip that.
    const std::string saved = fb_url;
    struct Case { const char* url; bool on; };
    for (Case c : {Case{"", false}, Case{"http", false}, Case{"http:", true}}) {
        fb_url = c.url;
        EXPECT_EQ(like_enabled(), c.on) << c.url;
    }
    // Exactly four characters, so the link still counts as switched off and opening it is refused.
    fb_url = "abcd";
    EXPECT_FALSE(like_open());
    fb_url = saved;
}

TEST(Video, ApplyFollowsScaleAndFullscreen) {
    video_init();
    struct Case { int scale; bool full; int w, h; };
    // Sizes are 320 x 224 times the scale, so 3 gives 960 x 672. Scale 0 acts as 1 and 9 acts as
    // 5. The order matters: the windowed row at scale 5 must directly follow the fullscreen one to
    // test the way back.
    const Case cases[] = {
        {3, false, 960, 672},
        {1, false, 320, 224},
        {5, true, 0, 0},     // fullscreen: size left to the display
        {5, false, 1600, 1120},  // leaving fullscreen restores the stored scale
        {0, false, 320, 224},    // an out-of-range scale never makes an empty window
        {9, false, 1600, 1120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " full " << c.full);
        win_scale = c.scale;
        fullscreen = c.full;
        video_apply();
        EXPECT_EQ(window_fullscreen(), c.full);
        // In fullscreen the expected size is only a placeholder and is not compared.
        if (!c.full) {
            int w = 0, h = 0;
            window_drawable_size(w, h);
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
    video_init();
    video_apply();
}

// The log writes into the working directory, the save file into the save folder; each
// test gets a fresh folder that is both.
class DevLog : public testing::Test {
protected:
    void SetUp() override {
        folder.enter();
        dev_mode = false;
        // dev_file remembers the log in use, so a name left from another test would make the next
        // toggle append to that one instead of starting a file in this folder.
        dev_file.clear();
    }
    void TearDown() override {
        dev_mode = false;
        dev_file.clear();
    }
    // Only .log files count, so other files in the shared folder do not disturb the tests. The
    // order of the result is unspecified.
    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().extension() == ".log") out.push_back(e.path().string());
        return out;
    }
    static std::vector<std::string> lines(const std::string& path) { return file_lines(path); }
    // GoogleTest builds a new fixture object for each test, and with it a new TestFolder.
    TestFolder folder{"devlog"};
};

TEST_F(DevLog, OffWritesNothing) {
    dev_log("online_submit: url/key fehlt, keine Meldung");
    EXPECT_TRUE(logs().empty());
    EXPECT_EQ(dev_file, "");
}

TEST_F(DevLog, ToggleOnOffOnAppendsToOneFile) {
    dev_toggle();
    ASSERT_TRUE(dev_mode);
    // Switching on already creates the file, before any dev_log call.
    ASSERT_EQ(logs().size(), 1u);
    const std::string file = dev_file;
    // rfind with position 0 can only match at the start, so this is a test for the prefix.
    EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("dashvane_developer_", 0), 0u);
    dev_toggle();
    EXPECT_FALSE(dev_mode);
    dev_log("not written");
    dev_toggle();
    dev_log("Eigene Musik: 3 Dateien in /music");
    // File names carry the time to the second, so the second switch-on must reuse the remembered
    // name; otherwise a later second would start another file.
    ASSERT_EQ(logs().size(), 1u);
    EXPECT_EQ(dev_file, file);

    auto l = lines(file);
    // Two header lines, two switch-on messages and one logged message. Switching off adds no line,
    // and the header is not repeated on reopening.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "KRELLO: Dashvane Entwicklerprotokoll - ALPHA 0.2.0 BUILD 47");
    EXPECT_EQ(l[1].rfind("Verzeichnis: ", 0), 0u);
    // "YYYY-MM-DD HH:MM:SS" then two blanks and the message.
    for (size_t i = 2; i < l.size(); ++i) {
        // The stamp takes 19 characters and the blanks 2, so the message starts at 21 and must not
        // be empty. The ASSERT also protects the substr calls, which throw when the start lies
        // beyond the end.
        ASSERT_GT(l[i].size(), 21u);
        EXPECT_EQ(l[i].substr(19, 2), "  ") << l[i];
    }
    EXPECT_EQ(l[2].substr(21), "Developer-Modus AN");
    EXPECT_EQ(l[3].substr(21), "Developer-Modus AN");
    EXPECT_EQ(l[4].substr(21), "Eigene Musik: 3 Dateien in /music");
}

TEST(DevLogText, StampAndFileNamePadFields) {
    // A fixed time keeps the test independent of the clock, and its one-digit month, day, hour,
    // minute and second each need a leading zero.
    const LocalTime t{2025, 3, 7, 9, 5, 3};
    EXPECT_EQ(dev_stamp_of(t), "2025-03-07 09:05:03");
    EXPECT_EQ(dev_file_name(t), "dashvane_developer_20250307-090503.log");
    EXPECT_EQ(dev_file_name(LocalTime{2031, 12, 31, 23, 59, 58}), "dashvane_developer_20311231-235958.log");
    EXPECT_EQ(dev_pad2(0), "00");
    EXPECT_EQ(dev_pad2(7), "07");
    EXPECT_EQ(dev_pad2(42), "42");
}

}  // namespace
