// Hostile byte streams through the receiver while a duel runs: each ends in a clear
// state, and none crashes, grows the buffer or leaves a half-read frame behind.
#include "net_fixture.h"

#include <cmath>

#include "platform/sys.h"

namespace {

// Plays broken and odd byte streams into the host side of a duel in two ways. cases() lists
// receive events with the result each must give, and HostileStreams hands them straight to
// net_receive in a new race per row, then compares connection, rival and screen. The noise test
// sends seeded random pieces over the loopback instead, so they pass through the frame loop, in
// the lobby as well as mid-race. Both reuse one running game, so each turn ends with net_close
// before the next one hosts.
enum class Outcome { racing, dropped };

struct StreamCase {
    const char* what;
    // Each entry becomes one net_receive call, so where the bytes are cut is part of the case: a
    // frame spread over entries tests that the receiver joins them.
    std::vector<Bytes> events;  // receive events, in order
    Outcome outcome;
    bool rival_active = false;
    double rival_pos = 0, rival_x = 0;  // checked when the rival is active
};

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::vector<Bytes> one_by_one(const Bytes& b) {
    std::vector<Bytes> out;
    // The braces make a vector holding the one byte c; round brackets would make c zero bytes.
    for (uint8_t c : b) out.push_back({c});
    return out;
}

std::vector<StreamCase> cases() {
    // On the wire the position is in hundredths and the lateral offset in thousandths: 123456
    // becomes 1234.56 and -500 becomes -0.5. The whole frame is 13 bytes, 2 of length, 1 of type
    // and 10 of payload, so a cut after 7 leaves it incomplete.
    const Bytes st = state(123456, -500, 120, 3, 1);
    // 255 is the most the name's length byte can say. The payload is then 9 + 255 = 264 bytes and
    // the length field 265, which needs its high byte too.
    Bytes huge_hello = hello(1, 0, 0, 0, 0, std::string(255, 'Z'));
    // The length counts the type byte, so zero can't be valid. Text fails on its length as well:
    // "GE" reads as 0x4547, or 17735. Lateral -32768 would be -32.768 and has to come out as -2.5.
    return {
        {"a whole state", {st}, Outcome::racing, true, 1234.56, -0.5},
        {"split after its first byte", {Bytes(st.begin(), st.begin() + 1), Bytes(st.begin() + 1, st.end())},
         Outcome::racing, true, 1234.56, -0.5},
        {"one byte per event", one_by_one(st), Outcome::racing, true, 1234.56, -0.5},
        {"two frames in one event, the second counts", {cat({state(100, 0, 0, 0, 0), st})}, Outcome::racing, true,
         1234.56, -0.5},
        {"half a frame only", {Bytes(st.begin(), st.begin() + 7)}, Outcome::racing, false},
        {"length field zero", {{0, 0, 4}}, Outcome::dropped},
        {"length beyond any frame", {{0xFF, 0xFF, 4, 1, 2, 3}}, Outcome::dropped},
        {"length just past the largest frame", {{uint8_t(net_frame_max + 1), uint8_t((net_frame_max + 1) >> 8), 9}},
         Outcome::dropped},
        {"text, not the protocol", {bytes_of("GET / HTTP/1.1\r\nHost: x\r\n\r\n")}, Outcome::dropped},
        {"state shorter than its fields", {wire(4, {1, 2, 3, 4, 5})}, Outcome::dropped},
        {"finish shorter than its fields", {wire(5, {1, 2, 3})}, Outcome::dropped},
        {"hello whose name length lies", {wire(1, {1, 0, 0, 0, 0, 0, 0, 0, 200, 'A'})}, Outcome::dropped},
        {"a frame after the bad one is not read", {cat({wire(4, {1}), st})}, Outcome::dropped},
        {"unknown types are skipped", {cat({wire(9, {1, 2, 3}), wire(200), st})}, Outcome::racing, true, 1234.56,
         -0.5},
        {"longest hello mid-race: ignored", {cat({huge_hello, st})}, Outcome::racing, true, 1234.56, -0.5},
        {"far out of range", {state(0xFFFFFFFFu, -32768, 65535, 255, 255)}, Outcome::racing, true, 42949672.95, -2.5},
        {"far out the other way", {state(0, 32767, 0, 0, 0)}, Outcome::racing, true, 0, 2.5},
        {"ready and start mid-race restart nothing", {cat({ready(), start(1), st})}, Outcome::racing, true, 1234.56,
         -0.5},
    };
}

}  // namespace

TEST_F(NetTest, HostileStreams) {
    for (const StreamCase& c : cases()) {
        SCOPED_TRACE(c.what);
        const int end = host_racing();
        const int peer = net_peer;
        const Screen* race_screen = screen_current();
        // No frame runs between the events and the checks below, so the rival has not yet been
        // carried on from the position it was sent.
        for (const Bytes& ev : c.events) net_receive(ev);
        EXPECT_LE(net_rx_len, net_rx_start_size);
        EXPECT_EQ(net_rx.size(), net_rx_start_size) << "the buffer never grows";
        if (c.outcome == Outcome::racing) {
            EXPECT_EQ(net_state, NetState::racing);
            EXPECT_EQ(net_peer, peer);
            EXPECT_TRUE(headless_loop_open(end));
        } else {
            EXPECT_EQ(net_state, NetState::over);
            EXPECT_EQ(net_msg, msg("net_lost"));
            EXPECT_EQ(net_peer, -1);
            EXPECT_EQ(net_rx_len, 0u);
            EXPECT_FALSE(headless_loop_open(end));
        }
        // Also shows where reading stopped: if the good state behind a too short one were still
        // read, the rival would be active here.
        EXPECT_EQ(rival.active, c.rival_active);
        if (c.rival_active) {
            EXPECT_NEAR(rival.pos, c.rival_pos, 1e-6);
            EXPECT_DOUBLE_EQ(rival.x, c.rival_x);
            EXPECT_LE(rival.kmh, 999);
            EXPECT_TRUE(std::isfinite(rival.pos));
        }
        EXPECT_EQ(run.mode, RunMode::lan);
        frames(2);
        EXPECT_EQ(screen_current(), race_screen) << "the race was not restarted";
        net_close();
    }
}

// Random bytes in random pieces: whatever they say, the receiver stays bounded and the
// game in a state of the table.
TEST_F(NetTest, RandomNoiseNeverBreaksTheReceiver) {
    rng_seed(99);
    for (int round = 0; round < 40; ++round) {
        const int end = round % 2 ? host_racing() : host_and_arrive();
        // The noise may get the peer dropped, and then there is nobody left to send the rest of
        // the round.
        for (int piece = 0; piece < 30 && net_peer >= 0; ++piece) {
            Bytes b(size_t(rng_int(700)));
            for (uint8_t& x : b) x = uint8_t(rng_int(255));
            // Mostly small lengths and known types, so frames get through to the handlers.
            if (b.size() > 3 && rng_int(1)) {
                // These three bytes are a frame header only if the receiver stands at a frame
                // boundary. After an incomplete frame they are taken as more of its payload.
                b[0] = uint8_t(rng_int(20));
                b[1] = 0;
                b[2] = uint8_t(1 + rng_int(6));
            }
            headless_loop_send(end, b);
            frames(1);
            ASSERT_LE(net_rx_len, net_rx_start_size);
            ASSERT_EQ(net_rx.size(), net_rx_start_size);
            ASSERT_GE(int(net_state), 0);
            ASSERT_LE(int(net_state), 5);
            if (rival.active) {
                ASSERT_TRUE(std::isfinite(rival.pos));
                ASSERT_LE(std::fabs(rival.x), 2.5);
            }
        }
        net_close();
        headless_tcp_loopback(true);
    }
}
