// Load on dashvane-board: concurrent clients posting signed reports and reading lists
// against 1, 2 and 4 instances on one PostgreSQL database and against SQLite, with one
// instance killed (SIGKILL) halfway through every run of several instances; prints
// accepted reports/s, list answers/s and their latencies, and checks that every
// acknowledged report is in the database. Everything runs on 127.0.0.1, bounded in time.
//
//   bench_board [--seconds S] [--reporters N] [--listers N] [--only sqlite|pg1|pg2|pg4]
//
// Each instance trusts 127.0.0.1 as its proxy and every reporter names a client address
// of its own in X-Forwarded-For, as players behind a proxy would be counted.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board_process.h"
#include "pg_server.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string key = "bench-board-key";

std::string sha1_hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), md, &len, EVP_sha1(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

// One keep-alive HTTP/1.1 connection, blocking; it connects again when the service
// closes it or dies.
class Conn {
public:
    explicit Conn(int port) : port_(port) {}
    ~Conn() { drop(); }
    void retarget(int port) {
        drop();
        port_ = port;
    }
    // The status of the answer to req, 0 when there was none.
    int exchange(const std::string& req) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool reused = fd_ >= 0;
            if (!reused && !dial()) return 0;
            if (send_all(req)) {
                const int status = read_answer();
                if (status > 0) return status;
            }
            drop();
            // A kept connection may have been closed by the service just before: once
            // more on a fresh one. A report taken twice is a replay (409), never a loss.
            if (!reused) return 0;
        }
        return 0;
    }

private:
    bool dial() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            drop();
            return false;
        }
        buf_.clear();
        return true;
    }
    void drop() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    bool send_all(const std::string& s) {
        for (size_t at = 0; at < s.size();) {
            const ssize_t n = ::send(fd_, s.data() + at, s.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += size_t(n);
        }
        return true;
    }
    int read_answer() {
        size_t head_end;
        while ((head_end = buf_.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return 0;
        const std::string head = buf_.substr(0, head_end);
        size_t len = 0;
        const size_t cl = head.find("Content-Length: ");
        if (cl != std::string::npos) len = std::strtoul(head.c_str() + cl + 16, nullptr, 10);
        while (buf_.size() < head_end + 4 + len)
            if (!fill()) return 0;
        buf_.erase(0, head_end + 4 + len);
        if (head.find("Connection: close") != std::string::npos) drop();
        return head.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(head.c_str() + 9) : 0;
    }
    bool fill() {
        char tmp[8192];
        const ssize_t n = recv(fd_, tmp, sizeof tmp, 0);
        if (n <= 0) return false;
        buf_.append(tmp, size_t(n));
        return true;
    }

    int port_;
    int fd_ = -1;
    std::string buf_;
};

struct Tally {
    std::mutex mu;
    std::vector<double> report_ms, list_ms;
    std::vector<std::string> acknowledged;  // signatures answered 200
    long refused = 0, failed = 0, lists_bad = 0;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

struct Setup {
    const char* name;
    bool postgres;
    int instances;
};

struct Options {
    double seconds = 6;
    int reporters = 48, listers = 48;
    std::string only;
};

// One run: instances on db, the clients for opt.seconds, a kill halfway when there is
// more than one instance. Prints one line of the table.
bool run(const Setup& s, const std::string& db, const std::string& dir, const Options& opt, PgServer* pg) {
    std::vector<std::unique_ptr<BoardProcess>> boards;
    for (int i = 0; i < s.instances; ++i) {
        boards.push_back(std::make_unique<BoardProcess>());
        if (!boards.back()->start(dir, db, key, {"--rate", "1000000", "--trust-proxy", "127.0.0.1"})) {
            std::fprintf(stderr, "%s: instance %d did not start\n", s.name, i);
            return false;
        }
    }
    std::vector<int> ports;
    for (auto& b : boards) ports.push_back(b->port);
    std::atomic<int> killed{-1};  // the port of the instance killed, once it is
    Tally tally;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(opt.seconds));
    // A client whose instance died goes to the next one, as a proxy would send it.
    const auto port_for = [&](int i) {
        int p = ports[size_t(i) % ports.size()];
        if (p == killed.load()) p = ports[(size_t(i) + 1) % ports.size()];
        return p;
    };
    std::vector<std::thread> clients;
    for (int t = 0; t < opt.reporters; ++t)
        clients.emplace_back([&, t] {
            Conn c(port_for(t));
            int cur = port_for(t);
            std::vector<double> ms;
            std::vector<std::string> acks;
            long refused = 0, failed = 0;
            const std::string xff = "10.7." + std::to_string(t / 250) + "." + std::to_string(t % 250 + 1);
            for (long n = 0; Clock::now() < end; ++n) {
                if (port_for(t) != cur) c.retarget(cur = port_for(t));
                const int cup = int(n % 4), score = int(n % 999999999), goal = int(n % 5), veh = t % 6;
                const std::string name = "B" + std::to_string(t) + "R" + std::to_string(n);
                const std::string payload = std::to_string(cup) + "|" + name + "|" + std::to_string(score) + "|" +
                                            std::to_string(goal) + "|" + std::to_string(veh) + "|0.2.0|47";
                const std::string sig = sha1_hex(payload + "|" + key);
                const std::string body = "cup=" + std::to_string(cup) + "&name=" + name + "&score=" +
                                         std::to_string(score) + "&goal=" + std::to_string(goal) + "&veh=" +
                                         std::to_string(veh) + "&version=0.2.0&build=47&sig=" + sig;
                const std::string req = "POST /board?action=submit HTTP/1.1\r\nHost: b\r\nX-Forwarded-For: " + xff +
                                        "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                        std::to_string(body.size()) + "\r\n\r\n" + body;
                const auto t0 = Clock::now();
                const int status = c.exchange(req);
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (status == 200) acks.push_back(sig);
                else if (status == 0) ++failed;
                else ++refused;
            }
            std::lock_guard lock(tally.mu);
            tally.report_ms.insert(tally.report_ms.end(), ms.begin(), ms.end());
            tally.acknowledged.insert(tally.acknowledged.end(), acks.begin(), acks.end());
            tally.refused += refused;
            tally.failed += failed;
        });
    for (int t = 0; t < opt.listers; ++t)
        clients.emplace_back([&, t] {
            Conn c(port_for(t));
            int cur = port_for(t);
            std::vector<double> ms;
            long bad = 0;
            for (long n = 0; Clock::now() < end; ++n) {
                if (port_for(t) != cur) c.retarget(cur = port_for(t));
                const std::string req = "GET /board?action=top&cup=" + std::to_string((n + t) % 4) +
                                        "&version=0.2.0 HTTP/1.1\r\nHost: b\r\n\r\n";
                const auto t0 = Clock::now();
                const int status = c.exchange(req);
                const double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (status == 200) ms.push_back(took);
                else ++bad;
            }
            std::lock_guard lock(tally.mu);
            tally.list_ms.insert(tally.list_ms.end(), ms.begin(), ms.end());
            tally.lists_bad += bad;
        });
    if (s.instances > 1) {
        std::this_thread::sleep_until(start + (end - start) / 2);
        killed = boards[0]->port;
        boards[0]->stop(SIGKILL);
    }
    for (auto& c : clients) c.join();
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& b : boards) b->stop();

    // Every acknowledged report must be stored.
    size_t lost = 0;
    std::string stored_count = board_check(db);
    if (pg) {
        std::set<std::string> stored;
        const std::string cmd = std::string(DV_PG_BIN) + "/psql -At -h 127.0.0.1 -p " + std::to_string(pg->port()) +
                                " -U board -c 'SELECT sig FROM runs' " + db.substr(db.rfind('/') + 1);
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char line[128];
            while (fgets(line, sizeof line, p)) {
                std::string l = line;
                while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
                stored.insert(l);
            }
            pclose(p);
        }
        for (const std::string& sig : tally.acknowledged) lost += stored.count(sig) == 0;
    } else {
        const size_t at = stored_count.find("runs: ");
        const long long runs = at == std::string::npos ? -1 : std::atoll(stored_count.c_str() + at + 6);
        lost = runs >= (long long)tally.acknowledged.size() ? 0 : tally.acknowledged.size() - size_t(std::max(0LL, runs));
    }
    std::printf("| %-16s | %9.0f | %9.0f | %6.2f | %6.2f | %6.2f | %7.2f | %12zu | %4ld | %4zu |\n", s.name,
                double(tally.acknowledged.size()) / secs, double(tally.list_ms.size()) / secs,
                percentile(tally.report_ms, 0.5), percentile(tally.report_ms, 0.99), percentile(tally.list_ms, 0.5),
                percentile(tally.list_ms, 0.99), tally.acknowledged.size(), tally.failed + tally.lists_bad, lost);
    std::fflush(stdout);
    return lost == 0 && stored_count.find("integrity: ok") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--seconds") opt.seconds = std::clamp(std::atof(argv[i + 1]), 1.0, 60.0);
        else if (a == "--reporters") opt.reporters = std::clamp(std::atoi(argv[i + 1]), 1, 512);
        else if (a == "--listers") opt.listers = std::clamp(std::atoi(argv[i + 1]), 0, 512);
        else if (a == "--only") opt.only = argv[i + 1];
    }
    char tmpl[] = "/tmp/dv_bench_board_XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = std::string(tmpl) + "/";
    PgServer pg;
    std::string err;
    const Setup setups[] = {{"sqlite", false, 1}, {"pg1", true, 1}, {"pg2", true, 2}, {"pg4", true, 4}};
    bool need_pg = false;
    for (const Setup& s : setups) need_pg = need_pg || (s.postgres && (opt.only.empty() || opt.only == s.name));
    if (need_pg && !pg.start(err)) {
        std::fprintf(stderr, "PostgreSQL: %s\n", err.c_str());
        return 1;
    }
    std::printf("%d reporters and %d listers for %.0f s per set-up; with several instances the first is killed "
                "(SIGKILL) halfway\n\n",
                opt.reporters, opt.listers, opt.seconds);
    std::printf("| set-up           | reports/s |   lists/s | rep p50| rep p99| lst p50| lst p99 | acknowledged | "
                "fail | lost |\n");
    std::printf("|------------------|-----------|-----------|--------|--------|--------|---------|--------------|------|-"
                "-----|\n");
    bool ok = true;
    int n = 0;
    for (const Setup& s : setups) {
        if (!opt.only.empty() && opt.only != s.name) continue;
        const std::string db = s.postgres ? pg.create("bench" + std::to_string(n++)) : dir + "bench.sqlite";
        ok = run(s, db, dir, opt, s.postgres ? &pg : nullptr) && ok;
    }
    std::printf("\nlatencies in ms; fail: requests without an answer (those in flight at the kill among them); "
                "lost: acknowledged reports missing from the database\n");
    pg.stop();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ok ? 0 : 1;
}
