// The duel over real sockets on 127.0.0.1: a client that stays silent, one that drips a
// byte a second, one that floods, a second one during a duel, and dials that fail.
#include "net_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/tcp.h"

namespace {

// A plain blocking client of the test's own, with bounded waits.
struct Client {
    int fd = -1;
    bool eof = false;
    Bytes got;

    explicit Client(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Client() {
        if (fd >= 0) ::close(fd);
    }
    bool send(const Bytes& b) const { return fd >= 0 && ::send(fd, b.data(), b.size(), MSG_NOSIGNAL) == ssize_t(b.size()); }
    // Takes what has arrived, waiting up to ms for the first byte.
    void read(int ms = 0) {
        pollfd p{fd, POLLIN, 0};
        while (fd >= 0 && !eof && ::poll(&p, 1, ms) > 0) {
            uint8_t buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                eof = true;
                break;
            }
            got.insert(got.end(), buf, buf + n);
            ms = 0;
        }
    }
};

// Runs frames, pausing a moment each time so that the system can move the bytes.
void frames_real(long n) {
    for (long i = 0; i < n; ++i) {
        game_run_frames(1);
        if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Frames until cond holds, at most n; whether it did.
template <class F>
bool frames_until(long n, F cond) {
    for (long i = 0; i < n; ++i) {
        if (cond()) return true;
        game_run_frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return cond();
}

class NetSocketTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        headless_tcp_loopback(false);
    }
    // Hosts on a free port of this machine; the port.
    int host() {
        net_tcp_port = 0;
        EXPECT_TRUE(net_host_start());
        return tcp_local_port(net_sock);
    }
    // A client that has arrived and been greeted by the host.
    static void arrive(Client& c) {
        ASSERT_GE(c.fd, 0);
        ASSERT_TRUE(frames_until(200, [] { return net_peer >= 0; }));
        c.read(500);
        ASSERT_FALSE(split(c.got).empty());
        EXPECT_EQ(split(c.got)[0].type, 1);
    }
};

// A port with nobody behind it: bound for a moment, then given back.
int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace

TEST_F(NetSocketTest, SilentClientIsDroppedAndTheNextIsGreeted) {
    const int port = host();
    Client silent(port);
    arrive(silent);
    frames_real(long(net_greet_limit * 60) + 2);
    silent.read(500);
    EXPECT_TRUE(silent.eof);
    EXPECT_EQ(types(split(silent.got)).back(), 6) << "told goodbye";
    EXPECT_EQ(net_state, NetState::hosting);
    EXPECT_EQ(net_msg, msg("net_waiting"));
    Client next(port);
    arrive(next);
}

TEST_F(NetSocketTest, SlowDripNeverCompletesTheGreeting) {
    const int port = host();
    Client drip(port);
    arrive(drip);
    const Bytes h = hello(1, 0, 0, 0, 0, "SLOWPOKE");
    size_t sent = 0;
    for (long f = 0; f < long(net_greet_limit * 60) + 30 && !drip.eof; ++f) {
        if (f % 60 == 0 && sent < h.size()) drip.send({h[sent++]});  // one byte a second
        game_run_frames(1);
        if (f % 20 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        drip.read();
    }
    drip.read(500);
    EXPECT_TRUE(drip.eof);
    EXPECT_LT(sent, h.size());
    EXPECT_EQ(net_state, NetState::hosting);
    EXPECT_EQ(net_peer, -1);
}

TEST_F(NetSocketTest, OversizeFrameDropsTheClientAndTheBufferStaysBounded) {
    const int port = host();
    Client flood(port);
    arrive(flood);
    Bytes junk(64 * 1024, 0x41);
    junk[0] = 0x60;  // length 0xEA60: no frame of this game is that long
    junk[1] = 0xEA;
    junk[2] = 4;
    flood.send(junk);
    ASSERT_TRUE(frames_until(300, [] { return net_peer < 0; }));
    EXPECT_EQ(net_rx.size(), net_rx_start_size);
    EXPECT_EQ(net_rx_len, 0u);
    EXPECT_EQ(net_state, NetState::hosting);
    flood.read(500);
    for (int i = 0; i < 50 && !flood.eof; ++i) flood.read(20);
    EXPECT_TRUE(flood.eof);
}

TEST_F(NetSocketTest, SecondClientDuringTheDuelIsTurnedAway) {
    const int port = host();
    Client guest(port);
    arrive(guest);
    guest.send(cat({hello(1, 0, 0, 1, 0, "GUEST"), ready()}));
    ASSERT_TRUE(frames_until(200, [] { return net_state == NetState::racing; }));
    Client second(port);
    ASSERT_GE(second.fd, 0);  // the system completes the handshake; the game then hangs up
    frames_real(30);
    second.read(500);
    EXPECT_TRUE(second.eof);
    EXPECT_TRUE(second.got.empty());
    EXPECT_EQ(net_state, NetState::racing);
    guest.got.clear();
    frames_real(40);
    guest.read(200);
    EXPECT_FALSE(guest.eof);
    EXPECT_FALSE(split(guest.got).empty()) << "the duel goes on";
}

TEST_F(NetSocketTest, DialsThatFail) {
    for (const std::string ip : {"127.0.0.1", "999.1.1.1", "1.2.3"}) {
        SCOPED_TRACE(ip);
        net_tcp_port = free_port();
        ASSERT_TRUE(net_join(ip));
        EXPECT_TRUE(frames_until(200, [] { return net_state == NetState::idle; }));
        EXPECT_EQ(net_msg, msg("net_err_connect"));
    }
}

TEST_F(NetSocketTest, ASecondGameOnThisMachineCannotHost) {
    const int port = host();
    net_tcp_port = port;
    // A second listener on the same port (a second game on this machine) is refused.
    EXPECT_LT(tcp_listen(port), 0);
}
