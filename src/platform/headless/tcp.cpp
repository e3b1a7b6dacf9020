// The headless backend's TCP: real POSIX sockets, or an in-process loopback whose other
// ends a test holds (headless.h).
#include <algorithm>
#include <deque>
#include <map>

#include "platform/headless.h"
#include "platform/tcp.h"
#include "platform/tcp_posix.h"

namespace {

// One loopback connection: the game's socket and the test's end.
struct Conn {
    int game = -1;             // the game's socket id
    bool game_open = true;     // the game has not closed its socket
    bool test_open = true;     // the test has not closed its end
    bool close_told = false;   // the game was told about the test's close
    std::vector<uint8_t> to_game, to_test;
};

// A dialling socket has no Conn: its failure is still queued, or its port stays silent.
enum class Kind { listener, dialling, open };
struct GameSock {
    Kind kind = Kind::open;
    int port = 0;   // listener: its port
    int conn = -1;  // open or dialling: index into conns (-1 dialling into silence)
};

bool loopback = false;
int next_id = 1000;  // loopback socket ids, far from the real descriptors in a test
std::map<int, GameSock> game_socks;
// The index is the end number the test holds, so entries stay in place until loop_reset, even
// after both sides have closed.
std::vector<Conn> conns;
std::map<int, bool> test_ports;  // port -> answers
// Connection events wait here for the next tcp_poll; data and closes are worked out from conns
// instead.
std::deque<TcpEvent> pending;
int last_accepted = -1;

// next_id is left running, so socket ids from before a reset are not handed out again right after
// it.
void loop_reset() {
    game_socks.clear();
    conns.clear();
    test_ports.clear();
    pending.clear();
    last_accepted = -1;
}

Conn conn_new(int game) {
    Conn c;
    c.game = game;
    return c;
}

// Gives nullptr for an unknown end. The pointer holds only until conns grows, as push_back may
// move the elements.
Conn* conn_of(int end) { return end >= 0 && end < int(conns.size()) ? &conns[size_t(end)] : nullptr; }

Conn* conn_of_game(int sock) {
    const auto it = game_socks.find(sock);
    return it == game_socks.end() || it->second.kind != Kind::open ? nullptr : conn_of(it->second.conn);
}

// Ports the test listens on and the game's own listeners share one space.
bool port_in_use(int port) {
    if (test_ports.count(port)) return true;
    return std::any_of(game_socks.begin(), game_socks.end(),
                       [&](const auto& g) { return g.second.kind == Kind::listener && g.second.port == port; });
}

}  // namespace

void headless_tcp_loopback(bool on) {
    loopback = on;
    // Switching in either direction drops all loopback sockets, ports and queued events.
    loop_reset();
}

// With answer true a connect to the port succeeds; with false it gets no event at all. A port not
// listed here refuses.
void headless_loop_listen(int port, bool answer) { test_ports[port] = answer; }

int headless_loop_accepted() { return last_accepted; }

// Dials the game's listener on this port: the new socket is open at once, and the accepted event
// names both it and the listener. Returns the test's end, or -1 when nobody listens.
int headless_loop_dial(int port) {
    for (const auto& [sock, g] : game_socks) {
        if (g.kind != Kind::listener || g.port != port) continue;
        const int id = next_id++;
        conns.push_back(conn_new(id));
        game_socks[id] = GameSock{Kind::open, 0, int(conns.size()) - 1};
        pending.push_back({TcpEventKind::accepted, id, sock, {}});
        return int(conns.size()) - 1;
    }
    return -1;
}

void headless_loop_send(int end, const std::vector<uint8_t>& bytes) {
    Conn* c = conn_of(end);
    // Bytes sent after either side has closed are dropped.
    if (c && c->test_open && c->game_open) c->to_game.insert(c->to_game.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> headless_loop_take(int end) {
    Conn* c = conn_of(end);
    if (!c) return {};
    std::vector<uint8_t> out;
    // The swap empties the buffer, so bytes are handed out once. They can still be taken after a
    // close.
    out.swap(c->to_test);
    return out;
}

void headless_loop_close(int end) {
    // Only marks the end as closed; tcp_poll delivers the bytes still waiting before it reports
    // the close.
    if (Conn* c = conn_of(end)) c->test_open = false;
}

bool headless_loop_open(int end) {
    const Conn* c = conn_of(end);
    return c && c->game_open;
}

int tcp_listen(int port) {
    if (!loopback) return tcp_posix_listen(port);
    if (port < 0 || port > 65535 || port_in_use(port)) return -1;
    const int id = next_id++;
    game_socks[id] = GameSock{Kind::listener, port, -1};
    return id;
}

int tcp_connect(const std::string& ipv4, int port) {
    if (!loopback) return tcp_posix_connect(ipv4, port);
    const int id = next_id++;
    // This stays as it is for a port that does not answer: the socket exists, but no event
    // follows.
    GameSock g{Kind::dialling, 0, -1};
    const auto it = test_ports.find(port);
    if (it == test_ports.end()) {
        pending.push_back({TcpEventKind::connect_failed, id, -1, {}});
    } else if (it->second) {
        conns.push_back(conn_new(id));
        g = GameSock{Kind::open, 0, int(conns.size()) - 1};
        // Remembered so that the test can ask headless_loop_accepted for its end of this
        // connection.
        last_accepted = g.conn;
        pending.push_back({TcpEventKind::connected, id, -1, {}});
    }
    game_socks[id] = g;
    return id;
}

bool tcp_send(int sock, std::span<const uint8_t> bytes) {
    if (!loopback) return tcp_posix_send(sock, bytes);
    Conn* c = conn_of_game(sock);
    // Connected only once the game has been told so, as with a real socket.
    const bool told = std::none_of(pending.begin(), pending.end(), [&](const TcpEvent& e) {
        return e.sock == sock && e.kind == TcpEventKind::connected;
    });
    // The Conn is open from tcp_connect on, but a send fails until tcp_poll has handed out the
    // connected event.
    if (!c || !c->test_open || !told) return false;
    c->to_test.insert(c->to_test.end(), bytes.begin(), bytes.end());
    return true;
}

void tcp_close(int sock) {
    if (!loopback) return tcp_posix_close(sock);
    // Has to come before the erase, because conn_of_game finds the connection through the socket's
    // entry.
    if (Conn* c = conn_of_game(sock)) c->game_open = false;
    game_socks.erase(sock);
    // Events still queued for the socket go too, so the game hears nothing more about an id it has
    // closed.
    std::erase_if(pending, [&](const TcpEvent& e) { return e.sock == sock; });
}

void tcp_poll(std::vector<TcpEvent>& out) {
    if (!loopback) return tcp_posix_poll(out);
    // Emptied before the data loop, so a connection is announced ahead of its first bytes, even
    // within one poll.
    while (!pending.empty()) {
        out.push_back(std::move(pending.front()));
        pending.pop_front();
    }
    for (Conn& c : conns) {
        if (!c.game_open || !game_socks.count(c.game)) continue;
        if (!c.to_game.empty()) {
            // Each connection yields at most tcp_read_cap bytes per poll: two and a half times
            // that amount takes three polls.
            const size_t n = std::min(c.to_game.size(), tcp_read_cap);
            TcpEvent ev{TcpEventKind::data, c.game, -1, {}};
            ev.data.assign(c.to_game.begin(), c.to_game.begin() + long(n));
            c.to_game.erase(c.to_game.begin(), c.to_game.begin() + long(n));
            out.push_back(std::move(ev));
        }
        // The close waits until the last bytes are out, and may follow them in the same poll.
        // close_told keeps it from being repeated.
        if (!c.test_open && c.to_game.empty() && !c.close_told) {
            c.close_told = true;
            out.push_back({TcpEventKind::closed, c.game, -1, {}});
        }
    }
}

int tcp_local_port(int sock) {
    if (!loopback) return tcp_posix_local_port(sock);
    const auto it = game_socks.find(sock);
    // Only listeners have a port here; connected and unknown sockets give -1.
    return it != game_socks.end() && it->second.kind == Kind::listener ? it->second.port : -1;
}
