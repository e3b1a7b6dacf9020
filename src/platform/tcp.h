// TCP for the LAN duel: non-blocking IPv4 sockets, polled once a frame on the game thread.
// No call here waits: a connection attempt, an accepted client, data and a closed
// connection all come back as events from tcp_poll. Both backends implement this; the
// SDL one on POSIX sockets, the headless one on the same sockets or, for tests, on an
// in-process loopback (platform/headless.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class TcpEventKind {
    accepted,        // a client connected to a listening socket: sock is the new socket
    connected,       // a connection attempt of tcp_connect succeeded
    connect_failed,  // it failed: refused, unreachable, not an IPv4 address
    data,            // bytes arrived on sock
    closed,          // the other side closed sock, or it broke; no more events for it
};

struct TcpEvent {
    TcpEventKind kind = TcpEventKind::data;
    int sock = -1;              // the socket concerned (accepted: the new client socket)
    int listener = -1;          // accepted: the listening socket it came in on
    std::vector<uint8_t> data;  // data: the bytes, at most tcp_read_cap
};

// Bytes taken from one socket per poll: a peer that floods is read no faster, and the
// rest waits in the system's buffer (which throttles the sender).
constexpr size_t tcp_read_cap = 16384;
// Bytes a socket may hold unsent (the other side does not read) before it counts as
// broken and reports closed.
constexpr size_t tcp_send_cap = 65536;

// A socket listening on every IPv4 address at port (0: any free port, see
// tcp_local_port); -1 when the port is taken or no socket can be made.
int tcp_listen(int port);
// Starts connecting to ipv4 ("192.168.1.20", dotted digits only, no name lookup) at port
// and returns the socket at once; the outcome is a connected or connect_failed event. -1
// only when no socket can be made.
int tcp_connect(const std::string& ipv4, int port);
// Queues bytes on a connected socket. False when it is not connected (yet) or broken.
bool tcp_send(int sock, std::span<const uint8_t> bytes);
// Closes a socket of either kind; bytes already sent still go out. Unknown ids are ignored.
void tcp_close(int sock);
// Appends the events since the last poll to out.
void tcp_poll(std::vector<TcpEvent>& out);
// The local port a socket is bound to, -1 if unknown.
int tcp_local_port(int sock);
