// The duel's conversation with a peer played by the test over the in-process loopback:
// greetings both ways, the race, the finish, and the ways a connection fails.
#include "net_fixture.h"

#include <cmath>

#include "driving/player.h"
#include "platform/platform.h"
#include "progress/save.h"
#include "race/lan_hud.h"
#include "race/race.h"
#include "track/catalogue.h"

// Runs the game as host or guest against frames the test sends, and checks its net globals, the
// rival and the frames that come back. The host greets with HELLO (1), answers the guest's HELLO
// with READY (2) and the guest's READY with START (3); a guest waits for the host's HELLO, then
// sends HELLO and READY together. STATE (4) and FINISH (5) belong to the race, while BYE (6)
// announces leaving. headless_loop_take empties the game's output, so what a check sees depends on
// what was taken before it.
TEST_F(NetTest, HostGreetsStartsAndStreamsStateFifteenTimesASecond) {
    // Vehicle and stage must be set before the peer arrives, since the HELLO sent on arrival
    // carries them. Different values would show up swapped bytes.
    run.vehicle = 4;
    net_stage = 6;
    const int end = host_and_arrive();
    EXPECT_EQ(net_msg, msg("net_connected"));
    std::vector<WireFrame> got = split(headless_loop_take(end));
    ASSERT_EQ(types(got), std::vector<int>{1});
    const Bytes& h = got[0].payload;
    // Nine fixed bytes (version, cup, stage, vehicle, four of seed, name length), then the four
    // letters of the name.
    ASSERT_EQ(h.size(), 9u + 4u);
    EXPECT_EQ(h[0], 1);               // version
    EXPECT_EQ(h[1], run.cup);
    EXPECT_EQ(h[2], 6);               // the host's stage
    EXPECT_EQ(h[3], 4);               // vehicle
    EXPECT_LE(rd32(h, 4), 999999u);   // seed
    EXPECT_EQ(std::string(h.begin() + 9, h.end()), "GAST");  // no profile name
    EXPECT_EQ(net_state, NetState::hosting);  // until the guest greets

    // Cup 3 and stage 9 differ from the host's own, so the checks can tell that the host takes
    // only name and vehicle from a guest. The name is turned to capitals.
    headless_loop_send(end, hello(1, 3, 9, 2, 5, "bob"));
    frames(1);
    EXPECT_EQ(net_state, NetState::connected);
    EXPECT_EQ(net_name, "BOB");
    EXPECT_EQ(rival.veh, 2);
    EXPECT_EQ(run.cup, 0) << "the host keeps its own cup";
    got = split(headless_loop_take(end));
    EXPECT_EQ(types(got), std::vector<int>{2});

    headless_loop_send(end, ready());
    frames(1);
    got = split(headless_loop_take(end));
    ASSERT_FALSE(got.empty());
    // Only the first frame is checked, as the race begins in the same game frame and more may
    // follow START.
    EXPECT_EQ(got[0].type, 3);
    EXPECT_EQ(rd32(got[0].payload, 0), uint32_t(net_seed));
    EXPECT_EQ(net_state, NetState::racing);
    EXPECT_EQ(screen_current_name(), std::string("race"));
    EXPECT_EQ(run.mode, RunMode::lan);
    EXPECT_EQ(run.cur_stage, 6);

    // Empties the output so that exactly the next 60 frames are counted; 15 states in that second
    // is one every fourth frame.
    headless_loop_take(end);
    frames(60);
    got = split(headless_loop_take(end));
    int states = 0;
    for (const WireFrame& f : got) states += f.type == 4 ? 1 : 0;
    EXPECT_EQ(states, 15);
    EXPECT_EQ(got.back().payload.size(), 10u);
}

TEST_F(NetTest, GuestAdoptsTheHostsCupStageAndSeed) {
    profile_name = "ABCDEFGHIJKLMNOPQRST";  // 20 characters: 16 are sent
    run.vehicle = 3;
    headless_loop_listen(net_port);
    ASSERT_TRUE(net_join("10.0.0.2"));
    EXPECT_EQ(net_state, NetState::dialling);
    EXPECT_EQ(net_msg, msg("net_dialing") + " 10.0.0.2");
    frames(1);
    // The dial completes while a frame runs, so the test's end of the connection is fetched only
    // after it.
    const int end = headless_loop_accepted();
    EXPECT_TRUE(net_linked);
    headless_loop_send(end, hello(1, 2, 7, 5, 4242, "HOST"));
    frames(1);
    EXPECT_EQ(net_state, NetState::connected);
    EXPECT_EQ(net_msg, msg("net_connected") + " HOST");
    EXPECT_EQ(run.cup, 2);
    EXPECT_EQ(net_stage, 7);
    std::vector<WireFrame> got = split(headless_loop_take(end));
    // The guest's HELLO repeats the host's cup, stage and seed, so it can't go out before the host
    // has greeted. Only the vehicle and the name are its own.
    ASSERT_EQ(types(got), (std::vector<int>{1, 2}));
    const Bytes& h = got[0].payload;
    EXPECT_EQ(h[1], 2);
    EXPECT_EQ(h[2], 7);
    EXPECT_EQ(h[3], 3);
    EXPECT_EQ(rd32(h, 4), 4242u);
    EXPECT_EQ(std::string(h.begin() + 9, h.end()), "ABCDEFGHIJKLMNOP");

    headless_loop_send(end, ready());  // the host's READY means nothing to a guest
    frames(1);
    EXPECT_EQ(net_state, NetState::connected);
    headless_loop_send(end, start(99));
    frames(1);
    EXPECT_EQ(net_state, NetState::racing);
    // The seed in START replaces the 4242 that came with HELLO.
    EXPECT_EQ(net_seed, 99);
    EXPECT_EQ(run.cur_stage, 7);
    EXPECT_EQ(run.path, std::vector<int>{7});
}

TEST_F(NetTest, StateSetsTheRivalAndCarriesItOnAtItsSpeed) {
    const int end = host_racing();
    headless_loop_send(end, state(123456, -500, 305, 9, 0xFF));
    // Handles the received bytes without running a whole frame, so the position can be compared
    // before net_update moves the rival on.
    net_events();
    EXPECT_TRUE(rival.active);
    EXPECT_DOUBLE_EQ(rival.pos, 1234.56);
    EXPECT_DOUBLE_EQ(rival.x, -0.5);
    EXPECT_EQ(rival.kmh, 305);
    EXPECT_EQ(rival.frm, 9);
    EXPECT_EQ(rival.flags, 0x0F) << "only the four known bits";
    // Between messages it moves on at its reported speed, for a quarter second at most.
    for (int i = 0; i < 60; ++i) net_update(1.0 / 60);
    // 305 km/h on the wire stands for 12000 units a second. The 60 updates make a full second, but
    // only a quarter counts: 1234.56 + 3000 = 4234.56, not 13234.56.
    EXPECT_NEAR(rival.pos, 1234.56 + 0.25 * 12000, 1e-6);

    // What this machine sends: its own car, in the units of the wire.
    pl.pos = 1234.567;
    pl.x = -0.5;
    pl.speed = 12000;
    headless_loop_take(end);
    net_send_state();
    const std::vector<WireFrame> got = split(headless_loop_take(end));
    ASSERT_EQ(got.size(), 1u);
    // The fraction is cut off, not rounded: 1234.567 times 100 is 123456.7 and goes out as 123456.
    EXPECT_EQ(rd32(got[0].payload, 0), 123456u);
    EXPECT_EQ(rd16s(got[0].payload, 4), -500);
    EXPECT_EQ(got[0].payload[6] | got[0].payload[7] << 8, 305);
}

TEST_F(NetTest, NonsenseOfTheOwnCarGoesOutAsNumbersInRange) {
    const int end = host_racing();
    struct Case { double pos, x, speed; uint32_t want_pos; int want_x; int want_kmh; };
    // In C++ converting NaN or a double beyond the integer's range is undefined, so values have to
    // be limited before the cast. An offset of -99 would be -99000 and stops at -32000. Infinity
    // is treated unevenly: the position goes to its maximum, offset and speed to 0.
    const Case cases[] = {
        {NAN, NAN, NAN, 0, 0, 0},
        {-5, -99, -1, 0, -32000, 0},
        {1e300, 1e300, 1e300, 0xFFFFFFFFu, 32000, 999},
        {INFINITY, -INFINITY, INFINITY, 0xFFFFFFFFu, 0, 0},
    };
    for (const Case& c : cases) {
        pl.pos = c.pos;
        pl.x = c.x;
        pl.speed = c.speed;
        headless_loop_take(end);
        // Called directly, with no frame run in the loop, so the driving code never works on these
        // values.
        net_send_state();
        const std::vector<WireFrame> got = split(headless_loop_take(end));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(rd32(got[0].payload, 0), c.want_pos) << c.pos;
        EXPECT_EQ(rd16s(got[0].payload, 4), c.want_x) << c.x;
        EXPECT_EQ(got[0].payload[6] | got[0].payload[7] << 8, c.want_kmh) << c.speed;
    }
    // Puts an ordinary car back before TearDown stops the game.
    pl = PlayerState{};
}

TEST_F(NetTest, VersionMismatchClosesAfterBye) {
    const int end = host_and_arrive();
    // Takes the host's HELLO away, so that BYE is the only frame left to find below.
    headless_loop_take(end);
    headless_loop_send(end, hello(2, 0, 0, 0, 1, "NEW"));
    frames(1);
    // A wrong version ends hosting altogether, unlike a silent guest, after whom the host goes on
    // waiting.
    EXPECT_EQ(net_state, NetState::idle);
    EXPECT_EQ(net_msg, msg("net_err_version"));
    // What was sent before the close can still be taken afterwards, which is how BYE is seen on a
    // closed connection.
    EXPECT_EQ(types(split(headless_loop_take(end))), std::vector<int>{6});
    EXPECT_FALSE(headless_loop_open(end));
}

TEST_F(NetTest, LobbyFailures) {
    // Nobody listens: refused.
    ASSERT_TRUE(net_join("10.0.0.3"));
    // net_join reports success even here; the refusal shows only once a frame has run.
    frames(1);
    EXPECT_EQ(net_state, NetState::idle);
    EXPECT_EQ(net_msg, msg("net_err_connect"));

    // A host that never answers: the dial gives up after its deadline.
    headless_loop_listen(net_port, false);
    ASSERT_TRUE(net_join("10.0.0.4"));
    // Stops five frames short of the limit, and the next ten go five past it, so a deadline that
    // comes too early or too late fails the test.
    frames(long(net_greet_limit * 60) - 5);
    EXPECT_EQ(net_state, NetState::dialling);
    frames(10);
    EXPECT_EQ(net_state, NetState::idle);
    EXPECT_EQ(net_msg, msg("net_err_connect"));

    // The port is taken: hosting fails and says why.
    EXPECT_FALSE(net_host_start());
    // The port is held by the listener set up for the step before, so these steps can't change
    // places.
    EXPECT_EQ(net_msg, msg("net_err_port"));
    EXPECT_EQ(net_state, NetState::idle);
}

TEST_F(NetTest, AHostThatAnswersButNeverGreetsIsLeft) {
    headless_loop_listen(net_port);
    ASSERT_TRUE(net_join("10.0.0.2"));
    frames(long(net_greet_limit * 60) + 2);
    EXPECT_EQ(net_state, NetState::idle);
    EXPECT_EQ(net_msg, msg("net_err_connect"));
    // BYE alone: a guest that was never greeted sends no HELLO of its own, yet still says goodbye.
    EXPECT_EQ(types(split(headless_loop_take(headless_loop_accepted()))), std::vector<int>{6});
}

TEST_F(NetTest, AGuestThatNeverGreetsIsDroppedAndTheHostWaitsForTheNext) {
    const int silent = host_and_arrive();
    frames(long(net_greet_limit * 60) + 2);
    EXPECT_FALSE(headless_loop_open(silent));
    // Back to hosting and not idle, with the port still open, so the next caller below needs no
    // new net_host_start.
    EXPECT_EQ(net_state, NetState::hosting);
    EXPECT_EQ(net_peer, -1);
    EXPECT_EQ(net_msg, msg("net_waiting"));
    const int next = headless_loop_dial(net_port);
    frames(1);
    // The new guest gets its own HELLO, so the greeting starts over for each caller.
    EXPECT_EQ(types(split(headless_loop_take(next))), std::vector<int>{1});
}

TEST_F(NetTest, TheOtherSideLeavingInTheLobbyEndsTheConnection) {
    // The second pass can host again without net_close, because the first has already left the
    // game idle.
    for (const bool says_bye : {false, true}) {
        SCOPED_TRACE(says_bye ? "bye" : "hung up");
        const int end = host_and_arrive();
        if (says_bye) headless_loop_send(end, bye());
        else headless_loop_close(end);
        frames(1);
        EXPECT_EQ(net_state, NetState::idle);
        EXPECT_EQ(net_msg, msg("net_left"));
        EXPECT_EQ(net_peer, -1);
    }
}

TEST_F(NetTest, PeerGoneMidRaceLeavesTheRaceRunningAlone) {
    struct Case { const char* what; bool bye; const char* key; };
    // Both ways of going give "net_left"; "net_lost" is kept for silence and unreadable data.
    for (const Case c : {Case{"bye", true, "net_left"}, Case{"dropped", false, "net_left"}}) {
        SCOPED_TRACE(c.what);
        const int end = host_racing();
        frames(300);  // past the countdown: driving
        // Makes the rival active first, otherwise finding it inactive after the peer has gone
        // would prove nothing.
        headless_loop_send(end, state(500000, 0, 200, 0, 0));
        frames(1);
        EXPECT_TRUE(rival.active);
        if (c.bye) headless_loop_send(end, bye());
        else headless_loop_close(end);
        frames(1);
        // The state is over, not idle as in the lobby: the connection has ended but the race
        // screen stays.
        EXPECT_EQ(net_state, NetState::over);
        EXPECT_FALSE(rival.active);
        EXPECT_EQ(net_msg, msg(c.key));
        EXPECT_EQ(hud_lan_line().text, msg(c.key));
        EXPECT_TRUE(hud_lan_line().warn);
        EXPECT_EQ(screen_current_name(), std::string("race"));
        const double t = run.run_time;
        frames(30);
        EXPECT_GT(run.run_time, t) << "the race goes on";
        // This machine's finish now counts as a win.
        net_finish(60000, 100);
        EXPECT_EQ(net_result, NetResult::won);
        net_close();
    }
}

// A finished peer sends no more STATE; its silence is not a lost line, and our own
// finish later still loses to it.
TEST_F(NetTest, APeerThatFinishedMayFallSilentAndStillWins) {
    const int end = host_racing();
    headless_loop_send(end, finish(50000, 1234));
    frames(1);
    EXPECT_TRUE(rival.finished);
    EXPECT_EQ(rival.time_ms, 50000);
    EXPECT_EQ(rival.score, 1234);
    // The peer's finish alone already decides against this machine, before it has a time of its
    // own.
    EXPECT_EQ(net_result, NetResult::lost);
    // Twice the quiet limit, which would end the duel as lost if the peer were still racing.
    frames(long(net_quiet_limit * 60) * 2);
    EXPECT_EQ(net_state, NetState::racing);
    EXPECT_NE(net_msg, msg("net_lost"));
    net_finish(90000, 10);
    EXPECT_EQ(net_result, NetResult::lost) << "the other finished first";
}

// Close finishes: whatever the order on each machine (its own finish told before or
// after the other's FINISH arrives, as a goal panel watched or skipped makes it), each
// machine holds both times in the end and both reach the same verdict: the lower time
// wins, a dead heat goes to the host.
TEST_F(NetTest, CloseFinishesGiveOneWinnerInEveryOrder) {
    struct Case { uint32_t host_ms, guest_ms; bool host_wins; };
    const Case cases[] = {{60000, 61000, true}, {61000, 60000, false}, {60000, 60000, true}, {60000, 60001, true}};
    for (const Case& c : cases) {
        for (int side = 0; side < 2; ++side) {
            for (bool own_first : {true, false}) {
                const bool host = side == 0;
                SCOPED_TRACE(std::to_string(c.host_ms) + " vs " + std::to_string(c.guest_ms) +
                             (host ? " on the host" : " on the guest") +
                             (own_first ? ", own finish first" : ", their FINISH first"));
                // The same pair of times is seen from both machines: for 61000 against 60000 the
                // host's own time is 61000, the guest's 60000.
                const uint32_t own = host ? c.host_ms : c.guest_ms, theirs = host ? c.guest_ms : c.host_ms;
                const int end = host ? host_racing() : join_racing();
                // The count outlives a duel, so it is cleared for each of the 16 combinations.
                stat_wins = 0;
                // The race screen: reports the finish, then counts a win it sees.
                auto finish_here = [&] {
                    net_finish(own, 500);
                    if (net_result == NetResult::won) stat_wins += 1;
                    const std::vector<WireFrame> sent = split(headless_loop_take(end));
                    // A failed ASSERT returns from this lambda only; the test itself goes on after
                    // the call.
                    ASSERT_FALSE(sent.empty());
                    EXPECT_EQ(sent.back().type, 5);
                    EXPECT_EQ(rd32(sent.back().payload, 0), own);
                };
                auto finish_there = [&] {
                    headless_loop_send(end, finish(theirs, 400));
                    frames(1);
                };
                if (own_first) {
                    finish_here();
                    EXPECT_EQ(net_result, NetResult::won) << "no other time yet";
                    finish_there();
                } else {
                    finish_there();
                    EXPECT_EQ(net_result, NetResult::lost) << "no own time yet";
                    finish_here();
                }
                // True on the machine that should win. In a dead heat host_wins is true, so the
                // host gets true and the guest false.
                const bool wins = host == c.host_wins;
                EXPECT_EQ(net_result, wins ? NetResult::won : NetResult::lost);
                // A win counted too early must be taken back. With 61000 on the host told first,
                // the result is won and the count 1; when the guest's 60000 arrives the result
                // turns to lost and the count must return to 0.
                EXPECT_EQ(stat_wins, wins ? 1 : 0);
                net_close();
                headless_tcp_loopback(true);
            }
        }
    }
}

// A connection declared lost stays lost: a FINISH that arrives after "CONNECTION LOST"
// changes nothing, and this machine's own finish counts as a win.
TEST_F(NetTest, AFinishAfterTheConnectionWasLostChangesNothing) {
    const int end = host_racing();
    frames(long(net_quiet_limit * 60) + 2);
    ASSERT_EQ(net_msg, msg("net_lost"));
    ASSERT_EQ(net_state, NetState::over);
    // One millisecond would beat any real time, so the result would change if this frame were
    // still read.
    headless_loop_send(end, finish(1, 99));
    frames(1);
    EXPECT_FALSE(rival.finished);
    EXPECT_EQ(net_result, NetResult::undecided);
    net_finish(60000, 100);
    EXPECT_EQ(net_result, NetResult::won);
    headless_loop_send(end, finish(1, 99));
    frames(1);
    EXPECT_EQ(net_result, NetResult::won) << "nor after this machine's finish";
    EXPECT_EQ(net_msg, msg("net_lost"));
}

TEST_F(NetTest, ASecondCallerDuringTheDuelIsTurnedAway) {
    const int end = host_racing();
    const int intruder = headless_loop_dial(net_port);
    // The dial itself succeeds; the caller is turned away when the game next runs a frame.
    ASSERT_GE(intruder, 0);
    frames(1);
    EXPECT_FALSE(headless_loop_open(intruder));
    EXPECT_TRUE(headless_loop_open(end));
    EXPECT_EQ(net_state, NetState::racing);
    // At one STATE every fourth frame, eight frames are enough for the peer to get at least one.
    frames(8);
    EXPECT_FALSE(split(headless_loop_take(end)).empty()) << "the duel's peer still gets its STATE";
    // The second caller gets no bytes at all, neither HELLO nor BYE.
    EXPECT_TRUE(split(headless_loop_take(intruder)).empty());
}

TEST_F(NetTest, GreetingRepeatedMidRaceChangesNothing) {
    const int end = join_racing(1, 4);
    // In the lobby these frames would change cup, stage, name and seed, and the version 2 greeting
    // would close the connection. Sent as one batch, they must all be passed over in a single
    // frame.
    headless_loop_send(end, cat({hello(1, 3, 12, 0, 1, "OTHER"), start(5), hello(2, 0, 0, 0, 0, "X"), ready()}));
    frames(1);
    EXPECT_EQ(net_state, NetState::racing);
    EXPECT_EQ(run.cup, 1);
    EXPECT_EQ(net_stage, 4);
    EXPECT_EQ(net_name, "HOST");
    EXPECT_EQ(net_seed, 4242);
    EXPECT_TRUE(headless_loop_open(end));
}

TEST_F(NetTest, LeavingCloses) {
    const int end = host_racing();
    net_close();
    EXPECT_EQ(net_state, NetState::idle);
    // host_racing has already taken the earlier frames, so the BYE from net_close stands alone.
    EXPECT_EQ(types(split(headless_loop_take(end))), std::vector<int>{6});
    EXPECT_FALSE(headless_loop_open(end));
    EXPECT_EQ(net_sock, -1);
    EXPECT_EQ(net_peer, -1);
    // Hosting again after a duel: the same port is free again.
    EXPECT_TRUE(net_host_start());
}

TEST_F(NetTest, ADripOfBytesMidRaceIsSilence) {
    const int end = host_racing();
    const Bytes st = state(1000, 0, 100, 0, 0);
    size_t sent = 0;
    for (long f = 0; f < long(net_quiet_limit * 60) + 10; ++f) {
        // Only a complete frame counts as a sign of life. The bytes go out at frames 0, 60, 120
        // and so on, so the 13 of this STATE would take until frame 720.
        if (f % 60 == 0 && sent < st.size()) headless_loop_send(end, {st[sent++]});  // a byte a second
        frames(1);
    }
    // Guards the test itself: with a quiet limit of about twelve seconds the frame would be
    // completed and the peer would no longer be silent.
    EXPECT_LT(sent, st.size());
    EXPECT_EQ(net_state, NetState::over);
    EXPECT_EQ(net_msg, msg("net_lost"));
    EXPECT_FALSE(rival.active);
}

TEST_F(NetTest, BackDuringTheRaceLeavesAndSaysGoodbye) {
    const int end = host_racing();
    std::vector<ScriptEvent> ev;
    std::string err;
    // The key is set for the frame after the current one, so it falls within the four frames run
    // below.
    ASSERT_TRUE(headless_parse_script(std::to_string(platform_frame_index() + 1) + " tap ESC\n", ev, err)) << err;
    headless_set_script(ev);
    frames(4);
    EXPECT_EQ(screen_current_name(), std::string("title"));
    EXPECT_EQ(net_state, NetState::idle);
    // STATE frames may still come before it, so only the last frame sent has to be BYE.
    EXPECT_EQ(types(split(headless_loop_take(end))).back(), 6);
    EXPECT_FALSE(headless_loop_open(end));
}
