// dashvane-board: the HTTP edge. Event-driven (Boost.Beast on Asio): a connection that
// is slow or idle costs a socket and a few kilobytes, never a worker thread; every limit
// on what a client may send is enforced here, before a handler sees the request.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board.h"

namespace board {

struct HttpLimits {
    size_t line_max = 8 * 1024;      // bytes of the request line or one header line
    size_t header_max = 32 * 1024;   // bytes of the request line and all header lines
    size_t fields_max = 64;          // header lines of one request
    size_t body_max = board::body_max;
    // From the first byte of a request (or the end of the one before it) to its last.
    std::chrono::milliseconds deadline{10000};
    int per_addr = 32;               // open connections of one client address
    int connections_max = 16000;     // open connections in all (below the open-file limit)
    int requests_per_connection = 1000;
};

// A request as a handler sees it: checked against the limits, body complete.
struct HttpRequest {
    bool post = false;
    std::string target;        // path and query as sent
    std::string content_type;  // as sent
    std::string body;
    std::string client;        // the client's address (the trusted proxy's word for it when behind one)
};

using HttpHandler = std::function<Reply(const HttpRequest&)>;

class HttpServer {
public:
    // trust_proxy: the one peer address whose X-Forwarded-For names the client ("": none).
    HttpServer(HttpLimits limits, std::string trust_proxy, HttpHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    // Binds host:port (0: any free port); the port taken, or -1 and why in err.
    int bind(const std::string& host, int port, std::string& err);
    // Serves until stop() or SIGINT/SIGTERM: io_threads read and answer connections
    // (and lists, which come from memory), blocking_threads run the reports.
    void run(int io_threads, int blocking_threads);
    // Safe from any thread and from a signal handler's thread of choice.
    void stop();
    // Pages from these origins (compared exactly, server/cors.h) may read the answers:
    // a request that names one in Origin has it named in Access-Control-Allow-Origin.
    // Before run().
    void allow_origins(std::vector<std::string> origins);

    struct Impl;  // the listener, the threads' queue and the count of connections

private:
    std::unique_ptr<Impl> impl_;
};

// The client address a request is counted under: the peer, or, when the peer is the
// trusted proxy, the last address that proxy appended to X-Forwarded-For (earlier ones
// are the client's own claims). An entry that is no IP address leaves the peer.
std::string client_address(const std::string& peer, const std::string& trust_proxy, std::string_view forwarded_for);

}  // namespace board
