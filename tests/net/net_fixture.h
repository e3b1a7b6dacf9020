// A started headless game whose LAN talks to a peer the test plays by hand: frames are
// built and read here from the wire format alone, not with the game's own code.
#pragma once
#include <gtest/gtest.h>

#include "game_fixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "game/frame.h"
#include "net/net.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "present/lang.h"
#include "traffic/chase.h"

using Bytes = std::vector<uint8_t>;

struct WireFrame {
    int type = 0;
    Bytes payload;
};

inline void le16(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}
inline void le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}
inline uint32_t rd32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline int rd16s(const Bytes& b, size_t at) { return int16_t(uint16_t(b[at] | b[at + 1] << 8)); }

// One frame: u16 length (type byte and payload), u8 type, payload.
inline Bytes wire(int type, const Bytes& payload = {}) {
    Bytes b;
    le16(b, unsigned(payload.size() + 1));
    b.push_back(uint8_t(type));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}
inline Bytes hello(int version, int cup, int stage, int veh, uint32_t seed, const std::string& name) {
    Bytes p{uint8_t(version), uint8_t(cup), uint8_t(stage), uint8_t(veh)};
    le32(p, seed);
    p.push_back(uint8_t(name.size()));
    p.insert(p.end(), name.begin(), name.end());
    return wire(1, p);
}
inline Bytes ready() { return wire(2); }
inline Bytes start(uint32_t seed) {
    Bytes p;
    le32(p, seed);
    return wire(3, p);
}
inline Bytes state(uint32_t pos, int lateral, unsigned kmh, int frame, int flags) {
    Bytes p;
    le32(p, pos);
    le16(p, unsigned(lateral) & 0xFFFF);
    le16(p, kmh);
    p.push_back(uint8_t(frame));
    p.push_back(uint8_t(flags));
    return wire(4, p);
}
inline Bytes finish(uint32_t ms, uint32_t score) {
    Bytes p;
    le32(p, ms);
    le32(p, score);
    return wire(5, p);
}
inline Bytes bye() { return wire(6); }
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// Whole frames of a byte stream from the game; a cut-off tail is left out.
inline std::vector<WireFrame> split(const Bytes& b) {
    std::vector<WireFrame> out;
    size_t at = 0;
    while (b.size() - at >= 2) {
        const size_t n = size_t(b[at] | b[at + 1] << 8);
        if (n < 1 || b.size() - at < 2 + n) break;
        out.push_back({b[at + 2], Bytes(b.begin() + long(at + 3), b.begin() + long(at + 2 + n))});
        at += 2 + n;
    }
    return out;
}
inline std::vector<int> types(const std::vector<WireFrame>& f) {
    std::vector<int> t;
    for (const WireFrame& w : f) t.push_back(w.type);
    return t;
}

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.start("net"));
        headless_tcp_loopback(true);
    }
    void TearDown() override {
        game.stop();
        headless_tcp_loopback(false);
    }
    FreshGame game;
    static void frames(long n) { game_run_frames(n); }
    static std::string msg(const char* key) { return L(key); }

    // The game hosts and the test's peer arrives; the peer end, after one frame.
    int host_and_arrive() {
        EXPECT_TRUE(net_host_start());
        const int end = headless_loop_dial(net_port);
        EXPECT_GE(end, 0);
        frames(1);
        return end;
    }
    // The game hosts, the peer greets: both race. The game's frames so far are taken.
    int host_racing(const std::string& name = "PEER") {
        const int end = host_and_arrive();
        headless_loop_send(end, cat({hello(1, 0, 0, 2, 77, name), ready()}));
        frames(2);
        EXPECT_EQ(net_state, NetState::racing);
        headless_loop_take(end);
        return end;
    }
    // The game joins, the peer hosts at cup c, stage st: both race.
    int join_racing(int c = 0, int st = 0) {
        headless_loop_listen(net_port);
        EXPECT_TRUE(net_join("10.0.0.2"));
        frames(1);
        const int end = headless_loop_accepted();
        headless_loop_send(end, hello(1, c, st, 1, 4242, "HOST"));
        frames(1);
        headless_loop_send(end, start(4242));
        frames(2);
        EXPECT_EQ(net_state, NetState::racing);
        headless_loop_take(end);
        return end;
    }
};
