// TCP on POSIX sockets: every socket non-blocking, one poll() with no timeout per frame.
#include "platform/tcp_posix.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace {

// Keeps one table of non-blocking sockets keyed by descriptor and turns their state changes into
// events. Listening and connecting register an entry; the poll later moves a dialling entry to
// open, or marks an entry gone after its last event. Sending tries the system at once and keeps
// the remainder in the entry for later polls to drain. Connection failures found outside the poll
// are stored as flags and become events at the next one. A gone entry still holds its descriptor
// until the close call releases it.
enum class Kind { listener, dialling, open };

struct Sock {
    Kind kind = Kind::open;
    bool failed = false;          // dialling: the attempt is already known to fail
    bool just_connected = false;  // dialling: connect() finished at once
    bool broken = false;          // open: report closed at the next poll
    bool gone = false;            // closed was reported; nothing more to say
    std::vector<uint8_t> out;     // bytes the system has not taken yet
};

std::map<int, Sock> socks;

int new_socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

void no_delay(int fd) {
    // Small frames 15 times a second: waiting to fill a packet only adds lag.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Writes what the system takes; false when the connection broke.
bool flush(int fd, Sock& s) {
    while (!s.out.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(fd, s.out.data(), s.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            // A partial write drops only the front: of 1000 bytes with 600 taken, 400 stay queued
            // in order and are tried next.
            s.out.erase(s.out.begin(), s.out.begin() + n);
            continue;
        }
        // A full system buffer is no failure: the rest stays in out, which makes the poll ask for
        // POLLOUT.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
    return true;
}

void read_open(int fd, Sock& s, std::vector<TcpEvent>& out) {
    TcpEvent ev{TcpEventKind::data, fd, -1, {}};
    uint8_t buf[4096];
    bool closed = false;
    while (ev.data.size() < tcp_read_cap) {
        // Shrinks the last read so the event never passes the cap: with 15000 bytes gathered, at
        // most 1384 more are taken.
        const size_t want = std::min(sizeof buf, tcp_read_cap - ev.data.size());
        const ssize_t n = ::recv(fd, buf, want, 0);
        if (n > 0) {
            ev.data.insert(ev.data.end(), buf, buf + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        closed = true;  // 0: orderly close; < 0: reset or another failure
        break;
    }
    // Data goes out ahead of closed, so the peer's last bytes are not lost behind the final event.
    if (!ev.data.empty()) out.push_back(std::move(ev));
    if (closed) {
        s.gone = true;
        out.push_back({TcpEventKind::closed, fd, -1, {}});
    }
}

void accept_all(int fd, std::vector<TcpEvent>& out) {
    // Several clients may be waiting behind one readiness report, so accept until the system has
    // none left.
    for (;;) {
        const int c = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) {
            if (errno == EINTR) continue;
            return;  // EAGAIN, or a client that gave up before we took it
        }
        no_delay(c);
        // A default entry is already open, so the caller can send on it as soon as it sees the
        // event.
        socks[c] = Sock{};
        out.push_back({TcpEventKind::accepted, c, fd, {}});
    }
}

}  // namespace

int tcp_posix_listen(int port) {
    if (port < 0 || port > 65535) return -1;
    const int fd = new_socket();
    if (fd < 0) return -1;
    // A restarted game may listen again at once; a second game still cannot.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // Until the entry is stored below, only this function knows the descriptor, so a failure must
    // close it here.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    Sock l;
    l.kind = Kind::listener;
    socks[fd] = std::move(l);
    return fd;
}

int tcp_posix_connect(const std::string& ipv4, int port) {
    const int fd = new_socket();
    if (fd < 0) return -1;
    Sock s;
    s.kind = Kind::dialling;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(std::clamp(port, 0, 65535)));
    // Dotted digits only: a name would need a lookup, which waits.
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, ipv4.c_str(), &a.sin_addr) != 1) {
        // The failure is only noted: the caller still gets a socket id, and connect_failed follows
        // at the next poll.
        s.failed = true;
    } else {
        no_delay(fd);
        const int r = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // EINPROGRESS is the usual answer, and after EINTR the attempt also goes on in the
        // background; the poll learns the outcome of both.
        if (r == 0) s.just_connected = true;
        else if (errno != EINPROGRESS && errno != EINTR) s.failed = true;
    }
    socks[fd] = std::move(s);
    return fd;
}

bool tcp_posix_send(int sock, std::span<const uint8_t> bytes) {
    const auto it = socks.find(sock);
    if (it == socks.end() || it->second.kind != Kind::open || it->second.broken || it->second.gone) return false;
    Sock& s = it->second;
    // Counted before flushing: 65000 bytes waiting plus 600 new make 65600, over 65536, and break
    // the connection; exactly 65536 still passes.
    if (s.out.size() + bytes.size() > tcp_send_cap) {
        s.broken = true;
        return false;
    }
    s.out.insert(s.out.end(), bytes.begin(), bytes.end());
    if (!flush(sock, s)) {
        s.broken = true;
        return false;
    }
    return true;
}

void tcp_posix_close(int sock) {
    const auto it = socks.find(sock);
    if (it == socks.end()) return;
    if (it->second.kind == Kind::open) {
        flush(sock, it->second);
        // Unread bytes would turn the close into a reset that can overtake what we sent
        // last (the goodbye): take them first, a bounded amount.
        uint8_t buf[4096];
        // At most 16 reads of 4096 bytes, 65536 in all; an empty buffer, end of stream or error
        // stops sooner.
        for (int i = 0; i < 16 && ::recv(sock, buf, sizeof buf, 0) > 0; ++i) {}
        ::shutdown(sock, SHUT_WR);
    }
    ::close(sock);
    // The entry must go with the descriptor, because the system may give the same number to a
    // later socket.
    socks.erase(it);
}

void tcp_posix_poll(std::vector<TcpEvent>& out) {
    std::vector<pollfd> fds;
    fds.reserve(socks.size());
    for (auto& [fd, s] : socks) {
        // A dead connection would otherwise show up as ready again and be reported in every poll.
        if (s.gone) continue;
        if (s.kind == Kind::dialling && (s.failed || s.just_connected)) {
            if (s.failed) {
                s.gone = true;
                out.push_back({TcpEventKind::connect_failed, fd, -1, {}});
            } else {
                s.kind = Kind::open;
                s.just_connected = false;
                out.push_back({TcpEventKind::connected, fd, -1, {}});
            }
            continue;
        }
        if (s.kind == Kind::open && s.broken) {
            s.gone = true;
            out.push_back({TcpEventKind::closed, fd, -1, {}});
            continue;
        }
        short ev = POLLIN;
        // An idle open socket is nearly always writable, so POLLOUT is asked for only while an
        // outcome or queued bytes are pending.
        if (s.kind == Kind::dialling || !s.out.empty()) ev |= POLLOUT;
        fds.push_back({fd, ev, 0});
    }
    if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) return;
    for (const pollfd& p : fds) {
        if (p.revents == 0) continue;
        const auto it = socks.find(p.fd);
        if (it == socks.end()) continue;
        Sock& s = it->second;
        switch (s.kind) {
        case Kind::listener: accept_all(p.fd, out); break;
        case Kind::dialling: {
            int err = 0;
            socklen_t len = sizeof err;
            // A failed attempt can also make the socket writable; SO_ERROR tells the two outcomes
            // apart.
            if (::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            if (err == 0 && (p.revents & POLLOUT)) {
                s.kind = Kind::open;
                out.push_back({TcpEventKind::connected, p.fd, -1, {}});
            } else if (err != 0 || (p.revents & (POLLERR | POLLHUP))) {
                s.gone = true;
                out.push_back({TcpEventKind::connect_failed, p.fd, -1, {}});
            }
            break;
        }
        case Kind::open:
            if ((p.revents & POLLOUT) && !flush(p.fd, s)) s.broken = true;
            // Reads even after a failed flush, so bytes that had already arrived are still
            // delivered before closed.
            if (p.revents & (POLLIN | POLLHUP | POLLERR)) read_open(p.fd, s, out);
            // read_open may have reported closed already; the gone test keeps it from being sent
            // twice.
            if (s.broken && !s.gone) {
                s.gone = true;
                out.push_back({TcpEventKind::closed, p.fd, -1, {}});
            }
            break;
        }
    }
}

int tcp_posix_local_port(int sock) {
    if (!socks.count(sock)) return -1;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len) != 0) return -1;
    return ntohs(a.sin_port);
}
