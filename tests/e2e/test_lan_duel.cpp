// A whole LAN duel through the frame loop: the game hosts from its LAN screen, a peer
// played by the test greets it over the in-process loopback and drives beside it, the
// autopilot races the stage to the goal, and the result screen gives the verdict and
// closes the connection.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "core/game.h"
#include "driving/player.h"
#include "game/frame.h"
#include "net/net.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "progress/save.h"
#include "screens/screens.h"
#include "support/autopilot.h"
#include "traffic/chase.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes frame(int type, Bytes payload) {
    Bytes b;
    b.push_back(uint8_t((payload.size() + 1) & 0xFF));
    b.push_back(uint8_t((payload.size() + 1) >> 8));
    b.push_back(uint8_t(type));
    for (const uint8_t c : payload) b.push_back(c);
    return b;
}
void le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
uint32_t rd32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
Bytes peer_state(double pos, double x) {
    Bytes p;
    le32(p, uint32_t(pos * 100));
    const int lat = int(x * 1000);
    p.push_back(uint8_t(lat & 0xFF));
    p.push_back(uint8_t((lat >> 8) & 0xFF));
    p.push_back(250);
    p.push_back(0);
    p.push_back(7);
    p.push_back(0);
    return frame(4, p);
}
Bytes peer_finish(uint32_t ms, uint32_t score) {
    Bytes p;
    le32(p, ms);
    le32(p, score);
    return frame(5, p);
}
// The frames of a byte stream: (type, payload).
std::vector<std::pair<int, Bytes>> frames_of(const Bytes& b) {
    std::vector<std::pair<int, Bytes>> out;
    for (size_t at = 0; b.size() - at >= 3;) {
        const size_t n = size_t(b[at] | b[at + 1] << 8);
        if (b.size() - at < 2 + n) break;
        out.push_back({b[at + 2], Bytes(b.begin() + long(at + 3), b.begin() + long(at + 2 + n))});
        at += 2 + n;
    }
    return out;
}

class LanDuel : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.start("landuel"));
        headless_tcp_loopback(true);
    }
    void TearDown() override {
        autopilot_off();
        game.stop();
        headless_tcp_loopback(false);
    }
    FreshGame game;
};

}  // namespace

// Param: whether the peer finishes first.
TEST_P(LanDuel, RaceToTheGoalAndTheVerdict) {
    const bool peer_first = GetParam();
    screen_open(lan_screen_create());
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(headless_parse_script("2 tap ENTER\n", ev, err)) << err;  // HOST A RACE
    headless_set_script(ev);
    game_run_frames(4);
    ASSERT_EQ(net_state, NetState::hosting);
    const int end = headless_loop_dial(net_port);
    game_run_frames(1);
    Bytes hello{1, 0, 0, 2, 0, 0, 0, 0, 4, 'P', 'E', 'E', 'R'};
    headless_loop_send(end, frame(1, hello));
    headless_loop_send(end, frame(2, {}));
    game_run_frames(2);
    ASSERT_EQ(screen_current_name(), std::string("race"));
    autopilot_on(AutopilotConfig{});

    // The peer keeps pace a little ahead and to the left, as its STATE says.
    // When it has finished it sends nothing more, and this machine, 6 s later, stops
    // waiting for it: the counts below cover the time both drove.
    long f = 0, seen = 0, both = 0, states = 0;
    bool peer_done = false;
    Bytes got, got_both;
    for (; f < 20000 && screen_current_name() == std::string("race"); ++f) {
        if (f % 4 == 0 && !peer_done) headless_loop_send(end, peer_state(pl.pos + 400, -0.4));
        if (peer_first && !peer_done && pl.pos > 100000) {
            headless_loop_send(end, peer_finish(40000, 999));
            peer_done = true;
            got_both = got;
            both = f;
        }
        game_run_frames(1);
        if (rival.active && rival_sx >= 0 && !peer_done) ++seen;
        const Bytes b = headless_loop_take(end);
        got.insert(got.end(), b.begin(), b.end());
    }
    if (!peer_done) {
        both = f;
        got_both = got;
    }
    ASSERT_EQ(screen_current_name(), std::string("result"));
    EXPECT_GT(seen, both * 3 / 4) << "the rival is drawn while it drives";
    for (const auto& tf : frames_of(got_both)) states += tf.first == 4;
    EXPECT_NEAR(double(states), both / 4.0, 3) << "fifteen a second";
    int finishes = 0;
    Bytes fin;
    for (const auto& [type, payload] : frames_of(got)) {
        if (type == 5) {
            ++finishes;
            fin = payload;
        }
    }
    ASSERT_EQ(finishes, 1);
    EXPECT_EQ(rd32(fin, 0), uint32_t(run.run_time * 1000));
    EXPECT_EQ(rd32(fin, 4), uint32_t(run.run_score));
    EXPECT_EQ(net_result, peer_first ? NetResult::lost : NetResult::won);
    EXPECT_EQ(stat_duels, 1);
    EXPECT_EQ(stat_wins, peer_first ? 0 : 1);
    EXPECT_TRUE(run.result_ok);

    // The peer's late finish does not change a verdict already reached.
    if (!peer_first) headless_loop_send(end, peer_finish(uint32_t(run.run_time * 1000) + 5000, 1));
    autopilot_off();
    ASSERT_TRUE(headless_parse_script("60 tap ENTER\n", ev, err)) << err;
    for (ScriptEvent& e : ev) e.frame += platform_frame_index();
    headless_set_script(ev);
    game_run_frames(70);
    EXPECT_EQ(net_result, peer_first ? NetResult::lost : NetResult::won);
    EXPECT_EQ(screen_current_name(), std::string("title"));
    EXPECT_EQ(net_state, NetState::idle);
    EXPECT_EQ(run.mode, RunMode::cup);
    const auto tail = frames_of(headless_loop_take(end));
    ASSERT_FALSE(tail.empty());
    EXPECT_EQ(tail.back().first, 6) << "leaving the result says goodbye";
    EXPECT_FALSE(headless_loop_open(end));
}

INSTANTIATE_TEST_SUITE_P(Both, LanDuel, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "PeerFinishesFirst" : "HostFinishesFirst"; });
