// The attacks that wore down the service's old HTTP edge, repeated against a running
// dashvane-board on 127.0.0.1 (started here on SQLite with its default limits), with
// what each did: resident memory through 1 GB of header lines, probes answered during
// 100 and 1,000 slow connections, a signed report after 30 junk posts, ill-formed UTF-8
// names, a declared 100 MB body. Bounded: a minute or so, loopback only.
//
//   attack_board [--header-mb N] [--slow-seconds S]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board_process.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string key = "attack-board-key";

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

long rss_kb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int dial(int port, const std::string& from) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in src{}, dst{};
    src.sin_family = dst.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &src.sin_addr);
    dst.sin_port = htons(uint16_t(port));
    dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool send_all(int fd, const std::string& s) {
    for (size_t at = 0; at < s.size();) {
        const ssize_t n = send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// The status of the answer on fd within ms, 0 for none.
int answer(int fd, int ms) {
    std::string got;
    char buf[4096];
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (got.find("\r\n") == std::string::npos) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, size_t(n));
    }
    return got.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(got.c_str() + 9) : 0;
}

int exchange(int port, const std::string& from, const std::string& req, int ms = 5000) {
    const int fd = dial(port, from);
    if (fd < 0) return 0;
    send_all(fd, req);
    const int st = answer(fd, ms);
    close(fd);
    return st;
}

std::string sha1_hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), md, &len, EVP_sha1(), nullptr);
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        static constexpr char hex[] = "0123456789abcdef";
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

// A report signed with the service's key; name_form is the name as the form carries it.
std::string post(const std::string& name_raw, const std::string& name_form, int score) {
    const std::string payload = "1|" + name_raw + "|" + std::to_string(score) + "|2|3|0.2.0|47";
    const std::string body = "cup=1&name=" + name_form + "&score=" + std::to_string(score) +
                             "&goal=2&veh=3&version=0.2.0&build=47&sig=" + sha1_hex(payload + "|" + key);
    return "POST /board?action=submit HTTP/1.1\r\nHost: b\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string probe = "GET /board?action=top&cup=0&version=0.2.0 HTTP/1.1\r\nHost: b\r\nConnection: close\r\n\r\n";

void header_bomb(BoardProcess& b, long megabytes) {
    const long before = rss_kb(b.pid);
    std::atomic<long long> sent{0};
    std::atomic<long> peak{before}, connections{0};
    const long long goal = megabytes << 20;
    const auto t0 = Clock::now();
    std::vector<std::thread> th;
    for (int t = 0; t < 8; ++t)
        th.emplace_back([&, t] {
            const std::string from = "127.0.2." + std::to_string(t + 1);
            const std::string line = "X-Bomb: " + std::string(1000, 'b') + "\r\n";
            std::string chunk;
            while (chunk.size() < 64 * 1024) chunk += line;
            while (sent < goal) {
                const int fd = dial(b.port, from);
                if (fd < 0) continue;
                ++connections;
                send_all(fd, "GET / HTTP/1.1\r\nHost: b\r\n");
                // Header lines until the service stops taking them.
                while (sent < goal && send_all(fd, chunk)) sent += (long long)chunk.size();
                close(fd);
            }
        });
    std::thread watch([&] {
        while (sent < goal) {
            peak = std::max(peak.load(), rss_kb(b.pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (auto& t : th) t.join();
    watch.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("header lines: %lld MB sent in %.1f s over %ld connections; resident %ld kB before, peak %ld kB, "
                "%ld kB after; probe answered %d\n",
                sent.load() >> 20, ms_since(t0) / 1000, connections.load(), before, peak.load(), rss_kb(b.pid),
                exchange(b.port, "127.0.0.1", probe));
}

// n connections that each send one header line every 2 s (and come back when cut off),
// from as many addresses as the per-address cap asks; probes every 500 ms meanwhile.
void slowloris(BoardProcess& b, int n, double seconds) {
    std::atomic<bool> stop{false};
    std::atomic<int> open{0}, refused{0};
    std::vector<std::thread> th;
    const int per_thread = 50;
    for (int t = 0; t * per_thread < n; ++t)
        th.emplace_back([&, t] {
            std::vector<int> fds;
            const int mine = std::min(per_thread, n - t * per_thread);
            const auto addr = [&](int i) {
                const int k = t * per_thread + i;
                return "127.0.4." + std::to_string(1 + k / 25);  // 25 per address, under the cap of 32
            };
            for (int i = 0; i < mine; ++i) fds.push_back(-1);
            while (!stop) {
                for (int i = 0; i < mine && !stop; ++i) {
                    if (fds[size_t(i)] >= 0 && !send_all(fds[size_t(i)], "X-Slow: 1\r\n")) {
                        close(fds[size_t(i)]);
                        fds[size_t(i)] = -1;
                        --open;
                    }
                    if (fds[size_t(i)] < 0) {
                        fds[size_t(i)] = dial(b.port, addr(i));
                        if (fds[size_t(i)] >= 0 && send_all(fds[size_t(i)], "GET / HTTP/1.1\r\nHost: b\r\n")) ++open;
                        else ++refused;
                    }
                }
                for (int k = 0; k < 20 && !stop; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            for (int fd : fds)
                if (fd >= 0) close(fd);
        });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int asked = 0, answered = 0;
    double worst = 0;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        const auto t0 = Clock::now();
        const int st = exchange(b.port, "127.0.0.1", probe, 1000);
        ++asked;
        if (st == 200) {
            ++answered;
            worst = std::max(worst, ms_since(t0));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const int held = open.load();
    stop = true;
    for (auto& t : th) t.join();
    std::printf("%d slow connections (%d open at the end) for %.0f s: %d of %d probes answered within 1 s, the "
                "slowest in %.1f ms; resident %ld kB\n",
                n, held, seconds, answered, asked, worst, rss_kb(b.pid));
}

}  // namespace

int main(int argc, char** argv) {
    long header_mb = 1024;
    double slow_seconds = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--header-mb") header_mb = std::clamp(std::atol(argv[i + 1]), 1L, 4096L);
        else if (a == "--slow-seconds") slow_seconds = std::clamp(std::atof(argv[i + 1]), 2.0, 120.0);
    }
    char tmpl[] = "/tmp/dv_attack_board_XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = std::string(tmpl) + "/";
    BoardProcess b;
    if (!b.start(dir, dir + "board.sqlite", key)) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }
    header_bomb(b, header_mb);
    slowloris(b, 100, slow_seconds);
    slowloris(b, 1000, slow_seconds);

    // Thirty junk posts, then the genuine report from the same address.
    int junk_codes[3] = {};
    for (int i = 0; i < 30; ++i) {
        std::string req = post("ANN", "ANN", 100 + i);
        req.replace(req.find("sig=") + 4, 4, "0000");  // a forgery
        const int st = exchange(b.port, "127.0.0.5", req);
        junk_codes[st == 403 ? 0 : st == 429 ? 1 : 2]++;
    }
    std::printf("30 forged posts from one address: %d answered 403, %d 429, %d other; then its signed report: %d\n",
                junk_codes[0], junk_codes[1], junk_codes[2], exchange(b.port, "127.0.0.5", post("ANN", "ANN", 4242)));

    struct Name {
        const char* what;
        std::string raw, form;
    };
    const Name names[] = {{"overlong %E0%80%AF", "A\xE0\x80\xAF", "A%E0%80%AF"},
                          {"surrogate %ED%A0%80", "A\xED\xA0\x80", "A%ED%A0%80"},
                          {"above U+10FFFF %F4%90%80%80", "A\xF4\x90\x80\x80", "A%F4%90%80%80"}};
    for (const Name& n : names)
        std::printf("name with %s, correctly signed: %d\n", n.what, exchange(b.port, "127.0.0.6", post(n.raw, n.form, 7)));

    const int fd = dial(b.port, "127.0.0.7");
    const auto t0 = Clock::now();
    send_all(fd, "POST /board?action=submit HTTP/1.1\r\nHost: b\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: 100000000\r\n\r\n");
    const int st = answer(fd, 10000);
    std::printf("declared Content-Length of 100 MB: %d after %.1f ms\n", st, ms_since(t0));
    close(fd);
    b.stop();
    std::string check = board_check(dir + "board.sqlite");
    for (char& c : check)
        if (c == '\n') c = ' ';
    std::printf("database afterwards: %s\n", check.c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
