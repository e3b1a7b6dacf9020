// dashvane-board: a small leaderboard service for Dashvane. Takes signed reports of
// finished cup runs and answers each cup's three best.
//
//   dashvane-board --port 8470 --db board.sqlite --key-file FILE [--host 127.0.0.1] [--rate 30]
//                  [--cors ORIGIN ...]
//   dashvane-board --port 8470 --db postgresql://board@db.example/board --key-file FILE ...
//   dashvane-board --db DB --check
//
// The signing key comes from FILE or from the environment variable DASHVANE_BOARD_KEY,
// never from the command line, which every user of the machine can read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "board.h"
#include "cors.h"
#include "http.h"
#include "store.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: dashvane-board --port N --db DB [--key-file FILE] [options]\n"
                 "       dashvane-board --db DB --check\n"
                 "  --port N          port to listen on (0: any free port; the chosen one is printed)\n"
                 "  --host ADDR       address to listen on, 127.0.0.1 unless given (0.0.0.0: every interface)\n"
                 "  --db DB           a SQLite file, created when missing, or a postgresql:// URI that\n"
                 "                    several instances may share\n"
                 "  --key-file F      file holding the signing key (first line); else DASHVANE_BOARD_KEY\n"
                 "  --rate N          reports one client address may store per minute (default 30)\n"
                 "  --fail-rate N     refused requests one client address may make per minute (default 600)\n"
                 "  --trust-proxy A   the proxy at address A names the client in X-Forwarded-For\n"
                 "  --per-addr N      open connections of one client address (default 32)\n"
                 "  --threads N       threads that read and answer connections (default 4)\n"
                 "  --writers N       threads that store reports, each with its database connection\n"
                 "                    (default 16)\n"
                 "  --request-ms N    milliseconds a request may take from its first byte to its last\n"
                 "                    (default 10000)\n"
                 "  --log FILE        one line per request (time, client, request, answer), created 0600\n"
                 "  --cors ORIGIN     pages from ORIGIN (http://host[:port], or https) may read the\n"
                 "                    answers: the browser build of the game served there; repeatable\n"
                 "  --check           checks the database's integrity, prints the number of runs, exits\n");
}

// False only when the file cannot be opened; an empty file gives an empty key, which main refuses.
// Just the first line counts, and the "\r" of a Windows line end is dropped because it would
// change every signature.
bool read_key(const std::string& path, std::string& key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::getline(in, key);
    if (!key.empty() && key.back() == '\r') key.pop_back();
    struct stat st{};
    // Any permission bit for the group or others warns: for mode 0640 the mask leaves 040. The key
    // is used all the same.
    if (stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
        std::fprintf(stderr, "dashvane-board: warning: %s can be read by other users (chmod 600 it)\n",
                     path.c_str());
    return true;
}

// The request log: appended to, the owner's alone. It holds the client's address and
// what was asked, never a report's body or the key.
class RequestLog {
public:
    bool open(const std::string& path) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) return false;
        struct stat st{};
        if (fstat(fd_, &st) == 0 && (st.st_mode & 077) != 0)
            std::fprintf(stderr, "dashvane-board: warning: %s can be read by other users (chmod 600 it)\n",
                         path.c_str());
        return true;
    }
    void line(const board::HttpRequest& req, const board::Reply& reply) {
        if (fd_ < 0) return;
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        gmtime_r(&t, &tm);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
        // The target is the client's text: only printable ASCII goes into the log, so a
        // request cannot forge lines of its own.
        std::string target;
        for (char c : req.target.substr(0, 200)) target += c > 0x20 && c < 0x7F ? c : '?';
        const std::string text = std::string(when) + " " + req.client + " " + (req.post ? "POST " : "GET ") + target +
                                 " " + std::to_string(reply.status) + "\n";
        std::lock_guard lock(mu_);
        (void)!write(fd_, text.data(), text.size());
    }
    ~RequestLog() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
    std::mutex mu_;
};

}  // namespace

int main(int argc, char** argv) {
    // Whatever this process creates (database, journals, log) is its owner's alone.
    umask(077);
    std::string host = "127.0.0.1", db, key_file, trust_proxy, log_path;
    int port = -1, rate = 30, fail_rate = 600, threads = 4, writers = 16;
    board::HttpLimits limits;
    bool check = false;
    std::vector<std::string> cors_origins;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port") port = std::atoi(next().c_str());
        else if (a == "--host") host = next();
        else if (a == "--db") db = next();
        else if (a == "--key-file") key_file = next();
        else if (a == "--rate") rate = std::atoi(next().c_str());
        else if (a == "--fail-rate") fail_rate = std::atoi(next().c_str());
        else if (a == "--trust-proxy") trust_proxy = next();
        else if (a == "--per-addr") limits.per_addr = std::atoi(next().c_str());
        else if (a == "--threads") threads = std::atoi(next().c_str());
        else if (a == "--writers") writers = std::atoi(next().c_str());
        else if (a == "--request-ms") limits.deadline = std::chrono::milliseconds(std::atol(next().c_str()));
        else if (a == "--log") log_path = next();
        else if (a == "--check") check = true;
        else if (a == "--cors") {
            cors_origins.push_back(next());
            if (!cors::origin_valid(cors_origins.back())) {
                std::fprintf(stderr, "dashvane-board: --cors takes an origin such as https://example.org:8443, not %s\n",
                             cors_origins.back().c_str());
                return 2;
            }
        }
        else if (a == "--key") {
            std::fprintf(stderr, "dashvane-board: the key is never taken from the command line; "
                                 "use --key-file FILE or DASHVANE_BOARD_KEY\n");
            return 2;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    if (db.empty()) {
        usage();
        return 2;
    }
    if (!check && (port < 0 || port > 65535 || rate < 1 || fail_rate < 1 || limits.per_addr < 1 ||
                   limits.deadline.count() < 1 || threads < 1 || threads > 256 || writers < 1 || writers > 256)) {
        usage();
        return 2;
    }
    std::string err;
    // A connection to the database per thread that may use it, one for the check.
    const std::unique_ptr<board::Store> store = board::store_open(db, check ? 1 : threads + writers, err);
    if (!store) {
        // A URI may carry a password: only the kind of database is named.
        std::fprintf(stderr, "dashvane-board: cannot open the database: %s\n", err.c_str());
        return 1;
    }
    if (check) {
        std::string result;
        long long runs = 0;
        const bool ok = store->check(result, runs);
        std::printf("integrity: %s\nruns: %lld\n", result.c_str(), runs);
        return ok ? 0 : 1;
    }
    std::string key;
    if (!key_file.empty()) {
        if (!read_key(key_file, key)) {
            std::fprintf(stderr, "dashvane-board: cannot read the key file %s\n", key_file.c_str());
            return 1;
        }
    } else if (const char* env = std::getenv("DASHVANE_BOARD_KEY")) {
        key = env;
    }
    if (key.empty()) {
        std::fprintf(stderr, "dashvane-board: no key: give --key-file FILE or set DASHVANE_BOARD_KEY\n");
        return 1;
    }
    RequestLog log;
    if (!log_path.empty() && !log.open(log_path)) {
        std::fprintf(stderr, "dashvane-board: cannot open the log %s\n", log_path.c_str());
        return 1;
    }

    board::Service service{*store, key, rate, board::FailureLimit(fail_rate), {}};
    board::HttpServer server(limits, trust_proxy, [&](const board::HttpRequest& req) {
        board::Reply reply = service.handle(req.post, req.target, req.client, req.content_type, req.body);
        log.line(req, reply);
        return reply;
    });
    server.allow_origins(cors_origins);
    const int bound = server.bind(host, port, err);
    if (bound <= 0) {
        std::fprintf(stderr, "dashvane-board: cannot listen on %s:%d: %s\n", host.c_str(), port, err.c_str());
        return 1;
    }
    std::printf("dashvane-board: listening on %s:%d\n", host.c_str(), bound);
    std::fflush(stdout);
    server.run(threads, writers);
    return 0;
}
