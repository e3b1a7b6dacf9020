// dashvane-board: a small leaderboard service for Dashvane. Takes signed reports of
// finished cup runs and answers each cup's three best.
//
//   dashvane-board --port 8470 --db board.sqlite --key-file FILE [--host 127.0.0.1]
//                  [--rate 30] [--cors ORIGIN ...]
//   dashvane-board --db board.sqlite --check
//
// The signing key comes from FILE or from the environment variable DASHVANE_BOARD_KEY,
// never from the command line, which every user of the machine can read.
#include <httplib.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board.h"
#include "cors.h"
#include "store.h"

namespace {

httplib::Server* running = nullptr;

void on_signal(int) {
    if (running) running->stop();
}

void usage() {
    std::fprintf(stderr,
                 "usage: dashvane-board --port N --db FILE [--key-file FILE] [--host ADDR] [--rate N]\n"
                 "                      [--cors ORIGIN ...]\n"
                 "       dashvane-board --db FILE --check\n"
                 "  --port N      port to listen on (0: any free port; the chosen one is printed)\n"
                 "  --host ADDR   address to listen on, 127.0.0.1 unless given (0.0.0.0: every interface)\n"
                 "  --db FILE     SQLite database of the runs, created when missing\n"
                 "  --key-file F  file holding the signing key (first line); else DASHVANE_BOARD_KEY\n"
                 "  --rate N      reports one client address may make per minute (default 30)\n"
                 "  --cors ORIGIN lets pages from ORIGIN (http://host[:port], also https) read the\n"
                 "                answers: the browser build of the game served there; repeatable\n"
                 "  --check       checks the database's integrity, prints the number of runs, exits\n");
}

bool read_key(const std::string& path, std::string& key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::getline(in, key);
    if (!key.empty() && key.back() == '\r') key.pop_back();
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
        std::fprintf(stderr, "dashvane-board: warning: %s can be read by other users (chmod 600 it)\n",
                     path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", db_path, key_file;
    int port = -1, rate = 30;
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
        else if (a == "--db") db_path = next();
        else if (a == "--key-file") key_file = next();
        else if (a == "--rate") rate = std::atoi(next().c_str());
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
    if (db_path.empty()) {
        usage();
        return 2;
    }
    board::Store store;
    std::string err;
    if (!store.open(db_path, err)) {
        std::fprintf(stderr, "dashvane-board: cannot open %s: %s\n", db_path.c_str(), err.c_str());
        return 1;
    }
    if (check) {
        std::string result;
        long long runs = 0;
        const bool ok = store.check(result, runs);
        std::printf("integrity: %s\nruns: %lld\n", result.c_str(), runs);
        return ok ? 0 : 1;
    }
    if (port < 0 || port > 65535 || rate < 1) {
        usage();
        return 2;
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

    board::RateLimit limit(rate);
    httplib::Server svr;
    svr.set_payload_max_length(board::body_max);
    svr.set_read_timeout(5, 0);
    svr.set_write_timeout(5, 0);
    svr.set_keep_alive_max_count(20);
    svr.set_keep_alive_timeout(2);
    // An answer is written as head and body: without this each one waits for the
    // client's delayed acknowledgement.
    svr.set_tcp_nodelay(true);
    const auto send = [](httplib::Response& res, const board::Reply& r) {
        res.status = r.status;
        res.set_content(r.body, "application/json");
    };
    // The game appends its query to whatever address it was given, so every path answers.
    svr.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string action = req.get_param_value("action");
        if (action == "top") send(res, board::top(store, req.get_param_value("cup")));
        else if (action == "submit") send(res, board::error(405, "a report is a POST"));
        else send(res, board::error(400, "unknown action"));
    });
    svr.Post(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("action") != "submit") {
            send(res, board::error(400, "unknown action"));
            return;
        }
        send(res, board::submit(store, limit, key, req.remote_addr, req.get_header_value("Content-Type"), req.body));
    });
    // A page of an origin given with --cors may read every answer; the game's requests
    // need no preflight (a GET, and a form POST), but one is answered all the same.
    svr.set_post_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = cors::allow(cors_origins, req.get_header_value("Origin"));
        if (origin.empty()) return;
        res.set_header("Access-Control-Allow-Origin", origin);
        res.set_header("Vary", "Origin");
    });
    svr.Options(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        res.status = 204;
        if (cors::allow(cors_origins, req.get_header_value("Origin")).empty()) return;
        res.set_header("Access-Control-Allow-Methods", "GET, POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
    });
    // A request over the size limit never reaches a handler; it still gets a JSON answer.
    svr.set_error_handler([&](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) send(res, board::error(res.status, "request refused"));
    });

    const int bound = port == 0 ? svr.bind_to_any_port(host) : (svr.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "dashvane-board: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    running = &svr;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("dashvane-board: listening on %s:%d\n", host.c_str(), bound);
    std::fflush(stdout);
    const bool ok = svr.listen_after_bind();
    running = nullptr;
    return ok ? 0 : 1;
}
